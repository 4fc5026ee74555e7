// The receipt windows of the DATECS registers: one window of each kind per
// program run, made (and its register's port opened) at the first receipt,
// shown modally for every receipt and hidden when closed; the register is
// let go when the program ends.
#pragma once

#include "sales/invoice/invoice_rows.h"

#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;
class QEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace sales::registers {
class DatecsReceipt;
class DatecsFp550Receipt;
struct DatecsInvoice;
struct InvoiceSide;
}

namespace sales {

// "Spausdinti čekį per DATECS kasos aparatą".
class TFDATECS : public QDialog {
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

    QTabWidget *PageControl1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *BitBtnAnuliuoti = nullptr;
    QPushButton *BitBtnSpausdinti = nullptr;
    QLineEdit *EditMoketi = nullptr;
    QPushButton *BitBtnKortele = nullptr;
    QPushButton *BitBtnMoketi = nullptr;
    QLabel *LabelGraza = nullptr;
    QLabel *LabelSuma = nullptr;
    QLineEdit *EditSuma = nullptr;
    QPushButton *BitBtnIdejimas = nullptr;
    QPushButton *BitBtnIsemimas = nullptr;
    QSpinBox *SpinEditCOM = nullptr;
    QSpinBox *SpinEditAparatas = nullptr;
    QPlainTextEdit *MemoVirsus = nullptr;
    QPlainTextEdit *MemoApacia = nullptr;
    QCheckBox *CheckSpecializuotas = nullptr;
    QPushButton *ButtonIssaugoti = nullptr;

    // One showing for the invoice.
    int showFor(const registers::DatecsInvoice &invoice, const registers::InvoiceSide &side);
    void BitBtnSpausdintiClick();
    void pay(bool card);
    void EditMoketiChange();
    void done(int r) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showSettings();
    std::unique_ptr<registers::DatecsReceipt> receipt_;
    QString iniPath_;
};

// "DATECS FP-550/1000".
class TFDATECS_FP550 : public QDialog {
    Q_OBJECT
public:
    TFDATECS_FP550(std::unique_ptr<registers::DatecsFp550Receipt> receipt, const QString &iniPath,
                   QWidget *parent = nullptr);
    ~TFDATECS_FP550() override;

    // As TFDATECS::Run; the modal result: Accepted after a payment.
    static int Run(const QList<LineRow> &lines, const QString &dataFolder, const registers::InvoiceSide &side);
    static TFDATECS_FP550 *shared();
    static void releaseShared();

    QTabWidget *PageControl1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *BitBtnAnuliuoti = nullptr;
    QPushButton *BitBtnSpausdinti = nullptr;
    QLineEdit *EditMoketi = nullptr;
    QPushButton *BitBtnMoketi = nullptr;
    QPushButton *BitBtnKortele = nullptr;
    QPushButton *BitBtnDovanu = nullptr;
    QPushButton *BitBtnPavedimu = nullptr;
    QLabel *LabelGraza = nullptr;
    QLabel *LabelSuma = nullptr;
    QLineEdit *EditSuma = nullptr;
    QList<QPushButton *> cashButtons;
    QPushButton *ButtonZ = nullptr;
    QPushButton *ButtonX = nullptr;
    QLineEdit *EditNuo = nullptr;
    QLineEdit *EditIki = nullptr;
    QPushButton *ButtonIssami = nullptr;
    QPushButton *ButtonSumine = nullptr;
    QSpinBox *SpinEditCOM = nullptr;
    QSpinBox *SpinEditKasininkas = nullptr;
    QSpinBox *SpinEditKodas = nullptr;
    QSpinBox *SpinEditKasosKodas = nullptr;
    QSpinBox *SpinEditPlotis = nullptr;
    QCheckBox *CheckLogotipas = nullptr;
    QCheckBox *CheckKompaktiskas = nullptr;
    QPlainTextEdit *MemoVirsus = nullptr;
    QPlainTextEdit *MemoApacia = nullptr;
    QPushButton *ButtonIssaugoti = nullptr;

    int showFor(const QList<LineRow> &lines, const QString &dataFolder, const registers::InvoiceSide &side);
    void BitBtnSpausdintiClick();
    void EditMoketiChange();
    void done(int r) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showSettings();
    void payWith(int kind);
    std::unique_ptr<registers::DatecsFp550Receipt> receipt_;
    QString iniPath_;
};

}  // namespace sales
