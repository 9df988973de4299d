#pragma once
// The project settlement check of the project-audit list: a project may be
// settled when every audit step it needs has the result "同意".

#include <QString>
#include <vector>

namespace bills {

struct ProjectAuditRow {
    QString needAuth;    // NeedAuth cell
    QString caption;     // OrderCaption cell
    QString result;      // AuthResult cell
};

class ProjectAudit {
public:
    // The template rows joined with the project's audit records; binds the
    // project's ID and code.
    static QString GridSql();
    // The caption of the first step that blocks the settlement; a null text when none does.
    static QString Blocking(const std::vector<ProjectAuditRow>& rows, const QString& projectType);
    // Whether a reviewed record's table may take a review result (tables with the review columns).
    static bool IsReviewTable(const QString& table);
};

}  // namespace bills
