// The receipt (TIplaukos, "Įplauka") without its window: the header as the
// edits hold it, the receipt's state (new, copy, modified,
// confirmed, posted, advance, refund, by code, other currency), the paid
// documents and account lines in their work tables, and the operations the
// window's handlers and record commands call: showing a stored receipt,
// starting a new one, the header edits, listing and distributing, the
// account lines, moves in the list order, the save and the delete. Tests
// and other subsystems drive it under QCoreApplication.
#pragma once

#include "payments/money_document.h"
#include "payments/open_documents.h"

namespace payments {

class ReceiptModel : public MoneyDocumentModel {
public:
    // Empty folders follow the open database's data and work folders.
    explicit ReceiptModel(const QString &dataFolder = QString(), const QString &workFolder = QString());
    ~ReceiptModel() override;

    // ---- the header, as its edits hold it (the rest in MoneyDocumentModel)
    QString senderAccount;  // "Siuntėjo A/S"

    // ---- state
    double amountToDistribute = 0;
    double totalOpenDebt = 0;
    double baseTotal = 0;
    double lateInterest = 0;
    int interestGoodsCode = 0;
    QString employeePosition;
    QString clientAccount;
    QString clientCode;      // the client's company code (Ikodas)
    QString contractReference;
    int numberLength = 0;
    QString methodSeries;
    QString paidDocumentsText;  // "Apmokamos faktūros:"

    LateInterestSource *interest = nullptr;

    // ---- record commands and lifecycle
    void StartNewReceipt(bool copyRequested);
    // "Naujas" and "Kopija": a new receipt; the method, bank account and
    // money account emptied.
    void Nforma(bool copyRequested);
    bool ShowReceipt(qint64 receipt);

    // ---- header edits; false: the focus goes back to the edit
    bool Edit6Exit(const QString &text);
    bool EditAsmuoExit(const QString &text);
    bool Edit12Exit(const QString &text);

    // ---- paid rows
    void ListOpenInvoices();
    void ListRefundablePayments();

    // "Priskaičiuoti delspinigius": the late interest of every contract of
    // the listed invoices whose daily rate exceeds 0.009, summed; the goods
    // code of the interest service, -99 when it is not set up.
    void ComputeLateInterest();

    // ---- texts of the pages "Reikalavimas" and "Orderis"
    QString paidDocumentsLine() const;
    QString orderReceivedFrom() const;
    QString orderBasis() const;

private:
    friend class ReceiptSave;
    ReceiptListingInput listingInput() const;

    double &openDebt() override { return totalOpenDebt; }
    double &distributed() override { return amountToDistribute; }
    void showSideHeader(const ddf::rows::mok1 &h) override;
    void clearShown() override;
    void clearSideHeader() override;
    void clearSideClient() override;
    void storedLinesShown() override;
    void storedLineShown(PaidRow &r, const PaidLine &line) override;
    void methodRead(const core::CurrentPaymentMethodRecord &m) override;
    void methodTyped(const core::CurrentPaymentMethodRecord &m) override;
    bool rateFollowsDate(bool changed) const override { return changed; }
    QString confirmRefusal() const override;
    double listedDebt(bool rateFound, int docCurrency, double ownDebt, double baseDebt) const override;
    QString advanceAccount(int department) const override;
    void listedDocument(db::Table &docs, PaidRow &r) override;
    Listing openListing() override;
    Listing refundableListing() override;
    void listingTaken(const Listing &l) override;
    AccountLinesResult buildAccountLines() override;
    void accountLinesBuilt(const AccountLinesResult &out) override;
    void startNewDocument(bool copyRequested) override { StartNewReceipt(copyRequested); }
    SaveOutcome saveDocument(const core::Answers &answers, const std::function<void()> &beforeCommit) override;
};

// Runs the save of the model's receipt (the record command "Gerai"):
// the checks answered through `answers`, then one write transaction. A
// failure inside it rolls everything back and throws (EKlaidaKodas,
// db::DbError); the model keeps its values.
SaveOutcome SaveReceipt(ReceiptModel &model, const core::Answers &answers,
                        const std::function<void()> &beforeCommit = {});
// Deletes the stored receipt in one transaction: what its confirmed version
// paid is taken back, then its ipl3, ipl2 and ipl1 rows.
void DeleteReceipt(const QString &dataFolder, qint64 receipt, const std::function<void()> &beforeCommit = {});

}  // namespace payments
