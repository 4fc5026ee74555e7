// A prepayment invoice without a window, sales (TPardUzsa) or purchase
// (TPirkUzsa): an invoice asking for an advance, moving no stock and posting
// nothing, kept in a header and a lines table that the subsystem names in a
// PrepaymentKind. Its lines buffer as a work table of its own, the header
// values, the states and the operations of the window: a new invoice or a
// copy, a stored one shown, moves in the list's order, the line
// computations, the totals in the invoice's and the base currency (the VAT
// kept in the base currency), the save and the delete (one transaction
// each; what was paid on it and the invoice made from it are kept).
// Questions and messages go to `answers`.
#pragma once

#include "core/asks.h"
#include "documents/line_buffer.h"
#include "documents/stored_codes.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace documents {

class WorkTable;

// The tables and rules of a kind of prepayment invoice.
struct PrepaymentKind {
    const char *headerTable = nullptr;  // "parduz1.db", "Pirkuz1.db"
    const char *linesTable = nullptr;   // "parduz2.db", "pirkuz2.db"
    const char *buffer = nullptr;       // "Paruz", "Piruz"
    int counterCode = 0;                // param.db Kodas: 103, 102
    const char *counterText = nullptr;
    // The buyer's side: sale prices with the buyer's per cent, contact and
    // our person, empty lines dropped and the buyer checked again at the
    // save, a taken number named by message 6. Otherwise the supplier's:
    // purchase prices, the supplier's number, message 4, only lines with a
    // sum written.
    bool sales = true;
};

// A line of the buffer; KainLt and SumLt are the base-currency price and sum.
struct PrepaymentRow {
    int Nr = 0;
    int Kodas = 0;
    QString Pavadinimas;
    QString Vnt;
    double Kiekis = 0;
    double Kaina = 0;  // the invoice's currency
    double Proc = 0;   // surcharge (+) or discount (-) per cent (sales)
    double Suma = 0;   // the invoice's currency
    int Pvm = 0;
    double KainLt = 0, SumLt = 0;
};

struct PrepaymentTotals {
    double net = 0, vat = 0, total = 0;              // the invoice's currency
    double baseNet = 0, baseVat = 0, baseTotal = 0;  // the base currency
};

class PrepaymentDocument : public LineBuffer<PrepaymentRow> {
public:
    PrepaymentDocument(const PrepaymentKind &kind, const QString &dataFolder, const QString &workFolder,
                       const QString &pdbPath);
    virtual ~PrepaymentDocument();
    PrepaymentDocument(const PrepaymentDocument &) = delete;
    PrepaymentDocument &operator=(const PrepaymentDocument &) = delete;

    const PrepaymentKind &kind() const { return kind_; }
    QString dataFolder() const { return dataFolder_; }
    QString pdbPath() const { return pdbPath_; }
    core::Answers answers;

    // ---- header (the edits)
    int number = 0;
    QString numberText;
    QString date;
    int client = 0;           // the buyer or the supplier
    QString clientName;
    bool clientHasMail = false;  // the "@" indicator (sales)
    QString contact;          // sales
    QString ourPerson;        // sales
    QString supplierNumber;   // purchases: "T&iek.fakt.Nr."
    QString term;
    QString dueDate;
    QString comment;
    int department = 0;
    QString departmentName;
    int currency = 0;
    double rate = 1;
    int units = 1;
    double percent = 0;       // sales: NuolEdit
    int bank = 0;             // sales: CBox1
    QString listOrder = QStringLiteral("Faktnr");

    // ---- states
    bool changed = false, isNew = false, copy = false;
    bool confirmed = false, storedConfirmed = false;
    bool paid = false;      // Asuma not 0
    bool vatFixed = false;  // the VAT typed
    bool baseView = false;  // the amounts shown in the base currency
    bool browsing = false;
    int linkedInvoice = 0;  // Faktn
    int clientKind = 0;     // Poztp
    int termAccount = 0;    // Rpoz
    QString currencySign, baseSign;
    QString caption = QStringLiteral("Sąskaita išankstiniam mokėjimui");
    PrepaymentTotals totals;
    // Where the code the last save refused stands ("TpKodas", "PKodas").
    CodePlace refusedCode;

    bool readOnly() const { return confirmed; }
    std::array<int, 8> toolbarState() const;

    // ---- operations
    void ClearWindow();
    void StartNew(bool asCopy = false);
    bool LoadPrepayment(int prepaymentNumber);
    enum class Move { First, Prior, Next, Last };
    bool move(Move m);
    bool AskSaveChanges();
    bool FillLineFromItem(PrepaymentRow &line);
    void LeaveLineColumn(int nr, const QString &column);
    bool DeleteLine(int nr);
    void RecalcTotals();
    void computeBase(PrepaymentRow &line) const;
    bool TypeVat(const QString &text);
    void ApplyCurrency(bool freshRate);
    void ToggleBaseView();
    bool ApplyPaymentTerm();
    bool CheckClient();
    bool CheckNumber();
    bool LeaveClient(int code);
    bool LeaveDepartment(int code);
    void LeaveCurrency(const QString &text);
    bool LeaveRate(const QString &text);
    bool LeavePercent(const QString &text);
    void LeaveDate(const QString &text);
    void ClickConfirm(bool checked);
    void SetChanged() { changed = true; }

    bool Uzrasyti();
    bool Uzrasyti(const core::Answers &by, const std::function<void()> &beforeCommit = {});
    bool Pasalinti();
    bool Pasalinti(const core::Answers &by, const std::function<void()> &beforeCommit = {});

private:
    int priceDecimals() const;

    PrepaymentKind kind_;
    QString dataFolder_, workFolder_, pdbPath_;
};

}  // namespace documents
