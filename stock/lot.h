// The values of the stock-lot engine: a lot of PrekJud.db, its key, who owns
// it, the orders lots are walked in, the company's number formats for lots
// and the errors of the engine's entry points. Qt Core value types only, so
// any header may include it.
#pragma once

#include <QString>

#include <stdexcept>

namespace stock {

// Who owns a lot: the kind of document that received it (Dtipas) and, in
// Dnum, that document's number. A receipt document's lots are numbered by the
// receipt (pirkim1.db FaktNr) that brought the goods in; Eilnr is its line.
inline constexpr int kPurchaseLots = 1;     // purchase invoices
inline constexpr int kMovementLots = 2;     // internal movements: receiver lots, several may share a key
inline constexpr int kSalesReturnLots = 3;  // sales returns: the receipt that took the goods back
inline constexpr int kProductionLots = 4;   // production: the receipt of the products

// Whether the kind is one of the owners above.
bool IsOwnerKind(int kind);
// A lot received by a receipt document of its own (purchase, sales return,
// production): one lot per owner key. Every walk that means "any receipt
// lot" asks this; what means purchases only compares with kPurchaseLots.
bool IsReceiptLot(int kind);

// A lot by its owner: index Dtipas;Dnum;Eilnr;Prkodas.
struct LotKey {
    int kind = 0;      // Dtipas
    int document = 0;  // Dnum
    int line = 0;      // Eilnr
    int goods = 0;     // Prkodas
    bool operator==(const LotKey &o) const = default;
};

// A row of PrekJud.db as the documents read it.
struct Lot {
    int Pkodas = 0;   // department
    int Prkodas = 0;  // goods
    QString Data;     // "yyyy.mm.dd"
    int Dtipas = 0;
    int Dnum = 0;
    int Eilnr = 0;
    double Kiekis = 0;   // quantity received
    double Kaina = 0;    // unit cost
    double Suma = 0;     // cost of the whole lot
    double Pardkie = 0;  // quantity issued so far
    double PardSum = 0;  // cost issued so far
    bool Pardpoz = false;  // used up
    int FaktNr = 0, FaktEilNr = 0, Dtipas2 = 0;  // a movement lot's source lot
    qint64 rid = 0;  // the stored row (db::Bookmark)

    LotKey key() const { return {Dtipas, Dnum, Eilnr, Prkodas}; }
};

// The orders lots of one goods item in one department are walked in:
// Pkodas;Prkodas;Data (oldest first) or Pkodas;Prkodas;Kaina;Data (by cost).
enum class LotOrder { ByDate, ByCost };

// The company's number formats lots are written with (IMONE.DB).
struct Formats {
    int quantityDecimals = 2;   // Pr_Kiek
    int priceDecimals = 2;      // Pirk_Kain: unit costs
    int salePriceDecimals = 2;  // Pard_Kain

    static Formats company();
};

enum class LotErrorCode {
    UnknownOwnerKind,    // a receipt kind that is none of the owners
    NegativeQuantity,    // a lot cannot receive, nor a write-off, movement or return issue, less than nothing (or a NaN)
    NoSuchLot,           // no lot has the key asked for
    OutsideTransaction,  // a write of lots outside the caller's write transaction
};

// A wrong argument of an engine entry point: a caller's fault, never data.
class LotError : public std::logic_error {
public:
    LotError(LotErrorCode code, const QString &text);
    LotErrorCode code() const { return code_; }
    QString text() const { return QString::fromStdString(what()); }

private:
    LotErrorCode code_;
};

}  // namespace stock
