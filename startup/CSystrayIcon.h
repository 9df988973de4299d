#pragma once
// One icon with a tool tip in the desktop's notification area on behalf of a
// window. A refused request raises NIError; nothing else is reported. Where
// the desktop has no notification area every request is refused.

#include <QIcon>
#include <QObject>
#include <QString>

class QSystemTrayIcon;
class QWidget;

class CSystrayIcon : public QObject {
    Q_OBJECT
public:
    explicit CSystrayIcon(QObject* parent = nullptr);
    ~CSystrayIcon() override;

    // Fills the record; shows nothing. Clicks on the icon reach the owner as
    // `callbackMessage` through the Activated signal.
    void Initialize(QWidget* owner, const QIcon& icon, const QString& tip, int callbackMessage);
    bool ShowIcon();
    bool HideIcon();
    bool Update();

    void SetIconHandle(const QIcon& icon);
    void SetTipText(const QString& tip);
    void SetCallbackMessage(int message);
    QIcon IconHandle() const { return mIcon; }
    QString TipText() const { return mTip; }
    int CallbackMessage() const { return mCallback; }
    void UpdateOnChange(bool update) { mUpdateOnChange = update; }
    bool Visible() const { return mShown; }
    void SetVisible(bool visible);

    // The tip as stored: at most 63 characters.
    static QString CutTip(const QString& tip);

signals:
    void NIError(int errorNumber);
    // A mouse action on the icon, with the callback message and the kind of action.
    void Activated(int callbackMessage, int reason);

private:
    bool apply(int fields);

    QWidget* mOwner = nullptr;
    QIcon mIcon;
    QString mTip;
    int mCallback = 0;
    int mFlags = 0;
    bool mShown = false;
    bool mUpdateOnChange = false;
    QSystemTrayIcon* mTray = nullptr;
};
