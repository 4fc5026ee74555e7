// What an import did with each line of its file: imported or refused, the
// line's number and the reason. The window shows the refusals on its page
// "Klaidos" and ends with message 43 (36 for payments) when anything was
// refused, else 35. One rule for every importer: only the first
// kKeptRefusals refusals keep their text (the rest are counted), and a file
// mostly refused (kStopRefusals refusals or more, nine lines of ten read so
// far) is stopped: the importer reads no further, writes nothing and says
// stopText() alone.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace exchange {

class ImportReport {
public:
    struct Entry {
        int line = 0;  // from 1; 0 when the entry is about the whole file
        bool imported = false;
        QString text;
    };

    static constexpr int kKeptRefusals = 300;
    static constexpr int kStopRefusals = 200;

    void imported(int line, const QString &what);
    void refused(int line, const QString &reason);
    // The file is mostly refused: its importer stops reading it.
    bool stopped() const { return stopped_; }
    // The one message of a stopped file.
    QString stopText() const;
    void note(const QString &text);  // neither (a number moved, a file kept)

    const QList<Entry> &entries() const { return entries_; }
    int refusedCount() const { return refused_; }
    int importedCount() const { return imported_; }
    bool anyRefused() const { return refused_ > 0; }
    // The protocol lines of "Klaidos": each refusal with its line number.
    QStringList errorLines() const;
    // Every entry, for saving.
    QStringList allLines() const;
    // Writes allLines() to the file the user names (UTF-8, CR LF) through
    // output::OutputFile: a refused or failed write leaves the file as it was.
    bool save(const QString &path, QString *error = nullptr) const;
    // The catalogue code of the finishing message.
    int finishingCode(bool payments = false) const { return anyRefused() ? (payments ? 36 : 43) : 35; }
    // Its text after the catalogue's: documents imported and refused, or
    // "Nieko neimportuota.".
    QString finishingText() const;
    void clear();

private:
    QList<Entry> entries_;
    int refused_ = 0;
    int imported_ = 0;
    int keptRefusals_ = 0;
    int lastLine_ = 0;  // the furthest line of the file reached
    bool stopped_ = false;
};

}  // namespace exchange
