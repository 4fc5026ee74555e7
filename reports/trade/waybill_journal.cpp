/*
 * Reads the waybills of a period in one ordered query and turns them into a flat list of typed
 * rows, with headings and subtotals mixed in when a grouping is chosen. BuildWaybillJournal must
 * run first: the workbook export and the form container read its result, both through waybillCell,
 * so the text of a cell is decided in one place. The container also goes back to the database, in
 * the folder kept in the result, for quantities and addresses. registerWaybillContainer ties that
 * container and its slot numbers to the form type.
 */
#include "reports/trade/waybill_journal.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"
#include "reports/trade/journal_rows.h"
#include "reports/trade/journal_sql.h"

#include <QHash>

#include <memory>

namespace trade {

namespace {

inline constexpr char kWbKlientas[] = "Klientas";
inline constexpr char kWbVairuotojas[] = "Vairuotojas";
// Upper limits handed to parseIntRange for the client and department edits; the department one
// equals the default of departmentTo in the result.
constexpr int kWbClientUpper = 2147483640;
constexpr int kWbDepartmentUpper = 32760;

// Positions in the SELECT list, used as indexes for q.value. The order must stay the same as that
// of the names array in BuildWaybillJournal, and wbCount sizes the column list.
enum WaybillCol { wbNr, wbDate, wbTpoz, wbClient, wbName, wbWeight, wbAmount, wbDriver, wbDtipas, wbDocument, wbText,
                  wbCount };

// Joins a caption and the trimmed filter text, a blank filter reading as all: "Klientas: " with "
// 12 " gives "Klientas: 12", with "" it gives "Klientas: Visi;".
QString wbLabel(const char *caption, const QString &typed) {
    const QString t = typed.trimmed();
    return QString::fromUtf8(caption) + (t.isEmpty() ? QStringLiteral("Visi;") : t);
}

}  // namespace

// BuildWaybillJournal compares the chosen grouping with these same constants; the empty entry,
// like any other text, gives an ungrouped journal.
QStringList waybillGroupings() {
    return {QString(), QString::fromUtf8(kWbKlientas), QString::fromUtf8(kWbVairuotojas)};
}

// The order follows the column numbers of waybillCell. The leading blanks reach the workbook in
// the name title, while the export trims the weight and amount titles.
QStringList waybillTitles() {
    return {QStringLiteral("Data"),   QStringLiteral("Numeris"),   QStringLiteral("Klientas"),
            QStringLiteral("        Pavadinimas"), QStringLiteral("   Svoris"), QStringLiteral("  Suma")};
}

// Number and client are padded on waybill lines alone, since a heading keeps its group value in
// the client field as it is. Weight and amount are tested for presence, not for zero: a weight of
// 0 is printed as a number, and a heading, which has none set, gives an empty cell.
QString waybillCell(const WaybillJournalResult &r, const WaybillRow &row, int column) {
    const bool line = row.kind == WaybillRow::Waybill;
    switch (column) {
    case 0: return row.date;
    case 1: return line ? core::PadNumberLeft(row.number, 9) : row.number;
    case 2: return line ? core::PadNumberLeft(row.client, 10) : row.client;
    case 3: return row.name;
    case 4: return row.weight ? core::PadNumberLeft(fixedNumber(*row.weight, r.weightDecimals), 12) : QString();
    case 5: return row.amount ? paddedAmount(*row.amount, 12) : QString();
    default: return QString();
    }
}

// Works in four steps: captions and ranges from the parameters, the SQL with its bound values, one
// pass over the ordered rows, then the closing lines. The result carries the folder, decimals and
// department range along, because the export and the printed form get nothing but this result.
WaybillJournalResult BuildWaybillJournal(const WaybillJournalParams &p, core::WorkProgress *progress) {
    using namespace ddf;
    WaybillJournalResult r;
    r.dataFolder = p.dataFolder;
    r.dateFrom = p.dateFrom;
    r.dateTo = p.dateTo;
    const core::CompanySettings &company = core::companySettings();
    r.weightDecimals = company.company.Svoris_Decm;
    r.quantityDecimals = company.company.Pr_Kiek;
    r.caption = QString::fromUtf8(kWaybillCaption);
    // Choice 2 adds no suffix here and no Tpoz condition below, so the caption and the filter stay
    // in step.
    if (p.choice == 0) r.caption += QStringLiteral(" - (patvirtintos)");
    if (p.choice == 1) r.caption += QStringLiteral(" - (nepatvirtintos)");
    r.labelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ") + p.periodText;
    r.labelKlientas = wbLabel("Klientas: ", p.client);
    r.labelVairuot = wbLabel("Vairuotojas: ", p.driver);
    r.labelPadalinys = wbLabel("Padalinys:", p.department);
    const IntRange client = parseIntRange(p.client, kWbClientUpper);
    const IntRange department = parseIntRange(p.department, kWbDepartmentUpper);
    r.departmentSet = department.set;
    r.departmentFrom = department.from;
    r.departmentTo = department.to;
    QString driverFrom, driverTo;
    if (!p.driver.trimmed().isEmpty()) {
        // SplitCodeRange takes the text by pointer, so it works on a local copy and the typed
        // parameter stays as it was.
        QString text = p.driver.trimmed();
        core::SplitCodeRange(&text, 255, &driverFrom, 255, &driverTo, 255);
    }
    const bool byClient = p.grouping == QString::fromUtf8(kWbKlientas);
    const bool byDriver = p.grouping == QString::fromUtf8(kWbVairuotojas);
    const bool grouped = byClient || byDriver;

    const QString folder = p.dataFolder;
    const db::SqlTable w(folder, QLatin1String(Vaztar1::table_), QStringLiteral("vaztar1"));
    journalsql::Statement st;
    QStringList cols(wbCount);
    // Same order as WaybillCol. A column added here needs its enumerator at the same place,
    // otherwise the reads below shift to the wrong field.
    const char *names[] = {"VaztarNr", "Data", "Tpoz", "TpKodas", "Pavad", "Svoris", "Suma", "Vairuotojas", "Dtipas",
                           "DokumentNr", "Tekstas"};
    for (int c = 0; c < wbCount; ++c) cols[c] = w.field(QLatin1String(names[c]));
    st.select = cols.join(QStringLiteral(", "));
    st.from = w.from();
    st.where = w.between(QStringLiteral("Data"), QStringLiteral(":datap"), QStringLiteral(":datag"));
    st.bind(QStringLiteral("datap"), p.dateFrom);
    st.bind(QStringLiteral("datag"), p.dateTo);
    if (p.choice == 0) st.where += QStringLiteral(" AND vaztar1.Tpoz = 'T'");
    if (p.choice == 1) st.where += QStringLiteral(" AND vaztar1.Tpoz IS NULL");
    // Only waybills of sales invoices of those departments remain.
    if (department.set) {
        const db::SqlTable h(folder, QLatin1String(pard1::table_), QStringLiteral("pard1"));
        // An inner join, so a waybill whose document number has no sales invoice drops out. Dtipas
        // = 0 is needed beside it because the number may also belong to a movement (Dtipas 1),
        // which could equal the number of an unrelated invoice.
        st.from += QStringLiteral(" JOIN ") + h.from() + QStringLiteral(" ON ") +
                   h.where(QStringLiteral("FaktNr"), QStringLiteral("="), w.field(QStringLiteral("DokumentNr")));
        st.where += QStringLiteral(" AND pard1.PKodas >= :p1 AND pard1.PKodas <= :p2 AND vaztar1.Dtipas = 0");
        st.bind(QStringLiteral("p1"), department.from);
        st.bind(QStringLiteral("p2"), department.to);
    }
    // The client code is limited even when none is given; every value is bound.
    st.where += QStringLiteral(" AND vaztar1.TpKodas >= :c1 AND vaztar1.TpKodas <= :c2");
    // The comparison also leaves out waybills whose client code is NULL, since NULL satisfies
    // neither bound.
    st.bind(QStringLiteral("c1"), client.from);
    st.bind(QStringLiteral("c2"), client.to);
    // The driver condition needs both ends of the range; with either one empty the journal covers
    // all drivers.
    if (!driverFrom.isEmpty() && !driverTo.isEmpty()) {
        st.where += QStringLiteral(" AND vaztar1.Vairuotojas >= :v1 AND vaztar1.Vairuotojas <= :v2");
        st.bind(QStringLiteral("v1"), driverFrom);
        st.bind(QStringLiteral("v2"), driverTo);
    }
    // Has a meaning only when grouped is true; without a grouping the order below ignores it.
    const QString groupField = byClient ? QStringLiteral("vaztar1.TpKodas") : QStringLiteral("vaztar1.Vairuotojas");
    const QString number = w.field(QStringLiteral("VaztarNr")), date = w.field(QStringLiteral("Data"));
    // The group field must lead the order: the loop detects a new group by comparing neighbouring
    // rows, so scattered rows of one client would yield several headings and subtotals. The date
    // and the number break each other's ties.
    st.order = (grouped ? groupField + QStringLiteral(", ") : QString()) +
               (p.byNumber ? number + QStringLiteral(", ") + date : date + QStringLiteral(", ") + number);

    db::Query q(folder);
    // Counted before the query is opened on the same object; the count is the length of the
    // progress display.
    const qint64 count = st.count(q);
    st.open(q);
    core::WorkProgressScope scope(progress, QString::fromUtf8(kBusyCaption), count);

    std::unique_ptr<KeyedNames> dictionary;
    // The name table is created at the first heading, so an ungrouped journal never loads it.
    // Client names are looked up by a numeric key and driver names by text; a value that is not a
    // number, or a code not found, gives an empty name.
    const auto groupName = [&](const QString &value) -> QString {
        if (!dictionary)
            dictionary = byClient ? std::make_unique<KeyedNames>(folder, QLatin1String(Pirktiek::table_),
                                                                 QStringLiteral("TPav"))
                                  : std::make_unique<KeyedNames>(folder, QLatin1String(Vairuotojai::table_),
                                                                 QStringLiteral("Pavarde"));
        if (byClient) {
            const auto key = KeyedNames::number(value);
            return key ? dictionary->find({*key}).value_or(QString()) : QString();
        }
        return dictionary->find({value}).value_or(QString());
    };
    // A NULL and a blank value both become the empty string and so count as the same group.
    const auto groupValue = [&]() {
        const QVariant v = q.value(byClient ? wbClient : wbDriver);
        return v.isNull() ? QString() : v.toString().trimmed();
    };
    double groupWeight = 0, groupAmount = 0;
    // Reads the running sums by reference, so it has to be called before they are set back to
    // zero.
    const auto subtotal = [&]() {
        WaybillRow g;
        g.kind = WaybillRow::GroupTotal;
        g.weight = groupWeight;
        g.amount = groupAmount;
        r.rows.push_back(g);
    };
    QString current;
    bool headerDue = grouped;
    // Taking the first row's group beforehand keeps the first comparison equal, so no subtotal
    // appears ahead of the first heading.
    if (grouped && !q.eof()) current = groupValue();
    qint64 step = 0;
    for (; !q.eof(); q.next()) {
        if (scope.stepAndCancelled(++step)) {
            // Returning here skips the total row and labelVisoSk, while the sums and the count
            // keep what was added so far. Kopijuoti copes with a result that has no total row.
            r.cancelled = true;
            return r;
        }
        if (grouped) {
            const QString group = groupValue();
            // For clients 5, 5, 9 with amounts 10, 20, 7 the rows become heading 5, 10, 20,
            // subtotal 30, heading 9, 7; after the loop follow subtotal 7, an empty line and the
            // total 37.
            if (group != current) {
                subtotal();
                current = group;
                groupWeight = groupAmount = 0;
                headerDue = true;
            }
            if (headerDue) {
                WaybillRow head;
                head.kind = WaybillRow::Heading;
                head.client = current;
                head.name = groupName(current);
                r.rows.push_back(head);
                headerDue = false;
            }
        }
        WaybillRow line;
        line.kind = WaybillRow::Waybill;
        line.date = q.value(wbDate).toString();
        line.number = q.value(wbNr).toString().trimmed();
        const QVariant clientCode = q.value(wbClient);
        line.client = clientCode.isNull() ? QString() : clientCode.toString();
        line.name = q.value(wbName).toString().trimmed();
        // A NULL weight or amount converts to 0, so both values are set on each waybill line and
        // the sums below may dereference them.
        line.weight = q.value(wbWeight).toDouble();
        line.amount = q.value(wbAmount).toDouble();
        const QVariant dtipas = q.value(wbDtipas), document = q.value(wbDocument);
        // NULL is kept apart as -1, because converting it would give 0, the type of a sales
        // invoice, and the printed form would look for an invoice.
        line.dtipas = dtipas.isNull() ? -1 : dtipas.toInt();
        if (!document.isNull()) line.documentNr = document.toInt();
        line.tekstas = q.value(wbText).toString().trimmed();
        groupWeight += *line.weight;
        groupAmount += *line.amount;
        r.totalWeight += *line.weight;
        r.totalAmount += *line.amount;
        ++r.count;
        r.rows.push_back(line);
    }
    // The last subtotal (a zero one when there was no waybill) and an empty line.
    if (grouped) {
        subtotal();
        r.rows.emplace_back();
    }
    // The one row of kind Total. Kopijuoti takes it as the end of the printable lines, so it must
    // stay behind all groups.
    WaybillRow total;
    total.kind = WaybillRow::Total;
    total.name = QStringLiteral("Iš viso:");
    total.weight = r.totalWeight;
    total.amount = r.totalAmount;
    r.rows.push_back(total);
    r.rows.emplace_back();
    r.labelVisoSk = QStringLiteral("Iš viso  ") + QString::number(r.count) + QStringLiteral("  važtaraščių.");
    return r;
}

// Lays out the heading in rows 1 to 5, the titles in row 6 and the journal from row 7 on, one
// sheet row for each entry of rows, the empty ones included.
QString ExportWaybillJournalToExcel(const WaybillJournalResult &r, const QString &companyHeading) {
    using excel::Range;
    excel::Workbook wb = core::StartExcel(QStringLiteral("Fakturos"));
    excel::Sheet &sheet = wb.activeSheet();
    for (int c = 1; c <= 6; ++c) sheet.setColumnWidth(c, 10);
    // Widens the name column after the loop has set all six to 10.
    sheet.setColumnWidth(4, 30);
    sheet.setText(1, 1, companyHeading);
    sheet.setText(2, 3, r.caption);
    sheet.setHorizontalAlignment(Range(2, 3), excel::HorizontalAlignment::Right);
    sheet.setText(3, 1, r.labelLaikotarpis);
    sheet.setText(4, 1, r.labelKlientas);
    sheet.setText(5, 1, r.labelVairuot);
    sheet.setVerticalAlignment(Range(6, 1, 6, 6), excel::VerticalAlignment::Center);
    sheet.setBorders(Range(6, 1, 6, 6), excel::Outline);
    sheet.setRowHeight(6, 25);
    sheet.setBold(Range(1, 1, 6, 6));
    const QString weightFormat = core::decimalsMask(r.weightDecimals);
    // Writes six cells: the first four as left-aligned text, the last two through setValue with a
    // number format. The padding from waybillCell is trimmed from those two, and empty cells are
    // left unwritten.
    const auto put = [&](int sheetRow, const QStringList &cells) {
        for (int c = 0; c < 4; ++c) {
            sheet.setHorizontalAlignment(Range(sheetRow, c + 1), excel::HorizontalAlignment::Left);
            if (!cells[c].isEmpty()) sheet.setText(sheetRow, c + 1, cells[c]);
        }
        sheet.setNumberFormat(Range(sheetRow, 5), weightFormat);
        sheet.setNumberFormat(Range(sheetRow, 6), QStringLiteral("0.00"));
        for (int c = 4; c < 6; ++c) {
            const QString v = cells[c].trimmed();
            if (!v.isEmpty()) sheet.setValue(sheetRow, c + 1, v);
        }
    };
    // The titles use the same path as the data, so they get the same alignment and formats.
    put(6, waybillTitles());
    int sheetRow = 7;
    for (const WaybillRow &row : r.rows) {
        QStringList cells;
        for (int c = 0; c < 6; ++c) cells << waybillCell(r, row, c);
        put(sheetRow++, cells);
    }
    return core::FinishExcel(wb, QStringLiteral("VAZTARZUR"));
}

// ---------------------------------------------------------------- printed form 71

namespace {

// The goods quantity of each document named, summed over its lines: the
// documents in chunks, each chunk one statement on the lines' number index.
QHash<int, double> wbQuantities(const QString &folder, const QString &table, const QString &number,
                                const QString &quantity, const QList<int> &documents) {
    // Documents without lines get no entry, which the caller tells apart from a quantity of zero.
    // A number listed twice does no harm: IN matches it once within a chunk, and a later chunk
    // stores the same sum again.
    QHash<int, double> out;
    if (documents.isEmpty()) return out;
    const db::SqlTable t(folder, table, QStringLiteral("l"));
    db::Query q(folder);
    // Limits the bound values of one statement: 900 documents run as 400, 400 and 100, as mid
    // shortens the last part.
    constexpr qsizetype chunk = 400;
    for (qsizetype at = 0; at < documents.size(); at += chunk) {
        const QList<int> part = documents.mid(at, chunk);
        QStringList values;
        for (qsizetype i = 0; i < part.size(); ++i) values << QStringLiteral("(:n%1)").arg(i);
        q.prepare(QStringLiteral("SELECT %1, sum(%2) FROM %3 WHERE %4 GROUP BY %1")
                      .arg(t.field(number), t.field(quantity), t.from(),
                           t.in(number, QStringLiteral("VALUES ") + values.join(u','))));
        for (qsizetype i = 0; i < part.size(); ++i) q.bind(QStringLiteral(":n%1").arg(i), part[i]);
        q.exec();
        for (; !q.eof(); q.next()) out.insert(q.value(0).toInt(), q.value(1).toDouble());
    }
    return out;
}

// The caption serves as both texts of the item; the slot is the number under which Kopijuoti
// stores the value.
printforms::VariableItem wbVariable(const QString &caption, int slot) {
    return printforms::VariableItem{caption, caption, slot};
}

}  // namespace

TVaztarZurContainer::TVaztarZurContainer() : Container(Kind::Detail) {}

// Fills the header slots, gathers the document numbers of all lines, fetches their quantities in
// bulk, then adds one printed row per journal row before the total. Headings, subtotals and the
// empty line are printed too, without quantity or cargo text. A null source or one of another type
// leaves just the company variables set.
void TVaztarZurContainer::Kopijuoti(const printforms::PrintSource *source) {
    const auto *r = dynamic_cast<const WaybillJournalResult *>(source);
    printforms::VariableFillers fill(r ? r->dataFolder : QString());
    fill.OpenClientVariablesTable();
    fill.OpenDepartmentVariablesTables();
    printforms::SetCompanyVariables(*this);
    if (!r) {
        fill.CloseDepartmentVariablesTables();
        fill.CloseClientVariablesTable();
        return;
    }
    setSlot(101, r->dateFrom + QStringLiteral("-") + r->dateTo);
    setSlot(102, r->labelKlientas);
    setSlot(103, r->labelVairuot);
    // One department must be meant for its variables to apply: 5 to 5 fills them, 5 to 9 does not.
    if (r->departmentSet && r->departmentFrom == r->departmentTo) fill.SetDepartmentVariables(*this, r->departmentFrom);

    // The lines between the titles and the total line.
    size_t end = 0;
    while (end < r->rows.size() && r->rows[end].kind != WaybillRow::Total) ++end;
    // Collected ahead of the main loop so that quantities come from a few grouped statements
    // instead of one for each line. Invoices and movements are kept apart because their numbers
    // may coincide.
    QList<int> invoices, movements;
    for (size_t i = 0; i < end; ++i) {
        const WaybillRow &row = r->rows[i];
        if (row.kind != WaybillRow::Waybill || !row.documentNr) continue;
        if (row.dtipas == 0) invoices << *row.documentNr;
        if (row.dtipas == 1) movements << *row.documentNr;
    }
    const QHash<int, double> invoiceQuantity =
        wbQuantities(r->dataFolder, QLatin1String(ddf::pard2::table_), QStringLiteral("FaktNr"),
                     QStringLiteral("PrKiekis"), invoices);
    const QHash<int, double> movementQuantity =
        wbQuantities(r->dataFolder, QLatin1String(ddf::pvid2::table_), QStringLiteral("Nr"),
                     QStringLiteral("Prkiekis"), movements);
    db::Table invoiceHeads(r->dataFolder, QLatin1String(ddf::pard1::table_));
    invoiceHeads.open(db::OpenMode::ReadOnly);
    db::Table buyerDepartments(r->dataFolder, QLatin1String(ddf::tiekpadal::table_));
    buyerDepartments.open(db::OpenMode::ReadOnly);

    double totalQuantity = 0;
    const auto quantityText = [&](double v) { return fixedNumber(v, r->quantityDecimals); };
    for (size_t i = 0; i < end; ++i) {
        const WaybillRow &row = r->rows[i];
        // Strips the padding that waybillCell adds for the grid; the client code is parsed from
        // this text further down.
        const auto cell = [&](int c) { return waybillCell(*r, row, c).trimmed(); };
        QString name = cell(3);
        QString quantity, address;
        bool found = row.kind == WaybillRow::Waybill;
        bool clientAddress = false;
        double lineQuantity = 0;
        // A document without lines (gone) gives no quantity.
        const auto take = [&](const QHash<int, double> &quantities) {
            const auto it = quantities.constFind(*row.documentNr);
            if (it == quantities.constEnd()) return;
            lineQuantity = *it;
            quantity = quantityText(lineQuantity);
        };
        if (found && row.dtipas == 1 && row.documentNr) {
            take(movementQuantity);
        } else if (found && row.dtipas == 0 && row.documentNr) {
            take(invoiceQuantity);
            if (invoiceHeads.findKey({*row.documentNr})) {
                const db::Field buyerDepartment = invoiceHeads.field(QLatin1String(ddf::pard1::TpPadalinys));
                // A NULL department counts as 0, meaning the invoice names no buyer's department
                // and the client's own address is used.
                const int departmentCode = buyerDepartment.isNull() ? 0 : int(buyerDepartment.asInteger());
                bool clientOk = false;
                const int clientCode = row.client.toInt(&clientOk);
                if (departmentCode != 0) {
                    // The key is the client and department pair. When it is found, the
                    // department's name is appended, "A" and "B" giving "A-B"; when it is not, the
                    // name stays and no address is printed.
                    if (clientOk && buyerDepartments.findKey({clientCode, departmentCode})) {
                        address = buyerDepartments.field(QLatin1String(ddf::tiekpadal::Adresas1)).asString().trimmed() +
                                  QStringLiteral("  ") +
                                  buyerDepartments.field(QLatin1String(ddf::tiekpadal::Adresas2)).asString().trimmed();
                        name += QStringLiteral("-") +
                                buyerDepartments.field(QLatin1String(ddf::tiekpadal::Pavadinimas)).asString().trimmed();
                    }
                } else {
                    // Only noted here: the client's address is read from slots of the printed row,
                    // which does not exist yet.
                    clientAddress = true;
                }
            }
        }
        printforms::TEilute &e = rows().AddRow();
        e.AddValue(110, cell(0));
        e.AddValue(111, cell(1));
        e.AddValue(112, cell(2));
        e.AddValue(113, name);
        e.AddValue(114, cell(4));
        bool ok = false;
        const int clientCode = cell(2).toInt(&ok);
        // Must come before the address is put together, which reads slots 18 and 28 of this row.
        // Rows whose client cell is not a number, such as subtotals, pass -99 as the code.
        fill.AddClientValues(e, ok ? clientCode : -99);
        if (!quantity.isEmpty()) e.AddValue(115, quantity);
        if (clientAddress) address = e.GetValue(18) + QStringLiteral("  ") + e.GetValue(28);
        if (!address.isEmpty() || clientAddress) e.AddValue(118, address);
        if (found) {
            e.AddValue(117, row.tekstas);
            totalQuantity += lineQuantity;
        }
        e.AddValue(116, cell(5));
    }
    // The weight and amount totals are taken from the total row, whereas the quantity total is
    // summed in the loop above, as the journal itself holds no quantities.
    if (end < r->rows.size()) {
        const WaybillRow &total = r->rows[end];
        setSlot(119, waybillCell(*r, total, 4).trimmed());
        setSlot(121, waybillCell(*r, total, 5).trimmed());
    }
    setSlot(120, quantityText(totalQuantity));
    fill.CloseDepartmentVariablesTables();
    fill.CloseClientVariablesTable();
}

// The slot numbers must match those in Kopijuoti: 101 to 103 and 119 to 121 are set once for the
// form, 110 to 118 on each row. A number changed on one side alone leaves its menu entry without
// the value.
void registerWaybillContainer() {
    printforms::RegisterContainer(kWaybillFormType, [] { return std::make_unique<TVaztarZurContainer>(); });
    printforms::VariablesMenus menus;
    menus.header = {wbVariable(QStringLiteral("Laikotarpis"), 101),    wbVariable(QStringLiteral("Klientas"), 102),
                    wbVariable(QStringLiteral("Vairuotojas"), 103),    wbVariable(QStringLiteral("Bendras svoris"), 119),
                    wbVariable(QStringLiteral("Bendras kiekis"), 120), wbVariable(QStringLiteral("Bendra suma"), 121)};
    // The company's group first, the department's after it.
    printforms::InsertSharedGroup(menus.header, 0, printforms::SharedGroup::Department);
    // Both groups are inserted at position 0, so the one inserted last stands first; swapping the
    // two calls would swap the groups in the menu.
    printforms::InsertSharedGroup(menus.header, 0, printforms::SharedGroup::Company);
    menus.rows = {wbVariable(QStringLiteral("Data"), 110),        wbVariable(QStringLiteral("Numeris"), 111),
                  wbVariable(QStringLiteral("Klientas"), 112),    wbVariable(QStringLiteral("Pavadinimas"), 113),
                  wbVariable(QStringLiteral("Svoris"), 114),      wbVariable(QStringLiteral("Kiekis"), 115),
                  wbVariable(QStringLiteral("Suma"), 116),        wbVariable(QStringLiteral("Žinios apie krovinį"), 117),
                  wbVariable(QStringLiteral("Adresas"), 118)};
    printforms::InsertSharedGroup(menus.rows, 0, printforms::SharedGroup::Buyer);
    printforms::RegisterVariablesMenus(kWaybillFormType, menus);
}

}  // namespace trade
