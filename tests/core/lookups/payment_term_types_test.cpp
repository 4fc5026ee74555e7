// The payment terms' one rule, read in code and in report SQL alike: codes
// and types without the blanks around them and the case of their letters,
// the first stored code in key order where two read as one.
#include "support/company_fixture.h"

#include "core/lookups/payment_term_types.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {

class PaymentTermRule : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        db::Folder::emptyTable(dataFolder(), QStringLiteral("Mter.db"));
    }
    void term(const char *code, const char *name, const char *type, int days = 0) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("Mter.db"),
                               {{"Kodas", QString::fromUtf8(code)}, {"Pavad", QString::fromUtf8(name)},
                                {"Tipas", type ? QVariant(QString::fromLatin1(type)) : QVariant()}, {"Dienos", days}});
    }
};

// "G" (cash) and "g" (a return) read as one code: the first in key order,
// "G", is the term; " 30" of type "n" is the normal term "30"; "GR" of type
// "g" is the first return term; "X1" has no type; "ab" is charity.
TEST_F(PaymentTermRule, CodeAndSqlReadEveryCodeAlike) {
    term("G", "Grynieji", "K", 0);
    term("g", "Grąžinimas", "G", 0);
    term(" 30", "Trisdešimt", "n", 30);
    term("GR", "Grąžinimas", "g", 0);
    term("X1", "Be tipo", nullptr, 5);
    term("ab", "Labdara", "L", 0);
    struct Case {
        const char *code;
        const char *type;  // nullptr: no term
        const char *name;
    } cases[] = {{"G", "K", "Grynieji"},  {"g", "K", "Grynieji"}, {" g ", "K", "Grynieji"}, {"30", "N", "Trisdešimt"},
                 {"30 ", "N", "Trisdešimt"}, {"gr", "G", "Grąžinimas"}, {"x1", "", "Be tipo"},  {"AB", "L", "Labdara"},
                 {"ZZ", nullptr, nullptr}, {"", nullptr, nullptr}};
    const core::PaymentTermTypes rule(dataFolder());
    db::Table terms(dataFolder(), QStringLiteral("Mter.db"));
    terms.open(db::OpenMode::ReadOnly);
    testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
    db::Query q(dataFolder());
    q.prepare(QStringLiteral("SELECT m.Tipas, m.Pavad, m.Dienos FROM %1 WHERE m.Kodas = %2")
                  .arg(core::PaymentTermsSql(dataFolder(), QStringLiteral("m")), core::TermCodeSql(QStringLiteral(":c"))));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromUtf8(c.code);
        EXPECT_EQ(rule.find(code).has_value(), c.type != nullptr);
        EXPECT_EQ(rule.of(code), QString::fromLatin1(c.type ? c.type : ""));
        EXPECT_EQ(rule.isReturn(code), c.type && QLatin1String(c.type) == QLatin1String("G"));
        EXPECT_EQ(core::FindPaymentTerm(terms, code), c.type != nullptr);
        if (c.type) EXPECT_EQ(terms.field(QStringLiteral("Pavad")).asString(), QString::fromUtf8(c.name));
        q.bind(QStringLiteral("c"), code);
        q.exec();
        ASSERT_EQ(!q.eof(), c.type != nullptr);
        if (!c.type) continue;
        EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(c.type));
        EXPECT_EQ(q.value(1).toString(), QString::fromUtf8(c.name));
        q.next();
        EXPECT_TRUE(q.eof());  // one row per code
    }
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
    EXPECT_EQ(core::FirstReturnTerm(dataFolder()), std::optional<QString>(QStringLiteral("GR")));
    const std::optional<core::ReturnTerm> save = core::ReturnTermForSave(dataFolder());
    ASSERT_TRUE(save.has_value());
    EXPECT_EQ(save->code, "GR");
    EXPECT_FALSE(save->added);
    EXPECT_EQ(core::PaymentTermTypes::key(QStringLiteral(" ab1 ")), "AB1");
}

// A return's save: the first return term; with none, the term "G" added;
// with none and a code read as "G" of another type ("g" of type "K", " G"
// without a type), nothing, and nothing added.
TEST_F(PaymentTermRule, TheReturnsSaveFindsTheTermTheRuleFinds) {
    struct Case {
        const char *name;
        QList<std::pair<const char *, const char *>> terms;  // code, type
        const char *code;  // nullptr: refused
        bool added;
    } cases[] = {{"none", {}, "G", true},
                 {"a return term", {{"30", "N"}, {"AA", "g"}}, "AA", false},
                 {"G cash", {{"G", "K"}}, nullptr, false},
                 {"g cash", {{"g", "K"}}, nullptr, false},
                 {"G without a type", {{" G", nullptr}}, nullptr, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db::Folder::emptyTable(dataFolder(), QStringLiteral("Mter.db"));
        for (const auto &[code, type] : c.terms) term(code, "", type);
        const qint64 before = testsupport::RowCount(dataFolder(), QStringLiteral("Mter.db"));
        const std::optional<core::ReturnTerm> t = core::ReturnTermForSave(dataFolder());
        ASSERT_EQ(t.has_value(), c.code != nullptr);
        EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("Mter.db")), before + (c.added ? 1 : 0));
        if (!t) continue;
        EXPECT_EQ(t->code, QString::fromLatin1(c.code));
        EXPECT_EQ(t->added, c.added);
        EXPECT_TRUE(core::PaymentTermTypes(dataFolder()).isReturn(t->code));
    }
}

}  // namespace
