#include "core/lookups/payment_term_types.h"

#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

namespace core {

namespace {

QString termsTable() { return QString::fromLatin1(ddf::Mter::table_); }

}  // namespace

QString PaymentTermTypes::key(const QString &text) {
    // Spaces and a-z only, as SQL's trim() and upper() take them.
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == u' ') ++from;
    while (to > from && text.at(to - 1) == u' ') --to;
    QString out = text.mid(from, to - from);
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    return out;
}

PaymentTermTypes::PaymentTermTypes(const QString &dataFolder) {
    // A small dictionary, read whole once in key order by one statement (the
    // database update reads it so too, while it holds every table): the first
    // of two codes read as one is the term.
    const db::SqlTable m(dataFolder, termsTable(), QStringLiteral("m"));
    db::Query q(dataFolder);
    q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %5")
                  .arg(m.field(QString::fromLatin1(ddf::Mter::Kodas)), m.field(QString::fromLatin1(ddf::Mter::Tipas)),
                       m.field(QString::fromLatin1(ddf::Mter::Dienos)), m.from(),
                       m.key(QString::fromLatin1(ddf::Mter::Kodas))));
    for (q.exec(); !q.eof(); q.next()) {
        const QString code = q.value(0).toString();
        const QString k = key(code);
        if (terms_.contains(k)) continue;
        const Term &t = *terms_.insert(k, Term{key(q.value(1).toString()), int(q.value(2).toLongLong())});
        if (!firstReturn_ && t.type == QLatin1String("G")) firstReturn_ = code.trimmed();
    }
}

std::optional<QString> PaymentTermTypes::find(const QString &term) const {
    const auto it = terms_.constFind(key(term));
    if (it == terms_.cend()) return std::nullopt;
    return it->type;
}

int PaymentTermTypes::days(const QString &term) const {
    const auto it = terms_.constFind(key(term));
    return it == terms_.cend() ? 0 : it->days;
}

bool FindPaymentTerm(db::Table &terms, const QString &code) {
    const QString wanted = PaymentTermTypes::key(code);
    if (wanted.isEmpty()) return false;
    terms.setIndex(QString());
    for (terms.first(); !terms.eof(); terms.next())
        if (PaymentTermTypes::key(terms.field(ddf::Mter::Kodas).asString()) == wanted) return true;
    return false;
}

std::optional<QString> FirstReturnTerm(const QString &dataFolder) { return PaymentTermTypes(dataFolder).firstReturn(); }

std::optional<ReturnTerm> ReturnTermForSave(const QString &dataFolder) {
    const PaymentTermTypes terms(dataFolder);
    if (terms.firstReturn()) return ReturnTerm{*terms.firstReturn(), false};
    const QString code = QStringLiteral("G");
    // A term read as "G" of another type ("g" of type "K" too): the return
    // stored under "G" would be read as that term.
    if (terms.find(code)) return std::nullopt;
    db::Table t(dataFolder, termsTable());
    t.open();
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    t.field(ddf::Mter::Kodas).setAsString(code);
    t.field(ddf::Mter::Pavad).setAsString(QStringLiteral("Grąžinimas"));
    t.field(ddf::Mter::Tipas).setAsString(code);
    row.post();
    return ReturnTerm{code, true};
}

QString PaymentTermsSql(const QString &dataFolder, const QString &alias) {
    const QString table = db::Folder::sqlName(dataFolder, termsTable());
    const QString t = alias + QStringLiteral("_t"), e = alias + QStringLiteral("_e");
    // One row per code as the rule reads it: the first stored in key order.
    return QStringLiteral("(SELECT upper(trim(%2.Kodas)) AS Kodas, max(upper(trim(%2.Tipas))) AS Tipas, "
                          "max(%2.Pavad) AS Pavad, max(%2.Dienos) AS Dienos, max(%2.Bsask) AS Bsask "
                          "FROM %1 %2 WHERE NOT EXISTS (SELECT 1 FROM %1 %3 WHERE upper(trim(%3.Kodas)) = "
                          "upper(trim(%2.Kodas)) AND %3.Kodas < %2.Kodas) GROUP BY upper(trim(%2.Kodas))) %4")
        .arg(table, t, e, alias);
}

QString TermCodeSql(const QString &column) { return QStringLiteral("upper(trim(%1))").arg(column); }

QString PaymentTermOn(const QString &alias, const QString &termColumn) {
    return QStringLiteral("%1.Kodas = %2").arg(alias, TermCodeSql(termColumn));
}

QString PaymentTermJoin(const QString &dataFolder, const QString &alias, const QString &termColumn) {
    return PaymentTermsSql(dataFolder, alias) + QStringLiteral(" ON ") +
           PaymentTermOn(alias, termColumn);
}

}  // namespace core
