/*
 * Turns the non-deleted records of a dBase sales file into products to make, one per goods code.
 * The three needed fields are located first, then the goods, group and recipe tables are opened,
 * and each record passes the same checks in turn: quantity, code, goods item, recipe. Lookup
 * results are kept in one map and the growing sums in another, and the sums move to the scan at
 * the end. A refused number drops everything gathered so far.
 */
#include "production/register_sales.h"

#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/dbf/dbf_table.h"
#include "production/production_helpers.h"

#include <QFileInfo>

#include <map>

namespace production {

namespace {

QString rsT(const char *name) { return QString::fromLatin1(name); }

// What one sold code is.
struct SoldCode {
    bool stocked = false;
    bool hasRecipe = false;
    QString name, unit, account;
};

// Starts from a fresh scan, so opened, picked and the lists filled by earlier records fall back to
// their defaults and only the error is left.
RegisterSalesScan refusedScan(const QString &refusal) {
    RegisterSalesScan scan;
    scan.error = refusal;
    return scan;
}

}  // namespace

RegisterSalesScan ScanRegisterFile(const QString &dataFolder, const QString &path) {
    RegisterSalesScan scan;
    dbf::Table file;
    if (!file.open(path)) {
        scan.error = file.error().isEmpty() ? QStringLiteral("Failas ") + path + QStringLiteral(" neatidarytas") : file.error();
        return scan;
    }
    const int codeField = file.fieldIndex(QStringLiteral("Code"));
    const int quantityField = file.fieldIndex(QStringLiteral("Quantity"));
    const int nameField = file.fieldIndex(QStringLiteral("Name"));
    for (const auto &[index, name] : {std::pair{codeField, "Code"}, std::pair{quantityField, "Quantity"},
                                      std::pair{nameField, "Name"}})
        if (index < 0) {
            scan.error = QStringLiteral("Faile ") + QFileInfo(path).fileName() + QStringLiteral(" nėra lauko ") +
                         QString::fromLatin1(name);
            return scan;
        }
    scan.opened = true;
    db::Table goods(dataFolder, rsT(ddf::prekes::table_));
    db::Table groups(dataFolder, rsT(ddf::Lentyna::table_));
    db::Table recipes(dataFolder, rsT(ddf::Gamrecpt::table_));
    goods.open(db::OpenMode::ReadOnly);
    groups.open(db::OpenMode::ReadOnly);
    recipes.open(db::OpenMode::ReadOnly);
    std::map<int, SoldCode> known;
    std::map<int, TransferredProduct> products;
    const int rows = file.recordCount();
    for (int r = 0; r < rows; ++r) {
        if (file.isDeleted(r)) continue;
        // Set before the quantity is read, so a file whose rows all have quantity 0 still counts
        // as picked.
        scan.picked = true;
        // The quantity through the file-number reader: one that is no number
        // (or a product's sum past the bound) refuses the file.
        core::FileLineNumbers numbers(r + 1);
        const QString quantityName = QStringLiteral("Quantity");
        const double quantity = numbers.read(quantityName, file.text(r, quantityField),
                                             core::FileNumberRule(core::FileNumberForm::Point).zeroWhenEmpty());
        if (numbers.refused()) return refusedScan(numbers.refusal());
        // Skips 0, negative quantities and empty ones, which were read as 0; the negated form also
        // skips a NaN.
        if (!(quantity > 0)) continue;
        // A code that is no whole number names no goods: listed as it stands.
        double read = 0;
        const QString codeText = file.text(r, codeField);
        if (!core::ReadFileField(codeText, core::FileNumberRule::whole().zeroWhenEmpty(), &read)) {
            scan.wrongCodes << codeText;
            continue;
        }
        const int code = int(read);
        auto it = known.find(code);
        // A failed lookup is kept as well, so further rows of an unknown code do not go back to
        // the tables.
        if (it == known.end()) {
            SoldCode c;
            const GoodsLookup g = lookupStockGoods(goods, groups, code);
            c.stocked = g.found;
            if (g.found) {
                c.name = g.name;
                c.unit = g.unit;
                c.account = g.purchaseAccount.trimmed();
                // Both ends of the range are the same code, so eof right after first() means there
                // is no recipe row for it.
                recipes.setRange({code}, {code});
                recipes.first();
                c.hasRecipe = !recipes.eof();
            }
            it = known.emplace(code, c).first;
        }
        const SoldCode &c = it->second;
        if (!c.stocked) {
            // Added per row, not per code: a wrong code sold in three rows is listed three times.
            scan.wrongCodes << QString::number(code);
        } else if (!c.hasRecipe) {
            scan.withoutRecipe << QString::number(code) + u' ' + file.text(r, nameField);
        } else {
            TransferredProduct &p = products[code];
            // The map has just made this entry if PrKodas is still 0; later rows only add to the
            // quantity.
            if (p.PrKodas == 0) {
                p.PrKodas = code;
                p.PrPavad = c.name;
                p.PrVnt = c.unit;
                p.Sask = c.account;
            }
            // Rows of 2 and 3.5 leave 5.5; each new sum is checked, not only the last one.
            p.PrKiekis = numbers.amount(quantityName, p.PrKiekis + quantity);
            if (numbers.refused()) return refusedScan(numbers.refusal());
        }
    }
    for (auto &[code, p] : products) scan.products.push_back(p);
    return scan;
}

}  // namespace production
