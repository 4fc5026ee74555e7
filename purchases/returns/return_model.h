// The open purchase return without a window (TfPirkgraz's model): the goods
// buffer GrazPrekesPirk and the account buffer GrazBuhPirk as work tables of
// its own, the header values, the states, the two modes (by an invoice, by
// FIFO) and the operations of the window: a new return numbered from the
// sales-invoice counter, a stored return shown, an invoice's lines loaded
// with what is left in their lots, the rows edited, the recalculation, the
// manual VAT, the save and the delete. Questions and messages go to `answers`.
#pragma once

#include "documents/returns/open_return.h"
#include "purchases/returns/return_recalc.h"
#include "purchases/returns/return_rows.h"

#include <QList>
#include <QString>

#include <memory>

namespace ddf::rows {
struct pirkim2;
}

namespace purchases {

class DbPurchaseLookups;

// The contract is shown by [SUTARTYS] PIRKIME.
struct PurchaseReturnSettings : documents::ReturnSettingsCommon {
    static PurchaseReturnSettings read(const QString &pdbPath);
};

class PurchaseReturnModel : public documents::OpenReturn {
public:
    PurchaseReturnModel(const QString &dataFolder = QString(), const QString &workFolder = QString(),
                        const QString &pdbPath = QString());
    ~PurchaseReturnModel() override;

    PurchaseReturnSettings settings;

    QList<PurchaseReturnLine> lines() const;
    // A row of the goods buffer as lineRows() gives it.
    PurchaseReturnLine lineOf(const QVariantList &row) const;
    void setLines(const QList<PurchaseReturnLine> &rows);
    void updateLine(const PurchaseReturnLine &row);
    QList<PurchaseReturnAccount> accounts() const;
    void setAccounts(const QList<PurchaseReturnAccount> &rows);

    // ---- header
    int supplier = 0;
    QString supplierName;
    QString supplierDocument;  // "Tiek.&fakt.Nr."
    int matAts = 0;
    int invoiceBook = 0;   // the returned invoice's book number
    int bookNumber = 0;    // the return's own, when stored
    ReturnMode mode = ReturnMode::ByInvoice;

    // ---- states
    int supplierKind = 0;
    QString vatAccount;  // remembered by the last recalculation
    PurchaseReturnTotals totals;

    bool modeEditable() const { return isNew; }

    // ---- operations
    void NewReturn() override;
    bool LoadReturn(int returnNumber) override;
    // The return as stored, shown right after this window's own save: as
    // LoadReturn shows it, the dictionaries read for the save kept. With
    // `written`, the lines the save wrote, in the order of their numbers,
    // stand for the stored ones (the same rows, not read again).
    bool ShowSavedReturn(int returnNumber, const QList<ddf::rows::pirkim2> *written = nullptr);
    void LoadInvoiceLines(int invoice) override;
    void RecalcReturn() override;
    void FillLineAccounts(PurchaseReturnLine &line);
    void SetMode(ReturnMode m);
    bool LeaveSupplier(int code);
    // FIFO: a new row, its goods code or article typed, its price typed.
    int AppendLine();
    bool EnterGoodsCode(int nr, int code);
    bool EnterArticle(int nr, const QString &article);
    bool SetPrice(int nr, double price);

    PurchaseReturnContext recalcContext();
    // The same for the rows given (the buffer's, read already).
    PurchaseReturnContext recalcContext(const QList<PurchaseReturnLine> &rows);
    // The supplier's debt account: its Ksask2, purchase default 101 when the
    // chart lacks it.
    QString supplierDebtAccount();

protected:
    std::optional<core::CurrentDepartmentRecord> findDepartment(int code) override;
    std::optional<core::CurrentClientRecord> findPartner(int code) override;
    void partnerTaken(const core::CurrentClientRecord &client, bool other) override;
    std::function<QString(const QString &)> accountNamer() override;
    documents::ReturnTotalsCommon &shownTotals() override;
    // By FIFO: no invoice lines, no quantity check; a new quantity's sale sum.
    bool takesInvoiceLines() const override;
    void quantityEntered(QVariantList &row, double quantity) override;
    double lineVat(const QVariantList &row) override;
    std::optional<QString> addedVatAccount(int vatCode) override;
    void bookVatDifference(const QVariantList &row, const QString &vatAccount, double diff) override;
    bool writeBody(bool save, const core::Answers &by, const std::function<void()> &beforeCommit,
                   std::optional<QString> &abort) override;

private:
    void readSupplier();
    int proposeNumber() const;
    bool loadStored(int returnNumber, bool afterOwnSave, const QList<ddf::rows::pirkim2> *written = nullptr);

    std::unique_ptr<DbPurchaseLookups> lookups_;
};

// The number a new purchase return takes: from the sales-invoice counter
// (FAKTURA_Nr/PardFakturosNr of the .pdb, read fresh; pardsask.db Faktnr
// when it is -1) + 1 on, the first that no purchase document holds.
int ProposePurchaseReturnNumber(const QString &dataFolder, const QString &pdbPath);

}  // namespace purchases
