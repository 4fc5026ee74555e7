/*
 * Turns the account balances of a code range into ledger rows and feeds those rows to the grid, a
 * CSV text and a workbook sheet. BuildGeneralLedger turns the parameters into labels and a row
 * filter, asks AccountBalances for the totals of one account after another and closes the list
 * with total rows. generalLedgerCell decides which figures a row kind shows; the CSV and the sheet
 * take their amounts from it, so a change there reaches both. Balances are signed, debit positive
 * and credit negative.
 */
#include "ledger/reports/general_ledger.h"

#include "core/dates.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "ledger/reports/report_common.h"
#include "ledger/reports/report_table.h"
#include "platform/excel/workbook.h"
#include "platform/text/delimited.h"

#include <cmath>

namespace ledger {

namespace {

using GKind = GeneralLedgerRow::Kind;

// Folds the two opening sides into one signed balance and carries it forward: openings of 100
// debit and 30 credit with turnovers of 50 and 20 give opening 70 and closing 70 + 50 - 20 = 100.
GeneralLedgerRow amounts(GKind kind, const QString &code, const QString &name, double od, double oc, double d,
                         double k) {
    GeneralLedgerRow r;
    r.kind = kind;
    r.code = code;
    r.name = name;
    r.opening = od - oc;
    r.debit = d;
    r.credit = k;
    r.closing = r.opening + d - k;
    return r;
}

}  // namespace

GeneralLedgerResult BuildGeneralLedger(const LedgerReportParams &p, WorkProgress *reporter, BalanceSource source) {
    GeneralLedgerResult res;
    const QString *e = p.Edit;
    res.label[1] = companyHeading();
    res.label[2] = periodLabel(e[1]);
    res.label[3] = !e[2].isEmpty() ? QStringLiteral("Sąskaitos : ") + e[2]
                   : p.CheckBox[1] ? QStringLiteral("Balansinės sąskaitos")
                                   : QStringLiteral("Visos sąskaitos");
    // The edit texts decide whether a filter applies and what its label says; the bounds
    // themselves come from the Range fields.
    LedgerRowFilter filter;
    if (!e[4].isEmpty()) {
        res.label[5] = QStringLiteral("Objektas: ") + e[4];
        // Only a range of a single code gets a name after it; a null name leaves the label with
        // the code text alone.
        if (p.Range4From == p.Range4To) {
            const QString name = codeName(p.dataFolder, QLatin1String(ddf::objekt::table_), p.Range4From);
            if (!name.isNull()) res.label[5] += QStringLiteral("  ") + name;
        }
        filter.objects = NumberSpan{p.Range4From, p.Range4To};
    }
    if (!e[5].isEmpty()) {
        res.label[6] = QStringLiteral("Projektas: ") + e[5];
        if (p.Range5From == p.Range5To) {
            const QString name = codeName(p.dataFolder, QLatin1String(ddf::projekt::table_), p.Range5From);
            if (!name.isNull()) res.label[6] += QStringLiteral("  ") + name;
        }
        filter.projects = NumberSpan{p.Range5From, p.Range5To};
    }
    if (!e[3].isEmpty()) {
        res.label[4] = QStringLiteral("Padalinys: ") + e[3];
        if (p.Range3From == p.Range3To) {
            bool found = false;
            const QString name = departmentName(p.dataFolder, p.Range3From, &found);
            if (found) res.label[4] += QStringLiteral("  ") + name;
        }
        filter.departments = NumberSpan{p.Range3From, p.Range3To};
        // Set inside this branch, so the option has no effect unless a department range is given.
        filter.withParentDepartments = p.CheckBox[4];
    }

    AccountBalances balances(p.dataFolder, source);
    const std::vector<ChartAccount> accounts = balances.AccountsInRange(p.CodeFrom, p.CodeTo);
    WorkProgressScope progress(reporter, QString::fromUtf8(kReportBusyCaption), qint64(accounts.size()));
    const bool aggregated = p.CheckBox[2];
    // Balances are split by sign account by account: one opening at 70 goes to openingDebit, one
    // at -30 to openingCredit. The credit sums therefore stay at or below zero and print with
    // their minus.
    double openingDebit = 0, openingCredit = 0, debit = 0, credit = 0, closingDebit = 0, closingCredit = 0;
    qint64 done = 0;
    for (const ChartAccount &a : accounts) {
        if (progress.stepAndCancelled(++done)) {
            // A cancelled run returns the rows gathered so far without the closing total rows, so
            // this flag has to be checked before the result is used as a full ledger.
            res.cancelled = true;
            return res;
        }
        if (p.CheckBox[1] && a.type == 5) continue;
        // Only summary accounts are read over their sub-accounts, and only when aggregation is on;
        // otherwise the exact code is read.
        const bool prefix = aggregated && a.summary();
        const AccountTotals t = balances.MonthSplitTotals(a.code, prefix ? AccountMode::Prefix : AccountMode::Exact,
                                                          p.DateFrom, p.DateTo, filter);
        const GeneralLedgerRow full = amounts(GKind::Account, a.code, a.name, t.OpeningDebit, t.OpeningCredit,
                                              t.PeriodDebit, t.PeriodCredit);
        // The turnovers are tested besides the balances because equal ones, say 500 and 500, leave
        // the balance unchanged and the account must still show.
        if (std::fabs(full.opening) <= 0.001 && std::fabs(full.closing) <= 0.001 && std::fabs(full.debit) <= 0.001 &&
            std::fabs(full.credit) <= 0.001)
            continue;
        GeneralLedgerRow shown = full;
        shown.code = prefix ? QStringLiteral("*") + a.code : aggregated ? QStringLiteral("  ") + a.code : a.code;
        res.rows.push_back(shown);
        GeneralLedgerRow counted = full;
        if (prefix) {
            // For a summary account the own figures replace the aggregated ones in the totals,
            // whether or not the Own row is shown. The four parts are tested one by one, so an
            // opening of 50 debit against 50 credit still gets its row although it nets to zero.
            counted = amounts(GKind::Own, QStringLiteral("  ") + a.code, a.name, t.OwnOpeningDebit, t.OwnOpeningCredit,
                              t.OwnPeriodDebit, t.OwnPeriodCredit);
            if (std::fabs(t.OwnOpeningDebit) > 0.009 || std::fabs(t.OwnOpeningCredit) > 0.009 ||
                std::fabs(t.OwnPeriodDebit) > 0.009 || std::fabs(t.OwnPeriodCredit) > 0.009)
                res.rows.push_back(counted);
        }
        // A summary account adds its own figures: its sub-accounts have rows of their own.
        debit += counted.debit;
        credit += counted.credit;
        (counted.opening > 0 ? openingDebit : openingCredit) += counted.opening;
        (counted.closing > 0 ? closingDebit : closingCredit) += counted.closing;
    }
    res.rows.push_back(GeneralLedgerRow{});
    GeneralLedgerRow r;
    r.kind = GKind::DebitBalances;
    r.name = QStringLiteral("Debeto likutis");
    r.opening = openingDebit;
    r.closing = closingDebit;
    res.rows.push_back(r);
    // The row object is reused, so every field that differs between the two balance rows must be
    // set again here.
    r.kind = GKind::CreditBalances;
    r.name = QStringLiteral("Kredito likutis");
    r.opening = openingCredit;
    r.closing = closingCredit;
    res.rows.push_back(r);
    // Starting afresh clears the opening and closing left over from the credit row.
    r = GeneralLedgerRow{};
    r.kind = GKind::Turnovers;
    r.name = QStringLiteral("Balansas");
    r.debit = debit;
    r.credit = credit;
    res.rows.push_back(r);
    return res;
}

QStringList generalLedgerTitles() {
    return {QStringLiteral(" Sąskaita"), QStringLiteral("Pavadinimas"), QStringLiteral("  Pradinis likutis"),
            QStringLiteral("          Debetas"), QStringLiteral("          Kreditas"),
            QStringLiteral(" Galutinis likutis")};
}

QString generalLedgerCell(const GeneralLedgerRow &r, int column) {
    if (column == 0) return r.code;
    if (column == 1) return r.name;
    switch (r.kind) {
    case GKind::Empty: return QString();
    case GKind::DebitBalances:
    case GKind::CreditBalances:
        // Balance rows fill only columns 2 and 5, and the turnover row only 3 and 4; the rest stay
        // blank instead of showing zeros.
        return column == 2 ? paddedAmount(r.opening, 13) : column == 5 ? paddedAmount(r.closing, 13) : QString();
    case GKind::Turnovers:
        return column == 3 ? paddedAmount(r.debit, 13) : column == 4 ? paddedAmount(r.credit, 13) : QString();
    case GKind::Account:
    case GKind::Own: break;
    }
    const double v[] = {r.opening, r.debit, r.credit, r.closing};
    // Columns 2 to 5 map to positions 0 to 3, so column 3 reads the debit; the range test guards
    // the array.
    return column >= 2 && column <= 5 ? paddedAmount(v[column - 2], 13) : QString();
}

QByteArray generalLedgerCsv(const GeneralLedgerResult &res, const QString &caption, const QDate &today,
                            bool withEuro, double euroRate) {
    const QString *l = res.label;
    // The labels carry the report's own ';' cell breaks.
    delimited::Writer w;
    w.record({core::systemDateText(today), caption});
    w.cells(l[1]).cells(l[2]).cells(l[3]).endLine();
    w.cells(l[4]).field(QString()).cells(l[5]).cells(l[6]).endLine();
    for (const QString &t : generalLedgerTitles()) w.field(t);
    if (withEuro) w.field(QStringLiteral("Suma EUR"));
    w.endRecord();
    // A zero rate is replaced by this one, which also keeps the division below defined. With it a
    // closing of 345.28 gives 100.00.
    const double rate = euroRate != 0 ? euroRate : 3.4528;
    for (const GeneralLedgerRow &r : res.rows) {
        for (int c = 0; c < 6; ++c) w.field(generalLedgerCell(r, c));
        bool number = false;
        // The euro amount starts from the closing as displayed. A blank cell fails to parse, so
        // empty and turnover rows get no euro field.
        const double closing = generalLedgerCell(r, 5).trimmed().toDouble(&number);
        if (withEuro && number) w.field(QString::number(core::RoundToDecimals(2, closing / rate), 'f', 2));
        w.endRecord();
    }
    return w.bytes();
}

void fillLedgerSheetHead(excel::Sheet &sheet, const QString *l, const QString &caption, const QDate &today,
                         const QString &lastColumn) {
    sheet.setText(QStringLiteral("A1"), l[1]);
    sheet.setText(QStringLiteral("C2"), caption);
    sheet.setHorizontalAlignment(QStringLiteral("C2"), excel::HorizontalAlignment::Right);
    sheet.setText(QStringLiteral("A3"), l[3]);
    sheet.setText(QStringLiteral("A4"), l[2]);
    sheet.setText(QStringLiteral("D4"), l[4]);
    sheet.setText(QStringLiteral("A5"), l[5]);
    sheet.setText(QStringLiteral("D5"), l[6]);
    sheet.setText(QStringLiteral("A6"), core::systemDateText(today));
    // Builds an address such as A7:F7. The title texts of row 7 are left to the caller, which must
    // write them itself.
    const excel::Range head(QStringLiteral("A7:") + lastColumn + u'7');
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setBorders(head, excel::Outline | excel::InsideVertical);
    sheet.setRowHeight(7, 25);
    sheet.setBold(excel::Range(QStringLiteral("A1:") + lastColumn + u'7'));
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(2, 40);
    sheet.setColumnWidth(excel::Range(QStringLiteral("C:%1").arg(lastColumn)), 12);
}

void fillGeneralLedgerSheet(excel::Sheet &sheet, const GeneralLedgerResult &res, const QString &caption,
                            const QDate &today) {
    fillLedgerSheetHead(sheet, res.label, caption, today, QStringLiteral("F"));
    const QStringList titles = generalLedgerTitles();
    // The titles carry leading blanks for the grid, which are trimmed off here.
    for (int c = 0; c < 6; ++c) sheet.setText(7, c + 1, titles.at(c).trimmed());
    int row = 8;
    for (const GeneralLedgerRow &r : res.rows) {
        sheet.setValue(row, 1, QStringLiteral("'") + r.code);
        sheet.setHorizontalAlignment(excel::Range(row, 1), excel::HorizontalAlignment::Left);
        // A leading apostrophe is the spreadsheet mark for text, so a name made of digits is not
        // taken for a number.
        sheet.setValue(row, 2, r.name.isEmpty() ? QString() : QStringLiteral("'") + r.name);
        sheet.setHorizontalAlignment(excel::Range(row, 2), excel::HorizontalAlignment::Left);
        // Grid columns count from 0 and sheet columns from 1, hence c + 1: the opening, grid
        // column 2, lands in column C.
        for (int c = 2; c < 6; ++c) {
            const QString text = generalLedgerCell(r, c).trimmed();
            sheet.setValue(row, c + 1, text);
            sheet.setNumberFormat(excel::Range(row, c + 1), QStringLiteral("0.00"));
        }
        ++row;
    }
}

}  // namespace ledger
