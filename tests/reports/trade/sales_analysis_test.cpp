// The sales and purchase analysis: the period columns, the measures, returns
// and the purchases' additional costs, the client-department rows, the
// totals and the CSV file, worked out by hand.
#include "reports/trade/journal_fixture.h"

#include "platform/text/cp1257.h"
#include "reports/trade/sales_analysis.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

namespace {

using journaltest::FieldValues;
using journaltest::JournalCompany;

class SalesAnalysis : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        for (const char *t : {"prekes.db", "Lentyna.db", "miestai.db", "Marsrutai.db", "VPkodai.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        put("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"LNr", 1}, {"Svoris", 0.5}});
        put("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
        put("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 21}, {"PVMPr2", 21}});
        client(5, "Pirkėjas");
    }
    trade::AnalysisParams params(const char *from, const char *to, const char *step = "Mėnuo", int measure = 0,
                                 const char *grouping = "") const {
        trade::AnalysisParams p;
        p.dataFolder = dataFolder();
        p.dateFrom = QString::fromLatin1(from);
        p.dateTo = QString::fromLatin1(to);
        p.periodText = p.dateFrom + u'-' + p.dateTo;
        p.columnStep = QString::fromUtf8(step);
        p.measure = measure;
        p.grouping = QString::fromUtf8(grouping);
        return p;
    }
    void line(int nr, double qty, double suma, double vat = 0, int code = 1, const char *table = "pard2.db",
              FieldValues more = {}) {
        more << qMakePair(QStringLiteral("FaktNr"), QVariant(nr)) << qMakePair(QStringLiteral("EilNr"), QVariant(1))
             << qMakePair(QStringLiteral("PrKodas"), QVariant(10)) << qMakePair(QStringLiteral("PrKiekis"), QVariant(qty))
             << qMakePair(QStringLiteral("PrSuma"), QVariant(suma)) << qMakePair(QStringLiteral("PVMsuma"), QVariant(vat))
             << qMakePair(QStringLiteral("PVM"), QVariant(code));
        put(table, more);
    }
    trade::AnalysisResult build(const trade::AnalysisParams &p) {
        testsupport::QueryPlanCheck plans(dataFolder(), {"Mter", "pvm"});
        trade::AnalysisResult r = trade::BuildAnalysis(p);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        return r;
    }
    static std::string rows(const trade::AnalysisResult &r) {
        QStringList out;
        for (const trade::AnalysisRow &row : r.rows) {
            QStringList cells;
            for (int c = 0; c < r.headings.size(); ++c) cells << trade::analysisCell(r, row, c).trimmed();
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
};

TEST_F(SalesAnalysis, PeriodColumnsFollowTheCalendar) {
    const auto d = [](const char *t) { return QDate::fromString(QString::fromLatin1(t), QStringLiteral("yyyy.MM.dd")); };
    trade::AnalysisColumns months = trade::analysisColumns("Mėnuo", d("2023.11.01"), d("2024.02.29"));
    EXPECT_EQ(months.headings(), QStringList({"    Lapkritis", "    Gruodis", "    Sausis", "    Vasaris"}));
    EXPECT_EQ(months.columnOf(d("2024.01.10")), 2);
    const trade::AnalysisColumns days = trade::analysisColumns("Diena", d("2024.01.20"), d("2024.02.10"));
    ASSERT_EQ(days.labels.size(), 22u);
    EXPECT_EQ(days.labels.front(), 20);
    EXPECT_EQ(days.labels.back(), 10);
    EXPECT_EQ(days.columnOf(d("2024.02.01")), 12);
    const trade::AnalysisColumns year = trade::analysisColumns("Mėnuo", d("2023.03.01"), d("2024.03.31"));
    ASSERT_EQ(year.labels.size(), 12u);
    EXPECT_EQ(year.labels.front(), 3);
    EXPECT_EQ(year.labels.back(), 2);
    EXPECT_EQ(year.columnOf(d("2024.03.15")), 0);  // past the last column: the first of its label
    const trade::AnalysisColumns quarters = trade::analysisColumns("Ketvirtis", d("2024.02.01"), d("2024.05.31"));
    EXPECT_EQ(quarters.headings(),
              QStringList({"1  ketvirtis", "2  ketvirtis", "3  ketvirtis", "4  ketvirtis"}));
    EXPECT_EQ(quarters.columnOf(d("2024.05.02")), 1);
    EXPECT_TRUE(trade::analysisColumns("Savaitė", d("2024.02.01"), d("2024.05.31")).labels.empty());
}

TEST_F(SalesAnalysis, GoodsByMonthsAcrossTheYear) {
    sale(1, "2023.11.10", 5, 0, 0);
    line(1, 5, 50);
    sale(2, "2023.12.10", 5, 0, 0);
    line(2, 3, 30);
    sale(3, "2024.01.10", 5, 0, 0);
    line(3, 2, 20);
    sale(4, "2024.02.10", 5, 0, 0);
    line(4, 1, 10);
    const trade::AnalysisResult r = build(params("2023.11.01", "2024.02.29"));
    EXPECT_EQ(r.caption, "Pardavimų analizė - (pagal kiekius)");
    EXPECT_EQ(r.headings.size(), 7);
    EXPECT_EQ(rows(r), "10|Varžtas|5.00|3.00|2.00|1.00|11.00\n"
                       "|Iš viso:|5.00|3.00|2.00|1.00|11.00");
}

TEST_F(SalesAnalysis, MeasuresReturnsAndPurchases) {
    sale(1, "2024.03.05", 5, 0, 0);
    line(1, 5, 121.00, 21.00, 2);
    sale(2, "2024.03.06", 5, 0, 0);
    put("pard2.db", {{"FaktNr", 2}, {"EilNr", 1}, {"PrKodas", 10}, {"PrKiekis", 1}, {"PrSuma", 100.00},
                     {"PVMsuma", 21.00}, {"PVM", 1}});
    sale(3, "2024.03.07", 5, 0, 0, true, "G");
    line(3, 2, 50.00, 0, 1);
    struct Case {
        int measure;
        const char *expected;
    };
    // Amount: 100 + 100 - 50; with VAT: 121 + 121 - 50; weight 0.5 a unit.
    for (const Case &c : {Case{0, "4.00"}, Case{1, "150.00"}, Case{2, "2.00"}, Case{3, "192.00"}}) {
        const trade::AnalysisResult r = build(params("2024.03.01", "2024.03.31", "Mėnuo", c.measure));
        EXPECT_EQ(rows(r), QStringLiteral("10|Varžtas|%1|%1\n|Iš viso:|%1|%1").arg(c.expected).toStdString())
            << c.measure;
    }
    // A purchase adds its share of the additional costs to the amounts.
    put("pirkim1.db", {{"FaktNr", 7}, {"FaktD", "2024.03.05"}, {"TpKodas", 5}, {"MTerm", "N"}, {"TPoz", "T"}});
    line(7, 5, 50.00, 0, 1, "pirkim2.db", {{"PiSuma", 5.00}});
    trade::AnalysisParams purchases = params("2024.03.01", "2024.03.31", "Mėnuo", 1, "Kliento padalinys");
    purchases.kind = 2;
    const trade::AnalysisResult r = build(purchases);
    EXPECT_EQ(r.caption, "Pirkimų analizė - (pagal sumas)");
    EXPECT_EQ(rows(r), "10|Varžtas|55.00|55.00\n|Iš viso:|55.00|55.00");
}

TEST_F(SalesAnalysis, ClientDepartmentsAndTheEmptyReport) {
    EXPECT_EQ(rows(build(params("2024.03.01", "2024.03.31", "Ketvirtis"))),
              "||0.00|0.00|0.00|0.00|0.00\n|Iš viso:|0.00|0.00|0.00|0.00|0.00");
    put("tiekpadal.db", {{"TpKodas", 5}, {"PadalKodas", 2}, {"Pavadinimas", "Filialas"}});
    sale(1, "2024.03.05", 5, 0, 0);
    line(1, 1, 10.00);
    sale(2, "2024.03.06", 5, 0, 0, true, "N", {{"TpPadalinys", 2}});
    line(2, 1, 20.00);
    // The department's row holds its own lines; the client's row all of them.
    EXPECT_EQ(rows(build(params("2024.03.01", "2024.03.31", "Mėnuo", 1, "Kliento padalinys"))),
              "5 (2)|Pirkėjas (Filialas)|20.00|20.00\n"
              "||30.00|30.00\n"
              "|Iš viso:|30.00|30.00");
    trade::AnalysisParams single = params("2024.03.01", "2024.03.31", "Mėnuo", 1, "Klientas,prekė");
    single.client = QStringLiteral("5");
    EXPECT_EQ(rows(build(single)), "5|Pirkėjas||\n"
                                   "10|Varžtas|10.00|10.00\n"
                                   "||10.00|10.00\n"
                                   "2|Filialas||\n"
                                   "10|Varžtas|20.00|20.00\n"
                                   "||20.00|20.00\n"
                                   "|Iš viso:|30.00|30.00");
    // A filter with a quote is data.
    trade::AnalysisParams route = params("2024.03.01", "2024.03.31", "Mėnuo", 1);
    route.route = QStringLiteral("A'\"%");
    EXPECT_EQ(rows(build(route)), "||0.00|0.00\n|Iš viso:|0.00|0.00");
}

TEST_F(SalesAnalysis, CsvOfTwelveMonthsHasFifteenFieldsALine) {
    sale(1, "2023.04.10", 5, 0, 0);
    line(1, 5, 50);
    const trade::AnalysisResult r = build(params("2023.03.01", "2024.02.29"));
    const QString text = text::fromCp1257(trade::analysisCsv(r, "UAB Bandymas - 123456789", "2024.04.02"));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[1], "2024.04.02;Pardavimų analizė - (pagal kiekius);");
    EXPECT_EQ(lines[5], "");
    for (int i = 6; i < 9; ++i) EXPECT_EQ(lines[i].count(u';'), 15) << lines[i].toStdString();
    EXPECT_EQ(lines[7], "10;Varžtas;0.00;5.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;5.00;");
    EXPECT_EQ(trade::analysisCsvName(2), "PirkimuAnalize.csv");
}

}  // namespace
