#pragma once
// 打印设置: the printer a template prints on (none: the one chosen in the
// preview) and the number of copies.

#include <QDialog>
#include <QString>

class QComboBox;
class QSpinBox;

class dlgPrintSet : public QDialog {
    Q_OBJECT
public:
    dlgPrintSet(const QString& printer, int copies, QWidget* parent = nullptr);
    // Empty for "the chosen printer".
    QString Printer() const;
    int Copies() const;

    QComboBox* cmbPrinter = nullptr;
    QSpinBox* txtCopies = nullptr;
};
