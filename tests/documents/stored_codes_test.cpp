// The codes a document stores, looked up again by its save: each kind in its
// dictionary, the first unknown one in the order added with the message its
// field gives and the place the focus goes to, each distinct code read once.
#include "support/company_session.h"
#include "support/statement_counter.h"
#include "support/table_rows.h"

#include "ddf/names.h"
#include "documents/stored_codes.h"

namespace {

using documents::CodeKind;
using documents::CodePlace;

class StoredCodesTest : public testsupport::SessionCompanyFixture {
protected:
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        put(ddf::Padal::table_, {{"Kodas", 1}, {"Pava", "Sandėlis"}});
        put(ddf::Pirktiek::table_, {{"Tpkodas", 40}, {"TPav", "UAB Pirkėjas"}});
        put(ddf::SASK::table_, {{"BSASK", "6000"}, {"SAPAV", "Sąnaudos"}});
        put(ddf::projekt::table_, {{"Kodas", "5"}, {"Pavadinimas", "Statyba"}});
        put(ddf::objekt::table_, {{"Kodas", "6"}, {"Pavadinimas", "Namas"}});
    }
    void put(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
};

TEST_F(StoredCodesTest, TheFirstCodeItsDictionaryLacksIsRefusedWithItsFieldsMessageAndPlace) {
    struct Case {
        const char *name;
        std::function<void(documents::StoredCodes &)> add;
        QString said;  // empty: every code known
        CodePlace place;
        int mark = 0;
    };
    const CodePlace head{QStringLiteral("Pkodas")};
    const CodePlace line{QStringLiteral("SasD"), 3};
    const QList<Case> cases = {
        {"all known",
         [&](documents::StoredCodes &c) {
             c.add(CodeKind::Department, 1, head);
             c.add(CodeKind::Client, 40, head);
             c.addAccount(QStringLiteral(" 6000 "), line);
             c.add(CodeKind::Project, 5, line);
             c.add(CodeKind::Object, 6, line);
         },
         QString(), CodePlace()},
        {"a department", [&](documents::StoredCodes &c) { c.addTyped(CodeKind::Department, QStringLiteral(" 9 "), head); },
         QStringLiteral("Kodo 9 nėra žodynuose!"), head},
        {"a text that is no number",
         [&](documents::StoredCodes &c) { c.addTyped(CodeKind::Department, QStringLiteral("1a"), head); },
         QStringLiteral("Kodo 1a nėra žodynuose!"), head},
        {"a client", [&](documents::StoredCodes &c) { c.add(CodeKind::Client, 41, head); },
         QStringLiteral("Kodo 41 nėra žodynuose!"), head},
        {"an account, marked", [&](documents::StoredCodes &c) { c.addAccount(QStringLiteral("6999"), line, 2); },
         QStringLiteral("Sąskaitos 6999 nėra žodynuose!"), line, 2},
        {"a project", [&](documents::StoredCodes &c) { c.add(CodeKind::Project, 7, line); },
         QStringLiteral("Kodo 7 nėra žodynuose!"), line},
        {"an object named as typed",
         [&](documents::StoredCodes &c) { c.add(CodeKind::Object, 8, line, QStringLiteral("08")); },
         QStringLiteral("Kodo 08 nėra žodynuose!"), line},
        {"the first of two unknown, after a known one",
         [&](documents::StoredCodes &c) {
             c.add(CodeKind::Department, 1, head);
             c.add(CodeKind::Department, 2, CodePlace{QStringLiteral("Gavejas")});
             c.add(CodeKind::Client, 41, CodePlace{QStringLiteral("Tpkodas")});
         },
         QStringLiteral("Kodo 2 nėra žodynuose!"), CodePlace{QStringLiteral("Gavejas")}},
        {"a department's code is no client's",
         [&](documents::StoredCodes &c) { c.add(CodeKind::Client, 1, head); }, QStringLiteral("Kodo 1 nėra žodynuose!"),
         head},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        documents::StoredCodes codes;
        c.add(codes);
        const std::optional<documents::UnknownCode> unknown = codes.firstUnknown(dataFolder());
        ASSERT_EQ(unknown.has_value(), !c.said.isEmpty());
        if (!unknown) continue;
        EXPECT_EQ(unknown->message.kind, core::Ask::Kind::Refusal);
        EXPECT_EQ(unknown->message.shownText(), c.said);
        EXPECT_EQ(unknown->message.mark, c.mark);
        EXPECT_TRUE(unknown->place == c.place);
        // Inside a save's checks: refused there, the place kept.
        core::Checks checks;
        CodePlace at{QStringLiteral("stale")};
        EXPECT_TRUE(documents::refuseUnknownCode(checks, unknown, &at));
        EXPECT_TRUE(checks.ended());
        EXPECT_TRUE(at == c.place);
    }
    core::Checks checks;
    CodePlace at{QStringLiteral("stale")};
    EXPECT_FALSE(documents::refuseUnknownCode(checks, std::nullopt, &at));
    EXPECT_FALSE(checks.ended());
    EXPECT_TRUE(at.isEmpty());
}

// A document of 200 lines over two departments and one account reads each
// of them once.
TEST_F(StoredCodesTest, EachDistinctCodeIsLookedUpOnce) {
    put(ddf::Padal::table_, {{"Kodas", 2}, {"Pava", "Parduotuvė"}});
    const auto statements = [&](int lines, const char *table) {
        documents::StoredCodes codes;
        for (int i = 0; i < lines; ++i) {
            codes.add(CodeKind::Department, 1 + i % 2, CodePlace{QStringLiteral("Pkodas"), i});
            codes.addAccount(QStringLiteral("6000"), CodePlace{QStringLiteral("SasD"), i});
        }
        testsupport::StatementCounter counter(dataFolder(), QString::fromLatin1(table));
        EXPECT_FALSE(codes.firstUnknown(dataFolder()).has_value());
        EXPECT_TRUE(counter.counting());
        return counter.statements();
    };
    for (const char *table : {ddf::Padal::table_, ddf::SASK::table_}) {
        SCOPED_TRACE(table);
        const int two = statements(2, table);
        EXPECT_GT(two, 0);
        EXPECT_EQ(statements(200, table), two);
    }
    // Nothing to look up reads nothing.
    testsupport::StatementCounter counter(dataFolder(), QString::fromLatin1(ddf::Padal::table_));
    EXPECT_FALSE(documents::StoredCodes().firstUnknown(dataFolder()).has_value());
    EXPECT_EQ(counter.statements(), 0);
}

}  // namespace
