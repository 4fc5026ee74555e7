/*
 * The request's filters are turned into one SQL query, whose records become report rows that are
 * then shown as cell texts or laid out on a worksheet. The placeholders are positional, so each
 * condition must add its text and its bind values together. In a grouped list the query sorts by
 * the group field, and the reading loop relies on that to put a heading before each group and a
 * total with an empty row after it. The kind stored in each row carries this structure on to the
 * cells and the sheet.
 */
#include "contracts/reports/contract_list_report.h"

#include "contracts/open_requests.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"

#include <cmath>

namespace contracts {

namespace {

QString clName(const char *n) { return QString::fromLatin1(n); }

// A typed date bound as the tables keep it; a text that is no date stops the
// report before any query runs.
QString clDate(const QString &typed) {
    // A blank bound comes back as an empty text, which clDatePair reads as an open end.
    const QString t = typed.trimmed();
    if (t.isEmpty()) return {};
    const std::optional<QString> full = core::ExpandTypedDate(t);
    if (!full) throw core::ConvertError((QStringLiteral("Klaidinga data: ") + t).toStdString());
    return *full;
}

// " and ((field >= ? and field <= ?) or field is null)": a contract without
// the date passes the pair.
void clDatePair(const QString &field, const QString &from, const QString &to, core::SqlLines *sql) {
    // Both ends are converted before anything is appended, so a bad second date throws while the
    // statement is still unchanged.
    const QString lo = clDate(from), hi = clDate(to);
    if (lo.isEmpty() && hi.isEmpty()) return;
    QStringList parts;
    if (!lo.isEmpty()) {
        parts << field + QStringLiteral(" >= ?");
        sql->binds << lo;
    }
    if (!hi.isEmpty()) {
        parts << field + QStringLiteral(" <= ?");
        sql->binds << hi;
    }
    // The inner brackets keep the null test outside the range: with only a lower bound the result
    // is " and ((field >= ?) or field is null)".
    sql->lines << QStringLiteral(" and ((") + parts.join(QStringLiteral(" and ")) + QStringLiteral(") or ") + field +
                      QStringLiteral(" is null)");
}

// Halves go away from zero: 0.125 gives 0.13 and -0.125 gives -0.13.
double clRound2(double v) { return std::round(v * 100.0) / 100.0; }

// QString::number ignores the user's locale, so the decimal sign is always a point.
QString clMoney(double v) { return QString::number(v, 'f', 2); }

}  // namespace

// Two bounds give "2024.01.01-2024.12.31", a lone start "nuo 2024.01.01", a lone end "iki
// 2024.12.31", and none an empty text. The bounds are used as passed, without conversion.
QString LaikotarpisText(const QString &from, const QString &to) {
    if (!from.isEmpty() && !to.isEmpty()) return from + QLatin1Char('-') + to;
    if (!from.isEmpty()) return QStringLiteral("nuo ") + from;
    if (!to.isEmpty()) return QStringLiteral("iki ") + to;
    return {};
}

ContractListReport BuildContractList(const QString &dataFolder, const ContractListRequest &r,
                                     core::WorkProgress *progress) {
    ContractListReport report;
    db::Query q(dataFolder);
    const db::SqlTable s(dataFolder, clName(ddf::sutart1::table_), QStringLiteral("s"));
    const db::SqlTable c(dataFolder, clName(ddf::Pirktiek::table_), QStringLiteral("c"));
    const db::SqlTable v(dataFolder, clName(ddf::valiuta::table_), QStringLiteral("v"));
    const db::SqlTable a(dataFolder, clName(ddf::asmenys::table_), QStringLiteral("a"));
    const auto sf = [&s](const char *f) { return s.field(clName(f)); };
    // Gives the bare alias.field form that the value-list conditions below are built on. The alias
    // must be one that the FROM part really joins, which for "p" holds only with byParent.
    const auto plain = [](const char *alias, const char *f) {
        return QString::fromLatin1(alias) + QLatin1Char('.') + clName(f);
    };

    // The group's field and the dictionary of its names, joined on its key.
    QString groupField, groupName, groupJoin;
    // A grouping text that matches none of the branches leaves groupField empty, and the list is
    // then built without groups.
    if (r.grouping == QStringLiteral("Kliento kategorija")) {
        const db::SqlTable g(dataFolder, clName(ddf::pirktiekkat::table_), QStringLiteral("g"));
        groupField = c.field(clName(ddf::Pirktiek::PTKat));
        groupName = g.field(clName(ddf::pirktiekkat::Pavadinimas));
        groupJoin = QStringLiteral(" LEFT JOIN %1 ON %2").arg(g.from(), g.where(clName(ddf::pirktiekkat::Kodas), QStringLiteral("="), groupField));
    } else if (r.grouping == QStringLiteral("Miestas")) {
        const db::SqlTable g(dataFolder, clName(ddf::miestai::table_), QStringLiteral("g"));
        groupField = c.field(clName(ddf::Pirktiek::Miestas));
        groupName = g.field(clName(ddf::miestai::pavad));
        groupJoin = QStringLiteral(" LEFT JOIN %1 ON %2").arg(g.from(), g.where(clName(ddf::miestai::kodas), QStringLiteral("="), groupField));
    } else if (r.grouping == QStringLiteral("Agentas")) {
        // The persons table is joined a second time under its own alias, because "a" already
        // supplies the person's name for every row.
        const db::SqlTable g(dataFolder, clName(ddf::asmenys::table_), QStringLiteral("g"));
        groupField = sf(ddf::sutart1::Asmuo);
        groupName = g.field(clName(ddf::asmenys::Pava));
        groupJoin = QStringLiteral(" LEFT JOIN %1 ON %2").arg(g.from(), g.where(clName(ddf::asmenys::Kodas), QStringLiteral("="), groupField));
    } else if (r.grouping == QStringLiteral("Valiuta")) {
        // The currency's symbol names its group.
        groupField = sf(ddf::sutart1::VKodas);
        // The currency table is part of every query under "v", so this branch leaves groupJoin
        // empty.
        groupName = v.field(clName(ddf::valiuta::Zenklas));
    }
    report.grouped = !groupField.isEmpty();

    core::SqlLines sql;
    // The loop below reads the columns by position, 0 to 29, in the four parts of 9, 8, 9 and 4. A
    // column added in the middle shifts all later numbers. For the same reason an ungrouped list
    // selects NULL twice at 15 and 16 instead of leaving the group columns out.
    sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, ")
                     .arg(sf(ddf::sutart1::PirkPard), sf(ddf::sutart1::Numeris), sf(ddf::sutart1::Pakeitimas),
                          sf(ddf::sutart1::Klientas), c.field(clName(ddf::Pirktiek::TPav)), sf(ddf::sutart1::Data),
                          sf(ddf::sutart1::SutNumeris), sf(ddf::sutart1::NuoData), sf(ddf::sutart1::IkiData))
              << QStringLiteral("%1, %2, %3, %4, %5, %6, %7, %8")
                     .arg(sf(ddf::sutart1::VSuma), v.field(clName(ddf::valiuta::Zenklas)), sf(ddf::sutart1::Asmuo),
                          sf(ddf::sutart1::NuomPlotas), sf(ddf::sutart1::Padalinys), sf(ddf::sutart1::Rusis),
                          report.grouped ? groupField : QStringLiteral("NULL"),
                          report.grouped ? groupName : QStringLiteral("NULL"))
              << QStringLiteral(", %1, %2, %3, %4, %5, %6, %7, %8, %9")
                     .arg(sf(ddf::sutart1::MTer), sf(ddf::sutart1::Komentaras), sf(ddf::sutart1::Period),
                          sf(ddf::sutart1::KuriMenesi), sf(ddf::sutart1::SkaicNuoData), a.field(clName(ddf::asmenys::Pava)),
                          sf(ddf::sutart1::tarifas), sf(ddf::sutart1::Proc), sf(ddf::sutart1::Susumuota))
              << QStringLiteral(", %1, %2, %3, %4")
                     .arg(sf(ddf::sutart1::SusumuotaPVM), sf(ddf::sutart1::SusumuotaViso), sf(ddf::sutart1::Atsiskaityta),
                          sf(ddf::sutart1::Tipas));
    // Left joins keep a contract whose client or currency is not in its dictionary; only the name
    // or symbol is then empty.
    sql.lines << QStringLiteral(" FROM %1 LEFT JOIN %2 ON %3 LEFT JOIN %4 ON %5")
                     .arg(s.from(), c.from(),
                          c.where(clName(ddf::Pirktiek::Tpkodas), QStringLiteral("="), sf(ddf::sutart1::Klientas)),
                          v.from(), v.where(clName(ddf::valiuta::Kodas), QStringLiteral("="), sf(ddf::sutart1::VKodas)));
    sql.lines << QStringLiteral(" LEFT JOIN %1 ON %2")
                     .arg(a.from(), a.where(clName(ddf::asmenys::Kodas), QStringLiteral("="), sf(ddf::sutart1::Asmuo)));
    // Must come before the WHERE part; it is an empty text for an ungrouped list and for groups by
    // currency.
    sql.lines << groupJoin;
    // Sub-departments: the list is matched against each department's parent.
    const bool byParent = r.contractsMode && r.addSubDepartments && !r.departments.trimmed().isEmpty();
    // Joined only when the department condition further down is going to test the parent held in
    // this table.
    if (byParent) {
        const db::SqlTable p(dataFolder, clName(ddf::Padal::table_), QStringLiteral("p"));
        sql.lines << QStringLiteral(" LEFT JOIN %1 ON %2")
                         .arg(p.from(), p.where(clName(ddf::Padal::Kodas), QStringLiteral("="), sf(ddf::sutart1::Padalinys)));
    }
    // A contract common to both sides is listed on either.
    sql.lines << QStringLiteral(" WHERE (%1 = ? OR COALESCE(%2, 0) <> 0)")
                     .arg(sf(ddf::sutart1::PirkPard), sf(ddf::sutart1::PozymisBendra));
    // Belongs to the first placeholder of the statement, so it has to be the first value added.
    sql.binds << r.side;
    // Form 0 keeps only the records marked Paskutinis, with null counted as not marked; the other
    // forms add no condition.
    if (r.form == 0) sql.lines << QStringLiteral(" AND COALESCE(%1, 0) <> 0").arg(sf(ddf::sutart1::Paskutinis));
    clDatePair(sf(ddf::sutart1::IkiData), r.endsFrom, r.endsTo, &sql);
    clDatePair(sf(ddf::sutart1::NuoData), r.startsFrom, r.startsTo, &sql);
    clDatePair(sf(ddf::sutart1::Data), r.signedFrom, r.signedTo, &sql);
    core::AppendValueListCondition(plain("c", ddf::Pirktiek::PTKat), r.clientCategories, QString(), &sql);
    core::AppendValueListCondition(plain("s", ddf::sutart1::Klientas), r.clients, QString(), &sql);
    core::AppendValueListCondition(plain("s", ddf::sutart1::Rusis), r.kinds, QString(), &sql);
    core::AppendValueListCondition(plain("s", ddf::sutart1::Asmuo), r.persons, QString(), &sql);
    core::AppendValueListCondition(plain("s", ddf::sutart1::VKodas), r.currencies, QString(), &sql);
    core::AppendValueListCondition(plain("s", ddf::sutart1::Iniciatorius), r.initiators, QString(), &sql);
    // Of these lists only the drivers' one passes a quote character; the others pass an empty text
    // in its place.
    core::AppendValueListCondition(plain("s", ddf::sutart1::Vairuotojas), r.drivers, QStringLiteral("'"), &sql);
    core::AppendValueListCondition(plain("s", ddf::sutart1::TpPadalinys), r.clientDepartments, QString(), &sql);
    // With byParent a contract in department 7, whose PagrPadalinys is 3, passes a list that names
    // 3. Otherwise the contract's own department must be in the list.
    core::AppendValueListCondition(byParent ? plain("p", ddf::Padal::PagrPadalinys) : plain("s", ddf::sutart1::Padalinys),
                                   r.departments, QString(), &sql);
    if (!r.curators.trimmed().isEmpty()) {
        // Any of the four curators within the range; an end that is no
        // number is open.
        QString range = r.curators.trimmed(), from, to;
        core::SplitCodeRange(&range, 50, &from, 20, &to, 20);
        bool ok = false;
        // Inside this block a and b are the range's ends, and a hides the persons table of the
        // same name.
        qint64 a = from.trimmed().toLongLong(&ok);
        // An empty text fails the conversion too, so a missing end gets the same bound as an
        // unreadable one: 0 below, 32760 above.
        if (!ok) a = 0;
        qint64 b = to.trimmed().toLongLong(&ok);
        if (!ok) b = 32760;
        QStringList any;
        // Four fields with two placeholders each need eight values, hence the pair is bound again
        // on every pass. A null curator fails both comparisons and cannot bring a contract in.
        for (const char *f : {ddf::sutart1::Kuratorius1, ddf::sutart1::Kuratorius2, ddf::sutart1::Kuratorius3,
                              ddf::sutart1::Kuratorius4}) {
            any << QStringLiteral("(%1 >= ? AND %1 <= ?)").arg(sf(f));
            sql.binds << a << b;
        }
        sql.lines << QStringLiteral(" AND (") + any.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    }
    // State 2 keeps the records with Atsiskaityta set and state 1 those without it, null included;
    // any other state keeps both.
    if (r.state == 2) sql.lines << QStringLiteral(" AND COALESCE(%1, 0) <> 0").arg(sf(ddf::sutart1::Atsiskaityta));
    if (r.state == 1) sql.lines << QStringLiteral(" AND COALESCE(%1, 0) = 0").arg(sf(ddf::sutart1::Atsiskaityta));
    // Ends every sort order, so the versions of one number stay in sequence where the leading
    // fields are equal.
    const QString byNumber = sf(ddf::sutart1::Numeris) + QStringLiteral(", ") + sf(ddf::sutart1::Pakeitimas);
    // A grouped list ignores r.sort. If the group field did not lead, the same value could come up
    // again later and open a second group.
    if (report.grouped) {
        sql.lines << QStringLiteral(" ORDER BY ") + groupField + QStringLiteral(", ") + byNumber;
    } else {
        switch (r.sort) {
        case 1: sql.lines << QStringLiteral(" ORDER BY ") + sf(ddf::sutart1::SutNumeris) + QStringLiteral(", ") + byNumber; break;
        case 2:
            sql.lines << QStringLiteral(" ORDER BY %1, %2, %3").arg(sf(ddf::sutart1::Klientas), sf(ddf::sutart1::Data), byNumber);
            break;
        case 3:
            sql.lines << QStringLiteral(" ORDER BY %1, %2, %3").arg(sf(ddf::sutart1::Data), sf(ddf::sutart1::Klientas), byNumber);
            break;
        default: sql.lines << QStringLiteral(" ORDER BY ") + byNumber; break;
        }
    }

    // The total is passed as 0; the records are counted only as they are read.
    core::WorkProgressScope work(progress, QStringLiteral("Sutarčių sąrašas"), 0);
    core::PrepareWithBinds(q, sql);
    q.exec();

    double groupSum = 0, groupArea = 0;
    QString current;
    // Tells "no group opened yet" from a group whose value is empty, which the comparison with
    // current alone could not do for the first record.
    bool haveGroup = false;
    // The sums are rounded only here, after the raw values were added. They are not reset here;
    // that happens when the next group opens.
    const auto closeGroup = [&] {
        ContractListRow total;
        total.kind = ContractListRow::Kind::Total;
        total.VSuma = clRound2(groupSum);
        total.Plotas = clRound2(groupArea);
        report.rows << total;
        ContractListRow empty;
        empty.kind = ContractListRow::Kind::Empty;
        report.rows << empty;
    };
    for (; !q.eof(); q.next()) {
        // Rows read so far stay in the report with cutShort set, and the group being read is left
        // without its total. The progress shown counts contracts, not headings or totals.
        if (work.stepAndCancelled(report.recordCount)) {
            report.cutShort = true;
            return report;
        }
        ContractListRow row;
        row.PirkPard = int(q.integer(0));
        row.Numeris = q.integer(1);
        row.Pakeitimas = int(q.integer(2));
        // Null is kept as an empty text, so a contract without a client does not show the code 0.
        row.Klientas = q.value(3).isNull() ? QString() : QString::number(q.integer(3));
        row.TPav = q.value(4).toString();
        row.Data = q.value(5).toString();
        row.SutNumeris = q.value(6).toString();
        row.NuoData = q.value(7).toString();
        row.IkiData = q.value(8).toString();
        row.VSuma = q.real(9);
        row.Zenklas = q.value(10).toString();
        row.Asmuo = int(q.integer(11));
        row.Plotas = q.real(12);
        row.Padalinys = int(q.integer(13));
        row.Rusis = int(q.integer(14));
        row.MTer = q.value(17).toString();
        row.Komentaras = q.value(18).toString();
        row.Period = q.value(19).isNull() ? QString() : QString::number(q.integer(19));
        row.KuriMenesi = q.value(20).isNull() ? QString() : QString::number(q.integer(20));
        row.SkaicNuoData = q.value(21).toString();
        row.personName = q.value(22).toString();
        row.tarifas = q.real(23);
        row.Proc = q.real(24);
        row.Susumuota = q.real(25);
        row.SusumuotaPVM = q.real(26);
        row.SusumuotaViso = q.real(27);
        row.Atsiskaityta = q.integer(28) != 0;
        row.Tipas = q.integer(29) != 0;
        // Values A, A, B with sums 10, 5 and 7 give: heading A, two contracts, total 15, empty
        // row, heading B, one contract, total 7, empty row. The last pair is added after the loop.
        if (report.grouped) {
            // Null is read as an empty text, so contracts without a value gather under a heading
            // that has no code.
            const QString value = q.value(15).isNull() ? QString() : q.value(15).toString();
            if (!haveGroup || value != current) {
                if (haveGroup) closeGroup();
                haveGroup = true;
                current = value;
                groupSum = groupArea = 0;
                ContractListRow heading;
                heading.kind = ContractListRow::Kind::Heading;
                // A heading borrows the client's two fields for the group's value and name, so
                // they appear in the client columns without columns of their own.
                heading.Klientas = value;
                heading.TPav = q.value(16).toString();
                report.rows << heading;
            }
            groupSum += row.VSuma;
            groupArea += row.Plotas;
        }
        // These totals run over the whole list beside the group sums and are left unrounded.
        report.totalSum += row.VSuma;
        report.totalArea += row.Plotas;
        report.rows << row;
        ++report.recordCount;
    }
    // A grouped list ends with its last group's totals, 0.00 when empty.
    if (report.grouped) closeGroup();
    return report;
}

// The first text of each column is the key that contractListCell compares, the second the title
// shown; a key unknown there gives blank cells. Contracts get ten columns and orders seven, which
// moves VSuma from ninth to sixth place.
QList<ContractListColumn> contractListColumns(bool contractsMode) {
    QList<ContractListColumn> out{{QStringLiteral("Numeris"), QStringLiteral("Numeris")}};
    if (contractsMode) out << ContractListColumn{QStringLiteral("Pakeitimas"), QStringLiteral("Pakeit.")};
    out << ContractListColumn{QStringLiteral("SutNumeris"),
                              contractsMode ? QStringLiteral("Sutarties numeris") : QStringLiteral("Užsak. numeris")}
        << ContractListColumn{QStringLiteral("Data"), QStringLiteral("Data")}
        << ContractListColumn{QStringLiteral("Klientas"), QStringLiteral("Klientas")}
        << ContractListColumn{QStringLiteral("TPav"), QStringLiteral("Pavadinimas")};
    if (contractsMode)
        out << ContractListColumn{QStringLiteral("NuoData"), QStringLiteral("Galioja nuo")}
            << ContractListColumn{QStringLiteral("IkiData"), QStringLiteral("Galioja iki")};
    out << ContractListColumn{QStringLiteral("VSuma"), QStringLiteral("Suma")}
        << ContractListColumn{QStringLiteral("Zenklas"), QStringLiteral("Valiuta")};
    return out;
}

QString contractListCell(const ContractListRow &row, const QString &field) {
    using K = ContractListRow::Kind;
    if (row.kind == K::Empty) return {};
    // A total shows its sum alone. Its area does not come out as a cell text; the sheet takes it
    // from the row directly.
    if (row.kind == K::Total) return field == QLatin1String("VSuma") ? clMoney(row.VSuma) : QString();
    if (row.kind == K::Heading) {
        if (field == QLatin1String("Klientas")) return row.Klientas;
        if (field == QLatin1String("TPav")) return row.TPav;
        return {};
    }
    if (field == QLatin1String("Numeris")) return QString::number(row.Numeris);
    if (field == QLatin1String("Pakeitimas")) return QString::number(row.Pakeitimas);
    if (field == QLatin1String("SutNumeris")) return row.SutNumeris;
    if (field == QLatin1String("Data")) return row.Data;
    if (field == QLatin1String("Klientas")) return row.Klientas;
    if (field == QLatin1String("TPav")) return row.TPav;
    if (field == QLatin1String("NuoData")) return row.NuoData;
    if (field == QLatin1String("IkiData")) return row.IkiData;
    if (field == QLatin1String("VSuma")) return clMoney(row.VSuma);
    if (field == QLatin1String("Zenklas")) return row.Zenklas;
    // Plotas ends here too, as it has no text form.
    return {};
}

void fillContractListSheet(excel::Sheet &sheet, const ContractListReport &report,
                           const QList<ContractListColumn> &columns, const QString &caption,
                           const QString &countText) {
    const core::CompanySettings &cs = core::companySettings();
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(2, 6);
    sheet.setColumnWidth(QStringLiteral("C:I"), 10);
    sheet.setColumnWidth(6, 30);
    sheet.setText(1, 1, cs.companyTitle);
    sheet.setText(2, 1, core::systemDateText(core::today()));
    sheet.setText(2, 6, caption);
    // A copy, so the area column added for a grouped list does not reach the caller's own columns.
    QList<ContractListColumn> cols = columns;
    if (report.grouped) cols << ContractListColumn{QStringLiteral("Plotas"), QStringLiteral("Plotas")};
    for (int i = 0; i < cols.size(); ++i) sheet.setText(3, i + 1, cols.at(i).title);
    // Spans exactly the columns in use, with Plotas when it was added, so borders and bold end at
    // the last title.
    const excel::Range head(3, 1, 3, int(cols.size()));
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setRowHeight(3, 25);
    sheet.setBorders(head, excel::AllEdges & ~excel::InsideHorizontal);
    sheet.setBold(head);
    int at = 4;
    for (const ContractListRow &row : report.rows) {
        for (int i = 0; i < cols.size(); ++i) {
            const QString &f = cols.at(i).field;
            // These two columns bypass contractListCell, whose sums are already texts, and are
            // written as numbers.
            const bool money = f == QLatin1String("VSuma") || f == QLatin1String("Plotas");
            if (money) {
                // Headings and empty rows are left blank here; their default amounts would
                // otherwise show as zeros.
                const bool filled = row.kind == ContractListRow::Kind::Contract ||
                                    (row.kind == ContractListRow::Kind::Total);
                if (!filled) continue;
                sheet.setNumber(at, i + 1, f == QLatin1String("VSuma") ? row.VSuma : row.Plotas);
                sheet.setNumberFormat(excel::Range(at, i + 1), QStringLiteral("0.00"));
            } else if (f == QLatin1String("Numeris") || f == QLatin1String("Pakeitimas") ||
                       f == QLatin1String("Klientas")) {
                // In a heading the Klientas cell holds the group's value. Empty results are
                // skipped, so the cell is not written at all.
                const QString cell = contractListCell(row, f);
                if (!cell.isEmpty()) sheet.setValue(at, i + 1, cell);
            } else {
                const QString cell = contractListCell(row, f);
                if (!cell.isEmpty()) sheet.setText(at, i + 1, cell);
            }
        }
        ++at;
    }
    // After the loop at is one past the last row, so one row stays free above the count: with rows
    // in 4 and 5, at is 6 and the text goes to row 7. A complete grouped list adds its own closing
    // empty row to that gap.
    sheet.setText(at + 1, 6, countText);
}

}  // namespace contracts
