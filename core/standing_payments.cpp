#include "core/standing_payments.h"

#include <QSet>

#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace core {
namespace {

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
    // The table and its indexes come from the structure file (database
    // creation, update and index rebuild), never from here.
    if (!db::Folder::tableExists(dataFolder, ddf::pastmok::table_)) return;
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
