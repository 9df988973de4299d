#pragma once
// The data clearing window: empties the ticked groups of tables of the open
// account set, for administrators only.

#include "startup/DataClearing.h"

#include <QDialog>
#include <QVariant>
#include <vector>

class QCloseEvent;
class QListWidget;
class QPushButton;
namespace db {
class Connection;
}

class dlgDBClear : public QDialog {
    Q_OBJECT
public:
    explicit dlgDBClear(QWidget* parent = nullptr);

    // The connection whose tables are emptied; the groups always come from
    // the edition's settings.
    Q_INVOKABLE void Init(db::Connection* db, const QVariant& dicTable = {});

    QListWidget* lstTable = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    bool formLoad();
    void clearTicked();

    db::Connection* mDb = nullptr;
    std::vector<ClearGroup> mGroups;
    bool mLoaded = false;
};
