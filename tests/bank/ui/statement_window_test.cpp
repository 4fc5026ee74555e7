// "Įplaukos iš elektroninio banko" used as a person uses it: the method and
// file typed, "Atrinkti", a row unticked with the keyboard, the error page,
// "Suformuoti įplaukas".
#include "bank/ui/statement_window.h"

#include "bank/ui/staged_rows_model.h"
#include "payments/payments_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

// Builds bank statement files line by line and puts them through the window, from reading to
// printing or forming. The lines pass into the window's model of staged rows, where ticks decide
// what is formed, while lines with an unknown client code go to the error text instead. Windows
// made on the same .pdb path share their settings, which the first test uses to check that the
// typed values survive. The other two cover a list longer than one page and the messages for bad
// input.
QByteArray statementLine(const QByteArray &cents, const QByteArray &code, const QByteArray &doc) {
    QByteArray out;
    // Twenty fields, each closed by a tab, the last one too. A field without a value still has to
    // be written, since the position alone tells the reader what a field is.
    for (int n = 1; n <= 20; ++n) {
        QByteArray f = n == 1 ? QByteArray("010") : QByteArray();
        if (n == 3) f = "20250310";
        if (n == 5) f = cents;
        if (n == 7) f = "C";
        if (n == 10) f = doc;
        if (n == 14) f = "Apmokejimas";
        if (n == 19) f = code;
        out += f + '\t';
    }
    return out + "\r\n";
}

class StatementWindowTest : public paytest::PaymentsFixture {};

TEST_F(StatementWindowTest, ReadTickAndForm) {
    salesInvoice(501, 100.00);
    const QString path = work_.filePath(QStringLiteral("israsas.acc"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Amounts are in cents: 6000 is 60.00. D1 and D2 carry the known client's code and become
        // rows 0 and 1; 404 matches no client, so D3 leaves two rows and one error line.
        f.write(statementLine("6000", "123456", "D1") + statementLine("2500", "123456", "D2") +
                statementLine("1000", "404", "D3"));
    }
    auto *w = new bank::TfElBankIpl(dataFolder(), work_.path(), pdbPath());
    w->setAttribute(Qt::WA_DeleteOnClose);
    // WA_DeleteOnClose may free the window during the test, so its life is watched through a
    // QPointer and not through w.
    QPointer<bank::TfElBankIpl> alive(w);
    w->progress = [] { return std::unique_ptr<core::WorkProgress>(); };
    w->show();
    QTest::keyClicks(w->methodEdit(), QStringLiteral("1"));
    QTest::keyClicks(w->fileEdit(), path);
    QTest::mouseClick(w->kindButton(0), Qt::LeftButton);
    QTest::mouseClick(w->confirmBox(), Qt::LeftButton);
    QTest::mouseClick(w->readButton(), Qt::LeftButton);
    ASSERT_EQ(w->model()->rowCount(), 2);
    EXPECT_EQ(w->errorLines()->toPlainText(), QStringLiteral("Nerasta klientas :404"));
    EXPECT_TRUE(w->warningLabel()->isVisible());
    // The debt shown is the invoice's full 100.00, not the 40.00 that would remain after this
    // payment.
    EXPECT_EQ(w->model()->rows().at(0).Skola, 100.00);
    EXPECT_TRUE(w->model()->rows().at(0).Tvirtinti);

    // The second payment unticked: it is not formed.
    w->grid()->setFocus();
    // Column 8 holds the tick that Space toggles, and it has to be the current cell before the key
    // is sent.
    w->grid()->setCurrentIndex(w->model()->index(1, 8));
    QTest::keyClick(w->grid(), Qt::Key_Space);
    EXPECT_FALSE(w->model()->rows().at(1).Formuoti);

    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());  // a finished run closes the window
    EXPECT_EQ(count("ipl1.db"), 1);
    // Only D1's 60.00 reaches the invoice; with D2 still ticked it would be 85.00.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "Asuma"), 60.00);
    // Deleting a null pointer does nothing, so this serves both outcomes allowed above: a window
    // already destroyed and one merely hidden.
    delete alive.data();

    // The settings come back.
    bank::TfElBankIpl again(dataFolder(), work_.path(), pdbPath());
    EXPECT_EQ(again.methodEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(again.fileEdit()->text(), path);
    EXPECT_TRUE(again.confirmBox()->isChecked());
    // The settings return but the staged rows do not: a new window starts empty until a file is
    // read.
    EXPECT_EQ(again.model()->rowCount(), 0);
}

TEST_F(StatementWindowTest, TheListBreaksPages) {
    QByteArray file;
    // Document numbers run from 5000 to 5149, so finding 5149 in the printed dump proves that the
    // last of the 150 rows was reached.
    for (int i = 0; i < 150; ++i) file += statementLine("1000", "123456", QByteArray::number(5000 + i));
    file += statementLine("1000", "404", "D3");
    const QString path = work_.filePath(QStringLiteral("ilgas.acc"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    bank::TfElBankIpl w(dataFolder(), work_.path(), pdbPath());
    QTest::keyClicks(w.fileEdit(), path);
    QTest::mouseClick(w.readButton(), Qt::LeftButton);
    ASSERT_EQ(w.model()->rowCount(), 150);
    const core::PageDescription pages = w.PrintList(work_.filePath(QStringLiteral("list.pdf")));
    ASSERT_GE(pages.pageCount(), 2);  // no row is lost past the first page
    const std::string dump = pages.dump().toStdString();
    EXPECT_NE(dump.find("5149"), std::string::npos);
    EXPECT_NE(dump.find("Klaidingi"), std::string::npos);
    EXPECT_NE(dump.find("Nerasta klientas :404"), std::string::npos);
    EXPECT_NE(dump.find("Lapas 2"), std::string::npos);
}

TEST_F(StatementWindowTest, AMissingFileAndAWrongMethod) {
    bank::TfElBankIpl w(dataFolder(), work_.path(), pdbPath());
    w.progress = [] { return std::unique_ptr<core::WorkProgress>(); };
    QTest::keyClicks(w.fileEdit(), work_.filePath(QStringLiteral("nera.acc")));
    QTest::mouseClick(w.readButton(), Qt::LeftButton);
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Duomenų perkėlimas neįmanomas!"));
    QTest::keyClicks(w.methodEdit(), QStringLiteral("77"));
    // No rows are staged after the failed read, yet the message is about the method, so the code
    // is checked before an empty list could matter.
    QTest::mouseClick(w.formButton(), Qt::LeftButton);
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Kodo 77 nėra žodynuose!"));
}

}  // namespace
