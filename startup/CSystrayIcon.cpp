/*
 * Keeps a record of icon, tip and callback number and pushes it to a QSystemTrayIcon made on first
 * need. The setters store a value and push it only while the icon is shown; changes made while it
 * is hidden arrive with the next ShowIcon. Initialize comes first, as it flags the fields that
 * ShowIcon pushes.
 */
#include "startup/CSystrayIcon.h"

#include <QSystemTrayIcon>

namespace {
enum Field { kMessage = 1, kIcon = 2, kTip = 4, kAll = 7 };
// The error number of a refused request: the desktop has no notification area.
constexpr int kNoTray = 1;
}  // namespace

CSystrayIcon::CSystrayIcon(QObject* parent) : QObject(parent) {}

CSystrayIcon::~CSystrayIcon()
{
    HideIcon();
}

QString CSystrayIcon::CutTip(const QString& tip)
{
    return tip.left(63);
}

void CSystrayIcon::Initialize(QWidget* owner, const QIcon& icon, const QString& tip, int callbackMessage)
{
    mOwner = owner;
    mIcon = icon;
    mTip = CutTip(tip);
    mCallback = callbackMessage;
    mFlags = kAll;
    mShown = false;
    mUpdateOnChange = true;
}

// Field bits combine: kAll (7) covers 1, 2 and 4. kMessage needs no branch, because the click
// handler reads mCallback when it fires and so reports the latest number.
bool CSystrayIcon::apply(int fields)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        emit NIError(kNoTray);
        return false;
    }
    if (!mTray) {
        mTray = new QSystemTrayIcon(this);
        connect(mTray, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) { emit Activated(mCallback, static_cast<int>(reason)); });
    }
    if (fields & kIcon)
        mTray->setIcon(mIcon);
    if (fields & kTip)
        mTray->setToolTip(mTip);
    return true;
}

bool CSystrayIcon::ShowIcon()
{
    // An icon already shown gives false without NIError; after a refusal mShown stays false, so a
    // later call can try again.
    if (mShown || !apply(mFlags))
        return false;
    mTray->show();
    mShown = true;
    return true;
}

bool CSystrayIcon::HideIcon()
{
    if (!mShown)
        return false;
    if (mTray)
        mTray->hide();
    mShown = false;
    return true;
}

bool CSystrayIcon::Update()
{
    return mShown && apply(mFlags);
}

void CSystrayIcon::SetIconHandle(const QIcon& icon)
{
    mIcon = icon;
    if (mUpdateOnChange) {
        // Narrows the push to this field, then restores kAll for later calls.
        mFlags = kIcon;
        Update();
        mFlags = kAll;
    }
}

void CSystrayIcon::SetTipText(const QString& tip)
{
    mTip = CutTip(tip);
    if (mUpdateOnChange) {
        mFlags = kTip;
        Update();
        mFlags = kAll;
    }
}

void CSystrayIcon::SetCallbackMessage(int message)
{
    mCallback = message;
    if (mUpdateOnChange) {
        mFlags = kMessage;
        Update();
        mFlags = kAll;
    }
}

void CSystrayIcon::SetVisible(bool visible)
{
    if (visible)
        ShowIcon();
    else
        HideIcon();
}
