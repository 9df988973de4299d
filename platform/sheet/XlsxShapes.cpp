/*
 * Adds shapes to an existing .xlsx file by editing its XML parts in memory and writing the package
 * anew. AddShapes opens the file and hands each sheet that has shapes to addSheetShapes, which
 * extends the sheet's drawing or creates one and links it to the sheet. Edits gather in one
 * Package, whose reads return earlier edits, so sheets handled later build on the parts changed
 * before them. The new package goes to a temporary file that takes the old one's place only after
 * a complete write.
 */
#include "platform/sheet/XlsxShapes.h"

#include "platform/sheet/SheetTable.h"
#include "platform/sheet/XlsxRead.h"
#include "platform/sheet/ZipRead.h"
#include "platform/sheet/ZipWrite.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <optional>

namespace sheet {

namespace {

// A pixel is three quarters of a point, so 12700 * 0.75 = 9525; the two constants must keep that
// ratio or anchors and boxes would disagree.
constexpr double kEmuPerPoint = 12700;
constexpr double kEmuPerPixel = 9525;
// Bytes of a part of the package read back: the package as written, whole.
constexpr qint64 kPartLimit = 1024LL * 1024 * 1024;

// These strings are compared as well as written: kDrawingType finds a sheet's existing drawing,
// and the two namespaces are looked for in that drawing's text. They must stay exact to the
// letter.
const char* const kDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const char* const kMainNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char* const kDrawingType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
const char* const kDrawingContent = "application/vnd.openxmlformats-officedocument.drawing+xml";

// Text for XML: the five special characters escaped, characters XML cannot hold left out.
QByteArray xmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid surrogate pair is copied whole before the next test, which drops surrogates left
        // without a partner.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate() || (c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() >= 0xFFFE) {
            continue;
        } else if (c == QLatin1Char('&')) {
            out += QStringLiteral("&amp;");
        } else if (c == QLatin1Char('<')) {
            out += QStringLiteral("&lt;");
        } else if (c == QLatin1Char('>')) {
            out += QStringLiteral("&gt;");
        } else if (c == QLatin1Char('"')) {
            out += QStringLiteral("&quot;");
        } else {
            out += c;
        }
    }
    return out.toUtf8();
}

QByteArray num(qint64 v) { return QByteArray::number(v); }

// The mask drops bits above the 24 of the colour, and the padding keeps six digits: 0xFF gives
// "0000FF".
QByteArray rgb(unsigned color) { return QByteArray::number(color & 0xFFFFFF, 16).rightJustified(6, '0').toUpper(); }

// Negative lengths become 0. A line weight of 0.75 points gives 9525.
qint64 emu(double points) { return std::llround(std::max(0.0, points) * kEmuPerPoint); }

// The cell under a point of the sheet and the offset into it.
struct CellPoint {
    int col = 0, row = 0;
    qint64 colOff = 0, rowOff = 0;
};

// Walks columns, then rows, taking each one's pixels off the distance until the rest lies inside a
// cell. With default columns of 64 pixels, x = 60 points is 80 pixels, which is column 1 with 16
// pixels left, an offset of 152400. Points left of or above the sheet count as 0.
CellPoint cellAt(const SheetLayout& layout, double x, double y)
{
    CellPoint p;
    double px = std::max(0.0, x) * 4 / 3;
    // The test is >=, so a point on a border belongs to the next column with offset 0, and hidden
    // columns of 0 pixels are stepped over. The walk stops at the last column and leaves any
    // excess in the offset. The condition also sets w, which the loop body subtracts.
    for (int w; p.col < kMaxCols - 1 && px >= (w = ColumnPixels(layout.widths.value(p.col, kDefaultColumnWidth)));
         ++p.col)
        px -= w;
    double py = std::max(0.0, y) * 4 / 3;
    // Works as the column walk does, but rowHeight takes 1-based rows, hence p.row + 1. An unset
    // function must not be called, so it is tested first.
    for (int h; p.row < kMaxRows - 1
                && py >= (h = RowPixels(layout.rowHeight ? layout.rowHeight(p.row + 1) : kDefaultRowHeight));
         ++p.row)
        py -= h;
    p.colOff = std::llround(px * kEmuPerPixel);
    p.rowOff = std::llround(py * kEmuPerPixel);
    return p;
}

QByteArray marker(const char* tag, const CellPoint& p)
{
    return QByteArray("<xdr:") + tag + "><xdr:col>" + num(p.col) + "</xdr:col><xdr:colOff>" + num(p.colOff)
           + "</xdr:colOff><xdr:row>" + num(p.row) + "</xdr:row><xdr:rowOff>" + num(p.rowOff) + "</xdr:rowOff></xdr:"
           + tag + ">";
}

const char* presetOf(Shape::Kind kind)
{
    switch (kind) {
    case Shape::Kind::Line: return "line";
    case Shape::Kind::Ellipse: return "ellipse";
    case Shape::Kind::Arc: return "arc";
    default: return "rect";
    }
}

const char* nameOf(Shape::Kind kind)
{
    switch (kind) {
    case Shape::Kind::Line: return "Line";
    case Shape::Kind::Rectangle: return "Rectangle";
    case Shape::Kind::Ellipse: return "Oval";
    case Shape::Kind::Arc: return "Arc";
    default: return "TextBox";
    }
}

// An angle as DrawingML holds it: 60000ths of a degree, from 0 up to a whole turn.
qint64 angle(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    if (d < 0)
        d += 360;
    // Rounding can reach a whole turn, which the remainder brings back to 0: 359.999999 degrees
    // rounds to 21600000. An angle of -90 has become 270 by now and gives 16200000.
    return std::llround(d * 60000) % 21600000;
}

// Writes one paragraph per line of text. Sizes are in hundredths of a point, so 11 points is
// written as 1100.
QByteArray textBody(const Shape& s)
{
    const QByteArray props = "<a:rPr lang=\"zh-CN\" altLang=\"en-US\" sz=\"" + num(std::llround(s.fontSize * 100))
                             + "\"><a:solidFill><a:srgbClr val=\"" + rgb(s.textColor)
                             + "\"/></a:solidFill></a:rPr>";
    QByteArray out = "<xdr:txBody><a:bodyPr vertOverflow=\"clip\" horzOverflow=\"clip\" wrap=\"none\" rtlCol=\"0\" "
                     "anchor=\"t\"><a:spAutoFit/></a:bodyPr><a:lstStyle/>";
    QString text = s.text;
    // "\r\n" is replaced before a lone "\r"; the other way round each Windows line break would
    // count as two and add an empty paragraph.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        out += "<a:p>";
        // An empty line gets no run but still its paragraph, whose end properties carry the font
        // size, so blank lines keep their height.
        if (!line.isEmpty())
            out += "<a:r>" + props + "<a:t>" + xmlText(line) + "</a:t></a:r>";
        out += "<a:endParaRPr lang=\"zh-CN\" altLang=\"en-US\" sz=\"" + num(std::llround(s.fontSize * 100)) + "\"/></a:p>";
    }
    return out + "</xdr:txBody>";
}

// One shape anchored to its cells; `declare` puts the namespaces on it (for a
// drawing whose root may name them otherwise).
QByteArray anchor(const Shape& s, const SheetLayout& layout, int id, bool declare)
{
    QByteArray out = "<xdr:twoCellAnchor";
    if (declare)
        out += QByteArray(" xmlns:xdr=\"") + kDrawingNs + "\" xmlns:a=\"" + kMainNs + "\"";
    // The box is given twice, as the cells under its two corners and below in a:xfrm as absolute
    // lengths; both come from the same left, top, width and height and must change together.
    out += ">" + marker("from", cellAt(layout, s.left, s.top))
           + marker("to", cellAt(layout, s.left + s.width, s.top + s.height));
    const bool text = s.kind == Shape::Kind::TextBox;
    out += "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"" + num(id) + "\" name=\"" + nameOf(s.kind) + " "
           + num(id - 1) + "\"/><xdr:cNvSpPr" + (text ? " txBox=\"1\"" : "") + "/></xdr:nvSpPr><xdr:spPr><a:xfrm"
           + (s.flipH ? " flipH=\"1\"" : "") + (s.flipV ? " flipV=\"1\"" : "") + "><a:off x=\"" + num(emu(s.left))
           + "\" y=\"" + num(emu(s.top)) + "\"/><a:ext cx=\"" + num(emu(s.width)) + "\" cy=\"" + num(emu(s.height))
           + "\"/></a:xfrm><a:prstGeom prst=\"" + presetOf(s.kind) + "\">";
    if (s.kind == Shape::Kind::Arc)
        out += "<a:avLst><a:gd name=\"adj1\" fmla=\"val " + num(angle(s.startAngle)) + "\"/><a:gd name=\"adj2\" fmla=\"val "
               + num(angle(s.endAngle)) + "\"/></a:avLst>";
    else
        out += "<a:avLst/>";
    out += "</a:prstGeom>";
    // The file stores opacity in 1000ths of a percent, the reverse of fillTransparency: 0.25 gives
    // 75000. Values outside 0 to 1 are clamped first.
    if (s.filled)
        out += "<a:solidFill><a:srgbClr val=\"" + rgb(s.fillColor) + "\"><a:alpha val=\""
               + num(std::llround((1 - std::clamp(s.fillTransparency, 0.0, 1.0)) * 100000)) + "\"/></a:srgbClr></a:solidFill>";
    else
        out += "<a:noFill/>";
    if (s.lineWeight > 0)
        out += "<a:ln w=\"" + num(emu(s.lineWeight)) + "\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln>";
    else
        out += "<a:ln><a:noFill/></a:ln>";
    out += "</xdr:spPr>";
    if (text)
        out += textBody(s);
    return out + "</xdr:sp><xdr:clientData/></xdr:twoCellAnchor>";
}

// Ids run on from firstId, one per shape; the caller picks a firstId above those already in the
// drawing.
QByteArray anchors(const QList<Shape>& shapes, const SheetLayout& layout, int firstId, bool declare)
{
    QByteArray out;
    for (const Shape& s : shapes)
        out += anchor(s, layout, firstId++, declare);
    return out;
}

// The package's parts as read, and as changed or added on the way.
class Package {
public:
    explicit Package(const ZipRead& zip) : mZip(zip) {}
    bool Has(const QString& name) const { return mChanged.contains(name.toLower()) || mZip.Contains(name); }
    // A changed part is returned in its edited form, so a second sheet adds to the content types
    // the first one has already extended. Gives nullopt when the part cannot be opened or read.
    std::optional<QByteArray> Part(const QString& name) const
    {
        if (const auto it = mChanged.constFind(name.toLower()); it != mChanged.constEnd())
            return it->second;
        ZipPart part;
        QByteArray bytes;
        if (part.Open(mZip, name, kPartLimit, 0) != ZipRead::Status::Ok || part.ReadAll(bytes) != ZipRead::Status::Ok)
            return std::nullopt;
        return bytes;
    }
    void Put(const QString& name, const QByteArray& bytes)
    {
        // Has must be asked before the insert below, which would make the name known and keep a
        // new part out of mAdded, and so out of the written file.
        if (!Has(name))
            mAdded << name;
        mChanged.insert(name.toLower(), {name, bytes});
    }
    bool Write(const QString& path) const
    {
        ZipWrite out;
        if (!out.Open(path))
            return false;
        // Parts keep the order of the source package, with new ones at the end. Unchanged parts
        // are passed on in packed form and need no unpacking.
        for (const QString& name : mZip.Names() + mAdded) {
            ZipRead::Packed packed;
            const auto it = mChanged.constFind(name.toLower());
            const bool added = it != mChanged.constEnd() ? out.Add(name, it->second)
                                                         : mZip.PackedPart(name, packed) && out.AddPacked(name, packed);
            if (!added) {
                out.Close();
                return false;
            }
        }
        return out.Close();
    }

private:
    // Held by reference: the ZipRead must stay alive and open until Write has returned.
    const ZipRead& mZip;
    // Keyed by lower-case name, so that lookups ignore case; the value keeps the name as given to
    // Put.
    QHash<QString, std::pair<QString, QByteArray>> mChanged;
    QStringList mAdded;
};

struct Relationship {
    QString id, type, target;
};

// Elements are matched by local name, whatever their prefix. Empty input gives an empty list, and
// malformed XML ends the loop with what was read so far.
QList<Relationship> relationships(const QByteArray& xml)
{
    QList<Relationship> out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship"))
            out << Relationship{r.attributes().value(QLatin1String("Id")).toString(),
                                r.attributes().value(QLatin1String("Type")).toString(),
                                r.attributes().value(QLatin1String("Target")).toString()};
    }
    return out;
}

// The part a relationship of `from` points at.
QString targetPart(const QString& from, const QString& target)
{
    // A leading slash means a path from the package root, while part names here carry none.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    // Otherwise the target is relative to the folder of `from`: "../drawings/drawing1.xml" from
    // "xl/worksheets/sheet1.xml" becomes "xl/drawings/drawing1.xml".
    return QDir::cleanPath(from.left(from.lastIndexOf(QLatin1Char('/')) + 1) + target);
}

// How a relationship of `from` names `to`: "../drawings/drawing1.xml".
QString relativeTarget(const QString& from, const QString& to)
{
    QStringList fromDir = from.split(QLatin1Char('/'));
    fromDir.removeLast();
    const QStringList path = to.split(QLatin1Char('/'));
    qsizetype common = 0;
    // The file name of `to` is kept out of the comparison. From "xl/worksheets/sheet1.xml" to
    // "xl/drawings/drawing1.xml" only "xl" is common, so one "../" leads up from "worksheets".
    while (common < fromDir.size() && common < path.size() - 1 && fromDir.at(common) == path.at(common))
        ++common;
    QString out = QStringLiteral("../").repeated(fromDir.size() - common);
    return out + path.mid(common).join(QLatin1Char('/'));
}

// The relationships of "xl/worksheets/sheet1.xml" are kept in
// "xl/worksheets/_rels/sheet1.xml.rels".
QString relsPartOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Inserts `what` before the last closing tag of the element named `local` (any prefix).
bool insertBeforeEnd(QByteArray& xml, const QByteArray& local, const QByteArray& what)
{
    const QRegularExpression end(QStringLiteral("</(?:[A-Za-z_][\\w.-]*:)?%1\\s*>").arg(QString::fromLatin1(local)));
    const QString text = QString::fromUtf8(xml);
    qsizetype at = -1;
    for (auto it = end.globalMatch(text); it.hasNext();)
        at = it.next().capturedStart();
    // Without a closing tag, as when the element is written self-closed, xml stays unchanged and
    // the caller gets false.
    if (at < 0)
        return false;
    // The match position counts UTF-16 units but the insert needs bytes, so the text before it is
    // measured again as UTF-8; a Chinese character is one unit but three bytes.
    xml.insert(text.left(at).toUtf8().size(), what);
    return true;
}

// The first element of a worksheet that comes after its drawing, by the
// order the schema gives them; the worksheet's end when there is none.
qsizetype drawingPlace(const QByteArray& sheet)
{
    static const char* const after[] = {"legacyDrawing", "legacyDrawingHF", "drawingHF", "picture", "oleObjects",
                                        "controls", "webPublishItems", "tableParts", "extLst"};
    // The search starts behind the cells, which saves scanning them; a self-closed or absent
    // sheetData falls back to its opening tag or the start of the part.
    qsizetype from = sheet.lastIndexOf("</sheetData>");
    if (from < 0)
        from = std::max<qsizetype>(0, sheet.indexOf("<sheetData"));
    qsizetype best = -1;
    for (const char* tag : after) {
        const QByteArray open = QByteArray("<") + tag;
        for (qsizetype at = sheet.indexOf(open, from); at >= 0; at = sheet.indexOf(open, at + 1)) {
            // The character after the name must end it; otherwise "<legacyDrawing" would also
            // match "<legacyDrawingHF". A false match moves on to the next occurrence, a true one
            // ends the search for that tag.
            const char next = at + open.size() < sheet.size() ? sheet.at(at + open.size()) : '\0';
            if (next == ' ' || next == '>' || next == '/') {
                if (best < 0 || at < best)
                    best = at;
                break;
            }
        }
    }
    return best >= 0 ? best : sheet.lastIndexOf("</worksheet>");
}

// The pattern must hold the digits in its first capture group. Without a match the result is 0, so
// callers adding 1 start at 1.
int largestNumber(const QString& pattern, const QString& text)
{
    int largest = 0;
    const QRegularExpression re(pattern);
    for (auto it = re.globalMatch(text); it.hasNext();)
        largest = std::max(largest, it.next().captured(1).toInt());
    return largest;
}

// Adds one sheet's shapes to the package; false when a part it needs is unreadable.
bool addSheetShapes(Package& package, const QString& sheetPart, const QList<Shape>& shapes,
                    const SheetLayout& layout)
{
    const QString relsName = relsPartOf(sheetPart);
    QByteArray rels;
    if (package.Has(relsName)) {
        const auto read = package.Part(relsName);
        if (!read)
            return false;
        rels = *read;
    }
    // With no relationships part, rels is empty and so is this list, which leads to a new drawing
    // below.
    const QList<Relationship> existing = relationships(rels);
    for (const Relationship& r : existing) {
        if (r.type != QLatin1String(kDrawingType))
            continue;
        // The sheet's drawing of pictures or charts takes the shapes after its own.
        const QString drawingName = targetPart(sheetPart, r.target);
        auto drawing = package.Part(drawingName);
        if (!drawing)
            return false;
        const QString text = QString::fromUtf8(*drawing);
        // Ids must be unique within a drawing, so new shapes start above the largest one: with ids
        // 2 and 5 present, the first gets 6.
        const int firstId = largestNumber(QStringLiteral("<(?:\\w+:)?cNvPr\\b[^>]*\\bid=\"(\\d+)\""), text) + 1;
        // The new XML uses the prefixes xdr and a. Unless the drawing's text binds both to the
        // expected namespaces, each anchor declares them itself.
        const bool declared = text.contains(QStringLiteral("xmlns:xdr=\"%1\"").arg(QLatin1String(kDrawingNs)))
                              && text.contains(QStringLiteral("xmlns:a=\"%1\"").arg(QLatin1String(kMainNs)));
        // Extending a drawing changes its own part alone, since the sheet already refers to it and
        // its content type is registered.
        if (!insertBeforeEnd(*drawing, "wsDr", anchors(shapes, layout, firstId, !declared)))
            return false;
        package.Put(drawingName, *drawing);
        return true;
    }
    int number = 1;
    // Has also sees parts added during this run, so if one sheet has just received drawing1.xml,
    // the next gets drawing2.xml.
    while (package.Has(QStringLiteral("xl/drawings/drawing%1.xml").arg(number)))
        ++number;
    const QString drawingName = QStringLiteral("xl/drawings/drawing%1.xml").arg(number);
    package.Put(drawingName, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<xdr:wsDr xmlns:xdr=\"")
                                 + kDrawingNs + "\" xmlns:a=\"" + kMainNs + "\">" + anchors(shapes, layout, 2, false)
                                 + "</xdr:wsDr>");

    // A new drawing takes three more edits: its content type here, a relationship from the sheet,
    // and the drawing element in the sheet that names this relationship's id.
    auto types = package.Part(QStringLiteral("[Content_Types].xml"));
    if (!types || !insertBeforeEnd(*types, "Types",
                                   "<Override PartName=\"/" + drawingName.toUtf8() + "\" ContentType=\""
                                       + kDrawingContent + "\"/>"))
        return false;
    package.Put(QStringLiteral("[Content_Types].xml"), *types);

    // The new id is one above the largest "rId" number, so "rId1" and "rId3" lead to "rId4". A
    // suffix that is no number counts as 0.
    int rid = 0;
    for (const Relationship& r : existing)
        if (r.id.startsWith(QLatin1String("rId")))
            rid = std::max(rid, r.id.mid(3).toInt());
    const QByteArray id = "rId" + num(rid + 1);
    const QByteArray relation = "<Relationship Id=\"" + id + "\" Type=\"" + kDrawingType + "\" Target=\""
                                + relativeTarget(sheetPart, drawingName).toUtf8() + "\"/>";
    if (rels.isEmpty())
        rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
               "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               + relation + "</Relationships>";
    else if (!insertBeforeEnd(rels, "Relationships", relation))
        return false;
    package.Put(relsName, rels);

    auto sheet = package.Part(sheetPart);
    if (!sheet)
        return false;
    const qsizetype at = drawingPlace(*sheet);
    if (at < 0)
        return false;
    // The prefix r is declared on the element itself, so the insert does not depend on what the
    // worksheet's root declares.
    sheet->insert(at, "<drawing xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" r:id=\""
                          + id + "\"/>");
    package.Put(sheetPart, *sheet);
    return true;
}

}  // namespace

// Widths of 1 and up take 7 pixels per character plus 5 of padding: 10 gives 75, and the default
// 8.43 gives 64. Below 1 the padding shrinks along, so 0.5 gives 6, and both branches meet at 12
// pixels for 1.
int ColumnPixels(double chars)
{
    if (chars <= 0)
        return 0;
    constexpr double digit = 7, padding = 5;
    return chars < 1 ? static_cast<int>(chars * (digit + padding) + 0.5)
                     : static_cast<int>(chars * digit + 0.5) + static_cast<int>(padding);
}

// Fractions are cut off, not rounded: 15 points give 20 pixels, and 14.4 points (19.2 pixels) give
// 19.
int RowPixels(double points)
{
    return points <= 0 ? 0 : static_cast<int>(4.0 / 3.0 * points);
}

bool AddShapes(const QString& path, const QList<QList<Shape>>& shapes, const QList<SheetLayout>& layouts,
               QString& error)
{
    // With no shapes at all, or an empty list, the file is not even opened.
    if (std::all_of(shapes.begin(), shapes.end(), [](const QList<Shape>& s) { return s.isEmpty(); }))
        return true;
    const QString failed = QStringLiteral("文件") + path + QStringLiteral("无法写入！");
    ZipRead zip;
    QStringList parts;
    if (!zip.Open(path) || !XlsxSheetParts(zip, parts, error)) {
        error = failed;
        return false;
    }
    Package package(zip);
    // Shapes for sheets beyond those in the package are ignored, and a missing layout means
    // default widths and heights. The edits are still in memory, so a failure here leaves the file
    // as it was.
    for (int s = 0; s < shapes.size() && s < parts.size(); ++s)
        if (!shapes.at(s).isEmpty() && !addSheetShapes(package, parts.at(s), shapes.at(s), layouts.value(s))) {
            error = failed;
            return false;
        }
    // The source package is still being read while the new one is written, so the output needs a
    // file of its own. It lies beside the original, which keeps the later rename within one
    // folder.
    const QString temp = path + QStringLiteral(".shapes");
    if (!package.Write(temp)) {
        QFile::remove(temp);
        error = failed;
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the original has to go first.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        error = failed;
        return false;
    }
    return true;
}

}  // namespace sheet
