/*
 * Carries source lines into an open sales invoice. TakeOverFile reads the file whole, sets the
 * header values it brings, resolves each line to goods, derives price and sum by the rule of its
 * source, and collects finished rows that are appended together at the end. The header has to be
 * settled before the loop, because buyer, prices with VAT, price list and department decide what
 * each line gets. TakeOverProduction does the same from the stored rows of a production document,
 * with prices from the goods card. Both recompute the invoice totals last.
 */
#include "sales/takeover/line_takeover.h"

#include "core/company_settings.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/excel/workbook_reader.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/line_computation.h"
#include "sales/invoice/line_computation_lookups.h"
#include "stock/lot_read.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace sales::takeover {

namespace {

QString toL(const char *s) { return QString::fromLatin1(s); }

QString toFixed2(double v) { return QString::number(v, 'f', 2); }

}  // namespace

// ---------------------------------------------------------------- host

QString ModelHost::priceListText() const { return priceList_ != 0 ? QString::number(priceList_) : QString(); }

// Client 0 means no buyer and gives empty text, which is what the KOOPDI take-over tests before
// looking for one.
QString ModelHost::buyerText() const {
    return m_.header.TpKodas != 0 ? QString::number(m_.header.TpKodas) : QString();
}

void ModelHost::setBuyerDepartment(int department) { m_.header.TpPadalinys = department; }

void ModelHost::setInvoiceDate(const QString &typed) { m_.header.FaktD = typed; }

void ModelHost::setBuyer(int client) {
    m_.header.TpKodas = client;
    core::ReferenceLookups refs(m_.dataFolder());
    // For a client that is not found the code is set all the same and the former name stays.
    if (const auto c = refs.findClient(client)) m_.header.TPav = c->TPav;
}

// ---------------------------------------------------------------- a line

int VatCodeWithVatInPrice(int code, const QList<VatRate> &rates) {
    double rate = 0;
    for (const VatRate &r : rates)
        if (r.PVMKod == code) {
            // The contained rate wins over the added one; a code not in the list leaves the rate
            // at 0.
            rate = r.Pvmpr2 != 0 ? r.Pvmpr2 : r.Pvmpr1;
            break;
        }
    for (const VatRate &r : rates)
        if (r.Pvmpr2 != 0 && toFixed2(r.Pvmpr2) == toFixed2(rate)) return r.PVMKod;
    // No code contains this rate, so the goods keep their own.
    return code;
}

// Builds a row from the goods card and the values of the run. Without a card the row keeps its
// code, amounts and department under the name "Nerasta", and the card fields stay at their
// defaults.
LineRow AddInvoiceLine(int code, const std::optional<core::CurrentGoodsRecord> &item, double quantity, double price,
                       double sum, const LineValues &v) {
    LineRow l;
    l.Kodas = code;
    l.Pavadinimas = QStringLiteral("Nerasta");
    if (item) {
        l.Pavadinimas = item->PrPav;
        l.Vnt = item->Vienet;
        l.Pvm = v.pricesWithVat ? VatCodeWithVatInPrice(item->PVMKodas, v.vatRates) : item->PVMKodas;
        l.NurMetodas = item->NurasMetodas;
        l.SasD = item->PardSvk;
        l.SasK = item->PirkSa;
        l.SasP = item->PardSa;
        l.Artikulas = item->Artikulas;
        if (v.costFromCard) l.Savikaina = item->Kaina;
    }
    if (v.clientDiscount != 0) l.Proc = core::RoundToDecimals(2, v.clientDiscount);
    l.Pkodas = v.department;
    // Price, sum and quantity are rounded each on its own and the sum is not worked out again, so
    // price times quantity may differ from it by cents.
    l.Kaina = core::RoundToDecimals(v.priceDecimals, price);
    l.Suma = core::RoundToDecimals(2, sum);
    l.Kiekis = core::RoundToDecimals(v.quantityDecimals, quantity);
    return l;
}

// ---------------------------------------------------------------- sources

namespace {

// The goods, articles and VAT codes of one run, each looked up once.
class TkGoods {
public:
    explicit TkGoods(const QString &folder) : folder_(folder), refs_(folder) {}
    ~TkGoods() { refs_.CloseLookupTables(); }

    std::optional<core::CurrentGoodsRecord> item(int code) {
        const auto it = items_.constFind(code);
        if (it != items_.constEnd()) return *it;
        const auto found = refs_.findGoodsItem(code);
        // A miss is stored too, as an empty optional, so unknown goods cost one look-up however
        // often they occur.
        items_.insert(code, found);
        return found;
    }
    // The goods code of an article; none when no goods have it.
    std::optional<int> codeOfArticle(const QString &article) {
        const auto it = articles_.constFind(article);
        if (it != articles_.constEnd()) return *it;
        // Opened on the first article only, since sources that go by code do not need this table.
        if (!goods_) {
            goods_ = std::make_unique<db::Table>(folder_, toL(ddf::prekes::table_));
            goods_->open(db::OpenMode::ReadOnly);
            goods_->setIndexFields(toL(ddf::prekes::Artikulas));
        }
        std::optional<int> code;
        // An empty article is not looked up and is remembered as unknown.
        if (!article.isEmpty() && goods_->findKey({article}))
            code = int(goods_->field(toL(ddf::prekes::PrKodas)).asInteger());
        articles_.insert(article, code);
        return code;
    }
    core::ReferenceLookups &refs() { return refs_; }

private:
    QString folder_;
    core::ReferenceLookups refs_;
    QHash<int, std::optional<core::CurrentGoodsRecord>> items_;
    QHash<QString, std::optional<int>> articles_;
    std::unique_ptr<db::Table> goods_;
};

// How a source departs from the common course; the defaults serve the sources that tkRule does not
// name. closeAlways outweighs stayOpen, and with neither set the dialog closes only when nothing
// was unknown.
struct TkRule {
    bool recompute = true;  // each appended line recomputed without the stock check
    bool sets_pricesWithVat = false;
    bool closeAlways = false;  // KOOPDI
    bool stayOpen = false;     // plain and Pelmora workbooks
};

TkRule tkRule(Source s) {
    TkRule r;
    // The sources without recomputing keep the price and sum worked out in the loop; the others
    // have their rows passed to the invoice's line service.
    switch (s) {
    case Source::Omron: r.recompute = false; r.sets_pricesWithVat = true; break;
    case Source::Euro2000:
    case Source::Euro2000ByArticle: r.sets_pricesWithVat = true; break;
    case Source::Workbook:
    case Source::Pelmora: r.recompute = false; r.stayOpen = true; break;
    case Source::Koopdi: r.recompute = false; r.closeAlways = true; break;
    default: break;
    }
    return r;
}

bool tkWorkbook(Source s) { return s == Source::Workbook || s == Source::Pelmora || s == Source::Koopdi; }

SourceRead tkRead(Source s, const QString &path, core::WorkProgress *progress) {
    if (tkWorkbook(s)) {
        try {
            const excel::SheetCells cells = excel::ReadActiveSheet(path, excel::kMaxWorkbookPartBytes,
                                                                   [progress](qint64 done, qint64 total) {
                                                                       if (!progress) return true;
                                                                       // A total of 0 would divide by zero, so the progress
                                                                       // then stands at 0.
                                                                       progress->step(total > 0 ? done * 100 / total : 0);
                                                                       return !progress->cancelRequested();
                                                                   });
            return s == Source::Workbook ? ParseWorkbook(cells) : s == Source::Pelmora ? ParsePelmora(cells)
                                                                                      : ParseKoopdi(cells);
        } catch (const excel::WorkbookReadError &e) {
            // The reader's exception becomes an ordinary error with the file name, so the caller
            // has one way of failing for all sources.
            SourceRead r;
            r.error = QFileInfo(path).fileName() + QStringLiteral(": ") + e.reason();
            return r;
        }
    }
    if (s == Source::Datecs) return ReadDatecs(path);
    if (s == Source::Euro2000 || s == Source::Euro2000ByArticle)
        return ReadEuro2000(path, s == Source::Euro2000ByArticle);
    const RegisterText text = ReadRegisterText(path);
    if (!text.error.isEmpty()) {
        SourceRead r;
        r.error = text.error;
        return r;
    }
    switch (s) {
    case Source::UvsCash: return ParseUvs(text.lines, false);
    case Source::UvsCards: return ParseUvs(text.lines, true);
    case Source::Empirija: return ParseEmpirija(text.lines);
    case Source::Vilkasa: return ParseVilkasa(text.lines);
    case Source::Omron: return ParseOmron(text.lines);
    default: return {};
    }
}

// The price of the price-list look-up (Pelmora, KOOPDI without a price).
double tkListedPrice(const core::CurrentGoodsRecord &g, int code, int priceList, bool withVat, SalesLookups &lookups) {
    // The chosen list comes first. No list, or a list without these goods, falls back on the price
    // of the goods card.
    if (priceList != 0)
        if (const auto p = lookups.listPrice(code, priceList)) return withVat ? p->KainaSuPVM : p->Kaina;
    return withVat ? g.KainaSuPVM : g.RKaina;
}

// The goods text of the oldest open lot of the department and goods dated
// on or before the invoice date; 0 when it has none.
int tkLotTextNumber(db::Table &lots, int department, int goods, const QString &upTo) {
    stock::RangeLots(lots, department, goods, stock::LotOrder::ByDate, 0);
    for (lots.first(); !lots.eof(); lots.next()) {
        const stock::Lot lot = stock::LotAt(lots);
        // A lot of 10 with 10 sold is used up and passed over; the tolerance absorbs
        // floating-point remains. Dates are compared as text, so both sides need the same
        // year-first form.
        if (lot.Data > upTo || std::fabs(lot.Kiekis - lot.Pardkie) < 0.000001) continue;
        return int(lots.field(toL(ddf::PrekJud::TekstoNr)).asInteger());
    }
    return 0;
}

}  // namespace

Outcome TakeOverFile(InvoiceModel &m, InvoiceHost &host, Source source, const QString &path,
                     core::WorkProgress *progress) {
    Outcome out;
    if (path.isEmpty()) return out;
    // A path that is no file is reported apart from a read error, while an empty path gives a
    // blank outcome.
    if (!QFileInfo(path).isFile()) {
        out.missingFile = true;
        return out;
    }
    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta duomenų perkėlimas..."), 100);
    const SourceRead read = tkRead(source, path, progress);
    if (!read.error.isEmpty()) {
        out.error = read.error;
        return out;
    }
    const TkRule rule = tkRule(source);
    const core::CompanySettings &cs = core::companySettings();
    TkGoods goods(m.dataFolder());
    DbSalesLookups lookups(m.dataFolder());

    // The header values a workbook carries, before the lines read them.
    if (source == Source::Pelmora) {
        // A department that is no whole number leaves the invoice's own; the date is passed on as
        // written in the sheet.
        double department = 0;
        if (core::ReadFileField(read.buyerDepartment, core::FileNumberRule::whole(), &department))
            host.setBuyerDepartment(int(department));
        host.setInvoiceDate(read.invoiceDate);
    }
    if (source == Source::Koopdi && host.buyerText().trimmed().isEmpty()) {
        // The file name up to its first dot is taken as the company code: 1234.01.xls looks for
        // 1234. A buyer already chosen is not replaced.
        const QString companyCode = QFileInfo(path).fileName().section(u'.', 0, 0);
        db::Table clients(m.dataFolder(), toL(ddf::Pirktiek::table_));
        clients.open(db::OpenMode::ReadOnly);
        clients.setIndexFields(toL(ddf::Pirktiek::Ikodas));
        if (!companyCode.isEmpty() && clients.findKey({companyCode}))
            host.setBuyer(int(clients.field(toL(ddf::Pirktiek::Tpkodas)).asInteger()));
    }
    // Must come before LineValues copies the flag, since the VAT code of each row depends on it.
    if (rule.sets_pricesWithVat) m.pricesWithVat = true;

    LineValues v;
    v.vatRates = lookups.vatRates();
    v.pricesWithVat = m.pricesWithVat;
    // Read after the buyer may have been set above, so a buyer found by the file name brings its
    // discount. No client, or one not found, gives 0.
    v.clientDiscount = m.header.TpKodas != 0 ? goods.refs().findClient(m.header.TpKodas).value_or(core::CurrentClientRecord{}).Pnuol : 0;
    v.department = m.header.PKodas;
    v.priceDecimals = cs.company.Pard_Kain;
    v.quantityDecimals = cs.company.Pr_Kiek;
    v.costFromCard = cs.company.PardNur.trimmed() == QLatin1String("2");
    // Empty text or text that is no number gives 0, which stands for no price list.
    const int priceList = host.priceListText().trimmed().toInt();
    std::unique_ptr<db::Table> lots;
    if (source == Source::Koopdi) {
        lots = std::make_unique<db::Table>(m.dataFolder(), stock::LotTable());
        lots->open(db::OpenMode::ReadOnly);
    }

    QList<LineRow> rows;
    rows.reserve(read.lines.size());
    const qint64 total = std::max<qint64>(1, read.lines.size());
    qint64 done = 0;
    for (const SourceLine &s : read.lines) {
        // Looked at once in 1024 lines to keep the loop quick. The lines fill the second half of
        // the bar: 1024 of 2048 shows 75.
        if (progress && (++done & 1023) == 0) {
            progress->step(50 + done * 50 / total);
            // The rows are still only in the local list, so a cancel here appends nothing to the
            // invoice.
            if (progress->cancelRequested()) return Outcome{};
        }
        int code = s.code;
        if (s.byArticle) {
            const auto found = goods.codeOfArticle(s.article);
            if (found) {
                code = *found;
            } else if (source == Source::Pelmora) {
                // The code parsed from the same cell is used when no goods have it as an article.
                if (code < 0) continue;  // neither an article nor a number
            } else {
                out.unknown << s.article;
                // Omron keeps the line under code 0, so its quantity and sum still reach the
                // invoice; the other article sources leave it out and only name it.
                if (source != Source::Omron) continue;
                code = 0;
            }
        }
        const std::optional<core::CurrentGoodsRecord> item = goods.item(code);
        double quantity = s.quantity, price = s.price, sum = s.sum;
        switch (source) {
        case Source::Datecs:
        case Source::Euro2000:
        case Source::Euro2000ByArticle:
            // The file's sum is kept and the price follows from it: 10.00 for 3 gives 3.33 with
            // two decimals. A quantity near 0 gives price 0 instead of a division by it.
            price = std::fabs(quantity) < 0.0001 ? 0 : core::RoundToDecimals(v.priceDecimals, sum / quantity);
            break;
        case Source::Empirija:
            if (s.vatPercent != 0)
                price -= core::RoundToDecimals(v.priceDecimals, price * s.vatPercent / (s.vatPercent + 100));
            sum = core::RoundToDecimals(2, price * quantity);
            // Tested after the sum is worked out, because the parser lets empty lines of this
            // format through.
            if (std::fabs(quantity) <= 0.009 && std::fabs(sum) <= 0.009) continue;
            break;
        case Source::Vilkasa: {
            // A zero quantity gives price 0, as the dBase registers do.
            price = std::fabs(quantity) < 0.0001 ? 0 : sum / quantity;
            double rate = 0;
            // The file carries no VAT rate, so it comes from the goods' VAT code; unknown goods
            // keep rate 0 and are left out further down.
            if (item)
                for (const VatRate &r : v.vatRates)
                    if (r.PVMKod == item->PVMKodas) rate = r.Pvmpr1;
            if (rate != 0) price -= core::RoundToDecimals(v.priceDecimals, price * rate / (rate + 100));
            sum = core::RoundToDecimals(2, price * quantity);
            if (std::fabs(quantity) <= 0.009 && std::fabs(sum) <= 0.009) continue;
            break;
        }
        case Source::Omron: price = std::fabs(quantity) < 0.0001 ? 0 : sum / quantity; break;
        case Source::Pelmora:
        case Source::Koopdi:
            // The Pelmora sheet has no price, so its price is always looked up; KOOPDI looks one
            // up only when its own is missing. Unknown goods get 0.
            if (source == Source::Pelmora || price < 0.000001)
                price = item ? tkListedPrice(*item, code, priceList, m.pricesWithVat, lookups) : 0;
            price = core::RoundToDecimals(v.priceDecimals, price);
            sum = core::RoundToDecimals(2, price * quantity);
            break;
        default: break;
        }
        // Workbooks and Omron go on with a "Nerasta" row for goods that are not found; for the
        // others the code is noted and the line dropped.
        if (!item && !tkWorkbook(source) && source != Source::Omron) {
            out.unknown << QString::number(code);
            continue;
        }
        LineRow l = AddInvoiceLine(code, item, quantity, price, sum, v);
        if (lots && item) {
            // Lots are open for KOOPDI only. Text number 0 means no fitting lot was found and
            // leaves the row without a goods text.
            const int text = tkLotTextNumber(*lots, m.header.PKodas, code, m.header.FaktD);
            if (text >= 1) {
                l.TekstoNr = text;
                l.Pastaba = goods.refs().goodsText(code, text);
            }
        }
        if (rule.recompute && m.services.recalcLineWithoutStock) {
            // Runs on the finished row, after its price, VAT code and discount are set.
            m.services.recalcLineWithoutStock(m.header, l);
            // The card cost stays the line's cost under method "2".
            if (v.costFromCard && item) l.Savikaina = item->Kaina;
        }
        rows << l;
    }
    if (!rows.isEmpty()) {
        // Appended in one go after the loop, so a cancelled run leaves no part of the file behind.
        // Without rows the invoice is not marked changed.
        m.appendLines(rows);
        m.MarkChanged();
    }
    m.RecalcTotals();
    out.appended = int(rows.size());
    out.completed = true;
    // A plain workbook keeps the dialog open even when all goods were found; a UVS file keeps it
    // open only while something is unknown, so that the list can be read.
    out.close = rule.closeAlways || (!rule.stayOpen && out.unknown.isEmpty());
    return out;
}

// ---------------------------------------------------------------- production

QList<ProductionDocument> ProductionDocuments(const QString &dataFolder) {
    using namespace ddf::pirkim1;
    QList<ProductionDocument> out;
    db::Table t(dataFolder, toL(table_));
    t.open(db::OpenMode::ReadOnly);
    // Gpoz leads the index so that the one-value range below can pick the "G" documents.
    t.setIndexFields(toL(Gpoz) + u';' + toL(FaktD));
    t.setRange({QStringLiteral("G")}, {QStringLiteral("G")});
    for (t.first(); !t.eof(); t.next()) {
        if (t.field(toL(TPoz)).asString().trimmed() != QLatin1String("T")) continue;
        ProductionDocument d;
        d.FaktNr = int(t.field(toL(FaktNr)).asInteger());
        d.FaktD = t.field(toL(FaktD)).asString();
        d.PKodas = int(t.field(toL(PKodas)).asInteger());
        d.Matats = t.field(toL(Matats)).asString();
        d.Suma = t.field(toL(Suma)).asFloat();
        out << d;
    }
    // The index gives the documents by date, so they are put in number order here.
    std::sort(out.begin(), out.end(), [](const ProductionDocument &a, const ProductionDocument &b) {
        return a.FaktNr < b.FaktNr;
    });
    return out;
}

int TakeOverProduction(InvoiceModel &m, int document) {
    using namespace ddf::pirkim2;
    const core::CompanySettings &cs = core::companySettings();
    const bool costFromCard = cs.company.PardNur.trimmed() == QLatin1String("2");
    TkGoods goods(m.dataFolder());
    db::Table t(m.dataFolder(), toL(table_));
    t.open(db::OpenMode::ReadOnly);
    // The range fixes the document number, the first index field; within it the rows come in line
    // order.
    t.setIndexFields(QStringLiteral("FaktNr;EilNr;PrKodas"));
    t.setRange({document}, {document});
    QList<LineRow> rows;
    for (t.first(); !t.eof(); t.next()) {
        const int code = int(t.field(toL(PrKodas)).asInteger());
        const double quantity = t.field(toL(PrKiekis)).asFloat();
        const std::optional<core::CurrentGoodsRecord> g = goods.item(code);
        // The card price without VAT is used, whatever the invoice's price list. Goods not found
        // get price 0 and stay in the invoice as "Nerasta".
        const double price = g ? g->RKaina : 0;
        LineRow l;
        l.Kodas = code;
        l.Pavadinimas = g ? g->PrPav : QStringLiteral("Nerasta");
        l.Vnt = g ? g->Vienet : QString();
        l.Kaina = price;
        if (costFromCard && g) l.Savikaina = g->Kaina;
        l.Kiekis = quantity;
        // Quantity 3 at 1.335 gives 4.005 before rounding; only the sum is rounded, price and
        // quantity go in as stored.
        l.Suma = core::RoundToDecimals(2, quantity * price);
        l.Pvm = g ? g->PVMKodas : 0;
        // The department comes from the document's row, not from the invoice header as in the file
        // take-over.
        l.Pkodas = int(t.field(toL(Pkodas)).asInteger());
        rows << l;
    }
    if (!rows.isEmpty()) {
        m.appendLines(rows);
        m.MarkChanged();
    }
    // The rows do not pass through the line service here, so the totals are built on the values
    // set above.
    m.RecalcTotals();
    return int(rows.size());
}

}  // namespace sales::takeover
