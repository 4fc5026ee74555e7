// The mark columns of the purchase lists.
#include "purchases/list_marks.h"

#include <gtest/gtest.h>

namespace {

// Runs combinations of flags through the two mark functions: a bill's mark comes from the return
// term alone, an invoice's also from three text flags.
TEST(PurchaseListMarks, RulesPerList) {
    struct Case {
        bool invoice, returnTerm;
        // With a return term an invoice having tpoz "T" gives "Kiekis", or "Gamyba" once gpoz is
        // "G"; pknyg "T" brings back "Gr".
        const char *tpoz, *pknyg, *gpoz, *expected;
    } cases[] = {
        {false, true, "", "", "", "Gr"},
        {false, false, "T", "", "G", ""},
        {true, true, "", "", "", "Gr"},
        {true, true, "T", "", "", "Kiekis"},
        {true, true, "T", "T", "", "Gr"},
        {true, true, "T", "", "G", "Gamyba"},
        {true, false, "", "", "", ""},
    };
    for (const Case &c : cases) {
        const QString got = c.invoice ? purchases::purchaseInvoiceMark(c.returnTerm, QString::fromLatin1(c.tpoz),
                                                                       QString::fromLatin1(c.pknyg),
                                                                       QString::fromLatin1(c.gpoz))
                                      : purchases::purchaseBillMark(c.returnTerm);
        EXPECT_EQ(got, QString::fromLatin1(c.expected)) << c.returnTerm << c.tpoz << c.pknyg << c.gpoz;
    }
}

}  // namespace
