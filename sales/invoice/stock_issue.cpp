/*
 * Takes the goods of a sales invoice out of stock and puts them back. IssueLines hands each
 * stocked line to IssueFromLots, which lets the lot engine choose the lots; for each portion
 * taken, WriteLotLink records a pard4.db row and adds to the running cost totals. The cost then
 * goes back into the line and is weighed against its sale price. GiveBackStock goes the other way,
 * reading those rows to learn what to return to which lot. Issue, give-back and link removal check
 * for an open transaction before they touch a table.
 */
#include "sales/invoice/stock_issue.h"

#include "core/company_settings.h"
#include "core/ledger/source_records.h"
#include "core/lock_wait.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "stock/lot_engine.h"
#include "stock/lot_read.h"

#include <chrono>
#include <cmath>
#include <set>
#include <thread>
#include <tuple>

namespace sales {

namespace {

void requireIssueTransaction(const char *what) {
    if (!db::inTransaction())
        throw stock::LotError(stock::LotErrorCode::OutsideTransaction,
                              QStringLiteral("%1 runs inside the caller's write transaction").arg(QLatin1String(what)));
}

stock::Formats issueFormats(const StockIssueOptions &o) {
    stock::Formats f;
    f.quantityDecimals = o.quantityDecimals;
    f.priceDecimals = o.purchasePriceDecimals;
    f.salePriceDecimals = o.salePriceDecimals;
    return f;
}

}  // namespace

ENeraLikucio::ENeraLikucio(int goods, int department)
    : SaveAbort(QStringLiteral("Nėra likučio prekės %1 - Padalinyje %2").arg(goods).arg(department)) {}

QString recordLockedText() { return QStringLiteral("Įrašas užblokuotas"); }
QString saveInterruptedText() { return QStringLiteral("Dokumento užrašymas nutraukiamas"); }

// The ask function stays unset here, so a caller that wants the user to be asked must set it;
// otherwise the below-cost question takes its default answer.
StockIssueOptions StockIssueOptions::forInvoice(const QString &dataFolder, const InvoiceHeader &header) {
    const core::CompanySettings &s = core::companySettings();
    StockIssueOptions o;
    o.dataFolder = dataFolder;
    o.invoice = header.FaktNr;
    o.operationDate = header.OData;
    o.quantityDecimals = s.company.Pr_Kiek;
    o.purchasePriceDecimals = s.company.Pirk_Kain;
    o.salePriceDecimals = s.company.Pard_Kain;
    o.askBelowCost = !s.NeperspetiApieSavik;
    o.currency = header.VKodas;
    o.rate = header.Vkursas;
    o.rateUnits = header.Vkiekis;
    return o;
}

bool LineIssuesFromLots(const LineRow &line, const QString &paymentTermType) {
    return line.Kodas != 0 && line.NurMetodas != 0 && line.NurMetodas != 3 && paymentTermType != QLatin1String("G");
}

// In currency 0 the line's price is already the base price and is returned unrounded. Otherwise a
// price of 12.50 at a rate of 4 per 10 units gives 12.50 x 4 / 10 = 5.00. Zero units count as one,
// which avoids a division by zero.
double BasePrice(const LineRow &line, const StockIssueOptions &o) {
    if (o.currency == 0)
        return line.Kaina;
    const int units = o.rateUnits == 0 ? 1 : o.rateUnits;
    return core::RoundToDecimals(o.salePriceDecimals, line.Kaina * o.rate / units);
}

bool SaleBelowCost(const LineRow &line, double unitCost, const StockIssueOptions &o) {
    // The margin keeps the tail of a double from raising the question: a cost of 5.00 against a
    // price of 5.00 passes, 5.01 is asked about.
    return o.askBelowCost && unitCost - BasePrice(line, o) > 0.0001;
}

core::Ask BelowCostQuestion(const LineRow &line) { return core::Ask::question(11, QString::number(line.Kodas)); }

bool ConfirmSaleBelowCost(const LineRow &line, double unitCost, const StockIssueOptions &o) {
    if (!SaleBelowCost(line, unitCost, o))
        return true;
    const core::Ask q = BelowCostQuestion(line);
    return (o.ask ? o.ask(q) : q.byDefault) == core::Answer::Yes;
}

struct StockIssue::Impl {
    explicit Impl(const StockIssueOptions &options) : o(options), lots(options.dataFolder, issueFormats(options)) {}
    StockIssueOptions o;
    stock::LotEngine lots;
    db::Table links;
    // The invoice's links as they stand (lot document, line, goods, kind),
    // read once: only a key among them is looked for before its write, any
    // other one is new. No other station writes meanwhile (the save's
    // transaction).
    std::set<std::tuple<int, int, int, int>> stored;
    // The link fields by position, found once for every link written.
    int Faktnr = -1, Pirknr = -1, Eilnr = -1, Prkodas = -1, Dtipas = -1, Prkiekis = -1, Prsuma = -1, EilNr2 = -1,
        Pkodas = -1;
    void findFields() {
        // A missing field fails when a link is written, as by its name.
        const auto pos = [this](const char *name) { return links.fieldPos(QString::fromLatin1(name)); };
        Faktnr = pos(ddf::pard4::Faktnr);
        Pirknr = pos(ddf::pard4::Pirknr);
        Eilnr = pos(ddf::pard4::Eilnr);
        Prkodas = pos(ddf::pard4::Prkodas);
        Dtipas = pos(ddf::pard4::Dtipas);
        Prkiekis = pos(ddf::pard4::Prkiekis);
        Prsuma = pos(ddf::pard4::Prsuma);
        EilNr2 = pos(ddf::pard4::EilNr2);
        Pkodas = pos(ddf::pard4::Pkodas);
    }
};

// The order matters: the transaction is checked before the lot engine is made, and the field
// positions are found before the stored links are read through them.
StockIssue::StockIssue(const StockIssueOptions &options) {
    requireIssueTransaction("The stock issue");
    d = std::make_unique<Impl>(options);
    if (d->lots.tableHeldByOther())
        throw EZemiauSavik(recordLockedText());
    d->links.setFolder(options.dataFolder);
    d->links.setTableName(QString::fromLatin1(ddf::pard4::table_));
    d->links.open();
    d->findFields();
    if (core::WaitForTableUnlock(d->links))
        throw EZemiauSavik(recordLockedText());
    db::Table &t = d->links;
    t.setRange({options.invoice}, {options.invoice});
    for (t.first(); !t.eof(); t.next())
        d->stored.insert({int(t.fieldByPos(d->Pirknr).asInteger()), int(t.fieldByPos(d->Eilnr).asInteger()),
                          int(t.fieldByPos(d->Prkodas).asInteger()), int(t.fieldByPos(d->Dtipas).asInteger())});
    t.cancelRange();
}

StockIssue::~StockIssue() = default;

// Two portions from the same lot for the same goods, even from different lines, meet in one row: 3
// pieces for 30.00 and then 2 for 20.00 leave 5 for 50.00. The row keeps the line counter and
// department of the last write.
void StockIssue::WriteLotLink(int lotDocument, int lotLine, int goods, double quantity, double cost, int lotKind,
                              int lineCounter, int department, bool packaging) {
    db::Table &t = d->links;
    // The lot's kind is part of the key: a purchase and a movement may share
    // a document and line number.
    const bool known = !d->stored.insert({lotDocument, lotLine, goods, lotKind}).second;
    // A new key skips the search. A known one was either stored before or written by this object,
    // since the insert above adds each key to the set.
    const bool found = known && t.findKey({d->o.invoice, lotDocument, lotLine, goods, lotKind});
    db::EditGuard row(t, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
    if (!found) {
        t.fieldByPos(d->Faktnr).setAsInteger(d->o.invoice);
        t.fieldByPos(d->Pirknr).setAsInteger(lotDocument);
        t.fieldByPos(d->Eilnr).setAsInteger(lotLine);
        t.fieldByPos(d->Prkodas).setAsInteger(goods);
        t.fieldByPos(d->Dtipas).setAsInteger(lotKind);
    }
    t.fieldByPos(d->Prkiekis)
        .setAsFloat(core::RoundToDecimals(d->o.quantityDecimals, t.fieldByPos(d->Prkiekis).asFloat() + quantity));
    t.fieldByPos(d->Prsuma).setAsFloat(core::RoundToDecimals(2, t.fieldByPos(d->Prsuma).asFloat() + cost));
    t.fieldByPos(d->EilNr2).setAsInteger(lineCounter);
    t.fieldByPos(d->Pkodas).setAsInteger(department);
    row.post();
    // Counted only after the row is posted, and unrounded. Packaging cost is part of this total as
    // well as being summed on its own.
    costIssued_ += cost;
    if (packaging)
        packagingCost_ += cost;
}

// Issues the line and prices it from what was taken. Links may already be written when the result
// reports a lock, a shortage or a refusal, so the caller must then let the transaction roll back,
// as IssueLines does by throwing.
LineIssueResult StockIssue::IssueFromLots(LineRow &line, int lineCounter, double acceptedCost) {
    const StockIssueOptions &o = d->o;
    LineIssueResult r;
    const double asked = line.Kiekis;
    const bool card = line.NurMetodas == 4;
    stock::IssueRequest q;
    q.kind = card ? stock::IssueKind::SaleAtCardCost : stock::IssueKind::Sale;
    q.department = line.Pkodas;
    q.goods = line.Kodas;
    q.quantity = line.Kiekis;
    q.upToDate = o.operationDate;
    q.price = core::RoundToDecimals(o.purchasePriceDecimals, line.Savikaina);
    double issued = 0;
    const stock::IssueResult taken = d->lots.issue(q, [&](const stock::Portion &p) {
        WriteLotLink(p.lot.document, p.lot.line, line.Kodas, p.quantity, p.cost, p.lot.kind, lineCounter, line.Pkodas,
                     line.Tara);
        issued += p.cost;
    });

    r.processed = !taken.lockedOut;
    r.shortage = taken.shortage;
    r.issued = issued;
    // The average over the quantity asked for: 2 pieces at 10.00 and 1 at 13.00 cost 33.00, which
    // is 11.00 each. A zero or negative quantity gives 0 instead of a division.
    r.unitCost = asked > 0 ? core::RoundToDecimals(o.purchasePriceDecimals, issued / asked) : 0;
    // A method 4 line keeps the cost it came with, as that cost was the price given to the lot
    // engine; only SvkSuma below is written.
    if (!card)
        line.Savikaina = r.unitCost;
    line.SvkSuma = core::RoundToDecimals(2, issued);
    // The save ends anyway on a locked lot or a shortage: no question then.
    if (r.processed && !r.shortage) {
        // An earlier consent holds only while the cost is still the same after rounding. Agreed at
        // 11.00 and now issued at 11.50, the line goes through the question again; a negative
        // acceptedCost never counts as consent.
        const bool agreed = acceptedCost >= 0 &&
                            core::RoundToDecimals(o.purchasePriceDecimals, acceptedCost) == r.unitCost;
        if (!agreed && !ConfirmSaleBelowCost(line, r.unitCost, o))
            r.belowCostRefused = true;
    }
    return r;
}

void StockIssue::IssueLines(QList<LineRow> &lines, const QString &paymentTermType, const QList<double> &acceptedCosts) {
    // The open lots of every goods item the lines take from, read at once
    // rather than once a line (a second line of the same goods reads again).
    QList<stock::LotPlace> places;
    for (const LineRow &line : std::as_const(lines))
        if (LineIssuesFromLots(line, paymentTermType)) places.append({line.Pkodas, line.Kodas});
    d->lots.readOpenLots(places);
    int counter = 0;
    for (int i = 0; i < lines.size(); ++i) {
        LineRow &line = lines[i];
        if (line.Kodas == 0)
            continue;
        // Service lines are counted too, though they take no stock, to stay in step with the EilNr
        // of the line rows. Goods, a line without goods, a service and goods again get 1, none, 2
        // and 3.
        ++counter;
        if (!LineIssuesFromLots(line, paymentTermType))
            continue;
        // acceptedCosts follows the position in the list, not the counter, so lines without goods
        // take a place in it too. Past its end a line counts as not asked.
        const LineIssueResult r = IssueFromLots(line, counter, i < acceptedCosts.size() ? acceptedCosts[i] : -1);
        if (!r.processed)
            throw EZemiauSavik(recordLockedText());
        if (r.shortage)
            throw ENeraLikucio(line.Kodas, line.Pkodas);
        if (r.belowCostRefused)
            throw EZemiauSavik(saveInterruptedText());
    }
}

// The lot is named kind first, then document, line and goods, while the link's own key puts the
// kind last. An invoice without links gives an empty list.
QList<stock::TakenFromLot> StockLinksOf(const QString &dataFolder, int invoice) {
    QList<stock::TakenFromLot> taken;
    db::Table links(dataFolder, QString::fromLatin1(ddf::pard4::table_));
    links.open(db::OpenMode::ReadOnly);
    links.setRange({invoice}, {invoice});
    for (links.first(); !links.eof(); links.next())
        taken.append({{int(links.field(ddf::pard4::Dtipas).asInteger()), int(links.field(ddf::pard4::Pirknr).asInteger()),
                       int(links.field(ddf::pard4::Eilnr).asInteger()), int(links.field(ddf::pard4::Prkodas).asInteger())},
                      int(links.field(ddf::pard4::Pkodas).asInteger()),
                      links.field(ddf::pard4::Prkiekis).asFloat(),
                      links.field(ddf::pard4::Prsuma).asFloat()});
    return taken;
}

void GiveBackStock(const QString &dataFolder, int invoice, int quantityDecimals) {
    requireIssueTransaction("The stock give-back");
    const QList<stock::TakenFromLot> given = StockLinksOf(dataFolder, invoice);
    if (given.isEmpty())
        return;

    stock::Formats f = stock::Formats::company();
    f.quantityDecimals = quantityDecimals;
    stock::LotEngine lots(dataFolder, f);
    try {
        for (const stock::TakenFromLot &l : given)
            lots.giveBack(l.lot, l.department, l.quantity, l.cost, stock::GiveBack::ToLinkedLot);
    } catch (const db::DbError &e) {
        if (e.code() == db::ErrorCode::RecordLocked)
            throw EZemiauSavik(recordLockedText());
        throw;
    }
    // With the links gone a second call finds nothing to return, so the same stock is not given
    // back twice.
    DropStockLinks(dataFolder, invoice);
}

void DropStockLinks(const QString &dataFolder, int invoice) {
    requireIssueTransaction("Dropping the stock links");
    db::Table links(dataFolder, QString::fromLatin1(ddf::pard4::table_));
    links.open();
    links.setRange({invoice}, {invoice});
    // As a removal of each link would: a link another station holds is
    // tried again for a moment, then the save fails.
    core::removeRangeAtOnce(links, [](db::Table &row) {
        // Tries 26 times with 25 pauses of 10 ms between, so about 250 ms a row, before giving up.
        for (int waited = 0; !row.holdRecordForWrite(); waited += 10) {
            if (waited >= 250)
                throw db::DbError(db::ErrorCode::RecordLocked,
                                  QStringLiteral("The record of %1 is locked by another user").arg(row.tableName()));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

}  // namespace sales
