// Card forming from purchases: the purchase lines posted to asset accounts
// (ITURTAS.DB), the series of cards formed from a line (one per unit, the
// consecutive free inventory numbers from a start number, in one write
// transaction), the removal of a line's cards and of the line.
#pragma once

#include "fixedassets/card_model.h"

#include <QList>
#include <QString>

namespace fixedassets {

struct PurchaseLine {
    int ITurtID = 0;
    QString TFaktNr;
    int FaktNr = 0;
    QString Data;
    int Kiekis = 0;
    int Kodas = 0;
    double Kaina = 0;
    int TieKodas = 0;
    QString TurtoSaskNr;
    QString goodsName;  // Prpav of the goods
};

class CardForming {
public:
    static QString caption() { return QStringLiteral("IT kortelių formavimas iš pirkimų"); }

    CardForming(const QString &folder, const FixedAssetSettings &settings);

    QString folder() const { return folder_; }
    // The purchase lines in date order, with their goods' names.
    QList<PurchaseLine> lines() const;
    int cardCount(int iTurtID) const;
    // The series is offered while the line's cards do not number its quantity.
    bool seriesOffered(const PurchaseLine &line) const { return cardCount(line.ITurtID) != line.Kiekis; }

    // A typed start number; false when it is no whole number (0 is used).
    static bool readStartNumber(const QString &text, qint64 *number);

    // Forms the line's series: refused (Mismatch) while the line has a card;
    // otherwise Kiekis cards numbered from the first free whole number at or
    // after start, each saved with the forming checks and notices and its
    // archive row; all in one write transaction. The numbers formed.
    enum class Series { Formed, Mismatch };
    Series FormSeries(const PurchaseLine &line, qint64 start, QStringList *formed = nullptr);
    static QString mismatchText() {
        return QStringLiteral("Nesutampa Prekių kiekis iš faktūros\r\nir sukurtų Inv. Nr. skaičius!\r\n"
                              "Formuokite Inv. Nr. seriją iš naujo.");
    }

    // Deletes every card of the line with their details (the archive stays);
    // refused with the card editor's message while a card has depreciation rows.
    bool RemoveLineCards(int iTurtID);
    void RemoveLine(int iTurtID);

    CardModel &card() { return card_; }

private:
    QString folder_;
    FixedAssetSettings settings_;
    CardModel card_;
};

}  // namespace fixedassets
