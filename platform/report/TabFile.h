#pragma once
// Template files. A ".tab" file is UTF-8 JSON of our own:
//   {"format": "shop-report-template", "version": 1,
//    "rows": n, "cols": n, "colWidths": [px...], "rowHeights": [px...],
//    "font": {"name": "宋体", "size": 10.5},
//    "page": {"paper": "A4", "landscape": false, "margins": [l, t, r, b] (mm),
//             "paperSize": [w, h] (mm, a "Custom" paper), "scale": percent,
//             "printer": "...", "copies": n},
//    "layout": {"headerRows": 0, "detailRowsPerPage": 0, "footerRows": 0,
//               "preFooterRows": 0, "templateOption": true},
//    "merges": [[r1, c1, r2, c2], ...],
//    "cells": [{"r": 1, "c": 1, "text": "...", "uv": 1, "us": "...",
//               "font": "...", "size": 12, "bold": true, "italic": true,
//               "underline": true, "wrap": true, "h": 2, "v": 2,
//               "border": [l, t, r, b], "format": "0.00", "color": "#rrggbb",
//               "fill": "#rrggbb", "borderColor": [l, t, r, b] ("" black),
//               "slash": 1, "shrink": true}, ...],
//    "pictures": [{"r", "c", "w", "h", "inCell", "data": base64 file bytes}],
//    "charts": [{"range": [r1, c1, r2, c2], "type": 0 pie / 1 bar / 2 line,
//                "title", "label", "value" (columns: letters or captions)}]}
// Only cells that differ from a blank cell are written. Field references in
// cell texts: "{Field}" a field of the master record, "[Field]" a field of
// the detail record (the rows holding them are the detail band). A workbook
// (".xls") can be read as a template too: its first sheet's values.

#include <QString>

namespace report {

class Sheet;

// What a template file may hold: a print template has a few hundred cells and
// merged blocks; these leave room for far larger ones and keep a damaged or
// hostile file from taking the machine's memory and time.
inline constexpr int kMaxTemplateRows = 100000;
inline constexpr int kMaxTemplateCols = 1000;
inline constexpr qint64 kMaxTemplateCells = 250'000;
inline constexpr int kMaxTemplateMerges = 10'000;
inline constexpr qint64 kMaxTemplateBytes = 32LL * 1024 * 1024;

// False when the file cannot be read or is no template; `error` says why.
bool ReadTabFile(const QString& path, Sheet& sheet, QString* error = nullptr);
bool WriteTabFile(const QString& path, const Sheet& sheet, QString* error = nullptr);
QByteArray ToTabBytes(const Sheet& sheet);
bool FromTabBytes(const QByteArray& bytes, Sheet& sheet, QString* error = nullptr);
bool ReadXlsFile(const QString& path, Sheet& sheet, QString* error = nullptr);

}  // namespace report
