// The sales' links to the stock lots they consumed (pard4.db), with what the
// cost reports need beside each: the invoice header's date, mark and payment
// term, the sales line's department and flag, and the consumed lot's
// department and cost price (a receipt lot from its purchase line, a
// movement lot from its movement line). Read once; handed out in goods order.
#pragma once

#include "stock/reports/stock_report_common.h"

#include <memory>
#include <optional>
#include <span>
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

}  // namespace stock
