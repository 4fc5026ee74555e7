// The receipt (TIplaukos, "Įplauka") without its window: the header as the
// edits hold it, the receipt's state (new, copy, modified,
// confirmed, posted, advance, refund, by code, other currency), the paid
// documents and account lines in their work tables, and the operations the
// window's handlers and record commands call: showing a stored receipt,
// starting a new one, the header edits, listing and distributing, the
// account lines, moves in the list order, the save and the delete. Tests
// and other subsystems drive it under QCoreApplication.
#pragma once

#include "core/asks.h"
#include "payments/open_documents.h"
#include "payments/payment_buffers.h"

#include <QString>

#include <functional>
#include <memory>

namespace payments {

class DocumentChooserTarget;

enum class SaveOutcome {
    Saved,
    NothingToSave,  // not modified
    Stopped,        // a check or the lock wait said no; nothing written
};

class ReceiptModel {
public:
    // Empty folders follow the open database's data and work folders.
    explicit ReceiptModel(const QString &dataFolder = QString(), const QString &workFolder = QString());
    ~ReceiptModel();
    ReceiptModel(const ReceiptModel &) = delete;
    ReceiptModel &operator=(const ReceiptModel &) = delete;

    QString dataFolder() const { return dataFolder_; }
    PaidRowsBuffer &documents() { return *documents_; }
    AccountLinesBuffer &accounts() { return *accounts_; }

    // ---- the header, as its edits hold it
    qint64 number = 0;           // "&Nr."
    QString paymentDate;         // "Mokėjimo &data"
    QString operationDate;       // "&Oper.data"
    QString methodText;          // "Mok. &būdas"
    QString documentNumber;      // "Mokėjimo dokumento Nr." (Pnum)
    QString bankAccount;         // "A/&S banke"
    QString clientText;          // "&Siuntėjas"
    QString senderAccount;       // "Siuntėjo A/S"
    QString employeeText;        // "Darbuotojas"
    QString comment;             // "Komentaras"
    QString contractText;        // "Sutartis"
    QString financialDepartment; // "Finans.padalinys:"
    int currency = 0;
    double rate = 1;
    int units = 1;
    double amount = 0;            // "&Mokama suma"
    double costs = 0;             // "Papild.&išlaidos"
    bool confirmBox = false;      // "    P&atvirtinti"
    bool advance = false;         // "A&vansinis mokėjimas"
    bool refund = false;          // "Mokėjimo grąžinimas"

    // ---- state
    bool isNew = false;
    bool copy = false;
    bool modified = false;
    bool confirmed = false;
    bool posted = false;
    bool listed = false;
    bool byCode = true;
    bool otherCurrency = false;
    double amountToDistribute = 0;
    double totalOpenDebt = 0;
    double baseTotal = 0;
    double lateInterest = 0;
    int interestGoodsCode = 0;
    QString moneyAccount;
    QString clientAccount;
    QString employeeAccount;
    QString clientName;
    QString employeeName;
    QString employeePosition;
    QString clientCode;      // the client's company code (Ikodas)
    QString contractReference;
    int clientKind = 0;
    int numberLength = 0;
    QString methodSeries;
    QString methodBankAccount;
    QString listOrder = QStringLiteral("Mnum");
    int currentRow = -1;  // the grid's row (index in list order)
    QString paidDocumentsText;  // "Apmokamos faktūros:"

    // Asks for a missing rate (the window's rate dialog); none: the rate stays 1.
    std::function<bool(int currency, const QString &date)> askRate;
    LateInterestSource *interest = nullptr;

    int client() const;
    int employee() const;
    int method() const;
    bool editLocked() const { return posted; }
    bool deleteEnabled() const { return !posted; }

    // ---- record commands and lifecycle
    void StartNewReceipt(bool copyRequested);
    // "Naujas" and "Kopija": a new receipt; the method, bank account and
    // money account emptied.
    void Nforma(bool copyRequested);
    bool ShowReceipt(qint64 receipt);
    // Question 2 before moving on when modified with an amount: "Taip"
    // saves. False: stay (the save failed or "Atsisakyti").
    bool AskSaveChanges(const core::Answers &answers);
    bool Ankstesnis(const core::Answers &answers);
    bool Kitas(const core::Answers &answers);
    bool Pirmas(const core::Answers &answers);
    bool Paskutinis(const core::Answers &answers);
    // Saves; a failure shows message 40 and its reason through answers.
    bool Uzrasyti(const core::Answers &answers, const std::function<void()> &beforeCommit = {});
    // Question 3, then the receipt's rows go and what it paid is taken back.
    bool Pasalinti(const core::Answers &answers, const std::function<void()> &beforeCommit = {});
    void SetModified();

    // ---- header edits; false: the focus goes back to the edit
    bool Edit1Exit(const QString &text);
    bool Edit2Exit(const QString &text);
    bool Edit3Exit(const QString &text);
    bool Edit4Exit(const QString &text);
    bool Edit6Exit(const QString &text);
    bool EditAsmuoExit(const QString &text);
    // The box's state after the click.
    bool Box1Click(bool checked);
    bool Box3Click(bool checked);
    bool GrazinimasBoxClick(bool checked);
    bool Edit10Exit(const QString &text);
    bool Edit12Exit(const QString &text);
    // The keypad '+' in the amount edit: the total open debt, distributed.
    void Edit10Plus();
    bool EditSutartisExit(const QString &text);
    void ShowCurrency(bool reload);

    // ---- paid rows
    void ListOpenInvoices();
    void ListRefundablePayments();
    void DistributeAmount();
    void BuildAccountLines();
    void setPaidAmount(int nr, double value);
    // The keypad '+' in the amount column: the row paid in full.
    void payRowInFull(int nr);
    // A standing receipt's code typed into a row of a receipt by code
    // (GridColExit); false when no such code.
    bool setRowCode(int nr, const QString &code);
    void setRowDimensions(int nr, int department, int project, int object, const QString &item);
    void setRowText(int nr, const QString &text);
    // A new row at the end of a receipt by code; its Nr.
    int appendCodeRow();
    // The chooser of documents in other currencies writes into this receipt.
    DocumentChooserTarget &chooserTarget();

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
    void clearDocumentLines();
    void clearClient();
    void fillAccountsFromStored();
    void AddInvoiceToList(const PaidLine &line);
    ReceiptListingInput listingInput() const;
    void relist();
    bool move(const core::Answers &answers, int step);

    QString dataFolder_;
    QString workFolder_;
    std::unique_ptr<PaidRowsBuffer> documents_;
    std::unique_ptr<AccountLinesBuffer> accounts_;
    std::unique_ptr<DocumentChooserTarget> chooser_;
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
