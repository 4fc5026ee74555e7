// The price lists kainrst.db and their rows kainos.db without windows: the
// editor's bulk operations, the copy and the delete of a list. Each runs in
// one write transaction: all of its rows change or none. The questions
// before them are the window's.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace refdata {

// The list's pricing method (KainosBudas 0 to 4); nothing when it has none.
std::optional<int> priceListMethod(const QString &folder, int list);

// "Įtraukti visas prekes" / "Įtraukti grupę": a row for every goods item (of
// the group) the list does not hold, with Pazymeta = selected. Returns the
// rows added.
int FillPriceList(const QString &folder, int list, std::optional<qint64> group, bool selected);

enum class PriceListMarking { All, Group, Invert };
// "Nustatyti visoms", "Nustatyti grupei" (the goods' group shown as the
// group's code), "Invertuoti pažymėjimą". Returns the rows changed.
int MarkPriceListRows(const QString &folder, int list, PriceListMarking how, bool state, qint64 group = 0);

// "Nustatyti": the selected rows get the surcharge (empty: 0); a text that is
// not a number gives "Blogas antkainio procentas." and -1.
int SetPriceListSurcharge(const QString &folder, int list, const QString &surcharge);

// "Perskaičiuoti": the selected rows' price from the list's method (stock
// lots or purchases in the department range, base price, planned cost) and
// their surcharge, unrounded; the price with VAT follows. Rows without stock
// or purchases stay. A list without a method gives its message and -1.
int RecalculatePriceList(const QString &folder, int list, const QString &departmentRange, bool inStock,
                         int saleDecimals);

// "Perskaičiuoti kainą su PVM": selected rows whose VAT code has PVMPr1 above
// 0.009 get the price with VAT in the sale-price format.
int RecalculatePriceListGross(const QString &folder, int list, int saleDecimals);

// "Pašalinti pažymėtas".
int RemoveSelectedPriceListRows(const QString &folder, int list);

// "Kopija": the list's rows and its record under the next free code; returns
// that code, or 0 when the list is missing.
int CopyPriceList(const QString &folder, int list);
// The list and every row of it; false (message shown) on an engine error.
bool DeletePriceList(const QString &folder, int list);
// The last code + 1; 1 for none.
int nextPriceListCode(const QString &folder);

// Runs inside each operation's transaction above, before the commit; an
// engine error thrown there rolls the whole operation back (the tests stand a
// failing disk in here). Empty by default.
void setPriceListCommitCheck(std::function<void()> check);

}  // namespace refdata
