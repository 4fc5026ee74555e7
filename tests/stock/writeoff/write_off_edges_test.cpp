// Edge cases of the write-off: numbering, loading stored lines, kinds,
// the save's questions and refusals, the FIFO page, fills and imports.
#include "stock/documents_fixture.h"
#include "stock/document_parts.h"
#include "stock/write_off_model.h"

#include "core/company_settings.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "platform/ini/ini_file.h"
#include "support/hostile_files.h"
#include "support/deleted_meanwhile.h"
#include "support/paradox_writer.h"
#include "support/sparse_file.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <limits>

namespace {

using stocktest::LotState;
using stock::WriteOffLine;
using stock::WriteOffModel;

// Adds to the stock fixture the three steps most tests share: a new write-off ready for input, a
// line entered as a user would enter it, and the lines printed as text. The tests then compare the
// printed lines, the stored rows, the lots and the messages with worked figures.
class WriteOffEdgesTest : public stocktest::StockDocumentsFixture {
protected:
    // The answers are connected before ClearForNew, so whatever the model says while it takes a
    // number or a department is already recorded in script_. The default date, 2024.03.05, decides
    // which lots and posting periods apply, and the lots and settings in the tests are dated
    // around it.
    std::unique_ptr<WriteOffModel> model(const char *date = "2024.03.05", int department = 1) {
        auto m = std::make_unique<WriteOffModel>();
        m->answers = script_.answering();
        m->ClearForNew();
        m->date = QString::fromLatin1(date);
        m->departmentText = QString::number(department);
        m->EnterDepartment();
        return m;
    }
    // Goes through the change handlers in the order goods, price, quantity. A negative price, the
    // default, skips the price step and leaves the price the goods handler set. The returned line
    // number is what line() and the handlers take to find the line again.
    int addLine(WriteOffModel &m, int goods, double quantity, double price = -1) {
        const int nr = m.appendLine();
        m.goodsChanged(nr, goods);
        if (price >= 0)
            m.priceChanged(nr, price);
        m.quantityChanged(nr, quantity);
        return nr;
    }
    // Prints a line as code, price, quantity, amount. Price and amount are cut to two decimals,
    // while the quantity keeps its own digits, so 2.567 stays visible as 2.567. A price of 1.234
    // would read 1.23 here.
    QStringList bufferRows(const WriteOffModel &m) {
        QStringList out;
        for (const WriteOffLine &l : m.lines())
            out << QStringLiteral("%1 %2 %3 %4").arg(l.Kodas).arg(l.Kaina, 0, 'f', 2).arg(l.Kiekis).arg(l.Suma, 0, 'f', 2);
        return out;
    }
};

TEST_F(WriteOffEdgesTest, NewNumbersComeFromTheCounterOrTheLastWriteOff) {
    // counter is the text put into the parameter row, stored the write-offs already there,
    // proposed the number a new document gets. An empty typed means that nobody types a number,
    // and then taken must equal proposed.
    struct Case {
        const char *what;
        QString counter;
        QList<int> stored;
        int proposed;
        QString typed;
        int taken;
        QStringList said;
    };
    // An empty counter and "0" both fall back to the last stored number + 1: 3 and 8 give 9, 5 and
    // 6 give 7. A counter of 7 gives 8 without looking whether 8 is stored. A typed 5 finds 6
    // taken and moves to 7; a typed 1 finds 2 to 10 taken and goes to the last number + 1, 11.
    const QList<Case> cases = {
        {"no counter, no write-offs", "0", {}, 1, "", 1, {}},
        {"an empty counter takes the last stored + 1", "", {3, 8}, 9, "", 9, {}},
        {"the counter + 1 even when stored", "7", {8}, 8, "", 8, {}},
        {"a typed number that exists: error 4 and the next free", "0", {5, 6}, 7, "5", 7, {"Numeris  5  jau yra!"}},
        {"all nine after it taken: the last + 1", "0", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11, "1", 11,
         {"Numeris  1  jau yra!"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db::Query q(dataFolder());
        // The cases share one database, so the write-offs of the case before must go, or they
        // would shift the last stored number.
        q.exec(QStringLiteral("DELETE FROM ") + db::Folder::sqlName(dataFolder(), QStringLiteral("Atsnur1.db")));
        q.exec(QStringLiteral("UPDATE %1 SET Pav2 = '%2' WHERE Kodas = 104")
                   .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("param.db")), c.counter));
        for (int n : c.stored)
            put(ddf::Atsnur1::table_, {{"Nr", n}});
        // Cleared before the model is made, so a message spoken while the number is proposed would
        // count against the case too.
        script_.met.clear();
        auto m = model();
        EXPECT_EQ(m->number, c.proposed);
        if (!c.typed.isEmpty()) {
            m->numberText = c.typed;
            // Leaving the number field is what checks the typed text; setting numberText alone
            // changes nothing in number.
            m->numberExit();
        }
        EXPECT_EQ(m->number, c.taken);
        EXPECT_EQ(script_.texts(), c.said);
    }
}

TEST_F(WriteOffEdgesTest, StoredLinesLoadMergedByGoodsPriceLineAndAccount) {
    // The comment field holds the commission names in columns 20 characters wide, which is why the
    // first name is padded: the second must start at the 21st character to be read as a name of
    // its own.
    put(ddf::Atsnur1::table_, {{"Nr", 4}, {"Data", "2024.03.05"}, {"Pkodas", 1}, {"Tpoz", "T"}, {"Npoz", 1},
                               {"Suma", 30.0}, {"Koment", QStringLiteral("Jonaitis").leftJustified(20) + "Petraitis"}});
    // Writes one stored portion: a line number may occur several times, each time with a different
    // FaktNr. Quantity and amount belong to the portion, so loading has to add them up.
    auto line = [&](int eil, int fakt, double q, double sum, const char *account, double price = 2.0) {
        put(ddf::atsnur2::table_, {{"Nr", 4}, {"Data", "2024.03.05"}, {"EilNr", eil}, {"Prkodas", 10},
                                   {"PrKaina", price}, {"Prkiekis", q}, {"PrSuma", sum}, {"Bsask", account},
                                   {"FaktNr", fakt}, {"FaktEilNr", 1}, {"Dtipas", 1}, {"Tpoz", "T"}});
    };
    // Three portions of line 1 make one line; line 2 has another account;
    // line 3's amount is empty and loads as price x quantity.
    line(1, 1, 1, 2, "6000");
    line(1, 2, 2, 4, "6000");
    line(1, 3, 3, 6, "6000");
    line(2, 4, 4, 8, "6900");
    line(3, 5, 5, 0, "6000", 2.5);
    WriteOffModel m;
    m.number = 4;
    m.ShowDocument();
    EXPECT_EQ(bufferRows(m), (QStringList{"10 2.00 6 12.00", "10 2.00 4 8.00", "10 2.50 5 12.50"}));
    // The rows put above name only the Bsask account, so the credit account has to be filled in by
    // the load itself.
    EXPECT_EQ(m.lines().first().SasK, QStringLiteral("2040"));
    EXPECT_TRUE(m.readOnly());
    // The total runs over the merged lines, 6 + 4 + 5.
    EXPECT_DOUBLE_EQ(m.totalQuantity, 15);
    EXPECT_EQ(m.commissionNames[0], QStringLiteral("Jonaitis"));
    EXPECT_EQ(m.commissionNames[1], QStringLiteral("Petraitis"));
}

TEST_F(WriteOffEdgesTest, KindsChangeThePostingAndWhatCanBeChosen) {
    // This setting supplies the account that the kind chosen below posts to; it must be set before
    // the kind is clicked and the lines are entered.
    core::companySettings().purchaseAccounts[8] = QStringLiteral("6900");  // Poz1 109
    // The save refuses an account that the chart lacks, so 6010 has to exist before a line can
    // carry it.
    put(ddf::SASK::table_, {{"BSASK", "6010"}});
    putLot({"B1", 1, "2024.03.01", 10, 2.00, 20.00});
    auto m = model();
    m->kindClicked(3);  // "Netekimai"
    const int a = addLine(*m, 10, 2, 2.00);
    const int b = addLine(*m, 10, 3, 2.00);
    auto second = *m->line(b);
    // One line gets an account of its own, to show below what the posting does with it under this
    // kind.
    second.SasD = QStringLiteral("6010");
    m->updateLine(second);
    m->Totals();
    m->confirmBox = true;
    ASSERT_TRUE(m->Uzrasyti());
    (void)a;
    // Lines of 2 x 2.00 and 3 x 2.00 make 10.00, and all of it is posted to 6900. The 6010 set on
    // the second line does not appear in the ledger.
    EXPECT_EQ(ledger(8, 1), (QStringList{"1 6900 10.00 1 2040", "2 2040 10.00 1 "}));
    EXPECT_TRUE(turnoversAgree());

    // "Gamybos žaliavos" cannot be chosen by hand; a stored kind 3 is read-only.
    auto n = model();
    // The clicked index counts from 0 and the stored kind from 1, so index 2 here and Npoz 3 below
    // mean the same kind. The refused click leaves the kind as it was.
    n->kindClicked(2);
    EXPECT_EQ(n->kind, stock::kWriteOff);
    put(ddf::Atsnur1::table_, {{"Nr", 30}, {"Npoz", 3}, {"Pkodas", 1}});
    n->number = 30;
    n->ShowDocument();
    EXPECT_EQ(n->kind, stock::kProductionMaterials);
    EXPECT_TRUE(n->readOnly());
}

TEST_F(WriteOffEdgesTest, TheSavesQuestionsAndRefusals) {
    // stored, issued and posted are checked apart because a save may do some of them without the
    // others: the header row, the lot's issued quantity of 2 and the ledger rows. boxAfter tells
    // whether the confirm box is still ticked when the save returns.
    struct Case {
        const char *what;
        std::function<void()> setUp;
        std::deque<core::Answer> answers;
        bool confirm;
        QStringList said;
        bool stored, issued, posted, boxAfter;
    };
    // The document is dated 2024.03.05, so a window or a posting start in April and a closing date
    // of 2024.03.31 all catch it. Only the posting-start question answered yes goes on, storing
    // and issuing without ledger rows. The box is unticked by a no to that question, a missing
    // account or a missing project, and kept by the date refusals.
    const QList<Case> cases = {
        {"a date outside TIK_DATA, answered no",
         [] {
             core::companySettings().dateWindow = true;
             core::companySettings().TIK_DATA_E1 = QStringLiteral("2024.04.01");
             core::companySettings().TIK_DATA_E2 = QStringLiteral("2024.04.30");
         },
         {core::Answer::No}, true, {"Ar teisingai užrašėte datą : 2024.03.05"}, false, false, false, true},
        {"before the posting start, answered yes: confirmed without the operation",
         [this] { put(ddf::PARDSASK::table_, {{"Fdata", "2024.04.01"}}); }, {core::Answer::Yes}, true,
         {"Dokumentas nebus užrašytas į bendrąjį žurnalą! Ar teisinga data?"}, true, true, false, true},
        {"before the posting start, answered no: nothing, the box unticked",
         [this] { put(ddf::PARDSASK::table_, {{"Fdata", "2024.04.01"}}); }, {core::Answer::No}, true,
         {"Dokumentas nebus užrašytas į bendrąjį žurnalą! Ar teisinga data?"}, false, false, false, false},
        {"before the closing date", [] { core::companySettings().company.Uzdata = QStringLiteral("2024.03.31"); },
         {}, true, {"Operacijų žurnalas uždarytas iki: 2024.03.31"}, false, false, false, true},
        {"an expense account missing from the chart",
         [this] {
             db::Query(dataFolder()).exec(QStringLiteral("DELETE FROM %1 WHERE BSASK = '6000'")
                                              .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("SASK.DB"))));
         },
         {}, true, {"Sąskaitos 6000 nėra žodynuose!"}, false, false, false, false},
        {"a project missing: rolled back, the box unticked",
         [] {}, {}, true,
         {"Klaidingas projekto kodas: 77"}, false, false, false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh fixture, since the cases change company settings and
        // delete from the chart. A date window left over from the first case would put its
        // question into the next one. The calls stay paired with the SetUp and TearDown that the
        // test framework makes around the test.
        TearDown();
        SetUp();
        putLot({"B1", 1, "2024.03.01", 10, 2.00, 20.00});
        auto m = model();
        const int nr = addLine(*m, 10, 2, 2.00);
        // The project case is picked by the word in its description, so that word must stay there.
        // It works on the line and not in setUp, because setUp has no access to the model.
        if (QString::fromLatin1(c.what).contains(QStringLiteral("project"))) {
            auto l = *m->line(nr);
            l.Projekt = 77;
            m->updateLine(l);
        }
        // Runs after the line has been entered, so entry sees the normal state and only the save
        // meets the changed one.
        c.setUp();
        m->confirmBox = c.confirm;
        script_.met.clear();
        // The answers are used by the questions of this save alone. A case without answers expects
        // a refusal that asks nothing.
        script_.answers = c.answers;
        m->Uzrasyti();
        EXPECT_EQ(script_.texts(), c.said);
        EXPECT_EQ(count(ddf::Atsnur1::table_) == 1, c.stored);
        EXPECT_EQ(lot("B1").issued == 2, c.issued);
        EXPECT_EQ(count(ddf::buh2::table_) > 0, c.posted);
        EXPECT_EQ(m->confirmBox, c.boxAfter);
        // Holds for every case, with or without a posting: a refused save may not leave the
        // account turnovers out of step with the ledger.
        EXPECT_TRUE(turnoversAgree());
    }
}

// Another station deletes a code after the save's checks looked it up: the
// line's expense account while "Dokumentas nebus užrašytas į bendrąjį
// žurnalą!" waits, the department while the save waits to begin its write.
// "Taip" stores nothing: the write looks them up again and says what the
// checks say (an account unticks the box, as there).
TEST_F(WriteOffEdgesTest, ACodeAnotherStationDeletesAfterTheChecksIsRefusedByTheWrite) {
    const QString question = QStringLiteral("Dokumentas nebus užrašytas į bendrąjį žurnalą! Ar teisinga data?");
    // atQuestion chooses the moment of the deletion, and field is the name the model must report
    // in refusedCode, so that the window can point at the right input.
    const struct {
        const char *name;
        bool atQuestion;
        const char *deletion;
        QString said, field;
        bool boxAfter;
    } cases[] = {
        {"the line's account, at the question", true, "DELETE FROM sask WHERE BSASK = '6000'",
         QStringLiteral("Sąskaitos 6000 nėra žodynuose!"), QStringLiteral("SasD"), false},
        {"the department, at the write", false, "DELETE FROM padal WHERE Kodas = 1",
         QStringLiteral("Kodo 1 nėra žodynuose!"), QStringLiteral("Pkodas"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The journal starts after the document's date, which makes the save stop at the question
        // in both cases and gives the other station its moment.
        put(ddf::PARDSASK::table_, {{"Fdata", "2024.04.01"}});
        putLot({"B1", 1, "2024.03.01", 10, 2.00, 20.00});
        auto m = model();
        addLine(*m, 10, 2, 2.00);
        m->confirmBox = true;
        // With a question text the deletion happens when that question is asked; with an empty one
        // it happens as the write begins. It is created after the line is entered, so both codes
        // are still there during entry.
        testsupport::DeletedMeanwhile other(dataFolder(), c.deletion, c.atQuestion ? question : QString());
        // Replaces the scripted answers, so the messages of this save are found in other.met and
        // not in script_.
        m->answers = other.answers();
        EXPECT_FALSE(m->Uzrasyti());
        // The question comes either way: the journal starts after the date.
        EXPECT_EQ(other.met, (QStringList{question, c.said}));
        // Proves that the deletion really took place; otherwise the refusal would say nothing
        // about the second look-up.
        EXPECT_TRUE(other.deletedOnce());
        EXPECT_EQ(m->refusedCode.field, c.field);
        EXPECT_EQ(count(ddf::Atsnur1::table_), 0);
        EXPECT_EQ(lot("B1").issued, 0);
        EXPECT_EQ(m->confirmBox, c.boxAfter);
        // Nothing was stored, so the document still counts as changed and can be corrected and
        // saved again.
        EXPECT_TRUE(m->changed);
    }
}

// A department of 0 is none, as nothing typed is: left without a word, and
// the save asks for one.
TEST_F(WriteOffEdgesTest, ADepartmentOfZeroIsNoneAndTheSaveAsksForOne) {
    putLot({"B1", 1, "2024.03.01", 10, 2.00, 20.00});
    auto m = model();
    addLine(*m, 10, 2, 2.00);
    script_.met.clear();
    // model() has already entered department 1, so this also shows that a 0 typed later takes the
    // department away again.
    m->departmentText = QStringLiteral("0");
    EXPECT_TRUE(m->EnterDepartment());
    EXPECT_EQ(script_.texts(), QStringList());
    EXPECT_FALSE(m->Uzrasyti());
    EXPECT_EQ(script_.texts(), QStringList{QStringLiteral("Būtina nurodyti padalinį")});
    EXPECT_EQ(count(ddf::Atsnur1::table_), 0);
}

TEST_F(WriteOffEdgesTest, ZeroLinesAreNotStoredAndAnEmptyWriteOffSavesNothing) {
    putLot({"B1", 1, "2024.03.01", 10, 2.00, 20.00});
    auto m = model();
    // Having nothing to save is a success, not a refusal: the return value is true and lastSave
    // tells the difference.
    EXPECT_TRUE(m->Uzrasyti());
    EXPECT_EQ(m->lastSave, stock::WriteOffSaved::NothingToSave);
    EXPECT_EQ(count(ddf::Atsnur1::table_), 0);
    addLine(*m, 10, 0, 2.00);
    addLine(*m, 10, 1, 2.00);
    ASSERT_TRUE(m->Uzrasyti());
    // The zero line was entered first, yet the stored line has number 1: numbers are given to the
    // lines that are kept, without a gap.
    EXPECT_EQ(rows(ddf::atsnur2::table_, {"EilNr", "Prkiekis"}), QStringList{"1 1"});
}

// The FIFO page takes goods and quantities only; the save finds the lots, makes the lines and
// posts them.
TEST_F(WriteOffEdgesTest, TheFifoPageIssuesOldestFirstOneLinePerLotAndKeepsAShortfallsRest) {
    putLot({"B1", 1, "2024.03.01", 2, 1.234, 2.47});
    putLot({"B2", 1, "2024.03.02", 3, 2.005, 6.02});
    putLot({"B3", 1, "2024.03.03", 4, 3.00, 12.00});
    // The last value is the goods code. Lots that leave it out belong to goods 10, so B4 is the
    // only lot of goods 11.
    putLot({"B4", 1, "2024.03.02", 5, 1.00, 5.00, 0, 0, 11});
    auto m = model();
    auto add = [&](int goods, double q) {
        const int nr = m->appendFifoLine();
        m->fifoGoodsChanged(nr, goods);
        m->fifoQuantityChanged(nr, q);
    };
    add(10, 6);   // 2 + 3 + 1 over three prices
    add(11, 7);   // 5 and a rest of 2
    m->confirmBox = true;
    ASSERT_TRUE(m->Uzrasyti());
    // A lot taken whole gives its stored amount, not one worked out from the rounded price: B2
    // shows 2.01 x 3, which would be 6.03, but keeps 6.02. From B3 only 1 of 4 is taken, for 3.00.
    EXPECT_EQ(rows(ddf::atsnur2::table_, {"EilNr", "Prkodas", "PrKaina", "Prkiekis", "PrSuma"}),
              (QStringList{"1 10 1.23 2 2.47", "2 10 2.01 3 6.02", "3 10 3 1 3", "4 11 1 5 5"}));
    EXPECT_EQ(script_.texts(), QStringList{"Nepakako likučio prekei 11, nenurašyta: 2.00"});
    // The 6 of goods 10 were found in full and that row is gone. Goods 11 asked for 7 and got 5,
    // so its row stays with the 2 still open, and the save succeeds all the same.
    ASSERT_EQ(m->fifoLines().size(), 1);
    EXPECT_DOUBLE_EQ(m->fifoLines().first().Kiekis, 2);
    // 2.47 + 6.02 + 3.00 + 5.00 = 16.49; header and ledger must agree to the cent.
    EXPECT_DOUBLE_EQ(value(ddf::Atsnur1::table_, {1}, "Suma").toDouble(), 16.49);
    EXPECT_EQ(ledger(8, 1), (QStringList{"1 6000 16.49 1 2040", "2 2040 16.49 1 "}));
}

TEST_F(WriteOffEdgesTest, FillsAndSpreadsFromTheDepartmentsLots) {
    // The amount is 9.62 although 4 x 2.40 is 9.60. The two cents must survive the filling, which
    // shows that amounts are summed from the lots.
    putLot({"B1", 1, "2024.03.01", 4, 2.40, 9.62});
    putLot({"B2", 1, "2024.03.03", 10, 2.40, 24.00});
    putLot({"B3", 1, "2024.03.02", 5, 1.00, 5.00});
    putLot({"B4", 1, "2024.03.09", 5, 1.00, 5.00});  // after the date
    putLot({"B5", 2, "2024.03.01", 5, 1.00, 5.00});  // another department
    putLot({"B6", 1, "2024.03.01", 3, 1.00, 3.00, 0, 0, 11});
    auto m = model();
    m->FillWithBalances();
    EXPECT_TRUE(m->listMode);
    EXPECT_TRUE(m->departmentLocked);
    QStringList balances;
    for (const WriteOffLine &l : m->lines())
        balances << QStringLiteral("%1 %2 %3 %4").arg(l.Kodas).arg(l.Kaina, 0, 'f', 2).arg(l.Likutis).arg(l.LikSuma, 0, 'f', 2);
    // Lots of the same goods and price share a row: 4 + 10 = 14 for 9.62 + 24.00 = 33.62. B4 is
    // dated after the document and B5 lies in department 2, so neither adds to a row.
    EXPECT_EQ(balances, (QStringList{"10 2.40 14 33.62", "10 1.00 5 5.00", "11 1.00 3 3.00"}));
    m->FillWithBalances();
    EXPECT_EQ(m->lines().size(), 3) << "a second fill recomputes the same rows";
    // Taking every balance gives 33.62 + 5.00 + 3.00 = 41.62, again the lots' own amounts.
    m->writeOffAllBalances();
    EXPECT_DOUBLE_EQ(m->totalAmount, 41.62);

    // The chooser's quantity spread oldest first over the lots' prices.
    auto n = model();
    const int nr = n->appendLine();
    n->goodsChanged(nr, 10);
    // The lots of goods 10 that count hold 4 + 10 + 5 = 19, so 11 of the 30 find no lot. The one
    // line started above becomes one line per price.
    n->SpreadChosenQuantity(nr, 30);
    EXPECT_EQ(bufferRows(*n), (QStringList{"10 2.40 14 33.62", "10 1.00 5 5.00"}))
        << "more than all lots fills every lot and stops";
}

TEST_F(WriteOffEdgesTest, TheImportsAddRowsFromTheOldestLots) {
    putLot({"B1", 1, "2024.03.01", 5, 2.00, 10.01});
    putLot({"B2", 1, "2024.03.02", 4, 3.00, 12.00});
    // text is the file as bytes, so a case can choose its own encoding and line ends. memo holds
    // the import's notes, which are gathered in importMessages rather than asked one by one.
    struct Case {
        const char *what;
        QByteArray text;
        QStringList rows;
        QStringList memo;
    };
    // A lot emptied gives its stored 10.01, a part of one price x quantity: 2.567 x 2.00 = 5.13.
    // The quantity 2,5678 is cut to 2.567, not rounded up to 2.568. Of 12 asked, 5 + 4 are found
    // and 3.000 reported. 1e2 is refused too, although it could be read as 100. Skipped lines are
    // named by their place in the file, counted from 1.
    const QList<Case> cases = {
        {"7 against lots of 5 and 4", "V-10;x;7\n", {"10 2.00 5 10.01", "10 3.00 2 6.00"}, {}},
        {"a comma quantity keeps three decimals", "V-10;x;2,5678\n", {"10 2.00 2.567 5.13"}, {}},
        {"beyond all lots, and an unknown article", "V-10;x;12\nZZ;x;1\nV-10;x;abc\n",
         {"10 2.00 5 10.01", "10 3.00 4 12.00"},
         {"Nepakanka likučio: V-10 3.000", "Nerastas prekės kodas: ZZ", "Eilutė 3 praleista: blogas kiekis „abc“"}},
        {"quantities that are none are listed, never taken",
         "V-10;x;nan\nV-10;x;inf\nV-10;x;-7\nV-10;x;0\nV-10;x;1e300\nV-10;x;1e2\nV-10;x;1\n",
         {"10 2.00 1 2.00"},
         {"Eilutė 1 praleista: blogas kiekis „nan“", "Eilutė 2 praleista: blogas kiekis „inf“",
          "Eilutė 3 praleista: blogas kiekis „-7“", "Eilutė 4 praleista: blogas kiekis „0“",
          "Eilutė 5 praleista: blogas kiekis „1e300“", "Eilutė 6 praleista: blogas kiekis „1e2“"}},
        {"Windows-1257 text", QByteArray("V-10;\xc0\xe8;1\r\n"), {"10 2.00 1 2.00"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Three decimals for quantities; both the cut to 2.567 and the 3.000 in the shortage note
        // depend on it.
        core::companySettings().company.Pr_Kiek = 3;
        // Nothing is saved in this test, so the lots stay full and each case needs only a new
        // model to start over.
        auto m = model();
        const QString path = work_.filePath(QStringLiteral("import.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        // Closing writes the buffered text out; the import opens the file by its path and would
        // otherwise find it empty.
        f.close();
        m->ImportText(path);
        EXPECT_EQ(bufferRows(*m), c.rows);
        EXPECT_EQ(m->importMessages, c.memo);
    }
}

// A text file over the bound of outside files is refused unread, by name
// and bound; an empty one adds nothing and says nothing.
TEST_F(WriteOffEdgesTest, AnImportFileOverTheBoundIsRefusedUnread) {
    auto m = model();
    const QString over = testsupport::OverBoundFile(work_.path(), QStringLiteral("didelis.txt"));
    script_.met.clear();
    m->ImportText(over);
    EXPECT_EQ(script_.texts(), QStringList{testsupport::OverBoundRefusal(over)});
    EXPECT_TRUE(bufferRows(*m).isEmpty());
    // The refusal just checked must not be counted against the empty file.
    script_.met.clear();
    m->ImportText(testsupport::SparseFile(work_.path(), QStringLiteral("tuscias.txt"), 0));
    EXPECT_TRUE(script_.texts().isEmpty());
    EXPECT_TRUE(bufferRows(*m).isEmpty());
}

// A pipe no one writes and the endless devices are refused at once by name.
TEST_F(WriteOffEdgesTest, AnImportFileThatIsNoPlainFileIsRefusedAtOnce) {
    auto m = model();
    for (const testsupport::HostileFile &h : testsupport::HostileFiles(work_.path())) {
        SCOPED_TRACE(h.what);
        script_.met.clear();
        // Opening a pipe without a writer or reading an endless device could block for good; the
        // deadline makes that a failed test instead of a run that hangs.
        testsupport::WithinDeadline(h.what, [&] { m->ImportText(h.path); });
        EXPECT_EQ(script_.texts(), QStringList{QStringLiteral("Nerastas failas: ") + h.path});
        EXPECT_TRUE(bufferRows(*m).isEmpty());
    }
}

// A quantity typed that is no quantity (less than 0, NaN, infinite) is
// refused with its message and the line keeps what it had (0 empties it, as
// before: the save leaves such a line out); a line stored with less than 0
// is refused by the confirming save before the lots are asked.
TEST_F(WriteOffEdgesTest, AQuantityOfNothingOrLessIsRefused) {
    putLot({"B1", 1, "2024.03.01", 10, 2.00, 20.00});
    auto m = model();
    const int nr = addLine(*m, 10, 3, 2.00);
    // -0.001 is among them so that a small negative is not let through by being rounded to 0. NaN
    // needs a check of its own kind, since every ordering comparison with it is false.
    for (const double bad : {-7.0, -0.001, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        script_.met.clear();
        m->quantityChanged(nr, bad);
        EXPECT_EQ(script_.texts(), QStringList{"Blogas kiekis!"});
        // The line is compared after each refusal, so a bad value may change neither the quantity
        // nor the amount of 6.00.
        EXPECT_EQ(bufferRows(*m), QStringList{"10 2.00 3 6.00"});
    }
    const int fifo = m->appendFifoLine();
    m->fifoGoodsChanged(fifo, 10);
    script_.met.clear();
    m->fifoQuantityChanged(fifo, -7);
    EXPECT_EQ(script_.texts(), QStringList{"Blogas kiekis!"});
    // The FIFO row had no quantity yet, so keeping what it had means staying at 0.
    EXPECT_DOUBLE_EQ(m->fifoLines().first().Kiekis, 0);

    // Stored unconfirmed with -7 (as an import or an older version left it):
    // the confirming save refuses it and the lot keeps its 10.
    auto n = model();
    WriteOffLine negative;
    negative.Kodas = 10;
    negative.Kain = negative.Kaina = 2.00;
    negative.Kiekis = -7;
    // Appending a prepared line goes round quantityChanged, which would have refused the -7. That
    // is the only way here to bring such a line to the save.
    n->appendLine(negative);
    n->confirmBox = true;
    // The line did not come through the change handlers, so the document is marked as changed by
    // hand.
    n->SetChanged();
    script_.met.clear();
    EXPECT_FALSE(n->Uzrasyti());
    EXPECT_EQ(n->lastSave, stock::WriteOffSaved::Stopped);
    EXPECT_EQ(script_.texts(), QStringList{"Blogas kiekis! Prekės kodas 10"});
    EXPECT_TRUE(n->confirmBox) << "the box as it was";
    EXPECT_EQ(lot("B1"), (LotState{0, 0, false}));
    EXPECT_EQ(count(ddf::Atsnur1::table_), 0);
    EXPECT_EQ(count(ddf::buh2::table_), 0);
}

TEST_F(WriteOffEdgesTest, TheCollectorsCountWritesOffOnlyAShortage) {
    putLot({"B1", 1, "2024.03.01", 5, 2.00, 10.00});
    putLot({"B2", 1, "2024.03.02", 4, 3.00, 12.00});
    auto m = model();
    // No count file exists yet in the data folder: the import says so and stops.
    m->importCollector();
    EXPECT_EQ(script_.texts(), QStringList{"Nesuformuotas kaupiklio inventorizacijos duomenų failas!"});
    struct Case {
        double counted;
        QStringList rows;
    };
    // The lots hold 5 + 4 = 9. A count of 10 or 9 writes off nothing. A count of 6 leaves 3
    // missing, all from the older lot; a count of 2 leaves 7 missing, 5 at 2.00 and 2 at 3.00.
    for (const Case &c : {Case{10, {}}, Case{9, {}}, Case{6, {"10 2.00 3 6.00"}}, Case{2, {"10 2.00 5 10.00", "10 3.00 2 6.00"}}}) {
        SCOPED_TRACE(c.counted);
        // Each count overwrites the table of the one before. Code 99 is unknown in every round, so
        // its note must appear even when nothing is written off.
        ASSERT_TRUE(testsupport::WriteParadoxTable(QDir(dataFolder()).filePath(QStringLiteral("Kaup_inv_datai.db")),
                                                   {{"Kodas", pxfLong, 4}, {"Kiekis", pxfNumber, 8}},
                                                   {{10, c.counted}, {99, 1.0}}));
        auto n = model();
        n->importCollector();
        EXPECT_EQ(bufferRows(*n), c.rows);
        EXPECT_EQ(n->importMessages, QStringList{"Nerastas prekės kodas: 99"});
    }
    // Not a Paradox table: the reader's message, the buffer as it was.
    {
        // The block ends the life of the file object, which closes it and writes the text out
        // before the import reads the table.
        QFile f(QDir(dataFolder()).filePath(QStringLiteral("Kaup_inv_datai.db")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Kodas;Kiekis\r\n10;2\r\n");
    }
    script_.met.clear();
    auto n = model();
    n->importCollector();
    ASSERT_EQ(script_.texts().size(), 1);
    EXPECT_TRUE(script_.texts().first().startsWith(QStringLiteral("Failas nėra Paradox lentelė: ")));
    EXPECT_TRUE(bufferRows(*n).isEmpty());
}

TEST_F(WriteOffEdgesTest, TheWorkbookImportReadsRowsFromEighteen) {
    putLot({"B1", 1, "2024.03.01", 5, 2.00, 10.00});
    const QString path = work_.filePath(QStringLiteral("import.xlsx"));
    {
        excel::Workbook wb;
        wb.addSheet(QStringLiteral("Lapas"));
        // Row 17 holds a valid code, so reading one row too early would show up as an extra line
        // or note.
        wb.activeSheet().setNumber(17, 3, 10);  // above the data rows
        // Columns 3, 5 and 6 carry the code, the price and the quantity.
        wb.activeSheet().setNumber(18, 3, 10);
        wb.activeSheet().setNumber(18, 5, 2.0);
        wb.activeSheet().setNumber(18, 6, 5);
        wb.activeSheet().setText(19, 3, QStringLiteral("abc"));
        wb.activeSheet().setNumber(20, 3, 10);
        wb.activeSheet().setNumber(20, 5, 9.0);
        wb.activeSheet().setNumber(20, 6, 1);
        // Saved before row 21 is added, so the good and the bad workbook share rows 18 to 20 and
        // differ only in the bad price.
        wb.save(path);
        // A price that is no number refuses the workbook: none of its lines taken.
        wb.activeSheet().setNumber(21, 3, 10);
        wb.activeSheet().setText(21, 5, QStringLiteral("x"));
        wb.activeSheet().setNumber(21, 6, 1);
        wb.save(work_.filePath(QStringLiteral("blogas.xlsx")));
    }
    auto m = model();
    // The bad workbook goes first: since it may leave neither lines nor notes behind, not even the
    // note on row 19, the same model can take the good one after it.
    m->importExcel(work_.filePath(QStringLiteral("blogas.xlsx")));
    EXPECT_EQ(script_.texts(), QStringList{"Eilutė 21, laukas E: „x“ – ne skaičius"});
    EXPECT_TRUE(m->lines().isEmpty());
    EXPECT_TRUE(m->importMessages.isEmpty());
    script_.met.clear();
    m->importExcel(path);
    // The price comes from the sheet: 9.00 stands although the only lot costs 2.00. Together the
    // rows take 6 from a lot of 5 without a note, so this import does not compare with the lots.
    EXPECT_EQ(bufferRows(*m), (QStringList{"10 2.00 5 10.00", "10 9.00 1 9.00"}));
    EXPECT_EQ(m->importMessages, (QStringList{"Nerastas prekės kodas: abc"}));
    // A file that is no workbook is said and adds nothing.
    const QString text = work_.filePath(QStringLiteral("ne.xlsx"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ne darbo knyga");
    f.close();
    script_.met.clear();
    m->importExcel(text);
    EXPECT_EQ(script_.met.size(), 1);
    // The two lines of the good workbook are still there after the failed one.
    EXPECT_EQ(m->lines().size(), 2);
}

TEST_F(WriteOffEdgesTest, StepsStopAtTheFirstAndTheLastWriteOff) {
    for (int n : {3, 5, 8})
        put(ddf::Atsnur1::table_, {{"Nr", n}, {"Data", "2024.03.05"}, {"Pkodas", 1}});
    WriteOffModel m;
    m.answers = script_.answering();
    m.number = 5;
    m.ShowDocument();
    struct Case {
        WriteOffModel::Move move;
        int shown;
    };
    // The steps build on each other from 5: Next to 8, Next stays at 8, Prior to 5 and 3, Prior
    // stays at 3, then Last and First. A step against the end still returns true and shows the
    // same document.
    for (const Case &c : {Case{WriteOffModel::Move::Next, 8}, Case{WriteOffModel::Move::Next, 8},
                          Case{WriteOffModel::Move::Prior, 5}, Case{WriteOffModel::Move::Prior, 3},
                          Case{WriteOffModel::Move::Prior, 3}, Case{WriteOffModel::Move::Last, 8},
                          Case{WriteOffModel::Move::First, 3}}) {
        ASSERT_TRUE(m.move(c.move));
        EXPECT_EQ(m.number, c.shown);
    }
}

// From a number not stored (a new document's), Next goes to the nearest
// higher one; Prior goes there too for a movement and to the one below it for
// a write-off; past either end the last or the first. No documents, no step.
TEST_F(WriteOffEdgesTest, StepsFromANumberNotStored) {
    const QString table = QString::fromLatin1(ddf::Atsnur1::table_);
    const QString nr = QStringLiteral("Nr");
    // With no documents the result is empty rather than a number, so a caller has to check it
    // before use.
    EXPECT_EQ(stock::numberAfterMove(dataFolder(), table, nr, 4, stock::DocumentMove::Next, true), std::nullopt);
    for (int n : {3, 5, 8})
        put(ddf::Atsnur1::table_, {{"Nr", n}, {"Data", "2024.03.05"}, {"Pkodas", 1}});
    using M = stock::DocumentMove;
    // priorBelow is the choice between the two ways of Prior: true for a write-off, false for a
    // movement.
    struct Case {
        int from;
        M move;
        bool priorBelow;
        int reached;
    };
    // Among 3, 5 and 8, Prior from 4 reaches 5 or 3 depending on priorBelow. From 9 and from 1
    // both settings agree, because there is a document on one side only.
    for (const Case &c : {Case{4, M::Next, false, 5}, Case{4, M::Next, true, 5}, Case{9, M::Next, true, 8},
                          Case{1, M::Next, true, 3}, Case{4, M::Prior, false, 5}, Case{4, M::Prior, true, 3},
                          Case{9, M::Prior, false, 8}, Case{9, M::Prior, true, 8}, Case{1, M::Prior, true, 3},
                          Case{1, M::Prior, false, 3}, Case{4, M::First, true, 3}, Case{4, M::Last, false, 8}}) {
        SCOPED_TRACE(testing::Message() << c.from << " " << int(c.move) << " " << c.priorBelow);
        EXPECT_EQ(stock::numberAfterMove(dataFolder(), table, nr, c.from, c.move, c.priorBelow), c.reached);
    }
}

TEST_F(WriteOffEdgesTest, ALotHeldByAnotherStationRollsTheSaveBack) {
    putLot({"B1", 1, "2024.03.01", 10, 2.00, 20.00});
    auto m = model();
    addLine(*m, 10, 2, 2.00);
    m->confirmBox = true;
    testsupport::HeldTable other(dataFolder(), stock::LotTable());
    // The edit keeps the lot's row locked for the other station until release().
    other.editFirstRow();
    // The save asks whether to go on waiting for the lock; this answer ends the wait, so the test
    // does not sit through retries.
    prompter_.answers = {core::Answer::No};  // no more waiting
    script_.met.clear();
    EXPECT_FALSE(m->Uzrasyti());
    // Released before the checks, so that nothing of the other station's edit is in the way when
    // the lots are read.
    other.release();
    EXPECT_EQ(script_.texts(), (QStringList{"Dokumento nepavyko išsaugoti. Bandykite dar kartą!", "Įrašas užblokuotas"}));
    EXPECT_EQ(count(ddf::Atsnur1::table_), 0);
    // The write had begun when it met the lock, so both the header and the lot must be back to
    // what they were.
    EXPECT_EQ(lot("B1"), (LotState{0, 0, false}));
    EXPECT_TRUE(m->confirmBox) << "a held lot leaves the box ticked";
}

// A count of the collector's table that is no number a quantity keeps was
// taken as it stood: the table is refused with its record and field named,
// nothing is written off.
TEST_F(WriteOffEdgesTest, TheCollectorsCountThatIsNoNumberRefusesItsTable) {
    putLot({"B1", 1, "2024.03.01", 5, 2.00, 10.00});
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity is not the only value refused: 1e300 and 1e13 are finite but too large for a
    // quantity. shown is the text in which the message prints the number.
    const struct {
        double counted;
        const char *shown;
    } cases[] = {{inf, "inf"}, {-inf, "-inf"}, {1e300, "1e+300"}, {1e13, "1e+13"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        // The first record is good and would alone write off 4 of the 5. The bad second one must
        // stop that as well, so the whole table is checked before a line is added.
        ASSERT_TRUE(testsupport::WriteParadoxTable(QDir(dataFolder()).filePath(QStringLiteral("Kaup_inv_datai.db")),
                                                   {{"Kodas", pxfLong, 4}, {"Kiekis", pxfNumber, 8}}, {{10, 1.0}, {10, c.counted}}));
        script_.met.clear();
        auto n = model();
        n->importCollector();
        ASSERT_EQ(script_.texts().size(), 1);
        EXPECT_EQ(script_.texts().first(), QStringLiteral("Eilutė 2, laukas Kiekis: „%1“ – ne skaičius").arg(QLatin1String(c.shown)));
        EXPECT_TRUE(bufferRows(*n).isEmpty());
    }
}

}  // namespace
