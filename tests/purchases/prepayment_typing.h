// A purchase prepayment invoice typed as its window is: a new one for
// supplier 100, one line of goods 10 at a quantity and price.
#pragma once

#include "purchases/prepayment/prepayment_model.h"

#include <gtest/gtest.h>

namespace purchasetest {

inline void TypePrepayment(purchases::PurchasePrepaymentModel &m, double quantity, double price) {
    m.StartNew();
    ASSERT_TRUE(m.LeaveClient(100));
    purchases::PurchasePrepaymentRow l;
    l.Kodas = 10;
    l.Nr = m.appendLine(l);
    m.LeaveLineColumn(l.Nr, "Kodas");
    l = m.lines().first();
    l.Kiekis = quantity;
    l.Kaina = price;
    m.updateLine(l);
    m.LeaveLineColumn(l.Nr, "Kiekis");
}

}  // namespace purchasetest
