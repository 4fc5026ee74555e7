// The receipt windows of the fiscal registers, opened by the sales invoice
// window for the invoice it shows; each drives its window-free receipt
// (sales/registers).
#pragma once

#include "sales/invoice/invoice_rows.h"

#include <QDialog>
#include <QList>

#include <memory>

class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace sales::registers {
class Sa97Receipt;
}

namespace sales {

// "Stausdinti čekį per POS SA-97 kasos aparatą": the lines are sent as the
// window shows; the tendered edit pays in cash; every close cancels an open
// receipt and closes the register.
class TFPOSSA : public QDialog {
    Q_OBJECT
public:
    TFPOSSA(std::unique_ptr<registers::Sa97Receipt> receipt, QWidget *parent = nullptr);
    ~TFPOSSA() override;

    // Makes the register ready and shows the window modally; false when the
    // register could not be made ready (message shown, nothing printed).
    static bool Run(const QList<LineRow> &lines, const QString &dataFolder, QWidget *parent);

    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *BitBtnAnuliuoti = nullptr;
    QLabel *LabelSuma = nullptr;
    QLabel *LabelGraza = nullptr;
    QPushButton *BitBtnMoketi = nullptr;
    QLineEdit *EditMoketi = nullptr;

    void FormActivate();
    void BitBtnMoketiClick();
    void EditMoketiChange();
    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    std::unique_ptr<registers::Sa97Receipt> receipt_;
    bool activated_ = false;
};

// The tendered-amount edit of the receipt windows: digits, "." and
// backspace only, "," typed as ".". Installed as the edit's event filter.
bool FilterTenderedKey(QLineEdit *edit, QEvent *e);

}  // namespace sales
