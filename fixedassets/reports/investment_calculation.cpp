/*
 * Calculates the yearly investment list for one asset group and fills its printed form.
 * BuildInvestmentCalculation reads the chosen cards with their value at the year's end and their
 * depreciation within the year, numbering and summing them as they arrive. For printing,
 * InvestmentContainer takes header texts and rows from an InvestmentPrintSource rather than
 * running the query again. The slot numbers it fills are the ones registerInvestmentPrinting
 * offers in the menus, so both places must change together.
 */
#include "fixedassets/reports/investment_calculation.h"

#include "core/rounding.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "fixedassets/card_print.h"
#include "fixedassets/sql_names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

namespace fixedassets {

namespace {

constexpr int kInvestmentType = 34;

// Amounts closer to zero than half a cent become plain zero, so -0.003 prints as "0.00" and not
// "-0.00".
QString Fixed2(double v) { return QString::number(qAbs(v) < 0.005 ? 0.0 : v, 'f', 2); }

class InvestmentContainer : public printforms::Container {
public:
    InvestmentContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override {
        // Set before the cast, so the company variables are filled even when the source is of
        // another type and the rest is left out.
        printforms::SetCompanyVariables(*this);
        const auto *w = dynamic_cast<const InvestmentPrintSource *>(source);
        if (!w) return;
        setSlot(101, QString::number(w->printedYear()));
        // Slots 102 and 103 are a pair of check boxes for the sort order; exactly one of them is
        // crossed.
        setSlot(102, w->printedByPurchaseDate() ? QStringLiteral("[ ]") : QStringLiteral("[X]"));
        setSlot(103, w->printedByPurchaseDate() ? QStringLiteral("[X]") : QStringLiteral("[ ]"));
        setSlot(104, w->printedValueTotal());
        setSlot(105, w->printedDepreciationTotal());
        setSlot(106, w->printedGroupName());
        for (const InvestmentRow &r : w->printedRows()) {
            printforms::TEilute &row = rows().AddRow();
            row.AddValue(121, QString::number(r.number));
            row.AddValue(122, r.invNr);
            row.AddValue(123, r.name);
            row.AddValue(124, r.purchaseDate);
            row.AddValue(125, Fixed2(r.norm));
            row.AddValue(126, Fixed2(r.value));
            row.AddValue(127, Fixed2(r.depreciation));
        }
    }
};

}  // namespace

InvestmentReport BuildInvestmentCalculation(const QString &folder, const InvestmentRequest &r,
                                            core::WorkProgress *progress) {
    namespace A = ddf::AMORT;
    namespace E = ddf::ELEMENT;
    namespace V = ddf::ITverte;
    db::Query q(folder);
    const db::SqlTable a(folder, L(A::table_), QStringLiteral("a"));
    const db::SqlTable e(folder, L(E::table_), QStringLiteral("e"));
    const db::SqlTable v(folder, L(V::table_), QStringLiteral("v"));
    const QString inv = a.field(L(A::InvNr));
    // Each listed card's rows through the primary indexes.
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, ").arg(inv, a.field(L(A::Pavadinimas)), a.field(L(A::PirkData)),
                                                                    a.field(L(A::AmNorma)), a.field(L(A::PradVerte)));
    // Two separate subqueries instead of two joins: joined together, a card with 12 depreciation
    // rows and 2 value changes would yield 24 rows, and both sums would be too large.
    sql += QStringLiteral("(SELECT SUM(%1) FROM %2 WHERE %3 AND %4), ")
               .arg(e.field(L(E::AmSuma)), e.from(), e.where(L(E::InvNr), QStringLiteral("="), inv),
                    e.between(L(E::SkaicData), QStringLiteral(":month1"), QStringLiteral(":month12")));
    // Unlike the depreciation, which is limited to the months of the year, the value changes have
    // no lower bound: those of earlier years belong to the value at the year's end.
    sql += QStringLiteral("(SELECT SUM(%1) FROM %2 WHERE %3 AND %4 <= :yearEnd)")
               .arg(v.field(L(V::Suma)), v.from(), v.where(L(V::InvNr), QStringLiteral("="), inv), v.field(L(V::Data)));
    sql += QStringLiteral(" FROM %1 WHERE ").arg(a.from());
    if (r.investments)
        sql += a.field(L(A::Investicija)) + QStringLiteral(" = 1");
    else
        sql += a.between(L(A::PirkData), QStringLiteral(":yearStart"), QStringLiteral(":yearEnd"));
    sql += QStringLiteral(" AND ") + a.where(L(A::TurtoGrupe), QStringLiteral("="), QStringLiteral(":group"));
    // Rows are numbered as they are read, so this order also decides their numbers. With purchase
    // dates first, the inventory number settles equal dates.
    sql += QStringLiteral(" ORDER BY ") +
           (r.byPurchaseDate ? a.key(L(A::PirkData)) + QStringLiteral(", ") + a.key(L(A::InvNr)) : a.key(L(A::InvNr)));
    q.prepare(sql);
    const QString year = QString::number(r.year);
    q.bind(QStringLiteral(":month1"), year + QStringLiteral(".01"));
    q.bind(QStringLiteral(":month12"), year + QStringLiteral(".12"));
    q.bind(QStringLiteral(":yearEnd"), year + QStringLiteral(".12.31"));
    // The mark is in the text only when cards are chosen by purchase date, so it is bound under
    // the same condition. The year's end is needed in both cases, for the value changes.
    if (!r.investments) q.bind(QStringLiteral(":yearStart"), year + QStringLiteral(".01.01"));
    // A comparison with NULL is never true in SQL, so a request without a group gives an empty
    // report. The null is given an integer type for the bind.
    q.bind(QStringLiteral(":group"), r.group.isNull() ? QVariant(QMetaType(QMetaType::Int)) : r.group);

    core::WorkProgressScope scope(progress, QStringLiteral("Formuojame ataskaitą..."), 0);
    q.exec();
    InvestmentReport out;
    qint64 done = 0;
    for (; !q.eof(); q.next()) {
        // On cancelling, the sums cover just the rows already in the list; the flag tells the
        // caller that they are partial.
        if (scope.stepAndCancelled(++done)) {
            out.cancelled = true;
            return out;
        }
        InvestmentRow row;
        row.number = int(out.rows.size() + 1);
        row.invNr = q.value(0).toString();
        row.name = q.value(1).toString();
        row.purchaseDate = q.value(2).toString();
        row.norm = q.value(3).toDouble();
        // Only the opening value is rounded; the changes are added as summed. An opening 100.456
        // with changes of 50 gives 100.46 + 50 = 150.46. Null sums count as 0.
        row.value = core::RoundToDecimals(2, q.value(4).toDouble()) + q.value(6).toDouble();
        row.depreciation = q.value(5).toDouble();
        out.value += row.value;
        out.depreciation += row.depreciation;
        out.rows.append(row);
    }
    return out;
}

QList<std::pair<int, QString>> AssetGroups(const QString &folder) {
    namespace G = ddf::itgrupe;
    db::Query q(folder);
    const db::SqlTable g(folder, L(G::table_), QStringLiteral("g"));
    q.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4")
               .arg(g.field(L(G::itgrupeid)), g.field(L(G::pavadinimas)), g.from(), g.key(L(G::itgrupeid))));
    QList<std::pair<int, QString>> out;
    for (; !q.eof(); q.next()) out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

void registerInvestmentPrinting() {
    printforms::RegisterContainer(kInvestmentType, [] { return std::make_unique<InvestmentContainer>(); });
    printforms::VariablesMenus m;
    m.header = {printVariable("Metai", 101),
                printVariable("[X] Inv. Nr.", 102, "Rūšiavimas pagal"),
                printVariable("[X] Pirkimo datą", 103, "Rūšiavimas pagal"),
                printVariable("Prad. vertė, Lt", 104, "SUMOS"),
                printVariable("Am. suma, Lt", 105, "SUMOS"),
                printVariable("Turto grupė", 106)};
    // Inserted at index 0 once the list is filled, so the company's variables come ahead of the
    // form's own.
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    m.rows = {printVariable("* Eil. Nr.", 121),        printVariable("Inv. Nr.", 122),        printVariable("Pavadinimas", 123),
              printVariable("Pirk. data", 124),        printVariable("Am. norma, %", 125),    printVariable("Prad. vertė, Lt", 126),
              printVariable("Am. suma, Lt", 127)};
    printforms::RegisterVariablesMenus(kInvestmentType, m);
}

}  // namespace fixedassets
