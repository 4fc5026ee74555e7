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

}  // namespace core
