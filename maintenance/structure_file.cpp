#include "maintenance/structure_file.h"

#include "core/app_paths.h"
#include "maintenance/index_rebuild.h"
#include "platform/db/db.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace maintenance {

StructureFileError::StructureFileError(const QString &text)
    : std::runtime_error(text.toStdString()), text_(text) {}

QString missingStructureFileText(const QString &fileName) {
    return QStringLiteral("Nerandu duomenų struktūros failo \"%1\".").arg(fileName);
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

bool programFileExists(const QString &name) {
    return isPlainFileName(name) && QFileInfo(findProgramFile(name)).isFile();
}

// Script names of SCRIPTS, in key order; as many keys are read as the section has.
QStringList scriptNames(const ini::IniFile &definition) {
    QStringList out;
    const int count = int(definition.keys("SCRIPTS").size());
    for (int n = 1; n <= count; ++n) {
        const QString name =
            definition.readString("SCRIPTS", "SCRIPT" + TwoDigitNumber(n)).trimmed();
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
    for (const auto &s : scripts) files.push_back(s.get());

    QStringList out;
    const QStringList version = definition.sectionLines("DDF_VERSION");
    if (!version.isEmpty()) out << "[DDF_VERSION]" << version;
    out << QString();

    // Every file's FILES entries, numbered anew from 1.
    std::vector<QStringList> entries;  // present entries per file, for the sections
    out << "[FILES]";
    int total = 0;
    for (const ini::IniFile *f : files) {
        QStringList present;
        const int count = f->readInteger("FILES", "FILESCOUNT", 0);
        for (int n = 1; n <= count; ++n) {
            const QString entry = f->readString("FILES", "FILE" + TwoDigitNumber(n), "<ERROR>");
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
    out << QString() << "[SCRIPTCOUNT]" << "SCRIPTCOUNT=" + QString::number(n + 1);

    const QString path = core::programFile(kMergedStructureFileName);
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

void RunStructureScripts(const ini::IniFile &structure, const QString &sectionBase,
                         const QString &dataFolder) {
    const int scripts = structure.readInteger("SCRIPTCOUNT", "SCRIPTCOUNT", 0);
    for (int k = 0; k < scripts; ++k) {
        const QString section = sectionBase + QString::number(k);
        const int lines = structure.readInteger(section, "LINECOUNT", 0);
        for (int n = 1; n <= lines; ++n) {
            const QString sql = structure.readString(section, "LINE" + TwoDigitNumber(n)).trimmed();
            if (sql.isEmpty()) continue;
            try {
                db::Query q(dataFolder);
                q.exec(sql);
            } catch (const db::DbError &) {
                // One failing statement does not stop the others.
            }
        }
    }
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
