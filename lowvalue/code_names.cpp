/*
 * Turns codes into names with single-row reads from the data tables. A public look-up passes a
 * list of columns and key equalities to Impl::row, which composes the SELECT, runs it on the one
 * query object of the instance and closes it before returning. The look-up then picks the values
 * by position and puts them into a string or a small struct. A missing row comes back as an empty
 * optional, so a caller can tell an unknown code from a row whose name is blank.
 */
#include "lowvalue/code_names.h"

#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QVariantList>

namespace lowvalue {

namespace {
QString cnT(const char *name) { return QString::fromLatin1(name); }
}  // namespace

QString noSuchCodeText() { return QStringLiteral("Tokio kodo nėra !!!"); }

struct CodeNames::Impl {
    QString folder;
    // One query serves every look-up of the instance, so row() has to copy its values out and
    // close it before the next call prepares another text.
    db::Query q;
    explicit Impl(const QString &f) : folder(f), q(f) {}

    // The first row of the table whose key field equals the value (and the
    // further equalities), its columns as listed; none when missing.
    std::optional<QVariantList> row(const char *table, const QStringList &columns,
                                    const QList<QPair<QString, QVariant>> &keys) {
        const db::SqlTable t(folder, cnT(table), QStringLiteral("t"));
        QStringList cols, where;
        for (const QString &c : columns) cols << t.field(c);
        // The parameters are numbered by their place in keys, and the bind loop below counts the
        // same way: two keys give :k0 and :k1. At least one key is needed, as an empty list would
        // leave WHERE without a condition.
        for (int i = 0; i < keys.size(); ++i)
            where << t.where(keys[i].first, QStringLiteral("="), QStringLiteral(":k%1").arg(i));
        // The values come back in the order of columns, which is what lets the callers read them
        // by fixed index.
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                      .arg(cols.join(QStringLiteral(", ")), t.from(), where.join(QStringLiteral(" AND "))));
        for (int i = 0; i < keys.size(); ++i) q.bind(QStringLiteral("k%1").arg(i), keys[i].second);
        q.exec();
        if (q.eof()) {
            q.close();
            return std::nullopt;
        }
        QVariantList out;
        for (int i = 0; i < columns.size(); ++i) out << q.value(i);
        q.close();
        return out;
    }
};

CodeNames::CodeNames(const QString &dataFolder) : d(std::make_unique<Impl>(dataFolder)) {}
CodeNames::~CodeNames() = default;

std::optional<QString> CodeNames::department(int code) {
    const auto r = d->row(ddf::Padal::table_, {cnT(ddf::Padal::Pava)}, {{cnT(ddf::Padal::Kodas), code}});
    if (!r) return std::nullopt;
    return r->at(0).toString();
}

std::optional<QString> CodeNames::person(int code) {
    const auto r = d->row(ddf::asmenys::table_, {cnT(ddf::asmenys::Pava)}, {{cnT(ddf::asmenys::Kodas), code}});
    if (!r) return std::nullopt;
    return r->at(0).toString();
}

std::optional<QString> CodeNames::supplier(int code) {
    const auto r = d->row(ddf::Pirktiek::table_, {cnT(ddf::Pirktiek::TPav)}, {{cnT(ddf::Pirktiek::Tpkodas), code}});
    if (!r) return std::nullopt;
    return r->at(0).toString();
}

std::optional<AssetKind> CodeNames::kind(int code) {
    const auto r = d->row(ddf::TTRusys::table_, {cnT(ddf::TTRusys::pavad), cnT(ddf::TTRusys::Metai)},
                          {{cnT(ddf::TTRusys::kodas), code}});
    if (!r) return std::nullopt;
    return AssetKind{r->at(0).toString(), r->at(1).toDouble()};
}

std::optional<AssetClass> CodeNames::assetClass(const QString &id) {
    // A blank class is answered without touching the table; otherwise the key is trimmed before it
    // is compared.
    if (id.trimmed().isEmpty()) return std::nullopt;
    const auto r = d->row(ddf::ttklases::table_,
                          {cnT(ddf::ttklases::klaseid), cnT(ddf::ttklases::pavadinima), cnT(ddf::ttklases::TurtoSask),
                           cnT(ddf::ttklases::SandSask), cnT(ddf::ttklases::NusdSask)},
                          {{cnT(ddf::ttklases::klaseid), id.trimmed()}});
    if (!r) return std::nullopt;
    // The indexes follow the column list above, so a column added or moved there must be moved
    // here too.
    return AssetClass{r->at(0).toString(), r->at(1).toString(), r->at(2).toString(), r->at(3).toString(),
                      r->at(4).toString()};
}

std::optional<QString> CodeNames::purchaseReason(int code) {
    // A reason is keyed by Poz and kodas together, so both equalities are needed to reach the one
    // row.
    const auto r = d->row(ddf::TTPrezas::table_, {cnT(ddf::TTPrezas::pavad)},
                          {{cnT(ddf::TTPrezas::Poz), 0}, {cnT(ddf::TTPrezas::kodas), code}});
    if (!r) return std::nullopt;
    return r->at(0).toString();
}

std::optional<WriteOffReason> CodeNames::writeOffReason(int code) {
    const auto r = d->row(ddf::NurasPriez::table_, {cnT(ddf::NurasPriez::pavad), cnT(ddf::NurasPriez::Bsask)},
                          {{cnT(ddf::NurasPriez::kodas), code}});
    if (!r) return std::nullopt;
    return WriteOffReason{r->at(0).toString(), r->at(1).toString()};
}

std::optional<QString> CodeNames::account(const QString &code) {
    if (code.trimmed().isEmpty()) return std::nullopt;
    const auto r = d->row(ddf::SASK::table_, {cnT(ddf::SASK::SAPAV)}, {{cnT(ddf::SASK::BSASK), code.trimmed()}});
    if (!r) return std::nullopt;
    return r->at(0).toString();
}

std::optional<CardRow> CodeNames::card(const QString &number) {
    if (number.trimmed().isEmpty()) return std::nullopt;
    const auto r = d->row(ddf::TTKortP::table_,
                          {cnT(ddf::TTKortP::KortNr), cnT(ddf::TTKortP::Pavad), cnT(ddf::TTKortP::Artikulas),
                           cnT(ddf::TTKortP::Matvnt), cnT(ddf::TTKortP::Prkodas), cnT(ddf::TTKortP::PirkData)},
                          {{cnT(ddf::TTKortP::KortNr), number.trimmed()}});
    if (!r) return std::nullopt;
    CardRow c;
    c.KortNr = r->at(0).toString();
    c.Pavad = r->at(1).toString();
    c.Artikulas = r->at(2).toString();
    c.Matvnt = r->at(3).toString();
    // A null or non-numeric goods code becomes 0, which the printouts show as blank.
    c.Prkodas = r->at(4).toInt();
    c.PirkData = r->at(5).toString();
    return c;
}

}  // namespace lowvalue
