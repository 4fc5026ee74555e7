// The stock document written once: what the internal movement and the
// write-off share (the work tables of their lines and account preview, the
// header's number, date, reason and comment, the browse, the offer to save,
// the numbering, the department and reason look-ups, the editing of a line
// and the spread of a chosen quantity over the lots). What each side is
// stands in its StockDocumentSide; where they truly differ, a hook.
#pragma once

#include "core/asks.h"
#include "documents/stored_codes.h"
#include "printforms/container.h"
#include "stock/document_parts.h"
#include "stock/stock_documents.h"
#include "stock/workbook_lines.h"
#include "platform/forward.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace documents {
class DocumentSave;
}

namespace core {
struct CurrentDepartmentRecord;
struct CurrentGoodsRecord;
}

namespace stock {

struct IssueResult;
enum class IssueKind;

// How a save ended.
enum class StockSaved { Saved, NothingToSave, Stopped, Failed };

// A work table of the document: its name prefix, fields, key and indexes
// (written as workTableDef takes them).
struct StockWorkTable {
    const char *prefix;
    const char *fields;
    const char *key;
    QStringList indexes;
};

// The fields of a side's stored line rows that both sides write, by the
// side's names.
struct StockLineFields {
    const char *table;
    const char *number, *lineNo, *goods, *date, *price, *quantity, *amount;
    const char *account, *project, *object, *reason;
    // An issued row: the confirmed mark and its lot.
    const char *confirmed, *lotDocument, *lotLine, *lotKind;
};

// What a side of the stock document is.
struct StockDocumentSide {
    const char *caption;       // "Atsargų judėjimas"; a new one adds " - naujas"
    const char *headerTable;   // the stored headers, keyed by their number
    const char *numberField;
    int counter;               // the numbering counter of the settings
    // Prior from a number not stored reaches the one below it.
    bool priorBelowUnstored;
    StockWorkTable lines, accounts;
    // Closing with a save asked for closes only when it saved (not when
    // there was nothing to save).
    bool closesOnlyWhenSaved;
    // A save that failed marks the document changed.
    bool failedSaveMarksChanged;
    // A line the lots cannot cover unticks "Patvirtinti" (the movement's
    // rule); otherwise the box stays as it was.
    bool shortfallUnticks;
    // The re-confirm's refusals: no such document, not confirmed (%1 its number).
    const char *missingText, *unconfirmedText;
    // The header's confirmed mark ("T"), and the stored line rows.
    const char *headerConfirmed;
    StockLineFields stored;
    // How a line's lots at its price are issued, and the refusal of a
    // quantity above their balance (%1 the price, %2 the balance).
    IssueKind atPrice;
    const char *overBalanceText;
    // The workbook of lines the side imports, and the notice of a workbook
    // not there (0: the reader's reason after the path, as for any other).
    WorkbookLinesLayout workbook;
    int missingWorkbookNotice;
};

// One stored line row, as both sides write it; price, quantity and amount
// as they go in. An issued row names its lot.
struct StockLineRow {
    StockLineRow(int lineNo_, int goods_, double price_, int project_, int object_, int reason_)
        : lineNo(lineNo_), goods(goods_), price(price_), project(project_), object(object_), reason(reason_) {}
    int lineNo = 0, goods = 0;
    double price = 0, quantity = 0, amount = 0;
    std::optional<QString> account;  // none: the field left blank
    int project = 0, object = 0, reason = 0;
    std::optional<LotKey> lot;
};

// The stored line rows one save writes, each appended whole (a cursor
// insert would position the cursor on it again) with its fields' positions
// found once: the fields both sides write, then the side's own.
class StockLineRows {
public:
    StockLineRows(db::Table &t, const StockLineFields &fields, int number, const QString &date);
    ~StockLineRows();
    StockLineRows(const StockLineRows &) = delete;
    StockLineRows &operator=(const StockLineRows &) = delete;
    using Own = std::initializer_list<std::pair<const char *, QVariant>>;
    void append(const StockLineRow &row, Own own = {});

private:
    int at(const char *name);
    db::Table &t_;
    const StockLineFields &f_;
    int number_;
    QString date_;
    QHash<const char *, int> at_;
};

// The cells of a work table's row, by position.
struct RowAt {
    db::Table &t;
    int i(int pos) const;
    double f(int pos) const;
    QString s(int pos) const;
    bool b(int pos) const;
    std::optional<double> opt(int pos) const;  // empty for a null cell
};

// The buffers' rows typed: read, written and replaced through the row's own
// reader and values.
template <class Row>
QList<Row> readRows(const WorkRows &rows, Row (*from)(db::Table &)) {
    QList<Row> out;
    rows.readAll([&out, from](db::Table &t) { out << from(t); });
    return out;
}

template <class Row>
std::optional<Row> readRow(const WorkRows &rows, int key, Row (*from)(db::Table &)) {
    std::optional<Row> out;
    rows.readOne(key, [&out, from](db::Table &t) { out = from(t); });
    return out;
}

template <class Row>
QList<QVariantList> valuesOf(const QList<Row> &rows, QVariantList (*values)(const Row &)) {
    QList<QVariantList> out;
    out.reserve(rows.size());
    for (const Row &r : rows)
        out << values(r);
    return out;
}

// A row read, edited and written back; false when there is none.
template <class Row>
bool editRow(const WorkRows &rows, int key, Row (*from)(db::Table &), QVariantList (*values)(const Row &),
             const std::function<void(Row &)> &edit) {
    std::optional<Row> row = readRow(rows, key, from);
    if (!row)
        return false;
    edit(*row);
    rows.update(key, values(*row));
    return true;
}

// The accounts a department gives the lines: its stock account, the
// suffix of the goods' accounts, its price list.
struct DepartmentAccounts {
    QString account, suffix;
    int priceList = 0;
    void take(const core::CurrentDepartmentRecord &d);
    // The accounts emptied; the price list stays as it was.
    void clear() {
        account.clear();
        suffix.clear();
    }
};

// One lot's part of a quantity spread over a department's lots, oldest first.
struct LotPortion {
    double price = 0;      // the lot's cost in the price format
    double take = 0;       // what the spread takes from it
    double remaining = 0;  // what the lot has left
    double value = 0;      // the value of what it has left
};

class StockDocumentModel : public printforms::PrintSource {
public:
    ~StockDocumentModel() override;
    StockDocumentModel(const StockDocumentModel &) = delete;
    StockDocumentModel &operator=(const StockDocumentModel &) = delete;

    QString dataFolder() const { return dataFolder_; }
    QString workFolder() const { return work_.folder(); }
    QString pdbPath() const { return pdbPath_; }
    QString linesTable() const { return linesTable_; }
    QString accountsTable() const { return accountsTable_; }

    // Who answers the questions and reads the messages.
    core::Answers answers;

    // ---- header, as the edits show it
    int number = 0;      // the document shown
    QString numberText;  // its edit
    QString date;        // yyyy.mm.dd
    QString comment;
    QString reasonText;  // the header reason
    bool confirmBox = false;  // "Patvirtinti"

    // ---- state
    bool isNew = false;
    bool changed = false;
    bool confirmed = false;  // a stored confirmed document is shown
    bool printEnabled = false;
    // The list order the window steps in ("Nr").
    QString listOrder = QStringLiteral("Nr");
    StockSaved lastSave = StockSaved::NothingToSave;
    // Where the code the last save refused stands (empty: none refused).
    documents::CodePlace refusedCode;

    bool editable() const { return !readOnly_; }
    QString caption() const;
    int lineCount() const;

    void SetChanged() { changed = true; }
    virtual void ShowDocument() = 0;
    // "Gerai": true when saved or nothing to save; false when a check
    // stopped it or it failed (message 40 and the reason shown, every edit
    // kept). beforeCommit runs last inside the transaction (tests).
    bool Uzrasyti(const std::function<void()> &beforeCommit = {});
    // Question 2 when changed with an amount; false to stay where it is.
    bool OfferSave();
    // Question 2 at closing when changed with lines: true closes.
    bool closeQuestion();
    void dateExit();
    using Move = DocumentMove;
    bool move(Move m);
    // The lot chooser's result for a line: a quantity is spread over the
    // lots, else the chosen lot's price (and text) taken.
    void applyLotChoice(int key, double price, const QString &text, double quantity);

protected:
    StockDocumentModel(const StockDocumentSide &side, const QString &dataFolder, const QString &workFolder,
                       const QString &pdbPath);

    // The amount OfferSave asks about.
    virtual double documentAmount() const = 0;
    // The side's save in its one write transaction.
    virtual StockSaved runSave(const std::function<void()> &beforeCommit) = 0;
    // The codes the side stores that its window looks up when their field
    // is left.
    virtual documents::StoredCodes storedCodes() const = 0;
    // A save's first step once there is something to save: every code of
    // storedCodes() still in its dictionary; else the window's message for
    // the first one, refusedCode set, and false (a code marked
    // `unconfirmMark`, when not 0, unticks "Patvirtinti").
    bool codesKnown(int unconfirmMark = 0);
    // The save's transaction begun, first: the same codes looked up again
    // (another station may have deleted one since codesKnown); one gone
    // rolls `save` back and refuses as codesKnown does.
    bool codesKnownInWrite(documents::DocumentSave &save, int unconfirmMark = 0);
    // None unknown; else its refusal as codesKnown gives it, and false.
    bool knownOrRefused(const std::optional<documents::UnknownCode> &unknown, int unconfirmMark);
    // The stored document shown, "Patvirtinti" ticked and the full save run;
    // ENeraLikucio when it is not there or was not confirmed.
    void reconfirmStored(int stored, const std::function<void()> &beforeCommit);
    // ---- the save's steps
    // The save's checks answered; false when one stopped it (a refusal
    // marked `unconfirmMark`, when not 0, unticks "Patvirtinti").
    bool checksPass(const std::function<void(core::Checks &)> &check, int unconfirmMark);
    // The tables free of other stations' locks; false when the wait was given up.
    bool tablesFree(std::initializer_list<const char *> tables) const;
    // Inside the save: the first free number from `wanted` for a new
    // document; the one it gave way to in *taken.
    int takeFreeNumber(int wanted, int *taken) const;
    // The save's transaction begun: the counter kept, then for a new
    // document the number it takes (takeFreeNumber), for a stored one the
    // refusal when another station confirmed it meanwhile (issued once only).
    int beginSave(bool fresh, int number, int *taken) const;
    // The save's transaction ended: a new document's number kept in the
    // counter, then the commit.
    void endSave(documents::DocumentSave &save, bool fresh, int number,
                 const std::function<void()> &beforeCommit) const;
    // Whether stored rows of the number are in the table's current index.
    static bool anyStored(db::Table &t, int stored);
    // An issue's end: a lot locked, or the line's goods not covered, refuse
    // the save (the shortfall unticking the box as the side says).
    void issuedWhole(const IssueResult &r, int goods) const;
    // The stored rows of the number in the table's current index, each waited for.
    static void removeStored(db::Table &t, int stored);
    // After the commit: notice 4 for a number taken meanwhile, the saved
    // number, and the document shown again (a failure to show it is no
    // failure of the save: it is shown).
    void showSaved(int saved, int takenMeanwhile, const std::function<void()> &show);
    // The lot chooser's quantity spread, its price (in the price format) taken.
    virtual void spreadChosen(int key, double quantity) = 0;
    virtual void takeChosenPrice(int key, double price, const QString &text) = 0;

    // The lines of the workbook at path by the side's layout, the whole sheet
    // read first; false, and said, when the workbook cannot be read or one
    // of its numbers is refused: the document then takes none of its lines.
    bool readWorkbookLines(const QString &path, QList<WorkbookLine> *lines);

    static QString latin(const char *name) { return QString::fromLatin1(name); }
    // The code typed in an edit; -1 when it holds no number.
    static int codeOf(const QString &typed);
    // The number a new document takes: the counter's next, else the last stored + 1.
    int nextNumber() const;
    // The number edit left: when `checked`, no number is notice 3 (the shown
    // one put back, false), a taken one notice 4 and the next free one.
    bool numberLeft(bool checked);
    void keepTypedNumber(int typed);
    // The header reason left: 0 for an empty edit; false (notice 3) for no number.
    bool reasonLeft(int &reason);
    // The reason's name and account; false when there is none.
    bool reasonOf(db::Table &reasons, int reason, QString *name, QString *account = nullptr) const;
    // A department edit left: its accounts emptied, then its name and
    // accounts taken; none (notice 7 with the typed text) when not there.
    std::optional<core::CurrentDepartmentRecord> departmentLeft(const QString &typed, int code, QString &name,
                                                                DepartmentAccounts &into);
    // The goods code of an article; none when no goods item has it.
    std::optional<int> goodsOfArticle(const QString &article) const;
    // A quantity spread over the department's open lots, oldest first: each
    // lot's part. stopBefore: a lot is passed over once nothing is left to
    // take; else the lot that takes the last is the last one. `taken` says
    // the quantity was all taken.
    QList<LotPortion> spreadOverLots(int department, int goods, double quantity, bool stopBefore, bool *taken = nullptr);
    // The cost a line of goods just entered takes: the card's when the
    // department's lots hold stock at it, else the price of the oldest lot
    // with stock (the spread above takes them oldest first); the card's
    // when no lot holds any. A purchase leaves the card's price as it was,
    // often empty: a line at a price without stock could issue nothing.
    double priceFromLots(int department, int goods, double cardPrice);
    // A quantity above the balance at the line's price refused: the message
    // names the price and the balance.
    void refuseOverBalance(double price, double balance);
    // The key of the first line of the goods at the price; made (its key
    // returned by `make`) when there is none.
    int lineAtPrice(int goods, double price, const std::function<int()> &make) const;
    // "Pašalinti dokumento eilutę" after question 7: the line removed, the
    // document changed; false when not asked to.
    bool removeAsked(int key);
    // A lot's portion added to a line: its quantity, balance and the value
    // of the balance; its amount that value when it takes the whole
    // balance, else at its price.
    static void addPortion(const LotPortion &p, double &quantity, double &balance, double &value, double &amount,
                           double price);

    const StockDocumentSide &side_;
    QString dataFolder_;
    QString pdbPath_;
    WorkTables work_;
    QString linesTable_, accountsTable_;
    WorkRows lines_, accounts_;
    DocFormats f_;
    bool readOnly_ = false;
    int lineCounter_ = 0;
    std::unique_ptr<AccountChart> chart_;
    std::unique_ptr<KeptReads> reads_;
};

}  // namespace stock
