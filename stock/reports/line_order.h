// The order in which a report of all goods walks the lines it kept: by goods
// code, each item's lines then by date, number and line, stably (ties in the
// order read). The lines are counted by goods and placed in one pass, and
// only each item's few lines are sorted: a year's million lines in a part
// of a whole sort's time.
#pragma once

#include "core/big_buffer.h"

#include <QtGlobal>

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace stock {

// Lines: a vector of rows with the members goods, date, number and lineNo.
template <typename Lines>
void orderLinesByGoods(const Lines &lines, core::BigVector<quint32> &order) {
    const size_t n = lines.size();
    // An item's count, then the place of its next line (references into the
    // map stay valid as it grows).
    std::unordered_map<qint32, size_t> places;
    for (const auto &l : lines)
        ++places[l.goods];
    std::vector<std::pair<qint32, size_t *>> items;
    items.reserve(places.size());
    for (auto &[goods, count] : places)
        items.emplace_back(goods, &count);
    std::sort(items.begin(), items.end());
    size_t place = 0;
    for (const auto &[goods, count] : items) {
        const size_t itemLines = *count;
        *count = place;
        place += itemLines;
    }
    order.resize(n);
    qint32 lastGoods = 0;
    size_t *last = nullptr;
    for (size_t i = 0; i < n; ++i) {
        if (!last || lines[i].goods != lastGoods) {
            lastGoods = lines[i].goods;
            last = &places[lastGoods];
        }
        order[(*last)++] = quint32(i);
    }
    const auto before = [&lines](quint32 x, quint32 y) {
        const auto &a = lines[x], &b = lines[y];
        return std::tie(a.date, a.number, a.lineNo) < std::tie(b.date, b.number, b.lineNo);
    };
    for (size_t from = 0; from < n;) {
        size_t to = from + 1;
        while (to < n && lines[order[to]].goods == lines[order[from]].goods)
            ++to;
        std::stable_sort(order.begin() + qsizetype(from), order.begin() + qsizetype(to), before);
        from = to;
    }
}

}  // namespace stock
