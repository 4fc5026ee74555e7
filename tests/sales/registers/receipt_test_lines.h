// Goods lines of the register receipt tests, field by field as the sales
// window's line buffer holds them.
#pragma once

#include "sales/invoice/invoice_rows.h"

#include <QString>

namespace salestest {

inline sales::LineRow ReceiptLine(int code, const QString &name, int vat, double price, double qty, double proc,
                                  double sum = 0, double vatSum = 0) {
    sales::LineRow l;
    l.Kodas = code;
    l.Pavadinimas = name;
    l.Pvm = vat;
    l.Kaina = price;
    l.Kiekis = qty;
    l.Proc = proc;
    l.Suma = sum;
    l.PVMSuma = vatSum;
    return l;
}

}  // namespace salestest
