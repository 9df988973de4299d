#pragma once
// Databases made from the shipped template text, for fixtures that need an
// account set or a system database with its configuration rows. Header only;
// a test that includes it links the data library.

#include "data/TemplateDb.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>

namespace testenv {

// A database of the kind made from the template; a failure fails the test.
inline std::unique_ptr<testdb::Fresh> MakeTemplate(db::Kind kind, data::TemplateKind what)
{
    auto fresh = std::make_unique<testdb::Fresh>(kind);
    QString error;
    EXPECT_TRUE(data::CreateTemplateDatabase(fresh->conn(), what, &error)) << error.toStdString();
    return fresh;
}

}  // namespace testenv
