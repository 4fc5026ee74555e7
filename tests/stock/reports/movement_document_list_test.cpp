// The list of internal stock-movement documents: the period and its ends,
// unconfirmed documents, the comment or the receiver's name, grouping by
// sender and by receiver with subtotals, department ranges, the sale value,
// an empty period, a cancel, and the workbook's cells.
#include "stock/reports/report_fixture.h"

#include "core/text_helpers.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "stock/reports/movement_document_list.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using stock::MovementDocumentList;
using stock::MovementListParams;

// Fixture with four movements of goods 10 between departments 1 and 2. Two of them belong in the
// list for February; the others each break one condition, the date or the confirmation. The last
// calculated list stays in list_, so a test can look at its labels, titles and untrimmed cells
// after run().
class MovementDocumentListTest : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        // The last two arguments are the sending and the receiving department: movement 1 goes
        // from 1 to 2 and movement 2 back from 2 to 1, so both groupings give two groups. The rows
        // must exist before the updates below, which find them by Nr.
        movement(1, "2024.02.01", 10, 3, 2.00, 6.00, 1, 2);
        movement(2, "2024.02.29", 10, 2, 2.00, 4.00, 2, 1);
        movement(3, "2024.03.01", 10, 1, 2.00, 2.00, 1, 2);  // after the period
        movement(4, "2024.02.10", 10, 1, 2.00, 2.00, 1, 2);  // not confirmed
        for (const auto &[nr, sum, sale, comment] :
             {std::tuple{1, "6", "10", "'Į parduotuvę'"}, std::tuple{2, "4", "5.5", "''"},
              std::tuple{3, "2", "3", "''"}, std::tuple{4, "2", "3", "''"}})
            sql(QStringLiteral("UPDATE %1 SET Suma = ") + QLatin1String(sum) + QStringLiteral(", PardSuma = ") +
                QLatin1String(sale) + QStringLiteral(", Koment = ") + QString::fromUtf8(comment) +
                QStringLiteral(" WHERE Nr = ") + QString::number(nr));
        // Movement 4 is dated inside the period, so the cleared mark is the only thing that keeps
        // it out.
        sql(QStringLiteral("UPDATE %1 SET Tpoz = '' WHERE Nr = 4"));
    }
    // Runs one statement on the movement header table. %1 in the text is replaced by the table's
    // name, so the statement must contain that marker.
    void sql(const QString &statement) {
        db::Query(dataFolder()).exec(
            statement.arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(ddf::Pvid1::table_))));
    }
    MovementListParams params(const char *grouping = "") const {
        MovementListParams p;
        p.dataFolder = dataFolder();
        p.heading = QStringLiteral("UAB Bandymas - 123");
        p.periodText = QStringLiteral("2024.02.01-2024.02.29");
        p.periodStart = QStringLiteral("2024.02.01");
        p.periodEnd = QStringLiteral("2024.02.29");
        p.grouping = QString::fromUtf8(grouping);
        return p;
    }
    // Rows as "kind:cell|cell|..." without the padding.
    QStringList run(const MovementListParams &p, core::WorkProgress *progress = nullptr) {
        // The empty list means that no table may be read whole. The check is in place before the
        // constructor and stays through Calculate().
        testsupport::QueryPlanCheck plans(dataFolder(), {});
        // Replaces the list of the previous run, so references taken from list_ before this call
        // no longer hold.
        list_ = std::make_unique<MovementDocumentList>(p);
        list_->Calculate(progress);
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        QStringList out;
        for (const stock::MovementListRow &r : list_->rows()) {
            QStringList cells;
            // Only the cells in use are joined, six or seven depending on the sale value. Trimming
            // drops the number padding, which is checked separately on the raw cells.
            for (const QString &c : r.cells.mid(0, list_->columnCount()))
                cells << c.trimmed();
            out << QString::number(int(r.kind)) + u':' + cells.join(u'|');
        }
        return out;
    }
    std::unique_ptr<MovementDocumentList> list_;
};

// Kinds: 0 document, 1 group heading, 2 subtotal, 3 empty, 4 totals.
TEST_F(MovementDocumentListTest, DocumentsOfThePeriodPlainAndGrouped) {
    // Movement 1 shows its comment and movement 2, having none, its receiver, department 1. The
    // total is 6.00 + 4.00 = 10.00.
    EXPECT_EQ(run(params()),
              (QStringList{
                  "0:2024.02.01|1|1|2|Į parduotuvę|6.00",
                  "0:2024.02.29|2|2|1|Sandėlis|4.00",  // no comment: the receiver
                  "4:||||Iš viso:|10.00",
              }));
    EXPECT_EQ(list_->LabelSiuntejas, QStringLiteral("Siuntėjas: Visi"));
    // The system's fixed-width padding: a pair of blanks per missing digit.
    EXPECT_EQ(list_->rows()[0].cells[1], core::PadNumberLeft(QStringLiteral("1"), 9));
    EXPECT_EQ(list_->rows()[0].cells[5], core::PadNumberLeft(QStringLiteral("6.00"), 12));
    EXPECT_EQ(list_->titles().size(), 6);
    // By receiver: the receiver's code on the group line, the sender's name on the documents.
    EXPECT_EQ(run(params("Gavėjas")), (QStringList{
                                          "1:|||1|Sandėlis|",
                                          "0:2024.02.29|2|2|1|Parduotuvė|4.00",
                                          "2:|||||4.00",
                                          "1:|||2|Parduotuvė|",
                                          "0:2024.02.01|1|1|2|Sandėlis|6.00",
                                          "2:|||||6.00",
                                          "3:|||||",
                                          "4:||||Iš viso:|10.00",
                                      }));
    // By sender: the receiver's name on the documents.
    const QStringList bySender = run(params("Siuntėjas"));
    // Two groups of heading, document and subtotal, then one empty row and the totals make eight
    // rows. The size is asserted before index 1 is read.
    ASSERT_EQ(bySender.size(), 8);
    // Movement 1 has a comment, yet in a grouped list the department's name takes that place.
    EXPECT_EQ(bySender[1], QStringLiteral("0:2024.02.01|1|1|2|Parduotuvė|6.00"));
}

TEST_F(MovementDocumentListTest, RangesSaleValueEmptyPeriodAndCancel) {
    struct Case {
        const char *senders, *receivers;
        QStringList numbers;
    };
    // Movement 1 has sender 1 and receiver 2, movement 2 the reverse, so one filled side is enough
    // to tell them apart. A range open on one side is completed: "-1" starts at 0 and "2-" runs to
    // 32760. When both sides are given, a document must meet both.
    const Case cases[] = {
        {"2-5", "", {"2"}},   {"1", "", {"1"}},  {"", "2", {"1"}},
        {"x", "", {"1", "2"}},  // no number: 0 to 32760
        {"-1", "2-", {"1"}},    // senders 0-1, receivers 2-32760
    };
    for (const Case &c : cases) {
        MovementListParams p = params();
        p.senders = QString::fromLatin1(c.senders);
        p.receivers = QString::fromLatin1(c.receivers);
        run(p);
        // Only document rows are collected, because the totals row is present as well and has no
        // number.
        QStringList numbers;
        for (const stock::MovementListRow &r : list_->rows())
            if (r.kind == stock::MovementListRowKind::Document)
                numbers << r.cells[1].trimmed();
        EXPECT_EQ(numbers, c.numbers) << c.senders << " " << c.receivers;
    }
    MovementListParams p = params();
    p.saleValue = true;
    // The sale value adds a seventh column with its own total: 10.00 + 5.50 = 15.50.
    EXPECT_EQ(run(p).last(), QStringLiteral("4:||||Iš viso:|10.00|15.50"));
    EXPECT_EQ(list_->columnCount(), 7);
    EXPECT_EQ(list_->titles().last(), QStringLiteral(" Pard.suma"));
    p = params("Gavėjas");
    // A day without documents gives neither group headings nor the empty row before the totals,
    // just the totals row at 0.00.
    p.periodStart = p.periodEnd = QStringLiteral("2024.04.01");
    EXPECT_EQ(run(p), QStringList{"4:||||Iš viso:|0.00"});
    // The stop comes after the first document. That row stays in the list, but no totals row is
    // added that might pass for a complete sum.
    reporttest::StopAt stop(1);
    EXPECT_EQ(run(params(), &stop), QStringList{"0:2024.02.01|1|1|2|Į parduotuvę|6.00"});
    EXPECT_TRUE(list_->cancelled());
    p = params();
    // February 2024 ends on the 29th, so this end is no date and the constructor refuses it.
    p.periodEnd = QStringLiteral("2024.02.30");
    EXPECT_THROW(MovementDocumentList{p}, core::ConvertError);
}

TEST_F(MovementDocumentListTest, TheWorkbookWithoutTheSaleValue) {
    MovementListParams p = params("Gavėjas");
    // The sale value is switched on in the list on purpose: the list then has seven columns while
    // the sheet must still leave column 7 empty.
    p.saleValue = true;
    run(p);
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Vidiniai"));
    stock::writeMovementListSheet(s, *list_);
    EXPECT_EQ(s.cell(1, 1).text, QStringLiteral("UAB Bandymas - 123"));
    EXPECT_EQ(s.cell(2, 4).text, QStringLiteral("Atsargų vidinio judėjimo dokumentai"));
    EXPECT_EQ(s.cell(3, 1).text, QStringLiteral("Ataskaitinis laikotarpis: 2024.02.01-2024.02.29"));
    // The titles stand in row 6 and the list's rows start in row 7. With the eight rows of the
    // receiver grouping, the first group heading is in row 7, its document in row 8 and the totals
    // in row 14.
    EXPECT_EQ(s.cell(6, 2).text, QStringLiteral("Numeris"));
    EXPECT_EQ(s.cell(6, 6).text, QStringLiteral("Suma"));
    EXPECT_TRUE(s.cell(6, 7).text.isEmpty());  // the sale value is not written
    EXPECT_EQ(s.cell(7, 5).text, QStringLiteral("Sandėlis"));
    EXPECT_EQ(s.cell(8, 1).text, QStringLiteral("2024.02.29"));
    // The amount is read as a number, so the sheet gets a real value with a two-decimal format and
    // not the padded text of the list.
    EXPECT_EQ(s.cell(8, 6).number, 4.0);
    EXPECT_EQ(s.format(8, 6).numberFormat, QStringLiteral("0.00"));
    EXPECT_TRUE(s.cell(8, 7).text.isEmpty());
    EXPECT_EQ(s.cell(14, 5).text, QStringLiteral("Iš viso:"));
    EXPECT_EQ(s.cell(14, 6).number, 10.0);
    EXPECT_TRUE(s.format(6, 1).bold);
}

}  // namespace
