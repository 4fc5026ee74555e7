// The grouped depreciation listing over the company of the fixed-asset acts:
// figures worked by hand from the cards, their value changes and rows.
#include "report_company.h"

#include "core/work_progress.h"
#include "fixedassets/reports/depreciation_listing.h"
#include "fixedassets/reports/report_parameters.h"

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

class DepreciationListingTest : public fatest::ReportCompany<fatest::Fixture> {
protected:
    void SetUp() override {
        Fixture::SetUp();
        addReportCompany();
    }
    // The listing of a window as the dialog leaves it.
    DepreciationListing listing(int kind, const QString &from, const QString &to, const QString &codes = QString(),
                                bool shortForm = false, const char *window = "frmItAtBuv") {
        FixedAssetReportParameters p;
        QString error;
        EXPECT_TRUE(AcceptListingDialog(QString::fromLatin1(window), from + u'-' + to, codes, false, shortForm, &p, &error));
        ListingRequest r;
        r.kind = kind;
        r.periodStart = r.disposalStart = from;
        r.periodEnd = r.disposalEnd = to;
        r.condition = p.condition;
        r.shortForm = shortForm;
        return FillDepreciationListing(dataFolder(), r);
    }
    // The element list for one date.
    DepreciationListing elementList(int kind, const QString &date) {
        ListingRequest r;
        r.kind = kind;
        r.periodStart = r.periodEnd = r.disposalStart = r.disposalEnd = date;
        return FillDepreciationListing(dataFolder(), r);
    }
    // The grid rows as "cell|cell|..." with the padding trimmed.
    static QStringList grid(const DepreciationListing &l) {
        QStringList out;
        for (const ListingRow &row : l.rows) {
            QStringList cells = ListingRowCells(row);
            for (QString &c : cells) c = c.trimmed();
            out << cells.join(u'|');
        }
        return out;
    }
    // Inventory number and the four amounts of each card line.
    static QStringList cards(const DepreciationListing &l) {
        QStringList out;
        for (const ListingRow &row : l.rows)
            if (row.kind == ListingRowKind::Card)
                out << QStringLiteral("%1 %2 / %3 / %4 / %5")
                           .arg(row.invNr)
                           .arg(row.value, 0, 'f', 2)
                           .arg(row.period, 0, 'f', 2)
                           .arg(row.accumulated, 0, 'f', 2)
                           .arg(row.residual, 0, 'f', 2);
        return out;
    }
    static QString totals(const DepreciationListing &l) {
        return QStringLiteral("%1 / %2 / %3 / %4")
            .arg(l.value, 0, 'f', 2)
            .arg(l.period, 0, 'f', 2)
            .arg(l.accumulated, 0, 'f', 2)
            .arg(l.residual, 0, 'f', 2);
    }
};

TEST_F(DepreciationListingTest, LocationListingOfTheSecondQuarterDetailedAndShort) {
    const DepreciationListing l = listing(9, "2024.04.01", "2024.06.30", "3");
    // 101 and 102 were written off within the quarter: negative, out of the sums
    // but for their period's depreciation.
    EXPECT_EQ(grid(l), (QStringList{
                           "|||||||||",
                           "|||3: Sandėlis||||||",
                           "1||101|Turtas 101|-1320.00|33.00|-53.00|-1267.00|0.00|2024.01.15",
                           "2||102|Turtas 102|-800.00|0.00|-300.00|-500.00|0.00|2024.06.01",
                           "3||205|Turtas 205|2640.00|128.00|248.00|2392.00|0.00|2023.12.10",
                           "||||-----------------|-----------------|-----------------|-----------------||",
                           "|||Iš viso:|2640.00|161.00|248.00|2392.00||",
                           "|||||||||",
                           "||||-----------------|-----------------|-----------------|-----------------||",
                           "|||IŠ VISO ĮMONĖJE:|2640.00|161.00|248.00|2392.00||",
                       }));
    // The key is padded for the grid's font: two blanks a missing digit.
    EXPECT_EQ(ListingRowCells(l.rows.at(1)).at(3), QString(22, u' ') + "3: Sandėlis");
    EXPECT_EQ(totals(l), "2640.00 / 161.00 / 248.00 / 2392.00");
    const DepreciationListing brief = listing(9, "2024.04.01", "2024.06.30", "3", true);
    EXPECT_EQ(grid(brief), (QStringList{
                               "|||||||||",
                               "1||3 elm.|3: Sandėlis|2640.00|161.00|248.00|2392.00||",
                               "|||||||||",
                               "||||-----------------|-----------------|-----------------|-----------------||",
                               "|||IŠ VISO ĮMONĖJE:|2640.00|161.00|248.00|2392.00||",
                           }));
    // Another location: the group is empty, the listing only its total.
    EXPECT_EQ(cards(listing(9, "2024.04.01", "2024.06.30", "5")), QStringList());
}

TEST_F(DepreciationListingTest, ElementListByDepartmentAtTheFirstOfAMonth) {
    const DepreciationListing june = elementList(12, "2024.06.01");
    // The month of the date counts its row; disposals after the date are in use, unsigned.
    EXPECT_EQ(cards(june), (QStringList{"101 1320.00 / 11.00 / 53.00 / 1267.00", "102 800.00 / 0.00 / 300.00 / 500.00",
                                        "205 2640.00 / 44.00 / 248.00 / 2392.00"}));
    EXPECT_EQ(totals(june).section(" / ", 2), "601.00 / 4159.00");
    EXPECT_EQ(june.value, 4760.0);
    EXPECT_EQ(ListingRowCells(june.rows.at(1)).at(3).trimmed(), "1: Gamyba");
    EXPECT_EQ(cards(elementList(12, "2024.07.01")), QStringList{"205 2640.00 / 0.00 / 248.00 / 2392.00"});
}

TEST_F(DepreciationListingTest, DisposalDatesAndStatesAgainstThePeriod) {
    // A card of its own for each case, in location 7, 1000.00 bought 2023.01.01, 100.00 accumulated.
    struct Case {
        const char *invNr;
        int state;
        const char *disposal;  // NursData (state 3) or PardData (state 4)
        const char *expected;  // the card line, empty: not listed
    };
    const Case cases[] = {
        {"A1", 3, "2024.03.31", ""},                                          // before the start
        {"A2", 3, "2024.04.01", "A2 -1000.00 / 0.00 / -100.00 / -900.00"},    // the first day
        {"A3", 4, "2024.06.30", "A3 -1000.00 / 0.00 / -100.00 / -900.00"},    // the last day, sold
        {"A4", 4, "2024.07.01", "A4 1000.00 / 0.00 / 100.00 / 900.00"},       // after the end
        {"A5", 3, "", ""},                                                    // no date: left out
        {"A6", 2, "", "A6 1000.00 / 0.00 / 100.00 / 900.00"},                 // conserved
        {"A7", 9, "", ""},                                                    // future period: left out
    };
    insert(ddf::itvietos::table_, {{ddf::itvietos::id, 7}, {ddf::itvietos::pavadinimas, "Kiemas"}});
    for (const Case &c : cases)
        card(c.invNr, {{AM::ITVieta, 7}, {AM::PradVerte, 1000.0}, {AM::PradNusdv, 100.0}, {AM::PirkData, "2023.01.01"},
                       {AM::Stovis, c.state},
                       {c.state == 4 ? AM::PardData : AM::NursData, QString::fromLatin1(c.disposal)}});
    const QStringList listed = cards(listing(9, "2024.04.01", "2024.06.30", "7"));
    QStringList expected;
    for (const Case &c : cases)
        if (*c.expected) expected << QString::fromLatin1(c.expected);
    EXPECT_EQ(listed, expected);
    // With the future-period box the card of state 9 is listed as in use.
    ListingRequest r;
    r.kind = 9;
    r.periodStart = r.disposalStart = "2024.04.01";
    r.periodEnd = r.disposalEnd = "2024.06.30";
    r.futurePeriod = true;
    QStringList withFuture = cards(FillDepreciationListing(dataFolder(), r));
    EXPECT_TRUE(withFuture.contains("A7 1000.00 / 0.00 / 100.00 / 900.00")) << withFuture.join(", ").toStdString();
}

TEST_F(DepreciationListingTest, GroupsByTheClassAccountsAndAnEmptyKey) {
    // Kind 0 groups by the class's depreciation account: 101 and 102 share 1219.
    const DepreciationListing l = listing(0, "2024.01.01", "2024.03.31", QString(), false, "frmITbalSas");
    QStringList headers;
    for (const ListingRow &row : l.rows)
        if (row.kind == ListingRowKind::Header) headers << row.text.trimmed();
    EXPECT_EQ(headers, (QStringList{"1219:", "1229:"}));
    EXPECT_EQ(cards(l), (QStringList{"101 1320.00 / 20.00 / 20.00 / 1300.00", "205 2400.00 / 120.00 / 120.00 / 2280.00"}));
    // The balance-account list picks a card by its class's asset account too.
    EXPECT_EQ(cards(listing(0, "2024.01.01", "2024.03.31", "1205", false, "frmITbalSas")),
              QStringList{"205 2400.00 / 120.00 / 120.00 / 2280.00"});
    // A card without a department falls into the group of an empty key.
    card("300", {{AM::PradVerte, 50.0}, {AM::PirkData, "2024.01.01"}});
    const DepreciationListing byDepartment = listing(3, "2024.01.01", "2024.03.31", QString(), false, "frmITPadal");
    EXPECT_EQ(byDepartment.rows.at(1).kind, ListingRowKind::Header);
    EXPECT_EQ(byDepartment.rows.at(1).text.trimmed(), ":");
    EXPECT_EQ(byDepartment.rows.at(2).invNr, "300");
}

TEST_F(DepreciationListingTest, CancelKeepsTheRowsSoFarWithoutTotals) {
    struct CancelAtSecond : core::WorkProgress {
        qint64 at = 0;
        void step(qint64 done) override { at = done; }
        bool cancelRequested() override { return at >= 2; }
    } progress;
    ListingRequest r;
    r.kind = 11;
    r.periodStart = r.periodEnd = r.disposalStart = r.disposalEnd = "2024.06.01";
    const DepreciationListing l = FillDepreciationListing(dataFolder(), r, &progress);
    EXPECT_TRUE(l.cancelled);
    EXPECT_EQ(cards(l), QStringList{"101 1320.00 / 11.00 / 53.00 / 1267.00"});
    EXPECT_NE(l.rows.last().kind, ListingRowKind::CompanyTotal);
}

}  // namespace
