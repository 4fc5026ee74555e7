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

    // The early stop alone, for a check that keeps its refusals elsewhere.
    class StopRule {
    public:
        // A line reached and not refused.
        void read(int line) { lastLine_ = qMax(lastLine_, line); }
        // Counts a refused line; true once the file is stopped.
        bool refuse(int line);
        bool stopped() const { return stopped_; }
        int refusedCount() const { return refused_; }
        QString stopText() const;

    private:
        int refused_ = 0;
        int lastLine_ = 0;  // the furthest line of the file reached
        bool stopped_ = false;
    };

    void imported(int line, const QString &what);
    void refused(int line, const QString &reason);
    // The file is mostly refused: its importer stops reading it.
    bool stopped() const { return stop_.stopped(); }
    // The one message of a stopped file.
    QString stopText() const { return stop_.stopText(); }
    // A stopped file: its message into `message`, and true.
    bool stopInto(QString &message) const;
    void note(const QString &text);  // neither (a number moved, a file kept)

    const QList<Entry> &entries() const { return entries_; }
    int refusedCount() const { return stop_.refusedCount(); }
    int importedCount() const { return imported_; }
    bool anyRefused() const { return refusedCount() > 0; }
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
    // One line counting the refusals past kKeptRefusals, whose text is not kept.
    void appendUnkept(QStringList &out, const QString &prefix) const;

    QList<Entry> entries_;
    int imported_ = 0;
    StopRule stop_;
};

}  // namespace exchange
