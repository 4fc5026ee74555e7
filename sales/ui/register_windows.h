// The receipt windows of the fiscal registers, opened by the sales invoice
// window for the invoice it shows; each drives its window-free receipt
// (sales/registers).
#pragma once

#include "sales/invoice/invoice_rows.h"
#include "core/ui/widgets_forward.h"

#include <QDialog>
#include <QList>

#include <memory>

class QEvent;

namespace sales::registers {
class Euro2000tReceipt;
class Sa97Receipt;
struct InvoiceSide;
}

namespace sales {

// What the two cash receipt windows share: the price, change and payment
// groups, the tendered edit's keys (Enter pays), the change recomputed as
// it is typed, and the receipt's work started once the window shows.
class CashReceiptWindow : public QDialog {
    Q_OBJECT
public:
    QLabel *LabelSuma = nullptr;
    QLabel *LabelGraza = nullptr;
    QPushButton *BitBtnMoketi = nullptr;
    QLineEdit *EditMoketi = nullptr;

    virtual void FormActivate() = 0;
    virtual void BitBtnMoketiClick() = 0;
    void EditMoketiChange();

protected:
    explicit CashReceiptWindow(QWidget *parent) : QDialog(parent) {}
    // The groups added to the layout, their signals connected.
    void addPaymentGroups(QVBoxLayout *root);
    virtual QString changeText(const QString &tendered) const = 0;
    virtual bool paymentAllowed(const QString &tendered) const = 0;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool activated_ = false;
};

// "Stausdinti čekį per POS SA-97 kasos aparatą": the lines are sent as the
// window shows; the tendered edit pays in cash; every close cancels an open
// receipt and closes the register.
class TFPOSSA : public CashReceiptWindow {
    Q_OBJECT
public:
    TFPOSSA(std::unique_ptr<registers::Sa97Receipt> receipt, QWidget *parent = nullptr);
    ~TFPOSSA() override;

    // Makes the register ready and shows the window modally; false when the
    // register could not be made ready (message shown, nothing printed).
    static bool Run(const QList<LineRow> &lines, const QString &dataFolder, QWidget *parent);

    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *BitBtnAnuliuoti = nullptr;

    void FormActivate() override;
    void BitBtnMoketiClick() override;
    void done(int r) override;

protected:
    QString changeText(const QString &tendered) const override;
    bool paymentAllowed(const QString &tendered) const override;

private:
    std::unique_ptr<registers::Sa97Receipt> receipt_;
};

// "Spausdinti čekį per "Euro-2000T ALPHA" kasos aparatą": the register,
// its program and the payment kind chosen, the receipt goes to the register
// program when the user pays; the answer is written back into the invoice
// side.
class TFPOSSAX : public CashReceiptWindow {
    Q_OBJECT
public:
    TFPOSSAX(std::unique_ptr<registers::Euro2000tReceipt> receipt, const registers::InvoiceSide &side,
             QWidget *parent = nullptr);
    ~TFPOSSAX() override;

    // Shows the window modally for the invoice lines; false when there is no
    // register to print on (message shown, no window).
    static bool Run(const QList<LineRow> &lines, const QString &dataFolder, const QString &pdbPath,
                    const registers::InvoiceSide &side, QWidget *parent);

    QToolButton *SpeedButtonParametrai = nullptr;
    QGroupBox *GroupBoxParametrai = nullptr;
    QComboBox *ComboBoxKasa = nullptr;
    QLineEdit *EditPrograma = nullptr;
    QPushButton *ButtonPrograma = nullptr;
    QRadioButton *RadioGrynais = nullptr;
    QRadioButton *RadioKortele = nullptr;
    QRadioButton *RadioKreditas = nullptr;
    QPushButton *BitBtnBaigti = nullptr;

    void FormActivate() override;
    void BitBtnMoketiClick() override;
    void done(int r) override;

protected:
    QString changeText(const QString &tendered) const override;
    bool paymentAllowed(const QString &tendered) const override;

private:
    std::unique_ptr<registers::Euro2000tReceipt> receipt_;
    std::unique_ptr<registers::InvoiceSide> side_;
};

// The tendered-amount edit of the receipt windows: digits, "." and
// backspace only, "," typed as ".". Installed as the edit's event filter.
bool FilterTenderedKey(QLineEdit *edit, QEvent *e);

}  // namespace sales
