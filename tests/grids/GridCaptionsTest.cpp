// Every column caption of the edition's grids fits its column as the grid
// draws it, in the skins' font sizes.
#include "data/TemplateDb.h"
#include "foundation/Globals.h"
#include "startup/Edition.h"
#include "grids/GridSetup.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "tests/support/TemplateSets.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionHeader>

namespace {

// Measures each visible column heading of the edition's grids against the width its column gets,
// at 9 and 10 points. The grid types come from the system template database, and each is set up by
// InitGrid from the definitions loaded beforehand. Headings that need more room are collected and
// reported together at the end, so one run names them all.
TEST(GridCaptions, EveryCaptionFitsItsColumn)
{
    auto system = testenv::MakeTemplate(db::Kind::File, data::TemplateKind::System);
    // MakeTemplate can record a failure of its own; stopping here keeps the test from using a
    // database that was not made properly.
    ASSERT_FALSE(::testing::Test::HasFailure());
    gDbSys = system->openAnother();
    gSoftID = 60;
    gStrGridListIndex = QStringLiteral("60");
    gColGridDisp.clear();
    InitGridDispFromDB();
    QList<int> types;
    if (auto rs = gDbSys->OpenRecordset(QStringLiteral("SELECT DISTINCT GridList.GridType FROM GridList INNER JOIN GridDisp "
                                                       "ON GridDisp.GridType = GridList.GridType WHERE GridList.SoftID = 60 "
                                                       "ORDER BY GridList.GridType")))
        for (; !rs->Eof(); rs->MoveNext())
            types << rs->Int("GridType");
    // Without this, a query that found few or no types would let the loops pass with hardly
    // anything measured.
    ASSERT_GT(types.size(), 100);
    const QFont fontWas = QApplication::font();
    QStringList cut;
    for (const double points : {9.0, 10.0}) {
        QFont f = fontWas;
        f.setPointSizeF(points);
        // Set before the grid is created, so that its header is built and measured in this font.
        QApplication::setFont(f);
        for (int type : types) {
            grid::Grid g;
            InitGrid(g, type);
            auto* header = g.findChild<QHeaderView*>();
            ASSERT_NE(header, nullptr);
            // The last fixed row holds the headings, also where a grid has more than one fixed
            // row.
            const int row = g.FixedRows() - 1;
            for (int c = g.FixedCols(); c < g.Cols(); ++c) {
                if (g.ColHidden(c))
                    continue;
                QStyleOptionHeader option;
                option.initFrom(header);
                option.text = g.TextMatrix(row, c);
                const int needed = g.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
                // The header counts from the first column that is not fixed: with one fixed
                // column, grid column 1 is section 0.
                const int width = header->sectionSize(c - g.FixedCols());
                if (needed > width)
                    cut << QStringLiteral("%1pt %2 %3 %4<%5").arg(points).arg(type).arg(option.text).arg(width).arg(needed);
            }
        }
    }
    QApplication::setFont(fontWas);
    gColGridDisp.clear();
    gDbSys.reset();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
