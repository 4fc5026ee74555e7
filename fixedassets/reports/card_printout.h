// The printout of the cards of an inventory number range as they stand at a
// balance date (type 67): one row of slots per card, with its register data
// and dictionary names, its accumulated depreciation and residual value at
// the date and the yearly lines of its depreciation and value increases.
#pragma once

#include "printforms/container.h"
#include "core/forward.h"

#include <QList>
#include <QMap>
#include <QString>

namespace fixedassets {

struct CardPrintoutRequest {
    QString date;  // "yyyy.mm.dd", the balance date
    QString from;  // "Nuo": the first card not below it in inventory number order; empty: from the first
    QString to;    // "Iki": the walk stops at a number sorting after it; empty: to the last
};

using CardPrintoutRow = QMap<int, QString>;  // slot -> text

// A history line: the year, the twelve months and the year's total, "0.00"
// each after a blank, right-aligned in nine places.
QString CardYearLine(const QString &year, const double (&months)[12]);
// Slot 150: "Met." and the month numbers right-aligned in ten places.
QString CardYearHeading();

// Whether the range holds a card not written off or sold before the date
// (the chooser stops quietly when none).
bool AnyCardToPrint(const QString &folder, const CardPrintoutRequest &request);

// The rows. A balance date, or an operation date of a written-off or sold
// card, that is no date throws core::ConvertError.
QList<CardPrintoutRow> BuildCardPrintoutRows(const QString &folder, const CardPrintoutRequest &request,
                                             core::WorkProgress *progress = nullptr);

// What the chooser gives the printout.
class CardPrintoutSource : public printforms::PrintSource {
public:
    virtual QString printoutFolder() const = 0;
    virtual CardPrintoutRequest printoutRequest() const = 0;
};

void registerCardPrintout();

}  // namespace fixedassets
