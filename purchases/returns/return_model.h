// The open purchase return without a window (TfPirkgraz's model): the goods
// buffer GrazPrekesPirk and the account buffer GrazBuhPirk as work tables of
// its own, the header values, the states, the two modes (by an invoice, by
// FIFO) and the operations of the window: a new return numbered from the
// sales-invoice counter, a stored return shown, an invoice's lines loaded
// with what is left in their lots, the rows edited, the recalculation, the
// manual VAT, the save and the delete. Questions and messages go to `answers`.
#pragma once

#include "core/asks.h"
#include "purchases/returns/return_recalc.h"
#include "purchases/returns/return_rows.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace documents {
class WorkTable;
}

namespace purchases {

class DbPurchaseLookups;

struct PurchaseReturnSettings {
    bool keepZeroQuantities = true;  // [FAKTURA] GrazinimeNulinKiekiai
    bool salePrices = false;         // [Pirkimai] PirkimaiPardKaina
    bool contractShown = false;      // [SUTARTYS] PIRKIME
    static PurchaseReturnSettings read(const QString &pdbPath);
};

class PurchaseReturnModel {
public:
    PurchaseReturnModel(const QString &dataFolder = QString(), const QString &workFolder = QString(),
                        const QString &pdbPath = QString());
    ~PurchaseReturnModel();
    PurchaseReturnModel(const PurchaseReturnModel &) = delete;
    PurchaseReturnModel &operator=(const PurchaseReturnModel &) = delete;

    QString dataFolder() const { return dataFolder_; }
    QString pdbPath() const { return pdbPath_; }
    QString linesTable() const;
    QString accountsTable() const;

    core::Answers answers;
    PurchaseReturnSettings settings;

    QList<PurchaseReturnLine> lines() const;
    void setLines(const QList<PurchaseReturnLine> &rows);
    void updateLine(const PurchaseReturnLine &row);
    QList<PurchaseReturnAccount> accounts() const;
    void setAccounts(const QList<PurchaseReturnAccount> &rows);

    // ---- header
    int number = 0;
    QString numberText;
    QString date;
    int supplier = 0;
    QString supplierName;
    QString invoiceText;   // "Faktūros Nr." (GrazFaktura)
    int department = 0;
    QString departmentName;
    QString supplierDocument;  // "Tiek.&fakt.Nr."
    QString comment;
    int contract = 0;
    int matAts = 0;
    int currency = 0;
    double rate = 1;
    int units = 1;
    QString debtAccount;
    int invoiceBook = 0;   // the returned invoice's book number
    int bookNumber = 0;    // the return's own, when stored
    ReturnMode mode = ReturnMode::ByInvoice;

    // ---- states
    bool isNew = false;
    bool modified = false;
    bool changed = false;
    bool confirmed = false;
    bool storedConfirmed = false;
    bool posted = false;
    bool linesLoaded = false;
    int supplierKind = 0;
    QString departmentSuffix, departmentStockAccount;
    QString vatAccount;  // remembered by the last recalculation
    QString returnTerm = QStringLiteral("G");
    QString caption = QStringLiteral("Pirkimo grąžinimas");
    PurchaseReturnTotals totals;

    bool readOnly() const { return storedConfirmed; }
    bool modeEditable() const { return isNew; }
    std::array<int, 8> toolbarState() const;

    // ---- operations
    bool AskSaveChanges();
    void NewReturn();
    bool LoadReturn(int returnNumber);
    void LoadInvoiceLines(int invoice);
    void RecalcReturn();
    void FillLineAccounts(PurchaseReturnLine &line);
    bool CheckReturnNumber();
    void SetMode(ReturnMode m);
    bool LeaveSupplier(int code);
    bool LeaveDepartment(int code);
    void LeaveInvoice(const QString &text);
    void SetModified();
    // FIFO: a new row, its goods code or article typed, its price typed.
    int AppendLine();
    bool EnterGoodsCode(int nr, int code);
    bool EnterArticle(int nr, const QString &article);
    bool SetPrice(int nr, double price);
    bool SetReturnedQuantity(int nr, double quantity);
    bool SetLineSum(int nr, double sum);
    bool LeaveReturnedQuantity(int nr);
    bool DeleteLine(int nr);
    bool TypeVat(const QString &text);
    void ClickConfirm(bool checked);

    bool SaveReturn();
    bool SaveReturn(const core::Answers &by, const std::function<void()> &beforeCommit = {});
    bool DeleteReturn();
    bool DeleteReturn(const core::Answers &by, const std::function<void()> &beforeCommit = {});

    PurchaseReturnContext recalcContext();
    // The supplier's debt account: its Ksask2, purchase default 101 when the
    // chart lacks it.
    QString supplierDebtAccount();

private:
    void clearBuffers();
    void readSupplier();
    int proposeNumber() const;

    QString dataFolder_, workFolder_, pdbPath_;
    std::unique_ptr<DbPurchaseLookups> lookups_;
    std::unique_ptr<documents::WorkTable> lines_, accounts_;
};

// The number a new purchase return takes: the sales-invoice counter
// (FAKTURA_Nr/PardFakturosNr of the .pdb, read fresh; pardsask.db Faktnr
// when it is -1) + 1.
int ProposePurchaseReturnNumber(const QString &dataFolder, const QString &pdbPath);

}  // namespace purchases
