#include "sales/invoice/stock_issue.h"

#include "core/company_settings.h"
#include "core/lock_wait.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/db.h"
#include "sales/invoice/stock_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sales {

namespace {

void requireIssueTransaction(const char *what) {
    if (!db::inTransaction())
        throw std::logic_error(std::string(what) + " runs inside the caller's write transaction");
}

struct IssueLotKey {
    db::Bookmark at;
    QString date;
    qint64 document = 0;
    qint64 line = 0;
};

}  // namespace

SaveAbort::SaveAbort(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}

ENeraLikucio::ENeraLikucio(int goods, int department)
    : SaveAbort(QStringLiteral("Nėra likučio prekės %1 - Padalinyje %2").arg(goods).arg(department)) {}

QString recordLockedText() { return QStringLiteral("Įrašas užblokuotas"); }
QString saveInterruptedText() { return QStringLiteral("Dokumento užrašymas nutraukiamas"); }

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

double BasePrice(const LineRow &line, const StockIssueOptions &o) {
    if (o.currency == 0)
        return line.Kaina;
    const int units = o.rateUnits == 0 ? 1 : o.rateUnits;
    return core::RoundToDecimals(o.salePriceDecimals, line.Kaina * o.rate / units);
}

bool SaleBelowCost(const LineRow &line, double unitCost, const StockIssueOptions &o) {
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
    StockIssueOptions o;
    db::Table lots;
    db::Table links;
};

StockIssue::StockIssue(const StockIssueOptions &options) : d(std::make_unique<Impl>()) {
    requireIssueTransaction("The stock issue");
    d->o = options;
    d->lots.setFolder(options.dataFolder);
    d->lots.setTableName(QString::fromLatin1(ddf::PrekJud::table_));
    d->lots.open();
    if (core::WaitForTableUnlock(d->lots))
        throw EZemiauSavik(recordLockedText());
    d->links.setFolder(options.dataFolder);
    d->links.setTableName(QString::fromLatin1(ddf::pard4::table_));
    d->links.open();
    if (core::WaitForTableUnlock(d->links))
        throw EZemiauSavik(recordLockedText());
}

StockIssue::~StockIssue() = default;

void StockIssue::WriteLotLink(int lotDocument, int lotLine, int goods, double quantity, double cost, int lotKind,
                              int lineCounter, int department, bool packaging) {
    db::Table &t = d->links;
    // The lot's kind is part of the key: a purchase and a movement may share
    // a document and line number.
    const bool found = t.findKey({d->o.invoice, lotDocument, lotLine, goods, lotKind});
    db::EditGuard row(t, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
    if (!found) {
        t.field(ddf::pard4::Faktnr).setAsInteger(d->o.invoice);
        t.field(ddf::pard4::Pirknr).setAsInteger(lotDocument);
        t.field(ddf::pard4::Eilnr).setAsInteger(lotLine);
        t.field(ddf::pard4::Prkodas).setAsInteger(goods);
        t.field(ddf::pard4::Dtipas).setAsInteger(lotKind);
    }
    t.field(ddf::pard4::Prkiekis).setAsFloat(
        core::RoundToDecimals(d->o.quantityDecimals, t.field(ddf::pard4::Prkiekis).asFloat() + quantity));
    t.field(ddf::pard4::Prsuma).setAsFloat(core::RoundToDecimals(2, t.field(ddf::pard4::Prsuma).asFloat() + cost));
    t.field(ddf::pard4::EilNr2).setAsInteger(lineCounter);
    t.field(ddf::pard4::Pkodas).setAsInteger(department);
    row.post();
    costIssued_ += cost;
    if (packaging)
        packagingCost_ += cost;
}

LineIssueResult StockIssue::IssueFromLots(LineRow &line, int lineCounter, double acceptedCost) {
    const StockIssueOptions &o = d->o;
    db::Table &lots = d->lots;
    LineIssueResult r;
    double need = line.Kiekis;
    const double asked = need;
    double issued = 0;
    const bool card = line.NurMetodas == 4;
    const double cardCost = core::RoundToDecimals(o.purchasePriceDecimals, line.Savikaina);

    // One lot: false ends the walk.
    auto takeFrom = [&]() -> bool {
        double remaining = core::RoundToDecimals(
            o.quantityDecimals, lots.field(ddf::PrekJud::Kiekis).asFloat() - lots.field(ddf::PrekJud::PardKie).asFloat());
        if (std::abs(remaining) < 0.00001)
            return true;
        const int lotLine = int(lots.field(ddf::PrekJud::Eilnr).asInteger());
        const int lotDocument = int(lots.field(ddf::PrekJud::Dnum).asInteger());
        const int lotKind = int(lots.field(ddf::PrekJud::Dtipas).asInteger());
        if (core::WaitForRecordUnlock(lots)) {
            r.processed = false;
            return false;
        }
        db::EditGuard edit(lots);
        const double issuedQty = lots.field(ddf::PrekJud::PardKie).asFloat();
        const double issuedSum = lots.field(ddf::PrekJud::PardSum).asFloat();
        remaining = core::RoundToDecimals(o.quantityDecimals, lots.field(ddf::PrekJud::Kiekis).asFloat() - issuedQty);
        if (std::abs(remaining) < 0.00001)
            return true;
        if (remaining > need) {
            const double cost = core::RoundToDecimals(2, need * lots.field(ddf::PrekJud::Kaina).asFloat());
            lots.field(ddf::PrekJud::PardKie).setAsFloat(core::RoundToDecimals(o.quantityDecimals, issuedQty + need));
            lots.field(ddf::PrekJud::PardSum).setAsFloat(core::RoundToDecimals(2, issuedSum + cost));
            edit.post();
            WriteLotLink(lotDocument, lotLine, line.Kodas, need, cost, lotKind, lineCounter, line.Pkodas, line.Tara);
            issued += cost;
            need = 0;
            return false;
        }
        // Used up (also a lot issued beyond its receipt, which comes back to it).
        const double cost = core::RoundToDecimals(2, lots.field(ddf::PrekJud::Suma).asFloat() - issuedSum);
        need -= remaining;
        lots.field(ddf::PrekJud::PardKie).setAsFloat(core::RoundToDecimals(o.quantityDecimals, issuedQty + remaining));
        lots.field(ddf::PrekJud::PardSum).setAsFloat(core::RoundToDecimals(2, issuedSum + cost));
        lots.field(ddf::PrekJud::PardPoz).setAsBoolean(true);
        edit.post();
        WriteLotLink(lotDocument, lotLine, line.Kodas, remaining, cost, lotKind, lineCounter, line.Pkodas, line.Tara);
        issued += cost;
        return true;
    };

    if (std::abs(need) > 1e-9) {
        if (card) {
            // Lots of exactly the card's cost as written, oldest first.
            lots.setIndexFields(QStringLiteral("Pkodas;Prkodas;Kaina"));
            const double half = 0.5 * std::pow(10.0, -o.purchasePriceDecimals);
            lots.setRange({line.Pkodas, line.Kodas, cardCost}, {line.Pkodas, line.Kodas, cardCost + half});
            std::vector<IssueLotKey> same;
            for (lots.first(); !lots.eof(); lots.next()) {
                if (core::RoundToDecimals(o.purchasePriceDecimals, lots.field(ddf::PrekJud::Kaina).asFloat()) != cardCost)
                    continue;
                const QString date = lots.field(ddf::PrekJud::Data).asString();
                if (date > o.operationDate)
                    continue;
                same.push_back({lots.bookmark(), date, lots.field(ddf::PrekJud::Dnum).asInteger(),
                                lots.field(ddf::PrekJud::Eilnr).asInteger()});
            }
            std::stable_sort(same.begin(), same.end(), [](const IssueLotKey &a, const IssueLotKey &b) {
                if (a.date != b.date)
                    return a.date < b.date;
                if (a.document != b.document)
                    return a.document < b.document;
                return a.line < b.line;
            });
            for (const IssueLotKey &k : same) {
                if (std::abs(need) < 1e-9)
                    break;
                if (lots.gotoBookmark(k.at) && !takeFrom())
                    break;
            }
        } else {
            RangeLots(lots, line.Pkodas, line.Kodas, LotOrder::ByDate, 0);
            for (lots.first(); !lots.eof(); lots.next()) {
                if (std::abs(need) < 1e-9)
                    break;
                // Oldest first: every later lot is dated later still.
                if (lots.field(ddf::PrekJud::Data).asString() > o.operationDate)
                    break;
                if (!takeFrom())
                    break;
            }
        }
        lots.cancelRange();
    }

    r.shortage = need > 0.00001;
    r.issued = issued;
    r.unitCost = asked > 0 ? core::RoundToDecimals(o.purchasePriceDecimals, issued / asked) : 0;
    if (!card)
        line.Savikaina = r.unitCost;
    line.SvkSuma = core::RoundToDecimals(2, issued);
    // The save ends anyway on a locked lot or a shortage: no question then.
    if (r.processed && !r.shortage) {
        const bool agreed = acceptedCost >= 0 &&
                            core::RoundToDecimals(o.purchasePriceDecimals, acceptedCost) == r.unitCost;
        if (!agreed && !ConfirmSaleBelowCost(line, r.unitCost, o))
            r.belowCostRefused = true;
    }
    return r;
}

void StockIssue::IssueLines(QList<LineRow> &lines, const QString &paymentTermType, const QList<double> &acceptedCosts) {
    int counter = 0;
    for (int i = 0; i < lines.size(); ++i) {
        LineRow &line = lines[i];
        if (line.Kodas == 0)
            continue;
        ++counter;
        if (!LineIssuesFromLots(line, paymentTermType))
            continue;
        const LineIssueResult r = IssueFromLots(line, counter, i < acceptedCosts.size() ? acceptedCosts[i] : -1);
        if (!r.processed)
            throw EZemiauSavik(recordLockedText());
        if (r.shortage)
            throw ENeraLikucio(line.Kodas, line.Pkodas);
        if (r.belowCostRefused)
            throw EZemiauSavik(saveInterruptedText());
    }
}

void GiveBackStock(const QString &dataFolder, int invoice, int quantityDecimals) {
    requireIssueTransaction("The stock give-back");
    struct Link {
        int document, line, goods, kind, department;
        double quantity, cost;
    };
    QList<Link> given;
    db::Table links(dataFolder, QString::fromLatin1(ddf::pard4::table_));
    links.open();
    links.setRange({invoice}, {invoice});
    for (links.first(); !links.eof(); links.next())
        given.append({int(links.field(ddf::pard4::Pirknr).asInteger()), int(links.field(ddf::pard4::Eilnr).asInteger()),
                      int(links.field(ddf::pard4::Prkodas).asInteger()), int(links.field(ddf::pard4::Dtipas).asInteger()),
                      int(links.field(ddf::pard4::Pkodas).asInteger()), links.field(ddf::pard4::Prkiekis).asFloat(),
                      links.field(ddf::pard4::Prsuma).asFloat()});
    if (given.isEmpty())
        return;

    db::Table lots(dataFolder, QString::fromLatin1(ddf::PrekJud::table_));
    lots.open();
    lots.setIndexFields(QStringLiteral("Dtipas;Dnum;Eilnr;Prkodas"));
    for (const Link &l : given) {
        lots.setRange({l.kind, l.document, l.line, l.goods}, {l.kind, l.document, l.line, l.goods});
        lots.first();
        // The lot of the line's department when the document line made several.
        db::Bookmark chosen;
        for (; !lots.eof(); lots.next()) {
            if (!chosen.isValid())
                chosen = lots.bookmark();
            if (lots.field(ddf::PrekJud::Pkodas).asInteger() == l.department) {
                chosen = lots.bookmark();
                break;
            }
        }
        if (!chosen.isValid() || !lots.gotoBookmark(chosen))
            continue;  // the lot is gone with its document: nothing to give back to
        if (core::WaitForRecordUnlock(lots))
            throw EZemiauSavik(recordLockedText());
        db::EditGuard edit(lots);
        const double issuedQty =
            core::RoundToDecimals(quantityDecimals, lots.field(ddf::PrekJud::PardKie).asFloat() - l.quantity);
        lots.field(ddf::PrekJud::PardKie).setAsFloat(issuedQty);
        lots.field(ddf::PrekJud::PardSum).setAsFloat(
            core::RoundToDecimals(2, lots.field(ddf::PrekJud::PardSum).asFloat() - l.cost));
        if (std::abs(lots.field(ddf::PrekJud::Kiekis).asFloat() - issuedQty) >= 0.00001)
            lots.field(ddf::PrekJud::PardPoz).setAsBoolean(false);
        edit.post();
    }
    links.first();
    while (!links.eof())
        links.remove();
}

void DropStockLinks(const QString &dataFolder, int invoice) {
    requireIssueTransaction("Dropping the stock links");
    db::Table links(dataFolder, QString::fromLatin1(ddf::pard4::table_));
    links.open();
    links.setRange({invoice}, {invoice});
    links.first();
    while (!links.eof())
        links.remove();
}

}  // namespace sales
