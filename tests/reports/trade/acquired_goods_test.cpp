// The register of acquired goods: March 2024's purchase-book documents in
// the short and the detailed form, returns with the reversed sign, a foreign
// currency converted by its rate (and one whose rate is 0), the supplier's
// identification and the filters, worked out by hand.
#include "reports/trade/journal_fixture.h"

#include "reports/trade/acquired_goods.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using journaltest::JournalCompany;

class AcquiredGoods : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        db::Folder::emptyTable(dataFolder(), QStringLiteral("prekes.db"));
        put("valiuta.db", {{"Kodas", 0}, {"Zenklas", "EUR"}});
        put("valiuta.db", {{"Kodas", 1}, {"Zenklas", "USD"}});
        put("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}});
        client(100, "Tiekėjas A", {{"PVMMokKodas", "LT100"}, {"IKodas", "300"}});
        client(101, "Tiekėjas B", {{"IKodas", "301"}, {"PTKat", 4}});
        client(102, "Tiekėjas C");
        client(103, "Savas", {{"Poztp", 11}});
        purchase(1, "2024.03.05", 100, 121.00, 21.00, "AB1", {{"VSuma", 121.00}, {"VKodas", 0}});
        put("pirkim1.db", {{"FaktNr", 501}, {"PKnyga", 1}, {"Tekstas", "Prekės"}});
        put("pirkim2.db", {{"FaktNr", 501}, {"EilNr", 1}, {"PrKodas", 10}, {"PrSuma", 60.00}, {"VSuma", 60.00},
                           {"PVMsuma", 12.60}});
        put("pirkim2.db", {{"FaktNr", 501}, {"EilNr", 2}, {"PrKodas", 11}, {"PrSuma", 40.00}, {"VSuma", 40.00},
                           {"PVMsuma", 8.40}});
        purchase(2, "2024.03.10", 101, 242.00, 42.00, "US2",
                 {{"VSuma", 302.50}, {"VKodas", 1}, {"Vkursas", 0.8}, {"Vkiekis", 1}});
        put("pirknyg1.db", {{"FaktNr", 3}, {"FaktD", "2024.03.15"}, {"TpKodas", 102}, {"TFaktNr", "GR3"},
                            {"MTerm", "G"}, {"Suma", 60.50}, {"PVMSu", 10.50}, {"VSuma", 60.50}, {"TPoz", "T"}});
        purchase(4, "2024.03.20", 103, 100.00, 21.00, "S4", {{"VSuma", 100.00}});
        purchase(6, "2024.04.01", 100, 100.00, 21.00, "AB6", {{"VSuma", 100.00}});
        // A currency missing from its dictionary, at a rate of 0.
        purchase(7, "2024.03.28", 101, 12.10, 2.10, "X7",
                 {{"VSuma", 20.00}, {"VKodas", 2}, {"Vkursas", 0}, {"Vkiekis", 1}});
        // Amounts already net of VAT.
        purchase(8, "2024.03.29", 102, 50.00, 10.50, "N8", {{"VSuma", 50.00}, {"IsKur", 1}});
    }
    trade::AcquiredGoodsParams params(int documents = 2, int form = 0) const {
        trade::AcquiredGoodsParams p;
        p.dataFolder = dataFolder();
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        p.documents = documents;
        p.form = form;
        return p;
    }
    trade::AcquiredGoodsResult build(const trade::AcquiredGoodsParams &p, core::WorkProgress *progress = nullptr) {
        testsupport::QueryPlanCheck plans(dataFolder());
        trade::AcquiredGoodsResult r = trade::BuildAcquiredGoodsRegister(p, progress);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        return r;
    }
    static std::string rows(const trade::AcquiredGoodsResult &r) {
        const auto n = [](double v) { return QString::number(v, 'f', 2); };
        QStringList out;
        for (const trade::AcquiredGoodsRow &row : r.rows)
            out << QStringList{row.faktD,      row.faktNr,     row.tpKodas, row.tPav,         n(row.vSuma),
                               n(row.pvmVSuma), row.valiuta, n(row.suma), n(row.pvmSuma), row.tekstas}
                       .join(u'|');
        out << QStringList{n(r.vSuma), n(r.pvmVSuma), n(r.suma), n(r.pvmSuma)}.join(u'|');
        return out.join(u'\n').toStdString();
    }
};

TEST(AcquiredGoodsRules, IdentificationAndCurrencyVat) {
    EXPECT_EQ(trade::acquiredGoodsIdentification(" LT1 ", "300", "5"), "LT1");
    EXPECT_EQ(trade::acquiredGoodsIdentification("", "300", "5"), "300");
    EXPECT_EQ(trade::acquiredGoodsIdentification(" ", "", "5"), "5");
    EXPECT_DOUBLE_EQ(trade::acquiredGoodsCurrencyVat(42.00, 1, 0.8, 1), 52.50);
    EXPECT_DOUBLE_EQ(trade::acquiredGoodsCurrencyVat(42.00, 1, 3.4528, 10), 42.00 / 3.4528 * 10);
    EXPECT_DOUBLE_EQ(trade::acquiredGoodsCurrencyVat(42.00, 0, 0.8, 1), 42.00);
    EXPECT_DOUBLE_EQ(trade::acquiredGoodsCurrencyVat(42.00, 1, 0, 1), 0.0);
}

TEST_F(AcquiredGoods, FormsDocumentsAndFilters) {
    struct Case {
        const char *name;
        std::function<void(trade::AcquiredGoodsParams &)> set;
        const char *expected;
    };
    const Case cases[] = {
        {"short, all documents: the return reversed, the totals net of it", [](trade::AcquiredGoodsParams &) {},
         "2024.03.05|AB1|LT100|Tiekėjas A|100.00|21.00|EUR|100.00|21.00|Prekės\n"
         "2024.03.10|US2|301|Tiekėjas B|250.00|52.50|USD|200.00|42.00|\n"
         "2024.03.15|GR3|102|Tiekėjas C|-50.00|-10.50|EUR|-50.00|-10.50|\n"
         "2024.03.28|X7|301|Tiekėjas B|20.00|0.00|Klaida|10.00|2.10|\n"
         "2024.03.29|N8|102|Tiekėjas C|50.00|10.50|EUR|50.00|10.50|\n"
         "370.00|73.50|310.00|65.10"},
        {"purchases leave the return out", [](trade::AcquiredGoodsParams &p) { p.documents = 0; },
         "2024.03.05|AB1|LT100|Tiekėjas A|100.00|21.00|EUR|100.00|21.00|Prekės\n"
         "2024.03.10|US2|301|Tiekėjas B|250.00|52.50|USD|200.00|42.00|\n"
         "2024.03.28|X7|301|Tiekėjas B|20.00|0.00|Klaida|10.00|2.10|\n"
         "2024.03.29|N8|102|Tiekėjas C|50.00|10.50|EUR|50.00|10.50|\n"
         "420.00|84.00|360.00|75.60"},
        {"returns only", [](trade::AcquiredGoodsParams &p) { p.documents = 1; },
         "2024.03.15|GR3|102|Tiekėjas C|-50.00|-10.50|EUR|-50.00|-10.50|\n-50.00|-10.50|-50.00|-10.50"},
        {"detailed: a row a goods line, a missing item without comment",
         [](trade::AcquiredGoodsParams &p) {
             p.form = 1;
             p.client = QStringLiteral("100-101");
         },
         "2024.03.05|AB1|LT100|Tiekėjas A|60.00|12.60|EUR|60.00|12.60|Varžtas\n"
         "2024.03.05|AB1|LT100|Tiekėjas A|40.00|8.40|EUR|40.00|8.40|\n"
         "2024.03.10|US2|301|Tiekėjas B|250.00|52.50|USD|200.00|42.00|\n"
         "2024.03.28|X7|301|Tiekėjas B|20.00|0.00|Klaida|10.00|2.10|\n"
         "370.00|73.50|310.00|65.10"},
        {"a currency list", [](trade::AcquiredGoodsParams &p) { p.currency = QStringLiteral("1"); },
         "2024.03.10|US2|301|Tiekėjas B|250.00|52.50|USD|200.00|42.00|\n250.00|52.50|200.00|42.00"},
        {"a client category list", [](trade::AcquiredGoodsParams &p) { p.category = QStringLiteral("4;9"); },
         "2024.03.10|US2|301|Tiekėjas B|250.00|52.50|USD|200.00|42.00|\n"
         "2024.03.28|X7|301|Tiekėjas B|20.00|0.00|Klaida|10.00|2.10|\n270.00|52.50|210.00|44.10"},
        {"an empty period", [](trade::AcquiredGoodsParams &p) { p.dateFrom = p.dateTo = QStringLiteral("2023.01.01"); },
         "0.00|0.00|0.00|0.00"},
    };
    for (const Case &c : cases) {
        trade::AcquiredGoodsParams p = params();
        c.set(p);
        const trade::AcquiredGoodsResult r = build(p);
        EXPECT_EQ(rows(r), c.expected) << c.name;
        EXPECT_FALSE(r.cancelled);
    }
}

TEST_F(AcquiredGoods, ACancelKeepsTheRowsSoFar) {
    struct CancelAtThird : core::WorkProgress {
        int steps = 0;
        void step(qint64) override { ++steps; }
        bool cancelRequested() override { return steps >= 3; }
    } progress;
    const trade::AcquiredGoodsResult r = build(params(), &progress);
    EXPECT_TRUE(r.cancelled);
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[1].faktNr, "US2");
}

}  // namespace
