#include "core/lock_wait.h"

#include <QLabel>
#include <QThread>
#include <QVBoxLayout>

#include "core/messages.h"
#include "platform/db/db.h"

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
        throw;
    }
    return false;
}

template <typename Probe>
bool waitWhileLocked(Probe probe, const QString &question) {
    try {
        messageState().QuestionAnswer = 0;
        bool locked = true;
        for (;;) {
            for (int i = 0; i < kLockProbesPerSeries; ++i) {
                locked = probe();
                if (!locked)
                    return false;
                if (i + 1 < kLockProbesPerSeries)
                    QThread::msleep(static_cast<unsigned long>(g_probeIntervalMs));
            }
            AskByCode(0, question);
            if (messageState().QuestionAnswer != 1)
                return locked;
        }
    } catch (const std::exception &) {
        // The caller's own edit meets the error and reports it.
        return false;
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
    return waitWhileLocked([&] { return tableLockedByOther(table); },
                           QStringLiteral("Lentelė ") + table.tableName() +
                               QStringLiteral(" yra užrakinta, ar norite pakartoti?"));
}

bool WaitForRecordUnlock(db::Table &table) {
    return waitWhileLocked([&] { return IsRecordLockedByOther(table); },
                           QStringLiteral("Įrašas lentelėje ") + table.tableName() +
                               QStringLiteral(" yra užrakintas, ar norite pakartoti?"));
}

// ---------------------------------------------------------------- window

TfUzrakintiTable::TfUzrakintiTable(QWidget *parent)
    : QDialog(parent), UzrakTable(std::make_unique<db::Table>()) {
    setObjectName(QStringLiteral("fUzrakintiTable"));
    setWindowTitle(QStringLiteral("Prašom palaukti..."));
    Label1 = new QLabel(QStringLiteral("Prašom palaukti !.."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
}

TfUzrakintiTable::~TfUzrakintiTable() = default;

void DeleteUserLockMarks(const QString &dataFolder, const QString &userName) {
    const QString name = QStringLiteral("uzrakintitable.db");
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

void TfUzrakintiTable::DeleteUserLockMarks(const QString &dataFolder, const QString &userName) {
    UzrakTable->setFolder(dataFolder);
    UzrakTable->setTableName(QStringLiteral("uzrakintitable.db"));
    core::DeleteUserLockMarks(dataFolder, userName);
}

}  // namespace core
