// The open sales return without a window (TfPardGraz's model): the goods
// buffer GrazPrekes and the account buffer GrazBuh as work tables of its own,
// the header values, the states and the operations of the window: a new
// return and its number, a stored return shown, an invoice's lines loaded by
// the lots they were issued from, the rows edited, the recalculation, the
// manual VAT, the save and the delete. The window, the print container and
// the tests drive it. Questions and messages go to `answers`.
#pragma once

#include "core/asks.h"
#include "sales/returns/return_recalc.h"
#include "sales/returns/return_rows.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace documents {
class WorkTable;
}

namespace sales {

// The settings the return reads when it is made.
struct ReturnSettings {
    int returnDepartment = 0;        // .pdb [Padalinys] PardGraz
    bool settlementWarning = false;  // [FAKTURA] PardGrazPerspetiSuder
    bool keepZeroQuantities = true;  // [FAKTURA] GrazinimeNulinKiekiai
    bool salePrices = false;         // [Pirkimai] PirkimaiPardKaina
    bool contractShown = false;      // [SUTARTYS] PARDAVIME
    static ReturnSettings read(const QString &pdbPath);
};

// A row of a confirmed return stored earlier against an invoice.
struct EarlierReturn {
    int goods = 0;
    double cost = 0;
    double quantity = 0;
};

class SalesReturnModel {
public:
    // Buffers in workFolder; returns read from dataFolder; the .pdb at
    // pdbPath. Empty: the open database's.
    SalesReturnModel(const QString &dataFolder = QString(), const QString &workFolder = QString(),
                     const QString &pdbPath = QString());
    ~SalesReturnModel();
    SalesReturnModel(const SalesReturnModel &) = delete;
    SalesReturnModel &operator=(const SalesReturnModel &) = delete;

    QString dataFolder() const { return dataFolder_; }
    QString pdbPath() const { return pdbPath_; }
    QString linesTable() const;
    QString accountsTable() const;

    core::Answers answers;
    ReturnSettings settings;

    // ---- the buffers
    QList<SalesReturnLine> lines() const;
    void setLines(const QList<SalesReturnLine> &rows);
    void updateLine(const SalesReturnLine &row);
    QList<SalesReturnAccount> accounts() const;
    void setAccounts(const QList<SalesReturnAccount> &rows);

    // ---- header (the window's edits)
    int number = 0;
    QString numberText;
    QString date;          // yyyy.mm.dd
    int buyer = 0;
    QString buyerName;
    QString invoiceText;   // "Faktūros Nr." (GrazFaktura)
    int contract = 0;
    int agent = 0;
    int department = 0;
    QString departmentName;
    int buyerDepartment = 0;  // "Pirk.padalinys" (TpPadalinys)
    QString buyerDepartmentName;
    QString comment;
    QString documentNumber;
    QString series;        // taken from DokumentNr.db by the document-number field
    qint64 seriesNumber = 0;
    int currency = 0;
    double rate = 1;
    int units = 1;
    QString debtAccount;   // Bsask of the invoice loaded last
    int purchase = 0;      // the receiving purchase of a stored return (RPoz)

    // ---- states
    bool isNew = false;
    bool modified = false;  // "Gerai" on
    bool changed = false;   // asks to save
    bool confirmed = false; // the box "P&atvirtinti"
    bool storedConfirmed = false;
    bool posted = false;
    bool linesLoaded = false;
    int buyerKind = 0;
    QString buyerAccount;   // Ksask1
    QString departmentSuffix, departmentStockAccount;
    QString returnTerm = QStringLiteral("G");
    QString caption = QStringLiteral("Pardavimo grąžinimas");
    ReturnTotals totals;

    bool readOnly() const { return storedConfirmed; }
    // Gerai, Naujas, Kopija, Pašalinti, Spausdinti, Ankstesnis, Kitas, Nutraukti.
    std::array<int, 8> toolbarState() const;

    // ---- operations
    // Question 2 when changed with rows ("Taip" saves): false to stay.
    bool AskSaveChanges();
    void NewReturn();
    bool LoadReturn(int returnNumber);
    // The lines of invoice i, split by the lots they were issued from; a
    // missing, unconfirmed, other buyer's or later invoice loads nothing.
    void LoadInvoiceLines(int invoice);
    void RecalcReturn();
    // Name, unit, method, packaging and the three accounts of the row's goods.
    void FillLineAccounts(SalesReturnLine &line);
    // A new return's number (messages 3 and 4); false when refused.
    bool CheckReturnNumber();
    // The edits left.
    bool LeaveBuyer(int code);
    bool LeaveDepartment(int code);
    void LeaveBuyerDepartment(int code);
    void LeaveDocumentNumber(const QString &text);
    void LeaveInvoice(const QString &text);
    void SetModified();
    // The rows edited (handlers of GrazKiekis and Suma); false when gone.
    bool SetReturnedQuantity(int nr, double quantity);
    bool SetLineSum(int nr, double sum);
    // Leaving GrazKiekis: more than sold gives message 31 and sets it back.
    bool LeaveReturnedQuantity(int nr);
    // "Pašalinti dokumento eilutę": question 7, then the row goes.
    bool DeleteLine(int nr);
    // The VAT total typed (the field "PVM" left); false for no number.
    bool TypeVat(const QString &text);
    void ClickConfirm(bool checked);

    // The save: true when saved or nothing to save; false when a check
    // stopped it or it failed (message 40 and the reason shown).
    bool SaveReturn();
    bool SaveReturn(const core::Answers &by, const std::function<void()> &beforeCommit = {});
    // Question 3, then everything the return wrote and added taken back in
    // one transaction. True when deleted.
    bool DeleteReturn();
    bool DeleteReturn(const core::Answers &by, const std::function<void()> &beforeCommit = {});

    // The computation's inputs as the model holds them now.
    ReturnRecalcContext recalcContext() const;
    // The rows of the earlier confirmed returns of invoice i.
    QList<EarlierReturn> earlierReturns(int invoice) const;

private:
    // The goods and chart look-ups of one fill, open across its rows.
    struct AccountLookups;
    void fillLineAccounts(SalesReturnLine &line, AccountLookups &lookups);
    void clearBuffers();
    void readBuyer();
    QString proposeNumber() const;

    QString dataFolder_, workFolder_, pdbPath_;
    std::unique_ptr<documents::WorkTable> lines_, accounts_;
};

}  // namespace sales
