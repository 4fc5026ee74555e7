/*
 * Reads goods balances from the active sheet of a workbook and books them as purchase invoices
 * with stock lots. ImportStockBalances checks the typed options first, then collects the sheet
 * into rows, then looks up all goods and their groups together. Only when no row was refused does
 * it open a transaction and go through the rows once, cutting them into invoices as it goes. The
 * set of stocked groups serves both the check for negative quantities and the choice of lines that
 * get a lot. Each way out before the commit leaves the invoice list empty, which is what written()
 * tests.
 */
#include "exchange/imports/stock_balance_import.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/rounding.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/numbering.h"
#include "exchange/imports/excel_sales.h"
#include "exchange/imports/import_writer.h"
#include "exchange/imports/text_records.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook_reader.h"
#include "stock/lot.h"
#include "stock/lot_engine.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace exchange {

// Named, not anonymous: the unity batch holds the other imports' helpers.
namespace stockbalance {

QString sn(const char *name) { return QString::fromLatin1(name); }

// Rows above this one are not read; the search for the end marks starts here too.
constexpr int kFirstRow = 5;
constexpr int kLastRow = 10000;

// One accepted sheet row with its values as read; rounding waits until they are written. The row
// number is kept for refusals found after the sheet has been read.
struct Row {
    int row = 0;
    int goods = 0;
    double price = 0, quantity = 0, sum = 0;
};

}  // namespace stockbalance

StockBalanceResult ImportStockBalances(const QString &dataFolder, const QString &path, const StockBalanceOptions &o) {
    using namespace stockbalance;
    StockBalanceResult out;
    bool deptOk = false;
    const int department = o.department.trimmed().toInt(&deptOk);
    // An empty path or a department that is no number ends the run quietly, without a message.
    if (path.trimmed().isEmpty() || !deptOk) {
        out.nothing = true;
        return out;
    }
    const core::CompanySettings &cs = core::companySettings();
    {
        db::Table departments(dataFolder, sn(ddf::Padal::table_));
        departments.open(db::OpenMode::ReadOnly);
        if (!departments.findKey({department})) {
            out.stop = QStringLiteral("Kodo ") + o.department.trimmed() + QStringLiteral(" nėra žodynuose!");
            return out;
        }
    }
    // An unreadable supplier becomes 0, which must still be found among the clients, so it
    // normally ends in the message below.
    const int supplier = integerOrZero(o.supplier);
    QString supplierName;
    {
        db::Table clients(dataFolder, sn(ddf::Pirktiek::table_));
        clients.open(db::OpenMode::ReadOnly);
        if (!clients.findKey({supplier})) {
            out.stop = QStringLiteral("Kodo ") + QString::number(supplier) + QStringLiteral(" nėra žodynuose!");
            return out;
        }
        supplierName = clients.field(sn(ddf::Pirktiek::TPav)).asString();
    }
    const std::optional<QString> date = readDate(o.date.trimmed());
    if (!date) {
        out.stop = QStringLiteral("Klaidinga data: ") + o.date.trimmed();
        return out;
    }
    // Tested before the reader is called, so that a missing workbook gives code 22 and not a
    // reader's message.
    if (!QFileInfo(path).isFile()) {
        out.fileErrorCode = 22;
        return out;
    }
    excel::SheetCells sheet;
    try {
        const excel::WorkbookCells book = excel::ReadWorkbook(path);
        // The sheet is copied out because the workbook lives only inside this block.
        sheet = *book.sheet(book.active);
    } catch (const excel::WorkbookReadError &e) {
        out.stop = path + QStringLiteral(": ") + e.reason();
        return out;
    }

    // The whole sheet first.
    const int priceColumn = o.layout == 1 ? 5 : 4, quantityColumn = o.layout == 1 ? 4 : 5;
    QList<Row> rows;
    QVariantList codes;
    QSet<int> seen;
    const int last = std::min(kLastRow, std::max(sheet.lastRow(), kFirstRow));
    for (int r = kFirstRow; r <= last; ++r) {
        const QString a = sheet.text(r, 1).trimmed();
        // Either mark ends the table: "Pirkimai" in the first column or "Iš viso:" in the fifth.
        // Rows after it are not looked at, even if they hold codes.
        if (a == QLatin1String("Pirkimai") || sheet.text(r, 5).trimmed() == QLatin1String("Iš viso:")) break;
        double code = 0;
        // A first cell that is no whole number passes the row over without a refusal, which lets
        // headings and notes stand between the goods. Once the code reads, a bad number in the row
        // is refused.
        if (!core::ReadFileField(a, core::FileNumberRule::whole(), &code)) continue;
        const int goods = int(code);
        const std::optional<double> price = excelsales::CellNumber(sheet.text(r, priceColumn));
        const std::optional<double> quantity = excelsales::CellNumber(sheet.text(r, quantityColumn));
        const std::optional<double> sum = excelsales::CellNumber(sheet.text(r, 6));
        // Columns count from 1, so 0 can mean that none is bad. Price is tested first, then
        // quantity, then sum, and a row reports only the first one.
        const int bad = !price ? priceColumn : !quantity ? quantityColumn : !sum ? 6 : 0;
        if (bad) {
            out.report.refused(r, excelsales::CellRefusal(r, bad, sheet.text(r, bad)));
            continue;
        }
        rows.append({r, goods, *price, *quantity, *sum});
        // The codes are gathered once each for the lookup, while rows keeps repeats: goods listed
        // twice give two invoice lines.
        if (!seen.contains(goods)) {
            seen.insert(goods);
            codes << goods;
        }
    }
    // The goods and whether their group is kept in stock, a few hundred per statement.
    QHash<int, int> groupOf;
    // A code the query does not return stays out of groupOf, and that absence is how the check
    // below knows unknown goods.
    rowsByKeys(dataFolder, sn(ddf::prekes::table_), sn(ddf::prekes::PrKodas),
               {sn(ddf::prekes::PrKodas), sn(ddf::prekes::LNr)}, codes,
               [&](const db::Query &q) { groupOf.insert(q.value(0).toInt(), q.value(1).toInt()); });
    QVariantList groups;
    for (int g : std::as_const(groupOf)) groups << g;
    QSet<int> stockedGroups;
    // A group is kept in stock when its Poz is "S" in either case; goods of other groups get
    // invoice lines but no lots.
    rowsByKeys(dataFolder, sn(ddf::Lentyna::table_), sn(ddf::Lentyna::Lnr), {sn(ddf::Lentyna::Lnr), sn(ddf::Lentyna::Poz)},
               groups, [&](const db::Query &q) {
                   if (q.value(1).toString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
                       stockedGroups.insert(q.value(0).toInt());
               });
    for (const Row &x : std::as_const(rows)) {
        auto it = groupOf.constFind(x.goods);
        if (it == groupOf.cend()) {
            out.report.refused(x.row, QStringLiteral("Kodo ") + QString::number(x.goods) + QStringLiteral(" nėra žodynuose!"));
            continue;
        }
        // A stock lot holds no less than nothing.
        if (stockedGroups.contains(*it) && x.quantity < 0)
            out.report.refused(x.row, QStringLiteral("Klaidingas kiekis: ") + sheet.text(x.row, quantityColumn).trimmed());
    }
    // The last way out before anything is written: one refused row holds back the whole sheet.
    if (out.report.anyRefused() || rows.isEmpty()) return out;

    const QString today = core::systemDateText(core::today());
    const stock::Formats formats = stock::Formats::company();
    try {
        core::WorkProgressScope progress(o.progress, QStringLiteral("Prašom palaukti...."), rows.size());
        // The writes last only if tx.commit below is reached; the return on cancel and the
        // exceptions leave this scope before it.
        db::Transaction tx;
        db::Table heads(dataFolder, sn(ddf::pirkim1::table_)), lines(dataFolder, sn(ddf::pirkim2::table_));
        heads.open();
        lines.open();
        stock::LotEngine lots(dataFolder, formats);
        const documents::NumberSeries series{dataFolder, sn(ddf::pirkim1::table_), QString(), {}, sn(ddf::pirkim1::FaktNr)};
        // lineNo 0 means that no invoice is open and the next row must take a number.
        int invoice = 0, lineNo = 0;
        double total = 0;
        // Captures by reference, so it writes the invoice number and total as they stand at the
        // call; it must run before total is set back.
        auto writeHeader = [&] {
            QVariantList h(heads.fieldCount());
            auto set = [&](const char *f, const QVariant &v) { h[heads.fieldPos(sn(f))] = v; };
            namespace H = ddf::pirkim1;
            set(H::FaktNr, invoice);
            set(H::FaktD, *date);
            set(H::TPoz, QStringLiteral("T"));
            set(H::TpKodas, supplier);
            set(H::TPav, supplierName);
            set(H::PKodas, department);
            set(H::VKodas, 0);
            set(H::KData, today);
            set(H::Vkursas, 1);
            set(H::Vkiekis, 1);
            set(H::BuhPoz, false);
            set(H::Suma, documents::round2(total));
            set(H::Vsuma, documents::round2(total));
            heads.appendRecord(h);
        };
        for (int i = 0; i < rows.size(); ++i) {
            // Asked before each row. The list and line count are cleared because the rows booked
            // so far are given up.
            if (progress.stepAndCancelled(i + 1)) {
                out.cancelled = true;
                out.invoices.clear();
                out.lines = 0;
                return out;
            }
            const Row &x = rows.at(i);
            // The number is taken with the first line, since lines and lots carry it. The header
            // of the invoice before is already in pirkim1, the table the series counts over, so
            // the same number does not come up again.
            if (lineNo == 0) {
                invoice = int(documents::takeNextNumber(series));
                // The invoice before it was complete: its header now.
                out.invoices << invoice;
            }
            ++lineNo;
            const double price = core::RoundToDecimals(cs.company.Pirk_Kain, x.price);
            const double quantity = core::RoundToDecimals(cs.company.Pr_Kiek, x.quantity);
            // The sum is the sheet's own, not price times quantity, so it may differ from their
            // product by rounding.
            const double sum = documents::round2(x.sum);
            QVariantList l(lines.fieldCount());
            auto set = [&](const char *f, const QVariant &v) { l[lines.fieldPos(sn(f))] = v; };
            namespace L = ddf::pirkim2;
            set(L::FaktNr, invoice);
            set(L::EilNr, lineNo);
            set(L::PrKodas, x.goods);
            set(L::FaktD, *date);
            set(L::TPoz, QStringLiteral("T"));
            set(L::PrKaina, price);
            set(L::PrKiekis, quantity);
            set(L::PrSuma, sum);
            set(L::Vkaina, price);
            set(L::Vsuma, sum);
            set(L::Pkodas, department);
            set(L::PirkKaina, price);
            lines.appendRecord(l);
            // Adds the rounded sums, so the header total agrees with the stored lines.
            total += sum;
            ++out.lines;
            // Every goods code left here was found in the check above, so value() does not fall
            // back to a default group. The lot points to its invoice line through document and
            // line.
            if (stockedGroups.contains(groupOf.value(x.goods))) {
                stock::NewLot lot;
                lot.kind = stock::kPurchaseLots;
                lot.document = invoice;
                lot.line = lineNo;
                lot.department = department;
                lot.goods = x.goods;
                lot.date = *date;
                lot.quantity = quantity;
                lot.quantityAsGiven = true;
                lot.price = price;
                lot.sum = sum;
                lots.receive(lot);
            }
            // Closes an invoice when it is full or the rows run out: 250 rows give invoices of
            // 100, 100 and 50 lines.
            if (lineNo == kStockBalanceLinesPerInvoice || i + 1 == rows.size()) {
                writeHeader();
                lineNo = 0;
                total = 0;
            }
        }
        // An exception from the hook goes to the catch below and the commit is not reached.
        if (o.beforeCommit) o.beforeCommit();
        tx.commit();
    } catch (const std::exception &e) {
        out.stop = core::exceptionOwnText(e);
        out.invoices.clear();
        out.lines = 0;
        return out;
    }
    // Reported only after the commit. Row 0 is given because an invoice covers many sheet rows.
    for (int n : std::as_const(out.invoices))
        out.report.imported(0, QStringLiteral("Pirkimo faktūra %1").arg(n));
    for (const char *t : {ddf::pirkim1::table_, ddf::pirkim2::table_, ddf::PrekJud::table_}) core::noteTableWritten(sn(t));
    return out;
}

}  // namespace exchange
