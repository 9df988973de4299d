#pragma once
// The check-out panel of the front-desk window: how the guest bill is settled
// (signed for, on account, free, cancelled, deposit refunded, invoice), the
// on-account amount, the signed amount and the stored-value card check.

#include <QFrame>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class clsHotel;

namespace forms {
class ControlItems;
}

namespace mdlHotel {

class FrontDeskPayPanel : public QFrame {
    Q_OBJECT

public:
    // `showRoom` shows the room in the head fields again.
    FrontDeskPayPanel(clsHotel& room, forms::ControlItems* head, std::function<void()> showRoom,
                      QWidget* parent = nullptr);

    // 0 签单, 1 挂账, 2 免费, 3 退单, 4 退押金, 5 开发票.
    std::array<QCheckBox*, 6> chkFkType{};
    QFrame* FrameGZ = nullptr;
    QLineEdit* txtGZMoney = nullptr;
    QFrame* frameQD = nullptr;
    QLineEdit* txtUser = nullptr;
    QLineEdit* txtPwd = nullptr;
    QLineEdit* txtQDMoney = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdExit = nullptr;
    QCheckBox* chkBCard = nullptr;

    // The stored-value card allows the check-out (asks for the card's
    // password when it has one); false after a message.
    bool IsCanJZ();
    // The number in the on-account box.
    double OnAccount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fkClick(int index, bool checked);
    void gzChanged();
    void signedAmount();
    void showAmounts();
    QString headText(const QString& field) const;
    void setHead(const QString& field, const QString& text);

    clsHotel& mRoom;
    forms::ControlItems* mHead;
    std::function<void()> mShowRoom;
};

}  // namespace mdlHotel
