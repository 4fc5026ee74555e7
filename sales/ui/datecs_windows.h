// The receipt windows of the DATECS registers: one window of each kind per
// program run, made (and its register's port opened) at the first receipt,
// shown modally for every receipt and hidden when closed; the register is
// let go when the program ends.
#pragma once

#include "sales/invoice/invoice_rows.h"
#include "core/ui/widgets_forward.h"

#include <QDialog>
#include <QList>

#include <initializer_list>
#include <memory>

class QEvent;

namespace sales::registers {
class PrintedReceipt;
class DatecsReceipt;
class DatecsFp550Receipt;
struct DatecsInvoice;
struct InvoiceSide;
}

namespace sales {

// What the two DATECS receipt windows share: the receipt page (progress,
// sum, tendered amount, cash and card), the amount edit of the cash page,
// the port and the receipt's top and bottom texts of the settings page; the
// printing of the lines and the closing. The receipt each drives is a hook.
class DatecsWindow : public QDialog {
    Q_OBJECT
public:
    ~DatecsWindow() override;

    QTabWidget *PageControl1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *BitBtnAnuliuoti = nullptr;
    QPushButton *BitBtnSpausdinti = nullptr;
    QLineEdit *EditMoketi = nullptr;
    QPushButton *BitBtnMoketi = nullptr;
    QPushButton *BitBtnKortele = nullptr;
    QLabel *LabelGraza = nullptr;
    QLabel *LabelSuma = nullptr;
    QLineEdit *EditSuma = nullptr;
    QSpinBox *SpinEditCOM = nullptr;
    QPlainTextEdit *MemoVirsus = nullptr;
    QPlainTextEdit *MemoApacia = nullptr;
    QPushButton *ButtonIssaugoti = nullptr;

    void BitBtnSpausdintiClick();
    void done(int r) override;

protected:
    DatecsWindow(const char *name, const QString &title, const QString &iniPath, QWidget *parent);
    // The receipt page with its pay group's further buttons, made by the caller.
    QGroupBox *buildReceiptPage();
    // The cash page's amount edit (filtered by this window) in its own page.
    QWidget *cashPage();
    // The settings page and its form, the port row made; the caller adds its
    // rows, then closeSettingsPage adds "Išsaugoti" and the page.
    QFormLayout *settingsPage();
    // The receipt's top and bottom texts.
    void addReceiptTexts(QFormLayout *form);
    void closeSettingsPage(QFormLayout *form);
    // Before a showing: the payment and the given further controls off,
    // printing on, the sum and change labels and the amounts cleared.
    void resetForShowing(std::initializer_list<QWidget *> off);

    QString iniPath_;
    // The window's receipt, kept by the window of its kind.
    registers::PrintedReceipt *printed_ = nullptr;
};

// "Spausdinti čekį per DATECS kasos aparatą".
class TFDATECS : public DatecsWindow {
    Q_OBJECT
public:
    TFDATECS(std::unique_ptr<registers::DatecsReceipt> receipt, const QString &iniPath, QWidget *parent = nullptr);
    ~TFDATECS() override;

    // The program's window, made at the first call: false (message shown,
    // nothing sent) when the register could not be reached. Then shown
    // modally for the invoice.
    static bool Run(const registers::DatecsInvoice &invoice, const registers::InvoiceSide &side);
    // The program's window as it is (null before the first receipt).
    static TFDATECS *shared();
    // Lets the register go (program end; tests).
    static void releaseShared();

    QPushButton *BitBtnIdejimas = nullptr;
    QPushButton *BitBtnIsemimas = nullptr;
    QSpinBox *SpinEditAparatas = nullptr;
    QCheckBox *CheckSpecializuotas = nullptr;

    // One showing for the invoice.
    int showFor(const registers::DatecsInvoice &invoice, const registers::InvoiceSide &side);
    void pay(bool card);
    void EditMoketiChange();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showSettings();
    std::unique_ptr<registers::DatecsReceipt> receipt_;
};

// "DATECS FP-550/1000".
class TFDATECS_FP550 : public DatecsWindow {
    Q_OBJECT
public:
    TFDATECS_FP550(std::unique_ptr<registers::DatecsFp550Receipt> receipt, const QString &iniPath,
                   QWidget *parent = nullptr);
    ~TFDATECS_FP550() override;

    // As TFDATECS::Run; the modal result: Accepted after a payment.
    static int Run(const QList<LineRow> &lines, const QString &dataFolder, const registers::InvoiceSide &side);
    static TFDATECS_FP550 *shared();
    static void releaseShared();

    QPushButton *BitBtnDovanu = nullptr;
    QPushButton *BitBtnPavedimu = nullptr;
    QList<QPushButton *> cashButtons;
    QPushButton *ButtonZ = nullptr;
    QPushButton *ButtonX = nullptr;
    QLineEdit *EditNuo = nullptr;
    QLineEdit *EditIki = nullptr;
    QPushButton *ButtonIssami = nullptr;
    QPushButton *ButtonSumine = nullptr;
    QSpinBox *SpinEditKasininkas = nullptr;
    QSpinBox *SpinEditKodas = nullptr;
    QSpinBox *SpinEditKasosKodas = nullptr;
    QSpinBox *SpinEditPlotis = nullptr;
    QCheckBox *CheckLogotipas = nullptr;
    QCheckBox *CheckKompaktiskas = nullptr;

    int showFor(const QList<LineRow> &lines, const QString &dataFolder, const registers::InvoiceSide &side);
    void EditMoketiChange();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showSettings();
    void payWith(int kind);
    std::unique_ptr<registers::DatecsFp550Receipt> receipt_;
};

}  // namespace sales
