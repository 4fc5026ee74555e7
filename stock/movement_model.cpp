/*
 * Holds a stock movement between two departments while it is shown and edited. Lines live in a
 * work buffer; an edit reads one into a MovementLine, changes it and writes it back whole.
 * fillFromGoods supplies names, prices and accounts, lineAmount measures and prices the quantity
 * against the sender's lots, and recalcTotals sums the lines and rebuilds the account preview.
 * sender_ and receiver_ have to be read before lines are filled, because accounts and list prices
 * come from them. ShowDocument loads a stored movement, and Nforma starts an empty one or turns a
 * loaded one into a copy.
 */
#include "stock/movement_model.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/lookups/reference_lookups.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "documents/numbering.h"
#include "documents/stored_codes.h"
#include "documents/work_rows.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "stock/lot_engine.h"
#include "stock/lot_read.h"

#include <QMap>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace stock {

namespace {

using namespace ddf;

// The line buffer Pvidp and the account preview VidBuh.
constexpr char kMvLinesFields[] =
    "ENr:+ Kodas:I Kain:N Pavadinimas:A50 Kaina:N PardKaina:N Likutis:N Kiekis:N Suma:N PardSuma:N Bsask:A10 "
    "Ksask:A10 Sand:L Nur_Kiek:N Mvnt:A5 Nur_Sum:N GaliojaIki:A10 Pastaba:A50 TekstoNr:I PardKainaBePVM:N "
    "EilNr:S Projekt:S Objekt:S FizinisKiekis:N Priezastis:S Artikulas:A20";
constexpr char kMvAccountsFields[] = "Bsask:A10 Projekt:S Objekt:S Dsuma:N Ksuma:N";

// The values stand in the order of kMvLinesFields, which mvFrom reads back by position, so the
// three have to change together. An ENr of 0 or less goes out blank, the form appendLine uses for
// a row that has no number yet.
QVariantList mvValues(const MovementLine &r) {
    return {r.ENr > 0 ? QVariant(r.ENr) : QVariant(),
            r.Kodas, r.Kain, r.Pavadinimas, r.Kaina, r.PardKaina, r.Likutis, r.Kiekis, r.Suma, r.PardSuma,
            r.Bsask, r.Ksask, r.Sand, r.Nur_Kiek, r.Mvnt, r.Nur_Sum, r.GaliojaIki, r.Pastaba, r.TekstoNr,
            r.PardKainaBePVM, r.EilNr, r.Projekt, r.Objekt, r.FizinisKiekis, r.Priezastis, r.Artikulas};
}

// Reads by position, from 0 for ENr to 25 for Artikulas: a field put into the middle of
// kMvLinesFields shifts all the indexes after it here.
MovementLine mvFrom(db::Table &t) {
    const RowAt a{t};
    MovementLine r;
    r.ENr = a.i(0), r.Kodas = a.i(1), r.Kain = a.f(2), r.Pavadinimas = a.s(3), r.Kaina = a.f(4);
    r.PardKaina = a.f(5), r.Likutis = a.f(6), r.Kiekis = a.f(7), r.Suma = a.f(8), r.PardSuma = a.f(9);
    r.Bsask = a.s(10), r.Ksask = a.s(11), r.Sand = a.b(12), r.Nur_Kiek = a.f(13), r.Mvnt = a.s(14);
    r.Nur_Sum = a.f(15), r.GaliojaIki = a.s(16), r.Pastaba = a.s(17), r.TekstoNr = a.i(18);
    r.PardKainaBePVM = a.f(19), r.EilNr = a.i(20), r.Projekt = a.i(21), r.Objekt = a.i(22);
    r.FizinisKiekis = a.f(23), r.Priezastis = a.i(24), r.Artikulas = a.s(25);
    return r;
}

// Same order as kMvAccountsFields and as the positions in mvAccountFrom.
QVariantList mvAccountValues(const MovementAccountRow &r) { return {r.Bsask, r.Projekt, r.Objekt, r.Dsuma, r.Ksuma}; }

MovementAccountRow mvAccountFrom(db::Table &t) {
    const RowAt a{t};
    return MovementAccountRow{a.s(0), a.i(1), a.i(2), a.f(3), a.f(4)};
}

// The entries are matched to the members of StockDocumentSide by position, so one put in or left
// out changes the meaning of those after it.
const StockDocumentSide kMovementSide{
    "Atsargų judėjimas", Pvid1::table_, Pvid1::Nr, kMovementCounter, false,
    {"Pvidp", kMvLinesFields, "ENr", {QStringLiteral("Kodas;Kain;EilNr"), QStringLiteral("EilNr")}},
    {"VidBuh", kMvAccountsFields, "Bsask;Projekt;Objekt", {}},
    true, true, true, "Judėjimo Nr. %1 nėra!", "Judėjimas Nr. %1 nepatvirtintas.", Pvid1::Tpoz,
    {pvid2::table_, pvid2::Nr, pvid2::Eilnr, pvid2::Prkodas, pvid2::Data, pvid2::Kaina, pvid2::Prkiekis, pvid2::Prsuma,
     pvid2::Bsask, pvid2::Projekt, pvid2::Objekt, pvid2::Priezastis, pvid2::Tpoz, pvid2::FaktNr, pvid2::FaktEilnr,
     pvid2::Dtipas},
    IssueKind::MovementAtPrice, "Negalima perduoti daugiau už likutį: kaina %1, likutis %2",
    // Code, quantity, price from row 1, no title row; message 22 for a workbook not there.
    {1, 0, 1, 3, 2, false}, 22};

// Spaces around the mark are ignored; a blank or a small t counts as not confirmed.
bool mvConfirmedText(const QString &t) { return t.trimmed() == QLatin1String("T"); }

// The positions of the stored line fields the movement is shown from.
struct StoredLineFields {
    int Prkodas, Kaina, Eilnr, Priezastis, PardavimoKaina, Prkiekis, FizinisKiekis, Prsuma, PardavimoSuma, TarosSk,
        GaliojaIki, Projekt, Objekt, Bsask, TekstoNr;
    explicit StoredLineFields(db::Table &t)
        : Prkodas(at(t, pvid2::Prkodas)), Kaina(at(t, pvid2::Kaina)), Eilnr(at(t, pvid2::Eilnr)),
          Priezastis(at(t, pvid2::Priezastis)), PardavimoKaina(at(t, pvid2::PardavimoKaina)),
          Prkiekis(at(t, pvid2::Prkiekis)), FizinisKiekis(at(t, pvid2::FizinisKiekis)), Prsuma(at(t, pvid2::Prsuma)),
          PardavimoSuma(at(t, pvid2::PardavimoSuma)), TarosSk(at(t, pvid2::TarosSk)),
          GaliojaIki(at(t, pvid2::GaliojaIki)), Projekt(at(t, pvid2::Projekt)), Objekt(at(t, pvid2::Objekt)),
          Bsask(at(t, pvid2::Bsask)), TekstoNr(at(t, pvid2::TekstoNr)) {}
    // As the lookup by name: a missing field fails the same way.
    static int at(db::Table &t, const char *name) { return t.field(QString::fromLatin1(name)).position(); }
};

// A line as the buffer gives it back once written: its texts cut to the
// sizes of kMvLinesFields (numbers and codes are kept as they are).
MovementLine mvStored(MovementLine r) {
    // These lengths repeat the A sizes of kMvLinesFields by hand and have to follow them.
    // recalcTotals groups by the cut accounts, so an account of 12 characters counts under its
    // first 10, as it does once the line is read back.
    r.Pavadinimas.truncate(50);
    r.Bsask.truncate(10);
    r.Ksask.truncate(10);
    r.Mvnt.truncate(5);
    r.GaliojaIki.truncate(10);
    r.Pastaba.truncate(50);
    r.Artikulas.truncate(20);
    return r;
}

}  // namespace

MovementModel::MovementModel(const QString &dataFolder, const QString &workFolder, const QString &pdbPath)
    : StockDocumentModel(kMovementSide, dataFolder, workFolder, pdbPath) {}

MovementModel::~MovementModel() = default;

// ---------------------------------------------------------------- buffers

QList<MovementLine> MovementModel::lines() const { return readRows(lines_, mvFrom); }

std::optional<MovementLine> MovementModel::line(int enr) const { return readRow(lines_, enr, mvFrom); }

bool MovementModel::editLine(int enr, const std::function<void(MovementLine &)> &edit) {
    return editRow(lines_, enr, mvFrom, mvValues, edit);
}

// Common path of the cell handlers. When the line cannot be edited nothing is marked as changed.
// Passing totals as false spares reading all the lines again, for a field that enters no sum or
// account, or for a caller such as reasonChanged that decides about the totals itself.
void MovementModel::lineEdited(int enr, const std::function<void(MovementLine &)> &edit, bool totals) {
    if (!editLine(enr, edit))
        return;
    SetChanged();
    if (totals)
        RecalcTotals();
}

int MovementModel::appendLine(MovementLine row) {
    // A row that arrives with a number still becomes a new one.
    row.ENr = 0;
    // Lines are numbered here for a new document only. A line that brings its own EilNr keeps it,
    // which lets the lines SpreadQuantity adds carry the number of the line they were split from.
    if (isNew && row.EilNr == 0)
        row.EilNr = ++lineCounter_;
    // The header's reason is a default: a reason already on the line wins, and 0 means none on
    // either side.
    if (headerReason_ != 0 && row.Priezastis == 0)
        row.Priezastis = headerReason_;
    return lines_.append(mvValues(row));
}

void MovementModel::updateLine(const MovementLine &row) { lines_.update(row.ENr, mvValues(row)); }

void MovementModel::updateLines(const QList<MovementLine> &rows) { lines_.update(valuesOf(rows, mvValues)); }

void MovementModel::removeLine(int enr) { lines_.remove(enr); }

void MovementModel::setLines(const QList<MovementLine> &rows) { lines_.replace(valuesOf(rows, mvValues)); }

QList<MovementAccountRow> MovementModel::accountRows() const { return readRows(accounts_, mvAccountFrom); }

void MovementModel::setAccountRows(const QList<MovementAccountRow> &rows) {
    accounts_.replace(valuesOf(rows, mvAccountValues));
}

// ---------------------------------------------------------------- state

int MovementModel::senderCode() const { return codeOf(senderText); }

int MovementModel::receiverCode() const { return codeOf(receiverText); }

// The place in the array is what identifies a button. The first flag follows unsaved changes, the
// third needs a document that is not new, the fourth one that is also editable, and the fifth
// follows printEnabled; the other four are constant.
std::array<int, 8> MovementModel::toolbarState() const {
    return {changed ? 1 : 0, 1, isNew ? 0 : 1, editable() && !isNew ? 1 : 0, printEnabled ? 1 : 0, 1, 1, 1};
}

QString MovementModel::totalText() const {
    return QString::asprintf("%22.2f", page == MovementPage::Sale ? saleTotal : costTotal);
}

// Padded on the left to 9 characters; a longer text is not cut.
QString MovementModel::quantityTotalText() const {
    return f_.quantityText(quantityTotal).rightJustified(9, u' ');
}

// ---------------------------------------------------------------- accounts of a line

MovementModel::LineAccounts MovementModel::accountsFor(int goods, int reason) {
    LineAccounts a;
    const auto g = goodsItem(goods);
    // An unknown item gives an empty group and found = false, yet the accounts are still worked
    // out, from the reason, the departments or the fallback.
    const QString group = g ? g->PirkSa.trimmed() : QString();
    a.found = g.has_value();
    a.stocked = g && g->Stocked;
    AccountChart &chart = *chart_;
    QString reasonAccount;
    if (reason != 0)
        reasonName(reason, &reasonAccount);
    // The debit is the first of these that is there: the reason's account, the receiver's own
    // account, the item's group with the receiver's suffix if the chart has it, the bare group.
    // With group 201 and suffix 5 the line gets 2015 when the chart holds 2015, otherwise 201.
    if (!reasonAccount.trimmed().isEmpty())
        a.debit = reasonAccount.trimmed();
    else if (!receiver_.account.trimmed().isEmpty())
        a.debit = receiver_.account.trimmed();
    else if (chart.exists(group + receiver_.suffix.trimmed()))
        a.debit = group + receiver_.suffix.trimmed();
    else
        a.debit = group;
    // The credit side goes through the same steps with the sender's account and suffix, but the
    // reason plays no part in it.
    if (!sender_.account.trimmed().isEmpty())
        a.credit = sender_.account.trimmed();
    else if (chart.exists(group + sender_.suffix.trimmed()))
        a.credit = group + sender_.suffix.trimmed();
    else
        a.credit = group;
    // Accounts not in the chart fall back to the one flagged 101.
    const QString fallback = core::companySettings().purchaseAccount(1);
    if (!chart.exists(a.debit))
        a.debit = fallback;
    if (!chart.exists(a.credit))
        a.credit = fallback;
    return a;
}

// For reason 0 nothing is read: the name comes back empty and `account` keeps what the caller had
// in it, so callers pass in an empty string.
QString MovementModel::reasonName(int reason, QString *account) {
    QString name;
    if (reason != 0)
        reasonOf(reads_->table(latin(NurasPriez::table_)), reason, &name, account);
    return name;
}

// While goodsOnce_ exists each answer is remembered, an item not found included, so a code is
// looked up once at most. The result is a copy, because a later insert may move the items held in
// the hash.
std::optional<core::CurrentGoodsRecord> MovementModel::goodsItem(int code) {
    if (!goodsOnce_)
        return reads_->lookups().findGoodsItem(code);
    auto it = goodsOnce_->constFind(code);
    if (it == goodsOnce_->constEnd())
        it = goodsOnce_->insert(code, reads_->lookups().findGoodsItem(code));
    return *it;
}

MovementModel::ListPrice MovementModel::listPriceAt(db::Table &k) {
    return ListPrice{k.field(kainos::Kaina).asFloat(), k.field(kainos::KainaSuPVM).asFloat()};
}

// The key holds the receiver's price list beside the item, so after a change of receiver the
// remembered prices of another list are not picked up. With pricesOnce_ set, a missing price is
// remembered as an empty answer.
std::optional<MovementModel::ListPrice> MovementModel::listPrice(int code) {
    const std::pair<int, int> key{code, receiver_.priceList};
    if (pricesOnce_) {
        const auto it = pricesOnce_->constFind(key);
        if (it != pricesOnce_->constEnd())
            return *it;
    }
    std::optional<ListPrice> p;
    db::Table &k = reads_->table(latin(kainos::table_));
    if (k.findKey({code, receiver_.priceList}))
        p = listPriceAt(k);
    if (pricesOnce_)
        pricesOnce_->insert(key, p);
    return p;
}

// Fills pricesOnce_ ahead for many items in one forward pass, after which listPrice answers from
// memory. Without that cache there is nowhere to keep the prices and nothing is read.
void MovementModel::readListPrices(QList<int> codes) {
    if (!pricesOnce_)
        return;
    // The cursor below moves forward from code to code, which works only for ascending codes
    // without repeats.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    const int list = receiver_.priceList;
    db::Table &k = reads_->table(latin(kainos::table_));
    // Walked in key order (item, list): the first row at or past a code's
    // is its row or says it has none; a few steps on lead from one code's
    // place to the next one's (past other lists of the items between). A
    // blank in the key leaves the code to a search.
    constexpr int kSteps = 4;
    // Where the cursor stands: on the row of `at`, every row before it
    // below the code asked.
    bool standing = false, pastEnd = false;
    std::pair<int, int> at;
    const auto read = [&] {
        if (k.eof() || k.field(kainos::Preke).isNull() || k.field(kainos::Kainorastis).isNull())
            return false;
        at = {int(k.field(kainos::Preke).asInteger()), int(k.field(kainos::Kainorastis).asInteger())};
        return true;
    };
    for (const int code : std::as_const(codes)) {
        const std::pair<int, int> want{code, list};
        std::optional<ListPrice> p;
        // For list 2 and the codes 10 and 11, with rows (10,2), (10,3), (11,1), (11,2), three
        // steps lead from the first price to the second. If four steps still end below the wanted
        // key, the search below takes over, so an item with many lists does not cost a long walk.
        for (int step = 0; standing && at < want && step < kSteps; ++step) {
            k.next();
            pastEnd = k.eof();
            standing = read();
        }
        // A search is needed at the start, after a blank key, or when the steps fell short. Once
        // the end is passed none is made, since the codes ascend and nothing can follow. A cursor
        // already beyond the wanted key stays where it is: that row shows the price is missing and
        // may serve a later code.
        if (!pastEnd && !(standing && !(at < want))) {
            k.findNearest({code, list});
            pastEnd = k.eof();
            standing = read();
        }
        if (pastEnd) {
            // No row at or past it: none for this code nor the ones after.
        } else if (!standing) {
            // This moves the cursor while standing remains false, so the next code begins with a
            // search and not with steps from here.
            if (k.findKey({code, list}))
                p = listPriceAt(k);
        } else if (at == want) {
            p = listPriceAt(k);
        }
        // Codes without a price are stored too, as an empty answer, so listPrice does not search
        // for them again.
        pricesOnce_->insert(want, p);
    }
}

// Returns false, with the row untouched, when the item is not found. With `filling` false only the
// two accounts are refreshed; with true the name, unit, article and stocked flag are taken from
// the item as well, and the prices and expiry only where they are still empty. The row is changed
// in memory, and writing it is up to the caller.
bool MovementModel::fillFromGoods(MovementLine &row, bool filling) {
    const auto g = goodsItem(row.Kodas);
    if (!g)
        return false;
    const LineAccounts a = accountsFor(row.Kodas, row.Priezastis);
    if (!filling) {
        row.Bsask = a.debit;
        row.Ksask = a.credit;
        return true;
    }
    const core::CompanySettings &cs = core::companySettings();
    row.Pavadinimas = g->PrPav;
    row.Mvnt = g->Vienet;
    // A price below 0.00001 counts as not entered, so a price typed or taken from a lot beforehand
    // survives. Callers that need a particular price set it before this call, or overwrite it
    // afterwards as ShowDocument does.
    if (page == MovementPage::Cost && row.Kaina < 0.00001)
        row.Kaina = row.Kain = f_.price(g->Kaina);
    // A row in the receiver's price list comes before the item's own prices, even when the listed
    // price is 0. With VidinioPardKainaSuPVM at 1 both sale price fields get the same figure;
    // otherwise PardKaina gets the one from the KainaSuPVM field.
    if (row.PardKaina < 0.00001) {
        if (const std::optional<ListPrice> p = listPrice(row.Kodas)) {
            row.PardKainaBePVM = p->net;
            row.PardKaina = cs.VidinioPardKainaSuPVM == 1 ? p->net : p->withVat;
        } else {
            row.PardKainaBePVM = g->RKaina;
            row.PardKaina = cs.VidinioPardKainaSuPVM == 1 ? g->RKaina : g->KainaSuPVM;
        }
    }
    row.Bsask = a.debit;
    row.Ksask = a.credit;
    row.Sand = a.stocked;
    row.Artikulas = g->Artikulas;
    // Repeats the expiry last entered through expiryExit, so that a run of lines with the same
    // date needs it typed once.
    if (row.GaliojaIki.trimmed().isEmpty())
        row.GaliojaIki = lastExpiry;
    return true;
}

bool MovementModel::FillLineFromGoods(int enr, bool filling) {
    auto row = line(enr);
    if (!row)
        return false;
    const bool found = fillFromGoods(*row, filling);
    if (found)
        updateLine(*row);
    return found;
}

// Measures the line against the sender's lots at its price and sets its quantity, balance and sums
// in place; the caller writes the row. Lots are walked by cost and then date until the quantity is
// used up. `band` supplies lots read earlier, in which case the lot table is not touched, and
// `start` receives the first lot left in the band for a later issue to begin from.
void MovementModel::lineAmount(MovementLine &row, LotWalkStart *start, const QList<LotInBand> *band) {
    if (!editable())
        return;
    double q = f_.quantity(row.Kiekis);
    const double p = f_.price(row.Kaina);
    double rest = q, covered = 0, amount = 0;
    const bool atCost = page == MovementPage::Cost;
    // The walk below over lots read before: the same tests and sums.
    const auto take = [&](double kiekis, double kaina, double suma, double pardkie, double pardSum) {
        const double remaining = kiekis - pardkie;
        // The lot range is only a band around the price, so the cost is tested again here,
        // together with whether anything is left in the lot.
        if (std::abs(kaina - p) > 0.00001 || std::abs(remaining) <= 0.00001)
            return;
        double taken = 0;
        // A lot taken whole gives what is left of its sum, not quantity times price, so no cents
        // remain on an emptied lot. For 5 pieces at 2.00 against a lot with 3 pieces and 6.01
        // left, then a larger one, the amount is 6.01 + round2(2 x 2.00) = 10.01. A quantity equal
        // to the remainder also takes the lot whole.
        if (rest < remaining) {
            taken = rest;
            amount += round2(rest * p);
        } else {
            taken = remaining;
            amount += suma - pardSum;
        }
        covered += taken;
        rest -= taken;
    };
    if (row.Sand && atCost && band) {
        // Gives the same kind of start the lots-left statement would note. An empty band leaves
        // `any` false, meaning that nothing in it was left.
        if (start) {
            *start = LotWalkStart{p - 0.00001, p + 0.00001, false, {}, {}, 0};
            if (!band->isEmpty()) {
                start->any = true;
                start->cost = band->first().cost;
                start->date = band->first().date;
                start->rid = band->first().rid;
            }
        }
        for (qsizetype i = 0; rest >= 0.00001 && i < band->size(); ++i) {
            const LotInBand &l = band->at(i);
            take(l.Kiekis, l.Kaina, l.Suma, l.Pardkie, l.PardSum);
        }
    } else if (row.Sand && atCost) {
        // The sender's lots at the line's price, date and used-up flag aside.
        db::Table &lots = reads_->table(LotTable());
        const QString byPrice = QStringLiteral("Pkodas;Prkodas;Kaina;Data");
        // FillAllBalances walks the same table through another index, so the index is checked on
        // each call and set again only if it differs.
        if (lots.indexFields().join(u';').compare(byPrice, Qt::CaseInsensitive) != 0)
            lots.setIndexFields(byPrice);
        // Those with something left only (a lot with less than the 0.00001
        // passed over below is not read through the cursor). For the save's
        // issue the first lot the movement's issue would not pass over
        // (0.0000009) is noted: the statement keeps those too.
        LotsLeftAtPrice &left = reads_->lotsLeft();
        QList<qint64> rows;
        if (left.available()) {
            rows = left.rows(senderCode(), row.Kodas, p - 0.00001, p + 0.00001, start ? 0.00000045 : 0.000005, start);
            // The rows are reached by their row ids, so a range left on the cursor by an earlier
            // use is cleared.
            lots.setRange({}, {});
        } else {
            lots.setRange({senderCode(), row.Kodas, p - 0.00001}, {senderCode(), row.Kodas, p + 0.00001});
        }
        const LotReader read(lots);
        qsizetype next = 0;
        // Each lot of the list by its row, or the range's in turn.
        const auto step = [&]() -> bool {
            if (!left.available()) {
                if (next++ == 0)
                    lots.first();
                else
                    lots.next();
                return !lots.eof();
            }
            // A row id that can no longer be reached is passed over; the walk ends when the list
            // does.
            while (next < rows.size())
                if (lots.gotoBookmark(db::Bookmark{rows.at(next++)}))
                    return true;
            return false;
        };
        while (rest >= 0.00001 && step()) {
            const Lot lot = read.at();
            take(lot.Kiekis, lot.Kaina, lot.Suma, lot.Pardkie, lot.PardSum);
        }
    } else {
        // On the sale page, and for goods that are not stocked, no lot is read: the amount is
        // quantity times price as entered, and covered stays 0.
        amount = row.Kiekis * row.Kaina;
    }
    // On the cost page no more can be moved than the lots cover. Asked for 5 with 3 covered, the
    // user is told the price and the 3, and the line goes on with 3; the amount already holds the
    // sums of those 3 alone. keepQuantities_ switches both the message and the cut off.
    if (atCost && std::abs(q - covered) > 0.00001 && !keepQuantities_) {
        refuseOverBalance(p, covered);
        q = f_.quantity(covered);
    }
    // While all balances are shown, Likutis holds the whole balance gathered by FillAllBalances.
    // The covered part would overwrite it, and transferAllBalances takes its quantities from
    // there.
    if (!allBalances)
        row.Likutis = covered;
    // A quantity that rounds to nothing becomes 0 on the cost page, while the sale page keeps what
    // was entered.
    row.Kiekis = std::abs(q) > 0.00009 ? q : (atCost ? 0 : row.Kiekis);
    if (std::abs(p) > 0.00009)
        row.Kaina = p;
    if (std::abs(covered) > 0.00009)
        row.Nur_Kiek = covered;
    row.Suma = round2(amount);
    // The sale sum uses the quantity after any cut above, so this has to stay below the line that
    // sets Kiekis.
    if (page == MovementPage::Sale || core::companySettings().PirkimaiPardKaina)
        row.PardSuma = round2(row.Kiekis * row.PardKaina);
}

void MovementModel::LineAmount(int enr) {
    auto row = line(enr);
    if (!row)
        return;
    lineAmount(*row);
    updateLine(*row);
}

// Reads the whole buffer back. A caller that still holds the rows it has just written passes them
// to recalcTotals and spares that read.
void MovementModel::RecalcTotals() { recalcTotals(lines()); }

MovementLine MovementModel::storedLine(const MovementLine &row) { return mvStored(row); }

// Takes rows as they were handed to the buffer and passes each through mvStored, so the totals and
// account groups come out as they would from a read of the buffer. An empty list gives zero totals
// and, for an unconfirmed document, an empty preview.
void MovementModel::recalcTotals(const QList<MovementLine> &written) {
    costTotal = saleTotal = quantityTotal = 0;
    QMap<std::tuple<QString, int, int>, MovementAccountRow> rows;
    const bool salePrices = core::companySettings().PirkimaiPardKaina;
    for (const MovementLine &given : written) {
        const MovementLine l = mvStored(given);
        costTotal += l.Suma;
        saleTotal += l.PardSuma;
        quantityTotal += l.Kiekis;
        // The preview of a confirmed document comes from its stored entries through
        // readStoredAccounts and is not rebuilt from the lines.
        if (confirmed)
            continue;
        // With PirkimaiPardKaina on, the entry is made at the sale sum, unless that is under a
        // cent, in which case the cost sum stands in.
        const double amount = salePrices && std::abs(l.PardSuma) > 0.009 ? l.PardSuma : l.Suma;
        // Every line adds the same amount to one debit and one credit, so the two columns balance.
        // A line of 100 from 201 to 2015 gives 2015 a Dsuma and 201 a Ksuma of 100. The key is in
        // capitals, so spellings that differ in case share a row, which shows the last one met.
        MovementAccountRow &d = rows[{l.Bsask.trimmed().toUpper(), l.Projekt, l.Objekt}];
        d.Bsask = l.Bsask.trimmed();
        d.Projekt = l.Projekt;
        d.Objekt = l.Objekt;
        d.Dsuma += amount;
        MovementAccountRow &c = rows[{l.Ksask.trimmed().toUpper(), l.Projekt, l.Objekt}];
        c.Bsask = l.Ksask.trimmed();
        c.Projekt = l.Projekt;
        c.Objekt = l.Objekt;
        c.Ksuma += amount;
    }
    if (!confirmed)
        setAccountRows(rows.values());
}

// Spreads a quantity of the chosen line's item over the sender's lots, giving one line per lot
// price. What is needed of the chosen line is read first, because the loop below may remove that
// very line.
void MovementModel::SpreadQuantity(int enr, double quantity) {
    const auto current = line(enr);
    if (!current)
        return;
    const int goods = current->Kodas;
    const int lineNo = current->EilNr;
    const QString article = current->Artikulas;
    const double salePrice = current->PardKaina;
    const LineAccounts a = accountsFor(goods, current->Priezastis);
    // lines() returns a list of its own, so removing rows from the buffer does not disturb this
    // loop.
    for (const MovementLine &r : lines()) {
        if (r.Kodas != goods)
            continue;
        // A line without a price matches no lot price, so it goes; the priced lines stay and may
        // receive portions again.
        if (r.Kaina == 0) {
            removeLine(r.ENr);
            continue;
        }
        MovementLine z = r;
        // Quantity and balance start again from zero before the portions are put in.
        z.Kiekis = z.Likutis = z.Nur_Kiek = z.Nur_Sum = 0;
        updateLine(z);
    }
    for (const LotPortion &p : spreadOverLots(senderCode(), goods, quantity, true)) {
        // A new line of the lot's price takes the chosen line's accounts.
        std::optional<MovementLine> row = line(lineAtPrice(goods, p.price, [&] {
            MovementLine r;
            r.Kodas = goods;
            r.Kain = r.Kaina = p.price;
            r.Bsask = a.debit;
            r.Ksask = a.credit;
            r.Artikulas = article;
            r.Sand = a.stocked;
            r.PardKaina = salePrice;
            r.EilNr = lineNo;
            fillFromGoods(r, true);
            return appendLine(r);
        }));
        // Several lots of one price end up on the same line, so the portion goes on top of what
        // the earlier ones left there. The row is read from the buffer anew for each portion and
        // written back before the next.
        addPortion(p, row->Kiekis, row->Likutis, row->Nur_Sum, row->Suma, row->Kaina);
        // Lines that already existed are also valued at the chosen line's sale price here, though
        // their own PardKaina is left as it was.
        row->PardSuma = round2(row->Kiekis * salePrice);
        updateLine(*row);
    }
    SetChanged();
    RecalcTotals();
}

// Shows everything the sender has on hand: the open lots are gathered by item and price into
// Likutis and Nur_Sum, on lines already there or on new ones. Quantities to move are not set here;
// transferAllBalances does that. Existing balances are zeroed first, so a second call does not
// count them twice.
void MovementModel::FillAllBalances() {
    QList<MovementLine> rows = lines();
    for (MovementLine &r : rows)
        r.Likutis = r.Nur_Sum = 0;
    db::Table &lots = reads_->table(LotTable());
    for (const Lot &lot : OpenLotsOfDepartment(lots, senderCode())) {
        const double remaining = lot.Kiekis - lot.Pardkie;
        // Lots dated after the movement cannot be part of it. The dates are compared as text,
        // which follows the calendar only when they are written with the year first.
        if (lot.Data > date || std::abs(remaining) < 0.00001)
            continue;
        // Lots are grouped by their rounded price: with two price decimals, costs of 2.001 and
        // 2.004 share the line at 2.00.
        const double price = f_.price(lot.Kaina);
        // The match is on Kain, not Kaina: priceExit leaves Kain alone while all balances are
        // shown, so a line whose price was retyped is still found under its lot price.
        auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const MovementLine &r) { return r.Kodas == lot.Prkodas && f_.samePrice(r.Kain, price); });
        if (row == rows.end()) {
            MovementLine r;
            r.Kodas = lot.Prkodas;
            r.Kain = r.Kaina = price;
            r.Sand = true;
            if (isNew)
                r.EilNr = ++lineCounter_;
            fillFromGoods(r, true);
            // fillFromGoods has just set Sand from the item's own record; a line that comes from
            // lots counts as stocked whatever that says.
            r.Sand = true;
            rows << r;
            // Appending may move the rows, so the iterator is taken again after it.
            row = rows.end() - 1;
        }
        row->Likutis += remaining;
        row->Nur_Sum += lot.Suma - lot.PardSum;
    }
    setLines(rows);
    // From here on lineAmount leaves Likutis alone and priceExit leaves Kain alone.
    allBalances = true;
}

void MovementModel::transferAllBalances() {
    QList<MovementLine> rows = lines();
    for (MovementLine &r : rows) {
        // Relies on Likutis as FillAllBalances left it. lineAmount then checks this quantity
        // against the lots at the line's price and may lower it.
        r.Kiekis = f_.quantity(r.Likutis);
        lineAmount(r);
    }
    setLines(rows);
    SetChanged();
    RecalcTotals();
}

// ---------------------------------------------------------------- header

void MovementModel::clearHeader() {
    // The number, the date and headerReason_ are not touched here.
    senderText.clear();
    senderName.clear();
    receiverText.clear();
    receiverName.clear();
    comment.clear();
    orderText.clear();
    reasonText.clear();
    personText.clear();
    personName.clear();
    clientText.clear();
    clientName.clear();
    movementKind = 0;
    // A -99 left over from the former document would let senderExit accept the code -99 in the
    // next one.
    storedRpoz = 0;
}

// Loads the movement that `number` names, in a fixed order: header, departments, lines, totals.
// The departments come before the lines because fillFromGoods takes accounts and list prices from
// them. When the number is not found, the header and the lines are left empty and printing is off.
void MovementModel::ShowDocument() {
    chart_ = std::make_unique<AccountChart>(dataFolder_);
    // The buffer emptied, filled again and the accounts shown: one commit
    // of the work folder.
    db::Transaction shown{db::Transaction::Deferred{}};
    work_.empty(linesTable_);
    allBalances = false;
    confirmed = false;
    clearHeader();
    db::Table h(dataFolder_, latin(Pvid1::table_));
    h.open(db::OpenMode::ReadOnly);
    const bool found = h.findKey({number});
    core::ReferenceLookups refs(dataFolder_);
    if (found) {
        numberText = QString::number(number);
        date = h.field(Pvid1::Data).asString();
        senderText = h.field(Pvid1::Siuntejas).asString();
        receiverText = h.field(Pvid1::Gavejas).asString();
        comment = h.field(Pvid1::Koment).asString();
        orderText = h.field(Pvid1::Uzsakymas).asString();
        clientText = h.field(Pvid1::Tpkodas).asString().trimmed();
        personText = h.field(Pvid1::IsKur).asString().trimmed();
        confirmed = mvConfirmedText(h.field(Pvid1::Tpoz).asString());
        storedRpoz = int(h.field(Pvid1::Rpoz).asInteger());
        if (!clientText.isEmpty()) {
            movementKind = 1;
            if (const auto c = refs.findClient(clientText.toInt()))
                clientName = c->TPav;
        }
    }
    sender_.clear();
    receiver_.clear();
    // Such a document has no sending department to look up: the name is fixed and sender_ stays
    // cleared, so the credit account comes from the item's group.
    if (storedRpoz == -99) {
        senderName = QStringLiteral("Likutis");
    } else if (const auto d = refs.findDepartment(senderCode())) {
        senderName = d->Pava;
        sender_.take(*d);
    }
    if (const auto d = refs.findDepartment(receiverCode())) {
        receiverName = d->Pava;
        receiver_.take(*d);
    }
    if (!personText.isEmpty())
        if (const auto e = refs.findEmployee(personText.toInt()))
            personName = (*e)[0];
    refs.CloseLookupTables();
    readOnly_ = confirmed;
    isNew = false;
    copy = false;
    lineCounter_ = 0;
    headerReason_ = 0;
    if (found) {
        QList<MovementLine> buffer;
        core::ReferenceLookups texts(dataFolder_);
        db::Table l(dataFolder_, latin(pvid2::table_));
        l.open(db::OpenMode::ReadOnly);
        l.setIndexFields(QStringLiteral("Nr;Eilnr;Prkodas"));
        l.setRange({number}, {number});
        l.readEveryField();  // most of each stored line is shown
        bool first = true;
        // The fields by their positions, found at the first row: a field
        // asked by name costs its name's conversion and search at every row.
        std::optional<StoredLineFields> fields;
        for (l.first(); !l.eof(); l.next()) {
            if (!fields)
                fields.emplace(l);
            const StoredLineFields &at = *fields;
            const int goods = int(l.fieldByPos(at.Prkodas).asInteger());
            const double price = l.fieldByPos(at.Kaina).asFloat();
            const int lineNo = int(l.fieldByPos(at.Eilnr).asInteger());
            const int reason = int(l.fieldByPos(at.Priezastis).asInteger());
            // The header shows the reason of the first stored line, and the name of that reason
            // serves as the comment when none was stored.
            if (first) {
                first = false;
                headerReason_ = reason;
                reasonText = reason != 0 ? QString::number(reason) : QString();
                if (comment.trimmed().isEmpty())
                    comment = reasonName(reason);
            }
            // Stored rows with the same item, price and line number are shown as one line: rows of
            // 3 and 2 pieces give a line of 5. The price is compared exactly, so a difference in
            // the last decimal keeps rows apart.
            auto same = std::find_if(buffer.begin(), buffer.end(), [&](const MovementLine &b) {
                return b.Kodas == goods && b.Kaina == price && b.EilNr == lineNo;
            });
            if (same == buffer.end()) {
                MovementLine b;
                b.Kodas = goods;
                b.Priezastis = reason;
                fillFromGoods(b, true);
                // The stored prices are put in after fillFromGoods, which would otherwise fill a
                // price of 0 with the item's present one.
                b.Kain = b.Kaina = price;
                b.EilNr = lineNo;
                b.PardKaina = l.fieldByPos(at.PardavimoKaina).asFloat();
                b.Kiekis = b.FizinisKiekis = b.Suma = b.PardSuma = 0;
                buffer << b;
                same = buffer.end() - 1;
            }
            // Quantities and sums add up over the merged rows, while expiry, project, object and
            // reason end up as the last row has them. A box entry in TarosSk takes the place of
            // the expiry, and a blank stored account leaves the one worked out by fillFromGoods.
            same->Kiekis += l.fieldByPos(at.Prkiekis).asFloat();
            same->FizinisKiekis += l.fieldByPos(at.FizinisKiekis).asFloat();
            same->Suma += l.fieldByPos(at.Prsuma).asFloat();
            same->PardSuma += l.fieldByPos(at.PardavimoSuma).asFloat();
            const QString boxes = l.fieldByPos(at.TarosSk).asString().trimmed();
            same->GaliojaIki = boxes.isEmpty() ? l.fieldByPos(at.GaliojaIki).asString() : boxes;
            same->Projekt = int(l.fieldByPos(at.Projekt).asInteger());
            same->Objekt = int(l.fieldByPos(at.Objekt).asInteger());
            same->Priezastis = reason;
            if (!l.fieldByPos(at.Bsask).asString().trimmed().isEmpty())
                same->Bsask = l.fieldByPos(at.Bsask).asString().trimmed();
            same->TekstoNr = int(l.fieldByPos(at.TekstoNr).asInteger());
            if (same->TekstoNr != 0)
                same->Pastaba = texts.goodsText(goods, same->TekstoNr);
            // The reason's name stands in as the note when the line has no text of its own.
            if (same->Pastaba.trimmed().isEmpty() && reason != 0)
                same->Pastaba = reasonName(reason);
            lineCounter_ = std::max(lineCounter_, lineNo);
        }
        texts.CloseLookupTables();
        // A confirmed document keeps its stored sums. An unconfirmed one is measured again against
        // the lots as they are now, so its quantities and sums may come out different from the
        // stored ones.
        if (!confirmed)
            for (MovementLine &b : buffer)
                lineAmount(b);
        setLines(buffer);
        recalcTotals(buffer);
    } else {
        recalcTotals({});  // the buffer emptied above
    }
    if (confirmed)
        readStoredAccounts();
    confirmBox = confirmed;
    changed = false;
    printEnabled = found;
    shown.commit();
}

void MovementModel::readStoredAccounts() {
    // The preview holds one row per account, project and object: both sides
    // of an account come together.
    QMap<std::tuple<QString, int, int>, MovementAccountRow> rows;
    db::Table t(dataFolder_, latin(pvid3::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setRange({number}, {number});
    for (t.first(); !t.eof(); t.next()) {
        const QString account = t.field(pvid3::Bsask).asString().trimmed();
        const int project = int(t.field(pvid3::Projekt).asInteger());
        const int object = int(t.field(pvid3::Objekt).asInteger());
        // Capitals in the key bring spellings that differ in case together. A row with Sapoz 1
        // goes to Dsuma, any other to Ksuma: 100 with Sapoz 1 and 30 with another value on the
        // same account show as one row holding both sums.
        MovementAccountRow &r = rows[{account.toUpper(), project, object}];
        r.Bsask = account;
        r.Projekt = project;
        r.Objekt = object;
        (t.field(pvid3::Sapoz).asInteger() == 1 ? r.Dsuma : r.Ksuma) += t.field(pvid3::Suma).asFloat();
    }
    setAccountRows(rows.values());
}

// Starts a new movement. A copy is loaded by ShowDocument from the document in `number`, so the
// new number may be drawn only after that.
void MovementModel::Nforma(bool asCopy) {
    readOnly_ = false;
    // The offer to save comes before the buffer is emptied; later the lines it could save would be
    // gone.
    OfferSave();
    chart_ = std::make_unique<AccountChart>(dataFolder_);
    work_.empty(linesTable_);
    isNew = true;
    headerReason_ = 0;
    sender_.clear();
    receiver_.clear();
    allBalances = false;
    lineCounter_ = 0;
    if (asCopy) {
        ShowDocument();
        // ShowDocument has just set these flags for a stored document, confirmed perhaps, so they
        // are turned round here to make an editable new one.
        isNew = true;
        copy = true;
        confirmed = false;
        readOnly_ = false;
    } else {
        const core::CompanySettings &cs = core::companySettings();
        const QString today = core::systemDateText(core::today());
        // The date set in TIK_DATA_E2 is used when it is filled in and not after today, otherwise
        // today. The two are compared as text.
        date = !cs.TIK_DATA_E2.trimmed().isEmpty() && cs.TIK_DATA_E2.trimmed() <= today ? cs.TIK_DATA_E2.trimmed()
                                                                                      : today;
        clearHeader();
        confirmed = false;
        copy = false;
        setAccountRows({});
        costTotal = saleTotal = quantityTotal = 0;
    }
    number = nextNumber();
    numberText = QString::number(number);
    confirmBox = false;
    readOnly_ = false;
    printEnabled = false;
    // A copy already holds lines that are stored nowhere under the new number, so it counts as
    // changed; an empty movement does not.
    changed = asCopy;
}

void MovementModel::takeHandOver(int documentToOpen, bool newRequested, bool copyRequested) {
    // -1 means that nothing was handed over, and the model stays as it is.
    if (documentToOpen == -1)
        return;
    if (newRequested) {
        // `number` has to be set before Nforma, which copies whatever document it names.
        if (copyRequested && documentToOpen > 0) {
            number = documentToOpen;
            ShowDocument();
        }
        Nforma(copyRequested);
        return;
    }
    number = documentToOpen;
    ShowDocument();
}

bool MovementModel::CheckNumber() { return numberLeft(isNew || copy); }

bool MovementModel::senderExit() {
    // The code -99 is accepted only in a document stored with Rpoz -99; in others it goes through
    // the department check like any code.
    if (storedRpoz == -99 && senderCode() == -99) {
        sender_.clear();
        senderName = QStringLiteral("Likutis");
        return true;
    }
    return departmentLeft(senderText, senderCode(), senderName, sender_).has_value();
}

bool MovementModel::receiverExit() {
    return departmentLeft(receiverText, receiverCode(), receiverName, receiver_).has_value();
}

void MovementModel::personExit() {
    personName.clear();
    if (personText.trimmed().isEmpty())
        return;
    core::ReferenceLookups refs(dataFolder_);
    const auto e = refs.findEmployee(personText.trimmed().toInt());
    if (!e) {
        // An unknown employee is reported and the typed code is cleared, so it does not stay in
        // the header; clientExit leaves the text in place.
        answers.show(core::Ask::notice(7, personText.trimmed()));
        personText.clear();
        return;
    }
    personName = (*e)[0];
}

bool MovementModel::reasonExit() {
    if (!reasonLeft(headerReason_))
        return false;
    // The reason's name, cut to the comment's 60, becomes the comment.
    const QString name = reasonName(headerReason_);
    if (!name.isEmpty())
        comment = name.left(60);
    return true;
}

void MovementModel::clientExit() {
    clientName.clear();
    // 0 is no client, as nothing typed is.
    if (documents::NoCodeTyped(clientText))
        return;
    const std::optional<int> code = documents::TypedCode(clientText);
    core::ReferenceLookups refs(dataFolder_);
    // A text that gives no code is treated like a code without a client: the name stays empty and
    // the user is told.
    if (const auto c = code ? refs.findClient(*code) : std::nullopt)
        clientName = c->TPav;
    else
        answers.show(core::Ask::notice(7, clientText.trimmed()));
}

void MovementModel::commentChanged(const QString &text) {
    if (text.size() > 60) {
        answers.show(core::Ask::notice(21, QStringLiteral("60")));
        comment = text.left(60);
    } else {
        comment = text;
    }
    SetChanged();
}

void MovementModel::confirmClicked(bool ticked) {
    // A confirmed document cannot be unticked here: the box is set back. Ticking an unconfirmed
    // one needs at least one line and locks it at once through readOnly_; unticking opens it
    // again.
    if (confirmed) {
        confirmBox = true;
        return;
    }
    if (ticked && lineCount() == 0) {
        confirmBox = false;
        return;
    }
    confirmBox = ticked;
    readOnly_ = ticked;
    SetChanged();
}

// ---------------------------------------------------------------- lines

bool MovementModel::goodsEntered(int enr, int code) {
    auto row = line(enr);
    if (!row || !editable())
        return false;
    row->Kodas = code;
    // Noted before fillFromGoods, which puts the item's own price into an empty Kaina, after which
    // a typed price could not be told from a filled one.
    const bool priced = row->Kaina >= 0.00001;
    if (!fillFromGoods(*row, true)) {
        answers.show(core::Ask::notice(7, QString::number(code)));
        // The line stays in the buffer with the code 0, so what else was entered on it is not
        // lost.
        row->Kodas = 0;
        updateLine(*row);
        return false;
    }
    // A price the user had entered is kept. Otherwise the lots decide, with the item's price just
    // filled in passed along. The amount is not worked out here; that happens when the quantity or
    // the price is left.
    if (!priced && page == MovementPage::Cost && row->Sand)
        row->Kain = row->Kaina = priceFromLots(senderCode(), code, row->Kaina);
    updateLine(*row);
    SetChanged();
    return true;
}

void MovementModel::articleEntered(int enr, const QString &article) {
    if (const std::optional<int> goods = goodsOfArticle(article))
        goodsEntered(enr, *goods);
}

void MovementModel::quantityExit(int enr, double quantity) {
    if (editable())
        lineEdited(enr, [&](MovementLine &r) {
            r.Kiekis = quantity;
            lineAmount(r);
        });
}

void MovementModel::priceExit(int enr, double price) {
    if (editable())
        lineEdited(enr, [&](MovementLine &r) {
            r.Kaina = price;
            // With all balances shown, Kain remains the lot price by which FillAllBalances finds
            // the line again.
            if (!allBalances)
                r.Kain = r.Kaina;
            lineAmount(r);
        });
}

void MovementModel::salePriceExit(int enr, double price) {
    if (editable())
        lineEdited(enr, [&](MovementLine &r) {
            r.PardKaina = price;
            // A sale price has no bearing on the lots, so the line is not measured again; only its
            // sale sum changes.
            r.PardSuma = round2(r.Kiekis * price);
        });
}

void MovementModel::expiryExit(int enr, const QString &text) {
    lineEdited(
        enr,
        [&](MovementLine &r) {
            r.GaliojaIki = text;
            // With Dezes on, the field is kept as typed and not turned into a date. Otherwise the
            // date is normalized and remembered, and fillFromGoods puts it on later lines whose
            // expiry is empty.
            if (!core::companySettings().Dezes && !text.trimmed().isEmpty()) {
                r.GaliojaIki = core::NormalizeDateText(text);
                lastExpiry = r.GaliojaIki;
            }
        },
        false);
}

void MovementModel::reasonChanged(int enr, int reason) {
    // Carried out of the edit below: the preview needs rebuilding only if the line has an amount
    // to move to another account. It stays 0 when the line is not found.
    double amount = 0;
    lineEdited(
        enr,
        [&](MovementLine &r) {
            r.Priezastis = reason;
            QString account;
            const QString name = reasonName(reason, &account);
            // A reason without a name or an account changes neither the note nor the debit
            // account, only the code on the line.
            if (!name.isEmpty() && !account.trimmed().isEmpty()) {
                r.Pastaba = name;
                r.Bsask = account.trimmed();
            }
            amount = r.Suma;
        },
        false);
    if (std::abs(amount) > 0.009)
        RecalcTotals();
}

void MovementModel::projectChanged(int enr, int project) {
    lineEdited(enr, [&](MovementLine &r) { r.Projekt = project; });
}

void MovementModel::objectChanged(int enr, int object) {
    lineEdited(enr, [&](MovementLine &r) { r.Objekt = object; });
}

void MovementModel::physicalChanged(int enr, double quantity) {
    lineEdited(enr, [&](MovementLine &r) { r.FizinisKiekis = quantity; }, false);
}

void MovementModel::noteChanged(int enr, const QString &text) {
    lineEdited(enr, [&](MovementLine &r) { r.Pastaba = text; }, false);
}

bool MovementModel::deleteLine(int enr) {
    if (!removeAsked(enr))
        return false;
    RecalcTotals();
    return true;
}

void MovementModel::spreadChosen(int enr, double quantity) { SpreadQuantity(enr, quantity); }

void MovementModel::takeChosenPrice(int enr, double price, const QString &text) {
    lineEdited(enr, [&](MovementLine &r) {
        // Both prices are set even while all balances are shown, unlike in priceExit, and the line
        // is measured against the lots at the chosen price.
        r.Kain = r.Kaina = price;
        if (!text.trimmed().isEmpty())
            r.Pastaba = text.trimmed();
        lineAmount(r);
    });
}

void MovementModel::applySalePriceChoice(int enr, double price) {
    lineEdited(enr, [&](MovementLine &r) { r.PardKaina = price; }, false);
}

void MovementModel::orderExit() {
    // The page is switched before any line is filled, so fillFromGoods puts no cost price on the
    // order's lines. It is switched even when the order text turns out not to be a number.
    page = MovementPage::Sale;
    bool ok = false;
    const int order = orderText.trimmed().toInt(&ok);
    if (!ok)
        return;
    // The order's last amendment.
    db::Table h(dataFolder_, latin(sutart1::table_));
    h.open(db::OpenMode::ReadOnly);
    h.setRange({2, order}, {2, order});
    qint64 amendment = 0;
    bool found = false;
    for (h.first(); !h.eof(); h.next())
        if (h.field(sutart1::Paskutinis).asBoolean()) {
            amendment = h.field(sutart1::Pakeitimas).asInteger();
            found = true;
            break;
        }
    if (!found)
        return;
    db::Table l(dataFolder_, latin(sutart3::table_));
    l.open(db::OpenMode::ReadOnly);
    l.setRange({2, order}, {2, order});
    struct OrderLine {
        int goods;
        double quantity, price, sum, percent;
    };
    QList<OrderLine> orderLines;
    for (l.first(); !l.eof(); l.next()) {
        // The range holds the lines of all amendments of the order; those of the one flagged
        // Paskutinis are taken.
        if (l.field(sutart3::Pakeitimas).asInteger() != amendment)
            continue;
        orderLines << OrderLine{int(l.field(sutart3::PrKodas).asInteger()), l.field(sutart3::Kiekis).asFloat(),
                                l.field(sutart3::Kaina).asFloat(), l.field(sutart3::Suma).asFloat(),
                                l.field(sutart3::Proc).asFloat()};
    }
    if (!orderLines.isEmpty() && lineCount() > 0) {
        const core::Answer a = answers.answer(core::Ask::question(
            0, QStringLiteral("Ar prieš įrašant užsakymo prekes, ištrinti esančias prekes?")));
        // Yes replaces the present lines, No adds to them, and any other answer leaves the buffer
        // as it was.
        if (a == core::Answer::Yes)
            work_.empty(linesTable_);
        else if (a != core::Answer::No)
            return;
    }
    documents::OneWorkWrite write;  // the order's lines in one write
    for (const OrderLine &o : std::as_const(orderLines)) {
        MovementLine r;
        r.Kodas = o.goods;
        r.Kiekis = f_.quantity(o.quantity);
        // The percent is added to the order's price: 10.00 with 20 gives 12.00, and a negative
        // percent lowers it. The price is set before fillFromGoods, which then leaves it alone
        // unless it is nearly 0.
        r.PardKaina = std::abs(o.percent) > 0.009 ? f_.salePrice(o.price + o.price * o.percent / 100) : f_.salePrice(o.price);
        fillFromGoods(r, true);
        // The sale sum is the order's own, rounded, and not quantity times the price above, so the
        // percent does not change it.
        r.PardSuma = round2(o.sum);
        appendLine(r);
    }
    write.commit();
    SetChanged();
    RecalcTotals();
}

// ---------------------------------------------------------------- workbook

void MovementModel::importWorkbook(const QString &path) {
    // A ticked box has already locked the lines, so nothing is read in.
    if (confirmBox)
        return;
    QList<WorkbookLine> read;
    if (!readWorkbookLines(path, &read))
        return;
    const core::CompanySettings &cs = core::companySettings();
    // Each row's goods item read once, for its price and its line alike: the
    // items of the whole workbook together, as a save reads its lines'.
    const bool ownGoods = !goodsOnce_;
    if (ownGoods)
        goodsOnce_ = std::make_unique<QHash<int, std::optional<core::CurrentGoodsRecord>>>();
    // A cache made here has to go on every way out, or later edits would be answered with the
    // items as they were at the import. One that was already there belongs to the caller and
    // stays.
    const auto forget = qScopeGuard([&] {
        if (ownGoods)
            goodsOnce_.reset();
    });
    {
        QList<int> codes;
        codes.reserve(read.size());
        for (const WorkbookLine &l : std::as_const(read))
            codes << l.code.value_or(0);
        goodsOnce_->insert(reads_->lookups().findGoodsItems(codes));
    }
    // The rows read first (a code not found is told as it comes), their
    // lines then in one write.
    QList<MovementLine> lines;
    for (const WorkbookLine &l : std::as_const(read)) {
        const int code = l.code.value_or(0);
        double price = l.price;
        // A missing or zero price is filled in: on the cost page from the sender's lots, with the
        // item's price passed along, on the sale page from the item's sale prices. For an unknown
        // item it stays as read.
        if (price < 0.000001) {
            if (const auto g = goodsItem(code))
                price = page == MovementPage::Cost ? priceFromLots(senderCode(), code, f_.price(g->Kaina))
                                                   : (cs.VidinioPardKainaSuPVM != 0 ? g->RKaina : g->KainaSuPVM);
        }
        // Rows with a quantity of 0 or less give no line and no message.
        if (l.quantity > 0) {
            MovementLine row;
            row.Kodas = code;
            if (page == MovementPage::Cost)
                row.Kain = row.Kaina = f_.price(price);
            else
                row.PardKaina = f_.salePrice(price);
            // An unknown item is reported by its text from the workbook, and its line is still
            // added, with the code 0.
            if (!fillFromGoods(row, true)) {
                answers.show(core::Ask::notice(7, l.codeText));
                row.Kodas = 0;
            }
            row.Kiekis = f_.quantity(l.quantity);
            // Measured before it is appended, which works because lineAmount changes the row in
            // memory and needs no ENr.
            lineAmount(row);
            lines << row;
        }
    }
    documents::OneWorkWrite write;
    for (const MovementLine &row : std::as_const(lines))
        appendLine(row);
    write.commit();
    if (!lines.isEmpty())
        SetChanged();
    RecalcTotals();
}

}  // namespace stock
