#include "debts/work_tables.h"

#include "core/text_helpers.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/transaction.h"

namespace debts {

namespace {

using db::FieldType;

db::FieldDef F(const char *name, FieldType type, int size = 0) {
    db::FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
    return f;
}

db::IndexDef index(const QString &name, const QStringList &fields, bool primary, bool noCase) {
    db::IndexDef i;
    i.name = name;
    i.fields = fields;
    i.primary = primary;
    i.unique = primary;
    i.caseInsensitive = noCase;
    return i;
}

QVariant text(const QString &s, int size) { return s.isEmpty() ? QVariant() : QVariant(s.left(size)); }

// The batch writers' binds: a blank text and a sum not written are null.
void bindText(db::Query &q, int pos, const QString &s, int size) {
    if (s.isEmpty())
        q.bindNull(pos);
    else
        q.bindText(pos, QStringView(s).left(size));
}
void bindAmount(db::Query &q, int pos, const std::optional<double> &v) {
    if (v)
        q.bindReal(pos, *v);
    else
        q.bindNull(pos);
}

}  // namespace

QString freeWorkTableName(const QString &folder, const QString &base) {
    QString name;
    do {
        name = base + core::TimeTag() + QStringLiteral(".db");
    } while (db::Folder::tableExists(folder, name));
    return name;
}

db::TableDef documentTableDef() {
    db::TableDef d;
    d.fields = {F("Enr", FieldType::AutoInc),         F("Tpkodas", FieldType::Integer),
                F("DokumentNr", FieldType::Alpha, 35), F("DokumentData", FieldType::Alpha, 10),
                F("DokumentTipas", FieldType::Short),  F("MokejimNr", FieldType::Alpha, 15),
                F("MokejimData", FieldType::Alpha, 10), F("Saskaita", FieldType::Alpha, 10),
                F("DebetoLikutis", FieldType::Number), F("KreditoLikutis", FieldType::Number),
                F("DebetoApyvarta", FieldType::Number), F("KreditoApyvarta", FieldType::Number),
                F("AvansoSuma", FieldType::Number),    F("Dpoz", FieldType::Alpha, 1),
                F("Vkodas", FieldType::Short),         F("OperData", FieldType::Alpha, 10),
                F("Pkodas", FieldType::Short),         F("DokumentoNr", FieldType::Alpha, 15),
                F("Dienos", FieldType::Short),         F("Sutartis", FieldType::Integer),
                F("SutNumeris", FieldType::Alpha, 20)};
    d.indexes = {index(QStringLiteral("Enr"), {QStringLiteral("Enr")}, true, false),
                 index(QStringLiteral("KodDataNr"),
                       {QStringLiteral("Tpkodas"), QStringLiteral("DokumentData"), QStringLiteral("DokumentNr"),
                        QStringLiteral("Dpoz")},
                       false, true),
                 index(QStringLiteral("KodNr"), {QStringLiteral("Tpkodas"), QStringLiteral("DokumentNr")}, false, true)};
    return d;
}

db::TableDef summaryTableDef() {
    db::TableDef d;
    d.fields = {F("Enr", FieldType::AutoInc),           F("Tpkodas", FieldType::Integer),
                F("Tekstas", FieldType::Alpha, 80),       F("DokumentNr", FieldType::Alpha, 35),
                F("DokumentData", FieldType::Alpha, 10),  F("DokumentTipas", FieldType::Short),
                F("Saskaita", FieldType::Alpha, 10),      F("DebetoLikutis", FieldType::Number),
                F("KreditoLikutis", FieldType::Number),   F("DebetoApyvarta", FieldType::Number),
                F("KreditoApyvarta", FieldType::Number),  F("DebetoGalutLikutis", FieldType::Number),
                F("KreditoGalutLikutis", FieldType::Number), F("Dpoz", FieldType::Alpha, 1),
                F("Sutartis", FieldType::Integer),        F("SutNumeris", FieldType::Alpha, 20)};
    d.indexes = {index(QStringLiteral("Enr"), {QStringLiteral("Enr")}, true, false),
                 index(QStringLiteral("KodDataNr"),
                       {QStringLiteral("Tpkodas"), QStringLiteral("DokumentData"), QStringLiteral("DokumentNr")}, false,
                       true)};
    return d;
}

db::TableDef accountTableDef() {
    db::TableDef d;
    d.fields = {F("Bsask", FieldType::Alpha, 10), F("Dsuma", FieldType::Number), F("Ksuma", FieldType::Number)};
    d.indexes = {index(QStringLiteral("Bsask"), {QStringLiteral("Bsask")}, true, false)};
    return d;
}

db::TableDef clientListTableDef() {
    db::TableDef d;
    d.fields = {F("TpKodas", FieldType::Integer), F("TPav", FieldType::Alpha, 60), F("Debetas", FieldType::Number),
                F("Kreditas", FieldType::Number), F("Formuoti", FieldType::Logical)};
    d.indexes = {index(QStringLiteral("TpKodas"), {QStringLiteral("TpKodas")}, true, false)};
    return d;
}

db::TableDef actDocumentTableDef() {
    db::TableDef d;
    d.fields = {F("Nr", FieldType::AutoInc),       F("Tipas", FieldType::Short),     F("FaktNr", FieldType::Alpha, 35),
                F("SaskNr", FieldType::Integer),   F("PKodas", FieldType::Integer),  F("Data", FieldType::Date),
                F("DSuma", FieldType::Number),     F("KSuma", FieldType::Number),    F("DApmSuma", FieldType::Number),
                F("KApmSuma", FieldType::Number),  F("Bsask", FieldType::Alpha, 10), F("VKodas", FieldType::Short),
                F("VSuma", FieldType::Number),     F("VApmSuma", FieldType::Number), F("VKursas", FieldType::Number)};
    d.indexes = {index(QStringLiteral("Nr"), {QStringLiteral("Nr")}, true, false),
                 index(QStringLiteral("Tipas;Data;Sasknr"),
                       {QStringLiteral("Tipas"), QStringLiteral("Data"), QStringLiteral("SaskNr")}, false, true)};
    return d;
}

db::TableDef actAccountTableDef() {
    db::TableDef d;
    d.fields = {F("Saskaita", FieldType::Alpha, 10), F("Tipas", FieldType::Short), F("Padalinys", FieldType::Short),
                F("Dsuma", FieldType::Number),       F("Ksuma", FieldType::Number), F("Tekstas", FieldType::Alpha, 10)};
    d.indexes = {index(QStringLiteral("Saskaita;Tipas;Padalinys"),
                       {QStringLiteral("Saskaita"), QStringLiteral("Tipas"), QStringLiteral("Padalinys")}, true, false)};
    return d;
}

void writeDocumentRows(const QString &folder, const QString &table, const std::vector<DebtDocumentRow> &rows) {
    if (rows.empty()) return;
    db::Query q(folder);
    q.prepare(QStringLiteral("INSERT INTO %1 (Enr, Tpkodas, DokumentNr, DokumentData, DokumentTipas, MokejimNr, "
                             "MokejimData, Saskaita, DebetoLikutis, KreditoLikutis, DebetoApyvarta, KreditoApyvarta, "
                             "AvansoSuma, Dpoz, Vkodas, OperData, Pkodas, DokumentoNr, Dienos, Sutartis, SutNumeris) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
                             "?19, ?20, ?21)")
                  .arg(db::Folder::sqlName(folder, table)));
    for (const DebtDocumentRow &r : rows) {
        q.bindInteger(1, r.Enr);
        q.bindInteger(2, r.Tpkodas);
        bindText(q, 3, r.DokumentNr, 35);
        bindText(q, 4, r.DokumentData, 10);
        q.bindInteger(5, r.DokumentTipas);
        bindText(q, 6, r.MokejimNr, 15);
        bindText(q, 7, r.MokejimData, 10);
        bindText(q, 8, r.Saskaita, 10);
        q.bindReal(9, r.DebetoLikutis);
        q.bindReal(10, r.KreditoLikutis);
        q.bindReal(11, r.DebetoApyvarta);
        q.bindReal(12, r.KreditoApyvarta);
        q.bindReal(13, r.AvansoSuma);
        bindText(q, 14, r.Dpoz, 1);
        q.bindInteger(15, r.Vkodas);
        bindText(q, 16, r.OperData, 10);
        q.bindInteger(17, r.Pkodas);
        bindText(q, 18, r.DokumentoNr, 15);
        q.bindInteger(19, r.Dienos);
        q.bindInteger(20, r.Sutartis);
        bindText(q, 21, r.SutNumeris, 20);
        q.exec();
    }
}

void writeSummaryRows(const QString &folder, const QString &table, const std::vector<SummaryRow> &rows) {
    if (rows.empty()) return;
    db::Query q(folder);
    q.prepare(QStringLiteral("INSERT INTO %1 (Enr, Tpkodas, Tekstas, DokumentNr, DokumentData, DokumentTipas, Saskaita, "
                             "DebetoLikutis, KreditoLikutis, DebetoApyvarta, KreditoApyvarta, DebetoGalutLikutis, "
                             "KreditoGalutLikutis, Dpoz, Sutartis, SutNumeris) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
                             "?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)")
                  .arg(db::Folder::sqlName(folder, table)));
    for (const SummaryRow &r : rows) {
        q.bindInteger(1, r.Enr);
        q.bindInteger(2, r.Tpkodas);
        bindText(q, 3, r.Tekstas, 80);
        bindText(q, 4, r.DokumentNr, 35);
        bindText(q, 5, r.DokumentData, 10);
        q.bindInteger(6, r.DokumentTipas);
        bindText(q, 7, r.Saskaita, 10);
        bindAmount(q, 8, r.DebetoLikutis);
        bindAmount(q, 9, r.KreditoLikutis);
        bindAmount(q, 10, r.DebetoApyvarta);
        bindAmount(q, 11, r.KreditoApyvarta);
        bindAmount(q, 12, r.DebetoGalutLikutis);
        bindAmount(q, 13, r.KreditoGalutLikutis);
        bindText(q, 14, r.Dpoz, 1);
        if (r.Sutartis == 0)
            q.bindNull(15);
        else
            q.bindInteger(15, r.Sutartis);
        bindText(q, 16, r.SutNumeris, 20);
        q.exec();
    }
}

void writeAccountRows(const QString &folder, const QString &table,
                      const QMap<QString, std::pair<double, double>> &turnovers) {
    db::Transaction tx{db::Transaction::Deferred{}};
    db::Query q(folder);
    q.exec(QStringLiteral("DELETE FROM %1").arg(db::Folder::sqlName(folder, table)));
    q.prepare(QStringLiteral("INSERT INTO %1 (Bsask, Dsuma, Ksuma) VALUES (?1, ?2, ?3)")
                  .arg(db::Folder::sqlName(folder, table)));
    for (auto it = turnovers.cbegin(); it != turnovers.cend(); ++it) {
        q.bind(1, text(it.key(), 10));
        q.bind(2, it->first);
        q.bind(3, it->second);
        q.exec();
    }
    tx.commit();
}

namespace {

std::optional<double> optionalAmount(const QVariant &v) {
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}

}  // namespace

std::vector<SummaryRow> readSummaryRows(const QString &folder, const QString &table, int first, int count) {
    std::vector<SummaryRow> out;
    db::Query q(folder);
    const db::SqlTable t(folder, table, QStringLiteral("t"));
    q.prepare(QStringLiteral("SELECT Enr, Tpkodas, Tekstas, DokumentNr, DokumentData, DokumentTipas, Saskaita, "
                             "DebetoLikutis, KreditoLikutis, DebetoApyvarta, KreditoApyvarta, DebetoGalutLikutis, "
                             "KreditoGalutLikutis, Dpoz, Sutartis, SutNumeris FROM %1 WHERE %2 ORDER BY %3")
                  .arg(t.from(), t.between(QStringLiteral("Enr"), QStringLiteral(":a"), QStringLiteral(":b")),
                       t.key(QStringLiteral("Enr"))));
    q.bind(QStringLiteral("a"), first);
    q.bind(QStringLiteral("b"), first + count - 1);
    for (q.exec(); !q.eof(); q.next()) {
        SummaryRow r;
        r.Enr = q.value(0).toInt();
        r.Tpkodas = q.value(1).toLongLong();
        r.Tekstas = q.value(2).toString();
        r.DokumentNr = q.value(3).toString();
        r.DokumentData = q.value(4).toString();
        r.DokumentTipas = q.value(5).toInt();
        r.Saskaita = q.value(6).toString();
        r.DebetoLikutis = optionalAmount(q.value(7));
        r.KreditoLikutis = optionalAmount(q.value(8));
        r.DebetoApyvarta = optionalAmount(q.value(9));
        r.KreditoApyvarta = optionalAmount(q.value(10));
        r.DebetoGalutLikutis = optionalAmount(q.value(11));
        r.KreditoGalutLikutis = optionalAmount(q.value(12));
        r.Dpoz = q.value(13).toString();
        r.Sutartis = q.value(14).toInt();
        r.SutNumeris = q.value(15).toString();
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<DebtDocumentRow> readDocumentRows(const QString &folder, const QString &table,
                                              std::optional<qint64> client) {
    std::vector<DebtDocumentRow> out;
    db::Query q(folder);
    const db::SqlTable t(folder, table, QStringLiteral("t"));
    QString sql = QStringLiteral("SELECT Enr, Tpkodas, DokumentNr, DokumentData, DokumentTipas, MokejimNr, MokejimData, "
                                 "Saskaita, DebetoLikutis, KreditoLikutis, DebetoApyvarta, KreditoApyvarta, AvansoSuma, "
                                 "Dpoz, Vkodas, OperData, Pkodas, DokumentoNr, Dienos, Sutartis, SutNumeris FROM %1")
                      .arg(t.from());
    if (client) sql += QStringLiteral(" WHERE ") + t.where(QStringLiteral("Tpkodas"), QStringLiteral("="), QStringLiteral(":c"));
    sql += QStringLiteral(" ORDER BY %1, %2, %3, %4, %5")
               .arg(t.key(QStringLiteral("Tpkodas")), t.key(QStringLiteral("DokumentData")),
                    t.key(QStringLiteral("DokumentNr")), t.key(QStringLiteral("Dpoz")), t.key(QStringLiteral("Enr")));
    q.prepare(sql);
    if (client) q.bind(QStringLiteral("c"), *client);
    for (q.exec(); !q.eof(); q.next()) {
        DebtDocumentRow r;
        r.Enr = q.value(0).toInt();
        r.Tpkodas = q.value(1).toLongLong();
        r.DokumentNr = q.value(2).toString();
        r.DokumentData = q.value(3).toString();
        r.DokumentTipas = q.value(4).toInt();
        r.MokejimNr = q.value(5).toString();
        r.MokejimData = q.value(6).toString();
        r.Saskaita = q.value(7).toString();
        r.DebetoLikutis = q.value(8).toDouble();
        r.KreditoLikutis = q.value(9).toDouble();
        r.DebetoApyvarta = q.value(10).toDouble();
        r.KreditoApyvarta = q.value(11).toDouble();
        r.AvansoSuma = q.value(12).toDouble();
        r.Dpoz = q.value(13).toString();
        r.Vkodas = q.value(14).toInt();
        r.OperData = q.value(15).toString();
        r.Pkodas = q.value(16).toInt();
        r.DokumentoNr = q.value(17).toString();
        r.Dienos = q.value(18).toInt();
        r.Sutartis = q.value(19).toInt();
        r.SutNumeris = q.value(20).toString();
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace debts
