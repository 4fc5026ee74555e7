// The unattended run of the index rebuild and the balance rebuilds once a
// day at a chosen time: its settings in the database's .pdb file (section
// AutoPerskaiciavim) and the run itself, window-free.
#pragma once

#include "core/work_progress.h"

#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <functional>

namespace closing {

inline constexpr char kAutoRecalcSection[] = "AutoPerskaiciavim";
inline constexpr char kAutoRecalcDefaultTime[] = "00:10";

struct AutoRecalcSettings {
    QString Laikas = QString::fromLatin1(kAutoRecalcDefaultTime);  // "hh:mm" as typed
    // Perskait1..5: indexes (and packing), stock lots, supplier debts, buyer
    // debts, ledger turnovers.
    std::array<bool, 5> Perskait{};
};

AutoRecalcSettings ReadAutoRecalcSettings(const QString &pdbPath);
// Through the locked update of the settings file: keys others wrote stay.
bool WriteAutoRecalcSettings(const QString &pdbPath, const AutoRecalcSettings &settings);

// The start time of the text ("0:10", "00:10", " 9:05"); invalid when it is none.
QTime AutoRecalcStart(const QString &laikas);

// The jobs as the run calls them; the defaults run the real services on the
// open database. rebuildIndexes answers false when the rebuild failed or
// was cancelled.
struct AutoRecalcJobs {
    std::function<bool()> rebuildIndexes;
    std::function<void()> stockLots;
    std::function<void()> supplierDebts;
    std::function<void()> buyerDebts;
    std::function<void()> ledgerBalances;

    static AutoRecalcJobs services(core::WorkProgress *progress);
};

class AutoRecalc {
public:
    explicit AutoRecalc(AutoRecalcJobs jobs) : jobs_(std::move(jobs)) {}

    // One tick of the clock: when the hour and minute of `now` are those of
    // the start time and the run has not happened, runs the ticked jobs and
    // answers true. It runs once per opening.
    bool tick(const QTime &now, const AutoRecalcSettings &settings);
    bool done() const { return done_; }
    // One line per job done.
    const QStringList &lines() const { return lines_; }

private:
    void run(const AutoRecalcSettings &settings);

    AutoRecalcJobs jobs_;
    bool done_ = false;
    QStringList lines_;
};

}  // namespace closing
