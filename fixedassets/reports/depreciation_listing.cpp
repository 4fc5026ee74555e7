/*
 * Builds the depreciation listings, grouped by a dictionary or as one run of cards, and writes
 * them to an Excel sheet. The kind number picks a dictionary and a card field, which shape the
 * joins, the sort order and the group breaks of a single query. The walk over its result opens and
 * closes groups as the key changes, decides from state and disposal date whether a card counts,
 * and keeps group and company sums side by side. The resulting rows become ten texts each, and
 * such a grid is what the sheet writer takes.
 */
#include "fixedassets/reports/depreciation_listing.h"

#include "core/excel_handover.h"
#include "core/work_progress.h"
#include "fixedassets/reports/report_sheet.h"
#include "platform/excel/workbook.h"
#include "ddf/names.h"
#include "fixedassets/sql_names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QtMath>

namespace fixedassets {

namespace {

const QString kDashes = QStringLiteral("-----------------");

// Kinds without a card field (10 and 11) get no dictionary join, group header or group total.
bool grouped(const ListingKind &k) { return k.cardField != nullptr; }

// Running sums, held once for the company and once for the current group; the group's copy is
// replaced at each key change. The count includes disposed cards, though their values are not
// summed.
struct Sums {
    double value = 0, period = 0, accumulated = 0, residual = 0;
    int count = 0;
};

}  // namespace

const ListingKind &ListingKindOf(int kind) {
    using namespace ddf;
    // Entries are found by position, so each must stand at the index equal to its kind number. For
    // kinds 0 and 1 the last field name belongs to the class table, not to the card.
    static const ListingKind kinds[] = {
        {0, SASK::table_, SASK::BSASK, SASK::SAPAV, klases::NusdSask, "NS"},
        {1, SASK::table_, SASK::BSASK, SASK::SAPAV, klases::SandSask, "SS"},
        {2, itsifras::table_, itsifras::sifrasid, itsifras::pavadinimas, AMORT::AmSifras, "AS"},
        {3, Padal::table_, Padal::Kodas, Padal::Pava, AMORT::Padal, "PD"},
        {4, asmenys::table_, asmenys::Kodas, asmenys::Pava, AMORT::MatAtsk, "MA"},
        {5, Pirktiek::table_, Pirktiek::Tpkodas, Pirktiek::TPav, AMORT::TieKodas, "PR"},
        {6, klases::table_, klases::klaseid, klases::pavadinima, AMORT::Klase, "KL"},
        {7, itrusys::table_, itrusys::id, itrusys::pavadinimas, AMORT::ITRusis, "RU"},
        {8, stovis::table_, stovis::stovisid, stovis::pavadinimas, AMORT::Stovis, "ST"},
        {9, itvietos::table_, itvietos::id, itvietos::pavadinimas, AMORT::ITVieta, "BV"},
        {10, nullptr, nullptr, nullptr, nullptr, "AA"},
        {11, nullptr, nullptr, nullptr, nullptr, "LV"},
        {12, Padal::table_, Padal::Kodas, Padal::Pava, AMORT::Padal, "CV"},
        {13, asmenys::table_, asmenys::Kodas, asmenys::Pava, AMORT::MatAtsk, "MV"},
    };
    if (kind >= 0 && kind <= 13) return kinds[kind];
    // A kind outside 0 to 13 is treated as the ungrouped kind 10.
    return kinds[10];
}

QStringList ListingRowCells(const ListingRow &row) {
    // Ten empty texts to start with, so cells a row kind does not fill stay blank.
    QStringList c(10);
    const auto sums = [&](int width4, int width5, int width6, int width7) {
        c[4] = PaddedAmount(row.value, width4);
        c[5] = PaddedAmount(row.period, width5);
        c[6] = PaddedAmount(row.accumulated, width6);
        c[7] = PaddedAmount(row.residual, width7);
    };
    switch (row.kind) {
    case ListingRowKind::Empty:
        break;
    case ListingRowKind::Header:
        c[3] = row.text;
        break;
    case ListingRowKind::Card:
        c[0] = core::PadNumberLeft(QString::number(row.number), 4);
        c[1] = row.code;
        c[2] = row.invNr;
        c[3] = row.text;
        sums(10, 8, 10, 8);
        c[8] = PaddedAmount(row.norm, 6);
        c[9] = row.purchaseDate;
        break;
    case ListingRowKind::Dashes:
        for (int i = 4; i <= 7; ++i) c[i] = kDashes;
        break;
    case ListingRowKind::ShortGroup:
        c[0] = core::PadNumberLeft(QString::number(row.number), 4);
        c[2] = QString::number(row.count) + QStringLiteral(" elm.");
        c[3] = row.text;
        sums(10, 10, 10, 10);
        break;
    case ListingRowKind::GroupTotal:
    case ListingRowKind::CompanyTotal:
        c[3] = row.text;
        sums(10, 10, 10, 10);
        break;
    }
    return c;
}

DepreciationListing FillDepreciationListing(const QString &folder, const ListingRequest &r, core::WorkProgress *progress) {
    namespace A = ddf::AMORT;
    namespace E = ddf::ELEMENT;
    namespace V = ddf::ITverte;
    const ListingKind &kind = ListingKindOf(r.kind);
    const bool elementList = r.kind >= 11 && r.kind <= 13;
    const bool byAccount = r.kind == 0 || r.kind == 1;
    // Depreciation rows are compared by month and value changes by full date: "2024.03.31" becomes
    // "2024.03" here.
    const QString startMonth = r.periodStart.left(7), endMonth = r.periodEnd.left(7);

    db::Query q(folder);
    const Sql s{folder};
    const db::SqlTable a(folder, L(A::table_), QStringLiteral("a"));
    const db::SqlTable k(folder, L(ddf::klases::table_), QStringLiteral("k"));
    core::SqlLines sql;
    QString groupColumn = QStringLiteral("NULL"), nameColumn = QStringLiteral("NULL");
    QStringList joins;
    // The account is not on the card itself: the path runs from card to class to account
    // dictionary. The class join has to come first, because the dictionary join refers to it.
    if (byAccount) {
        const db::SqlTable d(folder, L(kind.dictionary), QStringLiteral("d"));
        joins << QStringLiteral(" LEFT JOIN %1 ON %2").arg(k.from(), k.where(L(ddf::klases::klaseid), QStringLiteral("="), a.field(L(A::Klase))));
        joins << QStringLiteral(" LEFT JOIN %1 ON %2").arg(d.from(), d.where(L(kind.dictionaryKey), QStringLiteral("="), k.field(L(kind.cardField))));
        groupColumn = k.field(L(kind.cardField));
        nameColumn = d.field(L(kind.dictionaryName));
    } else if (grouped(kind)) {
        const db::SqlTable d(folder, L(kind.dictionary), QStringLiteral("d"));
        joins << QStringLiteral(" LEFT JOIN %1 ON %2").arg(d.from(), d.where(L(kind.dictionaryKey), QStringLiteral("="), a.field(L(kind.cardField))));
        groupColumn = a.field(L(kind.cardField));
        nameColumn = d.field(L(kind.dictionaryName));
    }
    // The walk reads these columns by position: 0 to 9 are card fields, 10 and 11 the group key
    // and name, 12 the value changes, 13 and 14 the period's and the running depreciation, 15 and
    // 16 the accounts. Kinds that lack a column select NULL in its place, so the numbering holds
    // for all kinds.
    sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, ")
                     .arg(a.field(L(A::InvNr)), a.field(L(A::Pavadinimas)), a.field(L(A::AmSifras)),
                          a.field(L(A::AmNorma)), a.field(L(A::PirkData)), a.field(L(A::Stovis)),
                          a.field(L(A::PradVerte)), a.field(L(A::PradNusdv)), a.field(L(A::NursData)))
              << QStringLiteral("%1, %2, %3, v.s, e.p, e.t, %4, %5 FROM %6")
                     .arg(a.field(L(A::PardData)), groupColumn, nameColumn,
                          byAccount ? k.field(L(ddf::klases::NusdSask)) : QStringLiteral("NULL"),
                          byAccount ? k.field(L(ddf::klases::SandSask)) : QStringLiteral("NULL"), a.from());
    sql.lines << joins.join(QString());
    // Each card's value changes up to the end, and its depreciation: the
    // period's sum and the running total of its last row up to the end month,
    // each in one grouped walk of the table's primary index.
    sql.lines << QStringLiteral(" LEFT JOIN (SELECT %1 AS vk, SUM(%2) AS s FROM %3 WHERE %4 <= ? GROUP BY %5) v ON v.vk = %6")
                     .arg(L(V::InvNr), L(V::Suma), s.table(V::table_), L(V::Data), s.primary(V::table_, V::InvNr),
                          a.field(L(A::InvNr)));
    sql.binds << r.periodEnd;
    // The MAX column is never read, but it makes SQLite take the bare running total from the row
    // of the latest month; without it that row would be arbitrary. For a period from 2024.03 to
    // 2024.06, a row of 2024.01 adds 0 to the period's sum, yet supplies the running total if it
    // is the card's last.
    sql.lines << QStringLiteral(" LEFT JOIN (SELECT %1 AS ek, SUM(CASE WHEN %2 >= ? THEN %3 ELSE 0 END) AS p, MAX(%2), %4 AS t "
                                "FROM %5 WHERE %2 <= ? GROUP BY %6) e ON e.ek = %7")
                     .arg(L(E::InvNr), L(E::SkaicData), L(E::AmSuma), L(E::AmIsViso), s.table(E::table_),
                          s.primary(E::table_, E::InvNr), a.field(L(A::InvNr)));
    sql.binds << startMonth << endMonth;
    // The keyed comparison names its value twice: a bind for each mark.
    const QString bought = a.where(L(A::PirkData), QStringLiteral("<="), QStringLiteral("?"));
    sql.lines << QStringLiteral(" WHERE %1").arg(bought);
    for (qsizetype i = bought.count(u'?'); i > 0; --i) sql.binds << r.periodEnd;
    if (r.kind == 12 || r.kind == 13) {
        // Cards written off or sold before the date are no longer the company's.
        for (const char *f : {A::NursData, A::PardData}) {
            // This applies whatever the card's state; a card disposed of on the boundary date
            // itself stays in.
            sql.lines << QStringLiteral(" AND (%1 IS NULL OR %1 >= ?)").arg(a.field(L(f)));
            sql.binds << r.disposalEnd;
        }
    }
    // An AND with nothing after it would break the statement, so an empty condition adds neither.
    if (!r.condition.isEmpty()) {
        sql.lines << QStringLiteral(" AND");
        core::AppendLines(&sql, r.condition);
    }
    if (r.kind < 10 && !r.futurePeriod) sql.lines << QStringLiteral(" AND %1 <> 9").arg(a.field(L(A::Stovis)));
    // The group column must lead the order, since the walk closes a group as soon as the key
    // changes; unsorted keys would split one group into several.
    sql.lines << QStringLiteral(" ORDER BY %1%2")
                     .arg(grouped(kind) ? groupColumn + QStringLiteral(", ") : QString(), a.key(L(A::InvNr)));

    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    core::PrepareWithBinds(q, sql);
    q.exec();

    DepreciationListing out;
    out.rows.append(ListingRow());  // row 0 stays empty
    Sums company, group;
    int number = 1;
    QString groupKey, groupName;
    bool first = true;
    // Closes the current group, so it must run before the sums and the key are replaced. In the
    // short form the group is a single numbered line, and one whose four sums are all zero is left
    // out without using up a number.
    const auto groupTotal = [&] {
        if (r.shortForm) {
            if (group.value != 0 || group.period != 0 || group.accumulated != 0 || group.residual != 0) {
                ListingRow t;
                t.kind = ListingRowKind::ShortGroup;
                t.number = number++;
                t.count = group.count;
                t.text = groupKey + QStringLiteral(": ") + groupName;
                t.groupKey = groupKey;
                t.value = group.value, t.period = group.period, t.accumulated = group.accumulated, t.residual = group.residual;
                out.rows.append(t);
            }
            return;
        }
        ListingRow dashes;
        dashes.kind = ListingRowKind::Dashes;
        out.rows.append(dashes);
        ListingRow t;
        t.kind = ListingRowKind::GroupTotal;
        t.text = QStringLiteral(" Iš viso:");
        t.groupKey = groupKey;
        t.value = group.value, t.period = group.period, t.accumulated = group.accumulated, t.residual = group.residual;
        out.rows.append(t);
    };
    const auto groupHeader = [&] {
        if (r.shortForm) return;
        ListingRow h;
        h.kind = ListingRowKind::Header;
        h.groupKey = groupKey;
        h.text = core::PadNumberLeft(groupKey, 12) + QStringLiteral(": ") + groupName;
        out.rows.append(h);
    };
    qint64 done = 0;
    for (; !q.eof(); q.next()) {
        // Cancelling leaves the listing without closing rows, and its own totals are still unset.
        if (scope.stepAndCancelled(++done)) {
            out.cancelled = true;
            return out;
        }
        if (grouped(kind)) {
            const QString key = q.value(10).toString();
            // A missing key reads as empty text, the same as the initial group key. The flag is
            // what lets such a first group still get its header, and it keeps a total from being
            // written before any group exists.
            if (first || key != groupKey) {
                if (!first) groupTotal();
                group = Sums();
                groupKey = key;
                groupName = q.value(11).toString();
                groupHeader();
            }
            first = false;
        }
        int state = q.value(5).toInt();
        // State 9 is handled as state 2 from here on, so it passes the check below that drops
        // states from 3 up.
        if (state == 9) state = 2;
        bool disposed = false;
        // States 3 and 4 take their date from columns 8 and 9; without a date the card is dropped.
        // Outside the element lists, with bounds 2024.01.01 and 2024.12.31, a card dated
        // 2023.12.31 is dropped, one dated 2024.05.10 is listed as disposed, and one dated
        // 2025.02.01 is listed as an ordinary card. Element lists use the end bound alone: a card
        // dated on or after it counts as still held.
        if (state == 3 || state == 4) {
            const QString date = q.value(state == 3 ? 8 : 9).toString().trimmed();
            if (!date.isEmpty()) {
                if (elementList) {
                    if (!(date < r.disposalEnd)) state = 1;
                } else if (!(date < r.disposalStart)) {
                    disposed = !(date > r.disposalEnd);
                    state = 1;
                }
            }
        }
        // The group has already been opened above, so a skipped card can still bring in its
        // group's header.
        if (state >= 3) continue;
        ListingRow c;
        c.kind = ListingRowKind::Card;
        c.invNr = q.value(0).toString();
        c.text = q.value(1).toString();
        c.code = q.value(2).toString();
        c.norm = q.value(3).toDouble();
        c.purchaseDate = q.value(4).toString();
        c.groupKey = groupKey;
        c.value = q.value(6).toDouble() + q.value(12).toDouble();
        c.period = q.value(13).toDouble();
        c.accumulated = q.value(14).toDouble();
        // Zero is also what a card without depreciation rows up to the end month gives; the
        // opening depreciation then takes its place.
        if (c.accumulated == 0) c.accumulated = q.value(7).toDouble();
        c.residual = c.value - c.accumulated;
        c.depreciationAccount = q.value(15).toString();
        c.expenseAccount = q.value(16).toString();
        c.disposed = disposed;
        // A disposed card adds only its period depreciation to the sums. With value 1000,
        // accumulated 400 and period 50, its row shows -1000, -400 and -600 residual, while the
        // totals grow by 50 in the period column and by nothing elsewhere.
        company.period += c.period;
        group.period += c.period;
        if (disposed) {
            c.value = -c.value, c.accumulated = -c.accumulated, c.residual = -c.residual;
        } else {
            for (Sums *x : {&company, &group}) {
                x->value += c.value;
                x->accumulated += c.accumulated;
                x->residual += c.residual;
            }
        }
        ++group.count;
        if (!r.shortForm) {
            // Card numbers run on across groups; in the short form the same counter numbers the
            // group lines instead.
            c.number = number++;
            out.rows.append(c);
        }
    }
    // No key change follows the last group, so it is closed here; an empty result has no group to
    // close.
    if (grouped(kind) && !first) groupTotal();
    out.rows.append(ListingRow());
    ListingRow dashes;
    dashes.kind = ListingRowKind::Dashes;
    out.rows.append(dashes);
    ListingRow total;
    total.kind = ListingRowKind::CompanyTotal;
    total.text = QStringLiteral("    IŠ VISO ĮMONĖJE:");
    total.value = company.value, total.period = company.period, total.accumulated = company.accumulated,
    total.residual = company.residual;
    out.rows.append(total);
    out.value = company.value, out.period = company.period, out.accumulated = company.accumulated,
    out.residual = company.residual;
    return out;
}

void WriteListingSheet(excel::Sheet &sheet, int kind, const QList<QStringList> &grid, const QString &title,
                       const QString &residualHeading) {
    WriteReportGrid(sheet,
                    {QStringLiteral("Eil. Nr."), QStringLiteral("Šifras"), QStringLiteral("Inv.Nr."),
                     QStringLiteral("Pavadinimas"), QStringLiteral("Prad. vertė"), QStringLiteral("N. per laikt."),
                     QStringLiteral("N. iš viso"), QStringLiteral("Lik. vertė"), QStringLiteral("Norma, %"),
                     QStringLiteral("Pajm. data")},
                    grid, 4, 8);
    sheet.setText(2, 1, title);
    sheet.setText(2, 10, residualHeading);
    sheet.setBold(excel::Range(2, 1));
    sheet.setBold(excel::Range(2, 10));
    // Zero width hides the period depreciation column for the element lists; its texts are still
    // written, so the other columns keep their places.
    if (kind >= 11 && kind <= 13) sheet.setColumnWidth(6, 0);
}

QString ExportListingToExcel(int kind, const QList<QStringList> &grid, const QString &title,
                             const QString &residualHeading) {
    // The kind's two-letter code goes to both the start and the finish of the Excel handover.
    const QString code = QString::fromLatin1(ListingKindOf(kind).excelCode);
    excel::Workbook book = core::StartExcel(code);
    WriteListingSheet(book.activeSheet(), kind, grid, title, residualHeading);
    return core::FinishExcel(book, code);
}

}  // namespace fixedassets
