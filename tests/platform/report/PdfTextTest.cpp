// The text layer of the PDF files we write: what a reader extracts is the
// characters printed, CJK ideographs that share a glyph with a radical and
// digits beside a colon included; and texts fit the cells they print in.
#include "platform/report/FillEngine.h"
#include "platform/report/PdfTextLayer.h"
#include "platform/report/Renderer.h"
#include "tests/support/PdfText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace report;

namespace {

const QStringList kTexts = {QStringLiteral("金额"), QStringLiteral("日期"), QStringLiteral("杭州西湖中学"),
                            QStringLiteral("见贝车长门马胶片"), QStringLiteral("打印时间：2026-12-14 10:23:45"),
                            QStringLiteral("一二三 12:30")};

Report textReport(const QString& face, bool bold)
{
    Sheet s(static_cast<int>(kTexts.size()), 1);
    s.fontName = face;
    s.SetColWidth(1, 600);
    for (int r = 1; r <= kTexts.size(); ++r) {
        s.SetText(r, 1, kTexts[r - 1]);
        s.At(r, 1).bold = bold;
    }
    return FromSheet(s);
}

}  // namespace

TEST(PdfText, ExtractsAsTheCharactersPrinted)
{
    QTemporaryDir dir;
    // The faces the templates name, one not installed anywhere, and the installed CJK font itself.
    const struct {
        const char* face;
        bool bold;
    } cases[] = {{"宋体", false}, {"黑体", true}, {"Noto Sans CJK SC", false}, {"没有这种字体", false}};
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("t.pdf"));
        ASSERT_TRUE(WritePdf(textReport(QString::fromUtf8(c.face), c.bold), path)) << c.face;
        const QString text = testpdf::Text(path);
        for (const QString& printed : kTexts)
            EXPECT_TRUE(text.contains(printed)) << c.face << ": " << printed.toStdString() << " in " << text.toStdString();
        EXPECT_EQ(testpdf::Radicals(text), QString()) << c.face;
    }
}

TEST(PdfText, AFileNotLaidOutAsWrittenIsLeftAlone)
{
    const QHash<char32_t, char32_t> corrections{{0x2FA6, 0x91D1}};
    const QByteArray inputs[] = {QByteArray(), QByteArray("not a pdf"), QByteArray("%PDF-1.4\nstartxref\n99999\n%%EOF\n"),
                                 QByteArray("%PDF-1.4\n1 0 obj\n<< >>\nendobj\nxref\n0 7\n0000000000 65535 f \nstartxref\n25\n%%EOF\n")};
    for (const QByteArray& in : inputs) {
        bool ok = true;
        EXPECT_EQ(FixTextLayer(in, corrections, &ok), in);
        EXPECT_FALSE(ok) << in.constData();
    }
    // A file of ours without the glyphs to correct comes back as it was.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("latin.pdf"));
    Sheet s(1, 1);
    s.SetText(1, 1, QStringLiteral("ABC 123"));
    {
        QPdfWriter pdf(path);
        ASSERT_TRUE(RenderAll(FromSheet(s), pdf, 96));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    bool ok = false;
    EXPECT_EQ(FixTextLayer(bytes, corrections, &ok), bytes);
    EXPECT_TRUE(ok);
}

// A text too wide for its cell shrinks when the cell says so; the log names
// every text that still does not fit.
TEST(PdfText, TextsThatShrinkFitTheirCells)
{
    Sheet s(3, 2);
    s.SetColWidth(1, 90);
    s.SetColWidth(2, 60);
    s.SetText(1, 1, QStringLiteral("XSCK20261214-000123"));
    s.At(1, 1).shrink = true;
    s.SetText(2, 1, QStringLiteral("1.60非球面树脂镜片"));
    s.At(2, 1).wrap = true;
    s.SetRowHeight(2, 40);
    s.SetText(3, 1, QStringLiteral("一段放不下的很长很长的文字"));
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath(QStringLiteral("fit.pdf")));
    TextLog log;
    ASSERT_TRUE(RenderAll(FromSheet(s), pdf, pdf.resolution(), &log));
    EXPECT_EQ(log.Overflows().join(QLatin1Char('|')).toStdString(), "一段放不下的很长很长的文字");
}

// Whether a text fits is told by the font it is drawn in, however far it
// shrank; a log that does not look for overflows names none and keeps the
// same characters.
TEST(PdfText, OverflowsAreToldByTheFontDrawnIn)
{
    struct Case {
        const char* text;
        bool shrink;
        bool wrap;
        bool named;
    };
    const Case cases[] = {
        {"XSCK20261214-000123", true, false, false},             // fits once smaller
        {"XSCK20261214-000123-XSCK20261214-000123-XSCK", true, false, true},  // too long at half its size
        {"1.60非球面树脂镜片", false, true, false},                // wraps onto two lines
        {"一段放不下的很长很长的文字", false, false, true},         // neither shrinks nor wraps
    };
    for (const Case& c : cases) {
        Sheet s(1, 1);
        s.SetColWidth(1, 90);
        s.SetRowHeight(1, c.wrap ? 40 : 20);
        s.SetText(1, 1, QString::fromUtf8(c.text));
        s.At(1, 1).shrink = c.shrink;
        s.At(1, 1).wrap = c.wrap;
        QTemporaryDir dir;
        QPdfWriter pdf(dir.filePath(QStringLiteral("fit.pdf")));
        TextLog log;
        ASSERT_TRUE(RenderAll(FromSheet(s), pdf, pdf.resolution(), &log));
        EXPECT_EQ(log.Overflows().join(QLatin1Char('|')), c.named ? QString::fromUtf8(c.text) : QString()) << c.text;
        QPdfWriter quiet(dir.filePath(QStringLiteral("quiet.pdf")));
        TextLog unwatched(false);
        ASSERT_TRUE(RenderAll(FromSheet(s), quiet, quiet.resolution(), &unwatched));
        EXPECT_TRUE(unwatched.Overflows().isEmpty()) << c.text;
        EXPECT_EQ(unwatched.Corrections(), log.Corrections()) << c.text;
    }
}
