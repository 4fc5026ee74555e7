// The stock balance at a date ("Atsargų likučiai datai"): the balance of
// every stocked goods item recomputed from the four stock document families
// (purchases, sales at cost, write-offs, internal movements) up to the date,
// at its average price, by goods groups or departments and down to the
// operations and documents. Each line table is read once, keeping only the
// lines that count with their figures; the rows (At600's) are built while
// walking the goods and kept packed in memory, without a work table, a
// document row as its line (its text made when read). Window-free: the
// query window passes the parameters.
#pragma once

#include "core/big_buffer.h"
#include "printforms/container.h"
#include "stock/reports/stock_report_common.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stock {

struct BalanceParams {
    QString dataFolder, workFolder;
    QString heading;  // the company heading: name - code
    QString date;     // yyyy.mm.dd
    CodeRange goods{-1, kLargestInteger};
    CodeRange groups{-1, 32600};
    CodeRange departments{-1, 32600};
    ArticleRange articles;
    QString documentsFrom;  // yyyy.mm.dd, empty: all
    bool showEmptyRows = false;
    bool showAllMoved = false;  // " Rodyti visas judėjusias prekes"
    int grouping = 0;           // 0 none, 1 goods groups, 2 departments
    int detail = 0;             // 0 .. 3
    ReportDecimals decimals;
};

// A row of At600.
struct At600Row {
    int Padal = 0, PrGrupe = 0, PrKodas = 0, OpKodas = 0, EilNr = 0;
    QString Pavadinimas;
    QString Mvnt;  // "M.vnt."
    std::optional<double> Kiekis, Kaina;  // blank on department and group rows
    double Suma = 0;
    QString PrKodasTxt;
    bool isTotal() const { return PrKodas == 0 && OpKodas == 0 && EilNr == 0; }
    bool isItem() const { return PrKodas != 0 && OpKodas == 0 && EilNr == 0; }
    bool operator==(const At600Row &) const = default;
};

enum class BalancePass { Purchases, Sales, WriteOffs, Movements };

// Operation codes of the document rows and the operation totals.
inline constexpr int kBalanceDocumentCode[] = {10, 20, 30, 40};
inline constexpr int kBalanceTotalCode[] = {15, 25, 35, 45};

// What one counted line brings to the rows (a movement line one entry per
// side in the range): its department, the line's quantity Q, price P and
// value V (negative for a return), the signs of its balance effect B and of
// its own figures O, and its document text.
struct BalanceEntry {
    int department = 0;
    double quantity = 0, price = 0, value = 0;
    int balanceSign = 1;
    int ownSign = 1;
    QString text;
    bool operator==(const BalanceEntry &) const = default;
};

// The rules of which lines count, as the parameters give them.
struct BalanceRules {
    int date = 0;  // yyyymmdd: lines dated after it do not count
    CodeRange departments{-1, 32600};
    int purchasePriceDecimals = 2;
    bool texts = false;  // document texts are made (detail 3)
};
// The entries of a line; none when the line does not count.
std::vector<BalanceEntry> balanceEntries(BalancePass pass, const DocLine &line, const BalanceRules &rules);

// r2 of an amount (the same double for every input), without making its
// text when the amount already is the double of a number of cents.
double balanceR2(double v);

// The five totals of the walk.
struct BalanceTotals {
    double purchases = 0, sales = 0, writeOffs = 0, movements = 0, balance = 0;
};

// The counted lines of a report of all goods, kept for the walk; a
// document row's text is made from its line when the row is read.
class BalanceLineStore;

// The rows of a report, packed: the key, the figures and the three texts
// (UTF-8 in one buffer), or for a document row the line its text is made
// of. A report by documents holds a row per counted line.
class BalanceRowStore {
public:
    // Adds a row; marked: a row of an item whose balance is zero.
    void add(const At600Row &row, bool marked);
    // Adds a document row of a kept line: its key, and its figures and text
    // those of the line (setLines first).
    void addDocument(const int (&key)[5], bool marked, quint64 line);
    // The kept lines the document rows' texts are made of.
    void setLines(std::shared_ptr<const BalanceLineStore> lines);
    size_t size() const { return rows_.size() + documents_.size(); }
    bool empty() const { return size() == 0; }
    At600Row at(size_t i) const;
    // Puts the rows in key order (keys are unique).
    void sortByKey();
    // Drops the marked rows.
    void removeMarked();
    void clear();
    void reserve(size_t rows);
    void reserveDocuments(size_t rows);

private:
    static constexpr size_t kTextBlock = size_t(1) << 20;
    struct Packed {
        int key[5];
        quint8 flags;  // 1 quantity set, 2 price set, 4 marked, 8 text of a kept line
        double quantity, price, value;
        quint64 text;  // block of texts_ (high half) and offset of the three texts in it; or the line
    };
    // A document row of a kept line: its key and the line (its figures and
    // text are the line's), 24 bytes instead of a row's 56 and its text.
    struct Document {
        int key[5];
        quint32 line;  // 31 marked, 30 the sending side, 28-29 the family, 0-27 the line
    };
    core::BigVector<Packed> rows_;
    core::BigVector<Document> documents_;
    // Both kinds in key order once sorted (31: a document), when there are documents.
    core::BigVector<quint32> order_;
    std::vector<std::string> texts_;
    std::string scratch_;
    std::shared_ptr<const BalanceLineStore> lines_;
    void merge();
};

// The rows of At600 while the walk builds them, found by their key. The
// rows of the item being walked are kept apart; once the walk moves on,
// they go to the packed store, marked when the item's balance (in its
// department or group) is zero.
class BalanceRows {
public:
    BalanceRows(const BalanceParams &params, const QString &dataFolder);
    ~BalanceRows();
    BalanceRows(const BalanceRows &) = delete;
    BalanceRows &operator=(const BalanceRows &) = delete;

    // One pass over the lines of an item; adds the pass's value and quantity.
    struct PassResult {
        bool found = false;
        double value = 0, quantity = 0;
    };
    PassResult pass(BalancePass pass, const GoodsItem &item, DocLines lines);
    // The same over the item's kept lines of the family (a report of all
    // goods): each line's entries were found when it was read.
    PassResult passKept(BalancePass pass, const GoodsItem &item);
    // Reads the lines of all goods once, each table in its own order, and
    // keeps those that count, for passKept; the rows they will make at most
    // (a movement's two sides twice).
    size_t keepAllLines();
    // The zero item row of a goods item without purchases.
    void addEmptyItemRow(const GoodsItem &item);
    // Room for the rows of a report by documents.
    void reserve(size_t rows);
    // The rows in key order, taken out of the builder.
    std::vector<At600Row> takeSorted();
    // The same, packed; the rows of zero balances marked.
    BalanceRowStore takeStore();

private:
    // line: the kept line of a document row's text (0: the entry's text).
    void post(BalancePass pass, const GoodsItem &item, const BalanceEntry &e, int date, int *documents,
              quint64 line = 0);
    void take(BalancePass pass, const GoodsItem &item, const BalanceEntry &e, int date, int *documents,
              PassResult &result, quint64 line);
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The report of one window: its parameters, its work table, its rows in the
// table's order, its totals and labels. The print container of type 51
// reads it.
class StockBalanceReport : public printforms::PrintSource {
public:
    explicit StockBalanceReport(BalanceParams params);
    ~StockBalanceReport() override;

    // The walk over the goods with the four passes, the table written, the
    // zero balances removed, the rows read back. A cancel keeps the rows
    // built so far, without the removal and the totals.
    void CalculateBalances(core::WorkProgress *progress = nullptr);
    // The passes over one item's lines (the walk reads them).
    BalanceRows::PassResult CalculatePurchases(const GoodsItem &item, DocLines lines);
    BalanceRows::PassResult CalculateSalesAtCost(const GoodsItem &item, DocLines lines);
    BalanceRows::PassResult CalculateWriteOffs(const GoodsItem &item, DocLines lines);
    BalanceRows::PassResult CalculateInternalMovements(const GoodsItem &item, DocLines lines);

    const BalanceParams &params() const { return p_; }
    // The rows in the table's key order.
    size_t rowCount() const { return rows_.size(); }
    At600Row row(size_t i) const { return rows_.at(i); }
    // Every row (a copy; the outputs walk row by row).
    std::vector<At600Row> rows() const;
    // Empty after a cancel.
    const std::optional<BalanceTotals> &totals() const { return totals_; }
    bool cancelled() const { return cancelled_; }
    double zeroThreshold() const;

    // "Atsargų likučiai " + date + " dienai."
    QString caption() const;
    QString goodsLabel() const;       // Label2
    QString groupLabel() const;       // Label3
    QString departmentLabel() const;  // Label10
    QString documentsLabel() const;   // Label11
    // A total box: "0.00" padded to 10; empty after a cancel.
    enum class Total { Purchases, Sales, WriteOffs, Movements, Balance };
    QString totalText(Total t) const;

private:
    BalanceParams p_;
    std::unique_ptr<BalanceRows> build_;
    BalanceRowStore rows_;
    std::optional<BalanceTotals> totals_;
    bool cancelled_ = false;
};

}  // namespace stock
