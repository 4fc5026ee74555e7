/*
 * Turns purchase lines into fixed-asset cards and undoes it. FormSeries writes one card per unit
 * bought, each with a first archive version, and RemoveLineCards deletes them with their dependent
 * rows as long as no depreciation has been calculated. The ITurtID on a card links it to its
 * purchase line; cardCount, FormSeries and RemoveLineCards find a line's cards by it.
 */
#include "fixedassets/card_forming.h"

#include "core/clock.h"
#include "core/messages.h"
#include "ddf/names.h"
#include "fixedassets/sql_names.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace fixedassets {

namespace {
namespace F = ddf::AMORT;
namespace T = ddf::ITurtas;
}  // namespace

CardForming::CardForming(const QString &folder, const FixedAssetSettings &settings)
    : folder_(folder), settings_(settings), card_(folder, settings, CardModel::Rules::Forming, caption()) {}

// The left join keeps a purchase whose goods code is unknown, with an empty goodsName. The values
// are appended by position, so the SELECT list and the fields of PurchaseLine have to keep the
// same order.
QList<PurchaseLine> CardForming::lines() const {
    QList<PurchaseLine> out;
    db::Query q(folder_);
    const Sql s{folder_};
    // The first arg call fills %1 to %9, the second the remaining %10 to %13.
    q.exec(QStringLiteral("SELECT t.%1, t.%2, t.%3, t.%4, t.%5, t.%6, t.%7, t.%8, t.%9, p.%10 FROM %11 t "
                          "LEFT JOIN %12 p ON p.%13 = t.%6 ORDER BY t.%4, t.%1")
               .arg(L(T::ITurtID), L(T::TFaktNr), L(T::FaktNr), L(T::Data), L(T::Kiekis), L(T::Kodas), L(T::Kaina),
                    L(T::TieKodas), L(T::TurtoSaskNr))
               .arg(L(ddf::prekes::PrPav), s.table(T::table_), s.table(ddf::prekes::table_),
                    s.key(ddf::prekes::table_, ddf::prekes::PrKodas)));
    for (; !q.eof(); q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString(),
                    q.value(4).toInt(), q.value(5).toInt(), q.value(6).toDouble(), q.value(7).toInt(),
                    q.value(8).toString(), q.value(9).toString()});
    return out;
}

int CardForming::cardCount(int iTurtID) const {
    db::Query q(folder_);
    const Sql s{folder_};
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :k").arg(s.table(F::table_), s.key(F::table_, F::ITurtID)));
    q.bind(QStringLiteral("k"), iTurtID);
    q.exec();
    return q.value(0).toInt();
}

// The whole trimmed text has to be a number: 120 with spaces around it gives 120, while 12a gives
// false and sets number to 0.
bool CardForming::readStartNumber(const QString &text, qint64 *number) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    *number = ok ? n : 0;
    return ok;
}

// A line gets its series once: if a card already carries its ITurtID, nothing is written and
// formed is left alone. A database error is not caught here and goes to the caller.
CardForming::Series CardForming::FormSeries(const PurchaseLine &line, qint64 start, QStringList *formed) {
    if (cardCount(line.ITurtID) > 0) return Series::Mismatch;
    QStringList numbers;
    {
        db::Transaction tx;
        db::Table t(folder_, L(F::table_));
        t.open();
        // With start 100, Kiekis 3 and 101 already used, the cards get 100, 102 and 103.
        qint64 k = start;
        const QDateTime now = core::now();
        for (int i = 0; i < line.Kiekis; ++i) {
            // The next free whole number: a number any card holds is skipped.
            while (t.findKey({QString::number(k)})) ++k;
            core::RowValues card;
            // Every field starts as null, so the archive also receives those not set below.
            for (const db::FieldDef &f : t.def().fields) card.insert(f.name, QVariant());
            card.insert(L(F::ITurtID), line.ITurtID);
            card.insert(L(F::InvNr), QString::number(k));
            card.insert(L(F::Pavadinimas), line.goodsName);
            card.insert(L(F::PradVerte), line.Kaina);
            for (const char *date : {F::KortData, F::PirkData, F::EksplData}) card.insert(L(date), line.Data);
            card.insert(L(F::TieKodas), line.TieKodas);
            card.insert(L(F::SaskFakt), line.TFaktNr);
            card.insert(L(F::SuPVM), false);
            card.insert(L(F::Likutis), false);
            card.insert(L(F::PaktSuma), 0.0);
            card.insert(L(F::SkaicMetodas), 1);
            // State 1 is below 3, so the new card at once meets the state condition of
            // PickerCandidates for Service and Transfer and of MassTransfer::Select.
            card.insert(L(F::Stovis), 1);
            card.insert(L(F::TurtoGrupe), 1);
            // The save's checks: the amounts rounded, the notices once per card.
            RoundCardAmounts(card);
            if (line.Data.isEmpty())
                core::ShowErrorByCode(0, QStringLiteral("Nurodykite reikalingas datas (Kortelės, Pirkimo, Eksploatacijos)"));
            else
                core::ShowErrorByCode(0, QStringLiteral("Nurodykite buhalterinę klasę."));
            QVariantList row(t.fieldCount());
            for (int f = 0; f < t.fieldCount(); ++f) row[f] = card.value(t.def().fields.at(f).name);
            t.appendRecord(row);
            ArchiveCardVersion(folder_, card, caption(), now);
            numbers << QString::number(k);
            ++k;
        }
        tx.commit();
    }
    if (formed) *formed = numbers;
    return Series::Formed;
}

bool CardForming::RemoveLineCards(int iTurtID) {
    db::Query q(folder_);
    const Sql s{folder_};
    // Serves as a subquery in the check and in the deletes, so each of those statements binds k
    // anew.
    const QString cards = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k")
                              .arg(s.primary(F::table_, F::InvNr), s.table(F::table_), s.key(F::table_, F::ITurtID));
    q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IN (%3) LIMIT 1")
                  .arg(s.table(ddf::ELEMENT::table_), s.primary(ddf::ELEMENT::table_, ddf::ELEMENT::InvNr), cards));
    q.bind(QStringLiteral("k"), iTurtID);
    q.exec();
    if (!q.eof()) {
        core::ShowErrorByCode(0, QStringLiteral("Pašalinti negalima. Buvo paskaičiuotas nusidėvėjimas"));
        return false;
    }
    db::Transaction tx;
    // These rows are found through the cards, so they go first; with the cards deleted the
    // subquery would be empty and they would stay behind.
    for (const char *table : {ddf::ITverte::table_, ddf::ITRemont::table_, ddf::ITRida::table_}) {
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(s.table(table), s.primary(table, "InvNr"), cards));
        q.bind(QStringLiteral("k"), iTurtID);
        q.exec();
    }
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(s.table(F::table_), s.key(F::table_, F::ITurtID)));
    q.bind(QStringLiteral("k"), iTurtID);
    q.exec();
    tx.commit();
    // card_ may hold one of the deleted cards.
    card_.clear();
    return true;
}

// A line already gone is no error. Its cards are not touched; RemoveLineCards deletes those.
void CardForming::RemoveLine(int iTurtID) {
    db::Transaction tx;
    db::Table t(folder_, L(T::table_));
    t.open();
    if (t.findKey({iTurtID})) t.remove();
    tx.commit();
}

}  // namespace fixedassets
