// The open sales return without a window (TfPardGraz's model): the goods
// buffer GrazPrekes and the account buffer GrazBuh as work tables of its own,
// the header values, the states and the operations of the window: a new
// return and its number, a stored return shown, an invoice's lines loaded by
// the lots they were issued from, the rows edited, the recalculation, the
// manual VAT, the save and the delete. The window, the print container and
// the tests drive it. Questions and messages go to `answers`.
#pragma once

#include "documents/returns/open_return.h"
#include "sales/returns/return_recalc.h"
#include "sales/returns/return_rows.h"

#include <QList>
#include <QString>

namespace sales {

// The settings the return reads when it is made.
// The contract is shown by [SUTARTYS] PARDAVIME.
struct ReturnSettings : documents::ReturnSettingsCommon {
    int returnDepartment = 0;        // .pdb [Padalinys] PardGraz
    bool settlementWarning = false;  // [FAKTURA] PardGrazPerspetiSuder
    static ReturnSettings read(const QString &pdbPath);
};

// A row of a confirmed return stored earlier against an invoice.
struct EarlierReturn {
    int goods = 0;
    double cost = 0;
    double quantity = 0;
};

class SalesReturnModel : public documents::OpenReturn {
public:
    // Buffers in workFolder; returns read from dataFolder; the .pdb at
    // pdbPath. Empty: the open database's.
    SalesReturnModel(const QString &dataFolder = QString(), const QString &workFolder = QString(),
                     const QString &pdbPath = QString());
    ~SalesReturnModel() override = default;

    ReturnSettings settings;

    // ---- the buffers
    QList<SalesReturnLine> lines() const;
    // A row of the goods buffer as lineRows() gives it.
    SalesReturnLine lineOf(const QVariantList &row) const;
    void setLines(const QList<SalesReturnLine> &rows);
    void updateLine(const SalesReturnLine &row);
    QList<SalesReturnAccount> accounts() const;
    void setAccounts(const QList<SalesReturnAccount> &rows);

    // ---- header (the window's edits)
    int buyer = 0;
    QString buyerName;
    int agent = 0;
    int buyerDepartment = 0;  // "Pirk.padalinys" (TpPadalinys)
    QString buyerDepartmentName;
    QString documentNumber;
    QString series;        // taken from DokumentNr.db by the document-number field
    qint64 seriesNumber = 0;
    int purchase = 0;      // the receiving purchase of a stored return (RPoz)

    // ---- states
    int buyerKind = 0;
    QString buyerAccount;   // Ksask1
    ReturnTotals totals;

    // ---- operations
    void NewReturn() override;
    bool LoadReturn(int returnNumber) override;
    // The lines of invoice i, split by the lots they were issued from; a
    // missing, unconfirmed, other buyer's or later invoice loads nothing.
    void LoadInvoiceLines(int invoice) override;
    void RecalcReturn() override;
    // Name, unit, method, packaging and the three accounts of the row's goods.
    void FillLineAccounts(SalesReturnLine &line);
    // The edits left.
    bool LeaveBuyer(int code);
    void LeaveBuyerDepartment(int code);
    void LeaveDocumentNumber(const QString &text);

    // The computation's inputs as the model holds them now.
    ReturnRecalcContext recalcContext() const;
    // The rows of the earlier confirmed returns of invoice i.
    QList<EarlierReturn> earlierReturns(int invoice) const;

protected:
    std::optional<core::CurrentDepartmentRecord> findDepartment(int code) override;
    std::optional<core::CurrentClientRecord> findPartner(int code) override;
    void partnerTaken(const core::CurrentClientRecord &client, bool other) override;
    double lineVat(const QVariantList &row) override;
    std::optional<QString> addedVatAccount(int vatCode) override;
    void bookVatDifference(const QVariantList &row, const QString &vatAccount, double diff) override;
    documents::ReturnTotalsCommon &shownTotals() override;
    std::function<QString(const QString &)> accountNamer() override;
    bool writeBody(bool save, const core::Answers &by, const std::function<void()> &beforeCommit,
                   std::optional<QString> &abort) override;

private:
    // The goods and chart look-ups of one fill, open across its rows.
    struct AccountLookups;
    void fillLineAccounts(SalesReturnLine &line, AccountLookups &lookups);
    void readBuyer();
    QString proposeNumber() const;
};

}  // namespace sales
