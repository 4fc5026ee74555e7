/*
 * Turns the user's line definitions into report rows and renders those rows as grid cells or as a
 * sheet. BuildLineReport reads the definitions in the order of their numbers, emits the rows of
 * each and keeps the values of account and sum lines under the line's number. A sum line looks its
 * terms up among the values kept so far, so the reading order decides what it can add. The grid
 * texts and the sheet both come from lineReportCell, which makes the row kind and the column the
 * one place where the layout is decided.
 */
#include "ledger/reports/balance_lines.h"

#include "ddf/names.h"
#include "ledger/reports/report_table.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"

#include <QHash>

#include <array>
#include <cmath>

namespace ledger {

namespace {

using LineKind = LineReportRow::Kind;

// The type decides how the accounts text is read: "1" takes it as an account list, "2" as the
// terms of a sum line, and with another type it is ignored and the text alone is shown.
struct Definition {
    int number = 0;
    QString text, accounts, type;
};

// The sort by number is part of the calculation, as a sum line finds only lines evaluated before
// it. The type is trimmed because it is later compared exactly with "1" and "2".
std::vector<Definition> readDefinitions(const QString &folder, const QString &table) {
    std::vector<Definition> out;
    db::Query q(folder);
    const db::SqlTable t(folder, table, QStringLiteral("a"));
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 ORDER BY %6")
                  .arg(t.field(QStringLiteral("Numeris")), t.field(QStringLiteral("Tekstas")),
                       t.field(QStringLiteral("Saskaita")), t.field(QStringLiteral("Tipas")), t.from(),
                       t.key(QStringLiteral("Numeris"))));
    q.exec();
    for (; !q.eof(); q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString().trimmed()});
    return out;
}

}  // namespace

// A single code becomes a range from itself to itself: "10-19; 24" gives (10,19) and (24,24). The
// first dash is the separator and a colon counts only where there is no dash, so a code that
// itself contains a dash would be split. Blank items are dropped.
std::vector<std::pair<QString, QString>> accountListItems(const QString &text) {
    std::vector<std::pair<QString, QString>> out;
    for (const QString &raw : text.split(u';', Qt::SkipEmptyParts)) {
        const QString item = raw.trimmed();
        if (item.isEmpty()) continue;
        qsizetype at = item.indexOf(u'-');
        if (at < 0) at = item.indexOf(u':');
        if (at < 0)
            out.emplace_back(item, item);
        else
            out.emplace_back(item.left(at).trimmed(), item.mid(at + 1).trimmed());
    }
    return out;
}

// A term is stored when the next sign is reached, and the added plus at the end brings out the
// last one. An empty term is skipped but its sign still takes effect, so "-30" gives (-,30).
std::vector<std::pair<int, QString>> sumLineTerms(const QString &text) {
    std::vector<std::pair<int, QString>> out;
    int sign = 1;
    QString term;
    for (const QChar c : text + u'+') {
        if (c == u'+' || c == u'-') {
            // The sign in force here was set before the term began, so the term must be stored
            // before the sign is replaced.
            if (!term.trimmed().isEmpty()) out.emplace_back(sign, term.trimmed());
            term.clear();
            sign = c == u'+' ? 1 : -1;
        } else {
            term += c;
        }
    }
    return out;
}

QString emptyLineDefinitionText(LineReportKind kind) {
    return kind == LineReportKind::Balance
               ? QStringLiteral("Balanso apibrėžimas tuščias: užpildykite jį meniu „Žodynai“ → „Balanso apibrėžimas“.")
               : QStringLiteral("Pelno (nuostolio) apibrėžimas tuščias: užpildykite jį meniu „Žodynai“ → "
                                "„Pelno (nuostolio) apibrėžimas“.");
}

// Cancelling returns the rows made so far, with label2 still holding the period alone. An empty
// definition gives no rows and sets emptyDefinition.
LineReportResult BuildLineReport(LineReportKind kind, const LedgerReportParams &p, WorkProgress *reporter,
                                  BalanceSource source) {
    const bool balance = kind == LineReportKind::Balance;
    LineReportResult res;
    res.label1 = companyHeading();
    res.label2 = periodLabel(p.Edit[1]);
    const std::vector<Definition> defs =
        readDefinitions(p.dataFolder, QLatin1String(balance ? ddf::ABALANS::table_ : ddf::APELNAS::table_));
    res.emptyDefinition = defs.empty();
    WorkProgressScope progress(reporter, QString::fromUtf8(kReportBusyCaption), qint64(defs.size()));
    AccountBalances balances(p.dataFolder, source);
    LedgerRowFilter filter;
    filter.departments = NumberSpan{p.Range3From, p.Range3To};
    // Every account and sum line keeps its values under its number.
    QHash<QString, std::array<double, 3>> lineValues;
    // Rows without values keep zeros, which lineReportCell does not show for text, dash and empty
    // rows.
    const auto row = [&res](LineKind k, const QString &code, const QString &text, const double *v = nullptr) {
        LineReportRow r;
        r.kind = k;
        r.code = code;
        r.text = text;
        if (v) std::copy(v, v + 3, r.v);
        res.rows.push_back(r);
    };
    qint64 done = 0;
    for (const Definition &d : defs) {
        if (progress.stepAndCancelled(++done)) {
            res.cancelled = true;
            return res;
        }
        if (d.type == QLatin1String("2")) {
            double v[3] = {0, 0, 0};
            for (const auto &[sign, term] : sumLineTerms(d.accounts)) {
                const auto at = lineValues.constFind(term);
                // An unknown number, a later line or a plain text line counts as zero, since none
                // of them has kept values.
                if (at == lineValues.cend()) continue;  // no such line evaluated before
                for (int i = 0; i < 3; ++i) v[i] += sign * (*at)[i];
            }
            row(LineKind::Sum, QString(), d.text, v);
            row(LineKind::Empty, QString(), QString());
            lineValues.insert(QString::number(d.number), {v[0], v[1], v[2]});
            continue;
        }
        row(LineKind::Text, QString(), d.text);
        row(LineKind::Dash, QString(), QString());
        // A text line ends here and keeps no values.
        if (d.type != QLatin1String("1")) continue;
        double sum[3] = {0, 0, 0};
        // Accounts are not checked for repetition: one that falls into two items of the list is
        // shown and added twice.
        for (const auto &[from, to] : accountListItems(d.accounts)) {
            for (const ChartAccount &a : balances.AccountsInRange(from, to)) {
                double v[3] = {0, 0, 0};
                QString last;
                if (balance) {
                    const AccountTotals t =
                        balances.MonthSplitTotals(a.code, AccountMode::Exact, p.DateFrom, p.DateTo, filter);
                    // Debit counts as positive: an opening of 500 debit and 200 credit gives 300,
                    // a period of 50 debit and 100 credit gives -50, and the closing balance is
                    // 250.
                    v[0] = t.OpeningDebit - t.OpeningCredit;
                    v[1] = t.PeriodDebit - t.PeriodCredit;
                    v[2] = v[0] + v[1];
                    last = t.LastEntryDate;
                    // NAN marks an account to be left out. Both the opening and the change must be
                    // below a cent, so an account that went from 100 to zero is still listed.
                    // Switch1 lists the empty accounts as well.
                    if (!p.Switch1 && std::fabs(v[1]) <= 0.009 && std::fabs(v[0]) <= 0.009) v[0] = v[1] = v[2] = NAN;
                } else {
                    const SideSums s = balances.PeriodTurnover(a.code, p.DateFrom, p.DateTo, std::nullopt, true);
                    // Credit less debit makes income positive and expense negative. Only the first
                    // value is used here, the other two stay zero.
                    v[0] = s.Credit - s.Debit;
                    last = s.LastEntryDate;
                    if (!p.Switch1 && std::fabs(v[0]) <= 0.009) v[0] = NAN;
                }
                // Taken before the skip below, so an account that is not shown still counts for
                // the last entry date. The dates are compared as text.
                if (last > res.lastEntryDate) res.lastEntryDate = last;
                if (std::isnan(v[0])) continue;
                row(LineKind::Account, a.code, a.name, v);
                for (int i = 0; i < 3; ++i) sum[i] += v[i];
            }
        }
        row(LineKind::Dash, QString(), QString());
        row(LineKind::Total, QString(), QStringLiteral("Iš viso : ") + d.text, sum);
        row(LineKind::Empty, QString(), QString());
        lineValues.insert(QString::number(d.number), {sum[0], sum[1], sum[2]});
    }
    if (!res.lastEntryDate.isEmpty())
        res.label2 += balance ? QString(32, u' ') + QStringLiteral("    Paskutinio įrašo data : ") + res.lastEntryDate
                              : QStringLiteral("          Pask.įrašo data : ") + res.lastEntryDate;
    return res;
}

QStringList lineReportTitles(LineReportKind kind) {
    if (kind == LineReportKind::Balance)
        return {QStringLiteral(" Sąskaita"), QStringLiteral("Pavadinimas"), QStringLiteral("  Pradinis likutis"),
                QStringLiteral("          Pokytis"), QStringLiteral("          Balansas")};
    return {QStringLiteral(" Sąskaita"), QStringLiteral("Pavadinimas"), QStringLiteral("      Suma")};
}

// The column must lie within the titles of the kind, as it indexes the dash widths directly.
// Amount columns start at 2, so column 2 shows v[0] and column 4 of the balance shows v[2].
QString lineReportCell(LineReportKind kind, const LineReportRow &r, int column) {
    const bool balance = kind == LineReportKind::Balance;
    if (r.kind == LineKind::Dash) {
        static const int balanceDashes[] = {20, 65, 30, 30, 30}, profitDashes[] = {22, 78, 29};
        return QString(balance ? balanceDashes[column] : profitDashes[column], u'-');
    }
    if (column == 0) return r.code;
    if (column == 1) return r.text;
    if (r.kind != LineKind::Account && r.kind != LineKind::Total && r.kind != LineKind::Sum) return QString();
    if (!balance) return paddedAmount(r.v[0], 14);
    return paddedAmount(r.v[column - 2], column == 4 ? 16 : 15);
}

// Rows 1 to 3 hold the labels and the caption, row 4 the titles, and the report rows follow from
// row 5.
void fillLineReportSheet(LineReportKind kind, excel::Sheet &sheet, const LineReportResult &res,
                         const QString &caption) {
    const int columns = kind == LineReportKind::Balance ? 5 : 3;
    const QString last = excel::columnName(columns);
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(2, 50);
    sheet.setColumnWidth(excel::Range(QStringLiteral("C:") + last), 15);
    sheet.setText(QStringLiteral("A1"), res.label1);
    sheet.setText(QStringLiteral("B2"), caption);
    sheet.setHorizontalAlignment(QStringLiteral("B2"), excel::HorizontalAlignment::Right);
    sheet.setText(QStringLiteral("A3"), res.label2);
    const excel::Range head(QStringLiteral("A4:") + last + QStringLiteral("4"));
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setBorders(head, excel::Outline | excel::InsideVertical);
    sheet.setRowHeight(4, 25);
    sheet.setBold(excel::Range(QStringLiteral("A1:") + last + QStringLiteral("4")));
    const QStringList titles = lineReportTitles(kind);
    for (int c = 0; c < columns; ++c) sheet.setText(4, c + 1, titles.at(c).trimmed());
    int row = 5;
    for (const LineReportRow &r : res.rows) {
        for (int c = 0; c < columns; ++c) {
            const QString text = lineReportCell(kind, r, c);
            if (c < 2) {
                // In a spreadsheet a leading apostrophe marks the cell as text, so an account code
                // is not turned into a number nor a line of dashes into a formula.
                sheet.setValue(row, c + 1, text.isEmpty() ? QString() : QStringLiteral("'") + text);
                sheet.setHorizontalAlignment(excel::Range(row, c + 1), excel::HorizontalAlignment::Left);
            } else {
                // The blanks that align amounts in the grid are dropped here. Dash rows pass
                // through this branch as well.
                sheet.setValue(row, c + 1, text.trimmed());
                sheet.setNumberFormat(excel::Range(row, c + 1), QStringLiteral("0.00"));
            }
        }
        ++row;
    }
}

}  // namespace ledger
