// The SQL of the price lists (kainos.db, and the goods, VAT, stock-lot and
// purchase tables it is joined with), written on the key columns of the
// engine's indexes so that a list's rows are found through its index, never
// by a walk of every list's rows (see "How to write report SQL" in
// docs/ARCHITECTURE.md). Each statement names its parameters; the tests
// compare each with the plain one it replaced.
#pragma once

#include "refdata/price_lists.h"

#include <QString>

namespace refdata::plsql {

// The list's selected rows with their goods' prices and VAT rates, in goods
// order. :list
QString selectedRows(const QString &folder);
// Kaina and KainaSuPVM of `rows` rows of the list: per row three positional
// values (goods, price, price with VAT; a null keeps the stored one). :list
QString writePrices(const QString &folder, int rows);
// The stock lots (inStock) or purchase lines of the goods of the list's
// selected rows whose department is in the range; each item's in the order
// its single look-up reads them (GetStockLotPrice, GetPurchasePrice).
// :list :from :to
QString sourcesOfSelected(const QString &folder, bool inStock);
// New rows for the goods (of the group) the list lacks, in the goods
// table's order. :list :sel [:grp]
QString fill(const QString &folder, bool group);
// All rows to :state, the group's (:grp) rows to :state, or every row
// inverted. :list
QString mark(const QString &folder, PriceListMarking how);
QString setSurcharge(const QString &folder);    // :a :list
QString removeSelected(const QString &folder);  // :list
// A copy of the list's rows (in their order) and of its head under :code. :list
QString copyRows(const QString &folder);
QString copyList(const QString &folder);
QString deleteRows(const QString &folder);  // :list
QString deleteList(const QString &folder);  // :list

// The editor's rows with the goods' names, groups and VAT rates, and the
// printout's, in goods order. :list
QString editorRows(const QString &folder);
QString printRows(const QString &folder);
QString deleteRow(const QString &folder);                         // :list :goods
QString updateRow(const QString &folder, const QString &assign);  // SET assign; :list :old
QString recodeList(const QString &folder);                        // :to :from

}  // namespace refdata::plsql
