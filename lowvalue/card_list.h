// The card list (TfrmTTKorsar, "TT.Kortelės. Sarašas") without a window: one
// row per card and price with what is left of it, over the batches still in
// use ("Eksploatacija") or over every batch ("Visa kartoteka"), read in one
// grouped statement and kept by the window that shows them.
#pragma once

#include <QList>
#include <QString>

namespace lowvalue {

struct CardListRow {
    QString KortNr, Pavad;
    double kaina = 0, Lkiekis = 0, LSuma = 0;
};

QList<CardListRow> readCardList(const QString &dataFolder, bool inUseOnly);

}  // namespace lowvalue
