// The shared modal windows every module shows its short messages, questions
// and date prompts in, and the prompter that shows prompts in them. The
// routines go through prompter(), so tests script them; the program installs
// DialogPrompter to see them in these windows.
#pragma once

#include "core/lookups/lookup_records.h"
#include "core/prompts.h"
#include "core/ui/widgets_forward.h"
#include "platform/forward.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace core {

// ---------------------------------------------------------------- windows

// The numbered message window of the catalogue.
class TGeraiDlg : public QDialog {
public:
    explicit TGeraiDlg(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *Label1;
    QPushButton *OKBtn;
    QPushButton *BitBtn1;  // "&Pagalba", shown when there is a help topic
    int helpContext = 0;

    // picture: 1 question, 2 error, 3 information, 4 warning (the default).
    void showMessage(const QString &caption, const QString &text, int help, int picture = 4);

    void FormActivate();
    void OKBtnClick();
    void BitBtn1Click();
    void FormClose();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
};

// The numbered question window of the catalogue.
class TPranDlg : public QDialog {
public:
    explicit TPranDlg(QWidget *parent = nullptr);

    QLabel *Tekstas;
    QLabel *Image1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *AtsiBtn;

    // Yes, No, Cancel, or Closed when closed from the title bar. With
    // `noByDefault` "&Ne" is the default button and has the focus.
    Answer ask(const QString &caption, const QString &text, bool noByDefault = false);

    // ---- ledger posting and reference look-ups: forwarders to the program's
    // services (core/ledger/ledger_posting.h, core/lookups/reference_lookups.h)
    // that fill the fields below. Posting runs in the caller's transaction.
    // History number of the last bh1.db row written in this run (0 before).
    int LastHistoryNumber = 0;
    // Replaces an operation of the same type and number (to the history tables,
    // its amounts out of the turnovers) and writes the new header.
    void WriteOperationHeader(int Dtip, int Dnum, const QString &Odata, const QString &Rdata,
                              const QString &Koment, const QString &Dokumentas);
    // Adds an entry line (equal keys add up) and its amount to the month's turnover.
    void PostOperationLine(int Dtip, int Dnum, const QString &Bsask, const QString &Tekstas,
                           const QString &Pkodas, int Sapoz, const QString &Rdata, double Suma,
                           const QString &Projekt, const QString &Objekt);
    void FlagOperationHeader(int Dtip, int Dnum);
    // Moves the operation's lines to bh2.db and takes them out of the turnovers.
    void MoveOperationLinesToHistory(int Dtip, int Dnum);
    // Closes every cached table of both services; the next call opens it again.
    void CloseLookupTables();

    bool LookupFound = false;
    CurrentClientRecord CurrentClient;
    CurrentEmployeeRecord CurrentEmployee;
    QString CurrentPriceListName;
    CurrentPaymentMethodRecord CurrentPaymentMethod;
    CurrentPaymentTermRecord CurrentPaymentTerm;
    CurrentDepartmentRecord CurrentDepartment;
    CurrentGoodsRecord CurrentGoods;

    QString GetClientField(int code, const QString &fieldName);
    void FindClient(int code);
    void FindEmployee(int code);
    void FindPriceList(int number);
    void FindPaymentMethod(int code);
    void FindPaymentTerm(const QString &code);
    void FindDepartment(int code);
    void FindGoodsItem(int code);
    void CheckProject(int code);
    void CheckObject(int code);

    // ---- goods texts, low-value and fixed-asset purchase links
    QString CurrentGoodsText;
    int CurrentGoodsTextNumber = 0;
    // Set by the purchase invoice save when one of its lines is a low-value asset.
    bool LowValueLinesInInvoice = false;

    void StoreGoodsText(int goodsCode, int textNumber, int kind, const QString &text);
    void GetGoodsText(int goodsCode, int textNumber);
    void DeleteGoodsText(int goodsCode, int textNumber);
    void RelinkLowValuePurchase(int invoiceNumber, int supplierCode, const QString &supplierInvoiceNumber,
                                const QString &invoiceDate, double sum, int &linkNumber);
    void AddLowValuePurchaseLine(int invoiceNumber, int supplierCode, int goodsCode, int departmentCode,
                                 const QString &supplierInvoiceNumber, const QString &invoiceDate,
                                 const QString &name, const QString &unit, double price, double quantity,
                                 double sum, int &linkNumber);
    void UpdateFixedAssetPurchase(int invoiceNumber, int assetCode, int quantity, const QString &price,
                                  const QString &date, const QString &supplierInvoiceNumber,
                                  const QString &mode, const QString &supplierCode,
                                  const QString &assetAccount, const QString &tableName);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;

private:
    Answer answer_ = Answer::Closed;
};

// The message window with a picture.
class TdlgPranesim : public QDialog {
public:
    explicit TdlgPranesim(QWidget *parent = nullptr);

    QLabel *P;
    QLabel *Label1;
    QPushButton *BitBtn1;

    void showMessage(const QString &caption, int kind, const QString &text);
};

// The date prompt.
class TdlgDataIved : public QDialog {
public:
    enum Outcome { Accepted, Cancelled, Closed };

    explicit TdlgDataIved(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *btnTaip;
    QPushButton *btnNe;
    int helpContext = 0;

    // Shows the window; *value holds the default and receives the accepted text.
    Outcome askDate(const QString &caption, const QString &prompt, QString *value,
                    const std::function<QString(const QString &)> &normalize);

    void Edit1Exit();
    void btnTaipClick();
    void btnNeClick();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    std::function<QString(const QString &)> normalize_;
    bool edited_ = true;  // text not yet normalised
    Outcome outcome_ = Closed;
};

// The shared windows (made on first use).
TGeraiDlg &GeraiDlg();
TPranDlg &PranDlg();
TdlgPranesim &dlgPranesim();
TdlgDataIved &dlgDataIved();
// Makes every shared window at start-up.
void createSharedDialogs();

// Shows the prompts of the shared routines in the windows above; every other
// prompt goes to the message-box prompter.
class DialogPrompter : public Prompter {
public:
    void message(MessageKind kind, const QString &caption, const QString &text) override;
    Answer ask(const QString &caption, const QString &text, bool withCancel) override;
    bool input(const QString &caption, const QString &label, QString *value) override;
    void messageWith(MessageKind kind, const QString &caption, const QString &text,
                     const PromptOptions &options) override;
    Answer askWith(const QString &caption, const QString &text, bool withCancel,
                   const PromptOptions &options) override;
    bool inputWith(const QString &caption, const QString &label, QString *value,
                   const PromptOptions &options) override;
};

}  // namespace core
