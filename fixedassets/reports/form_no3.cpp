/*
 * Computes the form's twelve columns per accounting class and lays them out for print or a
 * workbook. BuildFormNo3 decides from the opening date how the start depreciation is taken, reads
 * every card in one query and passes each to AddFormNo3Card, which adds to the base columns of its
 * class. FinishFormNo3Sums then derives the remaining columns, and FormNo3InThousands scales the
 * base ones and derives again. The printout and the sheet both take the finished result and add up
 * their own "VISO:" line from its rows.
 */
#include "fixedassets/reports/form_no3.h"

#include "core/dates.h"
#include "core/rounding.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "fixedassets/sql_names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"

#include <QDate>
#include <QMap>

namespace fixedassets {

namespace {

// Form columns 3 to 14 map to indexes 0 to 11; the caller must stay within that range.
double &col(FormNo3Sums &s, int formColumn) { return s[size_t(formColumn - 3)]; }

// A sum that prints as nothing prints as 0, never "-0.00".
QString Amount(double v, bool thousands) {
    const int decimals = thousands ? 1 : 2;
    // A value such as -0.004 rounds to negative zero, which compares equal to 0 and is replaced by
    // a plain 0.0 before formatting.
    const double r = core::RoundToDecimals(decimals, v);
    return QString::number(r == 0 ? 0.0 : r, 'f', decimals);
}

}  // namespace

// The alias also names the two look-up tables: "d" gives "db" for the month before the period and
// "dy" for the latest month within it. The caller places the joins after the table that holds
// cardInv and binds :dlo and :dhi itself.
DepreciationJoins PeriodDepreciationJoins(const QString &folder, const QString &cardInv, const QString &alias) {
    namespace E = ddf::ELEMENT;
    const Sql s{folder};
    const db::SqlTable before(folder, L(E::table_), alias + u'b');
    const db::SqlTable within(folder, L(E::table_), alias + u'y');
    const QString month = L(E::SkaicData), in = QStringLiteral("%1 >= :dlo AND %1 <= :dhi").arg(month);
    DepreciationJoins out;
    // The MAX expressions have no ELSE, so a card without a month in that range gets null for lb
    // or ly. The sum has ELSE 0 and is null only for a card with no depreciation rows at all.
    out.joins = QStringLiteral(
                    " LEFT JOIN (SELECT %1 AS ek, MAX(CASE WHEN %2 < :dlo THEN %2 END) AS lb,"
                    " MAX(CASE WHEN %3 THEN %2 END) AS ly, SUM(CASE WHEN %3 THEN %4 ELSE 0 END) AS sy"
                    " FROM %5 GROUP BY %6) %7 ON %7.ek = %8")
                    .arg(L(E::InvNr), month, in, L(E::AmSuma), s.table(E::table_), s.primary(E::table_, E::InvNr),
                         alias, cardInv);
    // Both on the primary index's own columns: the month's other index
    // would walk every card's row of that month.
    for (const db::SqlTable *t : {&before, &within}) {
        // A null last month equals nothing, so the left join then finds no row and the running
        // total stays null. BuildFormNo3 relies on this to tell a missing total from a total of 0.
        const QString card = alias + QStringLiteral(".ek");
        const QString last = alias + (t == &before ? QStringLiteral(".lb") : QStringLiteral(".ly"));
        const QString a = t->alias();
        out.joins += QStringLiteral(" LEFT JOIN %1 ON %2.%3 = %4 AND %5 = %4 AND %2.%6 = %7 AND %8 = %7")
                         .arg(t->from(), a, s.primary(E::table_, E::InvNr), card, t->field(L(E::InvNr)),
                              s.primary(E::table_, E::SkaicData), last, t->field(L(E::SkaicData)));
    }
    out.sum = alias + QStringLiteral(".sy");
    out.totalBefore = before.field(L(E::AmIsViso));
    out.totalWithin = within.field(L(E::AmIsViso));
    return out;
}

// Surrounding spaces are allowed, but the rest must be a whole number: " 2024 " gives 2024, while
// "2024.5" and "1975" give no value.
std::optional<int> ParseFormNo3Year(const QString &text) {
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    if (!ok || year < 1976 || year > 2080) return std::nullopt;
    return year;
}

// Dates are compared as text, which works because "yyyy.mm.dd" has a fixed width. Take year 2024
// and a card bought in 2020 for 1000, with changes of 200 before the year and 300 in it, written
// off in June: column 3 gets 1200, column 6 gets 300 and column 7 gets 1500, so column 9 comes out
// as 0.
void AddFormNo3Card(const FormNo3Card &c, int year, FormNo3Opening opening, FormNo3Sums &s) {
    const QString y = QString::number(year);
    const QString start = y + QStringLiteral(".01.01"), end = y + QStringLiteral(".12.31");
    const auto within = [&](const QString &d) { return !d.isEmpty() && d >= start && d <= end; };
    const bool boughtBefore = !c.pirkData.isEmpty() && c.pirkData < start;
    const bool boughtInYear = within(c.pirkData);
    // In use at the start: one written off or sold on 1 January still was.
    const bool inUse = c.stovis == 1 || c.stovis == 2 || (c.stovis == 3 && c.nursData >= start) ||
                       (c.stovis == 4 && c.pardData >= start);
    // Depreciation already on the card at the start marks the asset as acquired used, which sends
    // its acquisition to column 6 instead of 5.
    const bool used = c.pradNusdv != 0;

    if (boughtBefore && inUse) col(s, 3) += c.pradVerte + c.changesBefore;
    if (boughtInYear && !used) col(s, 5) += c.pradVerte + c.changesInYear;
    // The year's changes of an older asset count as used acquisitions.
    if (boughtBefore && !used) col(s, 6) += c.changesInYear;
    // A used card's changes are added by the next line whatever its purchase date, so only the
    // initial value is added here. The line above handles cards that are not used, so no change is
    // counted twice.
    if (boughtInYear && used) col(s, 6) += c.pradVerte;
    if (used) col(s, 6) += c.changesInYear;
    // A disposal takes out the initial value with all its changes, because the earlier columns
    // brought in both.
    if (c.stovis == 3 && within(c.nursData)) col(s, 7) += c.pradVerte + c.changesAll;
    if (c.stovis == 4 && within(c.pardData)) col(s, 8) += c.pradVerte + c.changesAll;

    switch (opening) {
    case FormNo3Opening::FromRows:
        if (inUse) {
            // The running total before the year is preferred. The card's initial depreciation
            // stands in only when there is no such row and the asset was bought before the year.
            if (c.accumulatedBefore)
                col(s, 10) += *c.accumulatedBefore;
            else if (boughtBefore)
                col(s, 10) += c.pradNusdv;
        }
        break;
    case FormNo3Opening::FromCards:
        if (boughtBefore && inUse) col(s, 10) += c.pradNusdv;
        break;
    case FormNo3Opening::None:
        break;
    }

    col(s, 11) += c.depreciationInYear;
    // An asset bought in the year has no part in the opening balance, so the depreciation it came
    // with enters through the year's column.
    if (boughtInYear) col(s, 11) += c.pradNusdv;
    // A disposed asset takes its depreciation out.
    if ((within(c.pardData) || within(c.nursData)) && c.accumulatedInYear) col(s, 11) -= *c.accumulatedInYear;
}

// The order matters: column 9 needs 4, and 14 needs 9 and 12. The derived columns are assigned,
// not added to, so the function can run again after the base columns change, as FormNo3InThousands
// does.
void FinishFormNo3Sums(FormNo3Sums &s) {
    col(s, 4) = col(s, 5) + col(s, 6);
    col(s, 9) = col(s, 3) + col(s, 4) - col(s, 7) - col(s, 8);
    col(s, 12) = col(s, 10) + col(s, 11);
    col(s, 13) = col(s, 3) - col(s, 10);
    col(s, 14) = col(s, 9) - col(s, 12);
}

void FormNo3InThousands(FormNo3Sums &s) {
    for (int c : {3, 5, 6, 7, 8, 10, 11}) col(s, c) = core::RoundToDecimals(1, col(s, c) / 1000.0);
    FinishFormNo3Sums(s);
}

FormNo3Result BuildFormNo3(const QString &folder, int year, const QString &openingDate, bool thousands,
                           core::WorkProgress *progress) {
    FormNo3Result out;
    FormNo3Opening opening = FormNo3Opening::FromRows;
    const QString typed = openingDate.trimmed();
    if (!typed.isEmpty()) {
        const std::optional<QString> full = core::ExpandTypedDate(typed);
        const QDate date = full ? QDate::fromString(*full, QStringLiteral("yyyy.MM.dd")) : QDate();
        if (!date.isValid()) throw core::DateConversionError(typed);
        const QDate first(year, 1, 1);
        // For the year 2024, an opening date of 2023.12.31 keeps FromRows, 2024.01.01 gives
        // FromCards, 2024.05.10 gives None with an incomplete year, and 2025.01.01 gives None
        // without that mark.
        if (date == first) {
            opening = FormNo3Opening::FromCards;
        } else if (date > first) {
            opening = FormNo3Opening::None;
            out.incompleteYear = date <= QDate(year, 12, 31);
        }
    }

    namespace A = ddf::AMORT;
    namespace V = ddf::ITverte;
    const Sql s{folder};
    db::Query q(folder);
    const db::SqlTable a(folder, L(A::table_), QStringLiteral("a"));
    const QString inv = a.field(L(A::InvNr));
    const DepreciationJoins d = PeriodDepreciationJoins(folder, inv, QStringLiteral("d"));
    // The first arg call fills places 1 to 9 and the second the last two. The loop below reads the
    // fourteen result columns by position, so a column added in the middle shifts the indexes
    // after it.
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, v.sb, v.sy, v.sa, %9, %10, %11")
                      .arg(inv, a.field(L(A::Klase)), a.field(L(A::PradVerte)), a.field(L(A::PradNusdv)),
                           a.field(L(A::PirkData)), a.field(L(A::NursData)), a.field(L(A::PardData)),
                           a.field(L(A::Stovis)), d.sum)
                      .arg(d.totalBefore, d.totalWithin);
    sql += QStringLiteral(" FROM %1").arg(a.from());
    // Every card's value changes before, within and in all, in one grouped
    // walk of the primary index.
    sql += QStringLiteral(
               " LEFT JOIN (SELECT %1 AS vk, SUM(CASE WHEN %2 < :start THEN %3 ELSE 0 END) AS sb,"
               " SUM(CASE WHEN %2 >= :start AND %2 <= :end THEN %3 ELSE 0 END) AS sy, SUM(%3) AS sa"
               " FROM %4 GROUP BY %5) v ON v.vk = %6")
               .arg(L(V::InvNr), L(V::Data), L(V::Suma), s.table(V::table_), s.primary(V::table_, V::InvNr), inv);
    sql += d.joins;
    q.prepare(sql);
    const QString y = QString::number(year);
    // Depreciation rows are bounded by months and value changes by days, hence two pairs of limits
    // for the same year.
    q.bind(QStringLiteral(":dlo"), y + QStringLiteral(".01"));
    q.bind(QStringLiteral(":dhi"), y + QStringLiteral(".12"));
    q.bind(QStringLiteral(":start"), y + QStringLiteral(".01.01"));
    q.bind(QStringLiteral(":end"), y + QStringLiteral(".12.31"));

    core::WorkProgressScope scope(progress, QStringLiteral("Formuojami duomenys..."), 0);
    q.exec();
    QMap<QString, FormNo3Sums> classes;
    qint64 done = 0;
    for (; !q.eof(); q.next()) {
        // Cancelling gives an empty result, since class sums over only some of the cards would
        // look like finished figures.
        if (scope.stepAndCancelled(++done)) return FormNo3Result{};
        FormNo3Card c;
        c.klase = q.value(1).toString();
        c.pradVerte = q.value(2).toDouble();
        c.pradNusdv = q.value(3).toDouble();
        c.pirkData = q.value(4).toString();
        c.nursData = q.value(5).toString();
        c.pardData = q.value(6).toString();
        c.stovis = q.value(7).toInt();
        c.changesBefore = q.value(8).toDouble();
        c.changesInYear = q.value(9).toDouble();
        c.changesAll = q.value(10).toDouble();
        c.depreciationInYear = q.value(11).toDouble();
        // Null must stay apart from 0 here: without a total AddFormNo3Card falls back to the
        // card's initial depreciation, while a total of 0 is used as it is.
        if (!q.value(12).isNull()) c.accumulatedBefore = q.value(12).toDouble();
        if (!q.value(13).isNull()) c.accumulatedInYear = q.value(13).toDouble();
        // The first card of a class creates its entry with all sums at zero. The map is ordered by
        // key, which gives the report its class order.
        AddFormNo3Card(c, year, opening, classes[c.klase]);
    }
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        FormNo3Sums sums = it.value();
        FinishFormNo3Sums(sums);
        // A class without a positive sum is not reported; a remainder of
        // floating-point sums is no sum.
        bool positive = false;
        // One positive column is enough, the derived ones included. The test runs before scaling,
        // so a class with only 30 in total is still listed in thousands, where it shows 0.0.
        for (double v : sums) positive = positive || v > 1e-9;
        if (!positive) continue;
        if (thousands) FormNo3InThousands(sums);
        out.rows.append(FormNo3Row{it.key(), sums});
    }
    return out;
}

QString FormNo3Title(int year) {
    return QStringLiteral("DUOMENYS APIE ILGALAIKĮ MATERIALŲJĮ IR NEMATERIALŲJĮ TURTĄ UŽ ") + QString::number(year) +
           QStringLiteral(" M.");
}

printforms::BandedReport BuildFormNo3Printout(const FormNo3Result &result, int year, bool thousands,
                                              const QString &companyLine) {
    using printforms::ReportBand;
    using printforms::ReportLabel;
    using printforms::ReportRun;
    printforms::BandedReport r;
    r.landscape = true;
    // The class column and twelve sum columns end at 63 + 12 * 82 = 1047. x(15) is that right
    // edge, which the group headings use to get their width.
    constexpr int kClass = 63, kColumn = 82, kRow = 16;
    const int width = r.width() - 2 * r.margin;
    const auto x = [](int formColumn) { return kClass + (formColumn - 3) * kColumn; };

    r.title.height = 44;
    printforms::addLabel(r.title, 0, 0, width, FormNo3Title(year), ReportLabel::Center, true, 10);
    printforms::addLabel(r.title, 0, 20, width, companyLine, ReportLabel::Center, false, 9);

    ReportBand &h = r.columnHeader;
    h.height = 56;
    const struct {
        int from, to;
        const char *text;
    } groups[] = {{3, 9, "I. ILGALAIKIO MATERIALIOJO IR NEMATERIALIOJO TURTO ĮSIGIJIMO VERTĖ"},
                  {10, 12, "II. TURTO NUSIDĖVĖJIMAS(AMORTIZACIJA)"},
                  {13, 14, "III. TURTO LIKUTINĖ VERTĖ"}};
    for (const auto &g : groups) {
        ReportLabel &l = printforms::addLabel(h, x(g.from), 2, x(g.to + 1) - x(g.from), QString::fromUtf8(g.text),
                                              ReportLabel::Center, true, 7);
        l.wrap = true;
        l.height = 28;
    }
    printforms::addRule(h, 0, 34, width);
    printforms::addLabel(h, 0, 38, kClass, QStringLiteral("klasė"), ReportLabel::Left, true);
    for (int c = 3; c <= 14; ++c)
        printforms::addLabel(h, x(c), 38, kColumn, QString::number(c), ReportLabel::Right, true);
    printforms::addRule(h, 0, 54, width);

    r.rowCount = int(result.rows.size());
    r.detail.height = kRow;
    printforms::addLabel(r.detail, 0, 1, kClass, QString(), ReportLabel::Left, false, 8, QStringLiteral("klase"));
    for (int c = 3; c <= 14; ++c)
        printforms::addLabel(r.detail, x(c), 1, kColumn, QString(), ReportLabel::Right, false, 8,
                             QStringLiteral("s%1").arg(c));
    // The rows are copied into the callback, so printing does not depend on the result object
    // still existing.
    const QList<FormNo3Row> rows = result.rows;
    r.detail.beforePrint = [rows, thousands](ReportBand &b, ReportRun &run) {
        const FormNo3Row &row = rows.at(run.row);
        b.setText(QStringLiteral("klase"), row.klase);
        // The sums are refilled for each row in column order, so index c - 3 here is the index
        // that the summary asks run.total for.
        b.sums.clear();
        for (int c = 3; c <= 14; ++c) {
            b.setText(QStringLiteral("s%1").arg(c), Amount(row.column(c), thousands));
            b.sums << row.column(c);
        }
    };

    r.summary.height = kRow + 4;
    printforms::addRule(r.summary, 0, 1, width);
    printforms::addLabel(r.summary, 0, 4, kClass, QStringLiteral("VISO:"), ReportLabel::Left, true);
    for (int c = 3; c <= 14; ++c)
        printforms::addLabel(r.summary, x(c), 4, kColumn, QString(), ReportLabel::Right, true, 8,
                             QStringLiteral("s%1").arg(c));
    // The totals add the row values as they stand in the result; in thousands these are already
    // rounded per class.
    r.summary.beforePrint = [thousands](ReportBand &b, ReportRun &run) {
        for (int c = 3; c <= 14; ++c) b.setText(QStringLiteral("s%1").arg(c), Amount(run.total(c - 3), thousands));
    };
    return r;
}

// Form column c goes to sheet column c - 1, so 3 to 14 fill B to M beside the class in A. With no
// classes the "VISO:" row follows the headings directly and holds zeros.
void WriteFormNo3Sheet(excel::Sheet &sheet, const FormNo3Result &result, int year, const QString &companyLine) {
    sheet.setName(QStringLiteral("DUOMENYS"));
    constexpr int kFirst = 5, kColumns = 13;
    QList<int> widths(kColumns, 0);
    // Both helpers record the longest text of each column, from which the widths are set at the
    // end.
    const auto text = [&](int row, int column, const QString &t) {
        sheet.setText(row, column, t);
        widths[column - 1] = qMax(widths[column - 1], int(t.size()));
    };
    const auto number = [&](int row, int column, double v) {
        // Rounds to two decimals in either unit and writes a negative zero as 0.
        const double r = core::RoundToDecimals(2, v);
        sheet.setNumber(row, column, r == 0 ? 0.0 : r);
        widths[column - 1] = qMax(widths[column - 1], int(QString::number(r, 'f', 2).size()));
    };
    text(kFirst, 1, QStringLiteral("klase"));
    for (int c = 3; c <= 14; ++c) {
        sheet.setNumber(kFirst, c - 1, c);
        widths[c - 2] = qMax(widths[c - 2], 2);
    }
    int row = kFirst + 1;
    FormNo3Sums total{};
    for (const FormNo3Row &r : result.rows) {
        text(row, 1, r.klase);
        for (int c = 3; c <= 14; ++c) {
            number(row, c - 1, r.column(c));
            // The total adds unrounded values and is rounded only when written.
            total[size_t(c - 3)] += r.column(c);
        }
        ++row;
    }
    text(row, 1, QStringLiteral("VISO:"));
    for (int c = 3; c <= 14; ++c) number(row, c - 1, total[size_t(c - 3)]);

    // The two heading lines centred over A:T, as the form's two merged cells.
    sheet.setText(1, 1, companyLine);
    sheet.setText(3, 1, FormNo3Title(year));
    for (int r : {1, 3})
        sheet.setHorizontalAlignment(excel::Range(r, 1, r, 20), excel::HorizontalAlignment::CenterAcrossSelection);
    sheet.setFontSize(excel::Range(1, 1, row, 20), 8);
    // At this point row is the "VISO:" row, so the frame runs from the column numbers to the
    // totals and leaves the headings out.
    sheet.setBorders(excel::Range(kFirst, 1, row, kColumns), excel::AllEdges);
    for (int c = 0; c < kColumns; ++c) sheet.setColumnWidth(c + 1, widths[c] * 0.9 + 2);
}

}  // namespace fixedassets
