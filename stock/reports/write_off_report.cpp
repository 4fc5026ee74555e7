/*
 * Turns the typed parameters into one bound statement and its lines into formatted rows, which the
 * sheet writer then lays out. The constructor checks the dates and builds the labels and codes;
 * Calculate runs the statement of buildQuery, keeps the result in memory and walks it once,
 * merging neighbouring lines into runs. That walk depends on the ORDER BY: a group, goods code or
 * price that was not contiguous would split into several rows. Until Calculate has run, the rows
 * and totals are empty.
 */
#include "stock/reports/write_off_report.h"

#include "core/error_messages.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "core/excel_handover.h"

#include <QDate>
#include <QHash>

#include <cmath>

namespace stock {

namespace {

QString woL(const char *s) { return QString::fromLatin1(s); }

struct Grouping {
    const char *caption;
    const char *column;  // of the result
    const char *table, *key, *name;
};

// The column prefixes h, l and g are the aliases buildQuery gives the headers, the lines and the
// goods, so renaming an alias there breaks these entries. The order here is also the order of the
// captions offered.
const Grouping kGroupings[] = {
    {"Padalinys", "h.Pkodas", ddf::Padal::table_, ddf::Padal::Kodas, ddf::Padal::Pava},
    {"Sąnaudų sąskaita", "l.Bsask", ddf::SASK::table_, ddf::SASK::BSASK, ddf::SASK::SAPAV},
    {"Prekė", "l.Prkodas", ddf::prekes::table_, ddf::prekes::PrKodas, ddf::prekes::PrPav},
    {"Prekės grupė", "g.LNr", ddf::Lentyna::table_, ddf::Lentyna::Lnr, ddf::Lentyna::LPav},
    {"Projektas", "l.Projekt", ddf::projekt::table_, ddf::projekt::Kodas, ddf::projekt::Pavadinimas},
    {"Objektas", "l.Objekt", ddf::objekt::table_, ddf::objekt::Kodas, ddf::objekt::Pavadinimas},
    {"Priežastis", "l.Priezastis", ddf::NurasPriez::table_, ddf::NurasPriez::kodas, ddf::NurasPriez::pavad},
};

// Exact match on the caption. An empty or unknown one gives nullptr, which the query and Calculate
// both take as no grouping.
const Grouping *groupingOf(const QString &caption) {
    for (const Grouping &g : kGroupings)
        if (caption == QString::fromUtf8(g.caption))
            return &g;
    return nullptr;
}

// True when the trimmed text is a single integer; an empty text, a list such as "3;5" or a range
// such as "3-5" gives false.
bool wholeNumber(const QString &text) {
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

int codeOr(const QString &text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// Result columns.
enum { QGoods, QDate, QPrice, QQuantity, QAmount, QNumber, QComment, QName, QUnit, QGroup };

}  // namespace

QStringList writeOffGroupings() {
    QStringList out;
    for (const Grouping &g : kGroupings)
        out << QString::fromUtf8(g.caption);
    return out;
}

struct StockWriteOffReport::Query {
    core::SqlLines sql;
};

StockWriteOffReport::StockWriteOffReport(WriteOffReportParams params) : p_(std::move(params)) {
    for (const QString &d : {p_.periodStart, p_.periodEnd})
        if (!QDate::fromString(d, QStringLiteral("yyyy.MM.dd")).isValid())
            throw core::ConvertError(("'" + d + "' is not a valid date").toStdString());
    LabelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ") + p_.periodText;
    if (p_.departments.isEmpty()) {
        LabelPadalinys = QStringLiteral("Padalinys: Visi;");
    } else {
        LabelPadalinys = QStringLiteral("Padalinys: ") + p_.departments;
        const int dash = p_.departments.indexOf(u'-');
        // "3-7" gives 3 and 7, "5-" gives 5 and 32760, and "-5" gives 0 and 5, since a missing end
        // falls back to its own limit. The query does not use these ends; it takes the typed text
        // itself.
        if (dash >= 0) {
            departmentFrom = codeOr(p_.departments.left(dash), 0);
            departmentTo = codeOr(p_.departments.mid(dash + 1, 10), 32760);
        } else {
            // A single code is both ends, so "5" gives 5 to 5; text that is no number falls back
            // to the full span from 0 to 32760.
            departmentFrom = codeOr(p_.departments, 0);
            departmentTo = codeOr(p_.departments, 32760);
        }
    }
    const auto orAll = [](const QString &text, const char *all) {
        return text.isEmpty() ? QString::fromUtf8(all) : text;
    };
    LabelSaskaita = QStringLiteral("Sąnaudų sąskaita:") + orAll(p_.accounts, "Visos;");
    LabelPreke = QStringLiteral("Prekė:  ") + orAll(p_.goods, "Visos;");
    LabelGrupe = QStringLiteral("Grupė: ") + orAll(p_.groups, "Visos;");
    if (!p_.projects.isEmpty()) {
        // The print container looks up a single code, so a list or a range leaves projectCode
        // empty and shows only in the label.
        if (wholeNumber(p_.projects))
            projectCode = p_.projects.trimmed();
        LabelProjekt = QStringLiteral("Projektas: ") + p_.projects + QStringLiteral("   ");
    }
    if (!p_.objects.isEmpty()) {
        if (wholeNumber(p_.objects))
            objectCode = p_.objects.trimmed();
        LabelProjekt += QStringLiteral("Objektas: ") + p_.objects;
    }
    // The reason filter has no label of its own and rides on the account label, which the print
    // container copies whole.
    if (!p_.reasons.isEmpty())
        LabelSaskaita += QStringLiteral("  Priežastis: ") + p_.reasons;
    if (!p_.articles.isEmpty())
        LabelPreke += p_.articles;
}

StockWriteOffReport::~StockWriteOffReport() = default;

QStringList StockWriteOffReport::titles() {
    return {QStringLiteral("Kodas"),    QStringLiteral("        Pavadinimas"), QStringLiteral("M.vnt."),
            QStringLiteral("   Kaina"), QStringLiteral("   Kiekis"),           QStringLiteral("   Suma")};
}

// The lines of the period's confirmed write-offs joined to their headers and
// goods, every typed value bound; ordered by the group, the goods code and
// the price (and, in the detailed form, the date and number), so that a
// goods item and price make one run.
StockWriteOffReport::Query StockWriteOffReport::buildQuery() const {
    const QString f = p_.dataFolder;
    const db::SqlTable h(f, woL(ddf::Atsnur1::table_), QStringLiteral("h"));
    const db::SqlTable l(f, woL(ddf::atsnur2::table_), QStringLiteral("l"));
    const db::SqlTable g(f, woL(ddf::prekes::table_), QStringLiteral("g"));
    // Null when no grouping applies; the statement then selects NULL in that place, so the
    // positions of the result columns stay the same.
    const Grouping *grouping = groupingOf(p_.grouping);
    const bool byMain = !p_.departments.isEmpty() && p_.subDepartments;
    Query q;
    core::SqlLines &s = q.sql;
    // The order of this select list is the order of the Q enum; a column added to one has to be
    // added to the other at the same position.
    s.lines << QStringLiteral("SELECT l.Prkodas, h.Data, l.PrKaina, l.Prkiekis, l.PrSuma, h.Nr, h.Koment, "
                              "g.PrPav, g.Vienet, %1")
                   .arg(grouping ? QString::fromLatin1(grouping->column) : QStringLiteral("NULL"));
    // The joins on the tables' key columns, so that each is a key lookup.
    s.lines << QStringLiteral(" FROM %1 JOIN %2 ON %3 LEFT JOIN %4 ON %5")
                   .arg(h.from(), l.from(),
                        l.where(woL(ddf::atsnur2::Nr), QStringLiteral("="), h.field(woL(ddf::Atsnur1::Nr))),
                        g.from(),
                        g.where(woL(ddf::prekes::PrKodas), QStringLiteral("="), l.field(woL(ddf::atsnur2::Prkodas))));
    // Joined only for the d.PagrPadalinys condition below. As a LEFT JOIN it keeps a write-off
    // whose department is not in the table, which can still match by its own code.
    if (byMain) {
        const db::SqlTable d(f, woL(ddf::Padal::table_), QStringLiteral("d"));
        s.lines << QStringLiteral(" LEFT JOIN %1 ON %2")
                       .arg(d.from(),
                            d.where(woL(ddf::Padal::Kodas), QStringLiteral("="), h.field(woL(ddf::Atsnur1::Pkodas))));
    }
    s.lines << QStringLiteral(" WHERE %1 >= ? AND %1 <= ? AND h.Tpoz = 'T'").arg(h.key(woL(ddf::Atsnur1::Data)));
    // The placeholders are positional, so these two values must be added before the list
    // conditions below add theirs.
    s.binds << p_.periodStart << p_.periodEnd;
    if (!p_.departments.isEmpty()) {
        if (byMain) {
            // Item by item: a write-off counts when its department or that
            // department's main department is listed.
            s.lines << QStringLiteral(" and (");
            core::AppendLines(&s, core::BuildValueListCondition(QStringLiteral("h.Pkodas"), p_.departments, {}));
            s.lines << QStringLiteral(" or ");
            core::AppendLines(&s,
                              core::BuildValueListCondition(QStringLiteral("d.PagrPadalinys"), p_.departments, {}));
            s.lines << QStringLiteral(")");
        } else {
            core::AppendValueListCondition(QStringLiteral("h.Pkodas"), p_.departments, {}, &s);
        }
    }
    const QString quote = QStringLiteral("'");
    core::AppendValueListCondition(QStringLiteral("l.Bsask"), p_.accounts, quote, &s);
    core::AppendValueListCondition(QStringLiteral("l.Prkodas"), p_.goods, {}, &s);
    core::AppendValueListCondition(QStringLiteral("g.LNr"), p_.groups, {}, &s);
    core::AppendValueListCondition(QStringLiteral("l.Projekt"), p_.projects, {}, &s);
    core::AppendValueListCondition(QStringLiteral("l.Objekt"), p_.objects, {}, &s);
    core::AppendValueListCondition(QStringLiteral("l.Priezastis"), p_.reasons, {}, &s);
    core::AppendValueListCondition(QStringLiteral("g.Artikulas"), p_.articles, quote, &s);
    // The group leads the order; otherwise a group would come back in pieces, with a heading and a
    // subtotal for each piece. The line number at the end fixes the order of the lines within one
    // document.
    QString order = QStringLiteral(" ORDER BY ");
    if (grouping)
        order += QString::fromLatin1(grouping->column) + QStringLiteral(", ");
    order += QStringLiteral("l.Prkodas, l.PrKaina");
    if (p_.form == WriteOffForm::Detailed)
        order += QStringLiteral(", h.Data, h.Nr");
    order += QStringLiteral(", h.Nr, l.EilNr");
    s.lines << order;
    return q;
}

QString StockWriteOffReport::sql() const { return buildQuery().sql.sql(); }

void StockWriteOffReport::Calculate(core::WorkProgress *progress) {
    rows_.clear();
    cancelled_ = false;
    totalQuantity = totalAmount = 0;
    const ReportDecimals &d = p_.decimals;
    const int qd = maskDecimals(d.quantity), pd = maskDecimals(d.purchasePrice);
    // Fixed widths, 12 for quantities and amounts and 11 for prices, line the figures up in the
    // grid; the sheet writer and the print container remove the padding again.
    const auto quantityText = [&](double v) { return core::PadNumberLeft(fixedText(v, qd), 12); };
    const auto amountText = [&](double v) { return core::PadNumberLeft(fixedText(v, 2), 12); };
    const auto priceText = [&](double v) { return core::PadNumberLeft(fixedText(v, pd), 11); };

    // Read whole: the statement's rows are the report's, in its order.
    struct Line {
        int goods = 0;
        QString date, comment, name, unit;
        bool named = false;
        double price = 0, quantity = 0, amount = 0;
        qint64 number = 0;
        QVariant group;
    };
    std::vector<Line> lines;
    {
        // The query object ends with this block, so no statement is open during the walk, and the
        // number of lines is known when the progress starts.
        db::Query q(p_.dataFolder);
        core::PrepareWithBinds(q, buildQuery().sql);
        q.exec();
        for (; !q.eof(); q.next()) {
            Line x;
            x.goods = int(q.integer(QGoods));
            x.date = q.value(QDate).toString();
            x.price = q.real(QPrice);
            x.quantity = q.real(QQuantity);
            x.amount = q.real(QAmount);
            x.number = q.integer(QNumber);
            x.comment = q.value(QComment).toString();
            x.named = !q.value(QName).isNull();
            x.name = x.named ? q.value(QName).toString() : QStringLiteral("Nerasta");
            x.unit = q.value(QUnit).toString();
            x.group = q.value(QGroup);
            lines.push_back(std::move(x));
        }
    }
    if (progress)
        progress->start(QStringLiteral("Prašom palaukti - skaičiuoju..."), qint64(lines.size()));

    const Grouping *grouping = groupingOf(p_.grouping);
    // Opened on the first lookup, so an ungrouped or empty report never opens a dictionary.
    std::unique_ptr<db::Table> dictionary;
    // Must only be called with a grouping, whose pointer it dereferences. A null or unknown value
    // gives nothing, and the heading then shows the code without a name.
    const auto groupName = [&](const QVariant &value) -> std::optional<QString> {
        if (!dictionary) {
            dictionary = std::make_unique<db::Table>(p_.dataFolder, woL(grouping->table));
            dictionary->open(db::OpenMode::ReadOnly);
        }
        if (value.isNull() || !dictionary->findKey({value}))
            return std::nullopt;
        return dictionary->field(woL(grouping->name)).asString();
    };
    const auto groupText = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };

    // The last element is the open row: cur() fills it, advance() closes it by adding the next. A
    // reference taken from cur() must not be used after advance(), because the vector may
    // reallocate.
    rows_.emplace_back();
    const auto advance = [&] { rows_.emplace_back(); };
    const auto cur = [&]() -> WriteOffRow & { return rows_.back(); };
    const auto writeSubtotal = [&](double quantity, double amount) {
        WriteOffRow &r = cur();
        // In the totals-only form the open row is still the group's heading, so the subtotal joins
        // it and the kind stays GroupHeading; in the other forms the row is fresh and becomes a
        // Subtotal.
        if (r.kind == WriteOffRowKind::Empty)
            r.kind = WriteOffRowKind::Subtotal;
        r.cells[4] = quantityText(quantity);
        r.cells[5] = amountText(amount);
        r.quantity = quantity;
        r.amount = amount;
    };
    const bool form2 = p_.form == WriteOffForm::TotalsOnly;
    double groupQuantity = 0, groupAmount = 0;
    QString remembered;
    bool groupStart = false;
    if (grouping && !lines.empty()) {
        remembered = groupText(lines.front().group);
        groupStart = true;
    }
    qint64 done = 0;
    // Called once for each line, so done ends at the total given to start(). Without a progress
    // object there is no way to cancel.
    const auto step = [&]() {
        ++done;
        if (!progress)
            return false;
        progress->step(done);
        return progress->cancelRequested();
    };
    size_t i = 0;
    while (i < lines.size()) {
        // Leaving here keeps the finished rows and the open last row but writes no totals row; the
        // total fields then cover the completed runs.
        if (step()) {
            cancelled_ = true;
            return;
        }
        const int goods = lines[i].goods;
        const double price = lines[i].price;
        double quantity = 0, amount = 0;
        if (grouping && groupText(lines[i].group) != remembered) {
            writeSubtotal(groupQuantity, groupAmount);
            advance();
            remembered = groupText(lines[i].group);
            groupQuantity = groupAmount = 0;
            groupStart = true;
        }
        if (grouping && groupStart) {
            WriteOffRow &r = cur();
            r.kind = WriteOffRowKind::GroupHeading;
            if (const auto name = groupName(lines[i].group))
                r.cells[1] = *name;
            r.cells[0] = remembered;
            // The totals-only form leaves the heading open so that writeSubtotal can put the
            // group's figures on it.
            if (!form2)
                advance();
            groupStart = false;
        }
        const Line &first = lines[i];
        bool firstLine = true;
        // A run ends at another goods code, price or group. The price is compared with the run's
        // first one under a tolerance of 0.000001, so 2.5 and 2.5000001 are one price, while 2.50
        // and 2.51 are two.
        while (i < lines.size() && lines[i].goods == goods && std::fabs(lines[i].price - price) < 0.000001 &&
               (!grouping || groupText(lines[i].group) == remembered)) {
            if (!firstLine && step()) {
                cancelled_ = true;
                return;
            }
            firstLine = false;
            const Line &x = lines[i];
            quantity += x.quantity;
            amount += x.amount;
            // Document rows come before the goods row that sums them, because that row can be
            // written only when the run has ended.
            if (p_.form == WriteOffForm::Detailed) {
                WriteOffRow &r = cur();
                r.kind = WriteOffRowKind::Document;
                r.cells[0] = core::PadNumberLeft(QString::number(x.number), 9);
                r.cells[1] = x.date + QStringLiteral("    ") + x.comment;
                r.cells[3] = priceText(price);
                r.cells[4] = quantityText(x.quantity);
                r.cells[5] = amountText(x.amount);
                advance();
            }
            ++i;
        }
        // For example, lines of 3 and 4 units at 2.50, worth 7.50 and 10.00, become one goods row
        // with 7 and 17.50.
        if (!form2) {
            WriteOffRow &r = cur();
            r.kind = WriteOffRowKind::Goods;
            r.cells = {QString::number(goods), first.name, first.unit, priceText(price), quantityText(quantity),
                       amountText(amount)};
            r.goods = goods;
            r.price = price;
            r.quantity = quantity;
            r.amount = amount;
            advance();
        }
        groupQuantity += quantity;
        groupAmount += amount;
        totalQuantity += quantity;
        totalAmount += amount;
    }
    // The last group has no following line to close it, so it is closed here; a grouped report
    // without lines gets a zero subtotal. The second advance leaves an empty row between the
    // subtotal and the totals.
    if (grouping) {
        writeSubtotal(groupQuantity, groupAmount);
        advance();
        advance();
    }
    // The print container stops at the row of this kind, so it must stay the last one.
    WriteOffRow &t = cur();
    t.kind = WriteOffRowKind::Totals;
    t.cells[1] = QStringLiteral("Iš viso:");
    t.cells[4] = quantityText(totalQuantity);
    t.cells[5] = amountText(totalAmount);
    t.quantity = totalQuantity;
    t.amount = totalAmount;
    if (progress)
        progress->finish();
}

void writeWriteOffSheet(excel::Sheet &s, const StockWriteOffReport &r) {
    const ReportDecimals &d = r.params().decimals;
    s.setText(1, 1, r.LabelLaikotarpis);
    s.setText(1, 4, r.LabelPadalinys);
    s.setText(2, 2, r.caption());
    s.setText(3, 1, r.LabelPreke);
    s.setText(3, 4, r.LabelGrupe);
    s.setVerticalAlignment(QStringLiteral("A4:F4"), excel::VerticalAlignment::Center);
    s.setRowHeight(4, 25);
    s.setBorders(QStringLiteral("A4:F4"), excel::Outline | excel::InsideVertical);
    s.setBold(QStringLiteral("A1:F4"));
    // Three decimals give "0.000", none gives "0" without a point.
    const auto mask = [](int decimals) {
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    };
    const QString formats[] = {mask(d.purchasePrice), mask(d.quantity), QStringLiteral("0.00")};
    // The first three cells stay text; the other three lose their blanks and go through setValue,
    // so that padded figures can become numbers. The titles in row 4 take the same path.
    const auto put = [&](int row, const QStringList &cells) {
        for (int c = 0; c < 3; ++c)
            s.setText(row, c + 1, cells.value(c).trimmed());
        for (int c = 3; c < 6; ++c) {
            s.setValue(row, c + 1, core::RemoveBlanks(cells.value(c)));
            s.setNumberFormat(excel::Range(row, c + 1), formats[c - 3]);
        }
    };
    put(4, StockWriteOffReport::titles());
    // Empty separator rows take up a sheet row too, so the sheet keeps the spacing of the grid.
    int row = 5;
    for (const WriteOffRow &w : r.rows())
        put(row++, w.cells);
    s.setColumnWidth(QStringLiteral("A:A"), 8);
    s.setColumnWidth(QStringLiteral("B:B"), 40);
    s.setColumnWidth(QStringLiteral("C:C"), 6);
    s.setColumnWidth(QStringLiteral("D:F"), 10);
}

QString ExportWriteOffToExcel(const StockWriteOffReport &report) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Atsargu nurasymai"));
    writeWriteOffSheet(book.activeSheet(), report);
    return core::FinishExcel(book, QStringLiteral("ATSARGNUR"));
}

}  // namespace stock
