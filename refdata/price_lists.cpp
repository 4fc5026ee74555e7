#include "refdata/price_lists.h"

#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/db.h"
#include "refdata/goods_prices.h"

#include <cmath>
#include <functional>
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

// Runs the work in one write transaction; an engine error rolls it back,
// is shown, and gives -1.
int plInTransaction(const std::function<int()> &work) {
    try {
        db::Transaction tx;
        const int n = work();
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

// Writes Kaina (and KainaSuPVM when given) of rows of the list.
class PlPriceWriter {
public:
    PlPriceWriter(const QString &folder, int list, bool withGross) : s_(folder), list_(list) {
        using namespace ddf;
        QString set = pl(kainos::Kaina) + QStringLiteral(" = :kaina");
        if (withGross) set += u',' + pl(kainos::KainaSuPVM) + QStringLiteral(" = :gross");
        sql_ = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :list AND %4 = :goods")
                   .arg(s_.table(kainos::table_), set, pl(kainos::Kainorastis), pl(kainos::Preke));
    }
    void write(qint64 goods, double kaina, const std::optional<double> &gross) {
        QString sql = sql_;
        if (!gross) sql.replace(u',' + pl(ddf::kainos::KainaSuPVM) + QStringLiteral(" = :gross"), QString());
        s_.q.prepare(sql);
        s_.q.bind(QStringLiteral(":kaina"), kaina);
        if (gross) s_.q.bind(QStringLiteral(":gross"), *gross);
        s_.q.bind(QStringLiteral(":list"), list_);
        s_.q.bind(QStringLiteral(":goods"), goods);
        s_.q.exec();
    }

private:
    PlSql s_;
    int list_;
    QString sql_;
};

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
        PlPriceWriter writer(folder, list, true);
        int changed = 0;
        for (const PlRow &r : rows) {
            double base = 0;
            if (*method <= 2) {
                const PriceMethod m = static_cast<PriceMethod>(*method);
                const LookedUpPrice p = inStock ? GetStockLotPrice(folder, r.goods, range, m)
                                                : GetPurchasePrice(folder, r.goods, range, m);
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
        return changed;
    });
}

int RecalculatePriceListGross(const QString &folder, int list, int saleDecimals) {
    return plInTransaction([&] {
        const std::vector<PlRow> rows = plSelectedRows(folder, list);
        PlSql s(folder);
        s.q.prepare(QStringLiteral("UPDATE %1 SET %2 = :gross WHERE %3 = :list AND %4 = :goods")
                        .arg(s.table(ddf::kainos::table_), pl(ddf::kainos::KainaSuPVM),
                             pl(ddf::kainos::Kainorastis), pl(ddf::kainos::Preke)));
        int changed = 0;
        for (const PlRow &r : rows) {
            if (r.pvmPr1.isNull() || r.pvmPr1.toDouble() <= 0.009) continue;
            const double gross = r.kaina + r.kaina * r.pvmPr1.toDouble() * 0.01;
            if (!std::isfinite(gross)) continue;
            s.q.bind(QStringLiteral(":gross"), salePriceValue(gross, saleDecimals));
            s.q.bind(QStringLiteral(":list"), list);
            s.q.bind(QStringLiteral(":goods"), r.goods);
            s.q.exec();
            ++changed;
        }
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

int nextPriceListCode(const QString &folder) {
    db::Table t(folder, pl(ddf::kainrst::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndex(QString());
    t.last();
    if (t.eof() || t.bof() || t.isEmpty()) return 1;
    return int(t.field(pl(ddf::kainrst::Kodas)).asInteger()) + 1;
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
