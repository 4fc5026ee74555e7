// "Pirkimo dokumentų importas iš "UVS Remote 97"" (TfrmUVSRemote97Pi, hub
// import item 3): the store program's comma-separated export (one goods line
// a line, quoted fields) as unconfirmed purchase invoices numbered its
// invoice number + 1000000, with the goods groups, goods and suppliers it
// names created on the way. The file is read and checked first; the
// messages of what is new and the VAT code of each new goods item are asked
// then, in the file's order; the file is written in one transaction.
#pragma once

#include "core/asks.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace exchange {

inline constexpr int kUvsFields = 22;
inline constexpr int kUvsInvoiceOffset = 1000000;

// The fields 0..21 of a line: separated by ",", a field beginning with a
// double quote is quoted (its commas are its own, "" is one quote, its
// closing quote dropped), the first field too; fields past the 22nd ignored.
QStringList splitUvsLine(const QString &line);
// The invoice date of field 9: the text before its first blank, or all of it.
QString uvsDate(const QString &field);

struct UvsImportAsks {
    // The messages (new group, goods item or supplier; a refused line).
    core::Answers answers;
    // The VAT code of a new goods item ("PVM kodas: ", "0" offered); none: "0" kept.
    std::function<std::optional<QString>(const QString &defaultCode)> vatCode;
};

struct UvsImportResult {
    QString error;       // the file unread or refused, or a write failed: nothing written
    QStringList lines;   // the file's lines, shown in the window
    int invoices = 0, linesWritten = 0, groups = 0, goods = 0, suppliers = 0;
};

inline constexpr char kUvsDone[] = "Duomenų importas baigtas.\nPatikslinkite \"Prekių grupių\" ir \"Prekių\" žodynus.";

UvsImportResult ImportUvsPurchases(const QString &dataFolder, const QString &path, const UvsImportAsks &asks,
                                   const std::function<void()> &beforeCommit = {});

}  // namespace exchange
