/*
 * Starts the index and balance rebuilds from a clock and keeps their settings. AutoRecalc::tick
 * compares the current minute with the parsed start time and, on the first match, hands the
 * settings to run, which calls the ticked jobs in a fixed order and notes a line for each. The
 * jobs are injected as functions; AutoRecalcJobs::services binds them to the real rebuilds.
 */
#include "maintenance/closing/auto_recalc.h"

#include "core/session_state.h"
#include "ledger/turnover_rebuild.h"
#include "maintenance/closing/client_debt_recalc.h"
#include "maintenance/closing/stock_lot_rebuild.h"
#include "maintenance/index_rebuild.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"

namespace closing {

namespace {

// Keys count from 1 and the array from 0: index 0 is Perskait1, index 4 is Perskait5.
QString perskait(int i) { return QStringLiteral("Perskait%1").arg(i + 1); }

}  // namespace

AutoRecalcSettings ReadAutoRecalcSettings(const QString &pdbPath) {
    AutoRecalcSettings s;
    if (pdbPath.isEmpty())
        return s;
    const ini::IniFile f(pdbPath);
    const QString section = QString::fromLatin1(kAutoRecalcSection);
    s.Laikas = f.readString(section, QStringLiteral("Laikas"), s.Laikas);
    for (int i = 0; i < 5; ++i) s.Perskait[i] = f.readBool(section, perskait(i), false);
    return s;
}

bool WriteAutoRecalcSettings(const QString &pdbPath, const AutoRecalcSettings &settings) {
    if (pdbPath.isEmpty())
        return false;
    ini::IniFile f(pdbPath);
    ini::IniFile::Changes c;
    const QString section = QString::fromLatin1(kAutoRecalcSection);
    c.writeString(section, QStringLiteral("Laikas"), settings.Laikas);
    for (int i = 0; i < 5; ++i) c.writeBool(section, perskait(i), settings.Perskait[i]);
    return f.update(c) == ini::IniFile::UpdateResult::Done;
}

// Needs exactly two numeric parts: "9: 05" gives 9:05, while "00:10:00" has three parts and ":30"
// an empty hour, so both give an invalid time.
QTime AutoRecalcStart(const QString &laikas) {
    const QStringList parts = laikas.trimmed().split(u':');
    if (parts.size() != 2)
        return QTime();
    bool okH = false, okM = false;
    const int h = parts[0].trimmed().toInt(&okH), m = parts[1].trimmed().toInt(&okM);
    if (!okH || !okM)
        return QTime();
    return QTime(h, m);  // invalid beyond 23:59
}

AutoRecalcJobs AutoRecalcJobs::services(core::WorkProgress *progress) {
    AutoRecalcJobs j;
    // The folder is read when the job runs, not when the jobs are built. Packing follows only a
    // successful rebuild.
    j.rebuildIndexes = [] {
        const QString folder = core::session().dataFolder;
        if (!maintenance::RebuildIndexes(folder, nullptr))
            return false;
        db::Folder::packAll(folder);
        return true;
    };
    j.stockLots = [progress] { RecalculateStockLots({}, progress); };
    j.supplierDebts = [progress] { RecalculateClientDebts(QString::fromLatin1(kPurchaseSide), {}, progress); };
    j.buyerDebts = [progress] { RecalculateClientDebts(QString::fromLatin1(kSalesSide), {}, progress); };
    j.ledgerBalances = [progress] { ledger::RecalculateLedgerBalances(progress); };
    return j;
}

bool AutoRecalc::tick(const QTime &now, const AutoRecalcSettings &settings) {
    if (done_)
        return false;
    // Hours and minutes as times: "9:05" and "09:05" are the same start.
    const QTime start = AutoRecalcStart(settings.Laikas);
    // Seconds are ignored: a 00:10 start matches at 00:10:37 but not at 00:11:00, so a tick must
    // fall within that minute.
    if (!start.isValid() || now.hour() != start.hour() || now.minute() != start.minute())
        return false;
    done_ = true;  // once per opening, whatever the jobs do
    run(settings);
    return true;
}

void AutoRecalc::run(const AutoRecalcSettings &s) {
    if (s.Perskait[0]) {
        if (!jobs_.rebuildIndexes || !jobs_.rebuildIndexes())
            return;  // the balance jobs do not run on broken indexes
        lines_ << QStringLiteral("Indeksai atkūrti.");
    }
    // Row i belongs to Perskait[i + 1], since slot 0 is the index rebuild; keep both orders in
    // step.
    const struct {
        const std::function<void()> &job;
        const char *line;
    } jobs[] = {{jobs_.stockLots, "Atsargų likučiai perskaičiuoti."},
                {jobs_.supplierDebts, "Tiekėjų skolos perskaičiuotos."},
                {jobs_.buyerDebts, "Pirkėjų skolos perskaičiuotos."},
                {jobs_.ledgerBalances, "DK likučiai perskaičiuoti."}};
    for (int i = 0; i < 4; ++i) {
        if (!s.Perskait[i + 1])
            continue;
        if (jobs[i].job)
            jobs[i].job();
        lines_ << QString::fromUtf8(jobs[i].line);
    }
}

}  // namespace closing
