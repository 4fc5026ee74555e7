// The payment (TMokejimas, "Mokėjimas") without its window: the header as
// its edits hold it, the payment's state (new, copy, modified, confirmed,
// posted, advance, refund), the paid documents and account lines in their
// work tables, and the operations the window and
// other subsystems call: showing, starting a new payment (also the VAT
// offset a purchase invoice asks for), the header edits, listing and
// distributing, the account lines, moves, the save, the delete and the
// payment-order data the order window, the order to Excel and the cash order
// read.
#pragma once

#include "payments/money_document.h"
#include "payments/open_documents.h"
#include "payments/payment_order.h"

namespace payments {

class PaymentModel : public MoneyDocumentModel {
public:
    explicit PaymentModel(const QString &dataFolder = QString(), const QString &workFolder = QString());
    ~PaymentModel() override;

    // ---- the header, as its edits hold it (the rest in MoneyDocumentModel)
    qint64 documentNumberValue = -1;  // the number that becomes the method's LastNum
    QString recipientAccount;      // Edit13
    QString contractNumber;        // Label19
    QString debtAccount;           // EditSkolosSask
    QString copiesText = QStringLiteral("1");  // Edit9
    bool sentBox = false;    // Box2

    // ---- state
    bool grower = false;
    int lineCount = 0;
    double baseAmount = 0;
    double totalDebt = 0;
    double growerVat = 0;
    QString plannedRemainder;  // "Likutis: ..." of the planned sums; empty: hidden
    QString methodBankCode;
    QString supplierAdvanceAccount;
    QString employeeCode;      // AKodas
    QString employeeBank;      // Bankas
    QString commentTemplate;   // MokPavedim/MokKomentaras

    // ---- record commands and lifecycle
    void StartNewPayment(bool copyRequested, const VatOffset *offset = nullptr);
    void Nforma(bool copyRequested);
    bool ShowPayment(qint64 payment);
    // F4: a payment dated before the journal start is released.
    void F4();

    // ---- header edits; false: the focus goes back to the edit
    bool Edit6Exit(const QString &text);
    bool EditAsmuoExit(const QString &text);
    bool Edit15Exit(const QString &text);
    bool Edit11Exit(const QString &text);
    bool EditSkolosSaskExit(const QString &text);
    bool Box2Click(bool checked);
    // A posted payment keeps "Išsiųsti" ticked.
    bool sentBoxEnabled() const { return !posted; }

    // ---- paid rows
    void ListOpenDocuments();
    void ListRefundableReceipts();
    // "Perskaičiuoti bendrą skolos sumą".
    void SBLyguClick();

    // ---- the payment order's data
    PaymentOrderData PreparePaymentOrderData();

private:
    friend class PaymentSave;
    PaymentListingInput listingInput() const;
    void showPlannedSums();
    QString filledComment(int client) const;

    double &openDebt() override { return totalDebt; }
    double &distributed() override { return amount; }
    void showSideHeader(const ddf::rows::mok1 &h) override;
    void clearShown() override { grower = false; }
    void clearSideHeader() override;
    void clearSideClient() override;
    void shownAsCopy() override;
    void storedAccountsRead() override;
    void methodRead(const core::CurrentPaymentMethodRecord &m) override;
    void methodTyped(const core::CurrentPaymentMethodRecord &m) override;
    bool rateFollowsDate(bool) const override { return !methodText.isEmpty(); }
    bool relistsOnNewDate() const override { return !sentBox; }
    QString confirmRefusal() const override;
    void contractCleared() override { contractNumber.clear(); }
    void contractChosen(int contract) override;
    void newCodeRow(PaidRow &r) override;
    double listedDebt(bool rateFound, int docCurrency, double ownDebt, double baseDebt) const override;
    QString advanceAccount(int department) const override;
    Listing openListing() override;
    Listing refundableListing() override;
    AccountLinesResult buildAccountLines() override;
    void accountLinesBuilt(const AccountLinesResult &out) override;
    void startNewDocument(bool copyRequested) override { StartNewPayment(copyRequested); }
    SaveOutcome saveDocument(const core::Answers &answers, const std::function<void()> &beforeCommit) override;
};

SaveOutcome SavePayment(PaymentModel &model, const core::Answers &answers,
                        const std::function<void()> &beforeCommit = {});
// The stored payment's account lines (mok3) and, when it is posted, its
// operation 5 made again from its stored lines, as its save makes them: for
// a writer that rewrote the lines (the advance payments' distribution by
// expense items). Runs inside the caller's write transaction; the model is
// the one to read the payment into (shown on it afterwards).
void RepostStoredPayment(PaymentModel &model, qint64 payment);

// Deletes the stored payment in one transaction: what its confirmed version
// paid is taken back, then its mok3, mok2 and mok1 rows.
void DeletePayment(const QString &dataFolder, qint64 payment, const std::function<void()> &beforeCommit = {});

}  // namespace payments
