#include "maintenance/closing/recalc_common.h"

#include "core/rounding.h"
#include "core/session_state.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cmath>

namespace closing {

bool markIs(const QVariant &value, const char *mark) {
    return value.toString().trimmed().compare(QLatin1String(mark), Qt::CaseInsensitive) == 0;
}

bool namesNoInvoice(const QVariant &returnedInvoice) {
    return returnedInvoice.isNull() || returnedInvoice.toString().trimmed().isEmpty();
}

bool DeletingWalk::done() const { return t_.eof() || (lastKept_ != 0 && t_.bookmark().rid == lastKept_); }

void DeletingWalk::keep() {
    lastKept_ = t_.bookmark().rid;
    t_.next();
}

void DeletingWalk::drop() { t_.remove(); }

bool leftOver(double amount) { return std::abs(core::RoundToDecimals(6, amount)) > 0.009; }

bool dateBefore(const QString &date, const QString &beforeDate) { return date < beforeDate; }

QString dataFolderOf(const RecalcOptions &o) {
    return o.dataFolder.isEmpty() ? core::session().dataFolder : o.dataFolder;
}

QString workFolderOf(const RecalcOptions &o) {
    return o.workFolder.isEmpty() ? core::session().workFolder : o.workFolder;
}

namespace {

// The rows that stay while their table is made anew.
constexpr char kKeptRowsTable[] = "UzdarymoLikusios.db";
// Tables with fewer rows are deleted from row by row.
constexpr qint64 kRemakeFrom = 20000;

}  // namespace

void DeleteClosedRows(const QString &folder, const QString &table, const QString &goingRids, const QString &date) {
    db::Query q(folder);
    const QString name = db::Folder::sqlName(folder, table);
    const auto run = [&](const QString &sql) {
        q.prepare(sql);
        if (sql.contains(QLatin1String(":d")))
            q.bind(QStringLiteral(":d"), date);
        q.exec();
    };
    const auto deleteEach = [&] { run(QStringLiteral("DELETE FROM %1 WHERE _rid IN (%2)").arg(name, goingRids)); };
    const db::TableDef def = db::Folder::tableDef(folder, table);
    bool autoInc = false;
    for (const db::FieldDef &f : def.fields)
        autoInc = autoInc || f.type == db::FieldType::AutoInc;
    // The highest row id, found at the end of the table's tree, stands for
    // its size (rows are appended; a count would read them all).
    q.exec(QStringLiteral("SELECT ifnull(max(_rid), 0) FROM %1").arg(name));
    const qint64 total = q.value(0).toLongLong();
    q.close();
    if (autoInc || total < kRemakeFrom) {
        deleteEach();
        return;
    }
    const db::SqlTable named(folder, table, QString());
    QStringList columns{QStringLiteral("_rid")};
    for (const db::FieldDef &f : def.fields)
        columns << named.field(f.name);
    const QString list = columns.join(QStringLiteral(", "));
    const QString kept = QString::fromLatin1(kKeptRowsTable);
    db::TableDef bare = def;
    bare.indexes.clear();
    db::Folder::dropTable(folder, kept);
    db::Folder::createTable(folder, kept, bare);
    const QString keptName = db::Folder::sqlName(folder, kept);
    run(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE _rid NOT IN (%4)").arg(keptName, list, name, goingRids));
    // Counted on the copy (the rows that stay, a bare table) rather than by
    // running the rows that go a second time. When half of the rows or more
    // stay after all, deleting the others is the cheaper way.
    q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(keptName));
    const qint64 staying = q.value(0).toLongLong();
    q.close();
    if (staying * 2 >= total) {
        db::Folder::dropTable(folder, kept);
        deleteEach();
        return;
    }
    db::Folder::dropTable(folder, table);
    db::Folder::createTable(folder, table, def);
    run(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY _rid")
            .arg(db::Folder::sqlName(folder, table), list, keptName));
    db::Folder::dropTable(folder, kept);
}

void writeProblemLog(const QString &workFolder, const QString &fileName, const QStringList &lines) {
    if (workFolder.isEmpty())
        return;
    QDir().mkpath(workFolder);
    QSaveFile f(QDir(workFolder).filePath(fileName));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    for (const QString &line : lines) {
        f.write(line.toLocal8Bit());
        f.write("\n");
    }
    f.commit();
}

}  // namespace closing
