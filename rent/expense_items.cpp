/*
 * Describes the expense item table to the general dictionary card, reads single items from it,
 * proposes the next code and exports the list to Excel. Nothing is cached: the functions that read
 * data open the table anew at each call.
 */
#include "rent/expense_items.h"

#include "core/dictionary/list_export.h"
#include "core/dictionary/table_rows.h"
#include "ddf/names.h"
#include "platform/db/table.h"

namespace rent {

namespace {
QString en(const char *n) { return QString::fromLatin1(n); }
}  // namespace

core::DictionaryDescription expenseItemDescription() {
    using namespace ddf::nuomisl;
    core::DictionaryDescription d;
    d.table = en(table_);
    d.keyField = en(Kodas);
    d.fields = {{en(Kodas), 0, true, true}, {en(Tekstas), 100}, {en(Mvnt), 10},
                {en(Pozymis), 0, false, true}, {en(Budas), 0, false, true}};
    // A new item starts with no text and no unit, but with real zeros in both number fields.
    d.newValues[en(Tekstas)] = QVariant();
    d.newValues[en(Mvnt)] = QVariant();
    d.newValues[en(Pozymis)] = 0;
    d.newValues[en(Budas)] = 0;
    d.proposeCode = [](const QString &folder) { return QVariant(nextExpenseItemCode(folder)); };
    return d;
}

// With codes 1, 2 and 7 the result is 8. The code is only proposed, not reserved, so two callers
// can get the same one.
int nextExpenseItemCode(const QString &dataFolder) {
    // The key order's last row: gaps below it stay unused.
    db::Table t(dataFolder, en(ddf::nuomisl::table_));
    t.open(db::OpenMode::ReadOnly);
    t.last();
    return t.eof() ? 1 : int(t.field(en(ddf::nuomisl::Kodas)).asInteger()) + 1;
}

ExpenseItem readExpenseItem(const QString &dataFolder, int code) {
    using namespace ddf::nuomisl;
    ExpenseItem item;
    item.Kodas = code;
    db::Table t(dataFolder, en(table_));
    t.open(db::OpenMode::ReadOnly);
    // An unknown code returns the defaults with the asked code filled in; only found tells it from
    // a stored item of kind 0 and method 0.
    if (!t.findKey({code})) return item;
    item.found = true;
    item.Tekstas = t.field(en(Tekstas)).asString();
    item.Mvnt = t.field(en(Mvnt)).asString();
    item.Pozymis = int(t.field(en(Pozymis)).asInteger());
    item.Budas = int(t.field(en(Budas)).asInteger());
    return item;
}

QString ExportExpenseItems(const QString &dataFolder, const QString &sheetName) {
    using namespace ddf::nuomisl;
    using K = core::ListExportColumn::Kind;
    return core::ExportListToExcel(
        sheetName, QStringLiteral("NUOMISL"),
        {{QStringLiteral("Kodas"), 10, K::Code}, {QStringLiteral("Tekstas"), 55, K::Code},
         {QStringLiteral("Mvnt"), 10, K::Code}},
        core::tableExportRows(dataFolder, en(table_), QString(), {en(Kodas), en(Tekstas), en(Mvnt)}));
}

}  // namespace rent
