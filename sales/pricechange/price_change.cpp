/*
 * Changes the sale prices of goods as a numbered operation with lines, ledger postings and a
 * confirmation. A new operation gets a proposed number, and leaving its date field gathers the
 * goods whose latest purchase carries another resale price than the card. Edits to the lines go
 * through a recalculation that rebuilds the postings and the total. Saving stores the header and
 * lines, and the first confirmed save also posts to the ledger and writes the new prices to goods
 * cards, open lots and their source lines. Deleting puts old prices back on the cards. The
 * dictionaries are cached for the life of the model.
 */
#include "sales/pricechange/price_change.h"

#include "core/ledger/closing_date.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/ledger/ledger_posting.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/document_error.h"
#include "documents/document_save.h"
#include "documents/posting.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "sales/invoice/line_computation_lookups.h"
#include "stock/lot_engine.h"
#include "stock/lot_read.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>

namespace sales {

namespace {

QString pcL(const char *s) { return QString::fromLatin1(s); }
constexpr char kPcGatherCaption[] = "Prašom palaukti - skaičiuoju...";
constexpr char kPcComment[] = "Pardavimo kainų keitimas";
constexpr int kPcRevaluationAccount = 13;  // "Perkainavimo sąskaita"

// A typed number already taken by another operation.
struct PcNumberTaken {
    int nr = 0;
};

// Prices are rounded to the company's sale price decimals before they are stored, so the card, the
// lots and the source lines hold the same value.
double pcPrice(double v) { return core::RoundToDecimals(stock::Formats::company().salePriceDecimals, v); }

}  // namespace

// Ten units going from 1.20 to 1.35 give 13.50 - 12.00 = 1.50. A lower new price gives a negative
// difference.
double PriceChangeDifference(double quantity, double oldPrice, double newPrice) {
    return core::RoundToDecimals(2, newPrice * quantity - oldPrice * quantity);
}

// Each line debits the purchase account of its goods and credits the revaluation account with the
// same difference, so the two sides balance. The map merges lines that share an account and
// returns the accounts in sorted order. A price cut posts a negative amount on the same sides:
// differences of 5.00 and -2.00 on one account leave a debit of 3.00.
PriceChangePostings RecalcPostings(const QList<PriceChangeLine> &lines, const QString &revaluationAccount,
                                   const std::function<QString(int goods)> &groupPurchaseAccount) {
    std::map<QString, PriceChangePosting> rows;
    PriceChangePostings out;
    const auto add = [&rows](const QString &account, double debit, double credit) {
        if (std::abs(debit) <= 0.009 && std::abs(credit) <= 0.009) return;
        PriceChangePosting &r = rows[account];
        r.BSask = account;
        r.Dsuma = core::RoundToDecimals(2, r.Dsuma + debit);
        r.Ksuma = core::RoundToDecimals(2, r.Ksuma + credit);
    };
    for (const PriceChangeLine &l : lines) {
        // A line without a difference, such as goods not on hand, changes a price but has nothing
        // to post. Amounts below one cent are dropped as well.
        if (!l.Skirtumas || std::abs(*l.Skirtumas) <= 0.009) continue;
        add(groupPurchaseAccount(l.Prkodas), *l.Skirtumas, 0);
        add(revaluationAccount, 0, *l.Skirtumas);
        out.total = core::RoundToDecimals(2, out.total + *l.Skirtumas);
    }
    for (const auto &[account, row] : rows) out.rows.append(row);
    return out;
}

// The second rate counts when the first is 0. An unknown VAT code gives 0, which makes the price
// without VAT equal to the price with it.
double PriceChangeVatRate(std::optional<std::pair<double, double>> rates) {
    if (!rates) return 0;
    return rates->first != 0 ? rates->first : rates->second;
}

// Takes the VAT out of a price that includes it: 12.10 at 21 % holds 12.10 * 21 / 121 = 2.10 of
// VAT, which leaves 10.00.
double PriceWithoutVat(double priceWithVat, double rate, int decimals) {
    return core::RoundToDecimals(decimals, priceWithVat - priceWithVat * rate / (rate + 100));
}

// The dictionaries the card reads, each entry once; the latest resale
// prices and the stock on hand read once, at the first gathering.
struct PriceChangeModel::Lookups {
    explicit Lookups(const QString &folder) : sales(folder) {
        for (const VatRate &v : sales.vatRates()) rates.insert(v.PVMKod, {v.Pvmpr1, v.Pvmpr2});
    }
    DbSalesLookups sales;
    QHash<int, std::pair<double, double>> rates;
    QHash<int, std::optional<core::CurrentGoodsRecord>> goods;
    QHash<QString, QString> accountNames;
    bool gatherRead = false;
    QHash<int, double> latestPrice;  // the first row of each goods: its latest purchase
    QHash<int, double> onHand;

    // A miss is cached too, so an unknown code is looked up just once. The reference points into
    // the hash and may become invalid when another item is inserted, so use it before asking for
    // the next one.
    const std::optional<core::CurrentGoodsRecord> &item(int code) {
        auto it = goods.find(code);
        if (it == goods.end()) it = goods.insert(code, sales.goodsItem(code));
        return *it;
    }
    double rateOf(int vatCode) const {
        const auto it = rates.constFind(vatCode);
        return PriceChangeVatRate(it == rates.cend() ? std::nullopt
                                                     : std::optional<std::pair<double, double>>(*it));
    }
};

// The lookups are built from the member and not from the parameter, which may be empty, so the
// folder member has to be declared before them.
PriceChangeModel::PriceChangeModel(const QString &dataFolder)
    : dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      look_(std::make_unique<Lookups>(dataFolder_)) {}

// Defined here because the lookups type is complete only in this file, and the unique pointer
// needs the full type to delete it.
PriceChangeModel::~PriceChangeModel() = default;

// One more than the highest stored number, or 1 when there is none. Nothing reserves the number,
// so another station can take it first; saving checks it again.
int PriceChangeModel::nextNumber() const {
    db::Query q(dataFolder_);
    const db::SqlTable h(dataFolder_, pcL(ddf::KainKeitimas1::table_), QStringLiteral("h"));
    q.prepare(QStringLiteral("SELECT max(%1) FROM %2").arg(h.field(pcL(ddf::KainKeitimas1::Nr)), h.from()));
    q.exec();
    const int last = q.eof() ? 0 : q.value(0).toInt();
    q.close();
    return last + 1;
}

// The proposed number is kept beside the header's, so that saving can tell an untouched proposal
// from a typed number. A stored number of 0 marks an operation not yet in the table. No lines are
// gathered here; the pending flag leaves that to the date field.
void PriceChangeModel::NewOperation() {
    header_ = PriceChangeHeader{};
    proposedNr_ = nextNumber();
    header_.Nr = proposedNr_;
    header_.Data = db::dateToText(core::today());
    lines_.clear();
    storedNr_ = 0;
    new_ = true;
    ticked_ = false;
    editable_ = true;
    gatherPending_ = true;
    changed_ = true;
    lastEilNr_ = 0;
    lastGathered_ = 0;
    recalc();
    started_ = header_;
}

void PriceChangeModel::lookUp(PriceChangeLine &l) {
    const auto &g = look_->item(l.Prkodas);
    l.Pavadinimas = g ? g->PrPav.left(50) : QString();
    l.Mvnt = g ? g->Vienet.left(6) : QString();
}

bool PriceChangeModel::ShowOperation(int nr) {
    db::Table h(dataFolder_, pcL(ddf::KainKeitimas1::table_));
    h.open(db::OpenMode::ReadOnly);
    // The model is changed only after the number was found, so a failed call leaves the operation
    // shown before as it was.
    if (!h.findKey({nr})) return false;
    namespace k = ddf::KainKeitimas1;
    header_ = PriceChangeHeader{};
    header_.Nr = nr;
    header_.Data = h.field(k::Data).asString();
    header_.Suma = h.field(k::Suma).asFloat();
    header_.Tpoz = h.field(k::Tpoz).asString().trimmed();
    header_.BuhPoz = h.field(k::BuhPoz).asBoolean();
    h.close();
    storedNr_ = nr;
    // Reads by the stored number, which must therefore be set first.
    readStore();
    new_ = false;
    gatherPending_ = false;
    ticked_ = header_.Tpoz == QLatin1String("T");
    editable_ = true;
    changed_ = false;
    recalc();
    return true;
}

bool PriceChangeModel::ShowFirst() {
    db::Table h(dataFolder_, pcL(ddf::KainKeitimas1::table_));
    h.open(db::OpenMode::ReadOnly);
    h.first();
    if (h.eof()) return false;
    const int nr = int(h.field(ddf::KainKeitimas1::Nr).asInteger());
    h.close();
    return ShowOperation(nr);
}

void PriceChangeModel::readStore() {
    namespace k = ddf::KainKeitimas2;
    lines_.clear();
    lastEilNr_ = 0;
    db::Table t(dataFolder_, pcL(k::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setRange({storedNr_}, {storedNr_});
    for (t.first(); !t.eof(); t.next()) {
        PriceChangeLine l;
        l.EilNr = int(t.field(k::EilNr).asInteger());
        l.Prkodas = int(t.field(k::Prkodas).asInteger());
        l.Kiekis = t.field(k::Kiekis).asFloat();
        l.SenaKaina = t.field(k::SenaKaina).asFloat();
        l.NaujaKaina = t.field(k::NaujaKaina).asFloat();
        // An empty difference stays unset and does not become 0, so it is written back as empty on
        // the next save.
        if (!t.field(k::Skirtumas).isNull()) l.Skirtumas = t.field(k::Skirtumas).asFloat();
        lookUp(l);
        // Keeps the highest line number in use, from which added lines go on counting.
        lastEilNr_ = std::max(lastEilNr_, l.EilNr);
        lines_.append(l);
    }
}

// A tick alone does not lock the operation; it stays open to edits until the confirmation has been
// stored.
bool PriceChangeModel::readOnly() const { return ticked_ && !new_ && header_.Tpoz == QLatin1String("T"); }

void PriceChangeModel::setNumber(int nr) {
    if (nr == header_.Nr) return;
    header_.Nr = nr;
    changed_ = true;
}

void PriceChangeModel::setConfirm(bool on) {
    if (on == ticked_ || !confirmEnabled()) return;
    ticked_ = on;
    changed_ = true;
}

// A date that is empty or cannot be read is refused and the header keeps its old one. The first
// accepted date of a new operation starts the gathering. A cancelled gathering stays pending, so
// leaving the field again continues it.
bool PriceChangeModel::leaveDate(const QString &typed, const core::Answers &answers, core::WorkProgress *progress) {
    const std::optional<QString> date = core::ExpandTypedDate(typed);
    if (!date || date->isEmpty()) {
        answers.show(core::Ask::refusal(18, typed));
        return false;
    }
    if (*date != header_.Data) {
        header_.Data = *date;
        changed_ = true;
    }
    if (new_ && gatherPending_) GatherPriceDifferences(progress);
    return true;
}

// Compares the price on each goods card with the resale price of the latest purchase and adds a
// line where they differ. The purchase prices and stock are read once per model, while the cards
// are read afresh in code order, which is what lets a cancelled run resume.
void PriceChangeModel::GatherPriceDifferences(core::WorkProgress *progress) {
    Lookups &lk = *look_;
    if (!lk.gatherRead) {
        // The latest purchase of each goods item carries the proposed price:
        // per goods and resale price the latest date, the latest first.
        db::Query q(dataFolder_);
        const db::SqlTable p(dataFolder_, pcL(ddf::pirkim2::table_), QStringLiteral("p"));
        namespace r = ddf::pirkim2;
        q.prepare(QStringLiteral("SELECT %1, %2, max(%3) m FROM %4 GROUP BY %1, %2 ORDER BY %1, m DESC")
                      .arg(p.field(pcL(r::PrKodas)), p.field(pcL(r::PerkainKaina)), p.field(pcL(r::FaktD)),
                           p.from()));
        q.exec();
        for (; !q.eof(); q.next()) {
            const int goods = q.value(0).toInt();
            // Rows come with the latest date first within each goods code, so the first one wins.
            // Goods last bought on 2024.01.10 at 2.00 and on 2024.03.05 at 2.50 get 2.50.
            if (!lk.latestPrice.contains(goods)) lk.latestPrice.insert(goods, q.value(1).toDouble());
        }
        q.close();
        lk.onHand = stock::OnHandByGoods(dataFolder_);
        lk.gatherRead = true;
    }

    db::Query g(dataFolder_);
    const db::SqlTable t(dataFolder_, pcL(ddf::prekes::table_), QStringLiteral("g"));
    namespace pr = ddf::prekes;
    g.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(t.from()));
    g.exec();
    const qint64 all = g.eof() ? 0 : g.value(0).toLongLong();
    g.close();
    core::WorkProgressScope scope(progress, QString::fromUtf8(kPcGatherCaption), all);
    // A gathering cancelled before goes on after the last goods it went
    // through, so no goods item is listed twice.
    g.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 ORDER BY %7")
                  .arg(t.field(pcL(pr::PrKodas)), t.field(pcL(pr::KainaSuPVM)), t.field(pcL(pr::PrPav)),
                       t.field(pcL(pr::Vienet)), t.from(),
                       t.where(pcL(pr::PrKodas), QStringLiteral(">"), QStringLiteral(":last")),
                       t.key(pcL(pr::PrKodas))));
    g.bind(QStringLiteral("last"), lastGathered_);
    g.exec();
    qint64 done = 0;
    bool cancelled = false;
    double total = header_.Suma;
    for (; !g.eof(); g.next()) {
        if (scope.stepAndCancelled(++done)) {
            cancelled = true;
            break;
        }
        const int goods = g.value(0).toInt();
        // Recorded before the price test, so goods without a change are not visited again on
        // resuming. The cancel check stands above it, so the item at which the user stopped is
        // still taken next time.
        lastGathered_ = goods;
        const double oldPrice = g.value(1).toDouble();
        // The -1 stands for goods never purchased; the test below drops them together with
        // purchases that have no resale price.
        const double newPrice = lk.latestPrice.value(goods, -1);
        if (oldPrice == newPrice || !(newPrice > 0)) continue;
        PriceChangeLine l;
        l.EilNr = ++lastEilNr_;
        l.Prkodas = goods;
        l.Kiekis = lk.onHand.value(goods, 0);
        l.SenaKaina = oldPrice;
        l.NaujaKaina = newPrice;
        // Goods without stock are still listed, because their card price has to change, but they
        // add nothing to the total.
        if (l.Kiekis > 0) {
            l.Skirtumas = PriceChangeDifference(l.Kiekis, oldPrice, newPrice);
            total += *l.Skirtumas;
        }
        l.Pavadinimas = g.value(2).toString().left(50);
        l.Mvnt = g.value(3).toString().left(6);
        lines_.append(l);
    }
    g.close();
    header_.Suma = core::RoundToDecimals(2, total);
    changed_ = true;
    if (!cancelled) gatherPending_ = false;
    recalc();
}

// The new row has line number 0, which marks it as blank until it gets a goods code; saving passes
// over such rows.
int PriceChangeModel::appendLine() {
    lines_.append(PriceChangeLine{});
    changed_ = true;
    return int(lines_.size()) - 1;
}

void PriceChangeModel::setGoods(int row, int goods) {
    if (row < 0 || row >= lines_.size()) return;
    PriceChangeLine &l = lines_[row];
    l.Prkodas = goods;
    lookUp(l);
    // The first goods code given to a blank row fixes its line number, the quantity on hand and
    // the old price from the card.
    if (l.EilNr == 0) {
        l.EilNr = ++lastEilNr_;
        db::Table lots(dataFolder_, stock::LotTable());
        lots.open(db::OpenMode::ReadOnly);
        l.Kiekis = stock::OnHandOfGoods(lots, goods);
        const auto &g = look_->item(goods);
        if (g) l.SenaKaina = g->KainaSuPVM;
    }
    changed_ = true;
    recalc();
}

void PriceChangeModel::setNewPrice(int row, double price) {
    if (row < 0 || row >= lines_.size()) return;
    PriceChangeLine &l = lines_[row];
    l.NaujaKaina = price;
    // With a quantity of practically zero there is nothing to revalue, so no difference is
    // computed.
    if (std::abs(l.Kiekis) > 0.000001) l.Skirtumas = PriceChangeDifference(l.Kiekis, l.SenaKaina, price);
    changed_ = true;
    recalc();
}

void PriceChangeModel::removeLine(int row) {
    if (row < 0 || row >= lines_.size()) return;
    lines_.removeAt(row);
    changed_ = true;
    recalc();
}

// Must run after every change to the lines, since saving posts the rows built here and does not
// compute them again.
void PriceChangeModel::recalc() {
    const QString revaluation = core::companySettings().salesAccount(kPcRevaluationAccount).trimmed();
    postings_ = RecalcPostings(lines_, revaluation, [this](int goods) {
        const auto &g = look_->item(goods);
        return g ? g->PirkSa.trimmed() : QString();
    });
    // A confirmed operation keeps its stored total.
    if (!(header_.Tpoz == QLatin1String("T") && !new_)) header_.Suma = postings_.total;
    // Names are fetched in one call for the accounts not seen yet. An account without a name is
    // cached as empty, so it is not asked for again.
    QStringList missing;
    for (const PriceChangePosting &p : postings_.rows)
        if (!look_->accountNames.contains(p.BSask)) missing << p.BSask;
    if (!missing.isEmpty()) {
        const QHash<QString, QString> names = look_->sales.accountNames(missing);
        for (const QString &a : missing) look_->accountNames.insert(a, names.value(a));
    }
}

QString PriceChangeModel::accountName(const QString &account) const { return look_->accountNames.value(account); }

// Stores the operation as one save: number check, header, lines and, on the first confirmation,
// ledger and prices. The model's own fields change only after the commit, so after a refusal or
// database error the user still has the edits and can try again.
PriceChangeSaveResult PriceChangeModel::Uzrasyti(const core::Answers &answers) {
    PriceChangeSaveResult out;
    if (!editable_) return out;
    const core::CompanySettings &cs = core::companySettings();
    const bool posting = cs.PirkimaiPardKaina;
    // True only for the save that confirms. Saving an operation already confirmed does not post or
    // reprice a second time.
    const bool confirming = ticked_ && header_.Tpoz != QLatin1String("T");
    const std::optional<core::Ask> closed = core::closedJournalRefusal(header_.Data);
    // A closed period matters just when ledger rows would be written, so an unticked or empty
    // operation may still carry such a date.
    if (ticked_ && !lines_.isEmpty() && posting && closed) {
        const core::Ask m = *closed;
        answers.show(m);
        out.message = m.shownText();
        return out;
    }
    const stock::Formats formats = stock::Formats::company();
    try {
        documents::DocumentSave save{QString()};
        namespace h = ddf::KainKeitimas1;
        namespace k = ddf::KainKeitimas2;
        db::Table head(dataFolder_, pcL(h::table_));
        head.open();
        int nr = header_.Nr;
        // An operation saved under its own number skips this test, as it would find itself. If the
        // proposed 15 was taken meanwhile, a new operation moves on to the next free number, such
        // as 16.
        if (nr != storedNr_ && head.findKey({nr})) {
            // The number proposed went to another station's operation: the
            // next free one; a number typed over it is refused.
            if (new_ && nr == proposedNr_) {
                nr = nextNumber();
            } else {
                throw PcNumberTaken{nr};
            }
        }
        // The search is repeated because the number check above may have moved the table to
        // another record. A header no longer found under its stored number is inserted anew.
        if (storedNr_ != 0 && head.findKey({storedNr_})) {
            db::EditGuard e(head);
            head.field(h::Nr).setAsInteger(nr);
            head.field(h::Data).setAsString(header_.Data);
            head.field(h::Suma).setAsFloat(core::RoundToDecimals(2, header_.Suma));
            if (confirming) {
                head.field(h::Tpoz).setAsString(QStringLiteral("T"));
                head.field(h::BuhPoz).setAsBoolean(posting);
            }
            e.post();
        } else {
            db::EditGuard e(head, db::EditGuard::Start::Insert);
            head.field(h::Nr).setAsInteger(nr);
            head.field(h::Data).setAsString(header_.Data);
            head.field(h::Suma).setAsFloat(core::RoundToDecimals(2, header_.Suma));
            if (confirming) {
                head.field(h::Tpoz).setAsString(QStringLiteral("T"));
                head.field(h::BuhPoz).setAsBoolean(posting);
            }
            e.post();
        }

        // The lines as the buffer holds them.
        db::Table lines(dataFolder_, pcL(k::table_));
        lines.open();
        // The old lines are deleted and written again. After renumbering from 7 to 9 those under 7
        // must go, and any left under 9 would mix with the new ones.
        for (const int key : {storedNr_, nr}) {
            if (key == 0) continue;
            lines.setRange({key}, {key});
            // Removing a record brings up the next one, so the loop has no step of its own.
            for (lines.first(); !lines.eof();) lines.remove();
            lines.cancelRange();
        }
        for (const PriceChangeLine &l : lines_) {
            if (l.EilNr == 0) continue;  // a blank line never given a goods code
            db::EditGuard e(lines, db::EditGuard::Start::Insert);
            lines.field(k::Nr).setAsInteger(nr);
            lines.field(k::EilNr).setAsInteger(l.EilNr);
            lines.field(k::Prkodas).setAsInteger(l.Prkodas);
            lines.field(k::Kiekis).setAsFloat(l.Kiekis);
            lines.field(k::SenaKaina).setAsFloat(l.SenaKaina);
            lines.field(k::NaujaKaina).setAsFloat(l.NaujaKaina);
            if (l.Skirtumas) lines.field(k::Skirtumas).setAsFloat(core::RoundToDecimals(2, *l.Skirtumas));
            e.post();
        }

        if (confirming && !lines_.isEmpty()) {
            if (posting) {
                documents::PostingBuilder op(19, nr);
                op.setHeader(header_.Data, header_.Data, QString::fromUtf8(kPcComment), QString::number(nr));
                for (const PriceChangePosting &p : postings_.rows) {
                    // An account can have both sides when a goods group uses the revaluation
                    // account itself, so debit and credit are tested separately.
                    if (std::abs(p.Dsuma) > 0.009) op.add({p.BSask, documents::Side::Debit, p.Dsuma, 0, 0, 0, {}, {}});
                    if (std::abs(p.Ksuma) > 0.009) op.add({p.BSask, documents::Side::Credit, p.Ksuma, 0, 0, 0, {}, {}});
                }
                core::LedgerPosting ledger(dataFolder_);
                op.post(ledger);
            }
            db::Table goods(dataFolder_, pcL(ddf::prekes::table_));
            goods.open();
            db::Table purchases(dataFolder_, pcL(ddf::pirkim2::table_));
            purchases.open();
            db::Table movements(dataFolder_, pcL(ddf::pvid2::table_));
            movements.open();
            // The search below passes document, line and goods, so the index must have its fields
            // in that order.
            movements.setIndexFields(QStringLiteral("Nr;Eilnr;Prkodas"));
            stock::LotEngine lots(dataFolder_, formats);
            for (const PriceChangeLine &l : lines_) {
                if (l.EilNr == 0) continue;
                const double price = pcPrice(l.NaujaKaina);
                // Goods whose card is gone are passed over here, but their open lots are still
                // repriced below.
                if (goods.findKey({l.Prkodas})) {
                    const double rate = look_->rateOf(int(goods.field(ddf::prekes::PVMKodas).asInteger()));
                    db::EditGuard e(goods);
                    goods.field(ddf::prekes::KainaSuPVM).setAsFloat(price);
                    goods.field(ddf::prekes::RKaina).setAsFloat(PriceWithoutVat(price, rate, formats.salePriceDecimals));
                    e.post();
                }
                // The source lines must follow the lots. Gathering takes its proposals from the
                // purchase lines, so an old price left there could be proposed again by the next
                // operation.
                for (const stock::LotKey &lot : lots.setOpenLotsSalePrice(l.Prkodas, price)) {
                    // A lot received by a document of its own came from a
                    // purchase line (sales returns and production receive
                    // through one too); a movement's from its line.
                    db::Table &t = stock::IsReceiptLot(lot.kind) ? purchases : movements;
                    if (!t.findKey({lot.document, lot.line, lot.goods})) continue;
                    db::EditGuard e(t);
                    t.field(QStringLiteral("PerkainKaina")).setAsFloat(price);
                    e.post();
                }
            }
        }
        save.commit();
        // Blank rows the grid added are no lines.
        lines_.removeIf([](const PriceChangeLine &l) { return l.EilNr == 0; });
        // The number may differ from the one shown before, so the header takes the one really
        // stored.
        header_.Nr = nr;
        storedNr_ = nr;
        if (confirming) {
            header_.Tpoz = QStringLiteral("T");
            header_.BuhPoz = posting;
        }
        new_ = false;
        gatherPending_ = false;
        changed_ = false;
        out.saved = true;
    } catch (const PcNumberTaken &t) {
        const core::Ask m = core::Ask::refusal(4, QString::number(t.nr));
        answers.show(m);
        out.message = m.shownText();
    } catch (const db::DbError &e) {
        const core::Ask m = documents::SaveFailureAsk(e);
        answers.show(m);
        out.message = m.shownText();
    }
    return out;
}

// An operation posted to the ledger cannot be deleted, and any other needs a Yes. The card prices
// are put back and the lines and header removed in one save, then the first remaining operation is
// shown.
bool PriceChangeModel::Pasalinti(const core::Answers &answers) {
    if (!editable_ || header_.BuhPoz) return false;
    if (answers.answer(core::Ask::question(3)) != core::Answer::Yes) return false;
    if (storedNr_ == 0) {
        // Never stored: nothing to take back.
        discard();
        return true;
    }
    const stock::Formats formats = stock::Formats::company();
    try {
        documents::DocumentSave save{QString()};
        db::Table goods(dataFolder_, pcL(ddf::prekes::table_));
        goods.open();
        for (const PriceChangeLine &l : lines_) {
            if (!goods.findKey({l.Prkodas})) continue;
            const QString now = QString::number(goods.field(ddf::prekes::KainaSuPVM).asFloat(), 'f', formats.salePriceDecimals);
            // A card goes back only if it still has this operation's price, compared as text at
            // the price decimals so that tiny floating-point differences do not count. With a new
            // price of 2.50, a card at 2.50 is restored and one changed since to 2.70 is left
            // alone.
            if (now != QString::number(l.NaujaKaina, 'f', formats.salePriceDecimals)) continue;
            const double rate = look_->rateOf(int(goods.field(ddf::prekes::PVMKodas).asInteger()));
            const double old = pcPrice(l.SenaKaina);
            db::EditGuard e(goods);
            goods.field(ddf::prekes::KainaSuPVM).setAsFloat(old);
            goods.field(ddf::prekes::RKaina).setAsFloat(PriceWithoutVat(old, rate, formats.salePriceDecimals));
            e.post();
        }
        db::Table lines(dataFolder_, pcL(ddf::KainKeitimas2::table_));
        lines.open();
        lines.setRange({storedNr_}, {storedNr_});
        for (lines.first(); !lines.eof();) lines.remove();
        db::Table head(dataFolder_, pcL(ddf::KainKeitimas1::table_));
        head.open();
        if (head.findKey({storedNr_})) head.remove();
        save.commit();
    } catch (const db::DbError &e) {
        answers.show(documents::SaveFailureAsk(e));
        return false;
    }
    storedNr_ = 0;
    // With no operation left the model becomes empty and not editable, which blocks saving and
    // deleting until a new one is started.
    if (!ShowFirst()) {
        header_ = PriceChangeHeader{};
        lines_.clear();
        editable_ = false;
        changed_ = false;
        recalc();
    }
    return true;
}

// Drops unsaved edits by reading the stored operation again. One never stored gives way to the
// first in the table, or to an empty model that cannot be edited.
void PriceChangeModel::discard() {
    if (storedNr_ != 0 && ShowOperation(storedNr_)) return;
    if (ShowFirst()) return;
    header_ = PriceChangeHeader{};
    lines_.clear();
    new_ = false;
    editable_ = false;
    changed_ = false;
    gatherPending_ = false;
    recalc();
}

}  // namespace sales
