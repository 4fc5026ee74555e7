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

#include "core/asks.h"
#include "payments/open_documents.h"
#include "payments/payment_buffers.h"
#include "payments/payment_order.h"
#include "payments/receipt_model.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace payments {

class DocumentChooserTarget;

class PaymentModel {
public:
    explicit PaymentModel(const QString &dataFolder = QString(), const QString &workFolder = QString());
    ~PaymentModel();
    PaymentModel(const PaymentModel &) = delete;
    PaymentModel &operator=(const PaymentModel &) = delete;

    QString dataFolder() const { return dataFolder_; }
    PaidRowsBuffer &documents() { return *documents_; }
    AccountLinesBuffer &accounts() { return *accounts_; }

    // ---- the header, as its edits hold it
    qint64 number = 0;             // Edit1
    QString paymentDate;           // Edit2
    QString operationDate;         // Edit3
    QString methodText;            // Edit4
    QString documentNumber;        // Edit15
    qint64 documentNumberValue = -1;  // the number that becomes the method's LastNum
    QString bankAccount;           // Edit5
    QString clientText;            // Edit6
    QString recipientAccount;      // Edit13
    QString employeeText;          // EditAsmuo
    QString comment;               // EditTekstas
    QString contractText;          // EditSutartis
    QString contractNumber;        // Label19
    QString debtAccount;           // EditSkolosSask
    QString financialDepartment;   // SkolPadalEdit
    QString copiesText = QStringLiteral("1");  // Edit9
    int currency = 0;
    double rate = 1;
    int units = 1;
    double amount = 0;       // Edit10
    double costs = 0;        // Edit11
    bool confirmBox = false; // Box1
    bool sentBox = false;    // Box2
    bool advance = false;    // Box3
    bool refund = false;     // GrazinimasBox

    // ---- state
    bool isNew = false;
    bool copy = false;
    bool modified = false;
    bool confirmed = false;
    bool posted = false;
    bool listed = false;
    bool byCode = true;
    bool otherCurrency = false;
    bool grower = false;
    int lineCount = 0;
    double baseAmount = 0;
    double totalDebt = 0;
    double growerVat = 0;
    QString plannedRemainder;  // "Likutis: ..." of the planned sums; empty: hidden
    QString moneyAccount;
    QString methodBankAccount;
    QString methodBankCode;
    QString supplierAdvanceAccount;
    QString employeeAccount;
    QString clientName;
    QString employeeName;
    QString employeeCode;      // AKodas
    QString employeeBank;      // Bankas
    int clientKind = 0;
    QString listOrder = QStringLiteral("Mnum");
    int currentRow = -1;
    QString commentTemplate;   // MokPavedim/MokKomentaras

    std::function<bool(int currency, const QString &date)> askRate;

    int client() const;
    int employee() const;
    int method() const;
    bool editLocked() const { return posted; }
    bool deleteEnabled() const { return !posted; }

    // ---- record commands and lifecycle
    void StartNewPayment(bool copyRequested, const VatOffset *offset = nullptr);
    void Nforma(bool copyRequested);
    bool ShowPayment(qint64 payment);
    bool AskSaveChanges(const core::Answers &answers);
    bool Ankstesnis(const core::Answers &answers);
    bool Kitas(const core::Answers &answers);
    bool Pirmas(const core::Answers &answers);
    bool Paskutinis(const core::Answers &answers);
    bool Uzrasyti(const core::Answers &answers, const std::function<void()> &beforeCommit = {});
    bool Pasalinti(const core::Answers &answers, const std::function<void()> &beforeCommit = {});
    void SetModified();
    // F4: a payment dated before the journal start is released.
    void F4();

    // ---- header edits; false: the focus goes back to the edit
    bool Edit1Exit(const QString &text);
    bool Edit2Exit(const QString &text);
    bool Edit3Exit(const QString &text);
    bool Edit4Exit(const QString &text);
    bool Edit6Exit(const QString &text);
    bool EditAsmuoExit(const QString &text);
    bool Edit15Exit(const QString &text);
    bool Edit10Exit(const QString &text);
    bool Edit11Exit(const QString &text);
    void Edit10Plus();
    bool EditSutartisExit(const QString &text);
    bool EditSkolosSaskExit(const QString &text);
    bool Box1Click(bool checked);
    bool Box2Click(bool checked);
    bool Box3Click(bool checked);
    bool GrazinimasBoxClick(bool checked);
    void ShowCurrency(bool reload);

    // ---- paid rows
    void ListOpenDocuments();
    void ListRefundableReceipts();
    void DistributeAmount();
    void BuildAccountLines();
    void setPaidAmount(int nr, double value);
    void payRowInFull(int nr);
    bool setRowCode(int nr, const QString &code);
    void setRowDimensions(int nr, int department, int project, int object, const QString &item);
    void setRowText(int nr, const QString &text);
    int appendCodeRow();
    DocumentChooserTarget &chooserTarget();
    // "Perskaičiuoti bendrą skolos sumą".
    void SBLyguClick();

    // ---- the payment order's data
    PaymentOrderData PreparePaymentOrderData();

private:
    friend class PaymentSave;
    void clearDocumentLines();
    void clearClient();
    void fillAccountsFromStored();
    void AddDocumentToList(const PaidLine &line);
    PaymentListingInput listingInput() const;
    void relist();
    void showPlannedSums();
    QString filledComment(int client) const;
    bool move(const core::Answers &answers, int step);

    QString dataFolder_;
    QString workFolder_;
    std::unique_ptr<PaidRowsBuffer> documents_;
    std::unique_ptr<AccountLinesBuffer> accounts_;
    std::unique_ptr<DocumentChooserTarget> chooser_;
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
