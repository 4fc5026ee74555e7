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

// Gives each test a company whose dictionaries hold one known code apiece. The codes differ from
// table to table, so a lookup in the wrong dictionary does not pass by chance.
class StoredCodesTest : public testsupport::SessionCompanyFixture {
protected:
    void SetUp() override {
        // Has to come first, because the rows below are written into the data folder of the
        // company session it sets up.
        SessionCompanyFixture::SetUp();
        put(ddf::Padal::table_, {{"Kodas", 1}, {"Pava", "Sandėlis"}});
        put(ddf::Pirktiek::table_, {{"Tpkodas", 40}, {"TPav", "UAB Pirkėjas"}});
        put(ddf::SASK::table_, {{"BSASK", "6000"}, {"SAPAV", "Sąnaudos"}});
        // Project and object codes are stored as text, while the tests also add them as numbers;
        // the lookup has to match 5 with "5".
        put(ddf::projekt::table_, {{"Kodas", "5"}, {"Pavadinimas", "Statyba"}});
        put(ddf::objekt::table_, {{"Kodas", "6"}, {"Pavadinimas", "Namas"}});
        put(ddf::asmenys::table_, {{"Kodas", 12}, {"Pava", "Jonaitis"}});
    }
    void put(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
};

TEST_F(StoredCodesTest, TheFirstCodeItsDictionaryLacksIsRefusedWithItsFieldsMessageAndPlace) {
    // One row of the table: how the codes are added, and the refusal expected from them. When no
    // message is expected, the place and mark are not compared.
    struct Case {
        const char *name;
        std::function<void(documents::StoredCodes &)> add;
        QString said;  // empty: every code known
        CodePlace place;
        int mark = 0;
    };
    const CodePlace head{QStringLiteral("Pkodas")};
    // Unlike the head's place, this one carries a row number, so the comparison also shows that
    // the row comes back with the field.
    const CodePlace line{QStringLiteral("SasD"), 3};
    const QList<Case> cases = {
        {"all known",
         [&](documents::StoredCodes &c) {
             c.add(CodeKind::Department, 1, head);
             c.add(CodeKind::Client, 40, head);
             // The blanks around the account are ignored; the dictionary holds it without them.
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
             // The order of adding decides, not the kind: client 41 below is unknown too, but
             // department 2 was added earlier and is the one reported.
             c.add(CodeKind::Department, 2, CodePlace{QStringLiteral("Gavejas")});
             c.add(CodeKind::Client, 41, CodePlace{QStringLiteral("Tpkodas")});
         },
         QStringLiteral("Kodo 2 nėra žodynuose!"), CodePlace{QStringLiteral("Gavejas")}},
        {"an employee", [&](documents::StoredCodes &c) { c.add(CodeKind::Employee, 13, head); },
         QStringLiteral("Kodo 13 nėra žodynuose!"), head},
        {"a known employee, a project and an object of 0",
         [&](documents::StoredCodes &c) {
             c.add(CodeKind::Employee, 12, head);
             c.add(CodeKind::Project, 0, line);
             c.addTyped(CodeKind::Object, QStringLiteral("0"), line);
         },
         QString(), CodePlace()},
        // 0 is none in every kind, however typed; so is a field left empty.
        {"0, 00 and blanks of every kind",
         [&](documents::StoredCodes &c) {
             for (CodeKind kind : {CodeKind::Department, CodeKind::Client, CodeKind::Employee, CodeKind::Project,
                                   CodeKind::Object}) {
                 c.add(kind, 0, head);
                 // All of these count as no code: numbers equal to zero in any spelling, and texts
                 // that are empty once trimmed.
                 for (const char *typed : {"0", " 00 ", "-0", "", "  "}) c.addTyped(kind, QString::fromLatin1(typed), line);
             }
             // An account is the exception: left blank, it is still looked up and refused, with an
             // empty code between the two spaces of the message. As it is added last, reaching it
             // also shows that none of the zeros before it was refused.
             c.addAccount(QStringLiteral(" "), line);
         },
         QStringLiteral("Sąskaitos  nėra žodynuose!"), line},
        {"the window's own text",
         [&](documents::StoredCodes &c) {
             // The code is known, so its own text must not appear; the next one is unknown and
             // brings its text along with mark 3.
             c.add(CodeKind::Department, 1, head, QString(), 0, {QStringLiteral("Tokio padalinio nėra!")});
             c.add(CodeKind::Employee, 14, line, QString(), 3, {QStringLiteral("Neteisingas asmuo!")});
         },
         QStringLiteral("Neteisingas asmuo!"), line, 3},
        {"one the document must have, left empty",
         [&](documents::StoredCodes &c) {
             // The second text makes a code obligatory. A filled and known one passes, so the
             // refusal comes from the blank field after it.
             c.addTyped(CodeKind::Department, QStringLiteral(" 1 "), head, 0, {QString(), QStringLiteral("Būtina")});
             c.addTyped(CodeKind::Department, QStringLiteral("  "), line, 0, {QString(), QStringLiteral("Būtina nurodyti gavėją")});
         },
         QStringLiteral("Būtina nurodyti gavėją"), line},
        {"one the document must have, 0", [&](documents::StoredCodes &c) {
             // A missing obligatory code gives the second text, not the first, which is meant for
             // a code the dictionary lacks.
             c.add(CodeKind::Employee, 0, head, QString(), 0, {QStringLiteral("Neteisingas"), QStringLiteral("Nenurodytas")});
         }, QStringLiteral("Nenurodytas"), head},
        {"one the document must have, 00 typed", [&](documents::StoredCodes &c) {
             // A typed 00 counts as left out here as well, so an obligatory field refuses it.
             c.addTyped(CodeKind::Department, QStringLiteral("00"), line, 0, {QString(), QStringLiteral("Būtina")});
         }, QStringLiteral("Būtina"), line},
        {"a department's code is no client's",
         [&](documents::StoredCodes &c) { c.add(CodeKind::Client, 1, head); }, QStringLiteral("Kodo 1 nėra žodynuose!"),
         head},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new collection for each case, so that no code is carried over from the one before.
        documents::StoredCodes codes;
        c.add(codes);
        const std::optional<documents::UnknownCode> unknown = codes.firstUnknown(dataFolder());
        // An empty expected text stands for no refusal at all. A mismatch ends the whole test,
        // because the checks below read the result.
        ASSERT_EQ(unknown.has_value(), !c.said.isEmpty());
        if (!unknown) continue;
        EXPECT_EQ(unknown->message.kind, core::Ask::Kind::Refusal);
        EXPECT_EQ(unknown->message.shownText(), c.said);
        EXPECT_EQ(unknown->message.mark, c.mark);
        EXPECT_TRUE(unknown->place == c.place);
        // Inside a save's checks: refused there, the place kept.
        core::Checks checks;
        // Starts with a wrong place, to show that the call overwrites it with that of the refused
        // code.
        CodePlace at{QStringLiteral("stale")};
        EXPECT_TRUE(documents::refuseUnknownCode(checks, unknown, &at));
        EXPECT_TRUE(checks.ended());
        EXPECT_TRUE(at == c.place);
    }
    core::Checks checks;
    CodePlace at{QStringLiteral("stale")};
    // With nothing unknown the checks go on, and the place left from before is cleared, so the
    // focus is not sent to an old field.
    EXPECT_FALSE(documents::refuseUnknownCode(checks, std::nullopt, &at));
    EXPECT_FALSE(checks.ended());
    EXPECT_TRUE(at.isEmpty());
}

// A check that names every unknown code: all of them in the order added,
// each with its own message and place, a code repeated named each time.
TEST_F(StoredCodesTest, AllUnknownCodesAreNamedInTheirOrder) {
    documents::StoredCodes codes;
    codes.addAccount(QStringLiteral("6999"), CodePlace{QStringLiteral("Bsask"), 0});
    codes.addAccount(QStringLiteral("6000"), CodePlace{QStringLiteral("Ksask"), 0});
    codes.add(CodeKind::Department, 9, CodePlace{QStringLiteral("DPkodas"), 0});
    codes.add(CodeKind::Project, 5, CodePlace{QStringLiteral("DProjektas"), 0});
    // The same department as two lines above. Looking each code up once must not merge the two
    // entries, since each has its own place to report.
    codes.add(CodeKind::Department, 9, CodePlace{QStringLiteral("KPkodas"), 1});
    QStringList said;
    QList<CodePlace> places;
    // Account 6000 and project 5 are known and drop out, so three of the five entries remain.
    for (const documents::UnknownCode &u : codes.allUnknown(dataFolder())) {
        said << u.message.shownText();
        places << u.place;
    }
    EXPECT_EQ(said, (QStringList{QStringLiteral("Sąskaitos 6999 nėra žodynuose!"), QStringLiteral("Kodo 9 nėra žodynuose!"),
                                 QStringLiteral("Kodo 9 nėra žodynuose!")}));
    ASSERT_EQ(places.size(), 3);
    EXPECT_TRUE(places[0] == (CodePlace{QStringLiteral("Bsask"), 0}));
    EXPECT_TRUE(places[1] == (CodePlace{QStringLiteral("DPkodas"), 0}));
    EXPECT_TRUE(places[2] == (CodePlace{QStringLiteral("KPkodas"), 1}));
    // An empty collection gives an empty list.
    EXPECT_TRUE(documents::StoredCodes().allUnknown(dataFolder()).isEmpty());
}

// A document of 200 lines over two departments and one account reads each
// of them once.
TEST_F(StoredCodesTest, EachDistinctCodeIsLookedUpOnce) {
    // A second department, so that the alternating codes 1 and 2 below are both known.
    put(ddf::Padal::table_, {{"Kodas", 2}, {"Pava", "Parduotuvė"}});
    // Returns how many statements one check makes on the given table for a document of that many
    // lines.
    const auto statements = [&](int lines, const char *table) {
        documents::StoredCodes codes;
        for (int i = 0; i < lines; ++i) {
            codes.add(CodeKind::Department, 1 + i % 2, CodePlace{QStringLiteral("Pkodas"), i});
            codes.addAccount(QStringLiteral("6000"), CodePlace{QStringLiteral("SasD"), i});
        }
        // Created after the codes are added and just before the search, so it counts the lookup
        // and not the filling.
        testsupport::StatementCounter counter(dataFolder(), QString::fromLatin1(table));
        // All codes are known, so the search cannot stop early at a refusal and has to deal with
        // every one of them.
        EXPECT_FALSE(codes.firstUnknown(dataFolder()).has_value());
        EXPECT_TRUE(counter.counting());
        return counter.statements();
    };
    for (const char *table : {ddf::Padal::table_, ddf::SASK::table_}) {
        SCOPED_TRACE(table);
        // Two lines already contain both departments and the account, so their count is the
        // measure for 200 lines. The exact number is left open; it only has to be above zero, as
        // two zeros would be equal without any reading.
        const int two = statements(2, table);
        EXPECT_GT(two, 0);
        EXPECT_EQ(statements(200, table), two);
    }
    // Nothing to look up reads nothing.
    testsupport::StatementCounter counter(dataFolder(), QString::fromLatin1(ddf::Padal::table_));
    EXPECT_FALSE(documents::StoredCodes().firstUnknown(dataFolder()).has_value());
    // A document that stores no codes must not touch the dictionary.
    EXPECT_EQ(counter.statements(), 0);
}

}  // namespace
