// The sales' links to the stock lots they consumed (pard4.db), with what the
// cost reports need beside each: the invoice header's date, mark and payment
// term, the sales line's department and flag, and the consumed lot's
// department and cost price (a receipt lot from its purchase line, a
// movement lot from its movement line). Read once; handed out in goods order.
// SaleLotSums gives the same summed per lot, for the reports that need no
// single link.
#pragma once

#include "stock/reports/stock_report_common.h"

#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

namespace stock {

struct SaleLink {
    int goods = 0;
    qint64 invoice = 0;
    int date = 0;  // the invoice header's FaktD as yyyymmdd
    DocMark headMark = MarkBlank;
    bool returnTerm = false;  // Tipas "G" of the header's payment term
    bool notStocked = false;  // the sales line's PNur "3"
    int saleDepartment = 0;   // the sales line's Pkodas, else the header's
    int lotKind = 1;
    qint64 lotNumber = 0, lotLine = 0;
    double quantity = 0, amount = 0;  // Prkiekis, Prsuma of the link
    // The consumed lot's department: a receipt lot's purchase line's Pkodas,
    // else its header's; a movement lot's receiver.
    int lotDepartment = 0;
    // The consumed lot's cost: its purchase line's PrKaina or its movement
    // line's Kaina (of several rows of the line, the one whose price reads as
    // the link's own Prsuma / Prkiekis, else the first); none when missing.
    std::optional<double> lotPrice;
};

class SaleLinkReader {
public:
    // The links of the goods range whose invoice is dated up to lastDate;
    // prices read with the purchase-price decimals.
    SaleLinkReader(const QString &dataFolder, const CodeRange &goods, const QString &lastDate, int priceDecimals);
    ~SaleLinkReader();
    // The links of the goods item; items asked in rising order. The span
    // holds until the next call.
    std::span<const SaleLink> linksOf(int goods);
    // The links of every item.
    qint64 size() const { return count_; }
    // The tables read whole (the query-plan check names them).
    static QStringList tablesReadWhole();

private:
    // The links as read and joined; an item's SaleLink rows are made only
    // when it is asked for (every link of the year made at once cost more
    // than reading them).
    struct Held;
    std::unique_ptr<Held> held_;
    std::vector<SaleLink> item_;
    size_t at_ = 0;
    qint64 count_ = 0;
};

// The links of one lot summed, as SaleLinkReader would give them one by
// one: the links of a goods item whose invoice header has the same mark and
// payment term kind (and, when asked for, whose sales line has the same
// department and flag) and whose lot is the same (a movement lot: with the
// same one of its line's prices). Quantity and amount add each link once
// per sales line it names, as the single links do.
struct SaleLotSum {
    int goods = 0;
    int lotKind = 1;
    qint64 lotNumber = 0, lotLine = 0;
    DocMark headMark = MarkBlank;
    bool returnTerm = false;
    bool notStocked = false;  // with the sales lines only
    int saleDepartment = 0;   // with the sales lines only
    double quantity = 0, amount = 0;
    int lotDepartment = 0;
    std::optional<double> lotPrice;
};

// The links a report counts, the others left out before they are summed.
struct SaleLotFilter {
    // Only invoice headers marked "T"; only headers with any mark.
    bool markedT = false, marked = false;
    // With the sales lines: only the stocked lines (no flag "3") of this
    // department (a line's own, else its header's).
    std::optional<int> department;
};

class SaleLotSums {
public:
    // The links of the goods range whose invoice is dated up to lastDate
    // (as a text, and as a date number up to lastDateNumber), summed;
    // bySalesLine tells the sales lines' departments and flags apart.
    // Each table is read once; no link is held.
    // purchaseLinesHandedIn: the purchase lines are not read here but
    // handed in by takePurchaseLine, by a reader of that table (it is read
    // once, not twice), before the sums are asked for.
    SaleLotSums(const QString &dataFolder, const CodeRange &goods, const QString &lastDate, int priceDecimals,
                bool bySalesLine, int lastDateNumber = std::numeric_limits<int>::max(),
                const SaleLotFilter &filter = {}, bool purchaseLinesHandedIn = false);
    ~SaleLotSums();
    // A purchase line of the goods range, of any date, whose number, line
    // and goods are whole numbers, with its department and price unless
    // blank; lines handed in in their table's order. A receipt lot it holds
    // takes them.
    void takePurchaseLine(qint64 number, qint64 line, qint64 goods, std::optional<int> department,
                          std::optional<double> price);
    // The last purchase line was handed in: the lots' look-up goes.
    void purchaseLinesTaken() { named_ = {}; }
    // The sums of the goods item in the order of their first links; items
    // asked in rising order. The span holds until the next call.
    std::span<const SaleLotSum> sumsOf(int goods);
    size_t size() const;
    // The tables read whole (the query-plan check names them).
    static QStringList tablesReadWhole();

private:
    // The sums' keys and figures as summed, in the order of their first
    // links; an item's SaleLotSum rows are made only when it is asked for
    // (a year's sums made at once cost more memory than the rest).
    struct Held;
    std::unique_ptr<Held> held_;
    std::vector<SaleLotSum> item_;
    size_t at_ = 0;
    // The receipt lots the sums name, by number, line and goods, each with
    // its sum's key: the purchase lines find them here.
    struct NamedLot {
        qint64 number, line;
        int goods;
        quint32 sum;
        auto key() const { return std::tie(number, line, goods); }
    };
    std::vector<NamedLot> named_;
};

}  // namespace stock
