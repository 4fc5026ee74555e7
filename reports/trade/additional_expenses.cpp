/*
 * Builds the additional expenses report as a flat list of typed rows and exports that list to a
 * workbook. BuildAdditionalExpenses() turns the parameters into one ordered query and walks it
 * once, adding headings, lines and totals as the group value changes. That walk depends on the
 * query sorting by the group field first. additionalExpensesCell() gives the text of a cell, and
 * the export uses it for its rows.
 */
#include "reports/trade/additional_expenses.h"

#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "reports/trade/journal_rows.h"
#include "reports/trade/journal_sql.h"

#include <memory>

namespace trade {

namespace {

// These texts are both the choices offered and the values p.grouping is compared with, so a
// changed wording has to reach the callers too.
inline constexpr char kExKlientas[] = "Klientas";
inline constexpr char kExIslaida[] = "Išlaida";
constexpr int kExCodeUpper = 2147483640;

// Positions in the select list. The query's values are read by these numbers, and exCount sizes
// the list.
enum ExpenseCol { exFaktNr, exDate, exClient, exAmount, exVat, exSupplierNr, exCode, exName, exGroup, exCount };

}  // namespace

QStringList additionalExpensesGroupings() {
    return {QString(), QString::fromUtf8(kExKlientas), QString::fromUtf8(kExIslaida)};
}

QStringList additionalExpensesTitles() {
    return {QStringLiteral("Data"),   QStringLiteral("Numeris"),  QStringLiteral("Kodas"),
            QStringLiteral("        Turinys"), QStringLiteral("   Suma"), QStringLiteral("  PVM suma")};
}

// Columns follow additionalExpensesTitles(). Amounts are optional: a heading without totals gives
// empty cells, while a real zero is shown as a number.
QString additionalExpensesCell(const ExpenseRow &row, int column) {
    const auto money = [](const std::optional<double> &v) {
        return v ? core::PadNumberLeft(fixedNumber(*v, 2), 12) : QString();
    };
    switch (column) {
    case 0: return row.date;
    // Only detail lines are padded here. A heading's code in the next column is likewise left as
    // it is.
    case 1: return row.kind == ExpenseRow::Line ? core::PadNumberLeft(row.number, 9) : row.number;
    case 2: return row.kind == ExpenseRow::Line ? core::PadNumberLeft(row.code, 10) : row.code;
    case 3: return row.name;
    case 4: return money(row.amount);
    case 5: return money(row.vat);
    default: return QString();
    }
}

// Rows appear in r.rows in their final order, ending with the grand total. A cancel returns early,
// with the rows and sums gathered so far, r.cancelled set and no grand total row.
AdditionalExpensesResult BuildAdditionalExpenses(const AdditionalExpensesParams &p, core::WorkProgress *progress) {
    using namespace ddf;
    AdditionalExpensesResult r;
    const auto t = [](const QString &s) { return s.trimmed(); };
    r.caption = QString::fromUtf8(kExpensesCaption);
    r.labelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ") + p.periodText;
    const IntRange client = parseIntRange(p.client, kExCodeUpper);
    const IntRange supplier = parseIntRange(p.mainSupplier, kExCodeUpper);
    // The trailing spaces separate this part from the supplier text, which is appended to the same
    // label. With only a supplier given, the label starts with that text.
    if (client.set) r.labelKlientas = QStringLiteral("Klientas: ") + t(p.client) + QStringLiteral("    ");
    if (supplier.set) r.labelKlientas += QStringLiteral("Prekių tiekėjas: ") + t(p.mainSupplier);
    QString expenseFrom, expenseTo;
    const bool expenseSet = !t(p.expense).isEmpty();
    if (expenseSet) {
        QString text = t(p.expense);
        core::SplitCodeRange(&text, 255, &expenseFrom, 255, &expenseTo, 255);
        // A range goes into the caption as typed. A single code waits until the query is open,
        // when its name can be read from the first record.
        if (expenseFrom != expenseTo) r.caption += QStringLiteral(" - ") + t(p.expense);
    }

    const QString folder = p.dataFolder;
    // The aliases given here are written out in the column names and conditions below, so both
    // must change together.
    const db::SqlTable h(folder, QLatin1String(pirkim1::table_), QStringLiteral("pirkim1"));
    const db::SqlTable e(folder, QLatin1String(pirkim6::table_), QStringLiteral("pirkim6"));
    const db::SqlTable d(folder, QLatin1String(Islaidos::table_), QStringLiteral("islaidos"));
    const bool byClient = p.grouping == QString::fromUtf8(kExKlientas);
    const bool byExpense = p.grouping == QString::fromUtf8(kExIslaida);
    const bool grouped = byClient || byExpense;
    // In this form a group takes a single row, its heading, which also carries the sums.
    const bool totalsOnly = p.form == 1;

    journalsql::Statement st;
    QStringList cols(exCount);
    cols[exFaktNr] = QStringLiteral("pirkim1.FaktNr");
    cols[exDate] = QStringLiteral("pirkim1.FaktD");
    cols[exClient] = QStringLiteral("pirkim6.Tpkodas");
    cols[exAmount] = QStringLiteral("pirkim6.Suma");
    cols[exVat] = QStringLiteral("pirkim6.PVMsuma");
    cols[exSupplierNr] = QStringLiteral("pirkim6.Tfaktnr");
    cols[exCode] = QStringLiteral("pirkim6.IslKod");
    cols[exName] = QStringLiteral("islaidos.Turinys");
    const QString groupField = byClient ? QStringLiteral("pirkim6.Tpkodas") : QStringLiteral("pirkim6.IslKod");
    // Without grouping a NULL holds the place, so the select list has the same number of columns
    // either way.
    cols[exGroup] = grouped ? groupField : QStringLiteral("NULL");
    st.select = cols.join(QStringLiteral(", "));
    // The inner join drops invoices without expense lines. The left join keeps an expense whose
    // code is not in islaidos, only with an empty name.
    st.from = h.from() + QStringLiteral(" JOIN ") + e.from() + QStringLiteral(" ON ") +
              e.where(QStringLiteral("FaktNr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))) +
              QStringLiteral(" LEFT JOIN ") + d.from() + QStringLiteral(" ON ") +
              d.where(QStringLiteral("Kodas"), QStringLiteral("="), e.field(QStringLiteral("IslKod")));
    st.where = h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag")) +
               QStringLiteral(" AND pirkim1.TPoz = 'T'");
    st.bind(QStringLiteral("datap"), p.dateFrom);
    st.bind(QStringLiteral("datag"), p.dateTo);
    // Every value is bound; the codes are texts.
    if (supplier.set) {
        // The supplier is tested on the invoice, while the client below is tested on the expense
        // line, so the two filters can name different codes.
        st.where += QStringLiteral(" AND pirkim1.TpKodas >= :s1 AND pirkim1.TpKodas <= :s2");
        st.bind(QStringLiteral("s1"), supplier.from);
        st.bind(QStringLiteral("s2"), supplier.to);
    }
    if (client.set) {
        st.where += QStringLiteral(" AND pirkim6.Tpkodas >= :c1 AND pirkim6.Tpkodas <= :c2");
        st.bind(QStringLiteral("c1"), client.from);
        st.bind(QStringLiteral("c2"), client.to);
    }
    if (expenseSet) {
        st.where += QStringLiteral(" AND pirkim6.IslKod >= :e1 AND pirkim6.IslKod <= :e2");
        st.bind(QStringLiteral("e1"), expenseFrom);
        st.bind(QStringLiteral("e2"), expenseTo);
    }
    // By group, then by invoice date and number (and the expense's line).
    st.order = (grouped ? groupField + QStringLiteral(", ") : QString()) +
               QStringLiteral("pirkim1.FaktD, pirkim1.FaktNr, pirkim6.EilNr");

    db::Query q(folder);
    // Counted before opening, since the progress scope needs the number of records in advance.
    const qint64 count = st.count(q);
    st.open(q);
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), count);
    // With no records found there is no name to read, and the caption stays without an ending.
    if (expenseSet && expenseFrom == expenseTo && !q.eof())
        r.caption += QStringLiteral(" - ") + q.value(exName).toString().trimmed();

    std::unique_ptr<KeyedNames> dictionary;
    // The dictionary is created at the first heading, so an ungrouped run does not create one.
    // Clients are looked up by number and expenses by text; a client code that is no number, or a
    // code not found, gives an empty name.
    const auto groupName = [&](const QString &value) {
        if (!dictionary)
            dictionary = byClient ? std::make_unique<KeyedNames>(folder, QLatin1String(Pirktiek::table_),
                                                                 QStringLiteral("TPav"))
                                  : std::make_unique<KeyedNames>(folder, QLatin1String(Islaidos::table_),
                                                                 QStringLiteral("Turinys"));
        if (byClient) {
            const auto key = KeyedNames::number(value);
            return key ? dictionary->find({*key}).value_or(QString()) : QString();
        }
        return dictionary->find({value}).value_or(QString());
    };
    size_t cur = 0;
    // Returns the row at cur, growing the list when needed. Growing can move the rows, so a
    // reference from an earlier call must not be used after a new one.
    const auto row = [&]() -> ExpenseRow & {
        if (r.rows.size() <= cur) r.rows.resize(cur + 1);
        return r.rows[cur];
    };
    double groupSum = 0, groupVat = 0;
    QString current;
    bool pending = true;
    // Writes the sums into the current row. In the detailed form that row is still Empty and
    // becomes a GroupTotal; in the totals form it is the heading, which keeps its kind. The
    // closing row() call makes the row at the new position exist.
    const auto groupTotal = [&](size_t advance) {
        ExpenseRow &g = row();
        if (g.kind == ExpenseRow::Empty) g.kind = ExpenseRow::GroupTotal;
        g.amount = groupSum;
        g.vat = groupVat;
        cur += advance;
        row();
    };
    // Taken from the first record, so that record does not count as a change of group and no empty
    // total is written ahead of it.
    if (!q.eof() && grouped) current = q.value(exGroup).toString();
    qint64 step = 0;
    for (; !q.eof(); q.next()) {
        if (scope.stepAndCancelled(++step)) {
            r.cancelled = true;
            return r;
        }
        const QString group = grouped ? q.value(exGroup).toString() : QString();
        // The old group is closed before current changes and the sums go back to zero. The heading
        // of the new group is then written from this same record.
        if (grouped && group != current) {
            groupTotal(1);
            current = group;
            groupSum = groupVat = 0;
            pending = true;
        }
        if (grouped && pending) {
            ExpenseRow &head = row();
            head.kind = ExpenseRow::Heading;
            head.code = current;
            head.name = groupName(current);
            // The detailed form moves on, so lines come under the heading. The totals form stays
            // on it for groupTotal() to fill.
            if (!totalsOnly) ++cur;
            pending = false;
        }
        const double amount = q.value(exAmount).toDouble(), vat = q.value(exVat).toDouble();
        if (!totalsOnly) {
            ExpenseRow &line = row();
            line.kind = ExpenseRow::Line;
            line.date = q.value(exDate).toString();
            line.number = p.supplierInvoiceNumber ? q.value(exSupplierNr).toString().trimmed()
                                                  : q.value(exFaktNr).toString();
            line.code = q.value(exCode).toString();
            line.name = q.value(exName).toString().trimmed();
            line.amount = amount;
            line.vat = vat;
            ++cur;
        }
        // Sums are added in both forms; only the detail lines are left out of the totals form.
        r.total += amount;
        r.totalVat += vat;
        groupSum += amount;
        groupVat += vat;
    }
    // The last group's total, an empty line after it.
    if (grouped && step > 0) groupTotal(2);
    ExpenseRow &total = row();
    total.kind = ExpenseRow::Total;
    total.name = QStringLiteral("Iš viso:");
    total.amount = r.total;
    total.vat = r.totalVat;
    return r;
}

// Headings take rows 1 to 4, row 5 stays blank, the titles are in row 6 and the report follows
// from row 7.
QString ExportAdditionalExpensesToExcel(const AdditionalExpensesResult &r, const QString &companyHeading) {
    using excel::Range;
    excel::Workbook wb = core::StartExcel(QStringLiteral("Islaidos"));
    excel::Sheet &sheet = wb.activeSheet();
    for (int c = 1; c <= 6; ++c) sheet.setColumnWidth(c, 10);
    sheet.setColumnWidth(4, 30);
    sheet.setText(1, 1, companyHeading);
    sheet.setText(2, 3, r.caption);
    sheet.setHorizontalAlignment(Range(2, 3), excel::HorizontalAlignment::Right);
    sheet.setText(3, 1, r.labelLaikotarpis);
    sheet.setText(4, 1, r.labelKlientas);
    sheet.setVerticalAlignment(Range(6, 1, 6, 6), excel::VerticalAlignment::Center);
    sheet.setBorders(Range(6, 1, 6, 6), excel::Outline);
    sheet.setRowHeight(6, 25);
    sheet.setBold(Range(1, 1, 6, 6));
    // Serves the title row as well as the data rows. The first four columns go in as text, which
    // keeps codes from being read as numbers, and the last two through setValue with a two-decimal
    // format.
    const auto put = [&](int sheetRow, const QStringList &cells) {
        for (int c = 0; c < 4; ++c) {
            sheet.setHorizontalAlignment(Range(sheetRow, c + 1), excel::HorizontalAlignment::Left);
            if (!cells[c].isEmpty()) sheet.setText(sheetRow, c + 1, cells[c]);
        }
        for (int c = 4; c < 6; ++c) {
            sheet.setNumberFormat(Range(sheetRow, c + 1), QStringLiteral("0.00"));
            // Trimming removes the padding that the amounts and the last two titles carry for the
            // grid.
            const QString v = cells[c].trimmed();
            if (!v.isEmpty()) sheet.setValue(sheetRow, c + 1, v);
        }
    };
    put(6, additionalExpensesTitles());
    int sheetRow = 7;
    // The blank row before the grand total yields six empty cells but still takes a sheet row, so
    // the gap is kept in the workbook.
    for (const ExpenseRow &er : r.rows) {
        QStringList cells;
        for (int c = 0; c < 6; ++c) cells << additionalExpensesCell(er, c);
        put(sheetRow++, cells);
    }
    return core::FinishExcel(wb, QStringLiteral("PAPILDISL"));
}

}  // namespace trade
