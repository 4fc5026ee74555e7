/*
 * Keeps the tenants of one department in memory as rows and writes the edited areas and shares
 * back to their contracts. Leaving the department edit sets the department and name, then loads
 * the contracts in force today; loading fills the rows and ends by summing the two area totals.
 * Those totals are the divisors when the shares are recomputed, so they have to follow each area
 * change. Saving writes the rows as they stand, with the shares as contract line prices and the
 * totals on the department, in one transaction.
 */
#include "rent/rent_tariffs.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QHash>

namespace rent {

QString TenantsSourceText() {
    return QStringLiteral("Nuomininkai ir jų plotai imami tik iš pardavimo sutarčių: „Sutartys“ → „Operacijos“ → "
                          "„Pardavimo sutartys“, sutarties padalinys, klientas ir lape „Kita“ nurodytas "
                          "„Nuomojamas plotas“.");
}

namespace {
QString tn(const char *n) { return QString::fromLatin1(n); }
}  // namespace

RentTariffs::RentTariffs(const QString &dataFolder) : folder_(dataFolder) { answers = core::promptAnswers(); }

// Read from the company settings on each call, so a changed setting applies from the next
// rounding; values already in the rows keep their old decimals.
int RentTariffs::priceDecimals() const { return core::companySettings().company.Pard_Kain; }

void RentTariffs::departmentEditExit(const QString &text) {
    // Leaving an empty edit changes nothing: the earlier department, its name and its rows all
    // stay.
    if (text.trimmed().isEmpty()) return;
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    // A text that is no whole number is code -1: nothing is loaded.
    department_ = ok ? code : -1;
    departmentName_.clear();
    if (ok) {
        db::Table p(folder_, tn(ddf::Padal::table_));
        p.open(db::OpenMode::ReadOnly);
        if (p.findKey({code})) departmentName_ = p.field(tn(ddf::Padal::Pava)).asString();
    }
    // The flag is not lowered after a load, so once the edit was changed, each later exit with
    // some text loads again and replaces the rows along with edits not yet saved.
    if (departmentEdited_) LoadContracts();
}

// Rebuilds the rows from the database. A negative department runs no query and ends with no rows
// and both totals at 0.
void RentTariffs::LoadContracts() {
    using namespace ddf::sutart1;
    rows_.clear();
    // The contract dates are compared with this as text, which gives the right order only while
    // the stored form puts year before month before day.
    const QString today = db::dateToText(core::today());
    if (department_ >= 0) {
        const db::SqlTable s(folder_, tn(table_), QStringLiteral("s"));
        const db::SqlTable f(folder_, tn(table_), QStringLiteral("f"));
        const db::SqlTable c(folder_, tn(ddf::Pirktiek::table_), QStringLiteral("c"));
        // Each arg call fills the lowest numbered places still open, so the three argument lists
        // must keep the order %1-%11, %12-%20, %21-%23. The order of the selected columns is in
        // turn what the q.value indexes below rely on. The left join keeps a contract whose client
        // is not found, and contracts without a rented area are left out.
        db::Query q(folder_);
        // The newest version of each contract; its span runs from the first
        // version's start to the newest one's end.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, "
                                 "(SELECT %8 FROM %9 WHERE %10 AND %11 ORDER BY %12 LIMIT 1), %13, %14 "
                                 "FROM %15 LEFT JOIN %16 ON %17 "
                                 "WHERE %18 AND %19 AND %20 = 1 AND %21 > 0 ORDER BY %22, %23")
                      .arg(s.field(tn(Klientas)), s.field(tn(Numeris)), s.field(tn(Pakeitimas)),
                           s.field(tn(NuomPlotas)), s.field(tn(Tarifas1)), s.field(tn(Tarifas2)),
                           s.field(tn(IkiData)), f.field(tn(NuoData)), f.from(),
                           f.where(tn(PirkPard), QStringLiteral("="), s.field(tn(PirkPard))),
                           f.where(tn(Numeris), QStringLiteral("="), s.field(tn(Numeris))))
                      .arg(f.field(tn(Pakeitimas)), c.field(tn(ddf::Pirktiek::TPav)),
                           c.field(tn(ddf::Pirktiek::Poztp)), s.from(), c.from(),
                           c.where(tn(ddf::Pirktiek::Tpkodas), QStringLiteral("="), s.field(tn(Klientas))),
                           s.where(tn(Padalinys), QStringLiteral("="), QStringLiteral(":d")),
                           s.where(tn(PirkPard), QStringLiteral("="), QStringLiteral("0")),
                           s.field(tn(Paskutinis)))
                      .arg(s.field(tn(NuomPlotas)), s.field(tn(Klientas)), s.field(tn(Numeris))));
        q.bind(QStringLiteral("d"), department_);
        for (q.exec(); !q.eof(); q.next()) {
            const QString from = q.value(7).toString(), to = q.value(6).toString();
            // Both ends are inclusive: a contract that starts or ends today is still shown. One
            // with either date missing is left out, since its span is not known.
            if (from.isEmpty() || to.isEmpty() || from > today || to < today) continue;
            TariffRow r;
            r.Kodas = int(q.value(0).toLongLong());
            r.Sutartis = int(q.value(1).toLongLong());
            r.Pakeitimas = int(q.value(2).toLongLong());
            r.Plotas = core::RoundToDecimals(2, q.value(3).toDouble());
            r.Tarifas1 = core::RoundToDecimals(priceDecimals(), q.value(4).toDouble());
            r.Tarifas2 = core::RoundToDecimals(priceDecimals(), q.value(5).toDouble());
            r.Pavadinimas = q.value(8).toString();
            r.PozTp = int(q.value(9).toLongLong());
            rows_ << r;
        }
    }
    // Freshly loaded rows equal what is stored, apart from rounding, so earlier changes no longer
    // count. RecalcAreas leaves this flag alone.
    modified_ = false;
    RecalcAreas();
}

// Sums the areas of all rows and, apart, those of the special clients. Rounding after each
// addition keeps binary remainders from building up, so the stored totals have exactly two
// decimals' worth of value.
void RentTariffs::RecalcAreas() {
    totalArea_ = specialArea_ = 0;
    for (const TariffRow &r : rows_) {
        totalArea_ = core::RoundToDecimals(2, totalArea_ + r.Plotas);
        if (r.PozTp == kSpecialClientType) specialArea_ = core::RoundToDecimals(2, specialArea_ + r.Plotas);
    }
}

// Turns areas into shares. With areas 50, 30 and a special client's 20, the total is 100 and the
// rest 80: Tarifas1 becomes 0.5, 0.3 and 0.2, Tarifas2 0.625, 0.375 and 0.25 at three decimals.
// The special row is divided by the rest as well. Shares typed by hand are overwritten.
void RentTariffs::RecalcTariffs() {
    const int dec = priceDecimals();
    // When all rows are special, both totals went through the same roundings, so this is exactly 0
    // and the zero test below holds.
    const double rest = totalArea_ - specialArea_;
    for (TariffRow &r : rows_) {
        r.Tarifas1 = totalArea_ == 0 ? 0 : core::RoundToDecimals(dec, r.Plotas / totalArea_);
        r.Tarifas2 = rest == 0 ? 0 : core::RoundToDecimals(dec, r.Plotas / rest);
    }
    modified_ = true;
}

// Brings the totals up to date but not the shares: those keep their old values until RecalcTariffs
// runs. A row out of range is ignored and does not mark the window as changed.
void RentTariffs::setPlotas(int row, double value) {
    if (row < 0 || row >= rows_.size()) return;
    rows_[row].Plotas = core::RoundToDecimals(2, value);
    RecalcAreas();
    modified_ = true;
}

// A typed share stands as entered, so the shares need not add up to 1.
void RentTariffs::setTarifas1(int row, double value) {
    if (row < 0 || row >= rows_.size()) return;
    rows_[row].Tarifas1 = core::RoundToDecimals(priceDecimals(), value);
    modified_ = true;
}

void RentTariffs::setTarifas2(int row, double value) {
    if (row < 0 || row >= rows_.size()) return;
    rows_[row].Tarifas2 = core::RoundToDecimals(priceDecimals(), value);
    modified_ = true;
}

// Works in three steps: read the distribution method of the goods, lock the contract tables, then
// write all rows in one transaction. Shares are not recomputed here, so after an area edit
// RecalcTariffs has to come first if they are to match.
bool RentTariffs::SaveTariffs() {
    using namespace ddf::sutart1;
    const int dec = priceDecimals();
    // The methods of the goods on the shown contracts' lines, read once.
    QHash<int, int> methodOfGoods;
    if (!rows_.isEmpty()) {
        const db::SqlTable s(folder_, tn(table_), QStringLiteral("s"));
        const db::SqlTable l(folder_, tn(ddf::sutart3::table_), QStringLiteral("l"));
        const db::SqlTable g(folder_, tn(ddf::prekes::table_), QStringLiteral("g"));
        const db::SqlTable n(folder_, tn(ddf::nuomisl::table_), QStringLiteral("n"));
        // Goes from the department's newest contract versions through their lines and goods to the
        // expense item that holds the method. The joins are inner, so goods without an expense
        // item do not appear in the result.
        db::Query q(folder_);
        q.prepare(QStringLiteral("SELECT DISTINCT %1, %2 FROM %3 JOIN %4 ON %5 AND %6 AND %7 "
                                 "JOIN %8 ON %9 JOIN %10 ON %11 WHERE %12 AND %13 AND %14 = 1")
                      .arg(l.field(tn(ddf::sutart3::PrKodas)), n.field(tn(ddf::nuomisl::Budas)), s.from(), l.from(),
                           l.where(tn(ddf::sutart3::PirkPard), QStringLiteral("="), s.field(tn(PirkPard))),
                           l.where(tn(ddf::sutart3::Numeris), QStringLiteral("="), s.field(tn(Numeris))),
                           l.where(tn(ddf::sutart3::Pakeitimas), QStringLiteral("="), s.field(tn(Pakeitimas))),
                           g.from(), g.where(tn(ddf::prekes::PrKodas), QStringLiteral("="), l.field(tn(ddf::sutart3::PrKodas))),
                           n.from())
                      .arg(n.where(tn(ddf::nuomisl::Kodas), QStringLiteral("="), g.field(tn(ddf::prekes::NuomosIslKodas))),
                           s.where(tn(Padalinys), QStringLiteral("="), QStringLiteral(":d")),
                           s.where(tn(PirkPard), QStringLiteral("="), QStringLiteral("0")), s.field(tn(Paskutinis))));
        q.bind(QStringLiteral("d"), department_);
        for (q.exec(); !q.eof(); q.next()) methodOfGoods.insert(int(q.value(0).toLongLong()), int(q.value(1).toLongLong()));
    }

    // Declared before the lock guards, so the tables outlive them: locals are destroyed in reverse
    // order.
    db::Table heads(folder_, tn(table_));
    db::Table lines(folder_, tn(ddf::sutart3::table_));
    db::Table padal(folder_, tn(ddf::Padal::table_));
    heads.open();
    lines.open();
    padal.open();
    db::TableLockGuard lockHeads(heads, false);
    db::TableLockGuard lockLines(lines, false);
    // Both locks are needed before the first write; without either one the save stops here with
    // nothing changed.
    if (!lockHeads.locked() || !lockLines.locked()) {
        answers.show(core::Ask::refusal(0, QStringLiteral("Sutarčių lentelės užimtos. Pabandykite vėliau.")));
        return false;
    }
    try {
        db::Transaction tx;
        for (const TariffRow &r : rows_) {
            // The leading 0 is the same PirkPard value the load filters on.
            if (!heads.findKey({0, r.Sutartis, r.Pakeitimas})) continue;  // gone meanwhile: skipped
            heads.edit();
            heads.field(tn(NuomPlotas)).setValue(core::RoundToDecimals(2, r.Plotas));
            heads.field(tn(Tarifas1)).setValue(core::RoundToDecimals(dec, r.Tarifas1));
            heads.field(tn(Tarifas2)).setValue(core::RoundToDecimals(dec, r.Tarifas2));
            heads.post();
            // Narrows the walk to the lines of exactly this contract version; older versions keep
            // their prices.
            lines.setRange({0, r.Sutartis, r.Pakeitimas}, {0, r.Sutartis, r.Pakeitimas});
            for (lines.first(); !lines.eof(); lines.next()) {
                // Goods missing from the hash give -1, which fails the test below, so their price
                // stays as it is.
                const int method = methodOfGoods.value(int(lines.field(tn(ddf::sutart3::PrKodas)).asInteger()), -1);
                if (method != 2 && method != 3) continue;
                lines.edit();
                // Method 2 takes the share of the whole area, method 3 the share without the
                // special clients. A row with shares 0.5 and 0.625 thus puts 0.5 on its method 2
                // lines and 0.625 on its method 3 lines.
                lines.field(tn(ddf::sutart3::Kaina))
                    .setValue(core::RoundToDecimals(dec, method == 2 ? r.Tarifas1 : r.Tarifas2));
                lines.post();
            }
            lines.cancelRange();
        }
        // A department that is not in its table does not stop the save: the contracts are written
        // and only the totals have no place to go.
        if (department_ >= 0 && padal.findKey({department_})) {
            padal.edit();
            padal.field(tn(ddf::Padal::NuomaPlotas)).setValue(totalArea_);
            padal.field(tn(ddf::Padal::IskirtPlotas)).setValue(specialArea_);
            padal.post();
        }
        // Called after the last write and inside the try block, so a DbError thrown here undoes
        // the whole save just as a failed write would.
        if (beforeCommit) beforeCommit();
        tx.commit();
    } catch (const db::DbError &e) {
        // Rolled back: every row as it was, the window still changed.
        answers.show(core::Ask::refusal(0, e.message()));
        return false;
    }
    // Reported only after the commit, so a save that was rolled back announces nothing.
    core::noteTableWritten(tn(table_));
    core::noteTableWritten(tn(ddf::sutart3::table_));
    core::noteTableWritten(tn(ddf::Padal::table_));
    modified_ = false;
    return true;
}

}  // namespace rent
