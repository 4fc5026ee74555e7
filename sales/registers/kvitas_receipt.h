// The receipt of register kind 0: the invoice's lines written as the command
// file kvitas.inp for the register program in the register folder, its
// answer kvitas.out counted, then the paid amount sent the same way. Files
// in Windows-1257 with CR LF. The waits go through `wait` (milliseconds), so
// a test can stand in for the register program.
#pragma once

#include "sales/invoice/invoice_rows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace sales::registers {

// A goods name as the register program takes it: its first 22 characters
// in capitals, the Lithuanian capitals replaced by the program's signs, and
// ";", tabs and line breaks (which would add fields or commands) as blanks.
QString KvitasName(const QString &name);

// The sale lines (with a surcharge or discount line after a line whose per
// cent is over 0.01 in size) and the total line; n is the count of sale and
// surcharge lines. goodsGroups: each line's goods code to its group.
QStringList KvitasReceiptLines(const QList<LineRow> &lines, const QHash<int, int> &goodsGroups,
                               const QString &registerNumber, int *n);

// Lines of an answer that acknowledge a command (",OK;" or ",SD;").
int KvitasAcknowledged(const QStringList &answer);

struct KvitasExchange {
    QString folder;                      // the register program's folder
    std::function<void(int ms)> wait;    // lets window messages run meanwhile
    int answerTimeoutMs = 60000;         // after the first wait, for kvitas.out to appear
    QString currencySign = QStringLiteral("LTL");  // the base currency's, named in the paid amount's question
};

// The whole receipt: asks the register number and the paid amount through
// the prompter (a cancelled or empty answer stops), shows the exchange's
// messages; true when both exchanges were acknowledged.
bool PrintReceiptThroughKvitasFile(const QList<LineRow> &lines, const QString &dataFolder,
                                   const KvitasExchange &exchange);

// The waits of a window: the time passes while its messages run.
void WaitProcessingEvents(int ms);

}  // namespace sales::registers
