// The stock movement over a period ("Atsargų judėjimas"): for every stocked
// goods item its opening balance on the day before the period, its
// purchases, sales (at cost or at sale price), write-offs and internal
// movements in the period, the profit of its sales and its closing balance,
// as quantity, average price and amount, by goods groups or departments and
// down to the documents. A report of all goods reads each line table once,
// keeping only the lines that count; the rows are built while walking the
// goods and kept packed in memory, a document row as its line (its text
// made when read); the work table At601 of the window gets them when it is
// first asked for. Window-free: the query window passes the parameters.
#pragma once

#include "printforms/container.h"
#include "stock/reports/stock_report_common.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace stock {

struct MovementParams {
    QString dataFolder, workFolder;
    QString heading;  // the company heading: name - code
    QString periodStart, periodEnd;  // yyyy.mm.dd
    CodeRange goods, groups, departments;  // -1 .. the largest integer when empty
    ArticleRange articles;
    bool salePrices = false;  // "Pardavimo kaina"; cost ("Savikaina") otherwise
    int grouping = 0;         // 0 none, 1 goods groups, 2 departments
    int detail = 0;           // 0 "Trumpai", 1 "Prekių galutinės sumos", 2 "Detaliai (dokumentai)"
    QString documentsFrom;    // empty: every document
    bool showEmptyRows = false;
    bool supplierNumbers = false;  // " Rodyti tiekėjo faktūros nr."
    ReportDecimals decimals;
};

// The day before a date text; core::ConvertError when it is no date.
QString DayBeforeText(const QString &date);

// The value columns of At601.
enum MovementColumn { McPradLikutis, McPirkimai, McPardavimai, McNurasymai, McVJudejimas, McPelnas, McGalLikutis, McCount };

// A row of At601; a value never received is blank.
struct At601Row {
    int Padal = 0, PrGrupe = 0, PrKodas = 0, OpKodas = 0, EilNr = 0;
    QString Pavadinimas;
    std::array<std::optional<double>, McCount> v;
    bool isTotal() const { return PrKodas == 0 && OpKodas == 0 && EilNr == 0; }
    bool isSeparator() const { return OpKodas == 50; }
    bool isDocument() const { return OpKodas != 0 && OpKodas != 50; }
    bool operator==(const At601Row &) const = default;
};

enum class MovementPass { Purchases, Sales, WriteOffs, Movements };
enum class MovementPhase { Opening, Period };

// What one line brings to the rules (a movement line one per side in the
// range): the department of its prefix, the pass's column with its
// quantity and amount, the balance's change, the unit price, the profit of
// a sale and the document row's text and values.
struct StockMove {
    int department = 0;
    int column = McPirkimai;
    double columnQuantity = 0, columnAmount = 0;
    double balanceQuantity = 0, balanceAmount = 0;
    double price = 0;
    std::optional<double> profit;
    QString text;
    double documentQuantity = 0, documentAmount = 0;
    bool operator==(const StockMove &) const = default;
};

struct MovementRules {
    MovementPhase phase = MovementPhase::Period;
    int openingDate = 0, periodStart = 0, periodEnd = 0;  // yyyymmdd
    CodeRange departments;
    bool salePrices = false;
    bool supplierNumbers = false;
    bool texts = false;
};
// The moves of a line in the phase; none when it does not count.
std::vector<StockMove> stockMoves(MovementPass pass, const DocLine &line, const MovementRules &rules);

// The seven totals.
struct MovementTotals {
    std::array<double, McCount> v{};
};

// The rows of At601 in key order, packed: a document row of a kept line is
// its key and the line, its text made when the row is read.
class MovementRowStore;

// The rows of At601 while the walk builds them, found by their key.
class MovementRows {
public:
    explicit MovementRows(const MovementParams &params);
    ~MovementRows();
    MovementRows(const MovementRows &) = delete;
    MovementRows &operator=(const MovementRows &) = delete;

    // One pass over the lines of an item in a phase.
    void pass(MovementPass pass, MovementPhase phase, const GoodsItem &item, DocLines lines);
    // Reads the lines of all goods once, each table in its own order, and
    // keeps those that count in a phase (their figures and what their texts
    // are made of), for passKept; the moves they make.
    size_t keepAllLines();
    // The same pass over the item's kept lines of the family.
    void passKept(MovementPass pass, MovementPhase phase, const GoodsItem &item);
    // The rows in key order, taken out of the builder.
    std::unique_ptr<MovementRowStore> takeStore();
    std::vector<At601Row> takeSorted();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The report of one window; the print container of type 50 reads it.
class StockMovementReport : public printforms::PrintSource {
public:
    // ConvertError when the period start is no date.
    explicit StockMovementReport(MovementParams params);
    ~StockMovementReport() override;

    // Both phases of the four passes over every stocked goods item, the
    // table written, the empty rows removed, the closing balances of the
    // total rows and the totals, the rows read back. A cancel keeps the rows
    // built so far, without the rest.
    void Calculate(core::WorkProgress *progress = nullptr);
    void AddPurchases(const GoodsItem &item, DocLines lines);
    void AddSales(const GoodsItem &item, DocLines lines);
    void AddWriteOffs(const GoodsItem &item, DocLines lines);
    void AddInternalMovements(const GoodsItem &item, DocLines lines);

    const MovementParams &params() const { return p_; }
    // The rows in the table's key order.
    size_t rowCount() const;
    At601Row row(size_t i) const;
    // Every row (a copy; the outputs walk row by row).
    std::vector<At601Row> rows() const;
    const std::optional<MovementTotals> &totals() const { return totals_; }
    bool cancelled() const { return cancelled_; }
    // At601, its rows written first when they are not yet.
    QString tableName() const;
    QString tableFolder() const;
    const QString &openingDate() const { return opening_; }

    QString caption() const;
    QString goodsLabel() const;
    QString groupLabel() const;
    QString departmentLabel() const;
    QString documentsLabel() const;
    QString openingLabel() const;  // "LIKUTIS " + opening date + " d."
    QString closingLabel() const;
    QString salesCaption() const;  // "Pardavimai (savikaina) " or "Pardavimai (pard. kaina) "
    // A total as the window shows it: "0.00" padded to 11; empty after a cancel.
    QString totalText(MovementColumn column) const;

private:
    void finish(core::WorkProgress &progress);

    MovementParams p_;
    QString opening_;
    MovementPhase phase_ = MovementPhase::Opening;
    std::unique_ptr<ReportWorkTable> table_;
    std::unique_ptr<MovementRows> build_;
    std::unique_ptr<MovementRowStore> rows_;
    std::optional<MovementTotals> totals_;
    bool cancelled_ = false;
};

db::TableDef at601Def();

}  // namespace stock
