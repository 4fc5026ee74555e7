// The amount typed into a document window's grid cell.
#include "core/asks.h"
#include "core/ui/document_form.h"

#include <gtest/gtest.h>

namespace {

// Accepted text must stay silent, and refused text must give exactly one message.
TEST(DocumentFormAmount, BlankIsNothingAndANumberTakesEitherPoint) {
    struct Case {
        const char *text;
        bool ok;
        double value;
    };
    const Case cases[] = {{"", true, 0}, {"   ", true, 0}, {"1,5", true, 1.5}, {" 2.25 ", true, 2.25},
                          {"-3", true, -3}, {"x", false, 7}, {"1.2.3", false, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QList<core::Ask> shown;
        core::Answers answers;
        // Collects what would be told to the user, so that no window is needed.
        answers.tell = [&](const core::Ask &a) { shown << a; };
        // No accepted case expects 7, so blank text passes only if 0 is really written.
        double v = 7;
        EXPECT_EQ(core::typedAmount(answers, QString::fromLatin1(c.text), &v), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
            EXPECT_TRUE(shown.isEmpty());
        } else {
            ASSERT_EQ(shown.size(), 1);
            // The refusal carries the text just as it was typed, with code 5, the one for a wrong
            // sum.
            EXPECT_EQ(shown.first(), core::Ask::refusal(5, QString::fromLatin1(c.text)));
        }
    }
}

}  // namespace
