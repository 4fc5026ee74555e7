// The goods-list export windows as a person uses them: opened by a stock
// balance report window, the code range typed (Enter moves on), a mode
// chosen by keys, "Perkelti duomenis" fills the list (a second run doubles
// it), a line removed after the question, the file chosen and saved; opened
// from the hub the Astera window takes the last active report of its source,
// and says which report is missing once it is closed.
#include "exchange/ui/goods_list_export_windows.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "exchange/ui/exchange_module.h"
#include "platform/db/folder.h"
#include "stock/open_requests.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stands in for a stock report: a QWidget, so that it fits in the MDI area, and a
// GoodsExportSource, through which the export windows get their rows.
class FakeReport : public QWidget, public stock::GoodsExportSource {
public:
    explicit FakeReport(stock::GoodsExportRows r) : rows(std::move(r)) {}
    // Taken from the rows themselves, so the source number and the data can't disagree.
    int goodsExportSource() const override { return rows.source; }
    // Gives a copy of the rows as they are at the call, so a change made to an open report is seen
    // by the next reader.
    stock::GoodsExportRows goodsExportRows() const override { return rows; }
    stock::GoodsExportRows rows;
};

// Holds the goods, a real MDI area and the scripted prompter. A test puts fake reports in the area
// with report(), then opens the export window over them with open().
class GoodsListExportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        db::Folder::emptyTable(dataFolder(), QStringLiteral("prekes.db"));
        // The names carry Lithuanian letters on purpose: the saved file is compared byte by byte
        // in its own encoding.
        add({{"PrKodas", 101}, {"PrPav", QStringLiteral("Šaldytuvas")}, {"Vienet", "vnt"}, {"PVMKodas", 1}, {"KainaSuPVM", 121.5}});
        // No price and no PVMKodas here: the exported line has 0 where the line of 103 has its
        // price 2.
        add({{"PrKodas", 102}, {"PrPav", QStringLiteral("Ąžuolas")}, {"Vienet", "kub"}});
        add({{"PrKodas", 103}, {"PrPav", QStringLiteral("Varžtas")}, {"Vienet", "vnt"}, {"PVMKodas", 0}, {"KainaSuPVM", 2}});
        area_.resize(900, 700);
        area_.show();
        // QApplication::focusWidget() gives null while no window of the program is active, so the
        // focus checks need the area active first.
        QApplication::setActiveWindow(&area_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area_));
    }
    void TearDown() override {
        // The windows close while the registry and the session still stand, and before area_
        // itself is destroyed.
        area_.closeAllSubWindows();
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const testsupport::FieldValues &row) { testsupport::InsertRow(dataFolder(), QStringLiteral("prekes.db"), row); }
    // Puts a report in the area and makes it the active one, so the order of the calls is the
    // order of activation. Both department bounds get the same number, which means one department.
    FakeReport *report(int source, int department) {
        stock::GoodsExportRows r;
        r.source = source;
        r.dataFolder = dataFolder();
        r.departmentFrom = r.departmentTo = department;
        // A row is the code, the quantity as a number, the quantity as text and an amount as text.
        // For 102 the number 1.5 and the text 1.50 differ, so the expected lines show which of
        // them a window writes. The rows of the other source include two with code 0, the group
        // rows.
        if (source == 1)
            r.rows = {{101, 3, "3.00", "100.00"}, {102, 1.5, "1.50", "20.00"}, {103, 0.25, "0.25", "1.65"}};
        else
            r.rows = {{0, 0, "", ""}, {101, 2, "2.000", "95.50"}, {0, 0, "", ""}, {103, 10, "10.000", "1.20"}};
        auto *w = new FakeReport(r);
        // Closing must destroy the report, as the test with the missing report depends on it.
        w->setAttribute(Qt::WA_DeleteOnClose);
        area_.addSubWindow(w)->show();
        // addSubWindow() wraps the report, so its parent is the sub-window that can be activated.
        area_.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
        return w;
    }
    // Opens the window as a report does (from and source given) or as the hub does (from null).
    // With neither, the request carries nothing. The result is null if the window is of another
    // class, so the tests assert on it.
    template <class W>
    W *open(const char *className, QObject *from, int source) {
        core::OpenRequest r{QString::fromLatin1(className)};
        if (from || source) {
            stock::GoodsExportRequest p;
            p.source = source;
            p.report = from;
            r.carry(p);
        }
        return qobject_cast<W *>(core::FormRegistry::instance().open(r, &area_));
    }
    // work_ is the session's work folder and out_ the one picked in the file dialog. Being two,
    // they show that the file follows the choice.
    QTemporaryDir work_, out_;
    QMdiArea area_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(GoodsListExportWindowTest, EmpirijaByKeysFromItsReport) {
    FakeReport *rep = report(1, 2);
    auto *w = open<exchange::TfrmEmpirijaDOS>("TfrmEmpirijaDOS", rep, 1);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Prekių eksportas į \"Empirija IMIbank (DOS)\" programą"));
    EXPECT_EQ(w->EditFailas->text(), QStringLiteral("PRE_LIK.TXT"));
    EXPECT_EQ(w->LabelKatalogas->text(), QDir::toNativeSeparators(work_.path()) + QStringLiteral(" kataloge."));
    EXPECT_TRUE(w->LabelAktyvus->text().startsWith(QStringLiteral("Aktyvus katalogas: ")));

    // No mode yet: said, and the mode list takes the focus.
    QTest::mouseClick(w->Button3, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Pasirinkite duomenų perkėlimo būdą.")});
    EXPECT_EQ(QApplication::focusWidget(), w->ComboBox1);
    EXPECT_EQ(w->ListBox1->count(), 0);

    // The range 102 to 103 leaves out 101, so two of the report's three rows reach the list.
    w->Edit1->setFocus();
    QTest::keyClicks(w->Edit1, QStringLiteral("102"));
    QTest::keyClick(w->Edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->Edit2);
    QTest::keyClicks(w->Edit2, QStringLiteral("103"));
    w->ComboBox1->setFocus();
    // With nothing chosen the first Down takes the first entry, so three of them reach the third.
    for (int i = 0; i < 3; ++i) QTest::keyClick(w->ComboBox1, Qt::Key_Down);
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("Atskirti kabliataškiu ;"));
    QTest::mouseClick(w->Button3, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Prekių sąrašas paruoštas eksportavimui."));
    ASSERT_EQ(w->ListBox1->count(), 2);
    // The name, the code twice, the price 0, the unit, and near the end the quantity as the number
    // 1.5, not the text 1.50.
    EXPECT_EQ(w->ListBox1->item(0)->text(), QStringLiteral("Ąžuolas;102;102;0;kub;0;;1.5;"));
    // Appended: a second run without clearing doubles the lines.
    w->Button3->setFocus();
    QTest::keyClick(w->Button3, Qt::Key_Return);
    ASSERT_EQ(w->ListBox1->count(), 4);

    // The first line removed after the question; a No keeps it.
    const QRect first = w->ListBox1->visualItemRect(w->ListBox1->item(0));
    // An item view gets its mouse events on the viewport, and the item's rectangle is in the
    // viewport's coordinates.
    QTest::mouseClick(w->ListBox1->viewport(), Qt::LeftButton, {}, first.center());
    // The answers are used in order: the first click on BitBtn9 gets No and the count stays 4, the
    // second gets Yes and it falls to 3.
    prompter_.answers = {core::Answer::No, core::Answer::Yes};
    QTest::mouseClick(w->BitBtn9, Qt::LeftButton);
    EXPECT_EQ(w->ListBox1->count(), 4);
    // The message counts lines from 1, so row 0 is called the first.
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Norite pašalinti 1-ąją eilutę:\nĄžuolas;102;102;0;kub;0;;1.5;"));
    QTest::mouseClick(w->BitBtn9, Qt::LeftButton);
    ASSERT_EQ(w->ListBox1->count(), 3);
    // The list was 102, 103, 102, 103; without its first line it starts with 103.
    EXPECT_EQ(w->ListBox1->item(0)->text(), QStringLiteral("Varžtas;103;103;2;vnt;0;;0.25;"));

    // The file chosen in the folder dialog, then saved.
    w->chooseFile = [this](const QString &folder, const QString &name) {
        // The dialog is offered the present name and folder. The full path returned is then split:
        // the name goes to EditFailas, the folder to LabelKatalogas.
        EXPECT_EQ(name, QStringLiteral("PRE_LIK.TXT"));
        EXPECT_EQ(folder, work_.path());
        return QDir(out_.path()).filePath(QStringLiteral("EMP.TXT"));
    };
    QTest::mouseClick(w->BitBtn11, Qt::LeftButton);
    EXPECT_EQ(w->EditFailas->text(), QStringLiteral("EMP.TXT"));
    EXPECT_EQ(w->LabelKatalogas->text(), QDir::toNativeSeparators(out_.path()) + QStringLiteral(" kataloge."));
    QTest::mouseClick(w->BitBtn10, Qt::LeftButton);
    QFile f(QDir(out_.path()).filePath(QStringLiteral("EMP.TXT")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // In cp1257 FE is ž and C0 is Ą. Every line, the last too, ends with CR LF, and the order is
    // that of the list after the removal.
    EXPECT_EQ(f.readAll(), QByteArray("Var\xFEtas;103;103;2;vnt;0;;0.25;\r\n\xC0\xFEuolas;102;102;0;kub;0;;1.5;\r\n"
                                      "Var\xFEtas;103;103;2;vnt;0;;0.25;\r\n"));

    QTest::mouseClick(w->Button2, Qt::LeftButton);
    EXPECT_EQ(w->ListBox1->count(), 0);
    // The shown list and lines() are two views of the same content, so both must be empty.
    EXPECT_TRUE(w->lines().isEmpty());
    QPointer<QWidget> gone = w;
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    // Closing merely posts the deletion; sending the posted events carries it out here, so the
    // pointer can be checked at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

TEST_F(GoodsListExportWindowTest, AsteraFromTheHubTakesTheLastReportOfItsSource) {
    // A QPointer, because the report is destroyed in the middle of the test and its end is
    // checked.
    QPointer<FakeReport> detailed = report(2, 4);
    report(1, 2);  // the balances at a date, activated last
    // No report is passed, just source 2, so the window has to look for one in the area. The
    // departments differ, 4 here and 2 in the other report, so the exported line betrays a wrong
    // pick.
    auto *w = open<exchange::TfrmAsteraSamatos>("TfrmAsteraSamatos", nullptr, 2);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->source(), 2);
    EXPECT_EQ(w->ComboBox1->count(), 3);
    w->ComboBox1->setFocus();
    QTest::keyClick(w->ComboBox1, Qt::Key_Down);
    QTest::mouseClick(w->Button3, Qt::LeftButton);
    ASSERT_EQ(w->ListBox1->count(), 2);  // the group rows left out
    // Code, name and unit, then 95.50 from the report, its department 4 and the quantity as the
    // text 2.000.
    EXPECT_EQ(w->ListBox1->item(0)->text(), QStringLiteral("101;Šaldytuvas;vnt;95.50;4;2.000"));

    // Its report closed: the message names the report to form.
    detailed->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(detailed.isNull());
    QTest::mouseClick(w->Button3, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(),
              QStringLiteral("Nesuformuota atsargų likučių datai (detaliomis kainomis) ataskaita!\nModulis: Atsargos. "
                             "Ataskaitos->Atsargų likučiai datai. {Kaina: \"Visos kainos\"}"));
    // A failed run adds nothing and clears nothing: the two lines from before stay.
    EXPECT_EQ(w->ListBox1->count(), 2);
}

TEST_F(GoodsListExportWindowTest, AsteraRefusesAReportOfSeveralDepartmentsAndABadBound) {
    FakeReport *rep = report(1, 2);
    // The open report now spans departments 2 to 3, which the window must refuse, as it needs
    // exactly one.
    rep->rows.departmentTo = 3;
    auto *w = open<exchange::TfrmAsteraSamatos>("TfrmAsteraSamatos", rep, 1);
    ASSERT_TRUE(w);
    w->ComboBox1->setCurrentIndex(1);
    QTest::mouseClick(w->Button3, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(),
              QStringLiteral("Pasirinktas daugiau nei vienas padalinys!\nPasirinkite tik vieną padalinį."));
    // Back to one department in the same report. The next click lists all three rows, so the
    // window reads the report at each run and not once when opened.
    rep->rows.departmentTo = 2;
    QTest::mouseClick(w->Button3, Qt::LeftButton);
    ASSERT_EQ(w->ListBox1->count(), 3);
    // A bound that is no number: the conversion error, the list as it was.
    QTest::keyClicks(w->Edit2, QStringLiteral("1x"));
    // The wording of the conversion error is left open; the count before and after shows that
    // exactly one message came.
    const int said = int(prompter_.asked.size());
    QTest::mouseClick(w->Button3, Qt::LeftButton);
    EXPECT_EQ(int(prompter_.asked.size()), said + 1);
    EXPECT_EQ(w->ListBox1->count(), 3);
}

}  // namespace
