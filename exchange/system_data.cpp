#include "exchange/system_data.h"

#include "core/error_messages.h"
#include "core/record_helpers.h"
#include "core/table_changes.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"
#include "platform/input/outside_file.h"
#include "platform/output/output_file.h"
#include "platform/text/cp1257.h"

#include <QDir>
#include <QBuffer>
#include <QHash>

#include <map>
#include <memory>
#include <stdexcept>

namespace exchange {

namespace {

const QLatin1String kRecordEnd("###E");
const QLatin1String kBlockEnd("###B");

bool isSecureTable(const QString &name) {
    QString base = name.trimmed();
    if (base.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) base.chop(3);
    return base.compare(QLatin1String("Secure"), Qt::CaseInsensitive) == 0;
}

QString escapeValue(const QString &v) {
    QString out;
    out.reserve(v.size() + 1);
    if (v.startsWith(u'#')) out += u'\\';
    for (const QChar c : v) {
        if (c == u'\\') out += QLatin1String("\\\\");
        else if (c == u'\n') out += QLatin1String("\\n");
        else if (c == u'\r') out += QLatin1String("\\r");
        else out += c;
    }
    return out;
}

QString unescapeValue(const QString &v) {
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        if (c != u'\\' || i + 1 == v.size()) {
            out += c;
            continue;
        }
        const QChar n = v.at(++i);
        if (n == u'n') out += u'\n';
        else if (n == u'r') out += u'\r';
        else out += n;  // "\\" and "\#"
    }
    return out;
}

// The dump file's lines, written in pieces through the output file.
class DumpWriter {
public:
    explicit DumpWriter(output::OutputFile &out) : out_(out) {}
    bool line(const QString &text) {
        buf_ += text.toUtf8();
        buf_ += "\r\n";
        return buf_.size() < (1 << 20) || flush();
    }
    bool flush() {
        const bool ok = buf_.isEmpty() || out_.write(buf_);
        buf_.clear();
        return ok;
    }

private:
    output::OutputFile &out_;
    QByteArray buf_;
};

// Writes one table's block; false on a write failure (the output file says why).
bool dumpTable(DumpWriter &w, const QString &dataFolder, const QString &name, core::WorkProgressScope &progress,
               qint64 &records) {
    db::Table t(dataFolder, name);
    t.open(db::OpenMode::ReadOnly);
    if (!w.line(name)) return false;
    const int count = t.fieldCount();
    QList<bool> blob;
    for (int i = 0; i < count; ++i) blob << db::isBlobType(t.fieldByPos(i).type());
    for (t.first(); !t.eof(); t.next()) {
        for (int i = 0; i < count; ++i) {
            db::Field f = t.fieldByPos(i);
            const QString v = blob.at(i) ? QString::fromLatin1(f.value().toByteArray().toBase64()) : f.asString();
            if (!w.line(escapeValue(v))) return false;
        }
        if (!w.line(kRecordEnd)) return false;
        progress.step(++records);
    }
    return w.line(kBlockEnd);
}


// Lines of a dump file, read one at a time without their line ends.
class DumpReader {
public:
    // bytes: the dump as read, kept while it is read.
    explicit DumpReader(const QByteArray &bytes) {
        file_.setData(bytes);
        file_.open(QIODevice::ReadOnly);
        QString first;
        ours_ = false;
        if (next(&first) && first == QLatin1String(kDumpHeader)) {
            ours_ = true;
        } else {
            file_.seek(0);
            lineNo_ = 0;
        }
    }
    bool ours() const { return ours_; }
    int lineNumber() const { return lineNo_; }
    bool next(QString *line) {
        if (file_.atEnd()) return false;
        QByteArray b = file_.readLine();
        ++lineNo_;
        if (b.endsWith('\n')) b.chop(1);
        if (b.endsWith('\r')) b.chop(1);
        *line = ours_ ? QString::fromUtf8(b) : text::decodeUtf8OrCp1257(b);
        return true;
    }
    // A value line as the field takes it.
    QString value(const QString &line) const { return ours_ ? unescapeValue(line) : line; }

private:
    QBuffer file_;
    bool ours_ = false;
    int lineNo_ = 0;
};

QString damagedText(const QString &file, int line) {
    return QStringLiteral("Failas %1 sugadintas arba nebaigtas (eilutė %2). Duomenys neįkelti.")
        .arg(QDir::toNativeSeparators(file))
        .arg(line);
}

struct Block {
    QString table;
    qint64 records = 0;
};

// Reads the blocks' frame without touching a table: every block must end
// with "###B" (a dump cut short loads nothing).
bool scanBlocks(const QString &file, const QByteArray &bytes, QList<Block> *blocks, QString *error) {
    DumpReader r(bytes);
    QString line;
    while (r.next(&line)) {
        if (line.trimmed().isEmpty()) continue;  // blank lines between blocks or at the end
        Block b{line.trimmed(), 0};
        for (;;) {
            if (!r.next(&line)) {
                *error = damagedText(file, r.lineNumber());
                return false;
            }
            if (line == kBlockEnd) break;
            while (line != kRecordEnd)
                if (!r.next(&line)) {
                    *error = damagedText(file, r.lineNumber());
                    return false;
                }
            ++b.records;
        }
        blocks->append(b);
    }
    return true;
}

// The field whose value the table refuses (for the message), found by
// assigning the values one at a time to a record that is then dropped.
QString refusedField(db::Table &t, const QVariantList &values) {
    t.insert();
    for (int i = 0; i < values.size(); ++i) {
        try {
            t.fieldByPos(i).setValue(values.at(i));
        } catch (const db::DbError &) {
            t.cancel();
            return t.fieldByPos(i).name();
        }
    }
    t.cancel();
    return QString();
}

}  // namespace

SystemDataResult DumpSystemData(const QString &dataFolder, const QString &group, const QString &file,
                                core::WorkProgress *progress) {
    SystemDataResult out;
    const QString dbaze = QString::fromLatin1(ddf::Dbaze::table_);
    output::OutputFile of(file);
    if (!of.open()) {
        out.error = of.errorString();
        return out;
    }
    core::WorkProgressScope scope(progress, QStringLiteral("Rašomi duomenys"), 0);
    DumpWriter w(of);
    try {
        QStringList tables;
        if (group == QLatin1String(kSystemGroup)) tables << dbaze;
        {
            db::Table list(dataFolder, dbaze);
            list.open(db::OpenMode::ReadOnly);
            for (list.first(); !list.eof(); list.next()) {
                // The group must match exactly, letter case and length too.
                if (list.fieldByPos(1).asString() != group) continue;
                const QString name = list.fieldByPos(0).asString().trimmed();
                // The users' table never leaves the database in a text file.
                if (name.isEmpty() || isSecureTable(name)) continue;
                tables << name;
            }
        }
        if (!w.line(QLatin1String(kDumpHeader))) {
            out.error = of.errorString();
            return out;
        }
        for (const QString &t : std::as_const(tables)) {
            if (!dumpTable(w, dataFolder, t, scope, out.records)) {
                out.error = of.errorString();
                return out;
            }
            out.tables << t;
            if (scope.cancelRequested()) {
                out.error = QStringLiteral("Duomenų išsaugojimas nutrauktas.");
                return out;
            }
        }
        if (!w.flush() || !of.commit()) {
            out.error = of.errorString();
            return out;
        }
    } catch (const db::DbError &e) {
        out.error = QStringLiteral("Duomenų išsaugoti nepavyko: %1").arg(e.message());
        out.tables.clear();
    }
    return out;
}

QStringList LoadableTables(const QString &programFolder) {
    QStringList out;
    QStringList files{QDir(programFolder).filePath(QStringLiteral("update32.ddf"))};
    for (int f = 0; f < files.size(); ++f) {
        const ini::IniFile ddf(files.at(f));
        if (f == 0)
            for (const QString &key : ddf.keys(QStringLiteral("SCRIPTS")))
                if (key.startsWith(QLatin1String("SCRIPT"), Qt::CaseInsensitive))
                    files << QDir(programFolder).filePath(ddf.readString(QStringLiteral("SCRIPTS"), key).trimmed());
        for (const QString &key : ddf.keys(QStringLiteral("FILES"))) {
            if (!key.startsWith(QLatin1String("FILE"), Qt::CaseInsensitive) ||
                key.compare(QLatin1String("FILESCOUNT"), Qt::CaseInsensitive) == 0)
                continue;
            const QString name = ddf.readString(QStringLiteral("FILES"), key).trimmed();
            if (!name.isEmpty() && !isSecureTable(name)) out << name;
        }
    }
    return out;
}

SystemDataResult LoadSystemData(const QString &dataFolder, const QString &file, const QStringList &loadable,
                                core::WorkProgress *progress, const std::function<void()> &beforeCommit) {
    SystemDataResult out;
    // Read once, within the bound of outside files: both passes go over
    // the same bytes.
    const input::OutsideFile dump = input::ReadOutsideFile(file);
    if (!dump.ok()) {
        out.error = dump.messageOr(QStringLiteral("Nepavyko atidaryti failo %1.").arg(QDir::toNativeSeparators(file)));
        return out;
    }
    QList<Block> blocks;
    if (!scanBlocks(file, dump.bytes, &blocks, &out.error)) return out;
    // Every name is checked before anything is touched: only the tables of the
    // structure file, never the users' table, never a path.
    auto allowed = [&](const QString &name) {
        if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':') || isSecureTable(name)) return false;
        for (const QString &mask : loadable)
            if (db::Folder::matchesMask(name, mask) ||
                db::Folder::matchesMask(name, mask.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)
                                                  ? mask.chopped(3)
                                                  : mask + QLatin1String(".db")))
                return true;
        return false;
    };
    qint64 total = 0;
    for (const Block &b : std::as_const(blocks)) {
        if (!allowed(b.table) || !db::Folder::tableExists(dataFolder, b.table)) {
            out.error = QStringLiteral("Lentelės %1 įkelti negalima. Duomenys neįkelti.").arg(b.table);
            return out;
        }
        total += b.records;
    }
    // Our own cached cursors would count as users of the tables.
    core::CloseCachedLookupTables();
    // Each table is held exclusively from here to the end: another user's
    // open refuses the load before anything changes.
    std::map<QString, std::unique_ptr<db::Table>> tables;
    for (const Block &b : std::as_const(blocks)) {
        auto &t = tables[b.table.toLower()];
        if (t) continue;
        t = std::make_unique<db::Table>(dataFolder, b.table);
        try {
            t->open(db::OpenMode::Exclusive);
        } catch (const db::DbError &e) {
            out.error = QStringLiteral("Lentelė %1 užimta (%2). Duomenys neįkelti.").arg(b.table, e.message());
            return out;
        }
    }
    core::WorkProgressScope scope(progress, QStringLiteral("Įkeliami duomenys"), total);
    DumpReader r(dump.bytes);
    QString table, line, fieldName;
    qint64 record = 0;
    try {
        db::Transaction tx;
        while (r.next(&line)) {
            if (line.trimmed().isEmpty()) continue;
            table = line.trimmed();
            db::Table &t = *tables.at(table.toLower());
            // The cursor holds the table exclusively, so the rows go by a
            // statement rather than the folder's empty operation.
            db::Query empty(dataFolder);
            empty.exec(QStringLiteral("DELETE FROM ") + db::Folder::sqlName(dataFolder, table));
            t.first();
            const int count = t.fieldCount();
            QList<bool> blob;
            for (int i = 0; i < count; ++i) blob << db::isBlobType(t.fieldByPos(i).type());
            record = 0;
            // The frame was checked; a file changed since ends the load.
            const auto nextLine = [&] {
                if (!r.next(&line)) throw std::runtime_error("the file ended early");
            };
            // Each record goes in by the table's append path (the values
            // converted as a field's text assignment converts them); the
            // cursor is not moved onto every row written.
            QVariantList values;
            values.reserve(count);
            for (nextLine(); line != kBlockEnd; nextLine()) {
                ++record;
                values.clear();
                for (int i = 0; line != kRecordEnd; ++i, nextLine()) {
                    if (i >= count) continue;  // lines beyond the fields are passed over
                    const QString v = r.value(line);
                    if (blob.at(i) && r.ours()) values << QByteArray::fromBase64(v.toLatin1());
                    else values << v;
                }
                try {
                    t.appendRecord(values);
                } catch (const db::DbError &e) {
                    if (e.code() == db::ErrorCode::ConvertError) fieldName = refusedField(t, values);
                    throw;
                }
                if (scope.stepAndCancelled(++out.records)) {
                    out = SystemDataResult();
                    out.error = QStringLiteral("Duomenų įkėlimas nutrauktas. Duomenys nepakeisti.");
                    return out;
                }
            }
            out.tables << table;
        }
        if (beforeCommit) beforeCommit();
        tx.commit();
    } catch (const std::exception &e) {
        const QString where = fieldName.isEmpty()
                                  ? QStringLiteral("lentelė %1, įrašas %2").arg(table).arg(record)
                                  : QStringLiteral("lentelė %1, įrašas %2, laukas %3").arg(table).arg(record).arg(fieldName);
        out = SystemDataResult();
        out.error = QStringLiteral("Duomenų įkelti nepavyko (%1, failo eilutė %2): %3. Duomenys nepakeisti.")
                        .arg(where)
                        .arg(r.lineNumber())
                        .arg(core::exceptionOwnText(e));
        return out;
    }
    tables.clear();
    for (const QString &t : std::as_const(out.tables)) core::noteTableWritten(t);
    return out;
}

}  // namespace exchange
