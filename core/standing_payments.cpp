#include "core/standing_payments.h"

#include <QSet>

#include "platform/db/db.h"

namespace core {
namespace {

const QString kTable = QStringLiteral("pastmok.db");

db::TableDef standingPaymentsDef() {
    db::TableDef def;
    auto add = [&def](const char *name, db::FieldType type, int size) {
        db::FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.size = size;
        def.fields << f;
    };
    add("Pozymis", db::FieldType::Short, 0);
    add("Kodas", db::FieldType::Alpha, 15);
    add("Turinys", db::FieldType::Alpha, 60);
    add("Bsask", db::FieldType::Alpha, 10);
    add("Imoka", db::FieldType::Alpha, 15);
    add("Istraipsnis", db::FieldType::Alpha, 10);
    return def;
}

// Both indexes go in when the primary one is missing; one that is there
// already (a secondary left from an earlier run) is kept as it is.
void addIndexes(const QString &dataFolder) {
    const db::TableDef def = db::Folder::tableDef(dataFolder, kTable);
    auto has = [&def](const QString &name, bool primary) {
        for (const db::IndexDef &i : def.indexes) {
            if (i.primary == primary && i.name.compare(name, Qt::CaseInsensitive) == 0) return true;
        }
        return false;
    };
    db::IndexDef primary;
    primary.name = QStringLiteral("Pozymis;Kodas");
    primary.fields = QStringList{QStringLiteral("Pozymis"), QStringLiteral("Kodas")};
    primary.primary = true;
    primary.unique = true;
    if (!def.primary()) db::Folder::addIndex(dataFolder, kTable, primary);
    db::IndexDef byCode;
    byCode.name = QStringLiteral("Kodas");
    byCode.fields = QStringList{QStringLiteral("Kodas")};
    byCode.caseInsensitive = true;
    if (!has(byCode.name, false)) db::Folder::addIndex(dataFolder, kTable, byCode);
}

// Takes the rows over from param.db in one walk of its key range.
void fillFromParameters(const QString &dataFolder, db::Table &pastmok) {
    if (!db::Folder::tableExists(dataFolder, QStringLiteral("param.db"))) return;
    db::Table param(dataFolder, QStringLiteral("param.db"));
    param.open(db::OpenMode::ReadOnly);
    param.setIndex(QString());
    param.setRange({110}, {491});
    // The table was empty, so the keys written here are all it holds.
    QSet<QString> written;
    for (param.first(); !param.eof(); param.next()) {
        const qint64 kodas = param.field(QStringLiteral("Kodas")).asInteger();
        if (kodas < 110 || kodas > 491) continue;
        const int kind = kodas >= 300 ? 2 : 1;
        // Cut as the field will keep it, so two long codes cannot collide on post.
        const QString code = param.field(QStringLiteral("Pav2")).asString().left(15);
        const QString key = QString::number(kind) + QLatin1Char('\x1f') + code;
        if (written.contains(key)) continue;
        written.insert(key);
        try {
            pastmok.appendRecord({kind, code, param.field(QStringLiteral("Pav1")).asString(),
                                  param.field(QStringLiteral("Lauk1")).asString(),
                                  param.field(QStringLiteral("Lauk2")).asString(),
                                  param.field(QStringLiteral("DBPav")).asString()});
        } catch (const db::DbError &e) {
            // A key equal to one written already keeps the first row; a blank
            // code where the table requires one cannot be kept at all.
            if (e.code() != db::ErrorCode::KeyViolation && e.code() != db::ErrorCode::RequiredField)
                throw;
        }
    }
    param.close();
}

}  // namespace

void keepStandingPayments(const QString &dataFolder) {
    if (dataFolder.isEmpty()) return;
    if (!db::Folder::tableExists(dataFolder, kTable))
        db::Folder::createTable(dataFolder, kTable, standingPaymentsDef());
    if (!db::Folder::fileExists(dataFolder, QStringLiteral("pastmok.px"))) addIndexes(dataFolder);
    db::Table t(dataFolder, kTable);
    t.open();
    if (t.isEmpty()) {
        db::Transaction tr;
        fillFromParameters(dataFolder, t);
        tr.commit();
    }
    t.close();
}

}  // namespace core
