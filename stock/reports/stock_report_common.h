// What the stock balance and stock movement reports share: the code and
// article ranges of their query windows, the zero thresholds, number texts,
// the walk of the stocked goods, the document lines of the four stock
// document families read once per report in goods-code order, department
// names, and the work table a report window owns in the work folder.
#pragma once

#include "platform/db/db_types.h"
#include "core/forward.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace stock {

inline constexpr qint64 kLargestInteger = std::numeric_limits<qint32>::max();

// A goods, group or department range of a query edit: an empty edit gives
// the report's default ends; "a-b" is split at the first '-', one number
// fills both ends. An end that is no whole number (letters, an empty end)
// throws core::ConvertError, the conversion error of the application's
// handler.
struct CodeRange {
    qint64 from = -1;
    qint64 to = kLargestInteger;
    bool given = false;  // the edit held a text
    bool contains(qint64 v) const { return v >= from && v <= to; }
};
CodeRange parseCodeRange(const QString &typed, qint64 defaultFrom, qint64 defaultTo);
// "Prekių intervalas: " + "5 - 9" (both ends whenever the edit held a
// text), else the text for all ("Visos prekės.").
QString rangeLabel(const QString &caption, const CodeRange &range, const QString &allText);

// The head labels both reports show: "Prekių intervalas: " with the range
// (or "Visos prekės.") and the article text as typed, "Prekių grupė: ",
// "Padalinys: ", and "Dokumentai: nuo " + date + " d." or "Dokumentai: Visi
// dokumentai.".
struct ArticleRange;
QString goodsRangeLabel(const CodeRange &goods, const ArticleRange &articles);
QString groupRangeLabel(const CodeRange &groups);
QString departmentRangeLabel(const CodeRange &departments);
QString documentsFromLabel(const QString &documentsFrom);

// An article range of the article edit: "a-b" split at the first '-' with at
// most 10 characters after it, one article for both ends; compared as plain
// case-sensitive texts.
struct ArticleRange {
    bool set = false;
    QString from, to;
    QString typed;  // the edit's text as typed (appended to the goods label)
    bool contains(const QString &article) const { return !set || (article >= from && article <= to); }
};
ArticleRange parseArticleRange(const QString &typed);

// The quantity below which a quantity counts as zero: 10^-d for the
// purchase-price decimals d of 1, 2, 4 .. 8; 0.001 for any other d (0, 3).
double zeroThreshold(int purchasePriceDecimals);
// A quantity at least the threshold, or above it, in decimal terms: the
// binary noise of a difference (0.03 - 0.02) does not decide.
inline bool atLeastThreshold(double quantity, double threshold) {
    return (quantity < 0 ? -quantity : quantity) >= threshold * (1 - 1e-9);
}
inline bool aboveThreshold(double quantity, double threshold) {
    return (quantity < 0 ? -quantity : quantity) > threshold * (1 + 1e-9);
}
// Half away from zero to 2 decimals.
double r2(double v);
// v rounded half away from zero to the decimals and written with them; a
// value that rounds to zero has no sign.
QString fixedText(double v, int decimals);
// The report's display mask "0." + zeros for 1, 2, 4 .. 8 decimals ("0.0"
// for 1) and "0.000" for any other value, as decimals.
int windowDecimals(int decimals);
// The company's display mask ("0" for none, "0." + zeros) as decimals.
inline int maskDecimals(int decimals) { return decimals < 0 ? 0 : decimals; }
// The number text in the shortest general form of up to 15 significant
// digits with the decimal point given (empty for a missing value).
QString generalNumberText(const std::optional<double> &v, QChar decimalPoint);

// The company decimals a report formats with.
struct ReportDecimals {
    int quantity = 2;       // Pr_Kiek
    int purchasePrice = 2;  // Pirk_Kain
    int salePrice = 2;      // Pard_Kain
    static ReportDecimals company();
};

// ---------------------------------------------------------------- goods

// A stocked goods item as the reports walk it.
struct GoodsItem {
    int code = 0;
    QString name, unit;
    int group = 0;
    QString groupName;
};

// The goods of prekes.db in goods-code order within the code range, joined
// to their groups; visit() is called for each item of a group of kind "S"
// within the group range and the article range. Steps the progress by the
// goods record and stops (false) when a cancel is asked.
struct GoodsFilter {
    CodeRange goods, groups;
    ArticleRange articles;
};
// The number of goods records the walk steps over.
qint64 countGoods(const QString &dataFolder, const CodeRange &goods);
bool walkGoods(const QString &dataFolder, const GoodsFilter &filter, core::WorkProgress &progress,
               const std::function<void(const GoodsItem &)> &visit);

// ---------------------------------------------------------------- document lines

enum class DocFamily { Purchases, Sales, WriteOffs, Movements };

// A TPoz mark: blank, "T" or another text.
enum DocMark : quint8 { MarkBlank, MarkOther, MarkT };

// The texts of a document line's header, read only for document rows.
struct DocTexts {
    QString partner;       // TPav
    QString documentText;  // TFaktNr of a purchase, DokumentoNr of a sale
};

// A date "yyyy.mm.dd" as the number yyyymmdd (0 when empty), and back: the
// reports compare document dates as their texts compare.
int dateNumber(const QString &date);
QString dateText(int date);

// One line of a stock document with the header values the reports read,
// kept small: a report of all goods holds every line of a year.
struct DocLine {
    static constexpr int kBlank = std::numeric_limits<int>::min();
    int goods = 0;
    int date = 0;        // yyyymmdd
    qint64 number = 0;   // FaktNr, Nr
    qint64 lineNo = 0;   // EilNr
    int lineDepartment = kBlank;  // blank: the header's
    int headDepartment = 0;
    DocMark lineMark = MarkBlank, headMark = MarkBlank;
    bool returnDocument = false;  // header Tipas "G"
    bool returnTerm = false;      // Tipas "G" of the header's payment term
    bool notStocked = false;      // PNur "3"
    double quantity = 0;          // PrKiekis
    double price = 0;             // PrKaina; Savik of a sale; Kaina of a movement
    double salePrice = 0;         // Kaina of a sale
    double amount = 0;            // PrSuma
    double costShare = 0;         // PiSuma
    double profit = 0;            // Pelnas
    int sender = 0, receiver = 0;
    const DocTexts *texts = nullptr;
    int department() const { return lineDepartment != kBlank ? lineDepartment : headDepartment; }
    QString partner() const { return texts ? texts->partner : QString(); }
    QString documentText() const { return texts ? texts->documentText : QString(); }
};

// The room to reserve for a walk over a table's rows: its highest record
// number (found at the end of its key, where count(*) reads every page),
// capped, so a table of sparse numbers reserves no more than a large one.
size_t rowsToReserve(const QString &dataFolder, const db::SqlTable &table);

// One goods item's lines of a family.
using DocLines = std::span<const DocLine>;

// The lines of one family whose header exists, goods in the range, dated up
// to lastDate, each goods item's lines in the order of date, number and
// line. A range of goods is read in one statement in goods-code order
// through the line table's goods index, joined to the headers. All goods
// (a range not given) need nearly every line: the line table is then read
// in its own order and the header table once, and the lines are sorted in
// memory, which costs a small part of a walk through the index. Texts are
// read only when withTexts.
class DocLineReader {
public:
    DocLineReader(const QString &dataFolder, DocFamily family, const CodeRange &goods, const QString &lastDate,
                  bool withTexts);
    ~DocLineReader();
    DocLineReader(const DocLineReader &) = delete;
    DocLineReader &operator=(const DocLineReader &) = delete;

    // The lines of the goods item (valid until the next call); the reader
    // moves past any lines of lower codes. Items must be asked for in
    // rising order.
    DocLines linesOf(int goods);

    // The statement of the family over a range of goods.
    static QString sql(const QString &dataFolder, DocFamily family, bool withTexts);
    // The tables read whole for all goods (the query-plan check names them).
    static QStringList tablesReadWhole();

private:
    void read();
    void readWhole();
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A column as QVariant::toLongLong and toDouble read it (a blank as 0),
// without a QVariant for the usual kinds.
qint64 scanInteger(const db::Query &q, int c);
double scanReal(const db::Query &q, int c);
// Whether a mark or kind column holds the one letter (spaces cut), read as
// SQLite holds it.
bool scanIs(const db::Query &q, int c, char value);
// A date text yyyy.mm.dd as the number yyyymmdd (0 when blank), any other
// text as CAST(substr(t, 1, 4) || substr(t, 6, 2) || substr(t, 9, 2) AS
// INTEGER) takes it, without making those texts.
int scanDate(const db::Query &q, int c);

// Every line of a family dated up to lastDate whose header exists, in the
// line table's own order: the header table read once, then the line table
// once, each value read as SQLite holds it (no QVariant per column) and
// nothing kept but the headers. A report that needs the lines in goods
// order keeps what it needs of each line itself.
class DocLineScan {
public:
    DocLineScan(const QString &dataFolder, DocFamily family, const QString &lastDate, bool withTexts);
    ~DocLineScan();
    DocLineScan(const DocLineScan &) = delete;
    DocLineScan &operator=(const DocLineScan &) = delete;

    // The room to reserve for the lines (rowsToReserve of the line table).
    size_t rowsToReserve() const;
    // Line values the caller does not use are not read (left 0): a walk of
    // every line reads fewer columns.
    enum class Value { SalePrice, Amount, CostShare, Profit };
    void leaveOut(std::initializer_list<Value> values);
    // visit() gets each line, the same object refilled, with its header's
    // values; its texts (withTexts) stay valid while the scan lives.
    void run(const std::function<void(const DocLine &)> &visit);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Department names of Padal.db, each read once by its key.
class DepartmentNames {
public:
    explicit DepartmentNames(const QString &dataFolder);
    ~DepartmentNames();
    // Pava; empty when the department is missing.
    QString name(int code);

private:
    QString folder_;
    QHash<int, QString> names_;
    std::unique_ptr<db::Table> table_;
};

// ---------------------------------------------------------------- the work table

// A report table's definition: the key fields Padal, PrGrupe, PrKodas,
// OpKodas, EilNr (the primary index, in that order) and then the fields given.
db::TableDef reportTableDef(const QList<db::FieldDef> &fields);

// The values of one work-table row, bound into the insert in the fields'
// order as they are given: no list of values made for every row.
class WorkTableRow {
public:
    void null();
    void integer(qint64 value);
    void real(double value);
    void real(const std::optional<double> &value);  // absent: null
    void text(const QString &value);
    void textOrNull(const QString &value);  // empty: null

private:
    friend class ReportWorkTable;
    WorkTableRow(db::Query &q, int first) : q_(q), pos_(first) {}
    db::Query &q_;
    int pos_;
};

// A work table of one report window in the work folder, named from a base
// name and a time tag, dropped with it.
class ReportWorkTable {
public:
    ReportWorkTable(const QString &workFolder, const QString &baseName, const db::TableDef &def);
    ~ReportWorkTable();
    ReportWorkTable(const ReportWorkTable &) = delete;
    ReportWorkTable &operator=(const ReportWorkTable &) = delete;

    const QString &folder() const { return folder_; }
    const QString &name() const { return name_; }
    // The table's SQL name (a query on the work folder must exist).
    QString sqlName() const;
    // SELECT of every field in the key's order.
    QString selectInKeyOrder() const;
    // Empties the table and writes count rows in one transaction, all of
    // them or none; row(i, values) gives row i, a value per field.
    void replaceRows(qint64 count, const std::function<void(qint64 i, QVariantList &values)> &row);
    // The same, each row's values bound as given (a report of hundreds of
    // thousands of rows).
    void writeRows(qint64 count, const std::function<void(qint64 i, WorkTableRow &row)> &row);
    // The same left until the table is next asked for by filledName(): a
    // window shows its rows from memory, and a year's hundreds of thousands
    // of rows need not wait for the table. row must stay valid until then
    // (the report's own rows); a later call replaces an unwritten one.
    void writeRowsOnDemand(qint64 count, std::function<void(qint64 i, WorkTableRow &row)> row);
    // The table's name, the rows left for it written first.
    QString filledName();

private:
    void write(qint64 count, const std::function<void(qint64 i, WorkTableRow &row)> &row);

    QString folder_, name_;
    db::TableDef def_;
    struct Pending {
        qint64 count = 0;
        std::function<void(qint64 i, WorkTableRow &row)> row;
    };
    std::optional<Pending> pending_;
};

}  // namespace stock
