// What the payment-file imports (VBAM orders, the health fund's files) share:
// the reading of the file's lines under the progress, the merged ledger lines
// of a formed payment, its operation header and the failure of a forming.
#pragma once

#include "core/work_progress.h"
#include "core/forward.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace core {
struct OperationHeader;
}  // namespace core

namespace bank {

// The lines of an import file, the progress stepped by each; the line ends cut.
class ImportFileLines {
public:
    ImportFileLines(QIODevice &file, core::WorkProgress *progress);
    // False at the end of the file or when the user cancelled.
    bool next(QByteArray *bytes);
    int number() const { return number_; }
    bool cancelled() const { return cancelled_; }

private:
    QIODevice &file_;
    core::WorkProgressScope scope_;
    int number_ = 0;
    bool cancelled_ = false;
};

// The end of a reading: the rows replace the table's, counted in the
// outcome; a reading the user cancelled stages nothing.
template <class Outcome, class Table, class Row>
Outcome StagedReading(Outcome out, const ImportFileLines &lines, Table &table, const QList<Row> &rows) {
    if (lines.cancelled()) {
        out = Outcome();
        out.stop = QStringLiteral("Skaitymas nutrauktas: nieko neatrinkta.");
        return out;
    }
    table.clear();
    table.append(rows);
    out.staged = int(rows.size());
    return out;
}

// Adds the amount to the operation's line of the account, side, text,
// department, project and object, or to a new line dated date.
void AddOperationAmount(QList<core::OperationLine> &lines, const QString &account, const QString &text, int side,
                        const QString &department, const QString &project, const QString &object, const QString &date,
                        double amount);

// The operation of a payment formed from a file, noted with its client.
core::OperationHeader FormedPaymentHeader(int operationType, int number, const QString &date, qint64 client,
                                          const QString &clientName, const QString &document);

// Inside a catch: the message of a database failure or of a paid document
// gone, then nothingWritten on a line of its own; anything else rethrown.
QString CurrentFormingFailure(const QString &nothingWritten);

template <class Outcome>
Outcome FailedForming(const QString &nothingWritten) {
    Outcome out;
    out.message = CurrentFormingFailure(nothingWritten);
    out.status = Outcome::Status::Failed;
    return out;
}

}  // namespace bank
