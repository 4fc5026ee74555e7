// The read side of the stock-lot engine: a cursor narrowed to one goods
// item's lots of a department, the lot under a cursor, the lots still open
// (not flagged used up) in walk order, the lot a link names, the lots as they
// stand once a document's own issue went back, and the shortage rows.
#pragma once

#include "stock/lot.h"
#include "platform/forward.h"

#include <QHash>
#include <QList>
#include <QVariant>

#include <memory>
#include <optional>

namespace stock {

// "PrekJud.db".
QString LotTable();

// Narrows an open lot cursor to one goods item's lots of a department in the
// walk's order (by cost from fromCost up), used-up lots included.
void RangeLots(db::Table &lots, int department, int goods, LotOrder order, double fromCost);
// Narrows an open lot cursor to one goods item's lots of a department whose
// cost, written with the price decimals, can read as the price (by cost,
// then date): the lots a by-price issue looks at, also those stored a little
// below the price.
void RangeLotsAtPrice(db::Table &lots, int department, int goods, double price, int priceDecimals);
// The lots RangeLotsAtPrice gives, in its order (cost, date, order of
// writing), less those with nothing left: received and issued both filled in
// and within `nothing` (0 or more) of each other. One prepared statement on the index by
// cost and date: SQLite tests the quantities as it reads each row, and the
// walk reads only the lots that pass by their row, not every used-up lot of
// a long history through a cursor. A flagged lot with a trace left is kept.
// available() is false only for a lot table without those key columns.
// Where a by-price walk of one goods item may begin within one save: of the
// cost band [low, high] read a moment before, the first lot that was left in
// (its cost and date as the index keys them, and its row id), or none (any
// false). The lots of the band before it had nothing left then.
struct LotWalkStart {
    double low = 0, high = 0;
    bool any = false;
    QVariant cost, date;
    qint64 rid = 0;
};

// A cost band of one goods item, and a lot of it as a by-price walk reads
// it: its row id, its cost and date as the index keys them, and its figures
// as a cursor on the lot reads them.
struct LotBand {
    int goods = 0;
    double low = 0, high = 0;
};
struct LotInBand {
    qint64 rid = 0;
    QVariant cost, date;
    double Kiekis = 0, Kaina = 0, Suma = 0, Pardkie = 0, PardSum = 0;
};

// A lot as the lots-left statement reads it: its fields and its sale price
// (PardKaina) as a cursor on it reads them. `plain` false: a field holds
// what a cursor converts in its own way (a text in a number field, a blank
// key): the lot is to be read by its row.
struct LotLeft {
    Lot lot;
    double salePrice = 0;
    bool plain = true;
};

class LotsLeftAtPrice {
public:
    explicit LotsLeftAtPrice(const QString &dataFolder);
    ~LotsLeftAtPrice();
    LotsLeftAtPrice(const LotsLeftAtPrice &) = delete;
    LotsLeftAtPrice &operator=(const LotsLeftAtPrice &) = delete;

    bool available() const;
    // Row ids (Bookmark::rid) of the lots of (department, goods) whose cost
    // lies from `low` to `high`; `start`, when given, takes the band and its
    // first lot.
    QList<qint64> rows(int department, int goods, double low, double high, double nothing,
                       LotWalkStart *start = nullptr);
    // The same band as RangeLotsAtPrice's. With `from` (a band inside this
    // one, read before with no more than `nothing` of a test), the lots of
    // that band before its first lot left in are not read again.
    QList<qint64> rowsAtPrice(int department, int goods, double price, int priceDecimals, double nothing,
                              const LotWalkStart *from = nullptr);
    // The lots rowsAtPrice() gives, read whole by the same statement.
    QList<LotLeft> lotsAtPrice(int department, int goods, double price, int priceDecimals, double nothing,
                               const LotWalkStart *from = nullptr);
    // The lots rows() gives for each band, in its order, with what a walk
    // reads of them: a few statements for many bands (each on the same
    // index), not one per band.
    QList<QList<LotInBand>> lotsOfBands(int department, const QList<LotBand> &bands, double nothing);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
// Narrows an open lot cursor to the lots of one goods item in the departments
// from..to (index Prkodas;Pkodas;Data), used-up lots included.
void RangeGoodsLots(db::Table &lots, int goods, qint64 departmentFrom, qint64 departmentTo);
// Narrows an open lot cursor to the lots of one owner key (index
// Dtipas;Dnum;Eilnr;Prkodas): one lot, or several received by a movement.
void RangeLotsOfKey(db::Table &lots, const LotKey &key);
// The lot under the cursor.
Lot LotAt(db::Table &lots);
// The lots under one cursor as it walks: LotAt with the field positions
// found once, not by name on every row.
class LotReader {
public:
    explicit LotReader(db::Table &lots);
    ~LotReader();
    LotReader(const LotReader &) = delete;
    LotReader &operator=(const LotReader &) = delete;
    Lot at() const;

private:
    struct Fields;
    db::Table &lots_;
    std::unique_ptr<const Fields> fields_;
};

// The lots a receipt document received, whatever receipt kind the engine
// gave them (IsReceiptLot), in the order of the index Dtipas;Dnum;Eilnr;
// Prkodas. The cursor is left on that index.
QList<Lot> ReceiptLots(db::Table &lots, int document);

// The lots of (department, goods) not flagged used up, in the order's key
// order (by cost: Kaina not below fromCost). Reads through the index on the
// used-up flag, so a long history of used-up lots costs nothing. The cursor
// is left on that index and range.
QList<Lot> OpenLots(db::Table &lots, int department, int goods, LotOrder order, double fromCost);

// A goods item of a department.
struct LotPlace {
    int department = 0;
    int goods = 0;
};
// OpenLots by date (fromCost 0) of each place, from one statement a few
// dozen places at a time on the same index, not a cursor range per place;
// a place named more than once is read once.
// A lot whose fields a statement cannot read as the cursor does is read by
// its row through `lots` (an open lot cursor; its position changes).
QList<QList<Lot>> OpenLotsByDate(db::Table &lots, const QList<LotPlace> &places);

// The lots of a department not flagged used up, by goods then date (their
// ties in the order of writing). Reads through the index on the used-up flag.
QList<Lot> OpenLotsOfDepartment(db::Table &lots, int department);

// The quantity on hand of every goods item, all departments together: what
// its lots not flagged used up received less what they issued. One grouped
// read.
QHash<int, double> OnHandByGoods(const QString &dataFolder);
// The same for one goods item, over its lots (an open lot cursor).
double OnHandOfGoods(db::Table &lots, int goods);

// The lot a link (kind, document, line, goods) names: of several lots with
// that key the one of the department, else the first. Null when none. The
// cursor is left on that index and range.
std::optional<Lot> FindLinkedLot(db::Table &lots, const LotKey &key, int department);
// The first lot of a kind and document with the goods (of the department
// when one is given), in key order; null when none. The cursor is left on
// the owner index and range.
std::optional<Lot> FirstLotOfDocument(db::Table &lots, int kind, int document, int goods,
                                      std::optional<int> department);
// Whether a lot with exactly the key exists (of the department when given).
bool LotExists(db::Table &lots, const LotKey &key, std::optional<int> department);
// The first lot with the key; LotError NoSuchLot when there is none.
Lot LotByKey(db::Table &lots, const LotKey &key);

// What a stored document took from one lot: a pard4.db-like row.
struct TakenFromLot {
    LotKey lot;
    int department = 0;
    double quantity = 0;
    double cost = 0;
};

// The open lots as they will stand once a stored document's issue has gone
// back to its lots (the give-back by links runs first in its save): a lot
// the document used up is open again, and every lot it took from shows that
// much less issued. Read only; holds two opens of the lot table.
class LotsGivenBack {
public:
    explicit LotsGivenBack(const QString &dataFolder);
    ~LotsGivenBack();
    LotsGivenBack(const LotsGivenBack &) = delete;
    LotsGivenBack &operator=(const LotsGivenBack &) = delete;

    // What the stored document took (empty: nothing goes back).
    void setTaken(const QList<TakenFromLot> &taken);
    // OpenLots of (department, goods) with the taken amounts given back.
    QList<Lot> openLots(int department, int goods, LotOrder order, double fromCost);
    // Reads the open lots by date of the places the stored document took
    // nothing from at once (OpenLotsByDate): openLots by date of such a
    // place gives them as read here, as often as asked, until setTaken.
    // Only while nothing writes the lots meanwhile.
    void readOpenLots(const QList<LotPlace> &places);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A quantity the stock could not cover, for PrekTrukumai.db.
struct Shortage {
    int FaktNr = 0;
    int Preke = 0;
    int Pkodas = 0;
    double Kiekis = 0;
    double Kaina = 0;
    double Suma = 0;  // Kiekis x Kaina, 2 decimals
    int Tpkodas = 0;
    int TpPadalinys = 0;
};

// Appends a shortage row stamped with the time. Without the table the user
// is told to update the database, and false comes back.
bool WriteShortage(const QString &dataFolder, const Shortage &shortage, const Formats &formats);
// The text shown when the shortage table is missing.
QString missingShortageTableText();

}  // namespace stock
