#pragma once
// A fresh system database of either back end whose data-dictionary tables
// are empty, for the layout tests to fill.

#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QString>

namespace testdict {

class SysDictDb : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        QString error;
        ASSERT_TRUE(testenv::MakeFromTemplate(fresh, GetParam(), data::TemplateKind::System, &error)) << error.toStdString();
        for (const char* table : {"GridList", "GridDisp", "DBTblList", "DBTblField", "DBTblDftRpt", "OrderList", "OrderField"})
            ASSERT_TRUE(sys().ClearTable(QLatin1String(table))) << table;
    }
    db::Connection& sys() { return fresh->conn(); }
    std::unique_ptr<testdb::Fresh> fresh;
};

}  // namespace testdict
