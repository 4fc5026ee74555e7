/*
 * Turns the invoice lines of a period into bonuses for the people named on sales contracts.
 * ContractIncome sums the income per contract number in one grouped query, narrowed by the typed
 * ranges that ParseCodeRange reads. BuildCuratorSummary then walks the newest contract versions,
 * looks each number up in that hash and adds every named person's percentage to a row per person
 * and role. The income has to be complete before the walk starts, since a number absent from the
 * hash counts as no income. fillCuratorSummarySheet only lays out the finished result.
 */
#include "contracts/reports/curator_summary.h"

#include "core/dates.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"

#include <QHash>

#include <cmath>
#include <map>

namespace contracts {

namespace {

QString csName(const char *n) { return QString::fromLatin1(n); }

}  // namespace

// An empty text leaves `on` false, and ContractIncome then adds no condition at all. Other text
// switches the range on even when it holds no number: "abc" becomes 0 to `top`, which still drops
// lines whose code is NULL.
CodeRange ParseCodeRange(const QString &typed, qint64 top) {
    CodeRange r;
    QString range = typed.trimmed(), from, to;
    if (range.isEmpty()) return r;
    r.on = true;
    core::SplitCodeRange(&range, 50, &from, 20, &to, 20);
    bool ok = false;
    r.low = from.trimmed().toLongLong(&ok);
    if (!ok) r.low = 0;
    r.high = to.trimmed().toLongLong(&ok);
    if (!ok) r.high = top;
    return r;
}

// Returns one sum per contract number; a contract without matching lines has no entry, which
// callers read as 0 through QHash::value. With firstClientOnly the groups are split by client too
// and only the lowest client's sum is kept: contract 7 with 100 for client 3 and 50 for client 9
// gives 100, otherwise 150. Dates are compared as text, which works because "yyyy.mm.dd" sorts in
// date order.
QHash<qint64, double> ContractIncome(const QString &folder, const ContractIncomeParams &p) {
    const db::SqlTable i(folder, csName(ddf::pard1::table_), QStringLiteral("i"));
    const db::SqlTable j(folder, csName(ddf::pard2::table_), QStringLiteral("j"));
    const db::SqlTable m(folder, csName(ddf::Mter::table_), QStringLiteral("m"));
    const CodeRange departments = ParseCodeRange(p.departments, 32760);
    const CodeRange goods = ParseCodeRange(p.goods, 2147483640);
    const QString contract = j.field(csName(ddf::pard2::Sutartis));
    const QString client = i.field(csName(ddf::pard1::TpKodas));
    const QString date = csName(ddf::pard1::FaktD);
    // The payment terms are left-joined, so an invoice with no matching term stays in with a NULL
    // type; hence the IS NULL beside the test for "G". The first arg call fills %1 to %9 and the
    // second %10 to %12, so a new placeholder has to fit that numbering.
    QString sql =
        QStringLiteral(
            "SELECT %1, SUM(%2), %12 FROM %3 LEFT JOIN %4 ON %5 JOIN %6 ON %7 WHERE %8 = 'T' AND %1 IS NOT NULL "
            "AND (%9 <> 'G' OR %9 IS NULL) AND %10 >= :nuo AND %10 <= :iki AND %11 >= :nuo AND %11 <= :iki")
            .arg(contract, j.field(csName(ddf::pard2::PrSuma)), i.from(),
                 core::PaymentTermsSql(folder, m.alias()),
                 core::PaymentTermOn(m.alias(), i.field(csName(ddf::pard1::MTerm))), j.from(),
                 j.where(csName(ddf::pard2::FaktNr), QStringLiteral("="),
                         i.field(csName(ddf::pard1::FaktNr))),
                 i.field(csName(ddf::pard1::TPoz)), m.field(csName(ddf::Mter::Tipas)))
            .arg(i.key(date), i.field(date), p.firstClientOnly ? client : QStringLiteral("0"));
    // The :dlo and :dhi names are in the statement only when the range is on, so the binding
    // further down repeats the same test. The goods range works the same way.
    if (departments.on)
        sql += QStringLiteral(" AND %1 >= :dlo AND %1 <= :dhi").arg(j.field(csName(ddf::pard2::PKodas)));
    if (goods.on) sql += QStringLiteral(" AND %1 >= :glo AND %1 <= :ghi").arg(j.field(csName(ddf::pard2::PrKodas)));
    if (p.firstClientOnly)
        sql += QStringLiteral(" GROUP BY %1, %2 ORDER BY %1, %2").arg(contract, client);
    else
        sql += QStringLiteral(" GROUP BY %1").arg(contract);
    db::Query q(folder);
    q.prepare(sql);
    q.bind(QStringLiteral("nuo"), p.from);
    q.bind(QStringLiteral("iki"), p.to);
    if (departments.on) {
        q.bind(QStringLiteral("dlo"), departments.low);
        q.bind(QStringLiteral("dhi"), departments.high);
    }
    if (goods.on) {
        q.bind(QStringLiteral("glo"), goods.low);
        q.bind(QStringLiteral("ghi"), goods.high);
    }
    q.exec();
    QHash<qint64, double> out;
    // With firstClientOnly the rows come ordered by contract, then client, so the first row of a
    // contract is its lowest client and the later ones are passed over.
    for (; !q.eof(); q.next())
        if (!out.contains(q.integer(0))) out.insert(q.integer(0), q.real(1));
    return out;
}

// A person gets one row per role, so someone who both initiates and curates appears twice.
// Cancelling returns with cutShort set and neither rows nor totals, because the rows leave the map
// only after the whole walk.
CuratorSummary BuildCuratorSummary(const QString &folder, const CuratorSummaryParams &p, core::WorkProgress *progress) {
    CuratorSummary summary;
    const QHash<qint64, double> income = ContractIncome(folder, {p.from, p.to, p.departments, p.goods, false});

    // The newest version of every sales contract (and of those common to
    // both sides), each person's name joined on its key: the contracts are
    // walked whole.
    const db::SqlTable s(folder, csName(ddf::sutart1::table_), QStringLiteral("s"));
    // The three arrays run in parallel: index k has to mean the same person field in people,
    // shares and roles.
    const char *people[] = {ddf::sutart1::Iniciatorius, ddf::sutart1::Kuratorius1, ddf::sutart1::Kuratorius2,
                            ddf::sutart1::Kuratorius3, ddf::sutart1::Kuratorius4};
    const char *shares[] = {ddf::sutart1::IniciatorProc, ddf::sutart1::Kurator1Proc, ddf::sutart1::Kurator2Proc,
                            ddf::sutart1::Kurator3Proc, ddf::sutart1::Kurator4Proc};
    // The fourth curator field holds a second initiator.
    const char *roles[] = {"I", "K", "K", "K", "I"};
    // Column 0 is the contract number; person k then takes three columns, the code at 1 + 3k, the
    // percentage at 2 + 3k and the name at 3 + 3k. For k = 2 these are 7, 8 and 9, and the reads
    // in the loop rely on this order.
    QStringList select{s.field(csName(ddf::sutart1::Numeris))}, joins;
    for (int k = 0; k < 5; ++k) {
        const db::SqlTable a(folder, csName(ddf::asmenys::table_), QStringLiteral("a%1").arg(k));
        select << s.field(csName(people[k])) << s.field(csName(shares[k])) << a.field(csName(ddf::asmenys::Pava));
        joins << QStringLiteral(" LEFT JOIN %1 ON %2")
                     .arg(a.from(), a.where(csName(ddf::asmenys::Kodas), QStringLiteral("="), s.field(csName(people[k]))));
    }
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT %1 FROM %2%3 WHERE (%4 = 0 OR COALESCE(%5, 0) <> 0) AND COALESCE(%6, 0) <> 0 ORDER BY %7")
                  .arg(select.join(QStringLiteral(", ")), s.from(), joins.join(QString()),
                       s.field(csName(ddf::sutart1::PirkPard)), s.field(csName(ddf::sutart1::PozymisBendra)),
                       s.field(csName(ddf::sutart1::Paskutinis)), s.field(csName(ddf::sutart1::Numeris))));
    core::WorkProgressScope work(progress, QStringLiteral("Kuratorių/iniciatorių suvestinė"), 0);
    q.exec();
    // The ordered map, keyed by person and then role letter, yields the output order without a
    // separate sort.
    std::map<std::pair<int, QString>, CuratorSummaryRow> bonuses;
    qint64 seen = 0;
    for (; !q.eof(); q.next()) {
        if (work.stepAndCancelled(++seen)) {
            summary.cutShort = true;
            return summary;
        }
        const double amount = income.value(q.integer(0));
        // Passes over contracts with no income as well as remainders below one cent that adding
        // doubles can leave.
        if (std::fabs(amount) <= 0.009) continue;
        for (int k = 0; k < 5; ++k) {
            const int person = int(q.integer(1 + 3 * k));
            if (person <= 0) continue;
            CuratorSummaryRow &row = bonuses[{person, QString::fromLatin1(roles[k])}];
            // Code 0 marks a row the map has just created; persons of 0 or less were passed over
            // above, so a filled row cannot have it.
            if (row.Kodas == 0) {
                row.Kodas = person;
                row.Pozymis = QString::fromLatin1(roles[k]);
                row.Pavadinimas = q.value(3 + 3 * k).toString();
            }
            // Rounded per contract, so the bonus is a sum of rounded shares: three contracts of
            // 10.08 at 5 % give 0.504 each, counted as 0.50, and 1.50 together rather than 1.51.
            row.Priedas += core::RoundToDecimals(2, amount * q.real(2 + 3 * k) * 0.01);
        }
    }
    int n = 0;
    for (auto &[key, row] : bonuses) {
        row.EilNr = QString::number(++n) + QLatin1Char('.');
        (row.Pozymis == QLatin1String("I") ? summary.initiators : summary.curators) += row.Priedas;
        summary.rows << row;
    }
    summary.total = summary.initiators + summary.curators;
    return summary;
}

// Labels take rows 1 to 5, the titles row 6, and the people start at row 7. The three totals
// follow right after the last person, so an empty summary has them in rows 7 to 9.
void fillCuratorSummarySheet(excel::Sheet &sheet, const CuratorSummary &s, const CuratorSummaryLabels &labels) {
    sheet.setColumnWidth(QStringLiteral("A:C"), 6);
    sheet.setColumnWidth(4, 30);
    sheet.setColumnWidth(5, 10);
    sheet.setText(1, 1, labels.companyTitle);
    sheet.setText(2, 4, labels.caption);
    sheet.setText(3, 4, labels.period);
    if (!labels.department.isEmpty()) sheet.setText(4, 1, QStringLiteral("Padalinys:") + labels.department);
    if (!labels.goods.isEmpty()) sheet.setText(5, 3, QStringLiteral("Prekė (paslauga):") + labels.goods);
    const QStringList titles{QStringLiteral("EilNr"), QStringLiteral("Požymis"), QStringLiteral("Kodas"),
                             QStringLiteral("Darbuotojo pavardė"), QStringLiteral("Priedas")};
    for (int c = 0; c < 5; ++c) sheet.setText(6, c + 1, titles.at(c));
    const excel::Range head(QStringLiteral("A6:E6"));
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setRowHeight(6, 25);
    sheet.setBorders(head, excel::AllEdges);
    sheet.setBold(head);
    int at = 7;
    const auto amount = [&](int row, double v) {
        sheet.setNumber(row, 5, v);
        sheet.setNumberFormat(excel::Range(row, 5), QStringLiteral("0.00"));
    };
    for (const CuratorSummaryRow &r : s.rows) {
        sheet.setText(at, 1, r.EilNr);  // a text: "1." is no number
        sheet.setText(at, 2, r.Pozymis);
        sheet.setNumber(at, 3, r.Kodas);
        sheet.setText(at, 4, r.Pavadinimas);
        amount(at, r.Priedas);
        ++at;
    }
    sheet.setText(at, 4, QStringLiteral("Iš viso kuratorių:"));
    amount(at++, s.curators);
    sheet.setText(at, 4, QStringLiteral("Iš viso iniciatorių:"));
    amount(at++, s.initiators);
    sheet.setText(at, 4, QStringLiteral("Iš viso:"));
    amount(at, s.total);
}

}  // namespace contracts
