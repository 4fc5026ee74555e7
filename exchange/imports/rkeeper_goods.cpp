/*
 * Adds the groups and goods of a restaurant menu, read from menu.dbf, to the company's goods and
 * group tables. The file is located and its fields checked before the database is touched; then a
 * single pass over the records inserts what the tables lack, within one transaction. Rows already
 * present are left as they are, so a repeated import only adds new ones. Any refusal comes back as
 * text in the result, with no counts.
 */
#include "exchange/imports/rkeeper_goods.h"

#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/rounding.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/dbf/dbf_table.h"

#include <cmath>
#include <stdexcept>

namespace exchange {

// Takes out the 18 % tax contained in a gross price, which is 18/118 of it: 118.00 gives 100.00,
// and 10.00 at two decimals gives 8.47.
double rkeeperNetPrice(double price, int decimals) {
    return core::RoundToDecimals(decimals, price - price * 18.0 / 118.0);
}

RKeeperGoodsResult ImportRKeeperGoods(const QString &dataFolder, const QString &menuFolder) {
    auto nm = [](const char *name) { return QString::fromLatin1(name); };
    RKeeperGoodsResult out;
    // A blank folder and a folder without the file both end as an empty path, and so get the same
    // error.
    const QString path = menuFolder.trimmed().isEmpty() ? QString() : dbf::findFileIgnoringCase(menuFolder, QStringLiteral("menu.dbf"));
    if (path.isEmpty()) {
        out.error = QStringLiteral("Klaidingai nurodytas importo katalogas.");
        return out;
    }
    dbf::Table menu;
    if (!menu.open(path)) {
        out.error = menu.error();
        return out;
    }
    struct Fields {
        int del, code, treeType, sifr, name, price, barcode, parent;
    } f{menu.fieldIndex(QStringLiteral("Del")),      menu.fieldIndex(QStringLiteral("Code")),
        menu.fieldIndex(QStringLiteral("TreeType")), menu.fieldIndex(QStringLiteral("Sifr")),
        menu.fieldIndex(QStringLiteral("Name")),     menu.fieldIndex(QStringLiteral("Price")),
        menu.fieldIndex(QStringLiteral("Barcode")),  menu.fieldIndex(QStringLiteral("Parent"))};
    const QList<std::pair<int, const char *>> required = {{f.del, "Del"},       {f.code, "Code"},     {f.treeType, "TreeType"},
                                                          {f.sifr, "Sifr"},     {f.name, "Name"},     {f.price, "Price"},
                                                          {f.barcode, "Barcode"}, {f.parent, "Parent"}};
    // A negative index means the column is absent; stopping here keeps the loop below from reading
    // with it.
    for (const auto &[index, name] : required)
        if (index < 0) {
            out.error = QStringLiteral("Faile %1 nėra lauko %2").arg(path, QString::fromLatin1(name));
            return out;
        }
    const int decimals = core::companySettings().company.Pard_Kain;
    // A number of the menu through the file-number reader (an empty one 0); one
    // that is none refuses the file (it is written whole or not at all).
    const auto fileNumber = [&menu](int r, int field, core::FileNumberRule rule) {
        double v = 0;
        if (!core::ReadFileField(menu.text(r, field), rule.zeroWhenEmpty(), &v))
            throw std::runtime_error(
                core::FileNumberRefusal(r + 1, menu.fieldNames().value(field), menu.text(r, field)).toStdString());
        return v;
    };
    try {
        db::Transaction tx;
        db::Table goods(dataFolder, nm(ddf::prekes::table_));
        goods.open();
        db::Table groups(dataFolder, nm(ddf::Lentyna::table_));
        groups.open();
        for (int r = 0; r < menu.recordCount(); ++r) {
            if (menu.isDeleted(r) || menu.logical(r, f.del) || menu.text(r, f.code).isEmpty()) continue;
            if (menu.logical(r, f.treeType)) {
                const int number = int(fileNumber(r, f.sifr, core::FileNumberRule::whole()));
                // An existing group keeps its name, even if the menu has changed it.
                if (groups.findKey({number})) continue;
                groups.insert();
                groups.field(nm(ddf::Lentyna::Lnr)).setValue(number);
                groups.field(nm(ddf::Lentyna::LPav)).setValue(menu.text(r, f.name));
                groups.field(nm(ddf::Lentyna::NurasMetodas)).setValue(0);
                groups.post();
                ++out.groupsAdded;
                continue;
            }
            double read = 0;
            // Unlike the other numbers, a code that is not a whole number does not refuse the
            // file: it becomes 0.
            const int code = core::ReadFileField(menu.text(r, f.code), core::FileNumberRule::whole(), &read) ? int(read) : 0;
            if (goods.findKey({code})) continue;
            // Read only for goods about to be added, so a bad price on an existing item's row does
            // not stop the import.
            const double price = fileNumber(r, f.price, core::FileNumberRule(core::FileNumberForm::Point));
            goods.insert();
            goods.field(nm(ddf::prekes::PrKodas)).setValue(code);
            goods.field(nm(ddf::prekes::PVMKodas)).setValue(15);
            goods.field(nm(ddf::prekes::PrPav)).setValue(menu.text(r, f.name));
            goods.field(nm(ddf::prekes::Artikulas)).setValue(menu.text(r, f.barcode));
            goods.field(nm(ddf::prekes::KainaSuPVM)).setValue(core::RoundToDecimals(decimals, price));
            // Worked out from the price as read, not from the rounded one above, so rounding
            // happens once.
            goods.field(nm(ddf::prekes::RKaina)).setValue(rkeeperNetPrice(price, decimals));
            // Ties the item to its group by the number that group rows carry in Sifr; an empty
            // parent gives 0.
            goods.field(nm(ddf::prekes::LNr)).setValue(int(fileNumber(r, f.parent, core::FileNumberRule::whole())));
            goods.post();
            ++out.goodsAdded;
        }
        tx.commit();
    } catch (const std::exception &e) {
        // Drops the counts gathered before the failure, since those rows were never committed.
        out = RKeeperGoodsResult();
        out.error = core::exceptionOwnText(e);
        return out;
    }
    // Noted only after the commit, and only for a table that gained rows.
    if (out.goodsAdded) core::noteTableWritten(nm(ddf::prekes::table_));
    if (out.groupsAdded) core::noteTableWritten(nm(ddf::Lentyna::table_));
    return out;
}

}  // namespace exchange
