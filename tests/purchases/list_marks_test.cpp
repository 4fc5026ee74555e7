// The mark columns of the purchase lists.
#include "purchases/list_marks.h"

#include <gtest/gtest.h>

namespace {

TEST(PurchaseListMarks, RulesPerList) {
    struct Case {
        bool invoice;
        const char *mterm, *tpoz, *pknyg, *gpoz, *expected;
    } cases[] = {
        {false, "GR", "", "", "", "Gr"},
        {false, "K1", "T", "", "G", ""},
        {true, "GR", "", "", "", "Gr"},
        {true, "GR", "T", "", "", "Kiekis"},
        {true, "GR", "T", "T", "", "Gr"},
        {true, "GR", "T", "", "G", "Gamyba"},
        // No term of type "G": the code "aaa" is carried by no document.
        {true, "", "", "", "", ""},
    };
    for (const Case &c : cases) {
        const QString cash = c.mterm[0] ? QStringLiteral("GR") : QStringLiteral("aaa");
        const QString mterm = QString::fromLatin1(c.mterm);
        const QString got =
            c.invoice ? purchases::purchaseInvoiceMark(cash, mterm, QString::fromLatin1(c.tpoz),
                                                       QString::fromLatin1(c.pknyg),
                                                       QString::fromLatin1(c.gpoz))
                      : purchases::purchaseBillMark(cash, mterm);
        EXPECT_EQ(got, QString::fromLatin1(c.expected)) << c.mterm << c.tpoz << c.pknyg << c.gpoz;
    }
}

}  // namespace
