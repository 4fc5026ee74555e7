#include "exchange/imports/import_writer.h"

#include "core/ledger/ledger_posting.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/numbering.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <algorithm>

namespace exchange {

void rowsByKeys(const QString &folder, const QString &table, const QString &key, const QStringList &columns,
                const QVariantList &keys, const std::function<void(const db::Query &)> &visit, const QString &groupBy) {
    constexpr qsizetype kKeysPerStatement = 500;
    db::Query q(folder);
    const db::SqlTable t(folder, table, QStringLiteral("t"));
    QStringList select;
    for (const QString &c : columns)
        select << (c.startsWith(QLatin1String("MAX:")) ? QStringLiteral("MAX(%1)").arg(t.field(c.mid(4))) : t.field(c));
    for (qsizetype start = 0; start < keys.size(); start += kKeysPerStatement) {
        const QVariantList part = keys.mid(start, kKeysPerStatement);
        // Numbered marks: the key's index column and the field itself take the same values.
        QStringList marks;
        for (qsizetype i = 0; i < part.size(); ++i) marks << QStringLiteral("?%1").arg(i + 1);
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                          .arg(select.join(QStringLiteral(", ")), t.from(), t.in(key, marks.join(QLatin1Char(','))));
        if (!groupBy.isEmpty()) sql += QStringLiteral(" GROUP BY ") + t.field(groupBy);
        q.prepare(sql);
        for (qsizetype i = 0; i < part.size(); ++i) q.bind(int(i) + 1, part.at(i));
        q.exec();
        for (; !q.eof(); q.next()) visit(q);
    }
}

int appendClient(const QString &dataFolder, const NewClient &c) {
    namespace F = ddf::Pirktiek;
    auto n = [](const char *name) { return QString::fromLatin1(name); };
    db::Table t(dataFolder, n(F::table_));
    t.open();
    bool numeric = false;
    int code = c.companyCode.trimmed().toInt(&numeric);
    if (!numeric || code <= 0 || t.findKey({code})) {
        t.last();
        code = t.eof() && t.bof() ? 1 : int(t.field(n(F::Tpkodas)).asInteger()) + 1;
    }
    t.insert();
    t.field(n(F::Tpkodas)).setValue(code);
    t.field(n(F::TPav)).setValue(c.name);
    t.field(n(F::Ikodas)).setValue(c.companyCode);
    t.field(n(F::PVMMokKodas)).setValue(c.vatPayerCode);
    t.field(n(F::Gatve)).setValue(c.street);
    t.field(n(F::Adres)).setValue(c.address);
    t.field(n(F::Telef)).setValue(c.phone);
    t.field(n(F::Fax)).setValue(c.fax);
    t.field(n(F::Epastas)).setValue(c.email);
    t.post();
    return code;
}

qint64 freeDocumentNumber(const QString &folder, const documents::NumberSeries &series, qint64 wanted,
                          int ledgerType, bool *moved) {
    qint64 number = documents::takeNumber(series, std::max<qint64>(1, wanted), 0);
    if (ledgerType > 0) {
        const documents::NumberSeries ops{folder, QString::fromLatin1(ddf::Buh1::table_), QString(), {ledgerType},
                                          QString::fromLatin1(ddf::Buh1::Dnum)};
        while (documents::numberTaken(ops, number) || documents::numberTaken(series, number)) ++number;
    }
    if (moved) *moved = number != wanted;
    return number;
}

AccountRowTables::AccountRowTables(const QString &folder) : folder_(folder) {}

AccountRowTables::~AccountRowTables() = default;

db::Table &AccountRowTables::table(const char *name) {
    std::unique_ptr<db::Table> &t = tables_[QString::fromLatin1(name)];
    if (!t) {
        t = std::make_unique<db::Table>(folder_, QString::fromLatin1(name));
        t->open();
    }
    return *t;
}

void addAccountRow(const QString &folder, const char *table, const QList<QPair<QString, QVariant>> &key,
                   const QList<QPair<QString, QVariant>> &newValues, double amount, bool round) {
    AccountRowTables tables(folder);
    addAccountRow(tables, table, key, newValues, amount, round);
}

void addAccountRow(AccountRowTables &tables, const char *table, const QList<QPair<QString, QVariant>> &key,
                   const QList<QPair<QString, QVariant>> &newValues, double amount, bool round) {
    addAccountRow(tables.table(table), key, newValues, amount, round);
}

void addAccountRow(db::Table &t, const QList<QPair<QString, QVariant>> &key,
                   const QList<QPair<QString, QVariant>> &newValues, double amount, bool round) {
    // Key fields not given are zero (an empty text), as the other writers store them.
    QVariantList values;
    const QStringList fields = t.indexFields();
    for (const QString &f : fields) {
        QVariant v;
        for (const auto &[name, value] : key)
            if (name.compare(f, Qt::CaseInsensitive) == 0) v = value;
        if (!v.isValid()) v = db::isTextType(t.field(f).type()) ? QVariant(QString()) : QVariant(0);
        values << v;
    }
    auto money = [round](double v) { return round ? documents::round2(v) : v; };
    if (t.findKey(values)) {
        db::EditGuard e(t);
        t.field(QStringLiteral("Suma")).setValue(money(t.field(QStringLiteral("Suma")).asFloat() + amount));
        e.post();
        return;
    }
    db::EditGuard e(t, db::EditGuard::Start::Insert);
    for (qsizetype i = 0; i < fields.size(); ++i) t.field(fields.at(i)).setValue(values.at(i));
    for (const auto &[name, value] : newValues) t.field(name).setValue(value);
    t.field(QStringLiteral("Suma")).setValue(money(amount));
    e.post();
}

core::OperationLine postingLine(const QString &account, int side, double amount, const QString &text, int department,
                                int project, int object) {
    core::OperationLine l;
    l.Bsask = account;
    l.Sapoz = side;
    l.Suma = documents::round2(amount);
    l.Tekstas = text;
    if (department) l.Pkodas = QString::number(department);
    if (project) l.Projekt = QString::number(project);
    if (object) l.Objekt = QString::number(object);
    return l;
}

}  // namespace exchange
