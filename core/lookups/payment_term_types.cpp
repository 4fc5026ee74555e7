#include "core/lookups/payment_term_types.h"

#include "ddf/names.h"
#include "platform/db/table.h"

namespace core {

PaymentTermTypes::PaymentTermTypes(const QString &dataFolder) {
    // A small dictionary, walked whole once.
    db::Table t(dataFolder, QString::fromLatin1(ddf::Mter::table_));
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next())
        types_.insert(t.field(ddf::Mter::Kodas).asString().trimmed().toUpper(),
                      t.field(ddf::Mter::Tipas).asString().trimmed().toUpper());
}

std::optional<QString> PaymentTermTypes::find(const QString &term) const {
    const auto it = types_.constFind(term.trimmed().toUpper());
    if (it == types_.cend()) return std::nullopt;
    return it.value();
}

std::optional<QString> FirstReturnTerm(const QString &dataFolder) {
    db::Table t(dataFolder, QString::fromLatin1(ddf::Mter::table_));
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next())
        if (t.field(ddf::Mter::Tipas).asString().trimmed().compare(QLatin1String("G"), Qt::CaseInsensitive) == 0)
            return t.field(ddf::Mter::Kodas).asString().trimmed();
    return std::nullopt;
}

std::optional<ReturnTerm> ReturnTermForSave(const QString &dataFolder) {
    if (const std::optional<QString> code = FirstReturnTerm(dataFolder)) return ReturnTerm{*code, false};
    const QString code = QStringLiteral("G");
    db::Table t(dataFolder, QString::fromLatin1(ddf::Mter::table_));
    t.open();
    // A term "G" of another type: the return stored under it would be read as a debt.
    if (t.findKey({code})) return std::nullopt;
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    t.field(ddf::Mter::Kodas).setAsString(code);
    t.field(ddf::Mter::Pavad).setAsString(QStringLiteral("Grąžinimas"));
    t.field(ddf::Mter::Tipas).setAsString(code);
    row.post();
    return ReturnTerm{code, true};
}

}  // namespace core
