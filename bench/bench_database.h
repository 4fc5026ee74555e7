// A company database for the benchmarks, made as the program makes one, with
// the quick password hash.
#pragma once

#include "core/app_paths.h"
#include "core/password_hash.h"
#include "core/prompter.h"
#include "maintenance/database_creation.h"
#include "maintenance/index_rebuild.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <utility>

namespace bench {

// One row appended with the named fields set.
inline void AppendRow(db::Table &t, std::initializer_list<std::pair<const char *, QVariant>> values) {
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    for (const auto &[name, value] : values) t.field(QString::fromLatin1(name)).setValue(value);
    row.post();
}

// A table of the folder, open for writing.
inline std::unique_ptr<db::Table> OpenTable(const QString &folder, const char *name) {
    auto t = std::make_unique<db::Table>(folder, QString::fromLatin1(name));
    t->open();
    return t;
}

struct Company {
    QString pdb;
    QString folder;  // the data folder; empty when the database could not be made
};

// Creates `name`.pdb in `dir`; `quiet` answers what the creation asks.
inline Company CreateCompany(const QString &dir, const QString &name, core::ScriptedPrompter &quiet) {
    Company c;
    c.pdb = QDir(dir).filePath(name + QStringLiteral(".pdb"));
    core::setPasswordHashIterations(1000);
    core::setPrompter(&quiet);
    if (!maintenance::CreateDatabase(c.pdb, name)) {
        std::fprintf(stderr, "cannot create the database\n");
        return c;
    }
    c.folder = ini::IniFile(c.pdb).readString(QStringLiteral("DBAZE"), QStringLiteral("Adresas"));
    return c;
}

// Makes `dir` the program folder, with the structure and default files that
// lie beside the benchmark, and creates "Imone" there; its data folder.
// Aborts when the database cannot be made.
inline QString CreateCompanyInProgramFolder(const QString &dir, core::ScriptedPrompter &quiet) {
    const QString bin = QCoreApplication::applicationDirPath();
    for (const char *f : {"update32.ddf", "gamyba32.ddf", "defaultb.txb", "tarvel-defaults.ini"})
        QFile::copy(QDir(bin).filePath(QString::fromLatin1(f)), QDir(dir).filePath(QString::fromLatin1(f)));
    core::setProgramFolder(dir);
    const Company c = CreateCompany(dir, QStringLiteral("Imone"), quiet);
    if (c.folder.isEmpty()) std::abort();
    maintenance::setBusyTableCheckOff(false);
    return c.folder;
}

// A company made once per benchmark program in a program folder of its own.
struct ProgramCompany {
    QTemporaryDir dir;
    core::ScriptedPrompter prompter;
    QString dataFolder = CreateCompanyInProgramFolder(dir.path(), prompter);
};

}  // namespace bench
