#include "core/record_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

#include "core/app_paths.h"
#include "core/error_messages.h"
#include "core/ledger/ledger_posting.h"
#include "core/lookups/reference_lookups.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/files/removal.h"

namespace core {

namespace {

bool isSentinel(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toLongLong() == NoValueSentinel && v.toDouble() == double(NoValueSentinel);
    default:
        return false;
    }
}

// Positions of the named fields; an unknown name raises the engine's error.
QList<int> namedFieldPositions(db::Table &table, const QString &fieldNames) {
    QList<int> out;
    for (const QString &name : fieldNames.split(u';', Qt::SkipEmptyParts))
        out << table.field(name.trimmed()).position();
    return out;
}

void checkFieldCount(db::Table &table) {
    if (table.fieldCount() > kMaxDuplicatedFields)
        throw TooManyFieldsError();
}

TMemoryTableRecord readRecord(db::Table &table) {
    TMemoryTableRecord r;
    const int n = table.fieldCount();
    r.values.reserve(n);
    for (int i = 0; i < n; ++i)
        r.values << table.fieldByPos(i).asString();
    return r;
}

// Assumes the table is in insert state.
void writeRecord(db::Table &table, const TMemoryTableRecord &r) {
    for (int i = 0; i < r.values.size(); ++i) {
        db::Field f = table.fieldByPos(i);
        if (f.type() == db::FieldType::AutoInc)
            continue;  // a copied counter would repeat the original's key
        if (r.values[i].isEmpty())
            f.clear();
        else
            f.setAsString(r.values[i]);
    }
}

void setNamedFields(db::Table &table, const QList<int> &positions, const QVariantList &values,
                    bool sentinelClears) {
    for (int i = 0; i < positions.size() && i < values.size(); ++i) {
        db::Field f = table.fieldByPos(positions[i]);
        if (isSentinel(values[i])) {
            if (sentinelClears)
                f.clear();
        } else {
            f.setValue(values[i]);
        }
    }
}

std::map<int, std::function<void()>> &closers() {
    static std::map<int, std::function<void()>> m;
    return m;
}
int g_nextCloserId = 1;

}  // namespace

TooManyFieldsError::TooManyFieldsError() : std::runtime_error("Lentelėje per daug laukų.") {}

void DuplicateCurrentRecord(db::Table &table, const QString &fieldNames, const QVariantList &values) {
    const QList<int> positions = namedFieldPositions(table, fieldNames);
    checkFieldCount(table);
    const TMemoryTableRecord r = readRecord(table);
    table.append();
    writeRecord(table, r);
    setNamedFields(table, positions, values, true);
}

void DuplicateAllRecords(db::Table &table, const QString &fieldNames, const QVariantList &values) {
    const QList<int> positions = namedFieldPositions(table, fieldNames);
    checkFieldCount(table);
    if (table.isEmpty())
        return;
    // New records get row ids above every existing one, so the walk copies
    // only the records that were there before it began, without holding them
    // all in memory.
    qint64 lastOriginal = 0;
    for (table.first(); !table.eof(); table.next())
        lastOriginal = std::max(lastOriginal, table.bookmark().rid);

    // A second cursor writes, so the walk keeps its place; a cursor that holds
    // the table exclusively writes itself and returns to its place each time.
    db::Table writer(table.folder(), table.tableName());
    bool ownWriter = true;
    try {
        writer.open();
    } catch (const db::DbError &e) {
        if (e.code() != db::ErrorCode::TableBusy)
            throw;
        ownWriter = false;
    }
    db::Table &out = ownWriter ? writer : table;
    db::Transaction tx;
    for (table.first(); !table.eof(); table.next()) {
        const db::Bookmark here = table.bookmark();
        if (here.rid > lastOriginal)
            continue;
        const TMemoryTableRecord r = readRecord(table);
        out.append();
        writeRecord(out, r);
        setNamedFields(out, positions, values, false);
        out.post();
        if (!ownWriter)
            table.gotoBookmark(here);
    }
    tx.commit();
    if (ownWriter)
        writer.close();
    table.refresh();
    table.first();
}

void CopyTableByFieldNames(db::Table &source, db::Table &target) {
    if (!source.isOpen())
        source.open();
    if (!target.isOpen())
        target.open();
    QList<QPair<int, int>> pairs;  // target position, source position
    for (int i = 0; i < target.fieldCount(); ++i) {
        const int s = source.fieldPos(target.fieldByPos(i).name());
        if (s >= 0)
            pairs.append({i, s});
    }
    {
        db::Transaction tx;
        for (; !source.eof(); source.next()) {
            target.append();
            for (const auto &p : pairs) {
                try {
                    const QString text = source.fieldByPos(p.second).asString();
                    if (text.isEmpty())
                        target.fieldByPos(p.first).clear();
                    else
                        target.fieldByPos(p.first).setAsString(text);
                } catch (const db::DbError &) {
                    target.fieldByPos(p.first).clear();
                }
            }
            target.post();
        }
        tx.commit();
    }
    source.close();
    target.close();
}

void AppendDefaultDocumentForms(const QString &dataFolder) {
    const QString uninst = QDir(programFolder()).filePath(QStringLiteral("Uninst__.___"));
    const QString catalog = QDir(uninst).filePath(db::Folder::catalogFileName());
    if (!QFileInfo(catalog).isFile())
        return;
    // The samples are read from a copy: opening the program folder's own
    // catalog would put a lock file there, and the program folder is only
    // read (an installation may well be read-only).
    files::TemporaryFolder copy(QDir(QDir::tempPath()).filePath(QStringLiteral("tarvel-formos-XXXXXX")));
    if (!copy.isValid() || !QFile::copy(catalog, QDir(copy.path()).filePath(db::Folder::catalogFileName()))) {
        ShowMessageBox(2, QStringLiteral("Pavyzdinės dokumentų formos neperkeltos: nepavyko nuskaityti ") +
                              QDir::toNativeSeparators(catalog));
        return;
    }
    const QString samples = copy.path();
    const QStringList forms{QStringLiteral("dokum1.db"), QStringLiteral("dokum2.db")};
    try {
        bool all = true;
        for (const QString &f : forms)
            all = all && db::Folder::tableExists(samples, f) && db::Folder::tableExists(dataFolder, f);
        if (all) {
            // Both tables or neither: a form list without its elements is no form.
            db::Transaction tr;
            for (const QString &f : forms) {
                db::Table source(samples, f);
                db::Table target(dataFolder, f);
                CopyTableByFieldNames(source, target);
            }
            tr.commit();
        }
    } catch (const db::DbError &e) {
        ShowMessageBox(2, QStringLiteral("Pavyzdinės dokumentų formos neperkeltos: ") +
                              exceptionBoxText(translatedExceptionText(e)));
    }
    db::Folder::release(samples);
}

void PackAllTables(const QString &dataFolder) {
    const QString folder = dataFolder.isEmpty() ? session().dataFolder : dataFolder;
    if (folder.isEmpty())
        return;
    // One vacuum gives back the space of every table of the catalog.
    db::Folder::packAll(folder);
}

int addCachedLookupCloser(std::function<void()> closer) {
    const int id = g_nextCloserId++;
    closers().emplace(id, std::move(closer));
    return id;
}

void removeCachedLookupCloser(int id) { closers().erase(id); }

void CloseCachedLookupTables() {
    ledgerPosting().CloseLookupTables();
    referenceLookups().CloseLookupTables();
    // A closer may remove itself; walk a copy of the ids.
    std::vector<int> ids;
    for (const auto &c : closers())
        ids.push_back(c.first);
    for (int id : ids) {
        auto it = closers().find(id);
        if (it != closers().end() && it->second)
            it->second();
    }
}

void DeleteFilesByMask(const QString &pathWithMask) {
    const QFileInfo fi(pathWithMask);
    const QString folder = fi.path();
    const QString mask = fi.fileName();
    try {
        for (const QString &name : db::Folder::listFiles(folder, mask)) {
            try {
                db::Folder::removeFile(folder, name);
            } catch (const db::DbError &e) {
                // A file in use stays; the rest go.
                qWarning("Not deleted: %s", e.what());
            }
        }
    } catch (const db::DbError &e) {
        qWarning("Files not listed: %s", e.what());
    }
}

}  // namespace core
