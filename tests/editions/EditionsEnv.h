#pragma once
// An account set of the shipped template, open as gDbAdo, for the equipment,
// contract, approval and payroll routines.

#include "startup/ParmSet.h"
#include "tests/forms/FormsEnv.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <initializer_list>

namespace editionstest {

class EditionsDb : public formstest::AccountSet {
protected:
    void SetUp() override
    {
        formstest::AccountSet::SetUp();
        if (IsSkipped())
            return;
        InitParmSet();
    }
    void Run(std::initializer_list<QString> statements)
    {
        for (const QString& s : statements)
            Exec(acc(), s);
    }
    double Num(const QString& sql, const QVariantList& params = {}) { return acc().Scalar(sql, params).toDouble(); }
    QString Text(const QString& sql, const QVariantList& params = {}) { return acc().Scalar(sql, params).toString(); }
    static QString Day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
};

}  // namespace editionstest
