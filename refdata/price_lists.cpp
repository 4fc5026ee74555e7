/*
 * Changes price list rows in bulk through the statements of plsql, working out prices in C++
 * between one read and batched writes. The writing operations hand their work to plInTransaction,
 * which passes on the number the work returns, or shows an engine error and gives -1. A
 * recalculation loads the selected rows, sums their stock or purchase lines when the method needs
 * them, and sends the results through PlPriceWriter, all inside that one transaction. The commit
 * check is the only state kept between calls.
 */
#include "refdata/price_lists.h"

#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "refdata/model_helpers.h"
#include "refdata/goods_prices.h"
#include "refdata/price_list_sql.h"

#include <cmath>
#include <functional>
#include <unordered_map>
#include <vector>

namespace refdata {

namespace {

QString pl(const char *name) { return QString::fromLatin1(name); }

// A query on the folder: its tables can be named (plsql) once it exists.
struct PlSql {
    explicit PlSql(const QString &folder) : q(folder) {}
    db::Query q;
};

// The function-local static is built on first use; the reference returned serves both to read the
// check and to replace it.
std::function<void()> &plCommitCheck() {
    static std::function<void()> check;
    return check;
}

// Runs the work in one write transaction; an engine error rolls it back,
// is shown, and gives -1.
int plInTransaction(const std::function<int()> &work) {
    // The transaction lives inside the try block, so it has already been destroyed when the
    // handler shows the message. Only db::DbError is caught; any other exception passes through to
    // the caller.
    try {
        db::Transaction tx;
        const int n = work();
        if (plCommitCheck()) plCommitCheck()();
        tx.commit();
        return n;
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return -1;
    }
}

// The VAT rates stay QVariant so that a null rate can be told from 0. The plain numbers cannot
// show that difference: a null base price or planned cost arrives as 0.
struct PlRow {
    qint64 goods = 0;
    double surcharge = 0;
    double kaina = 0;
    double basePrice = 0;
    double plannedCost = 0;
    QVariant pvmPr1, pvmPr2;
};

// The selected rows of the list with their goods' and VAT values.
std::vector<PlRow> plSelectedRows(const QString &folder, int list) {
    using namespace ddf;
    PlSql s(folder);
    s.q.prepare(plsql::selectedRows(folder));
    s.q.bind(QStringLiteral(":list"), list);
    std::vector<PlRow> rows;
    for (s.q.exec(); !s.q.eof(); s.q.next()) {
        PlRow r;
        // Values are read by position, so 0 to 6 must match the column order of
        // plsql::selectedRows.
        r.goods = s.q.value(0).toLongLong();
        r.surcharge = s.q.value(1).toDouble();
        r.kaina = s.q.value(2).toDouble();
        r.basePrice = s.q.value(3).toDouble();
        r.plannedCost = s.q.value(4).toDouble();
        r.pvmPr1 = s.q.value(5);
        r.pvmPr2 = s.q.value(6);
        rows.push_back(r);
    }
    return rows;
}

// Writes Kaina and KainaSuPVM of rows of the list, many rows per statement
// (a row whose gross price cannot be computed keeps it).
class PlPriceWriter {
public:
    PlPriceWriter(const QString &folder, int list) : s_(folder), folder_(folder), list_(list) {}
    ~PlPriceWriter() = default;
    // A null price keeps the stored one.
    void write(qint64 goods, const QVariant &kaina, const std::optional<double> &gross) {
        pending_.push_back({goods, kaina, gross ? QVariant(*gross) : QVariant()});
        if (pending_.size() >= kBatch) flush();
    }
    // Must be called once after the last write, since the destructor drops what is still pending.
    // For 7000 rows, write flushes at 3000 and at 6000, and the closing call sends the remaining
    // 1000. With nothing pending no statement is run.
    void flush() {
        using namespace ddf;
        if (pending_.empty()) return;
        // The statement's text depends on the number of rows, so each batch prepares its own.
        s_.q.prepare(plsql::writePrices(folder_, int(pending_.size())));
        // Positions count from 1 and each row takes three, in the order goods, price, gross: the
        // second row starts at 4, the third at 7.
        int n = 1;
        for (const Pending &p : pending_) {
            s_.q.bind(n++, p.goods);
            s_.q.bind(n++, p.kaina);
            s_.q.bind(n++, p.gross);
        }
        s_.q.bind(QStringLiteral(":list"), list_);
        s_.q.exec();
        pending_.clear();
    }

private:
    // A full batch binds 9000 positional values and :list; a larger batch must still fit the
    // engine's limit on parameters.
    static constexpr size_t kBatch = 3000;
    struct Pending {
        qint64 goods;
        QVariant kaina;
        QVariant gross;
    };
    PlSql s_;
    QString folder_;
    int list_;
    std::vector<Pending> pending_;
};

// The stock lots or purchase lines of every selected row in one read, summed
// per goods item as the single-item look-ups sum them.
std::unordered_map<qint64, PriceAccumulator> plAccumulate(const QString &folder, int list,
                                                          const DepartmentRange &range, bool inStock) {
    using namespace ddf;
    PlSql s(folder);
    s.q.prepare(plsql::sourcesOfSelected(folder, inStock));
    s.q.bind(QStringLiteral(":list"), list);
    s.q.bind(QStringLiteral(":from"), range.from);
    s.q.bind(QStringLiteral(":to"), range.to);
    std::unordered_map<qint64, PriceAccumulator> out;
    for (s.q.exec(); !s.q.eof(); s.q.next()) {
        // The entry is created at an item's first line, so an item without lines is absent from
        // the map; RecalculatePriceList relies on this to leave such rows alone.
        PriceAccumulator &a = out[s.q.value(0).toLongLong()];
        const double v1 = s.q.value(1).toDouble(), v2 = s.q.value(2).toDouble(), v3 = s.q.value(3).toDouble();
        if (inStock) a.addLot(v1, v2, v3); else a.addPurchase(v1, v2, v3);
    }
    return out;
}

}  // namespace

// A missing list and a null method both give nothing. The value itself is not checked here;
// RecalculatePriceList tests its range.
std::optional<int> priceListMethod(const QString &folder, int list) {
    db::Table t(folder, pl(ddf::kainrst::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({list})) return std::nullopt;
    const db::Field f = t.field(pl(ddf::kainrst::KainosBudas));
    if (f.isNull()) return std::nullopt;
    return int(f.asInteger());
}

int FillPriceList(const QString &folder, int list, std::optional<qint64> group, bool selected) {
    using namespace ddf;
    return plInTransaction([&] {
        PlSql s(folder);
        s.q.prepare(plsql::fill(folder, group.has_value()));
        s.q.bind(QStringLiteral(":list"), list);
        s.q.bind(QStringLiteral(":sel"), selected ? 1 : 0);
        // The statement names :grp only in its group form, so the binding follows the same
        // condition as the flag given to plsql::fill.
        if (group) s.q.bind(QStringLiteral(":grp"), *group);
        return int(s.q.exec());
    });
}

int MarkPriceListRows(const QString &folder, int list, PriceListMarking how, bool state, qint64 group) {
    using namespace ddf;
    return plInTransaction([&] {
        PlSql s(folder);
        s.q.prepare(plsql::mark(folder, how));
        s.q.bind(QStringLiteral(":list"), list);
        // Each form of the statement has its own parameters: inverting needs no state, and only
        // the group form takes :grp.
        if (how != PriceListMarking::Invert) s.q.bind(QStringLiteral(":state"), state ? 1 : 0);
        if (how == PriceListMarking::Group) s.q.bind(QStringLiteral(":grp"), group);
        return int(s.q.exec());
    });
}

int SetPriceListSurcharge(const QString &folder, int list, const QString &surcharge) {
    using namespace ddf;
    double value = 0;
    // Blank text keeps the 0 set above. Unreadable text returns before a transaction is opened, so
    // no row changes.
    if (!surcharge.trimmed().isEmpty()) {
        const std::optional<double> v = parsePrice(surcharge);
        if (!v) {
            core::prompter().message(core::MessageKind::Error, core::catalogueCaption(),
                                     QStringLiteral("Blogas antkainio procentas."));
            return -1;
        }
        value = *v;
    }
    return plInTransaction([&] {
        PlSql s(folder);
        s.q.prepare(plsql::setSurcharge(folder));
        s.q.bind(QStringLiteral(":a"), value);
        s.q.bind(QStringLiteral(":list"), list);
        return int(s.q.exec());
    });
}

int RecalculatePriceList(const QString &folder, int list, const QString &departmentRange, bool inStock,
                         int saleDecimals) {
    const std::optional<int> method = priceListMethod(folder, list);
    // The range test also guards the code below, where 0 to 2 are cast to PriceMethod and anything
    // other than 3 is taken as planned cost.
    if (!method || *method < 0 || *method > 4) {
        core::prompter().message(core::MessageKind::Error, core::catalogueCaption(),
                                 QStringLiteral("Kainoraštyje nenurodytas kainų skaičiavimo būdas."));
        return -1;
    }
    const DepartmentRange range = ParseDepartmentRange(departmentRange);
    return plInTransaction([&] {
        const std::vector<PlRow> rows = plSelectedRows(folder, list);
        std::unordered_map<qint64, PriceAccumulator> sums;
        // Methods 3 and 4 use values already loaded with the row, so the stock or purchase lines
        // are read only for 0 to 2.
        if (*method <= 2) sums = plAccumulate(folder, list, range, inStock);
        PlPriceWriter writer(folder, list);
        int changed = 0;
        for (const PlRow &r : rows) {
            double base = 0;
            if (*method <= 2) {
                const PriceMethod m = static_cast<PriceMethod>(*method);
                const auto it = sums.find(r.goods);
                // An item with no lines, or whose sum yields no price, keeps its stored prices and
                // is not counted.
                if (it == sums.end()) continue;
                const LookedUpPrice p = inStock ? it->second.lotPrice(m) : it->second.purchasePrice(m);
                if (p.none) continue;
                base = p.price;
            } else {
                base = *method == 3 ? r.basePrice : r.plannedCost;
            }
            // The surcharge is a percentage: a base of 20 with surcharge 15 gives 20 * 1.15 = 23.
            // A negative surcharge lowers the price.
            const double kaina = base * (r.surcharge * 0.01 + 1);
            // An infinite or undefined result is skipped before it can reach the table.
            if (!std::isfinite(kaina)) continue;
            // When no gross price can be computed, the new net price is still written and the row
            // still counts.
            writer.write(r.goods, kaina, CalcGrossPriceField(kaina, r.pvmPr1, r.pvmPr2, saleDecimals));
            ++changed;
        }
        // The last partial batch has to go out inside the work, so that it is committed or rolled
        // back with the earlier ones.
        writer.flush();
        return changed;
    });
}

int RecalculatePriceListGross(const QString &folder, int list, int saleDecimals) {
    return plInTransaction([&] {
        const std::vector<PlRow> rows = plSelectedRows(folder, list);
        PlPriceWriter writer(folder, list);
        int changed = 0;
        for (const PlRow &r : rows) {
            // A null rate, or one up to 0.009, leaves the row as it is and out of the count.
            if (r.pvmPr1.isNull() || r.pvmPr1.toDouble() <= 0.009) continue;
            // Starts from the stored net price: 10 at a rate of 21 gives 10 + 2.1 = 12.1, which
            // salePriceValue then brings to the sale format.
            const double gross = r.kaina + r.kaina * r.pvmPr1.toDouble() * 0.01;
            if (!std::isfinite(gross)) continue;
            // The null first value keeps the stored net price.
            writer.write(r.goods, QVariant(), salePriceValue(gross, saleDecimals));
            ++changed;
        }
        writer.flush();
        return changed;
    });
}

int RemoveSelectedPriceListRows(const QString &folder, int list) {
    using namespace ddf;
    return plInTransaction([&] {
        PlSql s(folder);
        s.q.prepare(plsql::removeSelected(folder));
        s.q.bind(QStringLiteral(":list"), list);
        return int(s.q.exec());
    });
}

// The check stays in force for every later operation until it is replaced; an empty function
// switches it off.
void setPriceListCommitCheck(std::function<void()> check) { plCommitCheck() = std::move(check); }

int nextPriceListCode(const QString &folder) {
    return int(NextCodeAfterLast(folder, ddf::kainrst::table_, ddf::kainrst::Kodas));
}

int CopyPriceList(const QString &folder, int list) {
    using namespace ddf;
    {
        // The inner block closes this read-only table before the write transaction starts.
        db::Table t(folder, pl(kainrst::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({list})) return 0;
    }
    const int code = nextPriceListCode(folder);
    const int r = plInTransaction([&] {
        PlSql s(folder);
        s.q.prepare(plsql::copyRows(folder));
        s.q.bind(QStringLiteral(":code"), code);
        s.q.bind(QStringLiteral(":list"), list);
        s.q.exec();
        // The same query object is prepared again for the second statement, so both parameters are
        // bound anew.
        s.q.prepare(plsql::copyList(folder));
        s.q.bind(QStringLiteral(":code"), code);
        s.q.bind(QStringLiteral(":list"), list);
        s.q.exec();
        return code;
    });
    // The work returns the new code instead of a count; the -1 of a failed transaction becomes the
    // 0 that also stands for a missing list.
    return r < 0 ? 0 : r;
}

bool DeletePriceList(const QString &folder, int list) {
    using namespace ddf;
    // The work returns 0 instead of a count, so the comparison is true for any committed delete,
    // even one that matched no rows, and false for the -1 of an engine error.
    return plInTransaction([&] {
        PlSql s(folder);
        s.q.prepare(plsql::deleteRows(folder));
        s.q.bind(QStringLiteral(":list"), list);
        s.q.exec();
        s.q.prepare(plsql::deleteList(folder));
        s.q.bind(QStringLiteral(":list"), list);
        s.q.exec();
        return 0;
    }) == 0;
}

}  // namespace refdata
