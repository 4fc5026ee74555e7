// The header of the open sales invoice as the user edits it: the texts of the
// header edits, the labels they fill and the flags between them, with one
// operation per handler of the window (leaving an edit, a box click, a picker
// key). Window-free: the window copies typed text in, calls the handler and
// shows the texts again; tests drive it under QCoreApplication.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace sales {

class InvoiceModel;

// The late-payment interest of a client's contract (the interest module).
class TfDelspinigiai {
public:
    virtual ~TfDelspinigiai() = default;
    // The code, as text, of the late-interest goods item; empty when none.
    virtual QString GetInterestGoodsCode() = 0;
    virtual void OpenTables() {}
    virtual void CloseTables() {}
    // The interest still to invoice for the client's contract up to date.
    virtual double ComputeLateInterest(int client, int contract, double dailyRate, const QString &date,
                                       const QString &goodsCode) = 0;
};

struct InvoiceHeader;
struct ShownTotals;
struct AccountRow;
struct LineRow;

// What a typed VAT total moves: the header's VAT, the totals, the account
// lines and the VAT of one goods line.
struct TypedVatInvoice {
    InvoiceHeader *header;
    ShownTotals *totals;
    QList<AccountRow> *accounts;
    QList<LineRow> *lines;
    QString termType;
    bool pricesWithVat = false;
    QString personAccount;  // the accountable person's account
};
// Takes typed (invoice currency) as the VAT total: the difference from the
// computed base VAT goes to the debtor (or, prices with VAT, the sales) line,
// the VAT account line and one goods line's VAT.
void ApplyTypedVat(double typed, TypedVatInvoice invoice);

// Header edits that open a pick list.
enum class HeaderEdit {
    Buyer, Term, Comment, Department, Employee, PriceList, Contract, Order, DocumentNumber,
    Agent, Responsible, DebtDepartment, Excise, Driver, Currency, Language, BuyerDepartment
};

// What a key opens in a header edit.
struct HeaderPick {
    enum Kind { None, Dictionary, BuyerDepartments, ContractPicker, LanguageList };
    Kind kind = None;
    int dictionary = 0;  // the shared pick list's kind, or the contract picker's
    bool operator==(const HeaderPick &o) const { return kind == o.kind && dictionary == o.dictionary; }
};
// '+' and '*' typed (numpadPlus: the numeric-pad '+' released, key 107).
HeaderPick headerPickerFor(HeaderEdit edit, QChar key, bool numpadPlus = false);

// ---- texts of the edits
// A typed code; notNumber when the text is not a whole number.
int headerCode(const QString &text, int notNumber = -1);
// The order kind rewritten as a 16-bit whole number; -999 when not a number.
QString orderKindText(const QString &text);
// The print language: 0 when not a number or above 29.
int languageCode(const QString &text);
// A document series completed with its next number, padded to 5 digits.
QString seriesNumberText(const QString &series, int lastNumber);
// The surcharge/discount as shown ("%5.2f").
QString surchargeText(double percent);

class HeaderFields {
public:
    explicit HeaderFields(InvoiceModel &model);

    InvoiceModel &model;
    TfDelspinigiai *lateInterest = nullptr;  // null: no interest is computed

    // Settings the window reads.
    bool debtButtonShown = false;       // SYSTEM/SKOLOSM
    bool contractLinesTransfer = true;  // SUTARTYS/PARDAVIMEPERKELTI
    bool orderLinesTransfer = true;     // UZSAKYMAI/PARDAVIMEPERKELTI
    bool koreguotiKaina = true;
    bool budgetInstitution = false;

    // Flags between the handlers.
    bool headerCheck = false;    // the buyer or operation date was typed
    bool dateChanged = false;    // the invoice date was typed
    bool carrierChanged = false; // the waybill carrier was chosen by hand
    bool advancesStale = false;  // the buyer's advances must be offered again
    bool focusBack = false;      // the last handler wants the focus in its edit
    int previousDepartment = 0;
    QString series;              // the document series taken for the save

    // Edit texts (the window copies them in before a handler).
    // The surcharge/discount edit is the model's surchargeEdit.
    QString buyerText, termText, departmentText, priceListText, employeeCodeText,
        contractText, orderText, documentNumberText, agentText, responsibleText, orderKind,
        contractKind, languageText, vatText, currencyText, buyerDepartmentText, debtDepartmentText,
        exciseCodeText, driverText;
    // Labels.
    QString buyerName, departmentName, priceListName, agentName, responsibleName, buyerDepartmentName,
        languageName, exciseRateText, debtCaption;
    bool advanceShown = false;  // "Yra avansas !"
    bool emailShown = false;
    // Buyer values the computations read.
    int buyerType = 0;
    double buyerDiscount = 0;
    int priceList = 0;
    QString buyerVatPosition;
    QString departmentSubaccount, departmentAccount, departmentAccountText;
    int language = 0;
    // Page "Važtaraštis".
    QStringList carriers;
    int carrierIndex = 0;
    QString car, driverName, loadingPlace, unloadingPlace;

    // The rate as the "Kursas" edit shows it (12 decimals).
    QString rateText() const;
    QString buyerEmail;  // the buyer's stored addresses (the "@" button)
    // Page "Važtaraštis": the two cargo lines (printed only, not stored).
    QString cargo1, cargo2;

    // ---- handlers
    // A new invoice: the first date exit copies the date; the carrier is
    // proposed again.
    void newInvoiceStarted();
    // Entering the number, date or buyer edit.
    void headerEntered() { headerCheck = false; }
    void buyerTyped();        // Edit3Change
    void operationDateTyped();  // Edit9Change
    void invoiceDateTyped();    // Edit2Change
    // Edit2Exit: completes the date, copies it on a change, re-reads the rate.
    void Edit2Exit(const QString &typed);
    // Edit9Exit: the operation date completed.
    void Edit9Exit(const QString &typed);
    // Edit3Exit: the buyer load while the header-check flag is set; false
    // when the buyer was not found.
    bool Edit3Exit();
    // The buyer load itself.
    bool LoadBuyer();
    // Edit7Exit: the payment term; false (focus back) when unknown.
    bool Edit7Exit();
    // Edit13Exit: the department rule; false when refused or unknown.
    bool Edit13Exit();
    // The employee code: "position  name" into the employee text, and the
    // agent when that is empty.
    void AsmuoEditExit();
    // NuolEditExit: false (message 5, edit emptied) when not a number.
    bool NuolEditExit();
    void Edit12Exit();  // price list
    // Contract and order edits left with a modified text.
    void Edit31Exit();
    void Edit32Exit();
    // Returns the number of lines appended; -1 when the question was cancelled.
    int LoadContractLines(const QString &numberText, int kind, bool rent);
    void DokumEditExit();
    // The labels of a shown invoice: buyer, department, agent, driver,
    // buyer department.
    void showLookups();
    // The confirmation box after a click: the state it is to show.
    bool Box1Click(bool checked);
    // The paid-in-advance box after a click.
    bool Box4Click(bool checked);
    // The "Skola" debt of a new invoice's buyer.
    void refreshDebt();
    // Totals panel.
    void vatEntered();
    // VAT correction on leaving the VAT edit; false when the text was refused.
    bool vatExit();
    bool Edit26Exit();  // currency; true when applied
    // "PVM sumoka pirkėjas" released: the totals again when there are lines.
    void CheckBox1MouseUp(bool checked);
    // "Perskaičiuoti į ": the totals in the other currency; the caption of
    // the button after the switch.
    QString ValLtClick();
    bool baseShown = false;
    // "Bendra suma", "PVM" and "Iš viso" as the toggle shows them.
    QString bendraSumaText, vatTotalText, isVisoText;
    void Edit15Exit();  // language
    // Page "Kita".
    void buyerDepartmentExit();
    void AgentasEditExit();
    void EditRusisUExit();
    void responsibleExit();
    // The debt department: kept in the header; the totals again for a budget
    // institution when the invoice is writable.
    void debtDepartmentExit();
    void EditAkcizoKodasExit();
    // Page "Važtaraštis".
    void showWaybillPage();
    void VairuotEditExit();
    // The number handed to the waybill window (0 when not a number).
    int waybillInvoiceNumber() const;

private:
    void applyAdvanceRule();
    void recalcEveryLine(bool withStock);
    void lookUpDepartment(bool showMessage);
    double contractRate_ = 0;
};

}  // namespace sales
