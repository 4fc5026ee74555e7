// The batches of low-value assets (ttkort.db) and the routines every
// document, card and report of the module shares: the company's number
// formats, a card's balance at a holder, the fills of a line buffer with
// balances, the taking of a quantity from a card's batches oldest first
// with one movement row per batch, the numbers of documents, cards and
// batch lines, the protection of a card that has moved, and the deletions
// of a card and of an unconfirmed document. Reads walk one index each
// (SQL on the key columns); writes run inside the caller's transaction.
#pragma once

#include "platform/forward.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace lowvalue {

// Ledger document types.
inline constexpr int kTransferDocumentType = 17;
inline constexpr int kWriteOffDocumentType = 18;

// How a batch arose (DTipas of ttkort.db and TTLikuc.db).
enum BatchKind { kOpeningBatch = 0, kPurchaseBatch = 1, kReceivedBatch = 2 };
// DTipas of a movement row.
enum MovementKind { kTransferMovement = 2, kWriteOffMovement = 3 };

// The company's number formats: prices and quantities to its decimals,
// amounts to two.
struct Formats {
    int priceDecimals = 2;
    int quantityDecimals = 2;

    static Formats company();
    double price(double v) const;
    double quantity(double v) const;
    static double amount(double v);
    QString priceText(double v) const;
    QString quantityText(double v) const;
    static QString amountText(double v);
    // "0", "0.00": the masks the grids show with.
    QString priceMask() const;
    QString quantityMask() const;
};

// A code typed in an edit: 0 for blank; nullopt when it is no whole number.
std::optional<int> codeOf(const QString &text);
// A code as its table stores it: 0 is a blank.
QVariant storedCode(int code);

// The number formed by the digits of a card number in their order; nullopt
// when it has none or they leave the integer range.
std::optional<int> CardDigits(const QString &cardNumber);

// A row of ttkort.db (or TTLikuc.db, which has its fields).
struct Batch {
    int Fiktiv = 0;
    QString KortNr;
    int KortEil = 0;
    int KoNr = 0;
    QString Data;  // dates as yyyy.mm.dd
    int DNum = 0;
    int DTipas = 0;
    int TPkodas = 0;
    int Pkodas = 0;
    int MatAts = 0;
    double Kaina = 0, Kiekis = 0, Suma = 0, PardKie = 0, PardSum = 0;
    bool PardPoz = false;
    QString PrData, PabData;
    int Priezastis = 0;
    QString Klase;
    int Rusys = 0;
    QString Tsask, Fondas;

    double leftQuantity() const { return Kiekis - PardKie; }
    double leftValue() const { return Suma - PardSum; }

    // Read from and written to a cursor by field name (never by position);
    // the first field (the row's number) is not written.
    void read(db::Table &t);
    void write(db::Table &t) const;
    // The columns of a SELECT and their read from a query row.
    static QString columns(const QString &alias);
};

// A balance of a card: the price and what is left.
struct Balance {
    double Kaina = 0;
    double LKiekis = 0;
    double LSuma = 0;
};

// A row of a line buffer filled with balances.
struct BalanceRow {
    QString KortNr;
    double Kaina = 0;
    double LKiekis = 0;
    double LSuma = 0;
};

// Which batches count for a holder: kind 0 of the department whatever the
// person, 1 of the person whatever the department, 2 all.
enum class Selection { Department = 0, Person = 1, All = 2 };

// One batch a document takes from: the batch as it stood, the quantity, the
// value and whether it was taken whole.
struct Take {
    Batch batch;
    double quantity = 0;
    double value = 0;
    bool whole = false;
};

// The document a movement row belongs to.
struct MovementDocument {
    int movementKind = kTransferMovement;
    int DokNr = 0;
    int FaktNr = 0;
    QString date;  // yyyy.mm.dd
    int reason = 0;  // write-offs: the document's reason written on its rows (0: none)
    bool reasonOfDocument = false;
};

// A line lacked a balance: "Likučio nėra! Prekės kodas" and the card.
class NoBalance : public std::runtime_error {
public:
    explicit NoBalance(const QString &card);
    QString card() const { return card_; }
    QString text() const;

private:
    QString card_;
};

QString noBalanceText(const QString &card);

// A save stopped inside its transaction with its own message; everything it
// wrote is rolled back.
class SaveRefused : public std::runtime_error {
public:
    explicit SaveRefused(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

class Batches {
public:
    // An empty folder follows the open database.
    explicit Batches(const QString &dataFolder = QString());
    ~Batches();
    Batches(const Batches &) = delete;
    Batches &operator=(const Batches &) = delete;

    QString dataFolder() const { return folder_; }

    // ---- balances (a batch counts while not used up and received on or
    // before the date; with an end date its end of use on or before it)
    // CardBalance: the batches of (card, department, person); the price is
    // that of the last batch walked.
    Balance CardBalance(const QString &date, const QString &card, int department, int person,
                        const QString &endDate = QString());
    // CardOwnerBalance: the card's batches of the selection; the price that
    // of the card's first batch, selected or not.
    Balance CardOwnerBalance(const QString &card, int department, int person, Selection kind,
                             const QString &date, const QString &endDate = QString());
    // FillOwnerBalances: one row per card the holder has left, the price of
    // its first batch there.
    QList<BalanceRow> FillOwnerBalances(int department, int person, const QString &date,
                                        const QString &endDate = QString());
    // FillCardBalances: one row per card left over the selection.
    QList<BalanceRow> FillCardBalances(int department, int person, Selection kind, const QString &date,
                                       const QString &endDate = QString());

    // The batches a take walks, in order: of the card held by the
    // department and person when both are given, else the card's batches in
    // (department, person, creation) order narrowed to the given one.
    QList<Batch> holderBatches(const QString &card, int department, int person);
    // What taking the quantity would take (algorithm of the saves, nothing
    // written); the rest that could not be taken in *rest.
    QList<Take> planTake(const QString &card, int department, int person, double quantity,
                         const QString &date, double *rest);
    // Inside the save's transaction: takes the quantity from the card's
    // batches, writes one movement row per batch into movementTable and the
    // batch's used quantity and value; NoBalance when the batches do not
    // cover it (the caller rolls back). Each take is handed to `each`.
    QList<Take> takeQuantity(const QString &card, int department, int person, double quantity,
                             const MovementDocument &doc, const QString &movementTable,
                             const std::function<void(const Take &)> &each = {});

    // A batch by (card, line).
    std::optional<Batch> batchAt(const QString &card, int line);
    // The card's batches in line order.
    QList<Batch> cardBatches(const QString &card);
    // Whether a batch of the card exists.
    bool cardExists(const QString &card);

    // ---- numbers (proposals outside a save, taken inside one)
    // NextDocumentNumber: the header table's largest DokNr + 1.
    int NextDocumentNumber(const QString &headerTable);
    // NextCardNumber: the proposal; empty when the largest number does not
    // end in a digit.
    QString NextCardNumber();
    int NextKoNr();
    int NextCardLine(const QString &card);

    // ---- cards that moved
    // True when the card may be changed, withdrawn or deleted: one batch at
    // most, nothing taken from it and no movement row naming it.
    bool CanCancelCard(const QString &card);

    // ---- deletions
    // Inside the caller's transaction: the card's batches, opening balances
    // and card row.
    void DeleteCardRecords(const QString &card);
    // One transaction: the header of DokNr and its lines.
    void DeleteDocumentRows(int DokNr, const QString &headerTable, const QString &linesTable);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString folder_;
};

// TakeAllBalances: every row's quantity and value become its balance.
template <typename Row>
void TakeAllBalances(QList<Row> &rows) {
    for (Row &r : rows) {
        r.Kiekis = r.LKiekis;
        r.Suma = r.LSuma;
    }
}

}  // namespace lowvalue
