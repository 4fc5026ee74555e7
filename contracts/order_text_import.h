// "Užsakymų importas iš interneto" (TFUzsakImp): sales orders from pasted
// text, one goods line per text line "yyyy-mm-dd#client#client department#
// goods#quantity". Every line is decoded before anything is written: a line
// that does not convert names itself and nothing is imported. Consecutive
// lines of one client and client department form an order; each order
// (header and lines) is written whole or not at all, its number the highest
// of sutart1.db + 1 taken inside its write, the orders committed in batches
// (documents::BatchedSaves). An order of an unknown client or goods is
// refused and named; the others are written.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace contracts {

// Lines shorter than this are dropped before the import.
inline constexpr int kPastedLineMinimum = 18;

struct PastedOrderLine {
    int lineNo = 0;  // 1-based among the lines kept
    QString date;    // yyyy.mm.dd
    int client = 0, clientDepartment = 0, goods = 0;
    int quantity = 0;
};

// The text without its lines shorter than 18 characters (what the text box
// keeps after "Importuoti").
QStringList keptPastedLines(const QString &text);

// One kept line decoded; false with the message ("Eilutė n: ...") when a
// field does not convert.
bool decodePastedLine(const QString &line, int lineNo, PastedOrderLine *out, QString *error);

struct OrderTextImportResult {
    QStringList errors;       // lines that do not convert: nothing was imported
    QList<int> imported;      // the numbers of the orders written, in order
    QStringList refused;      // orders left out, with the reason
    bool cancelled = false;   // stopped by the user after the orders listed
    // What the end of the run says.
    QString summary() const;
};

OrderTextImportResult ImportPastedOrders(const QString &text, const QString &dataFolder = QString(),
                                         core::WorkProgress *progress = nullptr);

}  // namespace contracts
