/*
 * Builds the turnover of accounts against their corresponding accounts, and passes the result to
 * the grid, a workbook sheet and the print forms. BuildCorrespondents first walks the operations
 * and collects filtered account pairs, then sorts them, and then goes through the chart account by
 * account, adding rows, subtotals, totals and balances. The later steps rely on that sort order.
 * All outputs read the same CorrespondentsResult, whose rows are already in display order; the
 * print container and the variables menus are tied together by slot numbers that must agree.
 */
#include "ledger/reports/correspondents.h"

#include "core/dates.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "ledger/operation_list.h"
#include "ledger/reports/account_balances.h"
#include "ledger/reports/operation_walk.h"
#include "ledger/reports/report_common.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "printforms/fillers.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>

namespace ledger {

namespace {

double round2(double v) { return core::RoundToDecimals(2, v); }

// One side of an account pair with the fields of its operation copied in, since the pairs are
// sorted and read after the walk has ended. nr is the position at which the pair was collected and
// settles ties in the sort.
struct PairRow {
    QString account, date, corr, document, comment;
    qint32 nr = 0;
    int dtip = 0, dnum = 0;
    double d = 0, k = 0;
    int dept = 0, corrDept = 0, project = 0, object = 0;
};

// An unset value gives an empty cell, while a stored 0 is shown as "0"; department 0 therefore
// differs from no department.
QString optionalNumber(const std::optional<int> &v) { return v ? QString::number(*v) : QString(); }
QString optionalAmount(const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QString(); }

}  // namespace

// A stop during the walk returns the labels but no rows; a stop between accounts returns the
// complete blocks of the accounts already done. The caption is not set here.
CorrespondentsResult BuildCorrespondents(const CorrespondentsParams &p, WorkProgress *reporter) {
    CorrespondentsResult res;
    res.detailed = p.detailed;
    res.dateFrom = p.dateFrom;
    res.dateTo = p.dateTo;
    res.periodLabel = QStringLiteral("Ataskaitinis laikotarpis: ") + p.periodText;
    const IntRange departments = parseIntRange(p.department), corrDepartments = parseIntRange(p.correspondentDepartment),
                   projects = parseIntRange(p.project), objects = parseIntRange(p.object);
    res.projectSet = projects.set;
    res.objectSet = objects.set;
    if (departments.set) {
        res.departmentLabel = QStringLiteral("Padalinys:") + departments.text + QStringLiteral("  ");
        bool found = false;
        // The name is looked up only when the range is a single department, as a wider range has
        // no one name to show.
        const QString name = departments.from == departments.to ? departmentName(p.dataFolder, departments.from, &found) : QString();
        if (found) res.departmentLabel += name + QStringLiteral("    ");
    }
    if (corrDepartments.set)
        res.departmentLabel += QStringLiteral("Koresp.padalinys:") + corrDepartments.text + QStringLiteral("    ");
    if (projects.set) res.projectLabel = QStringLiteral("Projektas:") + projects.text;
    if (objects.set) res.objectLabel = QStringLiteral("Objektas:") + objects.text;
    const AccountRange accounts = parseAccountRange(p.account, p.dataFolder, false);
    if (accounts.set) {
        res.accountLabel = QStringLiteral("Sąskaita: ") + accounts.text;
        bool found = false;
        const QString name = accounts.single ? accountName(p.dataFolder, accounts.from, &found) : QString();
        if (found) res.accountLabel += QStringLiteral("  ") + name;
    }
    // The corresponding-account range as split: an empty upper end stays empty.
    QString corrRange = p.correspondent, corrFrom, corrTo;
    core::SplitCodeRange(&corrRange, 40, &corrFrom, 10, &corrTo, 10);
    const bool corrSet = !p.correspondent.trimmed().isEmpty();
    corrFrom = corrFrom.trimmed();
    corrTo = corrTo.trimmed();

    // Pair rows of every operation up to the period's end.
    std::vector<PairRow> pairs;
    WorkProgressScope progress(reporter, QString::fromUtf8(kReportBusyCaption), 0);
    qint64 operations = 0;
    // The walk is given only the end date, because pairs dated before the period are needed for
    // the opening balance.
    const bool completed = walkOperations(p.dataFolder, p.dateTo, p.detailed, [&](const OperationLines &op) {
        if (progress.stepAndCancelled(++operations)) return false;
        for (const SchemePair &pr : pairSchemeOperation(PairingTable::Correspondents, op.dtip, op.rpoz, op.debit,
                                                        op.credit, accounts.from, 10)) {
            if (accounts.set && !accounts.contains(pr.account)) continue;
            // Codes compare as text, not as numbers: with the ends 27 and 28, account 271 is
            // inside the range and 281 is outside.
            if (corrSet && !(pr.correspondent >= corrFrom && pr.correspondent <= corrTo)) continue;
            PairRow r;
            r.account = pr.account;
            r.date = pr.date;
            r.nr = qint32(pairs.size());
            r.dtip = op.dtip;
            r.dnum = op.dnum;
            r.corr = pr.correspondent;
            // Amounts up to 0.001 stay at zero, so rounding remains do not add up over many pairs.
            if (std::fabs(pr.debit) > 0.001) r.d = pr.debit;
            if (std::fabs(pr.credit) > 0.001) r.k = pr.credit;
            r.dept = pr.department;
            r.corrDept = pr.correspondentDepartment;
            r.project = pr.project;
            r.object = pr.object;
            r.document = op.document;
            r.comment = op.comment;
            pairs.push_back(r);
        }
        return true;
    });
    if (!completed) {
        res.cancelled = true;
        return res;
    }
    // The account must come first, because the binary search and the inner loop below need the
    // pairs of an account side by side. With byDepartments the department comes next, so that a
    // change of department closes its group for good. nr is unique, which makes the order the same
    // on every run.
    std::stable_sort(pairs.begin(), pairs.end(), [&p](const PairRow &a, const PairRow &b) {
        if (a.account != b.account) return a.account < b.account;
        if (p.byDepartments && a.dept != b.dept) return a.dept < b.dept;
        if (a.corr != b.corr) return a.corr < b.corr;
        return a.date != b.date ? a.date < b.date : a.nr < b.nr;
    });

    const QHash<int, int> parents = p.mainDepartments ? departmentParents(p.dataFolder) : QHash<int, int>();
    // An unset range lets every department through. With mainDepartments a department is tested by
    // its parent's number, or by its own when it has no entry in the map; rows and subtotals still
    // carry the department's own number.
    const auto passes = [&parents](const IntRange &range, int d) { return !range.set || range.contains(parents.value(d, d)); };

    AccountBalances chart(p.dataFolder);
    const auto emptyRow = [&res] { res.rows.push_back(CorrespondentsRow{}); };
    for (const ChartAccount &a : chart.AccountsInRange(accounts.from, accounts.to)) {
        if (progress.cancelRequested()) {
            res.cancelled = true;
            return res;
        }
        // g is the running opening balance, debit minus credit: it starts from the stored balance
        // rows of the account, and the loop below adds the pairs dated before the period.
        double g = balanceRowsOf(p.dataFolder, a.code, [&](int d) { return passes(departments, d); });
        double aD = 0, aK = 0, pD = 0, pK = 0;
        // The first pair of this account, or the place where it would be; without pairs the loop
        // below ends at once.
        auto it = std::lower_bound(pairs.begin(), pairs.end(), a.code,
                                   [](const PairRow &r, const QString &c) { return r.account < c; });
        std::optional<int> current;
        // Holds positions rather than pointers, since push_back on res.rows may move the rows in
        // memory. It is created anew for each account, which is why the account is not part of the
        // key.
        QHash<QString, int> found;  // the short form's rows by their key
        std::map<QString, std::pair<double, double>> sums;
        // Prints the department held in current with its sums, so it has to run before current and
        // the sums are changed. It prints nothing when both sums are within 0.009 of zero and does
        // not reset them itself.
        const auto subtotal = [&](bool withEmptyRow) {
            if (std::fabs(pD) <= 0.009 && std::fabs(pK) <= 0.009) return;
            CorrespondentsRow r;
            r.korSaskaita = QStringLiteral("  Iš viso:");
            r.padalinys = current;
            r.dsuma = round2(pD);
            r.ksuma = round2(pK);
            res.rows.push_back(r);
            if (withEmptyRow) emptyRow();
        };
        for (; it != pairs.end() && it->account == a.code; ++it) {
            const PairRow &row = *it;
            // Taken before the filters, so the first department may have no row that passes; its
            // sums are then zero and no subtotal appears for it.
            if (!current) current = row.dept;
            if (!passes(departments, row.dept) || !passes(corrDepartments, row.corrDept) ||
                !projects.contains(row.project) || !objects.contains(row.object))
                continue;
            // Earlier pairs go only into the opening balance. They pass the same filters first,
            // but leave the turnover, the subtotals and the current department untouched. For
            // example, a debit of 30 and a credit of 10 before the period raise g by 20.
            if (row.date < p.dateFrom) {
                g += row.d - row.k;
                continue;
            }
            if (p.byDepartments) {
                if (row.dept != *current) {
                    subtotal(true);
                    current = row.dept;
                    pD = pK = 0;
                }
                pD += row.d;
                pK += row.k;
            }
            aD += row.d;
            aK += row.k;
            // The row it adds to: merged by its key in the short form.
            CorrespondentsRow key;
            key.saskaita = row.account;
            key.korSaskaita = row.corr;
            // With correspondentsOnly these four fields stay unset, so pairs that differ only in
            // them fall into one row in the short form.
            if (!p.correspondentsOnly) {
                key.padalinys = row.dept;
                key.korPadalinys = row.corrDept;
                key.projektas = row.project;
                key.objektas = row.object;
            }
            // The separator keeps neighbouring numbers apart: without it departments 1 and 23
            // would give the same key as 12 and 3.
            const QString k = QStringList{key.korSaskaita, optionalNumber(key.padalinys), optionalNumber(key.korPadalinys),
                                          optionalNumber(key.projektas), optionalNumber(key.objektas)}
                                  .join(QChar(1));
            // The detailed form adds a new row for each pair; the short form looks for the row
            // that already has this key.
            int at = p.detailed ? -1 : found.value(k, -1);
            if (at < 0) {
                at = int(res.rows.size());
                res.rows.push_back(key);
                if (!p.detailed) found.insert(k, at);
            }
            // The reference is taken only after the push_back above, which could have invalidated
            // an earlier one.
            CorrespondentsRow &target = res.rows[size_t(at)];
            // The amount stays unset until something above 0.009 is added, which leaves the cell
            // blank instead of 0.00.
            if (std::fabs(row.d) > 0.009) target.dsuma = round2(target.dsuma.value_or(0) + row.d);
            if (std::fabs(row.k) > 0.009) target.ksuma = round2(target.ksuma.value_or(0) + row.k);
            if (p.detailed) {
                target.operacija = operationPrefix(row.dtip) + QString::number(row.dnum);
                target.data = row.date;
                target.dokumentas = row.document;
                target.komentaras = row.comment;
            }
            // The summary by corresponding account is collected across departments, projects and
            // objects. With correspondentsOnly it is skipped, as the rows themselves are no longer
            // split by those fields.
            if (p.byCorrespondents && !p.correspondentsOnly) {
                auto &s = sums[row.corr];
                if (std::fabs(row.d) > 0.009) s.first = round2(s.first + row.d);
                if (std::fabs(row.k) > 0.009) s.second = round2(s.second + row.k);
            }
        }
        if (p.byDepartments) subtotal(false);
        // An account without turnover in the period gets neither a total nor balance lines, even
        // when it has an opening balance. Debit and credit are tested separately, so equal sums on
        // both sides still count as turnover.
        if (std::fabs(aD) > 0.009 || std::fabs(aK) > 0.009) {
            CorrespondentsRow total;
            total.saskaita = QStringLiteral("  Iš viso:");
            total.korSaskaita = a.code;
            total.dsuma = round2(aD);
            total.ksuma = round2(aK);
            res.rows.push_back(total);
            // The stored balance in g knows nothing of corresponding accounts or their
            // departments, so with either of those filters it would not match the turnover and
            // both balance lines are left out.
            if (!corrDepartments.set && !corrSet) {
                // The sign chooses the column: an opening balance of 100 with debit 50 and credit
                // 180 closes at -30, shown as 30.00 on the credit side.
                const auto balance = [&](const char *label, double v) {
                    CorrespondentsRow b;
                    b.saskaita = QString::fromUtf8(label);
                    (v >= 0 ? b.dsuma : b.ksuma) = round2(std::fabs(v));
                    res.rows.push_back(b);
                };
                balance("  Prad.likutis:", g);
                balance("  Gal.likutis:", g + aD - aK);
            }
            emptyRow();
        }
        if (p.byCorrespondents && !sums.empty()) {
            // The map is ordered by its key, so the summary lists the corresponding accounts in
            // text order.
            for (const auto &[corr, s] : sums) {
                CorrespondentsRow r;
                r.korSaskaita = corr;
                if (std::fabs(s.first) > 0.009) r.dsuma = s.first;
                if (std::fabs(s.second) > 0.009) r.ksuma = s.second;
                res.rows.push_back(r);
            }
            emptyRow();
        }
    }
    return res;
}

QStringList correspondentsTitles(bool detailed) {
    QStringList t = {QStringLiteral("Sąskaita"),  QStringLiteral("Koresp.sąskaita"), QStringLiteral("Padalinys"),
                     QStringLiteral("Koresp.padal."), QStringLiteral("Projektas"),   QStringLiteral("Objektas"),
                     QStringLiteral("Debeto suma"), QStringLiteral("Kredito suma")};
    if (detailed) t << QStringLiteral("Data") << QStringLiteral("Operacija") << QStringLiteral("Dokumentas")
                    << QStringLiteral("Komentaras");
    return t;
}

// The column numbers follow the order of correspondentsTitles; columns 8 to 11 have titles only in
// the detailed form. The sheet also reads its cells by these numbers, so the two functions must
// change together.
QString correspondentsCell(const CorrespondentsRow &r, int column) {
    switch (column) {
    case 0: return r.saskaita;
    case 1: return r.korSaskaita;
    case 2: return optionalNumber(r.padalinys);
    case 3: return optionalNumber(r.korPadalinys);
    case 4: return optionalNumber(r.projektas);
    case 5: return optionalNumber(r.objektas);
    case 6: return optionalAmount(r.dsuma);
    case 7: return optionalAmount(r.ksuma);
    case 8: return r.data;
    case 9: return r.operacija;
    case 10: return r.dokumentas;
    case 11: return r.komentaras;
    }
    return QString();
}

void fillCorrespondentsSheet(excel::Sheet &sheet, const CorrespondentsResult &r) {
    sheet.setText(1, 1, r.departmentLabel);
    sheet.setText(2, 2, r.caption);
    sheet.setText(1, 4, r.accountLabel);
    sheet.setText(1, 5, r.projectLabel);
    sheet.setText(4, 5, r.objectLabel);
    const QStringList titles = correspondentsTitles(r.detailed);
    for (int c = 0; c < titles.size(); ++c) sheet.setText(3, c + 1, titles.at(c));
    // The last heading column is L for the twelve detailed titles and H for the eight short ones;
    // it has to follow the number of titles.
    const QString last = r.detailed ? QStringLiteral("L") : QStringLiteral("H");
    const excel::Range head(QStringLiteral("A3:") + last + QStringLiteral("3"));
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setRowHeight(3, 25);
    sheet.setBorders(head, excel::Outline | excel::InsideVertical);
    sheet.setBold(excel::Range(QStringLiteral("A1:") + last + QStringLiteral("3")));
    // Rows start at 5 because the titles take row 3 and the object label stands in row 4.
    int row = 5;
    for (const CorrespondentsRow &c : r.rows) {
        // In Excel a leading apostrophe marks the entry as text, so an account code is not turned
        // into a number. The amounts below are written as numbers and can be summed.
        sheet.setValue(row, 1, c.saskaita.isEmpty() ? QString() : QStringLiteral("'") + c.saskaita);
        sheet.setValue(row, 2, c.korSaskaita.isEmpty() ? QString() : QStringLiteral("'") + c.korSaskaita);
        for (int i = 2; i < 6; ++i)
            if (const QString t = correspondentsCell(c, i); !t.isEmpty()) sheet.setText(row, i + 1, t);
        if (c.dsuma) sheet.setNumber(row, 7, *c.dsuma);
        if (c.ksuma) sheet.setNumber(row, 8, *c.ksuma);
        sheet.setNumberFormat(excel::Range(row, 7, row, 8), QStringLiteral("0.00"));
        if (r.detailed)
            for (int i = 8; i < 12; ++i)
                if (const QString t = correspondentsCell(c, i); !t.isEmpty()) sheet.setText(row, i + 1, t);
        ++row;
    }
    sheet.setColumnWidth(excel::Range(QStringLiteral("A:K")), 10);
    if (r.detailed) sheet.setColumnWidth(12, 30);
}

// ---------------------------------------------------------------- container of type 76

TKorespSaskAtaskContainer::TKorespSaskAtaskContainer() : Container(Kind::Detail) {}

// A null source, or one of another type, leaves the container as it was. The slot numbers must
// match those in correspondentsVariablesMenus, or a form would print a value under the wrong name.
void TKorespSaskAtaskContainer::Kopijuoti(const printforms::PrintSource *source) {
    const auto *r = dynamic_cast<const CorrespondentsResult *>(source);
    if (!r) return;
    printforms::SetCompanyVariables(*this);
    setSlot(60, r->caption);
    setSlot(61, r->dateFrom + QStringLiteral(" - ") + r->dateTo);
    setSlot(62, r->accountLabel);
    setSlot(63, r->departmentLabel);
    setSlot(64, r->projectLabel);
    setSlot(65, r->objectLabel);
    for (const CorrespondentsRow &c : r->rows) {
        printforms::TEilute &e = rows().AddRow();
        e.AddValue(70, c.saskaita);
        e.AddValue(71, c.korSaskaita);
        e.AddValue(72, optionalNumber(c.padalinys));
        e.AddValue(73, optionalNumber(c.korPadalinys));
        e.AddValue(74, optionalNumber(c.projektas));
        e.AddValue(75, optionalNumber(c.objektas));
        if (c.dsuma) e.AddValue(76, QString::number(round2(*c.dsuma), 'f', 2));
        // The slots do not run in column order: credit is 69, the document 82 and the comment 81.
        // An unset amount adds no value to the row.
        if (c.ksuma) e.AddValue(69, QString::number(round2(*c.ksuma), 'f', 2));
        e.AddValue(78, c.data);
        e.AddValue(79, c.operacija);
        e.AddValue(82, c.dokumentas);
        e.AddValue(81, c.komentaras);
    }
}

printforms::VariablesMenus correspondentsVariablesMenus() {
    const auto item = [](const char *caption, int slot) {
        const QString c = QString::fromUtf8(caption);
        return printforms::VariableItem{c, c, slot};
    };
    printforms::VariablesMenus m;
    m.header = {item("Ataskaitos pavadinimas", 60), item("Laikotarpis", 61), item("Sąskaita", 62),
                item("Padalinys", 63),              item("Projektas", 64),   item("Objektas", 65)};
    // The shared company group goes in front of the report's own items; its values come from the
    // SetCompanyVariables call in Kopijuoti.
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    m.rows = {item("Sąskaita", 70),        item("Koresp.sąskaita", 71), item("Padalinys", 72),
              item("Koresp.padalinys", 73), item("Projektas", 74),      item("Objektas", 75),
              item("Debeto suma", 76),     item("Kredito suma", 69),    item("Operacijos data", 78),
              item("Operacijos numeris", 79), item("Dokumentas", 82),   item("Komentaras", 81)};
    return m;
}

// The container factory and the menus are registered under the same document type, which is what
// joins the slots offered to the slots filled.
void registerCorrespondentsPrinting() {
    printforms::RegisterContainer(kCorrespondentsDocumentType,
                                  [] { return std::make_unique<TKorespSaskAtaskContainer>(); });
    printforms::RegisterVariablesMenus(kCorrespondentsDocumentType, correspondentsVariablesMenus());
}

}  // namespace ledger
