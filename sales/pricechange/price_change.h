// A sales price change operation (KainKeitimas1/KainKeitimas2): the goods
// whose sale price with VAT differs from the resale price of their latest
// purchase, gathered with the quantity on hand and the revaluation, the
// postings of that revaluation, and the confirmation that writes the new
// prices into the goods, their open lots and the lots' document lines and,
// when purchases are received at sale prices, posts operation 19. The card
// (TfKainKeitimas) is a thin window over PriceChangeModel.
#pragma once

#include "core/asks.h"
#include "core/forward.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace sales {

struct PriceChangeLine {
    int EilNr = 0;
    int Prkodas = 0;
    double Kiekis = 0;
    double SenaKaina = 0;
    double NaujaKaina = 0;
    std::optional<double> Skirtumas;  // blank: no quantity when the line was made
    QString Pavadinimas, Mvnt;        // looked up from the goods
};

// A row of the postings shown on page "Sąskaitos".
struct PriceChangePosting {
    QString BSask;
    double Dsuma = 0;
    double Ksuma = 0;
    bool operator==(const PriceChangePosting &o) const = default;
};

struct PriceChangePostings {
    QList<PriceChangePosting> rows;  // by account
    double total = 0;
};

// The revaluation of a line: new × quantity − old × quantity, to the cent.
double PriceChangeDifference(double quantity, double oldPrice, double newPrice);
// The postings of the lines: each amount over 0.009 debits its goods group's
// purchase account and credits the revaluation account (a fall gives
// negative amounts on the same sides).
PriceChangePostings RecalcPostings(const QList<PriceChangeLine> &lines, const QString &revaluationAccount,
                                   const std::function<QString(int goods)> &groupPurchaseAccount);
// The VAT rate a price change reads of a code: PVMPr1 when it is not 0, else
// PVMPr2 (as the invoice reads them); 0 without the code.
double PriceChangeVatRate(std::optional<std::pair<double, double>> pvmPr1Pr2);
// The price without VAT of a price with VAT, to the price decimals.
double PriceWithoutVat(double priceWithVat, double rate, int decimals);

struct PriceChangeHeader {
    int Nr = 0;
    QString Data;
    double Suma = 0;
    QString Tpoz;
    bool BuhPoz = false;

    bool operator==(const PriceChangeHeader &) const = default;
};

struct PriceChangeSaveResult {
    bool saved = false;
    QString message;  // shown when not saved (or empty: nothing to tell)
};

class PriceChangeModel {
public:
    // Empty: the open session's data folder.
    explicit PriceChangeModel(const QString &dataFolder = QString());
    ~PriceChangeModel();
    PriceChangeModel(const PriceChangeModel &) = delete;
    PriceChangeModel &operator=(const PriceChangeModel &) = delete;

    QString dataFolder() const { return dataFolder_; }

    // ---- which operation
    // A new operation: number proposed (highest + 1), today's date, no
    // lines; the lines are gathered when the date is left.
    void NewOperation();
    // Shows a stored operation; false when it is not there.
    bool ShowOperation(int nr);
    // The first stored operation (after a delete); false when none is left.
    bool ShowFirst();

    const PriceChangeHeader &header() const { return header_; }
    bool isNew() const { return new_; }
    bool editable() const { return editable_; }
    bool changed() const { return changed_; }
    // A new operation nobody typed into: its header as proposed, its lines
    // not gathered yet, none typed, not ticked. Leaving it is no change:
    // nothing is asked, nothing stored.
    bool isUntouchedNew() const {
        return new_ && gatherPending_ && !ticked_ && lines_.isEmpty() && header_ == started_;
    }
    // The check box "  P&atvirtinti".
    bool confirmTicked() const { return ticked_; }
    // Enabled without lines, otherwise only while not confirmed.
    bool confirmEnabled() const { return lines_.isEmpty() || header_.Tpoz != QLatin1String("T"); }
    // Number, date and lines read-only (a confirmed operation with lines).
    bool readOnly() const;
    bool gatherPending() const { return gatherPending_; }

    void setNumber(int nr);
    void setConfirm(bool on);
    // The date edit left: normalised; a new operation gathers its lines
    // the first time. False: the date is no date (message 18 told).
    bool leaveDate(const QString &typed, const core::Answers &answers, core::WorkProgress *progress = nullptr);

    // ---- lines
    const QList<PriceChangeLine> &lines() const { return lines_; }
    // The resale price of each goods item's latest purchase and the stock
    // on hand, read once; the goods walked in key order from the one after
    // the last gathered. A cancel keeps the lines so far; the next call goes
    // on from there.
    void GatherPriceDifferences(core::WorkProgress *progress = nullptr);
    // A new blank line at the end; its index.
    int appendLine();
    // A goods code typed on a line: a line without number gets the next
    // number, the quantity on hand and the goods' price as its old price.
    void setGoods(int row, int goods);
    void setNewPrice(int row, double price);
    void removeLine(int row);

    const PriceChangePostings &postings() const { return postings_; }
    QString accountName(const QString &account) const;

    // ---- save, delete
    // Saves (and, ticked, confirms) in one write transaction. A confirming
    // save with posting on refuses a date before the closing date (message
    // 1); a typed number that is taken gets message 4; the edits stay.
    PriceChangeSaveResult Uzrasyti(const core::Answers &answers);
    // Deletes the operation after question 3 (not when posted); the prices
    // still the new ones go back to the old ones. True when deleted.
    bool Pasalinti(const core::Answers &answers);
    // The edits dropped: the stored operation shown again (a new one gone).
    void discard();

private:
    struct Lookups;
    void readStore();
    void recalc();
    int nextNumber() const;
    void lookUp(PriceChangeLine &l);

    QString dataFolder_;
    PriceChangeHeader header_;
    PriceChangeHeader started_;  // as a new operation proposed it
    QList<PriceChangeLine> lines_;
    PriceChangePostings postings_;
    int storedNr_ = 0;   // the header's key as stored (0: new)
    int proposedNr_ = 0;  // the number a new operation was given
    bool new_ = false, editable_ = false, changed_ = false, ticked_ = false, gatherPending_ = false;
    int lastEilNr_ = 0;
    int lastGathered_ = 0;  // the last goods code a gathering went through
    std::unique_ptr<Lookups> look_;
};

}  // namespace sales
