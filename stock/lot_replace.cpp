/*
 * Empties the lot table with one statement and then appends the given lots in the order of the
 * list. Both steps rely on a write transaction opened by the caller, which is checked before
 * anything is touched, so the deletion and the new rows stand or fall together. The stock figures
 * come from the Lot inside a RebuiltLot, while the text number, sale price and account come from
 * the members beside it.
 */
#include "stock/lot_replace.h"

#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace stock {

void ReplaceAllLots(const QString &dataFolder, const std::vector<RebuiltLot> &lots) {
    using namespace ddf;
    if (!db::inTransaction())
        throw LotError(LotErrorCode::OutsideTransaction,
                       QStringLiteral("ReplaceAllLots runs inside the caller's write transaction"));
    db::Query empty(dataFolder);
    empty.exec(QStringLiteral("DELETE FROM %1").arg(db::Folder::sqlName(dataFolder, QString::fromLatin1(PrekJud::table_))));
    db::Table t(dataFolder, QString::fromLatin1(PrekJud::table_));
    t.open();
    const int fPkodas = t.fieldPos(PrekJud::Pkodas), fPrKodas = t.fieldPos(PrekJud::PrKodas),
              fData = t.fieldPos(PrekJud::Data), fDtipas = t.fieldPos(PrekJud::Dtipas),
              fDnum = t.fieldPos(PrekJud::Dnum), fEilnr = t.fieldPos(PrekJud::Eilnr),
              fFaktNr = t.fieldPos(PrekJud::FaktNr), fFaktEilNr = t.fieldPos(PrekJud::FaktEilNr),
              fDtipas2 = t.fieldPos(PrekJud::Dtipas2), fKiekis = t.fieldPos(PrekJud::Kiekis),
              fKaina = t.fieldPos(PrekJud::Kaina), fSuma = t.fieldPos(PrekJud::Suma),
              fPardKie = t.fieldPos(PrekJud::PardKie), fPardSum = t.fieldPos(PrekJud::PardSum),
              fPardPoz = t.fieldPos(PrekJud::PardPoz), fTekstoNr = t.fieldPos(PrekJud::TekstoNr),
              fPardKaina = t.fieldPos(PrekJud::PardKaina), fBsask = t.fieldPos(PrekJud::Bsask);
    QVariantList row(t.fieldCount());
    for (const RebuiltLot &r : lots) {
        const Lot &l = r.lot;
        // One row list serves all the lots, so it is blanked first: otherwise the FaktNr,
        // FaktEilNr and Dtipas2 of a movement lot would pass into the next lot of another kind,
        // which does not set them. Table fields without a position above stay null.
        row.fill(QVariant());
        row[fPkodas] = l.Pkodas;
        row[fPrKodas] = l.Prkodas;
        row[fData] = l.Data.isEmpty() ? QVariant() : QVariant(l.Data);
        row[fDtipas] = l.Dtipas;
        row[fDnum] = l.Dnum;
        row[fEilnr] = l.Eilnr;
        if (l.Dtipas == kMovementLots) {
            row[fFaktNr] = l.FaktNr;
            row[fFaktEilNr] = l.FaktEilNr;
            row[fDtipas2] = l.Dtipas2;
        }
        row[fKiekis] = l.Kiekis;
        row[fKaina] = l.Kaina;
        row[fSuma] = l.Suma;
        row[fPardKie] = l.Pardkie;
        row[fPardSum] = l.PardSum;
        row[fPardPoz] = l.Pardpoz;
        row[fTekstoNr] = r.TekstoNr;
        row[fPardKaina] = r.PardKaina;
        row[fBsask] = r.Bsask.isEmpty() ? QVariant() : QVariant(r.Bsask);
        t.appendRecord(row);
    }
}

}  // namespace stock
