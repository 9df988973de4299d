/*
 * Prepares a common start for the group tests and turns results into string lists that are easy to
 * compare. For a backend that can run, SetUp builds a database with the tables Grp and Mem, a user
 * with ID 1 and a tree whose tag names Grp. A test then fills rows with Group, installs an answer
 * for the prompts, calls the code under test on tree and conn(), and reads the outcome with
 * Children, Column, ErrorLines or ShownTexts. Permissions, prompts and messages are global, so
 * they are reset before and after the test.
 */
#pragma once
// A fresh database with a group table "Grp" (and a member table "Mem"), the
// error log in a throwaway program folder, a logged-in user whose rights the
// tests set, and scripted answers for the group dialogs.

#include "dictionary/GroupMaintain.h"
#include "dictionary/GroupTree.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <utility>

namespace testdict {

using testenv::DenyRight;
inline QStringList ErrorLines()
{
    return testenv::ErrorLogLines();
}

// Reading takes the messages away, so a second call returns only what was shown since the first.
inline QStringList ShownTexts()
{
    QStringList out;
    for (const auto& s : msgbox::TakeShown())
        out << s.text;
    return out;
}

class DictDb : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        ASSERT_TRUE(programDir.Enter());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        gUserID = 1;
        gUserName = QStringLiteral("张三");
        gDicPerm.clear();
        msgbox::TakeShown();
        ASSERT_TRUE(conn().Execute(QStringLiteral(
            "CREATE TABLE Grp (ID INTEGER NOT NULL PRIMARY KEY, ParentID INTEGER DEFAULT 0, Code VARCHAR(50), "
            "Name VARCHAR(50), OrderNo INTEGER DEFAULT 0, IsHide INTEGER DEFAULT 0, RelKey VARCHAR(255))")));
        ASSERT_TRUE(conn().Execute(QStringLiteral(
            "CREATE TABLE Mem (ID INTEGER NOT NULL PRIMARY KEY, GroupID INTEGER DEFAULT 0, Code VARCHAR(50), "
            "Name VARCHAR(50), GroupName VARCHAR(50), OrderNo INTEGER DEFAULT 0, Price NUMERIC DEFAULT 0)")));
        dict::ResetPrompts();
        // The loading and maintaining functions take their table name from this tag, so a test can
        // make them fail by changing it.
        tree.SetTag(QStringLiteral("Grp"));
    }

    // GoogleTest calls this after a skipped SetUp as well, so it must not touch fresh, which is
    // null then.
    void TearDown() override
    {
        // The installed answers hold a pointer to this fixture and must be gone before it is
        // destroyed.
        dict::ResetPrompts();
        gDicPerm.clear();
        msgbox::TakeShown();
        msgbox::ScriptAnswers({});
        gProgramPath.clear();
    }

    db::Connection& conn() { return fresh->conn(); }

    // Group rows: id, parent, code, name, order.
    void Group(qint64 id, qint64 parent, const QString& code, const QString& name, int order = 0,
               const QString& relKey = {})
    {
        ASSERT_TRUE(conn().Execute(
            QStringLiteral("INSERT INTO Grp (ID, ParentID, Code, Name, OrderNo, RelKey) VALUES (?,?,?,?,?,?)"),
            {id, parent, code, name, order, relKey}))
            << conn().LastErrorText().toStdString();
    }

    // The children of a node (nullptr: top level) as "key:text", then
    // "<more>" when the node's own level is still to read.
    QStringList Children(QTreeWidgetItem* node) const
    {
        // The invisible root is the parent of the top-level items, so one loop serves both cases.
        const QTreeWidgetItem* owner = node ? node : tree.invisibleRootItem();
        QStringList out;
        for (int i = 0; i < owner->childCount(); ++i)
            out << dict::GroupTree::Key(owner->child(i)) + QLatin1Char(':') + owner->child(i)->text(0);
        // Tells a level not read yet ("<more>") from one read and found empty (an empty list).
        if (dict::GroupTree::IsUnloaded(owner))
            out << QStringLiteral("<more>");
        return out;
    }

    QStringList Column(const QString& sql)
    {
        QStringList out;
        auto rs = conn().OpenRecordset(sql);
        // A marker keeps a failed query from looking like one without rows.
        if (!rs)
            return {QStringLiteral("<failed>")};
        for (; !rs->Eof(); rs->MoveNext())
            out << rs->Text(0);
        return out;
    }

    // Scripted answer of the code-and-name box (nothing: cancelled).
    void AnswerCodeAndName(std::optional<std::pair<QString, QString>> answer)
    {
        // Stays installed until replaced, so it answers later prompts too. The offered code is
        // recorded before it is overwritten; on cancel code and name stay untouched.
        dict::Prompts().codeAndName = [answer, this](const QString& caption, QString& code, QString& name) {
            askedCaption = caption;
            askedCode = code;
            if (!answer)
                return false;
            code = answer->first;
            name = answer->second;
            return true;
        };
    }
    // A null text stands for a cancelled box.
    void AnswerText(const QString& text)
    {
        dict::Prompts().text = [text, this](const QString& prompt, const QString& preset) {
            askedPrompt = prompt;
            askedPreset = preset;
            return text;
        };
    }

    // Members are destroyed in reverse order: the tree goes first, then the database, and the
    // program folder last.
    testenv::ProgramFolder programDir;
    std::unique_ptr<testdb::Fresh> fresh;
    dict::GroupTree tree;
    QString askedCaption, askedCode, askedPrompt, askedPreset;
};

}  // namespace testdict
