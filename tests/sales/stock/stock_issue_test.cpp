/*
 * Checks how sale lines draw stock from purchase lots and how that stock is given back. Tests
 * write lot rows straight into a company's table, run the issue inside a transaction, then read
 * the lots and the invoice's link rows back to compare quantities, costs and flags. A link row
 * records what an invoice took from a lot, and giving back relies on those rows to undo the issue.
 * Both the issue and the give-back need an open transaction, and several tests leave it
 * uncommitted or roll it back so that the next case starts from the same lots. Further tests cover
 * the pricing rules, the order in which lots are walked and the record of a shortage.
 */
#include "sales/invoice/stock_issue.h"
#include "sales/invoice/stock_source.h"

#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/transaction.h"
#include "sales/lines/sales_fakes.h"
#include "sales/stored_rows.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>

namespace {

using salestest::goodsLine;
using salestest::putRow;

// Filled by position in the tests: department, goods, date, document, line, quantity, price, sum.
// The two issued amounts come last and may be left out, which gives a lot that nothing was taken
// from.
struct Lot {
    int department, goods;
    QString date;
    int document, line;
    double quantity, price, sum;
    double issuedQuantity = 0, issuedSum = 0;
};

// The used-up flag is written as false even when the lot is given as fully issued, so a true flag
// read back later was set by the issue itself. The kind is fixed at 1; a test that needs another
// kind, or blank fields, has to call putRow directly.
void putLot(const QString &folder, const Lot &l) {
    putRow(folder, ddf::PrekJud::table_,
           {{ddf::PrekJud::Pkodas, l.department},
            {ddf::PrekJud::PrKodas, l.goods},
            {ddf::PrekJud::Data, l.date},
            {ddf::PrekJud::Dtipas, 1},
            {ddf::PrekJud::Dnum, l.document},
            {ddf::PrekJud::Eilnr, l.line},
            {ddf::PrekJud::Kiekis, l.quantity},
            {ddf::PrekJud::Kaina, l.price},
            {ddf::PrekJud::Suma, l.sum},
            {ddf::PrekJud::PardKie, l.issuedQuantity},
            {ddf::PrekJud::PardSum, l.issuedSum},
            {ddf::PrekJud::PardPoz, false}});
}

// The lot's issued quantity, issued cost and used-up flag.
struct IssueLotState {
    double issued = 0, cost = 0;
    bool usedUp = false;
    // The tolerance of 1e-9 absorbs the noise of adding doubles, yet is far below a cent and below
    // the 0.000005 remainder that one of the cases depends on.
    bool operator==(const IssueLotState &o) const {
        return std::abs(issued - o.issued) < 1e-9 && std::abs(cost - o.cost) < 1e-9 && usedUp == o.usedUp;
    }
};

std::ostream &operator<<(std::ostream &os, const IssueLotState &s) {
    return os << "(" << s.issued << ", " << s.cost << ", " << s.usedUp << ")";
}

// The search goes by document number alone, so lots that are checked through this function need
// different numbers within a test.
IssueLotState lotState(const QString &folder, int document) {
    // The first lot of the document in primary order, as the cursor's locate finds it.
    const auto t = testsupport::FirstRow(folder, QString::fromLatin1(ddf::PrekJud::table_),
                                         db::Condition::eq(QString::fromLatin1(ddf::PrekJud::Dnum), document));
    EXPECT_TRUE(t.has_value()) << document;
    // The default state equals that of an untouched lot and could satisfy a comparison by itself.
    // The expectation above is what fails the test when the row is absent.
    if (!t) return {};
    return {t->number(ddf::PrekJud::PardKie), t->number(ddf::PrekJud::PardSum), t->boolean(ddf::PrekJud::PardPoz)};
}

struct LinkRow {
    int document, goods, line;
    double quantity, cost;
    bool operator==(const LinkRow &o) const {
        return document == o.document && goods == o.goods && line == o.line &&
               std::abs(quantity - o.quantity) < 1e-9 && std::abs(cost - o.cost) < 1e-9;
    }
};

std::ostream &operator<<(std::ostream &os, const LinkRow &r) {
    return os << "(" << r.document << ", " << r.goods << ", " << r.line << ", " << r.quantity << ", " << r.cost << ")";
}

// The rows keep the order in which the read returns them, and the tests compare whole lists, so a
// change of order fails them as much as a wrong amount does.
QList<LinkRow> links(const QString &folder, int invoice) {
    QList<LinkRow> out;
    for (const testsupport::StoredRow &t :
         testsupport::ReadKeyRows(folder, QString::fromLatin1(ddf::pard4::table_), QString(), {invoice}))
        out.append({int(t.integer(ddf::pard4::Pirknr)), int(t.integer(ddf::pard4::Prkodas)),
                    int(t.integer(ddf::pard4::EilNr2)), t.number(ddf::pard4::Prkiekis), t.number(ddf::pard4::Prsuma)});
    return out;
}

class StockIssueTest : public salestest::NoLockWaitFixture {
protected:
    // The two lots of goods 10 in department 1 that the FIFO figures use.
    void putTwoLots() {
        // Together the lots hold 15. A sale of 8 takes 5 x 2.00 = 10.00 and 3 x 2.40 = 7.20, so it
        // costs 17.20, or 2.15 a unit; the tests below build on these figures.
        putLot(dataFolder(), {1, 10, QStringLiteral("2024.03.01"), 1, 1, 5, 2.00, 10.00});
        putLot(dataFolder(), {1, 10, QStringLiteral("2024.03.03"), 2, 1, 10, 2.40, 24.00});
    }

    // The default date lies after both lots of putTwoLots, which makes them available. A lot dated
    // later than the operation date is not taken.
    sales::StockIssueOptions options(int invoice = 100, const QString &date = QStringLiteral("2024.03.05")) const {
        sales::StockIssueOptions o;
        o.dataFolder = dataFolder();
        o.invoice = invoice;
        o.operationDate = date;
        return o;
    }

    // Issues the lines of invoice 100 in a transaction of their own and
    // commits it; the cost the issue took before the commit.
    double issueCommitted(QList<sales::LineRow> &lines) {
        // The transaction has to be open before the issue is constructed, because the constructor
        // throws std::logic_error without one. The costs are written into the caller's lines as
        // well as summed in the issue.
        db::Transaction tx;
        sales::StockIssue issue(options());
        issue.IssueLines(lines, QString());
        const double cost = issue.costIssued();
        tx.commit();
        return cost;
    }

    // The text of the error E that ends the issue of the lines of invoice 100
    // before its commit.
    template <typename E>
    QString issueError(QList<sales::LineRow> lines) {
        // The transaction lives inside the try block, so unwinding has already ended it without a
        // commit when the handler runs. Callers can therefore read the tables straight afterwards
        // and see what the rollback left. An error of a type other than E passes through and fails
        // the test.
        try {
            db::Transaction tx;
            sales::StockIssue issue(options());
            issue.IssueLines(lines, QString());
            tx.commit();
        } catch (const E &e) {
            return e.text();
        }
        // Reached only when the issue and its commit went through. The failure is recorded here,
        // so the empty text returned below is not the only sign of it.
        ADD_FAILURE() << "no error";
        return QString();
    }
};

// The first lot gives all of its 5 and gets the used-up flag; the second gives 3 of 10 and stays
// open. The line's unit cost is the average over both lots, 17.20 / 8 = 2.15, and not the price of
// either. The sale price of 3.00 is above it, so no question is asked.
TEST_F(StockIssueTest, FifoUsesUpTheOldestLotThenTakesPartOfTheNext) {
    putTwoLots();
    QList<sales::LineRow> lines{goodsLine(10, 8, 3.00)};
    EXPECT_DOUBLE_EQ(issueCommitted(lines), 17.20);
    EXPECT_DOUBLE_EQ(lines[0].Savikaina, 2.15);
    EXPECT_DOUBLE_EQ(lines[0].SvkSuma, 17.20);
    EXPECT_EQ(links(dataFolder(), 100), (QList<LinkRow>{{1, 10, 1, 5, 10.00}, {2, 10, 1, 3, 7.20}}));
    EXPECT_EQ(lotState(dataFolder(), 1), (IssueLotState{5, 10.00, true}));
    EXPECT_EQ(lotState(dataFolder(), 2), (IssueLotState{3, 7.20, false}));
    EXPECT_TRUE(scripted_.asked.empty());
}

TEST_F(StockIssueTest, LineCasesOfTheWalk) {
    // The expected states in `after` stand in the same order as `lots`, and the loop pairs them by
    // index.
    struct Case {
        const char *what;
        QList<Lot> lots;
        double quantity;
        bool shortage;
        double unitCost, costSum;
        QList<IssueLotState> after;
    };
    // The issue is dated 2024.03.05 by options(), so d1 is before the sale and d9 after it.
    const QString d1 = QStringLiteral("2024.03.01"), d9 = QStringLiteral("2024.03.09");
    // In the short case 5 of 8 are found for 10.00, and the unit cost is spread over the quantity
    // asked for: 10.00 / 8 = 1.25. Giving back 2 from a lot with 3 issued for 6.00 leaves 1 and
    // 2.00, a line cost of -4.00 and a unit cost of 0. The lot issued 6 out of 5 first returns to
    // 5 and 10.00, which yields -1 and -2.00; the next lot then supplies 3 for 9.00, so 2 units
    // cost 7.00, or 3.50 each.
    const Case cases[] = {
        {"a later lot is never used, even when short", {{1, 10, d1, 1, 1, 5, 2, 10}, {1, 10, d9, 2, 1, 10, 2.4, 24}},
         8, true, 1.25, 10.00, {{5, 10, true}, {0, 0, false}}},
        {"a remaining 0.000005 counts as empty", {{1, 10, d1, 1, 1, 5.000005, 2, 10, 5, 10}, {1, 10, d1, 2, 1, 10, 3, 30}},
         4, false, 3.00, 12.00, {{5, 10, false}, {4, 12, false}}},
        {"quantity 0 touches nothing", {{1, 10, d1, 1, 1, 5, 2, 10}}, 0, false, 0, 0, {{0, 0, false}}},
        {"a negative quantity gives back to the first lot with stock", {{1, 10, d1, 1, 1, 5, 2, 10, 3, 6}},
         -2, false, 0, -4.00, {{1, 2, false}}},
        {"a lot issued beyond its receipt comes back to it", {{1, 10, d1, 1, 1, 5, 2, 10, 6, 12}, {1, 10, d1, 2, 1, 10, 3, 30}},
         2, false, 3.50, 7.00, {{5, 10, true}, {3, 9, false}}},
        {"other departments and goods are not touched", {{2, 10, d1, 1, 1, 5, 1, 5}, {1, 11, d1, 2, 1, 5, 1, 5}, {1, 10, d1, 3, 1, 5, 2, 10}},
         5, false, 2.00, 10.00, {{0, 0, false}, {0, 0, false}, {5, 10, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own transaction and rolls it back, lots included. Without that the
        // lots of one case would be stock for the next, and lotState could find an earlier case's
        // row under the same document number.
        db::Transaction tx;
        for (const Lot &l : c.lots)
            putLot(dataFolder(), l);
        // The price of 9.99 is above every unit cost in the table, which keeps the below-cost
        // check out of these cases.
        sales::LineRow line = goodsLine(10, c.quantity, 9.99);
        sales::StockIssue issue(options());
        // Called directly, the method reports a shortage in its result and leaves the partial take
        // in place. It is IssueLines that turns a shortage into an error.
        const sales::LineIssueResult r = issue.IssueFromLots(line, 1);
        EXPECT_TRUE(r.processed);
        EXPECT_EQ(r.shortage, c.shortage);
        EXPECT_DOUBLE_EQ(line.Savikaina, c.unitCost);
        EXPECT_DOUBLE_EQ(line.SvkSuma, c.costSum);
        for (int i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(lotState(dataFolder(), c.lots[i].document), c.after[i]) << "lot " << i;
        tx.rollback();
    }
}

// Method 4 limits the line to lots that match the cost already on it, and only then goes by date.
// Lot 6 is older and gives all 4 for 8.02, lot 7 gives 2 for 4.00, together 12.02. Lot 5 is the
// oldest of the three but costs 2.40, so it stays untouched.
TEST_F(StockIssueTest, CardCostTakesOnlyLotsOfThatCostOldestFirst) {
    // Equal costs stored in reverse date order; a dearer lot is older still.
    putLot(dataFolder(), {1, 10, QStringLiteral("2024.03.02"), 7, 1, 4, 2.00, 8.00});
    // A lot price of 2.004 counts as the same cost as the card's 2.00. The lot's own sum of 8.02
    // is still what goes into the line's cost when the lot is used up.
    putLot(dataFolder(), {1, 10, QStringLiteral("2024.03.01"), 6, 2, 4, 2.004, 8.02});
    putLot(dataFolder(), {1, 10, QStringLiteral("2024.02.01"), 5, 1, 9, 2.40, 21.60});
    sales::LineRow line = goodsLine(10, 6, 5.00, 4);
    // For this method the unit cost is an input and has to be set before the issue. It is not
    // replaced by the average, which would be 12.02 / 6, slightly above 2.00.
    line.Savikaina = 2.00;
    db::Transaction tx;
    sales::StockIssue issue(options());
    const sales::LineIssueResult r = issue.IssueFromLots(line, 1);
    EXPECT_FALSE(r.shortage);
    EXPECT_DOUBLE_EQ(line.Savikaina, 2.00);  // the card's cost stays
    EXPECT_DOUBLE_EQ(line.SvkSuma, 12.02);
    EXPECT_EQ(lotState(dataFolder(), 6), (IssueLotState{4, 8.02, true}));
    EXPECT_EQ(lotState(dataFolder(), 7), (IssueLotState{2, 4.00, false}));
    EXPECT_EQ(lotState(dataFolder(), 5), (IssueLotState{0, 0, false}));
}

// The second take adds to the row that the first one wrote: 2 + 1 = 3 units, 4.00 + 2.00 = 6.00,
// and the line number moves from 1 to 2. The links are read inside the transaction that wrote
// them, so no commit is needed.
TEST_F(StockIssueTest, TwoLinesFromOneLotShareOneLinkRow) {
    putTwoLots();
    QList<sales::LineRow> lines{goodsLine(10, 2, 3.00), goodsLine(10, 1, 3.00)};
    db::Transaction tx;
    sales::StockIssue issue(options());
    issue.IssueLines(lines, QString());
    EXPECT_EQ(links(dataFolder(), 100), (QList<LinkRow>{{1, 10, 2, 3, 6.00}}));
}

// The lines' lots read at once before the first take and read line by line
// take the same lots in the same order: ties of dates in the order of the
// key, a blank key, a goods item on two lines (the second reads what the
// first left), a card-cost line, another department.
TEST_F(StockIssueTest, LotsReadAtOnceForTheLinesTakeAsLotsReadPerLine) {
    const QString d1 = QStringLiteral("2024.03.01"), d2 = QStringLiteral("2024.03.02");
    putLot(dataFolder(), {1, 10, d2, 4, 1, 3, 2.00, 6.00});
    putLot(dataFolder(), {1, 10, d1, 3, 1, 2, 2.50, 5.00});
    putLot(dataFolder(), {1, 10, d1, 2, 1, 2, 3.00, 6.00});
    // One unit is already issued for 2.00, so 3 of the 4 remain for 6.00.
    putLot(dataFolder(), {1, 10, d2, 1, 1, 4, 2.00, 8.00, 1, 2.00});
    putLot(dataFolder(), {1, 11, d1, 6, 1, 5, 1.00, 5.00});
    // putLot fills every field it knows, so this row goes in by hand to keep its line number,
    // issued amounts and flag blank. Its document 5 comes before document 6 of the same date, so
    // it must be taken first.
    putRow(dataFolder(), ddf::PrekJud::table_,
           {{ddf::PrekJud::Pkodas, 1}, {ddf::PrekJud::PrKodas, 11}, {ddf::PrekJud::Data, d1},
            {ddf::PrekJud::Dtipas, 1}, {ddf::PrekJud::Dnum, 5}, {ddf::PrekJud::Kiekis, 1},
            {ddf::PrekJud::Kaina, 1.50}, {ddf::PrekJud::Suma, 1.50}});  // blank line and flag
    putLot(dataFolder(), {2, 12, d1, 7, 1, 5, 4.00, 20.00});
    QList<sales::LineRow> lines{goodsLine(10, 3, 9.00), goodsLine(11, 2, 9.00), goodsLine(10, 4, 9.00),
                                goodsLine(10, 1, 9.00, 4), goodsLine(12, 2, 9.00)};
    lines[3].Savikaina = 2.00;
    lines[4].Pkodas = 2;
    // Stored texts are compared instead of numbers, so a field left blank by one way of reading
    // and written as zero by the other would show up as a difference.
    const auto lotTexts = [this] {
        return testsupport::FieldTexts(dataFolder(), QString::fromLatin1(ddf::PrekJud::table_),
                                       {QString::fromLatin1(ddf::PrekJud::Dnum), QString::fromLatin1(ddf::PrekJud::PardKie),
                                        QString::fromLatin1(ddf::PrekJud::PardSum),
                                        QString::fromLatin1(ddf::PrekJud::PardPoz)});
    };
    QList<QList<LinkRow>> taken;
    QStringList after[2];
    QList<double> costs[2];
    // Both passes start from the same lots because each rolls its transaction back. Results of the
    // pass through IssueLines go to index 0, those of the line-by-line pass to index 1.
    for (const bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce);
        db::Transaction tx;
        // The issue writes costs into the lines it is given, so each pass works on a copy.
        // Otherwise the second pass would start with the costs of the first.
        QList<sales::LineRow> issued = lines;
        sales::StockIssue issue(options());
        if (atOnce) {
            issue.IssueLines(issued, QString());
        } else {
            // Line numbers count from 1, as they do in IssueLines. Passing the bare index would
            // make the link rows of the two passes differ.
            for (int i = 0; i < issued.size(); ++i)
                EXPECT_FALSE(issue.IssueFromLots(issued[i], i + 1).shortage);
        }
        taken.append(links(dataFolder(), 100));
        after[atOnce ? 0 : 1] = lotTexts();
        for (const sales::LineRow &l : issued)
            costs[atOnce ? 0 : 1].append(l.SvkSuma);
        tx.rollback();
    }
    EXPECT_EQ(taken.at(0), taken.at(1));
    EXPECT_EQ(after[0], after[1]);
    EXPECT_EQ(costs[0], costs[1]);
    // 10: documents 2 and 3 (dated first, by number), then 1 and 4. Its
    // first line: 2 whole 6.00 and 1 of 3 at 2.50; 11: 5 whole 1.50 (its
    // blank line number) and 1 of 6 at 1.00; 10 again: 3's last 2.50 and 1's
    // 3 left 6.00; the card cost 2.00: 1 of 4; 12 in department 2: 2 at 4.00.
    EXPECT_EQ(costs[0], (QList<double>{8.50, 2.50, 8.50, 2.00, 8.00}));
}

// The first call has lines of methods 0 and 3, which take no stock under a blank term. The
// returned line has method 1, which would take stock, so there it is the term G that prevents it.
// The lots are in place throughout, so the empty links cannot come from a lack of stock.
TEST_F(StockIssueTest, ServicesPeriodicFifoAndReturnTermsIssueNothing) {
    putTwoLots();
    QList<sales::LineRow> lines{goodsLine(10, 1, 3, 0), goodsLine(10, 1, 3, 3)};
    db::Transaction tx;
    sales::StockIssue issue(options());
    issue.IssueLines(lines, QString());
    QList<sales::LineRow> returned{goodsLine(10, 1, 3, 1)};
    issue.IssueLines(returned, QStringLiteral("G"));
    EXPECT_TRUE(links(dataFolder(), 100).isEmpty());
    EXPECT_DOUBLE_EQ(issue.costIssued(), 0);
}

// Both lines take 1 unit at 2.00 from the first lot. The packaging line counts in both totals:
// costIssued is 4.00 with the packaging included, and packagingCost gives the 2.00 within it.
// Adding the two would count packaging twice.
TEST_F(StockIssueTest, PackagingCostIsCountedApart) {
    putTwoLots();
    QList<sales::LineRow> lines{goodsLine(10, 1, 3.00), goodsLine(10, 1, 3.00)};
    lines[1].Tara = true;
    db::Transaction tx;
    sales::StockIssue issue(options());
    issue.IssueLines(lines, QString());
    EXPECT_DOUBLE_EQ(issue.costIssued(), 4.00);
    EXPECT_DOUBLE_EQ(issue.packagingCost(), 2.00);
}

// The lots hold 5 + 10 = 15, one less than the line asks for. The error names the goods and the
// department, and no question is put to the user before it.
TEST_F(StockIssueTest, AShortLineRaisesAndTheRollbackLeavesEveryTableAsBefore) {
    putTwoLots();
    EXPECT_EQ(issueError<sales::ENeraLikucio>({goodsLine(10, 16, 3.00)}),
              QStringLiteral("Nėra likučio prekės 10 - Padalinyje 1"));
    EXPECT_TRUE(links(dataFolder(), 100).isEmpty());
    EXPECT_EQ(lotState(dataFolder(), 1), (IssueLotState{0, 0, false}));
    EXPECT_EQ(lotState(dataFolder(), 2), (IssueLotState{0, 0, false}));
    EXPECT_TRUE(scripted_.asked.empty());
}

TEST_F(StockIssueTest, BelowCostQuestion) {
    struct Case {
        const char *what;
        double price;
        bool ask;
        // A unit cost the user agreed to before the transaction, or -1 when there was none. It
        // covers only that cost: 2.15 silences the question here, while 2.10 does not.
        double accepted;
        // Cases that expect no question are scripted with No, so a question asked by mistake would
        // also show up as a refusal.
        core::Answer answer;
        bool asked, refused;
    };
    // Issued cost 2.15 a unit.
    const Case cases[] = {
        {"refused", 2.00, true, -1, core::Answer::No, true, true},
        {"agreed", 2.00, true, -1, core::Answer::Yes, true, false},
        {"agreed before the transaction at that cost", 2.00, true, 2.15, core::Answer::No, false, false},
        {"agreed before at another cost", 2.00, true, 2.10, core::Answer::No, true, true},
        {"0.0001 above asks nothing", 2.1499, true, -1, core::Answer::No, false, false},
        {"the setting keeps quiet", 1.00, false, -1, core::Answer::No, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The prompter belongs to the fixture and keeps its record between cases, so the questions
        // and answers of the previous case are replaced first.
        scripted_.asked.clear();
        scripted_.answers = {c.answer};
        db::Transaction tx;
        putTwoLots();
        sales::LineRow line = goodsLine(10, 8, c.price);
        sales::StockIssueOptions o = options();
        o.salePriceDecimals = 4;
        o.askBelowCost = c.ask;
        // This sends the issue's question to the fixture's scripted prompter, where its text can
        // be checked.
        o.ask = core::promptAnswers().ask;
        sales::StockIssue issue(o);
        // The refusal comes back in the result here; through IssueLines it ends the issue with
        // EZemiauSavik.
        const sales::LineIssueResult r = issue.IssueFromLots(line, 1, c.accepted);
        EXPECT_EQ(r.belowCostRefused, c.refused);
        if (c.asked)
            EXPECT_EQ(scripted_.texts(), QStringList{QStringLiteral("Prekė 10 parduodama žemiau savikainos.")});
        else
            EXPECT_TRUE(scripted_.asked.empty());
        tx.rollback();
    }
}

// The options change step by step on one object, so each expectation builds on the settings before
// it. At rate 3.4528 the price is 34.528, rounded to 34.53; for 100 units of the currency it is
// 0.34528, rounded to 0.35. A unit count of 0 must not reach the division.
TEST(StockIssueRules, TheBasePriceOfACurrencyLineIsAtTheInvoiceRate) {
    sales::StockIssueOptions o;
    sales::LineRow line;
    line.Kaina = 10.00;
    EXPECT_DOUBLE_EQ(sales::BasePrice(line, o), 10.00);
    o.currency = 2;
    o.rate = 3.4528;
    EXPECT_DOUBLE_EQ(sales::BasePrice(line, o), 34.53);
    o.rateUnits = 0;  // counts as 1
    EXPECT_DOUBLE_EQ(sales::BasePrice(line, o), 34.53);
    o.rateUnits = 100;
    EXPECT_DOUBLE_EQ(sales::BasePrice(line, o), 0.35);
}

// All three conditions have to hold: a goods code other than 0, one of the methods 1, 2 and 4, and
// a term other than G. The last three rows each break just one of them.
TEST(StockIssueRules, WhichLinesTakeStock) {
    struct Case {
        int goods, method;
        const char *term;
        bool issues;
    };
    const Case cases[] = {{10, 1, "", true},  {10, 2, "N", true}, {10, 4, "K", true}, {10, 0, "", false},
                          {10, 3, "", false}, {10, 1, "G", false}, {0, 1, "", false}};
    for (const Case &c : cases) {
        sales::LineRow line;
        line.Kodas = c.goods;
        line.NurMetodas = c.method;
        EXPECT_EQ(sales::LineIssuesFromLots(line, QString::fromLatin1(c.term)), c.issues)
            << c.goods << " " << c.method << " " << c.term;
    }
}

// The issued cost is 2.15 a unit against a price of 1.00. The error ends the issue before the
// commit, so neither a link nor a change to the first lot remains.
TEST_F(StockIssueTest, ARefusedSaleBelowCostRaisesAndWritesNothing) {
    putTwoLots();
    EXPECT_EQ(issueError<sales::EZemiauSavik>({goodsLine(10, 8, 1.00)}),
              QStringLiteral("Dokumento užrašymas nutraukiamas"));
    EXPECT_TRUE(links(dataFolder(), 100).isEmpty());
    EXPECT_EQ(lotState(dataFolder(), 1), (IssueLotState{0, 0, false}));
}

// A lock that is not waited out raises the same error type as a refused sale below cost, so the
// text tells them apart. The price of 3.00 is above the cost of 2.15, which rules the other reason
// out.
TEST_F(StockIssueTest, ALotHeldByAnotherUserEndsTheIssueAfterTheWait) {
    putTwoLots();
    testsupport::HeldTable other(dataFolder(), QString::fromLatin1(ddf::PrekJud::table_));
    other.editFirstRow();  // holds lot 1
    EXPECT_EQ(issueError<sales::EZemiauSavik>({goodsLine(10, 8, 3.00)}), QStringLiteral("Įrašas užblokuotas"));
    // The hold has to last through the whole issue, so it is released only after the error was
    // caught.
    other.release();
    EXPECT_EQ(scripted_.texts(),
              QStringList{QStringLiteral("Įrašas lentelėje PrekJud.db yra užrakintas, ar norite pakartoti?")});
    EXPECT_TRUE(links(dataFolder(), 100).isEmpty());
    EXPECT_EQ(lotState(dataFolder(), 2), (IssueLotState{0, 0, false}));
}

// Every lot row as field name (lower case) to its text, by document number.
QMap<int, QMap<QString, QString>> lotRows(const QString &folder) {
    QMap<int, QMap<QString, QString>> out;
    for (const testsupport::StoredRow &t : testsupport::ReadRows(folder, QString::fromLatin1(ddf::PrekJud::table_))) {
        QMap<QString, QString> row;
        for (int i = 0; i < t.cells.size(); ++i) row.insert(t.def.fields[i].name.toLower(), t.cells[i].text);
        // A later row with the same document number would replace an earlier one, so the test that
        // uses this map gives each lot its own number.
        out.insert(int(t.integer(ddf::PrekJud::Dnum)), row);
    }
    return out;
}

// Answers the lock wait's question once the other user let go.
class ReleasingPrompter : public core::ScriptedPrompter {
public:
    // May stay empty; calling an empty std::function would throw, hence the check before the call.
    std::function<void()> onAsk;
    core::Answer askWith(const QString &caption, const QString &text, bool withCancel,
                         const core::PromptOptions &options) override {
        if (onAsk)
            onAsk();
        // The answer is given after the callback ran. By the time a Yes makes the issue try again,
        // the other user's hold is gone; in the reverse order the retry would meet the same lock.
        return ScriptedPrompter::askWith(caption, text, withCancel, options);
    }
};

// A sale of three lines over lots never issued from (blank issued fields),
// one held by another user until the question: each lot row changes only in
// what the issue writes, every other field (blanks too) as it was.
TEST_F(StockIssueTest, TheIssueWritesOnlyTheIssuedFieldsOfEachLotAfterWaitingForAHeldOne) {
    using namespace ddf;
    // Unlike putLot, this leaves the issued quantity, issued sum and flag out of the row unless
    // `more` names them, so a lot can start with true blanks.
    const auto lot = [&](int department, int goods, const char *date, int document, double quantity, double price,
                         double sum, const testsupport::FieldValues &more) {
        testsupport::FieldValues v{{PrekJud::Pkodas, department}, {PrekJud::PrKodas, goods},
                                   {PrekJud::Data, QString::fromLatin1(date)}, {PrekJud::Dtipas, 1},
                                   {PrekJud::Dnum, document}, {PrekJud::Eilnr, 1},
                                   {PrekJud::Kiekis, quantity}, {PrekJud::Kaina, price},
                                   {PrekJud::Suma, sum}};
        putRow(dataFolder(), PrekJud::table_, v + more);
    };
    // PardKaina here and TekstoNr on the second lot are fields the issue has no reason to write.
    // They are filled so that a whole-row rewrite that lost them would be noticed.
    lot(1, 10, "2024.03.01", 1, 5, 2.00, 10.00, {{PrekJud::PardKaina, 3.10}});
    lot(1, 10, "2024.03.03", 2, 10, 2.40, 24.00,
        {{PrekJud::PardKie, 1}, {PrekJud::PardSum, 2.40}, {PrekJud::PardPoz, false}, {PrekJud::TekstoNr, 7}});
    lot(1, 10, "2024.03.07", 3, 4, 2.50, 10.00, {});  // after the sale
    lot(1, 11, "2024.03.02", 4, 3, 1.3333, 4.00, {});
    lot(2, 10, "2024.03.01", 5, 6, 1.00, 6.00, {});  // another department
    // The expectation starts as a copy of what is stored, and only the fields that should change
    // are edited. Comparing whole rows then catches a change in any other field.
    QMap<int, QMap<QString, QString>> expected = lotRows(dataFolder());
    // 5 x 2.00 whole; 3 x 2.40 = 7.20 and later 2 x 2.40 = 4.80 from the
    // second lot; 1 x 1.3333 = 1.33.
    expected[1]["pardkie"] = "5";
    expected[1]["pardsum"] = "10";
    expected[1]["pardpoz"] = "True";
    // The lot began with 1 issued for 2.40, so the two sale lines bring it to 1 + 3 + 2 = 6 and
    // 2.40 + 7.20 + 4.80 = 14.40. With 4 of 10 left its flag stays False and needs no edit.
    expected[2]["pardkie"] = "6";
    expected[2]["pardsum"] = "14.4";
    expected[4]["pardkie"] = "1";
    expected[4]["pardsum"] = "1.33";

    testsupport::HeldLocatedRow other(dataFolder(), QString::fromLatin1(PrekJud::table_),
                                      {QString::fromLatin1(PrekJud::Dnum)}, {2});
    ASSERT_TRUE(other.found());  // another user holds the second lot
    ReleasingPrompter prompter;
    prompter.answers = {core::Answer::Yes};
    prompter.onAsk = [&] { other.release(); };
    // Replaces the fixture's prompter for this test. It is declared after `prompter`, so it is
    // destroyed first and does not outlive the object it points to.
    core::ScopedPrompter scoped(&prompter);
    QList<sales::LineRow> lines{goodsLine(10, 8, 3.00), goodsLine(11, 1, 2.00), goodsLine(10, 2, 3.00)};
    // The lines cost 17.20, 1.33 and 4.80, together 23.33.
    EXPECT_DOUBLE_EQ(issueCommitted(lines), 23.33);

    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Įrašas lentelėje PrekJud.db yra užrakintas, ar norite pakartoti?")});
    const QMap<int, QMap<QString, QString>> stored = lotRows(dataFolder());
    ASSERT_EQ(stored.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(stored[it.key()], it.value()) << "lot " << it.key();
    EXPECT_EQ(links(dataFolder(), 100),
              (QList<LinkRow>{{1, 10, 1, 5, 10.00}, {2, 10, 3, 5, 12.00}, {4, 11, 2, 1, 1.33}}));
    EXPECT_DOUBLE_EQ(lines[0].SvkSuma, 17.20);
    EXPECT_DOUBLE_EQ(lines[1].SvkSuma, 1.33);
    EXPECT_DOUBLE_EQ(lines[2].SvkSuma, 4.80);

    // Given back, a lot that had blanks keeps the zeros and the flag written.
    {
        db::Transaction tx;
        sales::GiveBackStock(dataFolder(), 100, 2);
        tx.commit();
    }
    for (const int document : {1, 4}) {
        expected[document]["pardkie"] = "0";
        expected[document]["pardsum"] = "0";
        expected[document]["pardpoz"] = "False";
    }
    // Only this invoice's share comes off: 6 - 5 = 1 and 14.40 - 12.00 = 2.40, which is what had
    // been issued from the lot before the test's sale.
    expected[2]["pardkie"] = "1";
    expected[2]["pardsum"] = "2.4";
    EXPECT_EQ(lotRows(dataFolder()), expected);
}

// After the first issue only 7 of the 15 units are left, too few for another 8. The second issue
// therefore succeeds only because the give-back comes first and its effect is visible inside the
// same transaction.
TEST_F(StockIssueTest, GivingBackThenIssuingAgainLeavesLotsAndLinksAsTheyWere) {
    putTwoLots();
    QList<sales::LineRow> lines{goodsLine(10, 8, 3.00)};
    issueCommitted(lines);
    const QList<LinkRow> issued = links(dataFolder(), 100);
    {
        db::Transaction tx;
        sales::GiveBackStock(dataFolder(), 100, 2);
        sales::StockIssue issue(options());
        issue.IssueLines(lines, QString());
        tx.commit();
    }
    EXPECT_EQ(links(dataFolder(), 100), issued);
    EXPECT_EQ(lotState(dataFolder(), 1), (IssueLotState{5, 10.00, true}));
    EXPECT_EQ(lotState(dataFolder(), 2), (IssueLotState{3, 7.20, false}));
    {
        db::Transaction tx;
        sales::GiveBackStock(dataFolder(), 100, 2);
        tx.commit();
    }
    EXPECT_TRUE(links(dataFolder(), 100).isEmpty());
    EXPECT_EQ(lotState(dataFolder(), 1), (IssueLotState{0, 0, false}));
    EXPECT_EQ(lotState(dataFolder(), 2), (IssueLotState{0, 0, false}));
}

TEST_F(StockIssueTest, LotsOfOneDocumentNumberButTwoKindsAreLinkedAndGivenBackApart) {
    for (int kind : {1, 2})
        putRow(dataFolder(), ddf::PrekJud::table_,
               {{ddf::PrekJud::Pkodas, 1}, {ddf::PrekJud::PrKodas, 10},
                {ddf::PrekJud::Data, QStringLiteral("2024.03.0%1").arg(kind)}, {ddf::PrekJud::Dtipas, kind},
                {ddf::PrekJud::Dnum, 7}, {ddf::PrekJud::Eilnr, 1}, {ddf::PrekJud::Kiekis, 5},
                {ddf::PrekJud::Kaina, kind}, {ddf::PrekJud::Suma, 5 * kind}});
    QList<sales::LineRow> lines{goodsLine(10, 7, 9.00)};
    issueCommitted(lines);
    EXPECT_EQ(links(dataFolder(), 100), (QList<LinkRow>{{7, 10, 1, 5, 5.00}, {7, 10, 1, 2, 4.00}}));
    {
        db::Transaction tx;
        sales::GiveBackStock(dataFolder(), 100, 2);
        tx.commit();
    }
    // lotState looks up by document number and would reach just one of these lots, so every stored
    // row is checked instead.
    for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QString::fromLatin1(ddf::PrekJud::table_))) {
        EXPECT_DOUBLE_EQ(t.number(ddf::PrekJud::PardKie), 0);
        EXPECT_DOUBLE_EQ(t.number(ddf::PrekJud::PardSum), 0);
        EXPECT_FALSE(t.boolean(ddf::PrekJud::PardPoz));
    }
}

// For the issue it is the constructor that throws, before any line is passed in. This stops a
// caller from writing lots and links that could not be rolled back together.
TEST_F(StockIssueTest, TheIssueAndTheGiveBackRefuseToRunOutsideATransaction) {
    EXPECT_THROW(sales::StockIssue issue(options()), std::logic_error);
    EXPECT_THROW(sales::GiveBackStock(dataFolder(), 100, 2), std::logic_error);
}

// ------------------------------------------------------------ stock source

TEST_F(StockIssueTest, LotsAreWalkedByDateOrFromACostUpwards) {
    // The added lots pull the orders apart: document 3 is the oldest lot and also the dearest, so
    // it comes first by date and last by cost. Documents 4 and 5 are older still, but belong to
    // another department and another goods item, so they must not appear.
    putTwoLots();
    putLot(dataFolder(), {1, 10, QStringLiteral("2024.02.01"), 3, 1, 50, 9, 450});
    putLot(dataFolder(), {2, 10, QStringLiteral("2024.01.01"), 4, 1, 1, 1, 1});
    putLot(dataFolder(), {1, 11, QStringLiteral("2024.01.01"), 5, 1, 1, 1, 1});
    sales::StockLots lots(dataFolder(), 2, 2);
    struct Case {
        const char *what;
        bool byCost;
        double from;
        // A value of 9 is more than the three matching lots, so those walks run to their end.
        int stopAfter;
        QList<int> documents;
    };
    // The starting cost is inclusive, as 2.40 still finds document 2 at that price. Starting from
    // 2.01 leaves out document 1, which costs 2.00.
    const Case cases[] = {
        {"by date, oldest first", false, 0, 9, {3, 1, 2}},
        {"by cost from 2.40", true, 2.40, 9, {2, 3}},
        {"by cost from 2.01", true, 2.01, 9, {2, 3}},
        {"stopped by the visitor", false, 0, 1, {3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<int> seen;
        lots.walkLots(1, 10, c.byCost ? sales::LotOrder::ByCost : sales::LotOrder::ByDate, c.from, [&](const sales::StockLot &l) {
            seen.append(l.Dnum);
            // The walk goes on while the visitor returns true. With stopAfter 1 the first lot
            // makes the size 1, the comparison fails and the walk ends there.
            return seen.size() < c.stopAfter;
        });
        EXPECT_EQ(seen, c.documents);
    }
    sales::StockLot first;
    lots.walkLots(1, 10, sales::LotOrder::ByDate, 0, [&](const sales::StockLot &l) {
        // The lot is copied out of the visitor's reference, so the checks below do not depend on
        // it after the walk has ended.
        first = l;
        return false;
    });
    EXPECT_EQ(first.Data, QStringLiteral("2024.02.01"));
    EXPECT_DOUBLE_EQ(first.Kiekis, 50);
    EXPECT_DOUBLE_EQ(first.Kaina, 9);
    EXPECT_DOUBLE_EQ(first.Suma, 450);
    EXPECT_EQ(first.Dtipas, 1);
}

TEST_F(StockIssueTest, AShortageIsRecordedAndAMissingTableIsReported) {
    sales::StockLots source(dataFolder(), 2, 2);
    // The price 3.333 is stored as 3.33, while the sum keeps the 13.33 it was given. Recomputed
    // from the stored price it would be 4 x 3.33 = 13.32.
    ASSERT_TRUE(source.writeShortage({100, 10, 1, 4, 3.333, 13.33, 7, 2}));
    const QList<testsupport::StoredRow> shortages =
        testsupport::ReadRows(dataFolder(), QString::fromLatin1(ddf::PrekTrukumai::table_));
    ASSERT_EQ(shortages.size(), 1);
    const testsupport::StoredRow &t = shortages.first();
    EXPECT_EQ(t.integer(ddf::PrekTrukumai::Preke), 10);
    EXPECT_DOUBLE_EQ(t.number(ddf::PrekTrukumai::Kiekis), 4);
    EXPECT_DOUBLE_EQ(t.number(ddf::PrekTrukumai::Kaina), 3.33);
    EXPECT_DOUBLE_EQ(t.number(ddf::PrekTrukumai::Suma), 13.33);
    EXPECT_EQ(t.integer(ddf::PrekTrukumai::Tpkodas), 7);
    EXPECT_FALSE(t.text(ddf::PrekTrukumai::Laikas).isEmpty());
    // With the table gone the write returns false and tells the user with one message; it does not
    // throw. The caller has to look at the result to know that the shortage was not recorded.
    db::Folder::dropTable(dataFolder(), QString::fromLatin1(ddf::PrekTrukumai::table_));
    EXPECT_FALSE(source.writeShortage({100, 10, 1, 4, 3, 12, 7, 2}));
    EXPECT_EQ(scripted_.texts(), QStringList{QStringLiteral("Nėra trūkumų failo.Padarykite duomenų atnaujinimą!")});
}

}  // namespace
