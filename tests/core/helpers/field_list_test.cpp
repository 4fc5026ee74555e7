// Index field lists composed from the structure files' names.
#include <gtest/gtest.h>

#include "core/field_list.h"

namespace {

// The separator stands only between names: an empty list gives an empty text and a single name has
// no semicolon.
TEST(FieldList, JoinsNamesWithSemicolonsAsTheEngineReadsThem) {
    struct Case {
        core::FieldList list;
        const char *expected;
    };
    const Case cases[] = {
        {core::fieldList({}), ""},
        {core::fieldList({ddf::Buh1::Dtip}), "Dtip"},
        {core::fieldList({ddf::Buh1::Dtip, ddf::Buh1::Dnum}), "Dtip;Dnum"},
        {core::fieldList({ddf::buh2::Dtip, ddf::buh2::Dnum, ddf::buh2::Sapoz, ddf::buh2::Bsask,
                          ddf::buh2::Pkodas, ddf::buh2::Tekstas, ddf::buh2::Projekt, ddf::buh2::Objekt}),
         "Dtip;Dnum;Sapoz;Bsask;Pkodas;Tekstas;Projekt;Objekt"},
    };
    for (const Case &c : cases) EXPECT_EQ(QString(c.list), QString::fromUtf8(c.expected));
}

// Composed while compiling: usable in constant tables.
constexpr core::FieldList kKey = core::fieldList({ddf::vkursas::Kodas, ddf::vkursas::Data});
// "Kodas" fills positions 0 to 4, so the semicolon is at 5; "Data" fills 6 to 9 and the terminator
// follows at 10. A wrong layout stops the build.
static_assert(kKey.text[5] == ';' && kKey.text[10] == '\0');

}  // namespace
