// The data checks of the fixed-asset tables (TfrmItPatikr without its
// window): seven checks over the cards, their value changes and their
// depreciation rows, each table read once on its key columns. Nothing is
// changed.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fixedassets {

struct CheckFinding {
    QString text;
    QString invNr;
};

struct DataCheckResult {
    QStringList protocol;          // the lines of the page "Protokolas"
    QList<CheckFinding> findings;  // the page "Klaidos", in the order found
};

// The seven checks in their order; a cancel in the progress ends the run
// where it stands, with what was found so far.
DataCheckResult RunDataChecks(const QString &folder, core::WorkProgress *progress = nullptr);

// The findings the protocol printout takes: those with an inventory number,
// the text cut to 70 characters, sorted by number (stable) when asked.
QList<CheckFinding> ProtocolRows(const QList<CheckFinding> &findings, bool sortedByNumber);

}  // namespace fixedassets
