// The money document written once: what a receipt (TIplaukos) and a payment
// (TMokejimas) share without their windows. The header as its edits hold
// it, the state (new, copy, modified, confirmed, posted, advance, refund, by
// code), the paid documents and account lines in their work tables, showing
// a stored document, starting a new one, the header edits both have, the
// listings, the paid rows, moves, the save asked for and the delete. The
// side's tables, numbering and rules are data (`MoneySide`, money_side.h);
// where the two truly differ, the side answers a named hook.
#pragma once

#include "core/asks.h"
#include "documents/stored_codes.h"
#include "payments/payment_buffers.h"
#include "platform/forward.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace core {
using CurrentEmployeeRecord = std::array<QString, 8>;
struct CurrentPaymentMethodRecord;
class ReferenceLookups;
}
namespace ddf::rows {
struct ipl2;
struct mok1;
}

namespace payments {

class DocumentChooserTarget;
struct AccountLinesResult;
struct Listing;
struct MoneySide;
struct PaidAccountInputs;
struct PaidListingInput;
using PaidLine = ddf::rows::ipl2;  // as paid_amounts.h names it

enum class SaveOutcome {
    Saved,
    NothingToSave,  // not modified
    Stopped,        // a check or the lock wait said no; nothing written
};

class MoneyDocumentModel {
public:
    virtual ~MoneyDocumentModel();
    MoneyDocumentModel(const MoneyDocumentModel &) = delete;
    MoneyDocumentModel &operator=(const MoneyDocumentModel &) = delete;

    QString dataFolder() const { return dataFolder_; }
    PaidRowsBuffer &documents() { return *documents_; }
    AccountLinesBuffer &accounts() { return *accounts_; }
    const MoneySide &side() const { return side_; }

    // ---- the header, as its edits hold it
    qint64 number = 0;            // Edit1
    QString paymentDate;          // Edit2
    QString operationDate;        // Edit3
    QString methodText;           // Edit4
    QString documentNumber;       // Edit15 (Pnum)
    QString bankAccount;          // Edit5
    QString clientText;           // Edit6
    QString employeeText;         // EditAsmuo
    QString comment;              // EditTekstas
    QString contractText;         // EditSutartis
    QString financialDepartment;  // SkolPadalEdit
    int currency = 0;
    double rate = 1;
    int units = 1;
    double amount = 0;   // Edit10
    double costs = 0;    // the additional costs
    bool confirmBox = false;  // Box1
    bool advance = false;     // Box3
    bool refund = false;      // GrazinimasBox

    // ---- state
    bool isNew = false;
    bool copy = false;
    bool modified = false;
    bool confirmed = false;
    bool posted = false;
    bool listed = false;
    bool byCode = true;
    bool otherCurrency = false;
    QString moneyAccount;
    QString methodBankAccount;
    QString employeeAccount;
    QString clientName;
    QString employeeName;
    int clientKind = 0;
    QString listOrder = QStringLiteral("Mnum");
    int currentRow = -1;  // the grid's row (index in list order)
    // Where the code the last save refused stands (empty: none refused).
    documents::CodePlace refusedCode;

    // Asks for a missing rate (the window's rate dialog); none: the rate stays 1.
    std::function<bool(int currency, const QString &date)> askRate;

    int client() const;
    int employee() const;
    int method() const;
    bool editLocked() const { return posted; }
    bool deleteEnabled() const { return !posted; }
    // Which boxes a click can change, and why the rest cannot, said once:
    // a posted document is read-only; on a confirmed one "Patvirtinti"
    // stays ticked and the advance and refund marks stay as stored.
    bool confirmBoxEnabled() const;
    bool kindBoxesEnabled() const { return !confirmed; }
    QString lockReason() const;

    // ---- record commands and lifecycle
    // Question 2 before moving on when modified with an amount: "Taip"
    // saves. False: stay (the save failed or "Atsisakyti").
    bool AskSaveChanges(const core::Answers &answers);
    bool Ankstesnis(const core::Answers &answers);
    bool Kitas(const core::Answers &answers);
    bool Pirmas(const core::Answers &answers);
    bool Paskutinis(const core::Answers &answers);
    // Saves; a failure shows message 40 and its reason through answers.
    bool Uzrasyti(const core::Answers &answers, const std::function<void()> &beforeCommit = {});
    // Question 3, then the document's rows go and what it paid is taken back.
    bool Pasalinti(const core::Answers &answers, const std::function<void()> &beforeCommit = {});
    void SetModified();

    // ---- header edits; false: the focus goes back to the edit
    bool Edit1Exit(const QString &text);
    bool Edit2Exit(const QString &text);
    bool Edit3Exit(const QString &text);
    bool Edit4Exit(const QString &text);
    // The box's state after the click.
    bool Box1Click(bool checked);
    bool Box3Click(bool checked);
    bool GrazinimasBoxClick(bool checked);
    bool Edit10Exit(const QString &text);
    // The keypad '+' in the amount edit: the total open debt, distributed.
    void Edit10Plus();
    bool EditSutartisExit(const QString &text);
    void ShowCurrency(bool reload);

    // ---- paid rows
    void DistributeAmount();
    void BuildAccountLines();
    void setPaidAmount(int nr, double value);
    // The keypad '+' in the amount column: the row paid in full.
    void payRowInFull(int nr);
    // A standing code typed into a row of a document by code (GridColExit);
    // false when no such code.
    bool setRowCode(int nr, const QString &code);
    void setRowDimensions(int nr, int department, int project, int object, const QString &item);
    void setRowText(int nr, const QString &text);
    // A new row at the end of a document by code; its Nr.
    int appendCodeRow();
    // The chooser of documents in other currencies writes into this document.
    DocumentChooserTarget &chooserTarget();

protected:
    // Empty folders follow the open database's data and work folders.
    MoneyDocumentModel(const MoneySide &side, const QString &dataFolder, const QString &workFolder);

    // The kernel's bodies of the sides' named commands.
    void startNew(bool copyRequested);
    bool showDocument(qint64 number);
    void relist();
    void listOpen();
    void listRefundable();
    void clearDocumentLines();
    void clearClient();
    void fillAccountInputs(PaidAccountInputs &in) const;
    void fillListingInput(PaidListingInput &in) const;
    // The typed employee (EditAsmuo): its name and account (purchase role
    // 111 when its own is not in the chart). False: no such employee
    // (message 7); true with none when the edit is empty.
    bool typedEmployee(const QString &text, std::optional<core::CurrentEmployeeRecord> &found);

    // ---- hooks: where the two sides truly differ
    // The total of the listed debts (totalOpenDebt, totalDebt).
    virtual double &openDebt() = 0;
    // The amount the distribution spreads: the receipt keeps it apart from
    // the amount the lines sum to, the payment spreads its amount.
    virtual double &distributed() = 0;
    // The side's own header (TSask, the sides' own fields) and the client
    // and employee of a stored document, after the shared fields are read.
    virtual void showSideHeader(const ddf::rows::mok1 &h) = 0;
    // The side's own state a shown or new document starts from.
    virtual void clearShown() {}
    // A new document's own header fields emptied (not for a copy).
    virtual void clearSideHeader() = 0;
    virtual void clearSideClient() = 0;
    // The stored lines are shown: the receipt's paid documents text.
    virtual void storedLinesShown() {}
    // A shown stored line that pays a document: the receipt's contract.
    virtual void storedLineShown(PaidRow &, const PaidLine &) {}
    // A document shown as a copy.
    virtual void shownAsCopy() {}
    // The method's own fields (the receipt's series, the payment's bank code).
    virtual void methodRead(const core::CurrentPaymentMethodRecord &m) = 0;
    // The method typed: the document number it proposes.
    virtual void methodTyped(const core::CurrentPaymentMethodRecord &m) = 0;
    // The rate follows a date edit (changed: the date differs from before).
    virtual bool rateFollowsDate(bool changed) const = 0;
    virtual bool relistsOnNewDate() const { return true; }
    // Why the confirm box stays off; empty: it may be ticked.
    virtual QString confirmRefusal() const = 0;
    virtual void contractCleared() {}
    virtual void contractChosen(int) {}
    virtual void newCodeRow(PaidRow &) {}
    // A stored line's document added to the list while showing: its open
    // debt in the document's currency, the side's advance account (the
    // account of an advance row whose prepayment invoice names none) and
    // what else the side's row takes from the document.
    virtual double listedDebt(bool rateFound, int docCurrency, double ownDebt, double baseDebt) const = 0;
    virtual QString advanceAccount(int department) const = 0;
    virtual void listedDocument(db::Table &, PaidRow &) {}
    virtual Listing openListing() = 0;
    virtual Listing refundableListing() = 0;
    virtual void listingTaken(const Listing &) {}
    // The side's account lines from its inputs (the shared ones filled by
    // fillAccountInputs), and what the side keeps of their result.
    virtual AccountLinesResult buildAccountLines() = 0;
    virtual void accountLinesBuilt(const AccountLinesResult &out) = 0;
    virtual void storedAccountsRead() {}
    virtual void startNewDocument(bool copyRequested) = 0;
    virtual SaveOutcome saveDocument(const core::Answers &answers, const std::function<void()> &beforeCommit) = 0;

    const MoneySide &side_;
    QString dataFolder_;
    QString workFolder_;
    std::unique_ptr<PaidRowsBuffer> documents_;
    std::unique_ptr<AccountLinesBuffer> accounts_;
    std::unique_ptr<DocumentChooserTarget> chooser_;

private:
    friend class MoneyChooserTarget;
    void fillAccountsFromStored();
    void addDocumentToList(const PaidLine &line);
    bool move(const core::Answers &answers, int step);
};

}  // namespace payments
