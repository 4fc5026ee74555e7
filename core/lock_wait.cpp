#include "core/lock_wait.h"
#include "core/row_lock_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "core/messages.h"
#include "ddf/names.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/row_id_writer.h"
#include "platform/db/table.h"

namespace core {

namespace {

int g_probeIntervalMs = 500;

// A write lock of another open keeps a shared open out; the caller's own
// shared open does not, so the caller's table may stay open while it waits.
bool tableLockedByOther(db::Table &table) {
    db::Table probe(table.folder(), table.tableName());
    try {
        probe.open(db::OpenMode::Shared);
    } catch (const db::DbError &e) {
        if (e.code() == db::ErrorCode::TableBusy)
            return true;
        // Nothing to wait for; the caller's own open reports the missing table.
        if (e.code() == db::ErrorCode::NoSuchTable)
            return false;
        throw;
    }
    return false;
}

// Pauses between probes without freezing the window: paints and timers go
// on, the user's clicks and keys wait until the probe series ends.
void pauseBetweenProbes(int ms) {
    if (ms <= 0)
        return;
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The question is made only when it is asked (most probes find nothing).
template <typename Probe, typename Question>
bool waitWhileLocked(Probe probe, Question question) {
    bool locked = true;
    for (;;) {
        for (int i = 0; i < kLockProbesPerSeries; ++i) {
            locked = probe();
            if (!locked)
                return false;
            if (i + 1 < kLockProbesPerSeries)
                pauseBetweenProbes(g_probeIntervalMs);
        }
        if (AskByCode(0, question()) != Answer::Yes)
            return locked;
    }
}

}  // namespace

int lockProbeIntervalMs() { return g_probeIntervalMs; }
void setLockProbeIntervalMs(int ms) { g_probeIntervalMs = ms < 0 ? 0 : ms; }

bool IsRecordLockedByOther(db::Table &table) {
    if (table.state() == db::Table::State::Edit)
        return true;  // this cursor holds the record's lock itself
    if (table.state() != db::Table::State::Browse)
        return false;
    return table.isRecordLockedByOther();
}

bool WaitForTableUnlock(db::Table &table) {
    return waitWhileLocked([&] { return tableLockedByOther(table); }, [&] {
        return QStringLiteral("Lentelė ") + table.tableName() + QStringLiteral(" yra užrakinta, ar norite pakartoti?");
    });
}

namespace {
QString recordLockedQuestion(const QString &tableName) {
    return QStringLiteral("Įrašas lentelėje ") + tableName + QStringLiteral(" yra užrakintas, ar norite pakartoti?");
}
}  // namespace

bool WaitForRecordUnlock(db::Table &table) {
    return waitWhileLocked([&] { return IsRecordLockedByOther(table); },
                           [&] { return recordLockedQuestion(table.tableName()); });
}

bool WaitForRecordHold(db::Table &table) {
    return waitWhileLocked(
        [&] {
            if (table.state() == db::Table::State::Edit)
                return true;  // as IsRecordLockedByOther
            return table.state() == db::Table::State::Browse && !table.holdRecordForWrite();
        },
        [&] { return recordLockedQuestion(table.tableName()); });
}

bool WaitForRecordHold(db::RowIdWriter &rows, qint64 rid) {
    return waitWhileLocked([&] { return !rows.holdForWrite(rid); },
                           [&] { return recordLockedQuestion(rows.tableName()); });
}

bool AskBusyRetry(const QString &what) {
    return AskByCode(0, QStringLiteral("Duomenų katalogas ") + what +
                            QStringLiteral(" yra užrakintas, ar norite pakartoti?")) == Answer::Yes;
}

void installBusyQuestion() { db::setBusyQuestion(AskBusyRetry); }

void DeleteUserLockMarks(const QString &dataFolder, const QString &userName) {
    const QString name = ddf::uzrakintitable::table_;
    if (dataFolder.isEmpty() || !db::Folder::tableExists(dataFolder, name))
        return;
    // The field name comes from the table's own definition, never from input.
    const db::TableDef def = db::Folder::tableDef(dataFolder, name);
    if (def.fields.size() < 2)
        return;
    // The second field holds the user name.
    db::Query q(dataFolder);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE \"%2\" = :user")
                  .arg(db::Folder::sqlName(dataFolder, name), def.fields[1].name));
    q.bind(QStringLiteral("user"), userName);
    q.exec();
}

}  // namespace core
