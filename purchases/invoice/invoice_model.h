// The open purchase invoice without a window (TPirkimas's model): every
// header value the window shows, its states, and its buffers - goods lines
// (pirp), account lines (Fakts), additional costs (Fakti), the supplier's
// advances (PagAvans), the expense posting rows (IslaiduSask), the sums by
// expense item (SumosPagIsl) and the summed goods (PirkPrekes2) - as work
// tables of its own in the work folder, dropped with the model. The window,
// the print container, the returns, the prepayment invoices and the line
// transfers work through it. Questions and messages go to `answers`.
#pragma once

#include "core/asks.h"
#include "documents/stored_codes.h"
#include "purchases/invoice/costs.h"
#include "purchases/invoice/invoice_rows.h"
#include "purchases/invoice/recalculation.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace purchases {

class DbPurchaseLookups;

// The totals the window shows (Edit4, Edit5, Edit6, Edit10, Edit17, ...).
struct PurchaseTotals {
    double net = 0, vat = 0;          // invoice currency
    double baseNet = 0, baseVat = 0;  // base currency
    double costsDocument = 0, costsBase = 0;  // additional costs
    double otherSuppliersCosts = 0;   // base
    double costDifference = 0;        // "Paklaidos suma"
    double advancesCovered = 0;
    double advanceRateEffect = 0;
    double packaging = 0;
    double saleSum = 0;
    double discount = 0;
    double netWeight = 0, grossWeight = 0;
    double physicalQuantity = 0;
};

class PurchaseInvoiceModel {
public:
    // Buffers are made in workFolder; invoices are read from dataFolder; the
    // .pdb at pdbPath. Empty folders follow the open database.
    PurchaseInvoiceModel(const QString &dataFolder = QString(), const QString &workFolder = QString(),
                         const QString &pdbPath = QString());
    ~PurchaseInvoiceModel();
    PurchaseInvoiceModel(const PurchaseInvoiceModel &) = delete;
    PurchaseInvoiceModel &operator=(const PurchaseInvoiceModel &) = delete;

    QString dataFolder() const { return dataFolder_; }
    QString workFolder() const { return workFolder_; }
    QString pdbPath() const { return pdbPath_; }
    PurchaseLookups &lookups();

    // Who answers the model's questions and reads its messages (the
    // prompter unless set).
    core::Answers answers;

    // ---- the work tables of this model
    QString linesTable() const { return tables_[0]; }
    QString accountsTable() const { return tables_[1]; }
    QString costsTable() const { return tables_[2]; }
    QString advancesTable() const { return tables_[3]; }
    QString costAccountsTable() const { return tables_[4]; }
    QString itemSumsTable() const { return tables_[5]; }
    QString summedGoodsTable() const { return tables_[6]; }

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
    void setAccountRows(const QList<AccountRow> &rows);
    QList<CostRow> costs() const;
    void setCosts(const QList<CostRow> &rows);
    int appendCost(const CostRow &row);
    void updateCost(const CostRow &row);
    QList<AdvanceRow> advances() const;
    void setAdvances(const QList<AdvanceRow> &rows);
    void updateAdvance(const AdvanceRow &row);
    QList<CostAccountRow> costAccountRows() const;
    void setCostAccountRows(const QList<CostAccountRow> &rows);
    // TPirkimas.ClearBuffers: every buffer emptied, the net and covered totals 0.
    void ClearBuffers();

    // ---- header and states
    PurchaseHeader header;
    QString numberText;  // Edit1
    QString listOrder = QStringLiteral("FaktNr");
    bool isNew = false;
    bool copy = false;
    bool modified = false;
    // Where the code the last save refused stands ("TpKodas", "PKodas").
    documents::CodePlace refusedCode;
    bool editable = true;        // the controls may be changed (ApplyEditLock)
    bool marksModified = true;   // a change marks the invoice modified
    bool deleteAllowed = false;
    bool confirmed = false;      // stored in the purchase book (PKnyg "T")
    bool posted = false;         // BuhPoz
    bool costsDistributed = false;
    bool costsChanged = false;
    bool vatByHand = false;
    bool lotsIssued = false;
    bool production = false;     // Gpoz "G"
    bool returnDocument = false; // Tipas "G"
    bool advanceFlag = false;    // Box4, header Avans 1
    bool quantitiesBox = false;  // Box1 "P&atvirtinti tik prekių kiekius"
    bool bookBox = false;        // Box2 "Patvirtinti,užraš.ir į didž.&knygą"
    bool buyerPaysVat = false;   // CheckBox1 "PVM sumoka pirkėjas"
    bool baseView = false;       // the totals and line columns in the base currency
    bool advancesStale = true;
    bool advancesOpen = false;   // the advances buffer was built
    bool advanceIndicator = false;  // "Yra avansas !"
    QString title = QStringLiteral("Pirkimo faktūra");
    QString bookNumberLabel;     // "Sąsk.Nr." + PKnyga
    QString termType = QString::fromLatin1(kTermNormal);
    QString termAccount;
    QString dueDate;             // Edit8
    QString supplierName;        // Label4
    int supplierKind = 0;        // Poztp
    QString supplierVatCode;     // PozPVM: the VAT code of its lines
    int debtClient = 0;          // the supplier or pirksask.db PavNr
    QString debtClientAccount;
    QString departmentName;      // Label13
    QString departmentSuffix, departmentAccount;
    QString personName, personAccount;
    bool debtDepartmentFound = false;
    QString currencySign, baseSign;
    double unitsPerEuro = 1;
    // Defaults of new lines.
    int rememberedDepartment = 0;
    QString rememberedExpiry, rememberedText;
    double rememberedDiscount = 0;
    int currentLine = 0;  // index of the grid's current line
    // "@@1A": the purchase prepayment invoice this one is made from; linked
    // by the first save that commits.
    int prepaymentNumber = 0;
    bool prepaymentLinkPending = false;
    // The window closes after the save (a new invoice made from a
    // prepayment invoice).
    bool closeAfterSave = false;

    PurchaseTotals totals;
    RecalcState state;  // the accounts kept between recalculations

    bool readOnly() const { return !editable; }
    bool numberEditable() const;
    // Record toolbar flags in the order Gerai, Naujas, Kopija, Pašalinti,
    // Spausdinti, Ankstesnis, Kitas, Nutraukti.
    std::array<int, 8> toolbarState() const;

    // ---- document operations
    // Shows the stored invoice header.FaktNr; false (empty header) when it is gone.
    bool ShowInvoice();
    // "Naujas" (asCopy: "Kopija" of the shown invoice).
    void NewInvoice(bool asCopy = false);
    // A new invoice from a purchase prepayment invoice ("@@1A").
    void NewFromPrepaymentInvoice(int prepayment);
    void SelectSettlementAccount();
    // The recalculation (full: account lines rebuilt), its results stored.
    void Recalculate(bool full);
    // The full recalculation of the buffers as they stand, stored nowhere
    // (the save's); with the advance box's one more pass.
    struct Recomputed {
        RecalcResult result;
        bool advanceFlag = false;
        RecalcState state;
    };
    Recomputed recompute();
    // The supplier's advances offered to the invoice (PagAvans).
    void LoadAdvances();
    void ApplyEditLock(bool makeEditable);
    void SetModified();
    // Question 2 when modified with lines: true to go on (saved or declined).
    bool AskSaveChanges();
    // The same at closing: true closes.
    bool closeQuestion();
    // A new invoice's number from numberText (messages 3 and 4).
    void CheckInvoiceNumber();
    // Term type, account and due date; false when the term is unknown.
    bool SetDueDate();
    void ShowCurrency(bool takeRate);
    void ShowAccountLines();
    enum class Move { First, Prior, Next, Last };
    bool move(Move m);
    bool Ankstesnis() { return move(Move::Prior); }
    bool Kitas() { return move(Move::Next); }
    void Nutr();
    // F4: a stored invoice dated before the journal start, not posted and
    // without issued lots becomes editable; false when it may not.
    bool UnlockForEditing();

    // The save: true when saved or there was nothing to save; false when a
    // check stopped it or it failed (message 40 and the reason shown, every
    // edit and the modified state kept). beforeCommit runs last inside the
    // write transaction (tests put a failure there).
    bool Uzrasyti();
    bool Uzrasyti(const core::Answers &by, const std::function<void()> &beforeCommit = {});
    // Question 3, then everything stored for the invoice removed in one
    // transaction (what it added to other records taken back first); the
    // invoice the list now stands on is shown. True when deleted.
    bool Pasalinti();
    bool Pasalinti(const core::Answers &by, const std::function<void()> &beforeCommit = {});

    // ---- header fields left (the window's exit rules)
    // Edit3: false when the supplier is unknown (the field is cleared).
    bool LeaveSupplier();
    // Edit11: false when the department is unknown or above 32760.
    bool LeaveDepartment();
    // Edit7.
    bool LeaveTerm();
    // BSanSaskEdit (header SkolPkodas).
    void LeaveDebtDepartment();
    // AsmuoEdit (header Matats).
    void LeavePerson();
    // Edit13 as typed.
    void LeaveCurrency(const QString &text);
    // Edit2 after a change: the operation date follows, the rate is taken again.
    void LeaveInvoiceDate(bool changed);
    // Edit9 of a new invoice: true when the supplier's number is already in the book.
    bool SupplierInvoiceNumberExists() const;
    // Edit5: the VAT total typed (invoice currency); false for text that is no
    // number (message 5).
    bool SetTypedVat(const QString &text);
    // Box1, Box2, Box4 and CheckBox1 clicked to `checked`.
    void ClickQuantitiesBox(bool checked);
    void ClickBookBox(bool checked);
    void ClickAdvanceBox(bool checked);
    void ClickBuyerPaysVat(bool checked);

    // ---- lines
    // Fills the line from its goods code (TPirkimas.FillLineFromGoods);
    // false for an unknown code (name "Nerasta").
    bool FillLineFromGoods(LineRow &line);
    // A new line started in the grid: chosen, the contract of the header.
    LineRow NewLine() const;
    // The goods code of line nr typed: filled, sums, totals. False when gone.
    bool EnterGoodsCode(int nr, int code);
    // A column of line nr left after an edit (the column's field name):
    // the line rules of the column, then the totals.
    void LeaveLineColumn(int nr, const QString &column);
    // DelBtn: question, then the line goes; false when not deleted.
    bool DeleteLine(int nr);
    // "Įtraukti PVM į savikainą" and "Susumuoti prekes".
    void IncludeVatInCost();
    void SumUpGoods();
    // The unit cost and base values of a line (the grid's computed columns).
    double unitCost(const LineRow &line);
    double baseUnitCost(const LineRow &line);
    double baseSum(const LineRow &line);

    // ---- additional costs and advances
    // A cost row's code, currency, supplier or amount changed (its field).
    void CostRowChanged(CostRow &row, const QString &field);
    bool DeleteCostRow(int nr);
    // "Paskaičiuoti savikaina" with the dialog's answer (-1 cancel).
    void DistributeCosts(int method);
    // "Atstatyti savikaina".
    void ResetDistribution();
    // "Sulyginti avansus su faktūros suma".
    void CoverAdvances();
    // A covered purchase typed on advance nr (message 27 above its rest).
    void SetCoveredPurchase(int nr, double covered);
    bool DeleteAdvanceRow(int nr);

private:
    void createBuffers();
    void resetState();
    void fillRecalcState();
    void applyRecalc(const RecalcResult &r, bool full);
    void loadLines();
    void loadCosts();
    void layStoredCoverings();
    void sumWeights();
    void readSupplier();
    void readDepartment();
    void showOrError(int code, const QString &text);
    RateAt rateAtInvoiceDate() const;
    QString pirkim1IndexFields() const;

    QString dataFolder_;
    QString workFolder_;
    QString pdbPath_;
    std::array<QString, 7> tables_;
    std::unique_ptr<DbPurchaseLookups> lookups_;
};

}  // namespace purchases
