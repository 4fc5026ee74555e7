// Every file of another program or a partner that the program reads (a bank
// statement, an order, a price list, a payroll or register table, a
// workbook, an import, a statement file of the free query) is read through
// here, by one rule: only a plain file is opened (a pipe, a device, a socket
// or a folder is refused before anything could wait on it), and at most the
// bound is read: a file found larger, or growing past the bound while it is
// read, is refused whatever size it showed at the start.
#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace input {

// Larger than any real statement, order, price list or payroll file.
inline constexpr qint64 kMaxOutsideFileBytes = 256LL * 1024 * 1024;

enum class Refusal {
    None,
    Missing,     // no file of that name
    NotAFile,    // a folder, pipe, device or socket
    TooLarge,    // over the bound, at the start or while read
    Unreadable,  // no right to read it, or a read error
};

struct OutsideFile {
    QByteArray bytes;  // the whole file when read
    Refusal refusal = Refusal::None;
    // The refusal naming the file: "Nerastas failas: <path>" (missing or no
    // plain file), "Failas per didelis (daugiau nei 256 MB): <path>",
    // "Nepavyko perskaityti failo: <path>".
    QString message;

    bool ok() const { return refusal == Refusal::None; }
    // For a reader with words of its own for a file it cannot open: those
    // for a missing or unreadable file, the message above for a file that
    // is no plain file or too large.
    QString messageOr(const QString &ownWords) const;
};

// Reads the file whole within the bound.
OutsideFile ReadOutsideFile(const QString &path, qint64 maxBytes = kMaxOutsideFileBytes);

// What was read, for a library that opens files by name (the Paradox, dBase
// and old workbook readers): an anonymous file in this process's memory,
// named "/proc/self/fd/<n>", that the library reads as it would the file
// itself. So it reads exactly the bytes read within the bound, whatever the
// file on disk does meanwhile. A library's own open of the name stays
// valid after this goes.
class ReadCopy {
public:
    explicit ReadCopy(const QByteArray &bytes);
    ~ReadCopy();
    ReadCopy(const ReadCopy &) = delete;
    ReadCopy &operator=(const ReadCopy &) = delete;

    bool ok() const { return fd_ >= 0; }
    QByteArray path() const;

private:
    int fd_ = -1;
};

// Opens a plain file for reading without waiting on it, for a reader that
// goes through a file of its own format piece by piece and bounds what it
// takes itself (a backup archive). Refusal::None when opened.
Refusal OpenPlainFile(QFile &file, const QString &path);

// The refusal without the file's name, where the caller names it itself:
// "Nerastas failas", "Failas per didelis (daugiau nei 256 MB)", "Nepavyko
// perskaityti failo".
QString RefusalReason(Refusal refusal, qint64 maxBytes = kMaxOutsideFileBytes);
// "Failas per didelis (daugiau nei 256 MB)".
QString TooLargeText(qint64 maxBytes = kMaxOutsideFileBytes);

}  // namespace input
