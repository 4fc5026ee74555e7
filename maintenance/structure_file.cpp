#include "maintenance/structure_file.h"

#include "core/app_paths.h"
#include "core/database_open.h"
#include "maintenance/database_creation.h"
#include "maintenance/index_rebuild.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/files/removal.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace maintenance {

StructureFileError::StructureFileError(const QString &text)
    : std::runtime_error(text.toStdString()), text_(text) {}

QString missingStructureFileText(const QString &fileName) {
    return QStringLiteral("Nerandu duomenų struktūros failo \"%1\".").arg(fileName);
}

QString damagedTableText(const QString &fileName, const QString &key) {
    return QStringLiteral("Duomenų struktūros faile sugadintas failo \"%1\" aprašymas (%2).")
        .arg(fileName, key);
}

QString damagedSectionText(const QString &section, const QString &key, const QString &fileName) {
    if (fileName.isEmpty())
        return QStringLiteral("Duomenų struktūros faile sugadintas skyrius \"%1\" (%2).")
            .arg(section, key);
    return QStringLiteral("Duomenų struktūros faile \"%1\" sugadintas skyrius \"%2\" (%3).")
        .arg(fileName, section, key);
}

QList<NumberedValue> NumberedValues(const ini::IniFile &file, const QString &section,
                                    const QString &prefix, int count) {
    QList<NumberedValue> out;
    if (count <= 0) return out;
    for (const ini::IniFile::Entry &e : file.entries(section)) {
        if (e.key.size() <= prefix.size() || !e.key.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QStringView digits = QStringView(e.key).mid(prefix.size());
        if (digits.size() > 9) continue;
        bool ok = false;
        const int n = digits.toInt(&ok);
        // Only the spelling TwoDigitNumber gives ("FIELD1" is no key of field 1).
        if (!ok || n < 1 || n > count || TwoDigitNumber(n) != digits) continue;
        out.append(NumberedValue{n, e.value});
    }
    std::sort(out.begin(), out.end(),
              [](const NumberedValue &a, const NumberedValue &b) { return a.number < b.number; });
    return out;
}

namespace {

// A count key: -1 when missing, -2 when it is no number or negative.
int countValue(const ini::IniFile &file, const QString &section, const QString &key) {
    if (!file.valueExists(section, key)) return -1;
    const int n = file.readInteger(section, key, -2);
    return n < 0 ? -2 : n;
}

bool isMissingEntry(const QString &entry) {
    return entry == QLatin1String("<ERROR>") || entry == QLatin1String("ERROR");
}

// Fields of an index line: ';' separated, blanks dropped.
bool hasFields(QStringView list) {
    for (QStringView f : list.split(u';'))
        if (!f.trimmed().isEmpty()) return true;
    return false;
}

}  // namespace

QString DamagedFieldKey(const ini::IniFile &structure, const QString &section) {
    const QString countKey = QStringLiteral("FIELDSCOUNT");
    const int count = countValue(structure, section, countKey);
    if (count < 1) return countKey;
    const QList<NumberedValue> fields = NumberedValues(structure, section, "FIELD", count);
    if (fields.isEmpty() || fields.last().number != count)
        return "FIELD" + TwoDigitNumber(count);  // the list was cut short
    // The engine's own columns (the row id, the key columns) are no names a
    // definition may give.
    static const QRegularExpression engineColumn(QStringLiteral("^(_rid|_[kc][0-9]+)$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    bool anyKnown = false;
    for (const NumberedValue &f : fields) {
        if (f.value == QLatin1String("<ERROR>")) continue;
        const FieldDefinition d = ParseFieldDefinition(f.value);
        if (!d.wellFormed || engineColumn.match(d.name).hasMatch()) return "FIELD" + TwoDigitNumber(f.number);
        anyKnown = anyKnown || d.typeKnown;
    }
    // Fields of unknown types are left out: a table with none left is none.
    if (!anyKnown) return countKey;
    return QString();
}

bool isTableEntryName(const QString &entry) {
    QString base = entry.trimmed();
    if (base.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) base.chop(3);
    if (base.isEmpty() || base.startsWith(QLatin1String("_tv_"), Qt::CaseInsensitive) ||
        base.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return false;
    for (const QChar c : base)
        if (!c.isLetterOrNumber() && !QStringLiteral("_$#@-~").contains(c)) return false;
    return true;
}

QString DamagedIndexKey(const ini::IniFile &structure, const QString &section) {
    const QString countKey = QStringLiteral("INDEXCOUNT");
    const int count = countValue(structure, section, countKey);
    if (count == -2) return countKey;
    if (count <= 0) return QString();  // no indexes
    const QString primaryKey = QStringLiteral("PRIMARY");
    const bool primary = structure.valueExists(section, primaryKey);
    if (primary && !hasFields(structure.readString(section, primaryKey))) return primaryKey;
    const QList<NumberedValue> secondary =
        NumberedValues(structure, section, "SECONDARY", count - 1);
    if (count == 1 && !primary) return primaryKey;
    if (count > 1 && (secondary.isEmpty() || secondary.last().number != count - 1))
        return "SECONDARY" + TwoDigitNumber(count - 1);
    QSet<QString> names;  // one table cannot have two indexes of one name
    for (const NumberedValue &v : secondary) {
        const qsizetype comma = v.value.lastIndexOf(u',');
        const QString name = v.value.left(qMax<qsizetype>(comma, 0)).trimmed().toLower();
        if (comma <= 0 || name.isEmpty() || !hasFields(QStringView(v.value).mid(comma + 1)) || names.contains(name))
            return "SECONDARY" + TwoDigitNumber(v.number);
        names.insert(name);
    }
    return QString();
}

QStringList RecordSections(const ini::IniFile &structure, const QString &sectionBase) {
    const int count = structure.readInteger("SCRIPTCOUNT", "SCRIPTCOUNT", 0);
    QList<std::pair<int, QString>> found;
    for (const QString &name : structure.sections()) {
        if (name.size() <= sectionBase.size() || !name.startsWith(sectionBase, Qt::CaseInsensitive))
            continue;
        const QStringView digits = QStringView(name).mid(sectionBase.size());
        if (digits.size() > 9) continue;
        bool ok = false;
        const int k = digits.toInt(&ok);
        if (ok && k >= 0 && k < count && QString::number(k) == digits) found.append({k, name});
    }
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto &f : found) out << f.second;
    return out;
}

void CheckStructureFile(const ini::IniFile &structure) {
    const QString files = QStringLiteral("FILES");
    const int count = countValue(structure, files, "FILESCOUNT");
    if (count == -2) throw DamagedStructureError(damagedSectionText(files, "FILESCOUNT"));
    const QList<NumberedValue> entries = NumberedValues(structure, files, "FILE", count);
    if (count > 0 && (entries.isEmpty() || entries.last().number != count))
        throw DamagedStructureError(damagedSectionText(files, "FILE" + TwoDigitNumber(count)));
    // A definition of no table at all is no definition.
    if (std::none_of(entries.begin(), entries.end(), [](const NumberedValue &e) { return !isMissingEntry(e.value); }))
        throw DamagedStructureError(damagedSectionText(files, "FILESCOUNT"));
    QSet<QString> listed;  // each table once
    for (const NumberedValue &e : entries) {
        if (isMissingEntry(e.value)) continue;
        const QString table = e.value.trimmed().toLower();
        // A name that leaves the folder is refused as such when it is made,
        // a family's pattern ("atask?.db") names tables made later; any other
        // name no table can have is a damaged entry.
        const bool pattern = e.value.contains(u'?');
        if (listed.contains(table) || (isPlainFileName(e.value) && !pattern && !isTableEntryName(e.value)))
            throw DamagedStructureError(damagedSectionText(files, "FILE" + TwoDigitNumber(e.number)));
        listed.insert(table);
        QString key = DamagedFieldKey(structure, e.value);
        if (key.isEmpty()) key = DamagedIndexKey(structure, e.value);
        if (!key.isEmpty()) throw DamagedStructureError(damagedTableText(e.value, key));
    }
    for (const char *base : {"DEFAULTRECORDS", "UPDATERECORDS"}) {
        for (const QString &section : RecordSections(structure, base)) {
            const int lines = countValue(structure, section, "LINECOUNT");
            QString key;
            if (lines == -2) {
                key = QStringLiteral("LINECOUNT");
            } else if (lines > 0) {
                const QList<NumberedValue> present = NumberedValues(structure, section, "LINE", lines);
                if (present.isEmpty() || present.last().number != lines)
                    key = "LINE" + TwoDigitNumber(lines);
            }
            if (!key.isEmpty()) throw DamagedStructureError(damagedSectionText(base, key));
        }
    }
}

bool isPlainFileName(const QString &name) {
    const QString t = name.trimmed();
    return !t.isEmpty() && t != QLatin1String(".") && t != QLatin1String("..") && !t.contains(u'/') && !t.contains(u'\\') &&
           !t.contains(u':') && !t.contains(QChar(0));
}

void refuseFileName(const QString &name) {
    throw StructureFileError(QStringLiteral("Netinkamas failo vardas \"%1\".").arg(name));
}

QString findProgramFile(const QString &name) {
    if (!isPlainFileName(name)) return core::programFile(name);
    const QString exact = core::programFile(name);
    if (QFileInfo::exists(exact)) return exact;
    QDir dir(core::programFolder());
    for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (f.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    }
    return exact;
}

namespace {

const QString kMergedFolderPrefix = QStringLiteral("tarvel-ddf-");

// A folder's lock file beside it ("<folder>.lock"), held by an exclusive OFD
// lock while its process lives: bound to the open, so it conflicts with
// other opens of this process too, and the system lets go of it however the
// process ends. Taken before the folder is made and let go after it is
// removed.
class FolderLock {
public:
    explicit FolderLock(const QString &folder) : path_(folder + QStringLiteral(".lock")) {
        const QByteArray name = QFile::encodeName(path_);
        // Never through a link: a lock file's name is the program's own.
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        struct stat opened {}, named {};
        // Held, and still the file of that name (not one a cleaner unlinked meanwhile).
        if (::fcntl(fd_, F_OFD_SETLK, &fl) != 0 || ::fstat(fd_, &opened) != 0 ||
            ::stat(name.constData(), &named) != 0 || opened.st_ino != named.st_ino ||
            opened.st_dev != named.st_dev) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    bool held() const { return fd_ >= 0; }
    // The folder and the lock file go; the lock goes with the close.
    void removeWithFolder(const QString &folder) {
        files::RemoveTree(folder);
        ::unlink(QFile::encodeName(path_).constData());
    }

private:
    QString path_;
    int fd_ = -1;
};

// The merged copy is this process's own: the program folder is never written,
// and two programs building at once do not delete each other's copy. Its
// folder lies in the user's cache folder with the lock that tells it is in
// use; a program that did not end normally leaves both, and the next start
// removes them (RemoveStaleStructureFolders).
class MergedFolder {
public:
    ~MergedFolder() { release(); }

    QString path() {
        const QString cache = core::userCacheFolder();
        if (lock_ && cache == cache_ && QFileInfo(path_).isDir()) return path_;
        release();
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QString folder = QDir(cache).filePath(
                kMergedFolderPrefix + QString::number(QRandomGenerator::global()->generate(), 36));
            auto lock = std::make_unique<FolderLock>(folder);
            if (!lock->held()) continue;  // another process's
            // A folder left under a lock that was let go is ours now.
            files::RemoveTree(folder);
            if (!QDir().mkdir(folder)) {
                lock->removeWithFolder(folder);
                break;
            }
            cache_ = cache;
            path_ = folder;
            lock_ = std::move(lock);
            return path_;
        }
        throw StructureFileError(missingStructureFileText(kMergedStructureFileName));
    }

private:
    void release() {
        if (lock_) lock_->removeWithFolder(path_);
        lock_.reset();
        path_.clear();
    }

    QString cache_, path_;
    std::unique_ptr<FolderLock> lock_;
};

QString mergedFileFolder() {
    static MergedFolder folder;
    return folder.path();
}

}  // namespace

int RemoveStaleStructureFolders() {
    const QDir cache(core::userCacheFolder());
    QSet<QString> folders;
    // System: a link that leads nowhere is listed too, and goes.
    const QDir::Filters kinds = QDir::Dirs | QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QFileInfo &f : cache.entryInfoList({kMergedFolderPrefix + u'*'}, kinds)) {
        QString name = f.fileName();
        if (!f.isDir() && !f.isSymLink()) {
            if (!name.endsWith(QLatin1String(".lock"))) continue;
            name.chop(5);
        }
        folders.insert(cache.filePath(name));
    }
    int removed = 0;
    for (const QString &folder : std::as_const(folders)) {
        // A lock a running process holds is not taken; one let go (or none) is.
        FolderLock lock(folder);
        if (!lock.held()) continue;
        const QFileInfo info(folder);
        if (info.isDir() && !info.isSymLink()) ++removed;
        lock.removeWithFolder(folder);
    }
    return removed;
}

QString MergedStructureFilePath() {
    return mergedFileFolder() + u'/' + QLatin1String(kMergedStructureFileName);
}

namespace {

bool programFileExists(const QString &name) {
    return isPlainFileName(name) && QFileInfo(findProgramFile(name)).isFile();
}

// Script names of SCRIPTS, in key order; as many keys are read as the section has.
QStringList scriptNames(const ini::IniFile &definition) {
    QStringList out;
    const int count = int(definition.keys("SCRIPTS").size());
    for (const NumberedValue &v : NumberedValues(definition, "SCRIPTS", "SCRIPT", count)) {
        const QString name = v.value.trimmed();
        if (!name.isEmpty()) out << name;
    }
    return out;
}

}  // namespace

QString FindMissingScript(const ini::IniFile &definition) {
    for (const QString &name : scriptNames(definition))
        if (!programFileExists(name)) return name;
    return QString();
}

void BuildMergedStructureFile(const ini::IniFile &definition, QString *mergedFileName) {
    std::vector<std::unique_ptr<ini::IniFile>> scripts;
    for (const QString &name : scriptNames(definition)) {
        if (!programFileExists(name)) throw StructureFileError(missingStructureFileText(name));
        scripts.push_back(std::make_unique<ini::IniFile>(findProgramFile(name)));
    }
    std::vector<const ini::IniFile *> files{&definition};
    QStringList fileNames{QFileInfo(definition.path()).fileName()};
    for (const auto &s : scripts) files.push_back(s.get());
    fileNames << scriptNames(definition);

    QStringList out;
    const QStringList version = definition.sectionLines("DDF_VERSION");
    if (!version.isEmpty()) out << "[DDF_VERSION]" << version;
    out << QString();

    // Every file's FILES entries, numbered anew from 1.
    std::vector<QStringList> entries;  // present entries per file, for the sections
    out << "[FILES]";
    int total = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const ini::IniFile &f = *files[i];
        // Each entry is a key of the section: a count beyond the section's
        // keys can never be met (entries missing below it become "<ERROR>").
        int count = countValue(f, "FILES", "FILESCOUNT");
        // The definition lists tables; a script lists tables or brings
        // records. A file with none of it (empty, garbage) is damaged.
        const bool bringsRecords = i > 0 && (f.sectionExists("DEFAULTRECORDS") || f.sectionExists("UPDATERECORDS"));
        if (count == -1 && !bringsRecords)
            throw DamagedStructureError(damagedSectionText("FILES", "FILESCOUNT", fileNames[i]));
        if (count == -1) count = 0;
        if (count < 0 || count > f.keys("FILES").size())
            throw DamagedStructureError(damagedSectionText("FILES", "FILESCOUNT", fileNames[i]));
        QStringList numbered(count, QStringLiteral("<ERROR>"));
        for (const NumberedValue &v : NumberedValues(f, "FILES", "FILE", count))
            numbered[v.number - 1] = v.value;
        QStringList present;
        for (const QString &entry : numbered) {
            out << "FILE" + TwoDigitNumber(++total) + "=" + entry;
            if (entry != "<ERROR>") present << entry;
        }
        entries.push_back(present);
    }
    out << "FILESCOUNT=" + QString::number(total) << QString();

    for (size_t i = 0; i < files.size(); ++i) {
        for (const QString &entry : entries[i]) {
            out << "[" + entry + "]" << files[i]->sectionLines(entry) << QString();
        }
    }

    // The scripts' records first, the main file's last.
    const int n = int(scripts.size());
    auto recordSections = [&](const QString &base) {
        for (int k = 0; k < n; ++k) {
            const QStringList lines = scripts[k]->sectionLines(base);
            if (!lines.isEmpty()) out << "[" + base + QString::number(k) + "]" << lines;
            out << QString();
        }
    };
    recordSections("DEFAULTRECORDS");
    recordSections("UPDATERECORDS");
    for (const char *base : {"DEFAULTRECORDS", "UPDATERECORDS"}) {
        const QStringList lines = definition.sectionLines(base);
        if (!lines.isEmpty()) out << "[" + QString(base) + QString::number(n) + "]" << lines;
        out << QString();
    }
    {
        const QStringList lines = definition.sectionLines("VERSIONRECORDS");
        if (!lines.isEmpty()) out << "[VERSIONRECORDS]" << lines << QString();
    }
    out << QString() << "[SCRIPTCOUNT]" << "SCRIPTCOUNT=" + QString::number(n + 1);

    const QString path = MergedStructureFilePath();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw StructureFileError(missingStructureFileText(kMergedStructureFileName));
    file.write((out.join('\n') + '\n').toUtf8());
    if (!file.commit())
        throw StructureFileError(missingStructureFileText(kMergedStructureFileName));
    if (mergedFileName) *mergedFileName = path;
}

std::unique_ptr<ini::IniFile> OpenStructureFile(QString *mergedFileName) {
    if (!programFileExists(kStructureFileName))
        throw StructureFileError(missingStructureFileText(kStructureFileName));
    ini::IniFile definition(findProgramFile(kStructureFileName));
    const QString missing = FindMissingScript(definition);
    if (!missing.isEmpty()) throw StructureFileError(missingStructureFileText(missing));
    QString merged;
    BuildMergedStructureFile(definition, &merged);
    if (mergedFileName) *mergedFileName = merged;
    return std::make_unique<ini::IniFile>(merged);
}

namespace {

// Statements that would end the caller's transaction or attach folders in it.
bool controlsTransaction(const QString &sql) {
    qsizetype end = 0;
    while (end < sql.size() && sql.at(end).isLetter()) ++end;
    static const QStringList words{"BEGIN",    "COMMIT",  "END",    "ROLLBACK",
                                   "SAVEPOINT", "RELEASE", "ATTACH", "DETACH"};
    return words.contains(sql.left(end), Qt::CaseInsensitive);
}

// The name of a table after FROM, JOIN, INTO or UPDATE qualified with its
// folder when the folder holds it: an unqualified name would find the table
// of another company open at the same time (the one attached first), so a
// company made through "Apdorojimas" got none of its default records.
QString qualifiedScript(const QString &sql, const QString &folder) {
    static const QStringList before{"FROM", "JOIN", "INTO", "UPDATE"};
    QString out;
    out.reserve(sql.size() + 32);
    bool tableNext = false;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype end = i + 1;
            for (; end < sql.size(); ++end) {
                if (sql.at(end) != close) continue;
                if (close != u']' && end + 1 < sql.size() && sql.at(end + 1) == close) {
                    ++end;  // a doubled quote inside
                    continue;
                }
                break;
            }
            end = qMin(end + 1, sql.size());
            const QString token = sql.mid(i, end - i);
            const bool name = c != u'\'';
            if (name && tableNext && (end >= sql.size() || sql.at(end) != u'.')) {
                const QString table = token.mid(1, token.size() - 2).replace(QString(2, close), QString(close));
                out += db::Folder::tableExists(folder, table) ? db::Folder::sqlName(folder, table) : token;
            } else {
                out += token;
            }
            tableNext = false;
            i = end;
            continue;
        }
        if (c.isLetterOrNumber() || c == u'_') {
            qsizetype end = i;
            while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == u'_' || sql.at(end) == u'$'))
                ++end;
            const QString word = sql.mid(i, end - i);
            const bool qualified = (end < sql.size() && sql.at(end) == u'.') || (i > 0 && sql.at(i - 1) == u'.');
            if (tableNext && !qualified && db::Folder::tableExists(folder, word))
                out += db::Folder::sqlName(folder, word);
            else
                out += word;
            // UPDATE OR REPLACE t, INSERT OR IGNORE INTO t: the name comes later.
            const bool orClause = tableNext && word.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0;
            tableNext = before.contains(word, Qt::CaseInsensitive) || orClause;
            if (orClause) {
                // The conflict word after OR is no table.
                qsizetype at = end;
                while (at < sql.size() && sql.at(at).isSpace()) out += sql.at(at++);
                qsizetype stop = at;
                while (stop < sql.size() && sql.at(stop).isLetter()) ++stop;
                out += sql.mid(at, stop - at);
                end = stop;
            }
            i = end;
            continue;
        }
        if (!c.isSpace()) tableNext = false;
        out += c;
        ++i;
    }
    return out;
}

// Runs one statement of a script section; inside a transaction in a
// savepoint of its own, so a failing statement leaves nothing behind and the
// others go on. A refused statement is added to failures.
void runScriptLine(const QString &section, int number, const QString &line, bool inTransaction,
                   const QString &dataFolder, QList<ScriptFailure> &failures) {
    const QString sql = line.trimmed();
    if (sql.isEmpty() || (inTransaction && controlsTransaction(sql))) return;
    try {
        std::optional<db::Transaction> savepoint;
        if (inTransaction) savepoint.emplace();
        db::Query q(dataFolder);
        q.exec(qualifiedScript(sql, dataFolder));
        if (savepoint) savepoint->commit();
    } catch (const db::DbError &e) {
        failures.append(ScriptFailure{section, "LINE" + TwoDigitNumber(number), sql, e.message()});
    }
}

}  // namespace

QList<ScriptFailure> RunStructureScripts(const ini::IniFile &structure,
                                        const QString &sectionBase, const QString &dataFolder) {
    QList<ScriptFailure> failures;
    const bool inTransaction = db::inTransaction();
    for (const QString &section : RecordSections(structure, sectionBase)) {
        const int lines = structure.readInteger(section, "LINECOUNT", 0);
        for (const NumberedValue &line : NumberedValues(structure, section, "LINE", lines))
            runScriptLine(section, line.number, line.value, inTransaction, dataFolder, failures);
    }
    return failures;
}

QList<ScriptFailure> RunVersionScripts(const ini::IniFile &structure, const QString &fromVersion,
                                       const QString &dataFolder) {
    QList<ScriptFailure> failures;
    const QString section = QStringLiteral("VERSIONRECORDS");
    const int lines = structure.readInteger(section, "LINECOUNT", 0);
    const bool inTransaction = db::inTransaction();
    for (const NumberedValue &line : NumberedValues(structure, section, "LINE", lines)) {
        const QString version =
            structure.readString(section, "VERSION" + TwoDigitNumber(line.number)).trimmed().toUpper();
        if (!version.isEmpty() && core::databaseUpdateNeeded(version, fromVersion))
            runScriptLine(section, line.number, line.value, inTransaction, dataFolder, failures);
    }
    return failures;
}

bool MatchesTableList(const QStringList &list, const QString &fileName) {
    for (const QString &entry : list) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0) return true;
        const qsizetype q = entry.indexOf(u'?');
        if (q >= 0 && fileName.startsWith(entry.left(q), Qt::CaseInsensitive)) return true;
    }
    return false;
}

int CountMatchingFiles(const QString &pathWithWildcards) {
    const QFileInfo fi(pathWithWildcards);
    return int(db::Folder::listFiles(fi.path(), fi.fileName()).size());
}

void CopyMatchingFiles(const QString &fromFolder, const QString &toFolder, const QString &mask,
                       bool move) {
    for (const QString &f : db::Folder::listFiles(fromFolder, mask)) {
        // A table's index files are part of the table and go with it.
        const bool tableFile = f.endsWith(QLatin1String(".db"), Qt::CaseInsensitive);
        if (!tableFile && db::Folder::tableExists(fromFolder, QFileInfo(f).completeBaseName()))
            continue;
        if (!db::Folder::fileExists(fromFolder, f)) continue;
        bool done = false;
        if (move) done = db::Folder::moveFile(fromFolder, f, toFolder);
        if (!done) db::Folder::copyFile(fromFolder, f, toFolder);
    }
}

}  // namespace maintenance
