// The system data dump and load of the exchange hub: the tables `Dbaze.db`
// lists, written as blocks of lines (a name line, one line per field value,
// "###E" after each record, "###B" after each table) and read back into the
// data folder, replacing the content of every table the file names.
#pragma once

#include "core/forward.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace exchange {

// The first line of our dumps. After it values keep line breaks and
// backslashes escaped ("\n", "\r", "\\"; a value beginning with "#" gets a
// "\" before it), numbers have "." decimals, dates read yyyy.mm.dd and the
// text is UTF-8. A file without it is read in the old form: one raw line per
// value, "," or "." decimals, UTF-8 or Windows-1257.
inline constexpr char kDumpHeader[] = "###TARVEL 1";

// The groups of Dbaze.db.
inline constexpr char kSystemGroup[] = "s";
inline constexpr char kAccountsGroup[] = "sp";

struct SystemDataResult {
    QString error;  // empty when done; else the message (nothing written or loaded)
    QStringList tables;  // the tables dumped or loaded, in file order
    qint64 records = 0;
};

// Writes the tables of the group into the file (through output::OutputFile:
// the file is replaced only when complete). Group "s" begins with the block
// of Dbaze.db itself.
SystemDataResult DumpSystemData(const QString &dataFolder, const QString &group, const QString &file,
                                core::WorkProgress *progress = nullptr);

// The tables a dump may name: those the structure file (and its scripts) in
// the program folder defines, never the users' table Secure.db.
QStringList LoadableTables(const QString &programFolder);

// Loads the file into the data folder: every table it names emptied and
// filled from its block, all in one write transaction. The whole file is
// checked first (each name one of `loadable`, the blocks complete); a table
// another user has open refuses the load; a value a field cannot take or a
// repeated key rolls everything back. beforeCommit: a test hook.
SystemDataResult LoadSystemData(const QString &dataFolder, const QString &file, const QStringList &loadable,
                                core::WorkProgress *progress = nullptr,
                                const std::function<void()> &beforeCommit = {});

}  // namespace exchange
