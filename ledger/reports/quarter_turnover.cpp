/*
 * Computes account turnover for a quarter or a whole year and presents the result as grid cells,
 * an Excel sheet and a print container. The builder first walks the operations up to the period's
 * end and sums their debit and credit pairs under a sorted key. It then goes through the chart's
 * accounts, reading each one's slice of those sums on top of its stored opening balance. Rows and
 * totals land in one result object, which the outputs only read. The print menus and the container
 * meet through slot numbers, so the two have to change together.
 */
#include "ledger/reports/quarter_turnover.h"

#include "core/rounding.h"
#include "ddf/names.h"
#include "ledger/reports/account_balances.h"
#include "ledger/reports/operation_pairing.h"
#include "ledger/reports/operation_walk.h"
#include "ledger/reports/report_table.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "printforms/fillers.h"

#include <cmath>
#include <map>
#include <climits>
#include <tuple>

namespace ledger {

namespace {

// Indexed by 3 * quarter + column, so quarter 1 takes entries 3 to 5, Balandis to Birželis. The
// text is UTF-8 and has to be read with fromUtf8.
const char *const kMonthNames[] = {"Sausis", "Vasaris", "Kovas",  "Balandis", "Gegužė",   "Birželis",
                                   "Liepa",  "Rugpjūtis", "Rugsėjis", "Spalis", "Lapkritis", "Gruodis"};

double r2(double v) { return core::RoundToDecimals(2, v); }

struct PairSums {
    double d = 0, k = 0;
    int month = 0;
};

// Account, month, corresponding account, department, project, object.
using PairKey = std::tuple<QString, QString, QString, int, int, int>;

// Turnover of one account against one correspondent: entries 0 to 2 follow the three columns,
// entry 3 is the whole period.
struct CorrSums {
    double d[4] = {}, k[4] = {};
};

}  // namespace

// Works in two passes: pairs are summed by key, then turned into rows account by account. The
// account range is applied in the first pass; departments, projects and objects in the second. A
// cancelled run returns early with titles and labels filled, but with rows and totals empty or
// partial.
QuarterTurnoverResult BuildQuarterTurnover(const QuarterTurnoverParams &p, WorkProgress *reporter) {
    QuarterTurnoverResult res;
    // A value outside 0..3 means the whole year and picks entry 4 of the two date tables, .01.01
    // to .12.31.
    const bool year = p.quarter < 0 || p.quarter > 3;
    const int q = year ? 4 : p.quarter;
    const QString y = QStringLiteral("%1").arg(p.year, 4, 10, QLatin1Char('0'));
    const char *const starts[] = {".01.01", ".04.01", ".07.01", ".10.01", ".01.01"};
    const char *const ends[] = {".03.31", ".06.30", ".09.30", ".12.31", ".12.31"};
    const QString start = y + QLatin1String(starts[q]), end = y + QLatin1String(ends[q]);
    // Months are fixed-width yyyy.mm text, so comparing them as text orders them by time.
    const QString startMonth = start.left(7);
    res.titles = {QStringLiteral("Sąskaita"), QStringLiteral("Pr.lik.debeto"), QStringLiteral("Pr.lik.kredito")};
    if (year) {
        res.titles << QStringLiteral("I ketv. D") << QStringLiteral("I ketv. K") << QStringLiteral("I pusmetis D")
                   << QStringLiteral("I pusmetis K") << QStringLiteral("9 mėn. D") << QStringLiteral("9 mėn. K");
        res.columnNames[0] = QStringLiteral("I ketvirtis");
        res.columnNames[1] = QStringLiteral("I pusmetis");
        res.columnNames[2] = QStringLiteral("9 mėnesiai");
        res.periodName = QStringLiteral("Metai");
    } else {
        for (int i = 0; i < 3; ++i) {
            const QString m = QString::fromUtf8(kMonthNames[3 * q + i]);
            res.titles << m + QStringLiteral(" D") << m + QStringLiteral(" K");
            res.columnNames[i] = m;
        }
        res.periodName = p.quarterText;
    }
    res.titles << QStringLiteral("Debetas viso") << QStringLiteral("Kreditas viso") << QStringLiteral("G.lik.debeto")
               << QStringLiteral("G.lik.kredito");
    // Nine titles stand before the last four, so entries 9 and 10 are the period's debit and
    // credit, renamed here for the year.
    if (year) {
        res.titles[9] = QStringLiteral("Metai D");
        res.titles[10] = QStringLiteral("Metai K");
    }
    res.periodLabel = QStringLiteral("Ataskaitinis laikotarpis: ") + y + QStringLiteral("m. ") + (year ? QString() : p.quarterText);
    const IntRange departments = parseIntRange(p.department), projects = parseIntRange(p.project),
                   objects = parseIntRange(p.object);
    if (departments.set) {
        res.departmentLabel = QStringLiteral("Padalinys:") + departments.text + QStringLiteral("  ");
        bool found = false;
        // A name is looked up only when both ends are the same department; otherwise found stays
        // false and the label shows just the range.
        const QString name = departments.from == departments.to ? departmentName(p.dataFolder, departments.from, &found) : QString();
        if (found) res.departmentLabel += name + QStringLiteral("    ");
    }
    if (projects.set) res.projectLabel = QStringLiteral("Projektas:") + projects.text;
    if (objects.set) res.objectLabel = QStringLiteral("Objektas:") + objects.text;
    const AccountRange accounts = parseAccountRange(p.account, p.dataFolder, true);
    if (accounts.set) {
        res.accountLabel = QStringLiteral("Sąskaita: ") + accounts.text;
        bool found = false;
        const QString name = accounts.single ? accountName(p.dataFolder, accounts.from, &found) : QString();
        if (found) res.accountLabel += QStringLiteral("  ") + name;
    }

    // Pairs of every operation up to the end date, summed per key.
    std::map<PairKey, PairSums> pairs;
    WorkProgressScope progress(reporter, QString::fromUtf8(kReportBusyCaption), 0);
    qint64 operations = 0;
    // The walk is bounded only by the end date, because operations before the period are needed
    // for the opening balance.
    const bool completed = walkOperations(p.dataFolder, end, false, [&](const OperationLines &op) {
        // Returning false ends the walk and makes walkOperations return false, which is how a
        // cancellation reaches the check below.
        if (progress.stepAndCancelled(++operations)) return false;
        for (const SchemePair &pr : pairSchemeOperation(PairingTable::Quarters, op.dtip, 0, op.debit, op.credit,
                                                        accounts.from, 10)) {
            if (accounts.set && !accounts.contains(pr.account)) continue;
            // A missing key is created with zero sums, so the first pair needs no special case.
            // The month is part of the key, so setting it again stores the same number.
            PairSums &s = pairs[{pr.account, pr.date.left(7), pr.correspondent, pr.department, pr.project, pr.object}];
            s.month = pr.date.mid(5, 2).toInt();
            if (std::fabs(pr.debit) > 0.001) s.d += pr.debit;
            if (std::fabs(pr.credit) > 0.001) s.k += pr.credit;
        }
        return true;
    });
    if (!completed) {
        res.cancelled = true;
        return res;
    }

    // Department test: with the main departments a department counts as its parent.
    const QHash<int, int> parents = p.mainDepartments ? departmentParents(p.dataFolder) : QHash<int, int>();
    // The fallback in value(d, d) tests a department without a parent by its own code, as it does
    // for all of them when the map is empty. If department 12 has parent 10, the range 10-10 takes
    // it in.
    const auto departmentPasses = [&](int d) {
        if (!departments.set) return true;
        return departments.contains(parents.value(d, d));
    };

    AccountBalances chart(p.dataFolder);
    // The chart decides which accounts are reported and in what order; with no range typed the
    // ends are the empty text and ZZZZZ.
    const std::vector<ChartAccount> walked = chart.AccountsInRange(accounts.from, accounts.to);
    double *t = res.totals;  // 0,1 opening; 2..7 columns; 8,9 closing
    for (const ChartAccount &a : walked) {
        if (progress.cancelRequested()) {
            res.cancelled = true;
            return res;
        }
        // g is the opening balance as debit less credit, so a credit balance is negative; h and l
        // gather the period's debit and credit.
        double g = balanceRowsOf(p.dataFolder, a.code, departmentPasses), h = 0, l = 0;
        int accountRow = -1;
        // Adds the account's row on first use, so an account with neither balance nor movement
        // gets none. An index is kept rather than a reference because push_back may move the
        // vector's elements.
        const auto row = [&]() -> QuarterRow & {
            if (accountRow < 0) {
                QuarterRow r;
                r.sask = r.ksask = a.code;
                accountRow = int(res.rows.size());
                res.rows.push_back(r);
            }
            return res.rows[size_t(accountRow)];
        };
        std::map<QString, CorrSums> corr;
        // No key part sorts before an empty text or INT_MIN, so lower_bound lands on the account's
        // first key. The map keeps an account's keys together, and the loop ends where the next
        // account begins.
        for (auto it = pairs.lower_bound({a.code, QString(), QString(), INT_MIN, INT_MIN, INT_MIN});
             it != pairs.end() && std::get<0>(it->first) == a.code; ++it) {
            const auto &[acc, month, k, dep, pro, obj] = it->first;
            if (!departmentPasses(dep) || !projects.contains(pro) || !objects.contains(obj)) continue;
            const double x = it->second.d, yv = it->second.k;
            // Earlier months move the opening balance and stay out of the turnover: for a quarter
            // starting 2005.04, a March debit of 100 raises g by 100.
            if (month < startMonth) {
                g += x - yv;
                continue;
            }
            h += x;
            l += yv;
            const int m = it->second.month;
            // Place of the month within its quarter: May gives (5 - 1) % 3 = 1, the second column.
            const int col = (m - 1) % 3;  // quarter view
            if (!year) {
                t[2 + 2 * col] += x;
                t[3 + 2 * col] += yv;
            }
            if (p.byCorrespondents) {
                CorrSums &c = corr[k];
                if (year) {
                    // The year's columns are cumulative: February counts in all three, August only
                    // in the nine months, November in none of them and only in the period's entry.
                    for (int i = 0; i < 3; ++i)
                        if (m <= 3 * (i + 1)) {
                            c.d[i] += x;
                            c.k[i] += yv;
                        }
                } else {
                    c.d[col] += x;
                    c.k[col] += yv;
                }
                c.d[3] += x;  // the period's turnover
                c.k[3] += yv;
            }
            // Asked for before the amounts are tested, so a key within the period gives the
            // account a row even when its sums are near zero.
            QuarterRow &r = row();
            if (year) {
                for (int i = 0; i < 3; ++i)
                    if (m <= 3 * (i + 1)) {
                        // Year cells keep the running sum unrounded and are set even when it is
                        // zero; quarter cells below are rounded at each step and stay empty for
                        // amounts up to 0.009.
                        r.f[DSuma1 + 2 * i] = r.f[DSuma1 + 2 * i].value_or(0) + x;
                        r.f[KSuma1 + 2 * i] = r.f[KSuma1 + 2 * i].value_or(0) + yv;
                        t[2 + 2 * i] += x;
                        t[3 + 2 * i] += yv;
                    }
            } else {
                if (std::fabs(x) > 0.009) r.f[DSuma1 + 2 * col] = r2(r.f[DSuma1 + 2 * col].value_or(0) + x);
                if (std::fabs(yv) > 0.009) r.f[KSuma1 + 2 * col] = r2(r.f[KSuma1 + 2 * col].value_or(0) + yv);
            }
        }
        // A balance within 0.009 counts as none. The row gets the size alone, while t[1] gathers
        // the signed value, so it ends up zero or negative.
        if (std::fabs(g) > 0.009) {
            QuarterRow &r = row();
            if (g > 0) {
                r.f[DLikutis] = r2(g);
                t[0] += g;
            } else {
                r.f[KLikutis] = r2(std::fabs(g));
                t[1] += g;
            }
        }
        if (std::fabs(h) > 0.009 || std::fabs(l) > 0.009) {
            QuarterRow &r = row();
            if (std::fabs(h) > 0.009) r.f[DSuma4] = r2(h);
            if (std::fabs(l) > 0.009) r.f[KSuma4] = r2(l);
        }
        if (std::fabs(g) > 0.009 || std::fabs(h) > 0.009 || std::fabs(l) > 0.009) {
            QuarterRow &r = row();
            // With opening 100, debit 50 and credit 180 this is -30: the credit cell gets 30.00
            // and t[9] goes down by 30. An account with movement that closes at exactly zero shows
            // 0.00 on the credit side.
            const double c = g + h - l;
            if (c > 0) {
                r.f[GDLikutis] = r2(c);
                t[8] += c;
            } else {
                r.f[GKLikutis] = r2(std::fabs(c));
                t[9] += c;
            }
        }
        // The account's correspondents follow it as a heading, one row each in code order, and a
        // separator. Their marks 2 and 3 keep them out of the sums over rows, which would
        // otherwise count the same turnover twice.
        if (p.byCorrespondents && !corr.empty()) {
            QuarterRow head;
            head.pozymis = 2;
            head.sask = a.code;
            head.ksask = QStringLiteral("Koresp.sąsk.");
            res.rows.push_back(head);
            for (const auto &[k, c] : corr) {
                QuarterRow r;
                r.pozymis = 2;
                r.sask = a.code;
                r.ksask = k;
                for (int i = 0; i < 3; ++i) {
                    if (std::fabs(c.d[i]) > 0.009) r.f[DSuma1 + 2 * i] = r2(c.d[i]);
                    if (std::fabs(c.k[i]) > 0.009) r.f[KSuma1 + 2 * i] = r2(c.k[i]);
                }
                if (std::fabs(c.d[3]) > 0.009) r.f[DSuma4] = r2(c.d[3]);
                if (std::fabs(c.k[3]) > 0.009) r.f[KSuma4] = r2(c.k[3]);
                res.rows.push_back(r);
            }
            QuarterRow sep;
            sep.pozymis = 3;
            sep.sask = a.code;
            res.rows.push_back(sep);
        }
    }
    return res;
}

// Amounts sit at index column - 1, so the caller has to keep column within 0..12. An unset amount
// gives an empty text, not 0.00.
QString quarterTurnoverCell(const QuarterRow &row, int column) {
    if (column == 0) return row.ksask;
    const std::optional<double> &v = row.f[size_t(column - 1)];
    return v ? QString::number(*v, 'f', 2) : QString();
}

// Titles and amounts are both placed by position, so the order of the titles has to match that of
// QuarterField.
void fillQuarterTurnoverSheet(excel::Sheet &sheet, const QuarterTurnoverResult &r) {
    sheet.setText(1, 1, r.departmentLabel);
    sheet.setText(2, 2, r.caption);
    sheet.setText(1, 4, r.accountLabel);
    sheet.setText(1, 5, r.projectLabel);
    sheet.setText(4, 5, r.objectLabel);
    for (int c = 0; c < r.titles.size(); ++c) sheet.setText(3, c + 1, r.titles.at(c));
    const excel::Range head(QStringLiteral("A3:M3"));
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setRowHeight(3, 25);
    sheet.setBorders(head, excel::Outline | excel::InsideVertical);
    sheet.setBold(excel::Range(QStringLiteral("A1:M3")));
    int row = 5;
    // The result's totals have no entry for the period's turnover, so it is summed here from the
    // account rows.
    double sum4[2] = {};
    for (const QuarterRow &q : r.rows) {
        // A leading apostrophe is Excel's mark for text, which keeps an account code from being
        // read as a number.
        sheet.setValue(row, 1, q.ksask.isEmpty() ? QString() : QStringLiteral("'") + q.ksask);
        for (int f = 0; f < 12; ++f)
            if (q.f[size_t(f)]) {
                sheet.setNumber(row, f + 2, *q.f[size_t(f)]);
                sheet.setNumberFormat(excel::Range(row, f + 2), QStringLiteral("0.00"));
            }
        if (q.pozymis == 1) {
            sum4[0] += q.f[DSuma4].value_or(0);
            sum4[1] += q.f[KSuma4].value_or(0);
        }
        ++row;
    }
    row += 1;
    sheet.setText(row, 1, QStringLiteral("Iš viso:"));
    // Entries 1 and 9 were summed from negative balances and lose their sign here. The period's
    // sums go in before the closing pair to match the twelve columns.
    const double totals[12] = {r.totals[0], std::fabs(r.totals[1]), r.totals[2], r.totals[3], r.totals[4], r.totals[5],
                               r.totals[6], r.totals[7],            sum4[0],     sum4[1],     r.totals[8], std::fabs(r.totals[9])};
    for (int f = 0; f < 12; ++f)
        if (std::fabs(totals[f]) > 0.009) {
            sheet.setNumber(row, f + 2, totals[f]);
            sheet.setNumberFormat(excel::Range(row, f + 2), QStringLiteral("0.00"));
        }
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(excel::Range(QStringLiteral("B:M")), 11);
}

// ---------------------------------------------------------------- container of type 85

TSaskKetvContainer::TSaskKetvContainer() : Container(Kind::Detail) {}

// Header values go to slots 1, 19, 22 to 26 and 50 to 61, row values to 81 to 93. A source of
// another type fails the cast and leaves the container untouched.
void TSaskKetvContainer::Kopijuoti(const printforms::PrintSource *source) {
    const auto *r = dynamic_cast<const QuarterTurnoverResult *>(source);
    if (!r) return;
    printforms::SetCompanyVariables(*this);
    setSlot(1, r->periodLabel);
    setSlot(19, r->departmentLabel);
    setSlot(22, r->caption);
    for (int i = 0; i < 3; ++i) setSlot(23 + i, r->columnNames[i]);
    setSlot(26, r->periodName);
    double sums[12] = {};
    for (const QuarterRow &q : r->rows) {
        printforms::TEilute &e = rows().AddRow();
        e.AddValue(81, q.ksask);
        for (int k = 0; k < 12; ++k) {
            if (!q.f[size_t(k)]) continue;
            e.AddValue(82 + k, QString::number(r2(*q.f[size_t(k)]), 'f', 2));
            // All twelve sums come from the account rows, not from the result's totals; credit
            // balances are stored there as positive sizes, so no sign has to be dropped.
            if (q.pozymis == 1) sums[k] += *q.f[size_t(k)];
        }
    }
    for (int k = 0; k < 12; ++k) setSlot(50 + k, QString::number(r2(sums[k]), 'f', 2));
}

// Ties each caption to a slot filled by Kopijuoti; a number changed on one side alone would make
// the caption show another value or none.
printforms::VariablesMenus quarterVariablesMenus() {
    const auto item = [](const char *caption, int slot) {
        const QString c = QString::fromUtf8(caption);
        return printforms::VariableItem{c, c, slot};
    };
    printforms::VariablesMenus m;
    m.header = {item("Laikotarpis", 1),        item("Padalinys", 19),           item("Ataskaitos pavadinimas", 22),
                item("Mėnuo1", 23),            item("Mėnuo2", 24),              item("Mėnuo3", 25),
                item("Ketvirtis", 26),         item("Viso prad.debetas", 50),   item("Viso prad.kreditas", 51),
                item("Viso debetas1", 52),     item("Viso kreditas1", 53),      item("Viso debetas2", 54),
                item("Viso kreditas2", 55),    item("Viso debetas3", 56),       item("Viso kreditas3", 57),
                item("Viso debetas4", 58),     item("Viso kreditas4", 59),      item("Viso gal.debetas", 60),
                item("Viso gal.kreditas", 61)};
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    m.rows = {item("Sąskaita", 81),           item("Pradinis debeto likutis", 82), item("Pradinis kredito likutis", 83),
              item("Debetas1", 84),           item("Kreditas1", 85),               item("Debetas2", 86),
              item("Kreditas2", 87),          item("Debetas3", 88),                item("Kreditas3", 89),
              item("Debetas4", 90),           item("Kreditas4", 91),               item("Gal. debeto likutis", 92),
              item("Gal. kredito likutis", 93)};
    return m;
}

void registerQuarterPrinting() {
    printforms::RegisterContainer(kQuarterDocumentType, [] { return std::make_unique<TSaskKetvContainer>(); });
    printforms::RegisterVariablesMenus(kQuarterDocumentType, quarterVariablesMenus());
}

}  // namespace ledger
