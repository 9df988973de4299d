#pragma once
// The fonts of printed text. Templates name the faces of the shops' print-outs
// (宋体, 黑体, ...); where such a face is not installed, the installed CJK
// font of the same style stands in (serif for 宋体, 仿宋, 楷体; sans for the
// others), so that screen and paper show the Chinese forms. Printed text
// takes each character's own glyph (no contextual forms), so that the PDF's
// text layer can name every glyph.

#include <QFont>
#include <QString>

namespace report {

QString PrintFamily(const QString& face);
QFont PrintFont(const QString& face, double points, bool bold = false, bool italic = false, bool underline = false);

}  // namespace report
