// The one writer of stock lots (PrekJud.db): a receipt's lots written and
// removed, quantities issued from lots by the rules of each kind of issue,
// and issues given back. Everything runs inside the caller's write
// transaction (db::Transaction), so a failure rolls all of it back.
#pragma once

#include "stock/lot.h"
#include "platform/forward.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace stock {

struct LotWalkStart;
struct LotPlace;

// A lot a receipt document writes.
struct NewLot {
    int kind = kPurchaseLots;  // Dtipas: one of the owner kinds
    int document = 0;          // Dnum
    int line = 0;              // Eilnr
    int department = 0;
    int goods = 0;
    QString date;  // the receipt's date, yyyy.mm.dd
    double quantity = 0;
    // A purchase copies its line's quantity as the line holds it; other
    // receipts write it through the quantity format.
    bool quantityAsGiven = false;
    double price = 0;      // unit cost: price format
    double sum = 0;        // "0.00"
    double salePrice = 0;  // sale-price format
    int textNumber = 0;  // 0: none
    QString expiry;   // yyyy.mm.dd; written only when longer than 9 characters
    QString account;  // Bsask
    QString user;     // Dvieta
    // A movement's receiver lot: the source lot's Dnum, Eilnr and Dtipas.
    int sourceDocument = 0, sourceLine = 0, sourceKind = 0;
};

// The kinds of issue; each keeps its own lot choice and tolerances.
enum class IssueKind {
    // Oldest lot first up to the date (sales invoice). A lot is passed over
    // below 0.00001 remaining (rounded to the quantity decimals); a taken
    // remainder flags the lot used up; each lot is waited for.
    Sale,
    // Write-off method 4: only lots whose cost written with the price
    // decimals is the card's cost (the request's price), not stored below
    // it; oldest first, then by document and line. Otherwise as Sale.
    SaleAtCardCost,
    // A chosen price (stock write-off): lots in cost order whose cost written
    // with the price decimals reads as the price (also those stored a little
    // below it), up to the date;
    // passed over below 0.000001 remaining, used up below 0.000001 after a
    // take, part of a lot at its cost rounded to the price decimals; the lot
    // read again after the wait. Complete when the rest is exactly 0.
    WriteOffAtPrice,
    // As WriteOffAtPrice with the internal movement's tolerances: passed over
    // at 0.0000009 remaining or less, used up below 0.00001; after the wait
    // only the remaining quantity is read again.
    MovementAtPrice,
    // The write-off's FIFO page: oldest first, lots flagged used up passed
    // over, no lock wait, complete below 0.000001 left to issue.
    WriteOffFifo,
    // A purchase return by FIFO: oldest first up to the date, lots with
    // 0.000001 or less remaining passed over, part of a lot at its cost, a
    // taken remainder flags it used up, each lot waited for; complete below
    // 0.000001 left.
    PurchaseReturnFifo,
};

struct IssueRequest {
    IssueKind kind = IssueKind::Sale;
    int department = 0;
    int goods = 0;
    // Negative, for a sale only: a partial issue of that quantity from the
    // first lot with stock (its issued quantity and cost go down). Any other
    // kind refuses a negative quantity, every kind a NaN or an infinity
    // (LotError NegativeQuantity).
    double quantity = 0;
    QString upToDate;  // yyyy.mm.dd: lots dated later are never used
    double price = 0;  // the card's cost or the chosen price
    // By a chosen price within one save: where the same save's preparation
    // found the first lot left in a band of the price (none: the whole band).
    const LotWalkStart *from = nullptr;
};

// One lot's part of an issue, handed to the document's line writer once the
// lot is posted.
struct Portion {
    LotKey lot;
    int department = 0;
    double quantity = 0;
    double cost = 0;
    double lotPrice = 0;  // the lot's cost rounded to the price decimals
    double remainingBefore = 0;
    double remainingCostBefore = 0;
    double salePrice = 0;  // the lot's PardKaina
};

// A purchase return line taking back what it returns from the lots of the
// purchase: its goods, department, quantity and the price typed on it.
struct ReturnRequest {
    int document = 0;  // the returned purchase (its lots' Dnum)
    int department = 0;
    int goods = 0;
    double quantity = 0;
    double price = 0;
};

struct IssueResult {
    double cost = 0;         // the portions' costs together
    double rest = 0;         // the quantity not covered
    bool lockedOut = false;  // a lot stayed locked after the wait: the walk ended there
    bool shortage = false;   // more than 0.00001 was not covered
};

// How a link's quantity goes back.
enum class GiveBack {
    // To the one lot the link names (of the link's department when several
    // share its key); the used-up flag is cleared when something remains.
    // The sales save gives its stored invoice back this way.
    ToLinkedLot,
    // Deleting an operation: a receipt lot takes it all; lots received by a
    // movement, several of which can share a key, are filled back in index
    // order, passing over those that issued less than 0.00009.
    OverLotsOfKey,
};

// Giving back old document lines that carry no lot reference, to the
// department's lots whose cost reads as the line's price.
enum class PriceGiveBack {
    WriteOff,  // oldest first; lots issued less than 0.000009 passed over
    Movement,  // in cost order; lots issued less than 0.00009 passed over
};

class LotsLeftAtPrice;

// What an issue would take from the lots as they stand, without writing or
// waiting: the same lots, order, tolerances and costs. The write-off form
// shows a line's amount from it. `lots` is an open lot cursor; with `left`
// a by-price walk reads only the lots with something left.
IssueResult PreviewIssue(db::Table &lots, const IssueRequest &request, const Formats &formats,
                         const std::function<void(const Portion &)> &portion = {}, LotsLeftAtPrice *left = nullptr);
// Every lot the request's kind would issue from (its price, date and
// remaining-quantity tests), in the kind's order; the quantity is ignored.
QList<Lot> ServingLots(db::Table &lots, const IssueRequest &request, const Formats &formats,
                       LotsLeftAtPrice *left = nullptr);
// A lot's remaining quantity as the request's kind reads it.
double RemainingAsIssued(const IssueRequest &request, const Lot &lot, const Formats &formats);

class LotEngine {
public:
    // Opens the lots of the data folder; LotError OutsideTransaction unless
    // inside a write transaction.
    LotEngine(const QString &dataFolder, const Formats &formats);
    ~LotEngine();
    LotEngine(const LotEngine &) = delete;
    LotEngine &operator=(const LotEngine &) = delete;

    // Waits while another station holds the whole lot table; true when it
    // still does and the user gave up.
    bool tableHeldByOther();

    // Appends the lot of a receipt line (nothing issued from it).
    // LotError: UnknownOwnerKind, NegativeQuantity.
    void receive(const NewLot &lot);

    // Removes every lot (kind, document) received. When any was issued from,
    // shows message 25 (with " Prekė: " and its goods when nameGoods), keeps
    // them all and returns false. LotError UnknownOwnerKind.
    bool removeReceipt(int kind, int document, bool nameGoods);

    // Replaces the lots a receipt document received, whatever receipt kind
    // they carry, by `lots` (its lines as they now stand). A lot issued from
    // stays as it is where a new lot of its line is the same lot
    // (department, goods, date, quantity, cost, sum, sale price, text,
    // expiry, as written); when one would change or go, nothing is changed
    // and the goods code of that lot comes back. LotError: UnknownOwnerKind,
    // NegativeQuantity.
    std::optional<int> replaceReceipt(int document, const QList<NewLot> &lots);

    // A purchase return line takes its quantity from the lots of the
    // returned purchase (any receipt kind), in the order of the document's
    // lots: those of its goods and department whose cost is the return's
    // price within 0.000001 (both at the precision of a 6-byte real), passed
    // over below 0.00001 remaining; a lot the rest exceeds is used up whole,
    // the last one takes the rest at its cost (used up below 0.00001 left).
    // A quantity of 0 or less takes nothing. shortage: more than 0.00001 was
    // not covered.
    IssueResult takeForReturn(const ReturnRequest &request,
                              const std::function<void(const Portion &)> &portion = {});

    // A purchase return line given back to the lot its returned purchase
    // line opened (the purchase's own lot, kind 1): quantity and amount
    // issued from it, the lot used up when its issued quantity then equals
    // what it received within 0.00001. False, and nothing changed, when the
    // lot has less left than the quantity (rounded to the quantity
    // decimals); a lot that is gone is passed over (true, taken false).
    bool takeFromLot(const LotKey &lot, double quantity, double amount, bool *taken = nullptr);

    // A take a plan made from one lot (a production document's): the lot
    // read again by its row, its issued quantity raised by quantity (to the
    // quantity decimals), its issued cost set to issuedCost (to the cent),
    // used up when nothing remains at the quantity decimals. False, and
    // nothing changed, when the lot is gone or is no longer the lot planned.
    bool takePlanned(const Lot &planned, double quantity, double issuedCost);

    // Reads the open lots of many places at once (OpenLotsByDate) for the
    // issues that follow: the first issue of a place by a kind that walks
    // the open lots takes them as read here, a later one reads them again.
    // Any other write of lots drops what is left of the read.
    void readOpenLots(const QList<LotPlace> &places);

    // Issues the request's quantity; each lot's portion goes to `portion`
    // after the lot is posted.
    IssueResult issue(const IssueRequest &request, const std::function<void(const Portion &)> &portion = {});

    // Gives the quantity and cost of a link back to its lot; a lot that is
    // gone is passed over.
    void giveBack(const LotKey &lot, int department, double quantity, double cost, GiveBack how);
    // Gives back to the lots of (department, goods) whose cost, written with
    // the price decimals, reads as the price: a lot the quantity covers is
    // cleared, the first one it does not (or, walking by price, that issued
    // exactly the rest) takes the rest.
    void giveBackByPrice(int department, int goods, double price, double quantity, double cost, PriceGiveBack how);

    // A document line whose lot (kind, document, line, goods) is gone: the
    // first lot of that kind and document with the goods, in key order,
    // takes the line's quantity and cost as issued. Its line number, or
    // nothing when there is none.
    std::optional<int> takeOverIssue(const LotKey &named, double quantity, double cost);

    // A sales price change: every lot of the goods not flagged used up (all
    // departments) takes the sale price (PardKaina, sale-price format). The
    // keys of the lots written, in index order.
    QList<LotKey> setOpenLotsSalePrice(int goods, double salePrice);

    // Every write waits for a lot another station edits; still held after
    // the wait it throws db::DbError(RecordLocked, "Įrašas užblokuotas"),
    // except the issue, which ends with lockedOut.

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace stock
