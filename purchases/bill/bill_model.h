// The purchase bill without stock (TPirkFakt) without a window: one entry of
// the purchase book (pirknyg1.db and its account rows pirknyg2.db) for
// services and expenses, its buffer of account lines (pirks) as a work table
// of its own, the header values, the states and the operations: a new bill
// or a copy, a stored bill shown, moves along the list's order, the payment
// term, the totals with VAT per purchase-VAT account, the save (with the
// type-4 operation) and the delete. Questions and messages go to `answers`.
#pragma once

#include "core/asks.h"
#include "documents/line_buffer.h"
#include "documents/stored_codes.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace purchases {

class DbPurchaseLookups;

// A line of the buffer pirks.
struct BillLine {
    int Nr = 0;
    QString Saskaita;
    int Padal = 0;  // department ("Padal.")
    QString Pavadinimas;
    double Suma = 0;
    int Pvm = 0;
    int Projekt = 0, Objekt = 0;
    QString Istraipsnis;
};

// The VAT of a purchase-VAT account.
struct BillVatSlot {
    QString account;
    double amount = 0;
};

struct BillTotals {
    double net = 0;
    double vat = 0;
    QList<BillVatSlot> vatSlots;  // one per purchase-VAT account, in the order of first use
};

// The VAT codes of pvm.db as the bill reads them: the rate added and the
// purchase-VAT account (empty when the code has none).
struct BillVatCode {
    double rate = 0;
    QString account;
};

// The totals of the lines: the VAT of each line's code on its code's
// account (an empty one on fallbackAccount, purchase default 102), the net
// and, while the VAT follows the lines, the VAT total; a typed VAT total is
// kept while one account is in use, else it becomes the sum of the vatSlots.
BillTotals RecalcBillTotals(const QList<BillLine> &lines, const QHash<int, BillVatCode> &codes,
                            const QString &fallbackAccount, bool vatFollows, double typedVat);

class PurchaseBillModel : public documents::LineBuffer<BillLine> {
public:
    PurchaseBillModel(const QString &dataFolder = QString(), const QString &workFolder = QString(),
                      const QString &pdbPath = QString());
    ~PurchaseBillModel();
    PurchaseBillModel(const PurchaseBillModel &) = delete;
    PurchaseBillModel &operator=(const PurchaseBillModel &) = delete;

    QString dataFolder() const { return dataFolder_; }
    QString pdbPath() const { return pdbPath_; }
    core::Answers answers;


    // ---- header (the edits)
    int number = 0;
    QString numberText;     // Edit1
    QString date;           // Edit2 Faktd
    QString operationDate;  // Edit3 Odata
    int supplier = 0;       // Edit4
    QString supplierName;   // Label5
    QString supplierNumber; // Edit8 Tfaktnr
    QString term;           // Edit7
    QString dueDate;        // Edit9
    int department = 0;     // Edit6
    QString departmentName; // Label14
    QString matAts;
    QString listOrder = QStringLiteral("Faktnr");

    // ---- states
    bool changed = false, isNew = false, copy = false;
    bool confirmed = false;  // Box1
    bool posted = false, paidLock = false, prepaid = false;
    bool vatFollows = true, dateFollows = false;
    bool browsing = false;
    QString termType = QStringLiteral("N");
    QString termAccount;
    int defaultVatCode = 0;
    QString caption = QStringLiteral("Pirkimo sąskaita");
    // Where the code the last save refused stands ("TpKodas", "PKodas", or a
    // line's field).
    documents::CodePlace refusedCode;
    BillTotals totals;

    bool numberEditable() const;
    // Posted or paid-locked: read-only, not deletable.
    bool locked() const { return posted || paidLock; }
    bool deleteAllowed() const { return !locked() && !isNew; }
    std::array<int, 8> toolbarState() const;

    // ---- operations
    void NewBill(bool asCopy = false);
    bool LoadBill(int billNumber);
    enum class Move { First, Prior, Next, Last };
    bool move(Move m);
    bool AskSaveChanges();
    void ApplyPaymentTerm();
    void RecalcTotals();
    // The edits left.
    bool LeaveNumber();
    void LeaveInvoiceDate(const QString &text);
    bool LeaveSupplier(int code);
    // A new bill's supplier number that the book has: the warning.
    bool LeaveSupplierNumber(const QString &text);
    bool LeaveTerm(const QString &text);
    bool LeaveDepartment(int code);
    // "P&VM" typed (false: message 5, the field emptied).
    bool LeaveVat(const QString &text);
    void EnterVat();
    void ClickConfirm(bool checked);
    void SetChanged();
    // A line's column left after an edit: the account's name, the totals,
    // the changed flag.
    void LeaveLineColumn(int nr, const QString &column);
    int NewLine();

    bool Uzrasyti();
    bool Uzrasyti(const core::Answers &by, const std::function<void()> &beforeCommit = {});
    bool Pasalinti();
    bool Pasalinti(const core::Answers &by, const std::function<void()> &beforeCommit = {});

    QHash<int, BillVatCode> vatCodes() const;
    DbPurchaseLookups &lookups();

private:
    void clear();

    QString dataFolder_, workFolder_, pdbPath_;
    std::unique_ptr<DbPurchaseLookups> lookups_;
};

}  // namespace purchases
