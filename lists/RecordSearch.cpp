/*
 * Lets a person find records that a capped combo box list does not hold. Typed text reaches
 * onEditText, which runs Search; the rows found fill mModel, and the completer shows them as a
 * pop-up. Picking one calls onChosen, which adds the record to the box if needed and selects it.
 * The search is a child object of its box, so it is found through the box and dies with it.
 */
#include "lists/RecordSearch.h"

#include "foundation/Globals.h"
#include "lists/ComboFill.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QCompleter>
#include <QModelIndex>
#include <QStandardItem>
#include <QStandardItemModel>

namespace {

constexpr int kIdRole = Qt::UserRole;

}  // namespace

RecordSearch::RecordSearch(QComboBox* box, const QString& tableName, int limit)
    : QObject(box), mBox(box), mTable(tableName), mLimit(limit)
{
    // Of finds the search by this name among the box's direct children, so the two strings must
    // stay the same.
    setObjectName(QStringLiteral("RecordSearch"));
    mModel = new QStandardItemModel(this);
    mCompleter = new QCompleter(mModel, this);
    // The query has already done the matching. A filtering completer would compare prefixes of the
    // name and drop rows found by code or by the middle of a name.
    mCompleter->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    mCompleter->setWidget(box);
    connect(box, &QComboBox::editTextChanged, this, &RecordSearch::onEditText);
    connect(mCompleter, qOverload<const QModelIndex&>(&QCompleter::activated), this, &RecordSearch::onChosen);
}

RecordSearch* RecordSearch::Attach(QComboBox* box, const QString& tableName, int limit)
{
    if (!box || !db::sql::IsIdentifier(tableName))
        return nullptr;
    if (RecordSearch* s = Of(box)) {
        s->mTable = tableName;
        s->mLimit = limit;
        return s;
    }
    return new RecordSearch(box, tableName, limit);
}

RecordSearch* RecordSearch::Of(const QComboBox* box)
{
    return box ? box->findChild<RecordSearch*>(QStringLiteral("RecordSearch"), Qt::FindDirectChildrenOnly) : nullptr;
}

void RecordSearch::Detach(QComboBox* box)
{
    RecordSearch* s = Of(box);
    if (!s)
        return;
    // The box may be refilled from within one of the search's own slots:
    // unhook the search now and delete it once that has returned.
    QObject::disconnect(box, nullptr, s, nullptr);
    s->mCompleter->setWidget(nullptr);  // hides its pop-up
    // Without its parent the search is no longer found by Of, so an Attach that follows at once
    // makes a new one instead of retargeting one about to be deleted.
    s->setParent(nullptr);
    s->deleteLater();
}

int RecordSearch::Search(const QString& text)
{
    mModel->clear();
    if (!gDbAdo || text.trimmed().isEmpty())
        return 0;
    const db::Connection& c = *gDbAdo;
    const QString sql = QStringLiteral("Select ID, Code, Name From %1 Where %2 Or %3 Order By Code")
                            .arg(mTable, db::sql::ILike(c, QStringLiteral("Code"), db::sql::LikeEscaped()),
                                 db::sql::ILike(c, QStringLiteral("Name"), db::sql::LikeEscaped()))
                      + db::sql::Limit(mLimit);
    const QString pattern = db::sql::ContainsPattern(text.trimmed());
    const auto rs = gDbAdo->OpenRecordset(sql, {pattern, pattern});
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        auto* item = new QStandardItem(rs->Text(QStringLiteral("Name")));
        item->setData(rs->Int(QStringLiteral("ID")), kIdRole);
        item->setToolTip(rs->Text(QStringLiteral("Code")));
        mModel->appendRow(item);
    }
    // The pop-up needs a visible, editable box, but the matches are counted and returned either
    // way.
    if (mModel->rowCount() > 0 && mBox->isEditable() && mBox->isVisible())
        mCompleter->complete();
    return mModel->rowCount();
}

void RecordSearch::onEditText(const QString& text)
{
    // Only the person's typing searches: a selection also sets the text.
    if (mChoosing || !mBox->isEditable() || text == mBox->itemText(mBox->currentIndex()))
        return;
    Search(text);
}

void RecordSearch::onChosen(const QModelIndex& index)
{
    const int id = index.data(kIdRole).toInt();
    const QString name = index.data(Qt::DisplayRole).toString();
    // Selecting and setting the text below both raise editTextChanged; the flag keeps onEditText
    // from starting a new search.
    mChoosing = true;
    int at = mBox->findData(id);
    // An item with the same ID but another name does not count as the record, so the current name
    // is added as a new item at the end.
    if (at < 0 || mBox->itemText(at) != name) {
        AddComboItem(mBox, name, id);
        at = mBox->count() - 1;
    }
    mBox->setCurrentIndex(at);
    mBox->setEditText(name);
    mChoosing = false;
}
