/*
 * Two repairs of stored stock data, each run over whole tables inside one transaction. The first
 * rebuilds the lines of sales invoices that have none, from their lot links, the price list and
 * the VAT table, and takes the header's discount and VAT sums from the account rows. The second
 * finds issue rows and sales links whose lot no longer exists and points them at a lot line that
 * does. Both report a step before they handle a row; a refusal from the caller is thrown as
 * Cancelled, caught at the end of the repair and answered with a rollback, so a cancelled run
 * leaves nothing half done.
 */
#include "stock/data_repairs.h"

#include "core/company_settings.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "stock/lot_engine.h"
#include "stock/lot_read.h"
#include "stock/stock_documents.h"

#include <QList>

#include <cmath>
#include <optional>

namespace stock {

namespace {

using namespace ddf;

QString drT(const char *t) { return QString::fromLatin1(t); }

// Carries no data: it only unwinds from inside the nested loops to the repair's own catch, where
// the transaction is rolled back.
struct Cancelled {};

// Counts the steps and asks the caller whether to go on.
class Steps {
public:
    Steps(const RepairProgress &p, int total) : p_(p), total_(total) {}
    // Called before a row is handled, so the first report is step 1 and a refusal comes before
    // that row is touched. With an empty callback nothing is asked and the run goes to its end.
    void next() {
        ++step_;
        if (p_ && !p_(step_, total_))
            throw Cancelled{};
    }

private:
    // Held by reference: the callback must outlive this object, which it does as a parameter of
    // the repair.
    const RepairProgress &p_;
    int total_;
    int step_ = 0;
};

// Opens the table just for the count, so the total of the steps is known before the walk begins.
qint64 drCount(const QString &folder, const char *table) {
    db::Table t(folder, drT(table));
    t.open(db::OpenMode::ReadOnly);
    return t.recordCount();
}

}  // namespace

RepairOutcome RepairInvoicesWithoutLines(const QString &folder, const RepairProgress &progress) {
    const DocFormats f = DocFormats::company();
    db::Transaction tr;
    try {
        db::Table heads(folder, drT(pard1::table_));
        heads.open();
        db::Table lines(folder, drT(pard2::table_));
        lines.open();
        db::Table accounts(folder, drT(pard3::table_));
        accounts.open(db::OpenMode::ReadOnly);
        db::Table links(folder, drT(pard4::table_));
        links.open(db::OpenMode::ReadOnly);
        db::Table prices(folder, drT(kainos::table_));
        prices.open(db::OpenMode::ReadOnly);
        db::Table vat(folder, drT(pvm::table_));
        vat.open(db::OpenMode::ReadOnly);
        core::ReferenceLookups refs(folder);
        Steps steps(progress, int(heads.recordCount()));
        for (heads.first(); !heads.eof(); heads.next()) {
            steps.next();
            const int invoice = int(heads.field(pard1::FaktNr).asInteger());
            // One line found under the invoice number is enough to leave the whole invoice alone,
            // header included. The step was already counted, so the progress still reaches the
            // total.
            if (lines.findKey({invoice}))
                continue;
            accounts.setRange({invoice}, {invoice});
            accounts.first();
            // The header is rewritten only when the invoice has account rows. If they lack the
            // discount or the VAT account, that sum becomes 0; with no rows at all the header
            // keeps its sums. This happens before the links are looked at, so an invoice without
            // links can still get its header sums.
            if (!accounts.eof()) {
                double discount = 0, vatSum = 0;
                for (; !accounts.eof(); accounts.next()) {
                    const QString a = accounts.field(pard3::Bsask).asString().trimmed();
                    if (a == QLatin1String(kDiscountAccount))
                        discount = accounts.field(pard3::Suma).asFloat();
                    else if (a == QLatin1String(kVatAccount))
                        vatSum = accounts.field(pard3::Suma).asFloat();
                }
                db::EditGuard e(heads);
                heads.field(pard1::NuolaidSuma).setAsFloat(round2(discount));
                heads.field(pard1::PVMSu).setAsFloat(round2(vatSum));
                e.post();
            }
            accounts.cancelRange();
            links.setRange({invoice}, {invoice});
            links.first();
            if (links.eof()) {
                links.cancelRange();
                continue;
            }
            const auto client = refs.findClient(int(heads.field(pard1::TpKodas).asInteger()));
            // An unknown client gives price list 0 and no discount; the lines are still made.
            const int priceList = client ? client->PriceList : 0;
            const double clientDiscount = client ? client->Pnuol : 0;
            const int department = int(heads.field(pard1::PKodas).asInteger());
            const QString date = heads.field(pard1::FaktD).asString();
            int lineNo = 0;
            for (; !links.eof(); links.next()) {
                const int goods = int(links.field(pard4::Prkodas).asInteger());
                const double quantity = links.field(pard4::Prkiekis).asFloat();
                const double cost = links.field(pard4::Prsuma).asFloat();
                // A goods code that is not found still gets its line, with VAT code 0, costing
                // method "0" and, unless the price list has one, price 0.
                const auto g = refs.findGoodsItem(goods);
                double price = g ? g->RKaina : 0;
                // The price in the client's price list wins over the price on the goods item,
                // which remains the fallback.
                if (prices.findKey({goods, priceList}))
                    price = prices.field(kainos::Kaina).asFloat();
                // Done before the sums are taken, so that they are computed from the same price
                // the line stores.
                price = f.salePrice(price);
                const int vatCode = g ? g->PVMKodas : 0;
                double rate = 0;
                const bool vatKnown = vat.findKey({vatCode});
                if (vatKnown)
                    rate = vat.field(pvm::PVMPr1).asFloat();
                db::EditGuard row(lines, db::EditGuard::Start::Insert);
                lines.field(pard2::FaktNr).setAsInteger(invoice);
                // Numbered from 1 within each invoice, in the order of the links. The link's own
                // Eilnr is not used here: it names the lot's line, not the invoice's.
                lines.field(pard2::EilNr).setAsInteger(++lineNo);
                lines.field(pard2::PrKodas).setAsInteger(goods);
                lines.field(pard2::PKodas).setAsInteger(department);
                lines.field(pard2::FaktD).setAsString(date);
                lines.field(pard2::Kaina).setAsFloat(price);
                lines.field(pard2::Vkaina).setAsFloat(price);
                lines.field(pard2::Proc).setAsFloat(round2(clientDiscount));
                lines.field(pard2::PrKiekis).setAsFloat(f.quantity(quantity));
                lines.field(pard2::PrSuma).setAsFloat(round2(quantity * price));
                lines.field(pard2::Vsuma).setAsFloat(round2(quantity * price));
                lines.field(pard2::PNur).setAsString(QString::number(g ? g->NurasMetodas : 0));
                lines.field(pard2::TPoz).setAsString(QStringLiteral("T"));
                lines.field(pard2::PVM).setAsInteger(vatCode);
                // A link of no quantity has no unit cost.
                lines.field(pard2::Savik).setAsFloat(quantity == 0 ? 0 : f.salePrice(cost / quantity));
                // Quantity 3 at price 2.50 and rate 20 gives PrSuma 7.50 and PVMsuma 1.50. A VAT
                // code missing from the table gives 0, though the code itself is still stored.
                lines.field(pard2::PVMsuma).setAsFloat(vatKnown ? round2(quantity * price * rate / 100) : 0);
                row.post();
            }
            links.cancelRange();
        }
        refs.CloseLookupTables();
        tr.commit();
    } catch (const Cancelled &) {
        tr.rollback();
        return RepairOutcome::Cancelled;
    }
    return RepairOutcome::Done;
}

RepairOutcome RepairStockLotLinks(const QString &folder, const RepairProgress &progress) {
    db::Transaction tr;
    try {
        // The total covers the three tables walked below; writing the collected links afterwards
        // adds no steps and cannot be cancelled.
        Steps steps(progress, int(drCount(folder, atsnur2::table_) + drCount(folder, pvid2::table_) +
                                  drCount(folder, pard4::table_)));
        LotEngine engine(folder, Formats::company());
        db::Table lots(folder, LotTable());
        lots.open(db::OpenMode::ReadOnly);
        // The write-off and movement lines: their line numbers change their
        // keys, so they are written after the walk.
        struct Relink {
            db::Bookmark row;
            int line;
        };
        // Field names of one table, so that the same loop serves both the write-offs and the
        // movements.
        struct Lines {
            const char *table, *goods, *quantity, *sum, *kind, *document, *line;
        };
        const Lines documents[] = {
            {atsnur2::table_, atsnur2::Prkodas, atsnur2::Prkiekis, atsnur2::PrSuma, atsnur2::Dtipas, atsnur2::FaktNr,
             atsnur2::FaktEilNr},
            {pvid2::table_, pvid2::Prkodas, pvid2::Prkiekis, pvid2::Prsuma, pvid2::Dtipas, pvid2::FaktNr,
             pvid2::FaktEilnr},
        };
        for (const Lines &d : documents) {
            db::Table t(folder, drT(d.table));
            t.open();
            // Kept per table, since a bookmark belongs to the table it was taken from.
            QList<Relink> relinks;
            for (t.first(); !t.eof(); t.next()) {
                steps.next();
                const LotKey key{int(t.field(d.kind).asInteger()), int(t.field(d.document).asInteger()),
                                 int(t.field(d.line).asInteger()), int(t.field(d.goods).asInteger())};
                // Document 0 names no source document, so there is nothing to look for. The lot is
                // sought here without a department, unlike for the sales links below.
                if (key.document == 0 || LotExists(lots, key, std::nullopt))
                    continue;
                // The engine is given the broken key with the row's quantity and sum and answers
                // with a lot line. Without an answer the row stays as it was.
                const std::optional<int> line =
                    engine.takeOverIssue(key, t.field(d.quantity).asFloat(), t.field(d.sum).asFloat());
                if (line)
                    relinks << Relink{t.bookmark(), *line};
            }
            for (const Relink &r : std::as_const(relinks)) {
                if (!t.gotoBookmark(r.row))
                    continue;
                db::EditGuard e(t);
                t.field(d.line).setAsInteger(r.line);
                e.post();
            }
        }
        // The sales lot links, in the department of their invoice.
        db::Table heads(folder, drT(pard1::table_));
        heads.open(db::OpenMode::ReadOnly);
        db::Table links(folder, drT(pard4::table_));
        links.open();
        QList<Relink> relinks;
        for (links.first(); !links.eof(); links.next()) {
            steps.next();
            if (!heads.findKey({links.field(pard4::Faktnr).asInteger()}))
                continue;  // an invoice whose header is gone is left alone
            const int department = int(heads.field(pard1::PKodas).asInteger());
            // The link itself supplies kind, document, line and goods; the department has to come
            // from the invoice header.
            const LotKey key{int(links.field(pard4::Dtipas).asInteger()), int(links.field(pard4::Pirknr).asInteger()),
                             int(links.field(pard4::Eilnr).asInteger()), int(links.field(pard4::Prkodas).asInteger())};
            if (LotExists(lots, key, department))
                continue;
            if (const auto lot = FirstLotOfDocument(lots, key.kind, key.document, key.goods, department))
                relinks << Relink{links.bookmark(), lot->Eilnr};
        }
        // Written after the walk, as above: changing Eilnr while stepping through the links could
        // move a row in the key order and have it skipped or met twice.
        for (const Relink &r : std::as_const(relinks)) {
            if (!links.gotoBookmark(r.row))
                continue;
            db::EditGuard e(links);
            links.field(pard4::Eilnr).setAsInteger(r.line);
            e.post();
        }
        // One commit for all three tables: cancelling among the sales links also takes back the
        // write-off and movement rows already relinked.
        tr.commit();
    } catch (const Cancelled &) {
        tr.rollback();
        return RepairOutcome::Cancelled;
    }
    return RepairOutcome::Done;
}

}  // namespace stock
