/*
 * Builds a table of contract amounts by user-defined columns and lays it out on a spreadsheet.
 * BuildIncomeReport reads the column definition, then the selected contract versions, then their
 * payment plans, and folds the versions that share a number into one row. Both contract queries
 * take their filter from irConditions, so the plans cover the same selection as the versions.
 * Amounts gather version by version in one value list, and formulas run only once the last version
 * of a contract is in. fillIncomeReportSheet works on the finished report alone.
 */
#include "contracts/reports/income_report.h"

#include "core/dates.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"

#include <QHash>

#include <cmath>

namespace contracts {

namespace {

QString irName(const char *n) { return QString::fromLatin1(n); }

QDate irDate(const QString &text) { return QDate::fromString(text.trimmed(), QStringLiteral("yyyy.MM.dd")); }

QString irPlain(const char *alias, const char *f) { return QString::fromLatin1(alias) + QLatin1Char('.') + irName(f); }

struct IrVersion {
    int Numeris = 0, Pakeitimas = 0, Klientas = 0;
    QString Data, SutNumeris, NuoData, IkiData, SkaicNuoData, Pavadinimas;
    bool Tipas = false;
    double VSuma = 0;
    int Period = 0, KuriMenesi = 0;
};

struct IrPlanLine {
    QString Data;
    double Suma = 0;
};

// Packs number and version into one hash key, the version in the low 16 bits: number 5, version 2
// gives 5 * 65536 + 2 = 327682. Keys stay distinct as long as versions fit 16 bits.
quint64 irKey(qint64 number, qint64 version) { return (quint64(quint32(number)) << 16) | quint16(version); }

QList<IncomeReportColumn> irColumns(const QString &folder, int definition) {
    const db::SqlTable d(folder, irName(ddf::sutpaj1::table_), QStringLiteral("d"));
    const db::SqlTable c(folder, irName(ddf::sutpaj2::table_), QStringLiteral("c"));
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 JOIN %6 ON %7 WHERE %8 ORDER BY %9")
                  .arg(c.field(irName(ddf::sutpaj2::Pavadinimas)), c.field(irName(ddf::sutpaj2::DataNuo)),
                       c.field(irName(ddf::sutpaj2::DataIki)), c.field(irName(ddf::sutpaj2::Formule)), d.from(), c.from(),
                       c.where(irName(ddf::sutpaj2::ID), QStringLiteral("="), d.field(irName(ddf::sutpaj1::ID))),
                       d.where(irName(ddf::sutpaj1::Kodas), QStringLiteral("="), QStringLiteral(":kodas")),
                       c.field(irName(ddf::sutpaj2::EilNr))));
    q.bind(QStringLiteral("kodas"), definition);
    QList<IncomeReportColumn> out;
    // Formulas name columns by the letters A to Z in this order, so reading stops after 26 lines.
    for (q.exec(); !q.eof() && out.size() < 26; q.next())
        out << IncomeReportColumn{q.value(0).toString().trimmed(), irDate(q.value(1).toString()),
                                  irDate(q.value(2).toString()), q.value(3).toString().trimmed().toUpper()};
    return out;
}

// The contracts' selection: the side, then the typed codes, each bound.
void irConditions(const QString &folder, const IncomeReportParams &p, core::SqlLines *sql) {
    // Opens the WHERE clause, so it has to follow the FROM and JOIN parts, and callers may append
    // only further AND conditions or an ORDER BY. The conditions use the aliases s and c, which
    // both calling queries must define.
    const db::SqlTable s(folder, irName(ddf::sutart1::table_), QStringLiteral("s"));
    // The side is 0 or 1, no typed text.
    sql->lines << QStringLiteral(" WHERE ") +
                      s.where(irName(ddf::sutart1::PirkPard), QStringLiteral("="), QString::number(p.side == 1 ? 1 : 0));
    core::AppendValueListCondition(irPlain("s", ddf::sutart1::Klientas), p.clients, QString(), sql);
    core::AppendValueListCondition(irPlain("c", ddf::Pirktiek::PTKat), p.category, QString(), sql);
    core::AppendValueListCondition(irPlain("s", ddf::sutart1::Rusis), p.kind, QString(), sql);
    core::AppendValueListCondition(irPlain("s", ddf::sutart1::VKodas), p.currency, QString(), sql);
    core::AppendValueListCondition(irPlain("s", ddf::sutart1::Asmuo), p.person, QString(), sql);
    core::AppendValueListCondition(irPlain("s", ddf::sutart1::Padalinys), p.department, QString(), sql);
}

// A LEFT JOIN, so a contract whose client is not in the client table still reaches the report.
QString irClientJoin(const QString &folder) {
    const db::SqlTable s(folder, irName(ddf::sutart1::table_), QStringLiteral("s"));
    const db::SqlTable c(folder, irName(ddf::Pirktiek::table_), QStringLiteral("c"));
    return QStringLiteral(" LEFT JOIN %1 ON %2")
        .arg(c.from(), c.where(irName(ddf::Pirktiek::Tpkodas), QStringLiteral("="), s.field(irName(ddf::sutart1::Klientas))));
}

// The payment plans of the selected contracts that are not periodic, by version.
QHash<quint64, QList<IrPlanLine>> irPlans(const QString &folder, const IncomeReportParams &p) {
    const db::SqlTable s(folder, irName(ddf::sutart1::table_), QStringLiteral("s"));
    const db::SqlTable l(folder, irName(ddf::sutart2::table_), QStringLiteral("l"));
    const auto lf = [&l](const char *f) { return l.field(irName(f)); };
    const auto sf = [&s](const char *f) { return s.field(irName(f)); };
    core::SqlLines sql;
    // A plan line belongs to a version by side, number and version together; without the side, a
    // plan of the other side could match.
    sql.lines << QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 JOIN %6 ON %7 AND %8 AND %9")
                     .arg(lf(ddf::sutart2::Numeris), lf(ddf::sutart2::Pakeitimas), lf(ddf::sutart2::Data),
                          lf(ddf::sutart2::Suma), s.from(), l.from(),
                          l.where(irName(ddf::sutart2::PirkPard), QStringLiteral("="), sf(ddf::sutart1::PirkPard)),
                          l.where(irName(ddf::sutart2::Numeris), QStringLiteral("="), sf(ddf::sutart1::Numeris)),
                          l.where(irName(ddf::sutart2::Pakeitimas), QStringLiteral("="), sf(ddf::sutart1::Pakeitimas)))
              << irClientJoin(folder);
    irConditions(folder, p, &sql);
    sql.lines << QStringLiteral(" AND COALESCE(%1, 0) = 0 ORDER BY %2, %3, %4")
                     .arg(sf(ddf::sutart1::Tipas), lf(ddf::sutart2::Numeris), lf(ddf::sutart2::Pakeitimas),
                          lf(ddf::sutart2::EilNr));
    db::Query q(folder);
    core::PrepareWithBinds(q, sql);
    // The hash key leaves the side out, which is enough because irConditions holds the query to
    // one side.
    QHash<quint64, QList<IrPlanLine>> out;
    for (q.exec(); !q.eof(); q.next())
        out[irKey(q.integer(0), q.integer(1))] << IrPlanLine{q.value(2).toString().trimmed(), q.real(3)};
    return out;
}

// Adds one version's amounts. A version with a newer one bills up to the day
// before the newer one's start, as the forming counts it; a plan line counts
// in the version valid at its date.
void irAddVersion(const IrVersion &v, const IrVersion *next, const QList<IncomeReportColumn> &columns,
                  const QList<IrPlanLine> &plan, IncomeValues *values) {
    if (v.Tipas) {
        const QDate billingStart = irDate(v.SkaicNuoData);
        QDate versionEnd = irDate(v.IkiData);
        // An early return instead of this flag would skip the loop's check that clears columns
        // without usable dates.
        bool spanned = true;
        if (next) {
            // The next version takes over at its billing start if it is periodic and has one, else
            // at its NuoData. If this version ends on the 31st and the boundary is the 15th of the
            // same month, the end moves to the 14th; a boundary after the end changes nothing.
            const QDate boundary = irDate(next->Tipas && !next->SkaicNuoData.isEmpty() ? next->SkaicNuoData : next->NuoData);
            if (!boundary.isValid()) spanned = false;  // no newer start: this version bills nothing
            else if (!versionEnd.isValid() || boundary.addDays(-1) < versionEnd) versionEnd = boundary.addDays(-1);
        }
        for (int k = 0; k < columns.size(); ++k) {
            std::optional<double> &value = (*values)[k];
            if (!value) continue;  // without value stays so
            const IncomeReportColumn &c = columns.at(k);
            // Without a billing start, or with neither the version nor the column ending, there is
            // no finite span to count. One such version leaves the column without value for the
            // whole contract.
            if (!billingStart.isValid() || (!versionEnd.isValid() && !c.to.isValid())) {
                value.reset();
                continue;
            }
            if (!spanned) continue;
            QDate end = versionEnd;
            // The earlier of the two ends counts, and an open end yields to the other one.
            if (!end.isValid() || (c.to.isValid() && c.to < end)) end = c.to;
            const int n = core::CountDuePeriods(v.Period, v.KuriMenesi, c.from, end, billingStart);
            if (n < 0)
                value.reset();
            else
                *value += v.VSuma * n;
        }
        return;
    }
    // Version 0 has no lower bound, so its plan lines dated before its own start count too; a
    // later version takes lines from its NuoData on.
    const QString since = v.Pakeitimas > 0 ? v.NuoData : QString();
    const QString until = next ? next->NuoData : QString();
    for (const IrPlanLine &line : plan) {
        // These compare text, which works because yyyy.MM.dd sorts like the date. The span is half
        // open: a line dated on the next version's start day is left to that version's own plan.
        if (!since.isEmpty() && line.Data < since) continue;
        if (!until.isEmpty() && line.Data >= until) continue;
        const QDate d = irDate(line.Data);
        for (int k = 0; k < columns.size(); ++k) {
            const IncomeReportColumn &c = columns.at(k);
            std::optional<double> &value = (*values)[k];
            if (!c.formula.isEmpty() || !value) continue;
            // A line whose date cannot be read counts only in a column open at both ends, since
            // each given bound asks for a valid date.
            if (c.from.isValid() && (!d.isValid() || d < c.from)) continue;
            if (c.to.isValid() && (!d.isValid() || d > c.to)) continue;
            *value += line.Suma;
        }
    }
}

}  // namespace

// Works in two passes: the text is split at the operators, then the operands are folded from left
// to right. With A = 10 and B = 5, "A+B*2" closes the term 10 at the plus, builds 5 * 2 = 10 and
// returns 20. A leading minus has an empty operand before it, so "-A" is 0 - A.
double EvaluateIncomeFormula(const QString &formula, const IncomeValues &values) {
    const QString ops = QStringLiteral("+-*/%");
    QStringList operands;
    QList<QChar> operators;  // operators[i] stands before operands[i + 1]
    QString current;
    for (const QChar ch : formula) {
        if (ops.contains(ch)) {
            operands << current;
            operators << ch;
            current.clear();
            // At most 20 operands are taken. The break leaves 20 operators as well, and the loop
            // further down drops the last, so 19 remain between the operands.
            if (operands.size() == 20) break;
        } else {
            current += ch;
        }
    }
    if (operands.size() < 20) operands << current;
    // An operator after the last operand taken is ignored.
    while (operators.size() >= operands.size()) operators.removeLast();
    // A number is tried first; otherwise the first character alone picks the column, so "B2" reads
    // as B.
    const auto operand = [&values](const QString &text) -> double {
        const QString t = text.trimmed();
        bool ok = false;
        const double number = t.toDouble(&ok);
        if (ok) return number;
        if (t.isEmpty()) return 0;
        const QChar letter = t.at(0).toUpper();
        if (letter < QLatin1Char('A') || letter > QLatin1Char('Z')) return 0;
        const int k = letter.unicode() - 'A';
        return k < values.size() && values.at(k) ? *values.at(k) : 0;
    };
    double sum = 0, term = operand(operands.value(0));
    double sign = 1;
    for (int i = 0; i < operators.size(); ++i) {
        const QChar op = operators.at(i);
        const double y = operand(operands.value(i + 1));
        if (op == QLatin1Char('*')) {
            term *= y;
        } else if (op == QLatin1Char('/')) {
            term = y == 0 ? 0 : term / y;
        } else if (op == QLatin1Char('%')) {
            // With A = 200, "A%21" gives 200 * 1.21 = 242.
            term *= 1 + y / 100;
        } else {
            // Plus or minus closes the running term with the sign noted before it; the return
            // statement adds the last term.
            sum += sign * term;
            sign = op == QLatin1Char('-') ? -1 : 1;
            term = y;
        }
    }
    return sum + sign * term;
}

// An unknown definition still lists the contracts, without amount columns. If no contract matches
// the filter, the report has no rows, not even a total.
IncomeReport BuildIncomeReport(const QString &folder, const IncomeReportParams &p, core::WorkProgress *progress) {
    IncomeReport report;
    report.columns = irColumns(folder, p.definition);
    const int width = int(report.columns.size());

    const db::SqlTable s(folder, irName(ddf::sutart1::table_), QStringLiteral("s"));
    const db::SqlTable c(folder, irName(ddf::Pirktiek::table_), QStringLiteral("c"));
    const auto sf = [&s](const char *f) { return s.field(irName(f)); };
    core::SqlLines sql;
    // The field list is split in two strings, each numbered from %1 again. Its order must match
    // the indexes 0 to 12 read below.
    sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, ")
                     .arg(sf(ddf::sutart1::Numeris), sf(ddf::sutart1::Pakeitimas), sf(ddf::sutart1::Data),
                          sf(ddf::sutart1::Klientas), sf(ddf::sutart1::SutNumeris), sf(ddf::sutart1::Tipas),
                          sf(ddf::sutart1::NuoData), sf(ddf::sutart1::IkiData), sf(ddf::sutart1::VSuma))
              << QStringLiteral("%1, %2, %3, %4 FROM %5")
                     .arg(sf(ddf::sutart1::Period), sf(ddf::sutart1::SkaicNuoData), sf(ddf::sutart1::KuriMenesi),
                          c.field(irName(ddf::Pirktiek::TPav)), s.from())
              << irClientJoin(folder);
    irConditions(folder, p, &sql);
    // The loop below relies on this order: versions of one contract must be adjacent and ascending
    // for the next element to be the newer version.
    sql.lines << QStringLiteral(" ORDER BY %1, %2").arg(sf(ddf::sutart1::Numeris), sf(ddf::sutart1::Pakeitimas));

    core::WorkProgressScope work(progress, QStringLiteral("Pajamos (išlaidos) pagal sutartis"), 0);
    db::Query q(folder);
    core::PrepareWithBinds(q, sql);
    q.exec();
    QList<IrVersion> versions;
    for (; !q.eof(); q.next()) {
        IrVersion v;
        v.Numeris = int(q.integer(0));
        v.Pakeitimas = int(q.integer(1));
        v.Data = q.value(2).toString().trimmed();
        v.Klientas = int(q.integer(3));
        v.SutNumeris = q.value(4).toString().trimmed();
        v.Tipas = q.integer(5) != 0;
        v.NuoData = q.value(6).toString().trimmed();
        v.IkiData = q.value(7).toString().trimmed();
        v.VSuma = q.real(8);
        v.Period = int(q.integer(9));
        v.SkaicNuoData = q.value(10).toString().trimmed();
        v.KuriMenesi = int(q.integer(11));
        v.Pavadinimas = q.value(12).toString().trimmed();
        versions << v;
    }
    q.close();
    if (versions.isEmpty()) return report;
    const QHash<quint64, QList<IrPlanLine>> plans = irPlans(folder, p);

    // Carries one contract's amounts across its versions. Starting from 0.0 rather than no value
    // makes a column with nothing billed show 0.00.
    IncomeValues values(width, 0.0);
    QList<double> totals(width, 0.0);
    for (int i = 0; i < versions.size(); ++i) {
        // On cancel the finished rows stay, while the contract in progress is left out, and so is
        // the total.
        if (work.stepAndCancelled(i + 1)) {
            report.cutShort = true;
            return report;
        }
        const IrVersion &v = versions.at(i);
        // With versions 12/0, 12/1, 15/0 the first has 12/1 as next; 12/1 has none, so it closes
        // the row of contract 12.
        const IrVersion *next = i + 1 < versions.size() && versions.at(i + 1).Numeris == v.Numeris ? &versions.at(i + 1) : nullptr;
        irAddVersion(v, next, report.columns, plans.value(irKey(v.Numeris, v.Pakeitimas)), &values);
        if (next) continue;
        // The contract's last version read names the row.
        for (int k = 0; k < width; ++k)
            if (!report.columns.at(k).formula.isEmpty())
                values[k] = EvaluateIncomeFormula(report.columns.at(k).formula, values);
        report.rows << IncomeReportRow{v.SutNumeris, v.Data, v.Klientas, v.Pavadinimas, values};
        // Formula columns are totalled by adding the rows' results, not by applying the formula to
        // the totals: A/B over rows 10/2 and 20/5 totals 5 + 4 = 9.
        if (p.totalRow)
            for (int k = 0; k < width; ++k)
                if (values.at(k)) totals[k] += *values.at(k);
        values = IncomeValues(width, 0.0);
    }
    if (p.totalRow) {
        // IncomeValues(width) without a second argument gives columns without value, so this
        // separator row stays empty.
        report.rows << IncomeReportRow{{}, {}, 0, {}, IncomeValues(width)};
        IncomeReportRow total{{}, {}, 0, QStringLiteral("Iš viso:"), {}};
        for (double t : std::as_const(totals)) total.values << t;
        report.rows << total;
    }
    return report;
}

// Rows 1 to 3 hold the filter texts and the caption, row 4 the titles, and the data starts at row
// 5. Four fixed columns come first, so three report columns give last = 7.
void fillIncomeReportSheet(excel::Sheet &sheet, const IncomeReport &r, const IncomeReportLabels &labels) {
    const int last = 4 + int(r.columns.size());
    for (int col = 1; col <= last; ++col) sheet.setColumnWidth(col, 10);
    // Comes after the loop, which would otherwise set the name column back to 10.
    sheet.setColumnWidth(4, 30);
    sheet.setText(1, 1, QStringLiteral("Sutartys: ") + labels.side);
    sheet.setText(1, 3, QStringLiteral("Klientas: ") + labels.client);
    sheet.setText(3, 1, QStringLiteral("Sutarties rūšis: ") + labels.kind);
    sheet.setText(2, 4, labels.caption);
    QStringList titles{QStringLiteral("Numeris"), QStringLiteral("Data"), QStringLiteral("Klientas"),
                       QStringLiteral("Pavadinimas")};
    for (const IncomeReportColumn &c : r.columns) titles << c.title;
    for (int col = 0; col < titles.size(); ++col) sheet.setText(4, col + 1, titles.at(col));
    const excel::Range head(4, 1, 4, last);
    sheet.setBold(head);
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setRowHeight(4, 25);
    sheet.setBorders(head, excel::AllEdges);
    int at = 5;
    for (const IncomeReportRow &row : r.rows) {
        sheet.setText(at, 1, row.SutNumeris);
        sheet.setValue(at, 2, row.Data);
        if (row.Klientas) sheet.setNumber(at, 3, row.Klientas);
        sheet.setText(at, 4, row.Pavadinimas);
        for (int k = 0; k < row.values.size(); ++k) {
            sheet.setNumberFormat(excel::Range(at, 5 + k), QStringLiteral("0.00"));
            if (row.values.at(k)) sheet.setNumber(at, 5 + k, *row.values.at(k));
        }
        ++at;
    }
}

}  // namespace contracts
