// The mark column of the sales invoice list.
#include "sales/invoice_list_mark.h"

#include <gtest/gtest.h>

namespace {

TEST(SalesInvoiceListMark, CashTermOrReturn) {
    struct Case {
        const char *mterm, *tipas, *expected;
    } cases[] = {
        {"K1", "G", "Gr"},
        {"GR", "", "Gr"},
        {"K1", "", ""},
        // No term of type "G": the code "aaa" is carried by no document.
        {"", "", ""},
    };
    for (const Case &c : cases) {
        const QString cash = c.mterm[0] ? QStringLiteral("GR") : QStringLiteral("aaa");
        EXPECT_EQ(sales::salesInvoiceMark(cash, QString::fromLatin1(c.mterm),
                                          QString::fromLatin1(c.tipas)),
                  QString::fromLatin1(c.expected))
            << c.mterm << c.tipas;
    }
}

}  // namespace
