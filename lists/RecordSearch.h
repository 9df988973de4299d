#pragma once
// Finding a record past the first rows of a capped list: typing into an
// editable combo box looks the record table up by code and name (the typed
// text is a bound value) and offers the matches in a pop-up; choosing one adds
// it to the box's items, with its ID as value, and selects it.

#include <QObject>
#include <QString>

class QComboBox;
class QCompleter;
class QModelIndex;
class QStandardItemModel;

class RecordSearch : public QObject {
    Q_OBJECT

public:
    // The box's search over the table (ID, Code, Name), at most `limit` matches
    // ordered by code; a box has one search, which a later call retargets.
    static RecordSearch* Attach(QComboBox* box, const QString& tableName, int limit);
    static RecordSearch* Of(const QComboBox* box);
    // Takes the box's search away (its list is being replaced by another).
    static void Detach(QComboBox* box);

    // Looks the text up and offers the matches; returns how many there are.
    int Search(const QString& text);
    QCompleter* Completer() const { return mCompleter; }
    QString TableName() const { return mTable; }

private:
    RecordSearch(QComboBox* box, const QString& tableName, int limit);
    void onEditText(const QString& text);
    void onChosen(const QModelIndex& index);

    QComboBox* mBox;
    QString mTable;
    int mLimit;
    QCompleter* mCompleter;
    QStandardItemModel* mModel;
    bool mChoosing = false;
};
