#pragma once
// A pair of arrow buttons beside an input field that step a value between 0
// and a maximum. The arrows report themselves apart, so that the form can
// step the field beside it.

#include <QResizeEvent>
#include <QWidget>

class QToolButton;

namespace forms {

class UpDown : public QWidget {
    Q_OBJECT

public:
    explicit UpDown(QWidget* parent = nullptr);

    int Value() const { return mValue; }
    void SetValue(int value);
    int Max() const { return mMax; }
    void SetMax(int max);
    int Min() const { return mMin; }

    // What a click on the arrows does.
    void StepUp();
    void StepDown();

    QToolButton* UpButton() const { return mUp; }
    QToolButton* DownButton() const { return mDown; }

signals:
    void valueChanged(int value);
    void upClicked();
    void downClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* mUp;
    QToolButton* mDown;
    int mValue = 0;
    int mMin = 0;
    int mMax = 100;
};

// A picture shown on a form; known to the control items as their picture kind.
class PictureBox : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};

}  // namespace forms
