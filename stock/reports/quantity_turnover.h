// The stock quantity turnover ("Atsargų kiekinė apyvarta"): for every goods
// item and purchase price the opening balance, receipts, issues and closing
// balance of a period, as a quantity row and a cost value row. Each document
// family is read once; the rows are summed in memory by goods code and price
// (integers: a price's text made once per distinct price) and put in the
// order chosen there (the collation applied once per distinct name). The
// work table PadJud of the window is written once, when it is first asked
// for (tableName()): the window and its outputs read the rows in memory.
#pragma once

#include "stock/reports/stock_report_common.h"
#include "core/forward.h"

#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace stock {

// "Atsargos": "  Visos", "  Tik panaudotos", "  Nenaudotos".
enum class TurnoverGoods { All, Used, Unused };
// "Pagal": "  Kodą", "  Pavadinimą", "  Grupę".
enum class TurnoverOrder { Code, Name, Group };

struct QuantityTurnoverParams {
    QString dataFolder, workFolder;
    QString periodStart, periodEnd;  // yyyy.mm.dd
    // As typed: "a-b" or one code; empty for the defaults.
    QString departments, groups, goods, suppliers;
    bool rollUp = false;                // "Pridėti pagr.padalinio poskyrius"
    bool quantityAndValueOnly = false;  // "Tik kiekis ir suma": no prices
    TurnoverGoods which = TurnoverGoods::All;
    TurnoverOrder order = TurnoverOrder::Code;
    ReportDecimals decimals;
};

// EilPoz of a PadJud row.
enum PadJudKind { PjQuantity = 1, PjValue = 2, PjGroupTotal = 3 };
// Kod of a group total row.
inline constexpr qint64 kTurnoverGroupTotalCode = 2147483640;
// The sort name of a group total row: after every goods name.
QString turnoverGroupSortName();

struct PadJudRow {
    qint64 Kod = 0;
    std::optional<qint64> Kodas;  // quantity rows
    std::optional<double> Kain;   // none when prices are not separated
    int EilPoz = PjQuantity;
    QString Pavadinimas, MVnt;
    std::optional<double> Kaina;  // quantity rows
    double Plikut = 0, Pajam = 0, Islai = 0, Glikut = 0;
    QString Pavad;
    int Grupe = 0;
};

class QuantityTurnover {
public:
    // core::ConvertError for a range that is no number.
    explicit QuantityTurnover(QuantityTurnoverParams params);
    ~QuantityTurnover();
    QuantityTurnover(const QuantityTurnover &) = delete;
    QuantityTurnover &operator=(const QuantityTurnover &) = delete;

    // The five passes, the removals and group totals, the closing balances;
    // PadJud written once. A cancel keeps the rows so far in code order,
    // nothing removed, without closing balances or totals.
    void Calculate(core::WorkProgress *progress = nullptr);

    // One line's amounts on the row of the current line's goods code, price
    // text and kind (1 quantity, 2 value), made when missing (both rows of
    // the pair at once). Kind 1 looks the goods item up; kind 2 reuses what
    // it found.
    void AddRow(int kind, double opening, double receipts, double issues);

    const QuantityTurnoverParams &params() const { return p_; }
    // The rows in the order chosen, each made when read.
    size_t rowCount() const { return order_.size(); }
    PadJudRow row(size_t i) const;
    // Every row (a copy; the outputs walk row by row).
    std::vector<PadJudRow> rows() const;
    bool cancelled() const { return cancelled_; }
    // The value rows' sums (none after a cancel).
    std::optional<double> openingTotal() const { return totals_ ? std::optional(totals_->opening) : std::nullopt; }
    std::optional<double> receiptsTotal() const { return totals_ ? std::optional(totals_->receipts) : std::nullopt; }
    std::optional<double> issuesTotal() const { return totals_ ? std::optional(totals_->issues) : std::nullopt; }
    // Edit1: opening, receipts, issues and closing, each "0.00" padded to 15.
    QString totalText() const;
    // PadJud, its rows written first when they are not yet.
    QString tableName() const;

private:
    struct Goods;
    struct MovementHead;
    struct Sums;  // the row pairs and prices while they are summed
    struct Line {
        int goods = 0;
        int price = 0;  // the price text's number
    };
    struct Totals {
        double opening = 0, receipts = 0, issues = 0;
    };

    bool departmentCounts(int &department) const;
    Goods &goodsOf(int code);
    // A receipt or issue line: its quantity row and its value row.
    void addLine(int goods, double price, int date, double quantity, double value, bool issue);
    // The sending side of one movement header's lines.
    void AddSenderLines(const MovementHead &head);
    void removeAndTotal();
    // The rows in the order chosen, the work table left for when it is asked for.
    void putInOrder();

    QuantityTurnoverParams p_;
    CodeRange departments_, groups_, goodsRange_, suppliers_;
    int start_ = 0, end_ = 0;
    QHash<int, int> mainDepartment_;
    QHash<int, Goods *> goods_;
    std::vector<std::unique_ptr<Goods>> goodsStore_;
    Line line_;
    Goods *current_ = nullptr;
    int currentPair_ = -1;  // the pair kind 1 found, for kind 2
    std::unique_ptr<Sums> sums_;
    std::map<int, PadJudRow> groupTotals_;
    // The rows in order: a pair's or group total's place << 2 | the kind.
    std::vector<quint32> order_;
    std::vector<PadJudRow> totalRows_;
    std::optional<Totals> totals_;
    bool cancelled_ = false;
    std::unique_ptr<ReportWorkTable> table_;
};

}  // namespace stock
