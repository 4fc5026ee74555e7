// The open sales invoice without a window: every header value the window
// shows, its state flags and the three buffers (goods lines, account lines,
// the buyer's advances) as work tables of their own in the work folder,
// dropped with the model. The window, the imports, the print containers and
// the register drivers all work through it. Questions and messages go
// through the prompter.
#pragma once

#include "documents/stored_codes.h"
#include "printforms/container.h"
#include "sales/invoice/invoice_rows.h"
#include "sales/open_requests.h"
#include "sales/registers/receipt_rows.h"
#include "core/forward.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace sales {

struct StoredAccountRow;

// Totals the window shows; filled by the totals computation, or from the
// stored header for a confirmed invoice.
class InvoiceModel;

struct ShownTotals {
    double net = 0;    // without VAT, invoice currency
    double vat = 0;
    double gross = 0;
    double profit = 0;
    double advancesCovered = 0;
    int lineCount = 0;
    // Base-currency values the save writes into the header.
    double baseNet = 0;
    double baseVat = 0;
    double grandTotal = 0;
    // From the last totals run: base-currency VAT, packaging, no line with a
    // contained VAT rate, covered advances on differing accounts.
    double packaging = 0;
    double includedBase = 0;  // VAT contained in prices
    bool vatOnlyAdded = true;
    bool differingAdvanceAccounts = false;
    // Taken from the saved header (a confirmed invoice shown), not computed.
    bool fromStoredHeader = false;
};

// A purchase invoice making a sales invoice of its goods (the purchase
// window implements it).
class PurchaseHandOver {
public:
    virtual ~PurchaseHandOver() = default;
    virtual int buyer() const = 0;
    virtual QString buyerName() const = 0;
    virtual int contract() const = 0;
    virtual QString date() const = 0;
    virtual int department() const = 0;
    virtual QString paymentTerm() const = 0;
    virtual QString comment() const = 0;
    virtual double quantity() const = 0;
};

// The purchase invoice's values a PurchaseSaleRequest carries, as the hand-over.
class PurchaseRecordHandOver : public PurchaseHandOver {
public:
    explicit PurchaseRecordHandOver(const PurchaseSaleRequest &r) : r_(r) {}
    int buyer() const override;
    QString buyerName() const override;
    int contract() const override;
    QString date() const override;
    int department() const override;
    QString paymentTerm() const override;
    QString comment() const override;
    double quantity() const override;

private:
    const PurchaseSaleRequest &r_;
};

// A receipt making a sales invoice of one goods item (the receipt window
// implements it).
class ReceiptHandOver {
public:
    virtual ~ReceiptHandOver() = default;
    virtual QString date() const = 0;
    virtual int buyer() const = 0;
    virtual QString buyerName() const = 0;
    virtual int goods() const = 0;
    virtual double amount() const = 0;
};

// The receipt's values a LateInterestRequest carries, as the hand-over.
class ReceiptRecordHandOver : public ReceiptHandOver {
public:
    explicit ReceiptRecordHandOver(const LateInterestRequest &r) : r_(r) {}
    QString date() const override;
    int buyer() const override;
    QString buyerName() const override;
    int goods() const override;
    double amount() const override;

private:
    const LateInterestRequest &r_;
};

// What the lot chooser and the price chooser left for the current line.
struct ChooserValues {
    double lotCost = 0;  // 0: no lot chosen
    QString lotText;
    int lotTextNumber = 0;
    double lotQuantity = 0;
    bool priceChosen = false;
    double price = 0;
};

// Work of other parts of the invoice the model calls as the user edits it
// (a line typed or changed, the totals recomputed, the client debt asked
// for); an empty one is skipped (the model then only sums the lines).
struct InvoiceServices {
    // A line recomputed without the stock check.
    std::function<void(const InvoiceHeader &, LineRow &)> recalcLineWithoutStock;
    // A line whose goods code was typed filled from the goods item; false
    // when the code is unknown.
    std::function<bool(const InvoiceHeader &, LineRow &)> fillLineFromItem;
    // A line recomputed with its cost from the stock lots; false when the
    // line is to be removed (cut to nothing).
    std::function<bool(const InvoiceHeader &, LineRow &)> recalcLine;
    // Totals, VAT and account lines from the lines (it writes each line's
    // VAT and profit) and the advances offered.
    std::function<void(InvoiceHeader &, QList<LineRow> &, const QList<AdvanceRow> &, QList<AccountRow> &,
                       ShownTotals &)>
        recalcTotals;
    // The buyer's unused advances offered to the invoice.
    std::function<QList<AdvanceRow>(const InvoiceHeader &)> loadClientAdvances;
    // The advances a stored invoice used (its pard5.db rows).
    std::function<QList<AdvanceRow>(const InvoiceHeader &)> loadUsedAdvances;
    // While a save checks its lines the stock counts the stored invoice's
    // own issue (number given; 0 none) as given back, and shortages wait for
    // the save's transaction; the end writes them (true) or drops them.
    // The lines are those the checks will recompute.
    std::function<void(int storedInvoice, const QList<LineRow> &lines)> beginSaveStock;
    std::function<void(bool write)> endSaveStock;
    // While a save's checks run, the line computation's questions go to
    // them (null: through the prompter again).
    std::function<void(core::Checks *)> setSaveChecks;
    // The buyer's debt over the other confirmed invoices (the "Skola"
    // button of a new invoice); empty: the button shows no amount.
    std::function<double(const InvoiceHeader &)> clientDebt;
};

// The program's computations over the model's data folder: lines and totals
// from the company's reference data and stock lots, advances from the
// receipts. What a model made by the window runs with.
InvoiceServices ProgramInvoiceServices(InvoiceModel &model);

// The source the invoice print-form container reads.
class InvoiceModel : public printforms::PrintSource {
public:
    // Buffers are made in workFolder; invoices are read from dataFolder; the
    // counters of the .pdb at pdbPath. Empty folders follow the open database.
    InvoiceModel(const QString &dataFolder = QString(), const QString &workFolder = QString(),
                 const QString &pdbPath = QString());
    ~InvoiceModel() override;
    InvoiceModel(const InvoiceModel &) = delete;
    InvoiceModel &operator=(const InvoiceModel &) = delete;

    QString dataFolder() const { return dataFolder_; }
    QString workFolder() const { return workFolder_; }
    QString pdbPath() const { return pdbPath_; }
    // The work tables of this model: goods lines, account lines, advances.
    QString linesTable() const { return linesTable_; }
    QString accountsTable() const { return accountsTable_; }
    QString advancesTable() const { return advancesTable_; }

    InvoiceServices services;

    // ---- header and state
    InvoiceHeader header;
    ShownTotals totals;
    QString numberText;  // the number edit Edit1
    bool isNew = false;
    bool changed = false;
    bool copy = false;
    bool confirmed = false;
    bool posted = false;
    bool locked = false;
    bool paidInAdvance = false;
    bool buyerPaysVat = false;
    bool lineFound = false;
    bool headerPanelVisible = true;
    bool registerReceiptMode = false;
    bool pricesWithVat = false;  // "Pardavimo kaina su PVM"
    // Where the code the last save refused stands ("PKodas": the department).
    documents::CodePlace refusedCode;
    QString listOrder = QStringLiteral("FaktNr");
    QString termType = QStringLiteral("N");
    QString termAccount;
    // Currency as shown: its sign, units for one euro, base-currency flag.
    QString currencySign;
    double unitsPerEuro = 1;
    bool baseCurrency = true;
    QString dueDate;  // settlement date, "yyyy.mm.dd"
    QString title;
    QString paidLabel;
    // "@@6A": the prepayment invoice this one is made from; linked at its
    // first save only.
    int prepaymentNumber = 0;
    bool prepaymentLinkPending = false;
    // Payments at the sale (method, amount), up to three.
    std::array<std::pair<int, double>, 3> paymentsAtSale{};
    // Register receipts taken over into this invoice, written by its save.
    registers::PendingReceipts registerReceipts;

    bool readOnly() const { return posted || locked; }
    bool numberEditable() const;
    // Record toolbar bytes in the order Gerai, Naujas, Kopija, Pašalinti,
    // Spausdinti, Ankstesnis, Kitas, Nutraukti.
    std::array<int, 8> toolbarState() const;

    // ---- buffers
    QList<LineRow> lines() const;
    int lineCount() const;
    // Replaces the lines; rows without Nr get the next one.
    void setLines(const QList<LineRow> &rows);
    int appendLine(const LineRow &row);  // returns its Nr
    void updateLine(const LineRow &row);  // by Nr
    void removeLine(int nr);
    // Writes only the lines that differ from before (same lines in the same
    // order), else replaces them all.
    void writeChangedLines(const QList<LineRow> &before, const QList<LineRow> &after);
    QList<AccountRow> accountRows() const;
    // Rows with the same account, side and analytics add up.
    void setAccountRows(const QList<AccountRow> &rows);
    QList<AdvanceRow> advances() const;
    void setAdvances(const QList<AdvanceRow> &rows);
    void ClearBuffers();

    // ---- operations
    // Applies what the opener handed over (new, copy, "@@6A", document to
    // show with its list order); false when nothing was to do.
    bool applyOpenRequest(const core::OpenRequest &request);
    // Shows the invoice header.FaktNr; false (empty header) when it is gone.
    // With keptLines the buffer takes them instead of the stored lines (the
    // save's own lines, lines without goods included).
    bool ShowInvoice(const QList<LineRow> *keptLines = nullptr);
    void LoadLines();
    void NewInvoice(bool asCopy = false);
    void NewFromPrepayment(int prepayment);
    bool LoadFromPrepayment(int prepayment);
    // A new invoice's number from numberText (messages 3 and 4).
    void CheckInvoiceNumber();
    // A blank form's number for this unconfirmed invoice; false when taken.
    bool TakeBlankNumber(int blank);
    void MarkChanged();
    // The payment term's type, account and the settlement date; false (and
    // nothing changed) when the term is not in Mter.db.
    bool SetDueDate();
    // A confirmed advance receipt of the buyer dated on or before the
    // invoice date with more than 0.009 left unused.
    bool HasUnusedAdvance(int buyer) const;
    // The invoice currency's rate at the invoice date, only when a buyer is
    // set; with reset the rate and units found replace the invoice's (a date
    // without a rate keeps them).
    void ApplyCurrency(bool reset);
    void RecalcTotals();
    // The line Nr after an edit: filled from its goods item when its code
    // was typed, recomputed with the stock lots, then the totals. False when
    // the line is gone (cut to nothing or not there).
    bool EnterLine(int nr, bool codeChanged);

    // Question 2 when changed with a net total: true to go on (saved or
    // declined), false to stay.
    bool OfferSave();
    // Question 2 at closing when changed with lines: true closes.
    bool closeQuestion();
    // Moves in the list order; false at the end (nothing shown).
    enum class Move { First, Prior, Next, Last };
    bool move(Move m);
    bool Ankstesnis() { return move(Move::Prior); }
    bool Kitas() { return move(Move::Next); }

    // The save: true when saved or there was nothing to save; false when a
    // check stopped it or it failed (message 40 and the reason shown, every
    // edit kept). Its questions and messages go to `answers`; the window's
    // form asks through the prompter. beforeCommit runs last inside the
    // write transaction (tests put a failure there).
    bool Uzrasyti();
    bool Uzrasyti(const core::Answers &answers, const std::function<void()> &beforeCommit = {});
    // The delete after question 3, with the stock and advances given back and
    // the operation removed; true when deleted.
    bool Pasalinti();
    bool Pasalinti(const core::Answers &answers, const std::function<void()> &beforeCommit = {});
    // Shows the stored invoice, confirms it and runs the full save (give
    // back, issue again, post again) without a window, its questions
    // answered by `answers`; throws SaveAbort or db::DbError when it cannot
    // (a check that stops it too). The stock correction calls it.
    void reconfirm(int invoice, const core::Answers &answers, const std::function<void()> &beforeCommit = {});

    // ---- hand-overs, choosers and edit helpers
    // Appends the rows in one write of the work table, each with the next Nr.
    void appendLines(const QList<LineRow> &rows);
    // The VAT total was typed: the save keeps it.
    bool vatCorrected = false;
    // Only the buyer department of a posted invoice was changed: the save
    // writes that alone.
    bool buyerDepartmentOnly = false;
    // False while the re-confirm saves without a window: the save does not
    // show the invoice again after its commit.
    bool showAfterSave = true;
    // The surcharge/discount edit; LoadLines fills it from the first line
    // when it is empty.
    QString surchargeEdit;
    // A new invoice from a purchase invoice: an unconfirmed invoice of that
    // buyer, contract and department is shown with the purchase's quantity on
    // its first line; otherwise one line is started. True when one was shown.
    bool NewFromPurchase(const PurchaseHandOver &p);
    // A new invoice of the receipt's goods, priced at the receipt amount.
    void NewFromReceipt(const ReceiptHandOver &r);
    // The chooser values applied to line nr; false when nothing applied.
    bool applyChooserValues(int nr, const ChooserValues &v);
    // Text longer than n is cut to n with message 21; the edit is changed.
    QString LimitEditLength(const QString &text, int n);
    // Message 5 for an amount that is not a number.
    void RejectAmountText(const QString &text);
    // The defaults of a new invoice (department, buyer, term of the
    // settings) when the edits are empty; hiddenHeader: the button or header
    // panel is hidden.
    void applyNewInvoiceDefaults(bool hiddenHeader);

private:
    void createBuffers();
    void resetState();
    // The lines without goods of the shown stored invoice, made again from
    // its account rows (they are kept in no line table).
    void RestoreStoredLinesWithoutGoods(const QList<StoredAccountRow> &stored);
    void readHeader(db::Table &t);
    void sumLines();
    QString pard1IndexFields() const;

    QString dataFolder_;
    QString workFolder_;
    QString pdbPath_;
    QString linesTable_;
    QString accountsTable_;
    QString advancesTable_;
};

}  // namespace sales
