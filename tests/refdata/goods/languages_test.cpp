/*
 * Checks that the language table can be indexed by code, that sample entries carry the right name,
 * charset and keyboard, and that unknown codes find nothing.
 */
#include "refdata/languages.h"

#include <gtest/gtest.h>

namespace {

TEST(Languages, TheTableIsInCodeOrderAndLooksUpByCode) {
    // Codes run from 1 without gaps, so an entry's index is its code minus 1.
    for (int i = 0; i < refdata::kLanguageCount; ++i) EXPECT_EQ(refdata::languages()[i].code, i + 1);
    struct Case {
        int code;
        const char *name;
        int charset;
        const char *keyboard;
    };
    const Case cases[] = {{1, "Lietuvių (BALTIC)", 186, "00020427"}, {6, "Čekų", 238, "00000405"},
                          {21, "Rusų", 204, "00000419"},            {28, "Vokiečių", 186, "00000409"},
                          {29, "Hebrajų", 177, "0000040D"}};
    for (const Case &c : cases) {
        const refdata::Language *l = refdata::findLanguage(c.code);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(refdata::languageName(c.code), QString::fromUtf8(c.name));
        EXPECT_EQ(l->charset, c.charset);
        EXPECT_STREQ(l->keyboard, c.keyboard);
    }
    // Just below the first code, negative, and just past the last one, 29.
    for (int outside : {0, -1, 30}) {
        EXPECT_EQ(refdata::findLanguage(outside), nullptr);
        EXPECT_TRUE(refdata::languageName(outside).isEmpty());
    }
}

}  // namespace
