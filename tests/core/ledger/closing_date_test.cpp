// The ledger's closing date as every posting place asks it: a date before it
// is closed, the date itself and later ones open, no closing date none.
#include "core/company_settings.h"
#include "core/ledger/closing_date.h"

#include <gtest/gtest.h>

namespace {

TEST(ClosingDate, ADateBeforeTheClosingDateIsClosed) {
    QString &closing = core::companySettings().company.Uzdata;
    const QString kept = closing;
    const struct {
        const char *closing, *date, *closedBefore;
    } cases[] = {
        {"2024.03.01", "2024.02.29", "2024.03.01"},
        {"2024.03.01", "2024.03.01", ""},
        {"2024.03.01", "2024.03.02", ""},
        {" 2024.03.01 ", "2024.02.29", "2024.03.01"},
        {"2024.03.01", "2024.02", "2024.03.01"},  // a month begun before it
        {"2024.03.01", "", "2024.03.01"},
        {"", "2024.02.29", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.closing) + " / " + c.date);
        closing = QString::fromLatin1(c.closing);
        EXPECT_EQ(core::journalClosingDate(), QString::fromLatin1(c.closing).trimmed());
        EXPECT_EQ(core::journalClosedBefore(QString::fromLatin1(c.date)), QString::fromLatin1(c.closedBefore));
        const std::optional<core::Ask> refusal = core::closedJournalRefusal(QString::fromLatin1(c.date), 7);
        ASSERT_EQ(refusal.has_value(), *c.closedBefore != 0);
        if (refusal) {
            EXPECT_EQ(refusal->code, 1);
            EXPECT_EQ(refusal->text, QString::fromLatin1(c.closedBefore));
            EXPECT_EQ(refusal->mark, 7);
        }
    }
    closing = kept;
}

}  // namespace
