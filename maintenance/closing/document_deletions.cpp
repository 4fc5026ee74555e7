/*
 * Deletes the documents dated before the closing date in families that carry nothing over. Each
 * public function hands deleteFamily one set of table and field names, and deleteFamily removes
 * the line rows first and the headers after them, both through the date test that headerBefore
 * builds. Lines are found by joining them to their headers, so headers deleted first would leave
 * their lines behind.
 */
#include "maintenance/closing/period_closing.h"

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

namespace closing {

namespace {

// A family deleted at the closing without carrying anything: the header
// table, its date and number fields, the line tables deleted with it.
struct DeletedFamily {
    // number serves only to join the line tables to the header, so it may be empty only while
    // lines is empty too.
    const char *caption, *headers, *date, *number;
    QList<const char *> lines;
};

QString dd(const char *name) { return QString::fromLatin1(name); }

// "<date> < :d" where a blank date counts as before: on the date index's key
// when there is one.
QString headerBefore(const db::SqlTable &h, const char *date) {
    // When key() gives back the bare field there is no index expression to compare with, so ifnull
    // turns a missing date into '', which sorts before any date text.
    const QString key = h.key(dd(date));
    return (key == h.field(dd(date)) ? QStringLiteral("ifnull(%1, '')").arg(key) : key) + QStringLiteral(" < :d");
}

void deleteFamily(const QString &folder, const ClosingOptions &o, WorkProgress &p, const DeletedFamily &f) {
    p.start(dd(f.caption), 0);
    // Without the header table there is nothing to date the lines by, so the whole family is
    // skipped; a missing line table further down skips only itself.
    if (!db::Folder::tableExists(folder, dd(f.headers)))
        return;
    db::Query q(folder);
    const db::SqlTable h(folder, dd(f.headers), QStringLiteral("h"));
    for (const char *table : f.lines) {
        if (!db::Folder::tableExists(folder, dd(table)))
            continue;
        const db::SqlTable r(folder, dd(table), QStringLiteral("r"));
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE _rid IN (SELECT r._rid FROM %2 JOIN %3 ON %4 WHERE %5)")
                      .arg(r.sqlName(), h.from(), r.from(),
                           r.where(dd(f.number), QStringLiteral("="), h.field(dd(f.number))), headerBefore(h, f.date)));
        q.bind(QStringLiteral(":d"), o.date);
        q.exec();
    }
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE _rid IN (SELECT h._rid FROM %2 WHERE %3)")
                  .arg(h.sqlName(), h.from(), headerBefore(h, f.date)));
    // The test is strict: with a closing date of 2024.05.01 a document of 2024.04.30 goes and one
    // of 2024.05.01 stays.
    q.bind(QStringLiteral(":d"), o.date);
    q.exec();
}

}  // namespace

void UzdarytiIsPirk(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    deleteFamily(folder, o, p, {"Išankstinės pirkimo sąskaitos", "Pirkuz1.db", "Faktd", "Faktnr", {"Pirkuz2.db"}});
}
void UzdarytiKasosOrd(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    deleteFamily(folder, o, p, {"Kasos išlaidų orderiai", "kasa.db", "DATA", "NR", {}});
}
void UzdarytiIsPard(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    deleteFamily(folder, o, p, {"Išankstinės pardavimo sąskaitos", "Parduz1.db", "Faktd", "Faktnr", {"Parduz2.db"}});
}
void UzdarytiAtsnur(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    deleteFamily(folder, o, p, {"Atsargų nurašymai", "Atsnur1.db", "Data", "Nr", {"Atsnur2.db"}});
}
void UzdarytiSuderAkt(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    deleteFamily(folder, o, p,
                 {"Tarpusavio atsikaitymo aktai", "Suder1.db", "Data", "Numeris", {"Suder2.db", "Suder3.db"}});
}
void UzdarytiGamyba(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    deleteFamily(folder, o, p, {"Gamybos dokumentai", "Gamrecis.db", "FaktD", "", {}});
}
void UzdarytiAvansoApysk(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    deleteFamily(folder, o, p, {"Avanso apyskaitos", "AvansAp1.db", "DataIki", "Nr", {"AvansAp2.db"}});
}
void UzdarytiVaztar(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    deleteFamily(folder, o, p, {"Krovinio važtaraščiai", "Vaztar1.db", "Data", "", {}});
}

}  // namespace closing
