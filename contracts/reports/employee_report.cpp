/*
 * Lists one employee's sales contracts with the period's income, the bonus earned and the client's
 * debt. BuildEmployeeReport takes the income per contract from ContractIncome, reads the newest
 * contract versions naming the employee, and notes each match together with its client. Only then
 * does erDebts read the debts, for just those clients, after which the matches are sorted and
 * written out as an initiated and a curated section. Cancelling during the contract walk returns a
 * report without rows. fillEmployeeReportSheet puts the finished rows on the sheet.
 */
#include "contracts/reports/employee_report.h"

#include "contracts/reports/curator_summary.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace contracts {

namespace {

QString erName(const char *n) { return QString::fromLatin1(n); }

// One contract in one role of the employee, so the same contract can yield two of these. The
// income and percentage are kept as read and are rounded only when the report row is made.
struct ErFound {
    int Pozymis = 0;  // 0 initiated, 1 curated
    int Klientas = 0;
    QString Pavadinimas, SutNumeris;
    double PajamuSuma = 0, Procentas = 0;
};

// " IN (:c0, :c1, ...)" over the clients, bound by name.
struct ErClients {
    // list() and bind() have to derive the same names from the same order: codes 5 and 9 give
    // ":c0, :c1", bound to 5 and 9.
    QList<int> codes;
    QString list() const {
        QStringList names;
        for (int i = 0; i < codes.size(); ++i) names << QStringLiteral(":c%1").arg(i);
        return names.join(QStringLiteral(", "));
    }
    void bind(db::Query &q) const {
        for (int i = 0; i < codes.size(); ++i) q.bind(QStringLiteral("c%1").arg(i), codes.at(i));
    }
};

// The clients' debts up to the date: the confirmed sales less the returns
// (a "G" term), the receipts (their rate differences back), plus the
// refunds paid, less what settlement acts covered of sales and plus what
// they covered of receipts; one grouped read of each kind on the client key.
QHash<int, double> erDebts(const QString &folder, const ErClients &clients, const QString &until) {
    QHash<int, double> debt;
    // Without clients the IN list would be empty, so no query is run. A client with no documents
    // gets no entry, and the caller reads that as 0.
    if (clients.codes.isEmpty()) return debt;
    // Each statement passed in has to contain both the client list and :iki, because both are
    // bound every time. `take` is called once per row and adds that row to the shared `debt` hash.
    const auto run = [&](const QString &sql, const std::function<void(db::Query &)> &take) {
        db::Query q(folder);
        q.prepare(sql);
        clients.bind(q);
        q.bind(QStringLiteral("iki"), until);
        for (q.exec(); !q.eof(); q.next()) take(q);
    };
    {
        const db::SqlTable i(folder, erName(ddf::pard1::table_), QStringLiteral("i"));
        const db::SqlTable m(folder, erName(ddf::Mter::table_), QStringLiteral("m"));
        const QString sum = i.field(erName(ddf::pard1::Suma));
        // A return is taken off the sales: 300 sold and 50 returned give 250. An invoice without a
        // matching payment term has a NULL type, falls into the ELSE branch and so counts as a
        // sale.
        run(QStringLiteral(
                "SELECT %1, SUM(CASE WHEN %2 = 'G' THEN -%3 ELSE %3 END) FROM %4 LEFT JOIN %5 ON %6 "
                "WHERE %7 AND %8 = 'T' AND %9 <= :iki GROUP BY %1")
                .arg(i.field(erName(ddf::pard1::TpKodas)), m.field(erName(ddf::Mter::Tipas)), sum,
                     i.from(), core::PaymentTermsSql(folder, m.alias()),
                     core::PaymentTermOn(m.alias(), i.field(erName(ddf::pard1::MTerm))),
                     i.in(erName(ddf::pard1::TpKodas), clients.list()),
                     i.field(erName(ddf::pard1::TPoz)), i.field(erName(ddf::pard1::FaktD))),
            [&](db::Query &q) { debt[int(q.integer(0))] += q.real(1); });
    }
    // Receipts (not advances given back) and the refunds paid: the same shape.
    const auto money = [&](const char *head, const char *lines, bool receipts) {
        // Both pairs of tables are read by the field names of ipl1 and ipl2, so the mok tables
        // have to name these fields alike.
        const db::SqlTable a(folder, erName(head), QStringLiteral("a"));
        const db::SqlTable b(folder, erName(lines), QStringLiteral("b"));
        const QString avans = a.field(erName(ddf::ipl1::Avans));
        // Avans 2 marks money given back: such documents are left out of the receipts and are the
        // only ones taken from the other table. A NULL counts as an ordinary receipt, which needs
        // its own test because a comparison with NULL is not true in SQL.
        const QString kind = receipts ? QStringLiteral("(%1 < 2 OR %1 IS NULL)").arg(avans) : avans + QStringLiteral(" = 2");
        const QString own = receipts ? QStringLiteral(" AND (%1 <> 'M' OR %1 IS NULL)").arg(b.field(erName(ddf::ipl2::Mpoz)))
                                     : QString();
        run(QStringLiteral("SELECT %1, SUM(%2), SUM(%3) FROM %4 JOIN %5 ON %6 WHERE %7 AND %8 = 'T' AND %9 AND %10 <= :iki%11 "
                           "GROUP BY %1")
                .arg(a.field(erName(ddf::ipl1::Tpkodas)), b.field(erName(ddf::ipl2::Suma)),
                     b.field(erName(ddf::ipl2::KursoPasikeit)), a.from(), b.from(),
                     b.where(erName(ddf::ipl2::Mnum), QStringLiteral("="), a.field(erName(ddf::ipl1::Mnum))),
                     a.in(erName(ddf::ipl1::Tpkodas), clients.list()), a.field(erName(ddf::ipl1::Tpoz)), kind)
                .arg(a.field(erName(ddf::ipl1::Mdata)), own),
            [&](db::Query &q) {
                // A receipt lowers the debt by its sum less its rate difference: 100 with a
                // difference of 3 adds 3 - 100, so 97 comes off. A refund raises the debt by its
                // whole sum.
                if (receipts)
                    debt[int(q.integer(0))] += q.real(2) - q.real(1);
                else
                    debt[int(q.integer(0))] += q.real(1);
            });
    };
    money(ddf::ipl1::table_, ddf::ipl2::table_, true);
    money(ddf::mok1::table_, ddf::mok2::table_, false);
    {
        const db::SqlTable a(folder, erName(ddf::Suder1::table_), QStringLiteral("a"));
        const db::SqlTable b(folder, erName(ddf::Suder2::table_), QStringLiteral("b"));
        const QString kind = b.field(erName(ddf::Suder2::Tipas));
        // Grouping by the line kind as well gives up to two rows per client. Kind 2 uses the sum
        // in column 2 and lowers the debt, kind 4 uses the one in column 3 and raises it.
        run(QStringLiteral("SELECT %1, %2, SUM(%3), SUM(%4) FROM %5 JOIN %6 ON %7 WHERE %8 AND %9 = 'T' AND (%2 = 2 OR %2 = 4) "
                           "AND %10 <= :iki GROUP BY %1, %2")
                .arg(a.field(erName(ddf::Suder1::KlientoKodas)), kind, b.field(erName(ddf::Suder2::DApmSuma)),
                     b.field(erName(ddf::Suder2::KApmSuma)), a.from(), b.from(),
                     b.where(erName(ddf::Suder2::Numeris), QStringLiteral("="), a.field(erName(ddf::Suder1::Numeris))),
                     a.in(erName(ddf::Suder1::KlientoKodas), clients.list()), a.field(erName(ddf::Suder1::TPoz)))
                .arg(a.field(erName(ddf::Suder1::Data))),
            [&](db::Query &q) {
                if (q.integer(1) == 2)
                    debt[int(q.integer(0))] -= q.real(2);
                else
                    debt[int(q.integer(0))] += q.real(3);
            });
    }
    return debt;
}

}  // namespace

EmployeeReport BuildEmployeeReport(const QString &folder, const EmployeeReportParams &p, core::WorkProgress *progress) {
    EmployeeReport report;
    // Only the invoices of the lowest client code naming a contract count.
    const QHash<qint64, double> income = ContractIncome(folder, {p.from, p.to, p.departments, QString(), true});
    bool ok = false;
    // When the text is no number, `ok` stays false and 0 is bound. The query may then find
    // contracts with an unset person field, but is() refuses them all, so the report stays empty.
    const qint64 employee = p.employee.trimmed().toLongLong(&ok);

    const db::SqlTable s(folder, erName(ddf::sutart1::table_), QStringLiteral("s"));
    const db::SqlTable c(folder, erName(ddf::Pirktiek::table_), QStringLiteral("c"));
    const auto sf = [&s](const char *f) { return s.field(erName(f)); };
    const char *people[] = {ddf::sutart1::Iniciatorius, ddf::sutart1::Kuratorius1, ddf::sutart1::Kuratorius2,
                            ddf::sutart1::Kuratorius3, ddf::sutart1::Kuratorius4};
    const char *shares[] = {ddf::sutart1::IniciatorProc, ddf::sutart1::Kurator1Proc, ddf::sutart1::Kurator2Proc,
                            ddf::sutart1::Kurator3Proc, ddf::sutart1::Kurator4Proc};
    // Columns 0 to 3 are the contract number, its own number, the client and the client's name.
    // Person k follows with the code at 4 + 2k and the percentage at 5 + 2k, so k = 3 is read from
    // 10 and 11.
    QStringList select{sf(ddf::sutart1::Numeris), sf(ddf::sutart1::SutNumeris), sf(ddf::sutart1::Klientas),
                       c.field(erName(ddf::Pirktiek::TPav))},
        any;
    for (int k = 0; k < 5; ++k) {
        select << sf(people[k]) << sf(shares[k]);
        // One bound :n is compared with all five fields, so a contract comes back as a single row
        // even when the employee fills several of them.
        any << sf(people[k]) + QStringLiteral(" = :n");
    }
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 LEFT JOIN %3 ON %4 WHERE (%5 = 0 OR COALESCE(%6, 0) <> 0) AND COALESCE(%7, 0) <> 0 "
                             "AND (%8) ORDER BY %9")
                  .arg(select.join(QStringLiteral(", ")), s.from(), c.from(),
                       c.where(erName(ddf::Pirktiek::Tpkodas), QStringLiteral("="), sf(ddf::sutart1::Klientas)),
                       sf(ddf::sutart1::PirkPard), sf(ddf::sutart1::PozymisBendra), sf(ddf::sutart1::Paskutinis),
                       any.join(QStringLiteral(" OR ")), sf(ddf::sutart1::Numeris)));
    q.bind(QStringLiteral("n"), ok ? employee : 0);
    core::WorkProgressScope work(progress, QStringLiteral("Darbuotojo ataskaita"), 0);
    QList<ErFound> found;
    ErClients clients;
    qint64 seen = 0;
    for (q.exec(); !q.eof(); q.next()) {
        if (work.stepAndCancelled(++seen)) {
            report.cutShort = true;
            return report;
        }
        const double amount = income.value(q.integer(0));
        if (std::fabs(amount) <= 0.009) continue;
        ErFound f;
        f.Klientas = int(q.integer(2));
        f.SutNumeris = q.value(1).toString().trimmed();
        f.Pavadinimas = q.value(3).toString().trimmed();
        f.PajamuSuma = amount;
        const auto is = [&](int k) { return ok && q.integer(4 + 2 * k) == employee; };
        const qsizetype before = found.size();
        // The first field is tested apart from the others, so an employee who initiates and also
        // curates a contract gets two entries, each with its own percentage. The list holds
        // copies, so reusing `f` below leaves the first entry as it was.
        if (is(0)) {
            f.Procentas = q.real(5);
            found << f;
        }
        // The first curator field naming the employee; the fourth is a second initiator.
        for (int k = 1; k < 5; ++k) {
            // The search ends at the first match: an employee in the second curator field with 3 %
            // and in the third with 2 % gets one entry with 3 %.
            if (!is(k)) continue;
            f.Pozymis = k < 4 ? 1 : 0;
            f.Procentas = q.real(5 + 2 * k);
            found << f;
            break;
        }
        // Each client is kept once, and only if the contract produced an entry, which keeps the IN
        // list of the debt queries short.
        if (found.size() > before && !clients.codes.contains(f.Klientas)) clients.codes << f.Klientas;
    }
    q.close();
    // The query delivers contracts in number order, and the stable sort keeps that order among the
    // contracts of one client within a role.
    std::stable_sort(found.begin(), found.end(), [](const ErFound &a, const ErFound &b) {
        return a.Pozymis != b.Pozymis ? a.Pozymis < b.Pozymis : a.Klientas < b.Klientas;
    });
    const QHash<int, double> debts =
        erDebts(folder, clients, p.debtAtPeriodEnd ? p.to : core::systemDateText(core::today()));

    using K = EmployeeReportRow::Kind;
    int n = 0;
    // Role 0 is written first, then role 1. The row number `n` runs on through both sections,
    // while the section sum starts again at 0.
    for (int role = 0; role < 2; ++role) {
        double section = 0;
        bool any = false;
        for (const ErFound &f : std::as_const(found)) {
            if (f.Pozymis != role) continue;
            if (!any) {
                EmployeeReportRow heading;
                heading.kind = K::Heading;
                heading.Pavadinimas = role == 0 ? QStringLiteral("Inicijuotos sutartys:") : QStringLiteral("Kuruotos sutartys:");
                report.rows << heading;
                any = true;
            }
            EmployeeReportRow row;
            row.EilNr = QString::number(++n) + QLatin1Char('.');
            row.Klientas = f.Klientas;
            row.Pavadinimas = f.Pavadinimas;
            row.SutNumeris = f.SutNumeris;
            row.PajamuSuma = core::RoundToDecimals(2, f.PajamuSuma);
            row.Procentas = core::RoundToDecimals(2, f.Procentas);
            // The bonus is worked out from the rounded figures the row shows, so it can be checked
            // by hand: 1234.56 at 2.5 % is 30.864, shown as 30.86.
            row.PriedoSuma = core::RoundToDecimals(2, row.Procentas * row.PajamuSuma * 0.01);
            // The debt belongs to the client, not the contract. It repeats on every row of that
            // client, so a column total would count it several times; the total row carries only
            // the bonus.
            row.Skola = core::RoundToDecimals(2, debts.value(f.Klientas));
            section += row.PriedoSuma;
            report.total += row.PriedoSuma;
            report.rows << row;
        }
        // A role without contracts gets neither a heading nor a total.
        if (!any) continue;
        EmployeeReportRow total;
        total.kind = K::Total;
        total.Pavadinimas = role == 0 ? QStringLiteral("    Iš viso inicijuota:") : QStringLiteral("    Iš viso kuruota:");
        total.PriedoSuma = section;
        report.rows << total;
    }
    return report;
}

// Labels fill rows 1 to 4, the titles row 5, and the report rows follow from row 6 in the order
// they were built.
void fillEmployeeReportSheet(excel::Sheet &sheet, const EmployeeReport &r, const EmployeeReportLabels &labels) {
    sheet.setColumnWidth(QStringLiteral("A:A"), 6);
    sheet.setColumnWidth(QStringLiteral("B:B"), 30);
    sheet.setColumnWidth(QStringLiteral("C:G"), 10);
    sheet.setText(1, 1, labels.companyTitle);
    sheet.setText(2, 1, QStringLiteral("Padalinio:") + labels.department);
    sheet.setText(2, 3, QStringLiteral("Darbuotojo:") + labels.employee);
    sheet.setText(3, 3, QStringLiteral("Ataskaita"));
    sheet.setText(4, 3, labels.period);
    const QStringList titles{QStringLiteral("EilNr"),       QStringLiteral("Pavadinimas"), QStringLiteral("Sutarties Nr."),
                             QStringLiteral("Pajamų suma"), QStringLiteral("Procentas"),   QStringLiteral("Priedas"),
                             QStringLiteral("Kliento skola")};
    for (int col = 0; col < titles.size(); ++col) sheet.setText(5, col + 1, titles.at(col));
    const excel::Range head(QStringLiteral("A5:G5"));
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setRowHeight(5, 25);
    sheet.setBorders(head, excel::AllEdges);
    sheet.setBold(head);
    int at = 6;
    for (const EmployeeReportRow &row : r.rows) {
        sheet.setText(at, 1, row.EilNr);
        sheet.setText(at, 2, row.Pavadinimas);
        sheet.setText(at, 3, row.SutNumeris);
        const double values[] = {row.PajamuSuma, row.Procentas, row.PriedoSuma, row.Skola};
        for (int k = 0; k < 4; ++k) {
            sheet.setNumberFormat(excel::Range(at, 4 + k), QStringLiteral("0.00"));
            // Contract rows show all four amounts, a total row only the bonus (k = 2, column 6)
            // and a heading none. The unused cells are left empty instead of showing 0.00.
            if (row.kind == EmployeeReportRow::Kind::Contract || (k == 2 && row.kind == EmployeeReportRow::Kind::Total))
                sheet.setNumber(at, 4 + k, values[k]);
        }
        ++at;
    }
}

}  // namespace contracts
