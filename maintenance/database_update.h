// The database update: brings an existing data folder to the structure of the
// definition, keeping its data. Changed and new tables are built in the
// sibling folder NAME.NEW; NAME.OLD receives a snapshot of the catalog as it
// was; then one write transaction on the data folder makes again the indexes
// of unchanged tables that an older build made in an older shape, swaps the
// changed tables in, drops the tables of no FILES entry, sets the version and
// runs the UPDATERECORDS statements. The window TPoFAtnauj shows its log.
#pragma once

#include "platform/db/db_types.h"
#include "platform/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace maintenance {

enum class LogColour { Black, Green, Red };

struct LogLine {
    LogColour colour = LogColour::Black;
    bool bold = false;
    QString text;
};

// Compares a table's definition with its section of the merged file; the first
// difference decides (field count, each field's name, type, text size and
// required flag, then the index count, the primary field list and each
// secondary index's name and fields). Missing keys are noticed (green lines)
// and do not count.
bool TableNeedsRestructure(const db::TableDef &table, const QString &section,
                           const ini::IniFile &structure,
                           const std::function<void(const QString &notice)> &notice = {});

// "Atnaujinimo trukmė mm:ss".
QString UpdateDurationText(int seconds);

// What the update window shows besides the log.
class UpdateView {
public:
    virtual ~UpdateView() = default;
    virtual void lineLogged(const LogLine &line) {}
    virtual void currentTable(const QString &text) {}     // Label1
    virtual void currentCaption(const QString &text) {}   // LabelAtnauj
    virtual void progress(int position, int maximum) {}
    // Running: "Baigti" reads "Nutraukti", "Atnaujinti" is disabled, the timer runs.
    virtual void running(bool on) {}
    // Lets window messages through (the cancel button and the timer).
    virtual void processEvents() {}
};

class DatabaseUpdate {
public:
    enum class Result {
        Refused,         // stopped before anything was built
        Cancelled,       // by the user; the data folder is untouched
        Failed,          // an error; the data folder is untouched
        Done,            // "Atnaujinimas sėkmingai baigtas"
        DoneWithErrors,  // some UPDATERECORDS statements failed
    };

    explicit DatabaseUpdate(const QString &dataFolder, UpdateView *view = nullptr);
    ~DatabaseUpdate();

    // The update (TPoFAtnauj.ButtonAtnaujintiClick). Errors other than the
    // engine's pass on after the cleanup.
    Result run();
    // Asked for by "Nutraukti"; seen after each FILES entry and after each
    // index made again in the swap.
    void requestCancel() { cancel_ = true; }
    bool isRunning() const { return running_; }

    const QList<LogLine> &log() const { return log_; }
    // LogUpdateLine: appends a line in the colour.
    void LogUpdateLine(LogColour colour, const QString &text, bool bold = false);

    // Called inside the swap's transaction before each change of the data
    // folder, with the table's name; an error thrown there rolls the swap
    // back (tests inject engine errors through it).
    std::function<void(const QString &table)> swapStep;

private:
    struct Run;
    bool UpdateTable(Run &run, const QString &entry);
    bool remakeOutdatedIndexes(Run &run);
    Result swap(Run &run);

    QString dataFolder_;
    UpdateView *view_;
    QList<LogLine> log_;
    bool cancel_ = false;
    bool running_ = false;
};

}  // namespace maintenance
