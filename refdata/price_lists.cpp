#include "refdata/price_lists.h"

#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/db.h"
#include "refdata/model_helpers.h"
#include "refdata/goods_prices.h"

#include <cmath>
#include <functional>
#include <unordered_map>
#include <vector>

namespace refdata {

namespace {

QString pl(const char *name) { return QString::fromLatin1(name); }

// The SQL names of the tables the statements use, and "k.Field" columns.
struct PlSql {
    explicit PlSql(const QString &folder) : q(folder), folder_(folder) {}
    QString table(const char *name) const { return db::Folder::sqlName(folder_, pl(name)); }
    db::Query q;

private:
    QString folder_;
};

QString plCol(const char *alias, const char *field) { return pl(alias) + u'.' + pl(field); }

std::function<void()> &plCommitCheck() {
    static std::function<void()> check;
    return check;
}

// Runs the work in one write transaction; an engine error rolls it back,
// is shown, and gives -1.
int plInTransaction(const std::function<int()> &work) {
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
    s.q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 k LEFT JOIN %9 p ON %10 = %1 "
                               "LEFT JOIN %11 v ON %12 = %13 WHERE %14 = :list AND %15 = 1 ORDER BY %1")
                    .arg(plCol("k", kainos::Preke), plCol("k", kainos::Antkainis), plCol("k", kainos::Kaina),
                         plCol("p", prekes::RKaina), plCol("p", prekes::PlanSavik), plCol("v", pvm::PVMPr1),
                         plCol("v", pvm::PVMPr2), s.table(kainos::table_), s.table(prekes::table_))
                    .arg(plCol("p", prekes::PrKodas), s.table(pvm::table_), plCol("v", pvm::PVMKod),
                         plCol("p", prekes::PVMKodas), plCol("k", kainos::Kainorastis),
                         plCol("k", kainos::Pazymeta)));
    s.q.bind(QStringLiteral(":list"), list);
    std::vector<PlRow> rows;
    for (s.q.exec(); !s.q.eof(); s.q.next()) {
        PlRow r;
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
    PlPriceWriter(const QString &folder, int list) : s_(folder), list_(list) {}
    ~PlPriceWriter() = default;
    // A null price keeps the stored one.
    void write(qint64 goods, const QVariant &kaina, const std::optional<double> &gross) {
        pending_.push_back({goods, kaina, gross ? QVariant(*gross) : QVariant()});
        if (pending_.size() >= kBatch) flush();
    }
    void flush() {
        using namespace ddf;
        if (pending_.empty()) return;
        QString values;
        for (size_t i = 0; i < pending_.size(); ++i)
            values += QStringLiteral("%1(?, ?, ?)").arg(i ? QStringLiteral(",") : QString());
        s_.q.prepare(QStringLiteral("UPDATE %1 SET %2 = COALESCE(v.column2, %1.%2), %3 = COALESCE(v.column3, %1.%3) FROM "
                                    "(VALUES %4) v WHERE %1.%5 = ? AND %1.%6 = v.column1")
                         .arg(s_.table(kainos::table_), pl(kainos::Kaina), pl(kainos::KainaSuPVM), values,
                              pl(kainos::Kainorastis), pl(kainos::Preke)));
        int n = 1;
        for (const Pending &p : pending_) {
            s_.q.bind(n++, p.goods);
            s_.q.bind(n++, p.kaina);
            s_.q.bind(n++, p.gross);
        }
        s_.q.bind(n, list_);
        s_.q.exec();
        pending_.clear();
    }

private:
    static constexpr size_t kBatch = 3000;
    struct Pending {
        qint64 goods;
        QVariant kaina;
        QVariant gross;
    };
    PlSql s_;
    int list_;
    std::vector<Pending> pending_;
};

// The stock lots or purchase lines of every selected row in one read, summed
// per goods item as the single-item look-ups sum them.
std::unordered_map<qint64, PriceAccumulator> plAccumulate(const QString &folder, int list,
                                                          const DepartmentRange &range, bool inStock) {
    using namespace ddf;
    PlSql s(folder);
    const QString selected = QStringLiteral(" JOIN %1 k ON %2 = %3 WHERE %4 = :list AND %5 = 1 AND ")
                                 .arg(s.table(kainos::table_), plCol("k", kainos::Preke), QStringLiteral("%1"),
                                      plCol("k", kainos::Kainorastis), plCol("k", kainos::Pazymeta));
    if (inStock) {
        s.q.prepare(QStringLiteral("SELECT %1, COALESCE(%2, 0), COALESCE(%3, 0), COALESCE(%4, 0) FROM %5 l")
                        .arg(plCol("l", PrekJud::PrKodas), plCol("l", PrekJud::Kiekis), plCol("l", PrekJud::PardKie),
                             plCol("l", PrekJud::Kaina), s.table(PrekJud::table_)) +
                    selected.arg(plCol("l", PrekJud::PrKodas)) +
                    QStringLiteral("COALESCE(%1, 0) BETWEEN :from AND :to").arg(plCol("l", PrekJud::Pkodas)));
    } else {
        s.q.prepare(QStringLiteral("SELECT %1, COALESCE(%2, 0), COALESCE(%3, 0), COALESCE(%4, 0) FROM %5 p2 "
                                   "JOIN %6 p1 ON %7 = %8")
                        .arg(plCol("p2", pirkim2::PrKodas), plCol("p2", pirkim2::PrKaina),
                             plCol("p2", pirkim2::PrKiekis), plCol("p2", pirkim2::PrSuma), s.table(pirkim2::table_),
                             s.table(pirkim1::table_), plCol("p1", pirkim1::FaktNr), plCol("p2", pirkim2::FaktNr)) +
                    selected.arg(plCol("p2", pirkim2::PrKodas)) +
                    QStringLiteral("COALESCE(%1, 0) BETWEEN :from AND :to").arg(plCol("p1", pirkim1::PKodas)));
    }
    s.q.bind(QStringLiteral(":list"), list);
    s.q.bind(QStringLiteral(":from"), range.from);
    s.q.bind(QStringLiteral(":to"), range.to);
    std::unordered_map<qint64, PriceAccumulator> out;
    for (s.q.exec(); !s.q.eof(); s.q.next()) {
        PriceAccumulator &a = out[s.q.value(0).toLongLong()];
        const double v1 = s.q.value(1).toDouble(), v2 = s.q.value(2).toDouble(), v3 = s.q.value(3).toDouble();
        if (inStock) a.addLot(v1, v2, v3); else a.addPurchase(v1, v2, v3);
    }
    return out;
}

}  // namespace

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
        s.q.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4) SELECT %5, :list, :sel FROM %6 p WHERE %7 "
                                   "NOT EXISTS (SELECT 1 FROM %1 k WHERE %8 = :list AND %9 = %5)")
                        .arg(s.table(kainos::table_), pl(kainos::Preke), pl(kainos::Kainorastis),
                             pl(kainos::Pazymeta), plCol("p", prekes::PrKodas), s.table(prekes::table_),
                             group ? plCol("p", prekes::LNr) + QStringLiteral(" = :grp AND") : QString(),
                             plCol("k", kainos::Kainorastis), plCol("k", kainos::Preke)));
        s.q.bind(QStringLiteral(":list"), list);
        s.q.bind(QStringLiteral(":sel"), selected ? 1 : 0);
        if (group) s.q.bind(QStringLiteral(":grp"), *group);
        return int(s.q.exec());
    });
}

int MarkPriceListRows(const QString &folder, int list, PriceListMarking how, bool state, qint64 group) {
    using namespace ddf;
    return plInTransaction([&] {
        PlSql s(folder);
        const QString flag = pl(kainos::Pazymeta);
        QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :list").arg(s.table(kainos::table_));
        if (how == PriceListMarking::Invert) {
            sql = sql.arg(flag + QStringLiteral(" = CASE WHEN %1 = 1 THEN 0 ELSE 1 END").arg(flag),
                          pl(kainos::Kainorastis));
        } else {
            sql = sql.arg(flag + QStringLiteral(" = :state"), pl(kainos::Kainorastis)) +
                  QStringLiteral(" AND %1 IS NOT :state").arg(flag);
            if (how == PriceListMarking::Group)
                sql += QStringLiteral(" AND %1 IN (SELECT %2 FROM %3 WHERE %4 = :grp)")
                           .arg(pl(kainos::Preke), pl(prekes::PrKodas), s.table(prekes::table_),
                                pl(prekes::LNr));
        }
        s.q.prepare(sql);
        s.q.bind(QStringLiteral(":list"), list);
        if (how != PriceListMarking::Invert) s.q.bind(QStringLiteral(":state"), state ? 1 : 0);
        if (how == PriceListMarking::Group) s.q.bind(QStringLiteral(":grp"), group);
        return int(s.q.exec());
    });
}

int SetPriceListSurcharge(const QString &folder, int list, const QString &surcharge) {
    using namespace ddf;
    double value = 0;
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
        s.q.prepare(QStringLiteral("UPDATE %1 SET %2 = :a WHERE %3 = :list AND %4 = 1")
                        .arg(s.table(kainos::table_), pl(kainos::Antkainis), pl(kainos::Kainorastis),
                             pl(kainos::Pazymeta)));
        s.q.bind(QStringLiteral(":a"), value);
        s.q.bind(QStringLiteral(":list"), list);
        return int(s.q.exec());
    });
}

int RecalculatePriceList(const QString &folder, int list, const QString &departmentRange, bool inStock,
                         int saleDecimals) {
    const std::optional<int> method = priceListMethod(folder, list);
    if (!method || *method < 0 || *method > 4) {
        core::prompter().message(core::MessageKind::Error, core::catalogueCaption(),
                                 QStringLiteral("Kainoraštyje nenurodytas kainų skaičiavimo būdas."));
        return -1;
    }
    const DepartmentRange range = ParseDepartmentRange(departmentRange);
    return plInTransaction([&] {
        const std::vector<PlRow> rows = plSelectedRows(folder, list);
        std::unordered_map<qint64, PriceAccumulator> sums;
        if (*method <= 2) sums = plAccumulate(folder, list, range, inStock);
        PlPriceWriter writer(folder, list);
        int changed = 0;
        for (const PlRow &r : rows) {
            double base = 0;
            if (*method <= 2) {
                const PriceMethod m = static_cast<PriceMethod>(*method);
                const auto it = sums.find(r.goods);
                if (it == sums.end()) continue;
                const LookedUpPrice p = inStock ? it->second.lotPrice(m) : it->second.purchasePrice(m);
                if (p.none) continue;
                base = p.price;
            } else {
                base = *method == 3 ? r.basePrice : r.plannedCost;
            }
            const double kaina = base * (r.surcharge * 0.01 + 1);
            if (!std::isfinite(kaina)) continue;
            writer.write(r.goods, kaina, CalcGrossPriceField(kaina, r.pvmPr1, r.pvmPr2, saleDecimals));
            ++changed;
        }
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
            if (r.pvmPr1.isNull() || r.pvmPr1.toDouble() <= 0.009) continue;
            const double gross = r.kaina + r.kaina * r.pvmPr1.toDouble() * 0.01;
            if (!std::isfinite(gross)) continue;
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
        s.q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = :list AND %3 = 1")
                        .arg(s.table(kainos::table_), pl(kainos::Kainorastis), pl(kainos::Pazymeta)));
        s.q.bind(QStringLiteral(":list"), list);
        return int(s.q.exec());
    });
}

void setPriceListCommitCheck(std::function<void()> check) { plCommitCheck() = std::move(check); }

int nextPriceListCode(const QString &folder) {
    return int(NextCodeAfterLast(folder, ddf::kainrst::table_, ddf::kainrst::Kodas));
}

int CopyPriceList(const QString &folder, int list) {
    using namespace ddf;
    {
        db::Table t(folder, pl(kainrst::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({list})) return 0;
    }
    const int code = nextPriceListCode(folder);
    const int r = plInTransaction([&] {
        PlSql s(folder);
        const QString rows = QStringLiteral("%1, %2, %3, %4, %5").arg(
            pl(kainos::Preke), pl(kainos::Antkainis), pl(kainos::Kaina), pl(kainos::KainaSuPVM), pl(kainos::Pazymeta));
        s.q.prepare(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %2, :code FROM %1 WHERE %3 = :list")
                        .arg(s.table(kainos::table_), rows, pl(kainos::Kainorastis)));
        s.q.bind(QStringLiteral(":code"), code);
        s.q.bind(QStringLiteral(":list"), list);
        s.q.exec();
        s.q.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4) SELECT :code, %3, %4 FROM %1 WHERE %2 = :list")
                        .arg(s.table(kainrst::table_), pl(kainrst::Kodas), pl(kainrst::Pavadinimas),
                             pl(kainrst::KainosBudas)));
        s.q.bind(QStringLiteral(":code"), code);
        s.q.bind(QStringLiteral(":list"), list);
        s.q.exec();
        return code;
    });
    return r < 0 ? 0 : r;
}

bool DeletePriceList(const QString &folder, int list) {
    using namespace ddf;
    return plInTransaction([&] {
        PlSql s(folder);
        s.q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = :list")
                        .arg(s.table(kainos::table_), pl(kainos::Kainorastis)));
        s.q.bind(QStringLiteral(":list"), list);
        s.q.exec();
        s.q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = :list")
                        .arg(s.table(kainrst::table_), pl(kainrst::Kodas)));
        s.q.bind(QStringLiteral(":list"), list);
        s.q.exec();
        return 0;
    }) == 0;
}

}  // namespace refdata
