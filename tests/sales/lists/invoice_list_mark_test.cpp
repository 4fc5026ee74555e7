// The mark column of the sales invoice list.
#include "sales/invoice_list_mark.h"

#include <gtest/gtest.h>

namespace {

// Either sign alone is enough for the mark: the return term flag with an empty type, or type "G"
// without the flag. With neither, it is empty.
TEST(SalesInvoiceListMark, ReturnTermOrReturn) {
    struct Case {
        bool returnTerm;
        const char *tipas, *expected;
    } cases[] = {
        {false, "G", "Gr"},
        {true, "", "Gr"},
        {false, "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sales::salesInvoiceMark(c.returnTerm, QString::fromLatin1(c.tipas)), QString::fromLatin1(c.expected))
            << c.returnTerm << c.tipas;
}

}  // namespace
