// The save kernel of the returns: what the sales and purchase returns' saves
// and deletes do alike, written once. The checks (partner, dates, the
// ledger's period, accounts, VAT codes, the returned invoices, the rows kept)
// read the return's buffers through its line and account rows; the save's
// frame waits for the tables, checks a new number inside the transaction,
// runs the side's writes and sets the states after the commit; the delete's
// frame asks and removes. A side gives data and named hooks
// (`ReturnSaveSide`); the rows it writes are its own. The stored rows are
// removed and the account rows written by their keys through the helpers
// below.
#pragma once

#include "core/asks.h"
#include "documents/stored_codes.h"
#include "platform/forward.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace documents {

class DocumentSave;
class OpenReturn;

enum class ReturnSaved { Saved, NothingToSave, Stopped };

// What the checks let through.
struct ReturnChecked {
    StoredCodes codes;  // looked up again inside the write
    bool confirm = false;
    bool post = false;          // confirmed, dated where the ledger is kept
    bool linesDropped = false;  // rows returning nothing were left out
    QList<QVariantList> rows;   // the goods buffer's rows, read once for the save
    QList<int> kept;            // the rows saved, by their place in it
};

// What the side writes: the buffer's rows typed as the side's (all, and
// those the checks let through), its accounts and totals as they stand.
template <class Line, class Account, class Totals>
struct CheckedRows {
    QList<Line> all, lines;
    QList<Account> accounts;
    Totals totals;
    bool confirm = false, post = false;

    template <class Model>
    void take(const Model &m, const ReturnChecked &checked) {
        for (const QVariantList &row : checked.rows) all << m.lineOf(row);
        for (const int i : checked.kept) lines << all.at(i);
        accounts = m.accounts();
        totals = m.totals;
        confirm = checked.confirm;
        post = checked.post;
    }
};

// A side's save and delete.
struct ReturnSaveSide {
    // ---- the checks, in the order the user meets them
    int partner = 0;
    QString noPartner = {};                      // the refusal when there is none
    std::function<QString()> journalStart = {};  // the date the ledger is kept from
    bool vatCodesChecked = false;           // each row's VAT code must exist
    const char *invoiceHeaders = nullptr;   // the returned invoices' headers; null: not checked
    // A stored return's own refusal, before its save and its delete.
    std::function<std::optional<core::Ask>()> storedRefusal = {};
    bool keepZeroQuantities = true;
    // The side's own questions on the rows saved, asked with the checks
    // (before the write's transaction); anything but "Taip" stops the save.
    std::function<void(core::Checks &, const ReturnChecked &)> rowQuestions = {};
    // ---- the write
    QList<const char *> lockedTables = {};   // waited for before the save
    QList<const char *> writtenTables = {};  // told as written after the commit
    // Inside the transaction, the number free: what the save writes.
    std::function<void(DocumentSave &, const ReturnChecked &)> write = {};
    // After the commit, before the return's states are set.
    std::function<void(const ReturnChecked &)> saved = {};
    // Inside the delete's transaction: what the stored return wrote, gone.
    std::function<void()> remove = {};
};

// The save: nothing to save when unchanged; stopped by a check, a locked
// table or a taken number (message 4, the next free number proposed). A
// stopped save leaves the window as it was, the confirm box too.
ReturnSaved SaveReturnFrame(OpenReturn &m, const ReturnSaveSide &side, const core::Answers &answers,
                            const std::function<void()> &beforeCommit);
// The delete: the stored refusal, question 3, the side's removal in one
// transaction, then a new return. True when deleted; a removal that left the
// return's header rolls back and says so (a SaveAbort).
bool DeleteReturnFrame(OpenReturn &m, const ReturnSaveSide &side, const core::Answers &answers,
                       const std::function<void()> &beforeCommit);

// The header fields both returns write alike, into a new record: number,
// date, the partner, department, comment, term, debt account, contract,
// currency, the user and the day, packaging, the confirmed mark, the posted
// flag and the type "G".
void WriteReturnHeader(db::Table &h, const OpenReturn &m, int partner, const QString &partnerName, double packaging,
                       bool confirm, bool post);

// The goods a return's message or question names: "Prekė: 101".
QString ReturnGoodsText(int goods);

// An integer field of a stored confirmed return's header (TPoz "T", Tipas
// "G"); none when there is no such return.
std::optional<int> ConfirmedReturnField(const QString &folder, const char *table, int number, const char *field);

// Inside a transaction: the rows of a document (its number's range) or its
// record removed, each held as a source record first.
void RemoveStoredRows(const QString &folder, const char *table, int number);
void RemoveStoredRecord(const QString &folder, const char *table, int number);

// An account row's key: the sums of the rows of one key are written as one.
struct ReturnAccountKey {
    QString account = {};
    int side = 1, department = 0, project = 0, object = 0;
    QString item = {};
    bool operator<(const ReturnAccountKey &o) const;
};
using ReturnAccountSums = QMap<ReturnAccountKey, double>;

// A table of account rows (Bsask, Sapoz, Pkodas, Suma and these fields;
// null: not written).
struct AccountRowTable {
    const char *table, *number, *date;
    const char *project = nullptr, *object = nullptr, *item = nullptr;
};
// pirkim3.db: a purchase's account rows (a purchase return's own, a sales
// return's receiving purchase's).
extern const AccountRowTable kPurchaseAccountRows;
// One row per key, in the keys' order, its sum to the cent; `more` sets the
// table's other fields.
void WriteAccountRows(const QString &folder, const AccountRowTable &t, int number, const QString &date,
                      const ReturnAccountSums &sums, const std::function<void(db::Table &)> &more = {});

}  // namespace documents
