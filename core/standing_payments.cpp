#include "core/standing_payments.h"

#include <QSet>

#include "core/field_list.h"
#include "platform/db/db.h"

namespace core {
namespace {

db::TableDef standingPaymentsDef() {
    db::TableDef def;
    auto add = [&def](const char *name, db::FieldType type, int size) {
        db::FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.size = size;
        def.fields << f;
    };
    add(ddf::pastmok::Pozymis, db::FieldType::Short, 0);
    add(ddf::pastmok::Kodas, db::FieldType::Alpha, 15);
    add(ddf::pastmok::Turinys, db::FieldType::Alpha, 60);
    add(ddf::pastmok::Bsask, db::FieldType::Alpha, 10);
    add(ddf::pastmok::Imoka, db::FieldType::Alpha, 15);
    add(ddf::pastmok::Istraipsnis, db::FieldType::Alpha, 10);
    return def;
}

// Both indexes go in when the primary one is missing; one that is there
// already (a secondary left from an earlier run) is kept as it is.
void addIndexes(const QString &dataFolder) {
    const db::TableDef def = db::Folder::tableDef(dataFolder, ddf::pastmok::table_);
    auto has = [&def](const QString &name, bool primary) {
        for (const db::IndexDef &i : def.indexes) {
            if (i.primary == primary && i.name.compare(name, Qt::CaseInsensitive) == 0) return true;
        }
        return false;
    };
    db::IndexDef primary;
    primary.name = fieldList({ddf::pastmok::Pozymis, ddf::pastmok::Kodas});
    primary.fields = QStringList{ddf::pastmok::Pozymis, ddf::pastmok::Kodas};
    primary.primary = true;
    primary.unique = true;
    if (!def.primary()) db::Folder::addIndex(dataFolder, ddf::pastmok::table_, primary);
    db::IndexDef byCode;
    byCode.name = ddf::pastmok::Kodas;
    byCode.fields = QStringList{ddf::pastmok::Kodas};
    byCode.caseInsensitive = true;
    if (!has(byCode.name, false)) db::Folder::addIndex(dataFolder, ddf::pastmok::table_, byCode);
}

// Takes the rows over from param.db in one walk of its key range.
void fillFromParameters(const QString &dataFolder, db::Table &pastmok) {
    if (!db::Folder::tableExists(dataFolder, ddf::param::table_)) return;
    db::Table param(dataFolder, ddf::param::table_);
    param.open(db::OpenMode::ReadOnly);
    param.setIndex(QString());
    param.setRange({110}, {491});
    // The table was empty, so the keys written here are all it holds.
    QSet<QString> written;
    for (param.first(); !param.eof(); param.next()) {
        const qint64 kodas = param.field(ddf::param::Kodas).asInteger();
        if (kodas < 110 || kodas > 491) continue;
        const int kind = kodas >= 300 ? 2 : 1;
        // Cut as the field will keep it, so two long codes cannot collide on post.
        const QString code = param.field(ddf::param::Pav2).asString().left(15);
        const QString key = QString::number(kind) + QLatin1Char('\x1f') + code;
        if (written.contains(key)) continue;
        written.insert(key);
        try {
            pastmok.appendRecord({kind, code, param.field(ddf::param::Pav1).asString(),
                                  param.field(ddf::param::Lauk1).asString(),
                                  param.field(ddf::param::Lauk2).asString(),
                                  param.field(ddf::param::DBPav).asString()});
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
    if (!db::Folder::tableExists(dataFolder, ddf::pastmok::table_))
        db::Folder::createTable(dataFolder, ddf::pastmok::table_, standingPaymentsDef());
    if (!db::Folder::fileExists(dataFolder, QStringLiteral("pastmok.px"))) addIndexes(dataFolder);
    db::Table t(dataFolder, ddf::pastmok::table_);
    t.open();
    if (t.isEmpty()) {
        db::Transaction tr;
        fillFromParameters(dataFolder, t);
        tr.commit();
    }
    t.close();
}

}  // namespace core
