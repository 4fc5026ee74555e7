// The purchase lines the cost balances count, read once and only those a
// report keeps: the lines DocLineReader gives for its purchases, in its
// order, without the ones the report would pass over.
#pragma once

#include "stock/reports/stock_report_common.h"

#include <functional>
#include <vector>

namespace stock {

class SaleLotSums;

class PurchaseLinesKept {
public:
    // A line with its header's values (department, mark, return kind and
    // payment term kind); the line's own mark, the texts and the sales
    // values are not read.
    using Keep = std::function<bool(const DocLine &)>;
    // The purchase lines whose header exists, goods in the range (all when
    // not given), dated up to lastDate, for which keep is true. Every line
    // read (of any date, with its header or not) is handed to lots too, so
    // the table is read once for both.
    PurchaseLinesKept(const QString &dataFolder, const CodeRange &goods, const QString &lastDate, const Keep &keep,
                      SaleLotSums *lots = nullptr);
    ~PurchaseLinesKept();
    PurchaseLinesKept(const PurchaseLinesKept &) = delete;
    PurchaseLinesKept &operator=(const PurchaseLinesKept &) = delete;

    // The lines of the goods item; items asked in rising order. The span
    // holds until the next call.
    DocLines linesOf(int goods);
    size_t size() const { return rows_.size(); }

private:
    // A line kept small (a year of lines is held), its header's values
    // among heads_.
    struct Row {
        qint64 number = 0, lineNo = 0;
        double quantity = 0, price = 0, amount = 0, costShare = 0;
        int goods = 0, date = 0, lineDepartment = 0;
        quint32 head = 0;
    };
    std::vector<DocLine> heads_;
    std::vector<Row> rows_;
    std::vector<quint32> order_;  // rows_ in goods, date, number and line order
    std::vector<DocLine> item_;
    size_t at_ = 0;
};

}  // namespace stock
