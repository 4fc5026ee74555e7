// The rent windows as a person uses them: the expense-item list and card,
// the tariff window typed into, recomputed by its button and saved by "Gerai",
// the distribution's list and document window with its navigation, the
// reports run by keys.
#include "../rent_fixture.h"

#include "core/prompter.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/pick_list.h"
#include "rent/ui/rent_module.h"
#include "rent/ui/control_windows.h"
#include "rent/ui/distribution_report_windows.h"
#include "rent/ui/distribution_window.h"
#include "rent/ui/invoice_forming_window.h"
#include "rent/invoice_forming.h"
#include "rent/rent_distribution.h"
#include "rent/ui/tariffs_window.h"
#include "support/table_rows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the real windows inside a main window with an MDI area and the shared toolbar, using
// mouse and key events. Questions and messages go to the scripted prompter, so an empty
// prompter.texts() means that the user was told and asked nothing.
class RentWindows : public renttest::RentFixture {
protected:
    void SetUp() override {
        RentFixture::SetUp();
        // The prompter is put in place before a window can open, so that no message waits for a
        // real user and blocks the run.
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::registerStandardFormNames();
        // The registry is a single object for the whole process. Its factories are cleared before
        // the rent module registers its own, and cleared again in TearDown, so windows registered
        // by other tests do not mix in.
        core::FormRegistry::instance().clearFactories();
        rent::RentModule().registerWindows(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(1100, 800);
        host->show();
        host->activateWindow();
        // Focus is given only inside an active window. Without this wait the hasFocus checks and
        // the keys sent to QApplication::focusWidget() would depend on how fast the window system
        // answers.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    void TearDown() override {
        // The windows are closed while the prompter and the factories still exist, because closing
        // may ask a question. Only then is the host deleted, which takes the MDI area along as its
        // child, and the prompter is released after it.
        area->closeAllSubWindows();
        QApplication::processEvents();
        core::destroyPickListWindow();
        host.reset();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        RentFixture::TearDown();
    }
    // Opens a window by its registered name and makes it the active one, because the toolbar
    // serves the active subwindow. If the registry gives nothing, or a window of another class
    // than W, the result is null, so callers check it before going on.
    template <class W>
    W *open(const core::OpenRequest &request) {
        auto *w = qobject_cast<W *>(core::FormRegistry::instance().open(request, area));
        if (w) {
            QApplication::processEvents();
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) area->setActiveSubWindow(sub);
            QApplication::processEvents();
        }
        return w;
    }
    void press(core::RecordAction a) {
        QPushButton *b = toolbar->button(a);
        // A button in sight is clicked as a user would do it; an action whose button is hidden is
        // triggered directly. The assertion on a disabled button leaves only this helper, so the
        // test itself runs on to its next check.
        if (b && b->isVisible()) {
            ASSERT_TRUE(b->isEnabled()) << "toolbar button " << int(a) << " is disabled";
            QTest::mouseClick(b, Qt::LeftButton);
        } else {
            toolbar->action(a)->trigger();
        }
        QApplication::processEvents();
    }
    static void typeKeys(QWidget *w, const QString &text) {
        for (const QChar c : text) {
            // keyClick with a char handles ASCII only. Letters such as "Š" have no such key, so
            // they are sent as a press and a release of an unknown key that carries the letter as
            // its text.
            if (c.unicode() < 128) {
                QTest::keyClick(w, c.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    // Selecting all and deleting first makes the text replace what the field holds; typeKeys alone
    // would add to it at the cursor.
    static void typeInto(QWidget *edit, const QString &text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        typeKeys(edit, text);
    }
    double stored(const char *table, const QVariantList &key, const char *field) {
        const auto row = testsupport::FindRow(dataFolder(), QString::fromLatin1(table), key);
        EXPECT_TRUE(row.has_value()) << table;
        return row ? row->number(QString::fromLatin1(field)) : 0.0;
    }

    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
    std::unique_ptr<QMainWindow> host;
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
};

TEST_F(RentWindows, ExpenseItemTypedIntoANewCardAndListed) {
    auto *list = open<core::DictionaryListWindow>(core::OpenRequest(QStringLiteral("TfNuomIslaidos")));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), "Nuomos paslaugų išlaidos");
    EXPECT_EQ(list->grid()->model()->rowCount(), 5);
    press(core::ActionNaujas);
    auto *card = qobject_cast<core::DictionaryCardWindow *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(card);
    // The new card offers the next free code: the fixture's items end at 9, so 10 comes up without
    // typing.
    EXPECT_EQ(card->edit("Kodas")->text(), "10");
    typeInto(card->edit("Tekstas"), QStringLiteral("Šiukšlių išvežimas"));
    QTest::keyClick(card->edit("Tekstas"), Qt::Key_Return);
    typeInto(card->edit("Mvnt"), QStringLiteral("mėn"));
    // The button's id in the group is the value stored in Budas, so button 2 must end up as method
    // 2. It is chosen by focus and Space, the way a keyboard user does it.
    QAbstractButton *byArea = card->radioGroup("Budas")->button(2);
    byArea->setFocus();
    QTest::keyClick(byArea, Qt::Key_Space);
    QApplication::processEvents();
    // The toolbar acts on the active subwindow, so before "Gerai" is pressed it must be certain
    // that the card, and not the list, is in front.
    ASSERT_EQ(area->activeSubWindow()->widget(), card);
    press(core::ActionGerai);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    const auto item = testsupport::FindRow(dataFolder(), "nuomisl.db", {10});
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->text("Tekstas"), QStringLiteral("Šiukšlių išvežimas"));
    EXPECT_EQ(item->text("Mvnt"), QStringLiteral("mėn"));
    EXPECT_EQ(item->integer("Budas"), 2);
    EXPECT_EQ(item->integer("Pozymis"), 0);
    card->close();
    QApplication::processEvents();
    // The list is brought to the front again before its rows are counted, since it has to show the
    // item saved from another window: 5 + 1 = 6.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    QApplication::processEvents();
    EXPECT_EQ(list->grid()->model()->rowCount(), 6);
}

TEST_F(RentWindows, TariffsTypedRecomputedAndSaved) {
    contract(21, 1, 100, "2024.01.01", "2024.12.31");
    contract(22, 2, 50, "2024.01.01", "2024.12.31");
    contract(23, 3, 40, "2024.01.01", "2024.12.31");
    auto *w = open<rent::TfNuomIslTarifai>(core::OpenRequest(QStringLiteral("TfNuomIslTarifai")));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Nuomos išlaidų tarifai");
    typeInto(w->departmentEdit(), "3");
    QTest::keyClick(w->departmentEdit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w->departmentNameText(), "Prekybos centras");
    QTableView *grid = w->grid();
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // The total follows the load at once, 100 + 50 + 40 = 190, before anything is recomputed. The
    // field pads the number with spaces on the left, and they are part of the text compared.
    EXPECT_EQ(w->totalAreaText(), "     190.00");
    // The third tenant's area typed as 50 in its cell.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(2, 3));
    // The first key goes to the grid and opens the cell's editor. The editor then has the focus,
    // so the second key and Return go to whatever widget holds it; sent to the grid, they would
    // not reach the editor.
    typeKeys(grid, "5");
    typeKeys(QApplication::focusWidget(), "0");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->model()->index(2, 3).data().toString(), "50.00");
    // The areas are added up as soon as the cell is left, 100 + 50 + 50 = 200, while the shares
    // wait for the button.
    EXPECT_EQ(w->totalAreaText(), "     200.00");
    EXPECT_EQ(w->specialAreaText(), "      50.00");
    QTest::mouseClick(w->recalcButton(), Qt::LeftButton);
    QApplication::processEvents();
    // Columns 4 and 5 are the two shares: 100 / 200 = 0.50, then 100 / 150 = 0.67 and, for the
    // special tenant, 50 / 150 = 0.33.
    EXPECT_EQ(grid->model()->index(0, 4).data().toString(), "0.50");
    EXPECT_EQ(grid->model()->index(0, 5).data().toString(), "0.67");
    EXPECT_EQ(grid->model()->index(2, 5).data().toString(), "0.33");
    EXPECT_TRUE(toolbar->action(core::ActionGerai)->isEnabled());
    press(core::ActionGerai);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    EXPECT_DOUBLE_EQ(stored("sutart1.db", {0, 23, 0}, "NuomPlotas"), 50);
    EXPECT_DOUBLE_EQ(stored("sutart1.db", {0, 21, 0}, "Tarifas2"), 0.67);
    EXPECT_DOUBLE_EQ(stored("sutart3.db", {0, 22, 0, 1}, "Kaina"), 0.25);
    EXPECT_DOUBLE_EQ(stored("Padal.db", {3}, "NuomaPlotas"), 200);
    // The picture is taken only when the variable is set, and no check depends on it. Here any
    // value switches it on; in the report and invoice tests the value is itself the file name.
    if (qEnvironmentVariableIsSet("RENT_GRAB")) w->grab().save(QStringLiteral("/tmp/rent_tariffs.png"));
    // Closing asks nothing once saved.
    w->close();
    QApplication::processEvents();
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(RentWindows, DistributionTypedSpreadConfirmedAndSaved) {
    // The price of the contract line serves as the tariff, so it is given here as the share by
    // area: 0.50, 0.25 and 0.25. The second contract begins on 11 March and covers only a part of
    // the month.
    contract(21, 1, 100, "2024.01.01", "2024.12.31", 0, true, 0.50);
    contract(22, 2, 50, "2024.03.11", "2024.12.31", 0, true, 0.25);
    contract(23, 3, 50, "2024.01.01", "2025.01.31", 0, true, 0.25);
    // The confirmed purchase of 1200 for goods 105 is the cost to be divided; the window finds it
    // by month, department and item, and nobody types the sum.
    purchase(1, 1, 105, 1, 1200, "2024.03.31");
    auto *list = open<core::DictionaryListWindow>(core::OpenRequest(QStringLiteral("TfNuomIslPaskirst")));
    ASSERT_TRUE(list);
    press(core::ActionNaujas);
    auto *w = qobject_cast<rent::TfNuomIslPaskirstymas *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Nuomos paslaugų išlaidų paskirstymas - naujas");
    // The month is typed without its dot, and leaving the field turns "202403" into "2024.03".
    typeInto(w->edit("DBEditData"), "202403");
    QTest::keyClick(w->edit("DBEditData"), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(w->edit("DBEditData")->text(), "2024.03");
    typeInto(w->edit("DBEditPadalinys"), "3");
    QTest::keyClick(w->edit("DBEditPadalinys"), Qt::Key_Tab);
    typeInto(w->edit("DBEditIslKodas"), "5");
    QTest::keyClick(w->edit("DBEditIslKodas"), Qt::Key_Tab);   // to "Bendra suma"
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // to "Patvirtinti"
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // into the lines
    QApplication::processEvents();
    ASSERT_EQ(w->grid()->model()->rowCount(), 3) << prompter.texts().join('|').toStdString();
    // The tenant of the partial month gets the quantity 759.24 where a full month has 1200, and
    // 759.24 x 0.25 = 189.81.
    EXPECT_EQ(w->grid()->model()->index(1, 4).data().toString(), "759.24");
    EXPECT_EQ(w->grid()->model()->index(1, 6).data().toString(), "189.81");
    // The lines come to 600.00 + 189.81 + 300.00 = 1089.81, so 1200.00 - 1089.81 = 110.19 is still
    // undivided.
    EXPECT_EQ(w->edit("EditSkirtumas")->text().trimmed(), "110.19");
    // Once lines are listed the department can no longer be changed, since they were drawn up from
    // that department's contracts.
    EXPECT_TRUE(w->edit("DBEditPadalinys")->isReadOnly());
    QTest::mouseClick(w->spreadButton(), Qt::LeftButton);
    // The spread raises each line in proportion to its sum, by 1200 / 1089.81: 600.00 becomes
    // 660.67, 189.81 becomes 209.00 and 300.00 becomes 330.33. Together they make exactly 1200.00,
    // so no difference is left.
    EXPECT_EQ(w->grid()->model()->index(0, 6).data().toString(), "660.67");
    EXPECT_EQ(w->edit("EditSkirtumas")->text().trimmed(), "0.00");
    QTest::mouseClick(w->confirmBox(), Qt::LeftButton);
    press(core::ActionGerai);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    // After a confirmed document is saved its box is disabled, so the confirmation cannot be taken
    // back here, and the title loses the mark of a new document.
    EXPECT_FALSE(w->confirmBox()->isEnabled());
    EXPECT_EQ(w->windowTitle(), "Nuomos paslaugų išlaidų paskirstymas");
    // The key of a line is document, tenant, goods, contract and month.
    EXPECT_DOUBLE_EQ(stored("nuoma2.db", {1, 2, 105, 22, "2024.03"}, "suma"), 209.00);
    EXPECT_DOUBLE_EQ(stored("nuoma1.db", {1}, "Suma"), 1200.00);
    if (qEnvironmentVariableIsSet("RENT_GRAB")) w->grab().save(QStringLiteral("/tmp/rent_distribution.png"));
    w->close();
    QApplication::processEvents();
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    QApplication::processEvents();
    EXPECT_EQ(list->grid()->model()->rowCount(), 1);
}

// A month with no contract in force: the typed header meets the message in
// two sentences, each ended; nothing is listed.
TEST_F(RentWindows, DistributionWithNoTenantSaysSoInTwoSentences) {
    // The contract ends with 2024 and the month typed below is March 2025, so the department has a
    // contract but none that is in force.
    contract(21, 1, 100, "2024.01.01", "2024.12.31", 0, true, 0.50);
    auto *list = open<core::DictionaryListWindow>(core::OpenRequest(QStringLiteral("TfNuomIslPaskirst")));
    ASSERT_TRUE(list);
    press(core::ActionNaujas);
    auto *w = qobject_cast<rent::TfNuomIslPaskirstymas *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(w);
    typeInto(w->edit("DBEditData"), "202503");
    QTest::keyClick(w->edit("DBEditData"), Qt::Key_Tab);
    typeInto(w->edit("DBEditPadalinys"), "3");
    QTest::keyClick(w->edit("DBEditPadalinys"), Qt::Key_Tab);
    typeInto(w->edit("DBEditIslKodas"), "5");
    QTest::keyClick(w->edit("DBEditIslKodas"), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // into the lines
    QApplication::processEvents();
    EXPECT_EQ(w->grid()->model()->rowCount(), 0);
    // The whole list of messages is compared, so the test also fails if the message comes twice or
    // another one joins it.
    EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(
                                    "Už nurodytą laikotarpį sutarčių nėra.\nNuomininkai imami iš padalinio pardavimo "
                                    "sutarčių (su nuomojamu plotu), galiojančių tą mėnesį.")});
}

TEST_F(RentWindows, ControlReportRunByKeysFlagsTheTenantAboveTheCoefficient) {
    // Tenant 1: 120.00 on 40 m2 = 3.00 above 2.50; tenant 2: 90.00 on 60 m2 = 1.50.
    add("nuoma1.db", {{"nr", 1}, {"data", "2024.03"}, {"IslKodas", 5}, {"padalinys", 3}, {"paskirstyta", true}});
    add("nuoma2.db", {{"nr", 1}, {"Tpkodas", 1}, {"PrKodas", 105}, {"kiekis", 1200}, {"tarifas", 0.1}, {"suma", 120},
                      {"sutartis", 1}, {"data", "2024.03"}, {"NuomPlotas", 40}});
    add("nuoma2.db", {{"nr", 1}, {"Tpkodas", 2}, {"PrKodas", 105}, {"kiekis", 900}, {"tarifas", 0.1}, {"suma", 90},
                      {"sutartis", 2}, {"data", "2024.03"}, {"NuomPlotas", 60}});
    auto *query = open<rent::TfIslKontrolUzkl>(core::OpenRequest(QStringLiteral("TfIslKontrolUzkl")));
    ASSERT_TRUE(query);
    EXPECT_EQ(query->windowTitle(), "Netiesioginių išlaidų paskirstymo kontrolė");
    EXPECT_TRUE(query->RadioGroup1->button(0)->isChecked());
    EXPECT_TRUE(query->PadalinysEdit->hasFocus());
    // The fields are left by Return and by Down in turn, since both must lead on to the next
    // field. Each hasFocus check guards the typing after it, which would otherwise land in the
    // wrong field.
    typeKeys(query->PadalinysEdit, QStringLiteral("3"));
    QTest::keyClick(query->PadalinysEdit, Qt::Key_Return);
    ASSERT_TRUE(query->EditLaikotarpis->hasFocus());
    typeKeys(query->EditLaikotarpis, QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(query->EditLaikotarpis, Qt::Key_Down);
    ASSERT_TRUE(query->NuomosKoef1Edit->hasFocus());
    typeKeys(query->NuomosKoef1Edit, QStringLiteral("2.5"));
    // Return in the last field does two things: it brings the coefficient to two decimals and it
    // runs the report, which opens as the active window.
    QTest::keyClick(query->NuomosKoef1Edit, Qt::Key_Return);
    EXPECT_EQ(query->NuomosKoef1Edit->text(), "2.50");

    auto *report = qobject_cast<rent::TfIslKontrol *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->LabelPadalinys->text(), "Padalinys:3  Prekybos centras");
    EXPECT_EQ(report->LabelKoef->text(), "Koeficientas:  2.50");
    EXPECT_TRUE(report->LabelLaikotarpis->text().startsWith("Ataskaitinis laikotarpis: 2024.03.01"));
    const QAbstractItemModel *m = report->AtaskGrid->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), "Koeficientas");
    // The tenant above the coefficient is marked twice, by a star in the text and by bold type in
    // the grid. The star is part of the text and so reaches the printed page as well. The tenant
    // at 1.50 has no bold.
    EXPECT_EQ(m->index(0, 4).data().toString(), "   3.00*");
    EXPECT_TRUE(m->index(0, 4).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m->index(1, 4).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m->index(2, 1).data().toString(), "Iš viso:");
    EXPECT_EQ(m->index(2, 3).data().toString(), "     210.00");
    EXPECT_TRUE(toolbar->action(core::ActionSpausdinti)->isEnabled());
    // The report can be printed but has nothing to confirm, so the toolbar offers "Spausdinti" and
    // keeps "Gerai" disabled.
    EXPECT_FALSE(toolbar->action(core::ActionGerai)->isEnabled());
    if (!qEnvironmentVariableIsEmpty("RENT_GRAB")) report->grab().save(qEnvironmentVariable("RENT_GRAB"));

    // The print goes to a file in the temporary work folder, and the returned description of the
    // pages lets the test read the printed texts without opening the file.
    const core::PageDescription printed = report->PrintReport(QDir(workFolder()).filePath(QStringLiteral("k.pdf")));
    ASSERT_EQ(printed.pageCount(), 1);
    QStringList texts;
    for (const core::PageItem &i : printed.page(0))
        if (i.kind == core::PageItem::Kind::Text) texts << i.text;
    // The texts are compared whole, with their spaces. The printed head is the shorter "Koef.",
    // where the grid says "Koeficientas".
    for (const char *want : {"Lapas 1", "Koeficientas:  2.50", "Kodas", "Koef.", "A nuomininkas", "   3.00*", "Iš viso:"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want;

    // A second run opens a new report window.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(query->parentWidget()));
    QApplication::processEvents();
    // The query window stays open behind its report, so bringing it to the front and pressing
    // "Gerai" runs it again with the fields as they are. The first report must remain, which makes
    // two.
    press(core::ActionGerai);
    int reports = 0;
    for (QMdiSubWindow *s : area->subWindowList()) reports += qobject_cast<rent::TfIslKontrol *>(s->widget()) ? 1 : 0;
    EXPECT_EQ(reports, 2);
}

TEST_F(RentWindows, DistributionPrintedPageByPageAndEmptyWithTheHeadOnly) {
    // The amount of 500 is set below the 600 that the lines add up to, so the printed difference
    // has to come out negative. Document 2 gets no lines at all.
    add("nuoma1.db", {{"nr", 1}, {"data", "2024.03"}, {"IslKodas", 5}, {"padalinys", 3}, {"Suma", 500}});
    add("nuoma1.db", {{"nr", 2}, {"data", "2024.04"}, {"IslKodas", 5}, {"padalinys", 3}, {"Suma", 0}});
    for (int i = 1; i <= 120; ++i)
        add("nuoma2.db", {{"nr", 1}, {"Tpkodas", i}, {"PrKodas", 105}, {"kiekis", 10}, {"tarifas", 0.5}, {"suma", 5},
                          {"Dienos", 30}, {"sutartis", i}, {"data", "2024.03"}, {"NuomPlotas", 5}});
    // The texts are trimmed, so the expected values can be written without the spaces that align
    // them on the page.
    auto texts = [](const core::PageDescription &d, int page) {
        QStringList out;
        for (const core::PageItem &i : d.page(page))
            if (i.kind == core::PageItem::Kind::Text) out << i.text.trimmed();
        return out;
    };
    {
        // The window is built directly with the data folder and the document's number, without
        // registry or MDI area, because printing needs neither.
        rent::TfNuomIslPaskirstymas w(dataFolder(), 1);
        EXPECT_TRUE(w.offeredActions()[core::ActionSpausdinti]);
        const core::PageDescription d = w.PrintDocument(QDir(workFolder()).filePath(QStringLiteral("p.pdf")));
        ASSERT_GE(d.pageCount(), 2);  // 120 lines do not fit one page
        // Page number, title and column heads are looked for on every page, so a page taken out of
        // the stack can still be read.
        for (int p = 0; p < d.pageCount(); ++p) {
            const QStringList t = texts(d, p);
            EXPECT_TRUE(t.contains(QStringLiteral("Lapas %1").arg(p + 1))) << p;
            EXPECT_TRUE(t.contains("Nuomos paslaugų išlaidų paskirstymas už 2024.03")) << p;
            EXPECT_TRUE(t.contains("Pr.kodas")) << p;
        }
        const QStringList last = texts(d, d.pageCount() - 1);
        EXPECT_TRUE(last.contains("Iš viso:"));
        EXPECT_TRUE(last.contains("600.00"));  // 120 x 5.00
        EXPECT_TRUE(last.contains("-100.00"));  // 500.00 - 600.00
        // The total belongs to the last page alone; on an earlier page it would read as the sum of
        // that page.
        EXPECT_EQ(texts(d, 0).count("Iš viso:"), 0);
    }
    {
        // A document without lines still prints one page with its head, but without the total row,
        // which closes a list that is not there.
        rent::TfNuomIslPaskirstymas w(dataFolder(), 2);
        const core::PageDescription d = w.PrintDocument(QDir(workFolder()).filePath(QStringLiteral("e.pdf")));
        ASSERT_EQ(d.pageCount(), 1);
        EXPECT_TRUE(texts(d, 0).contains("Bendra suma:"));
        EXPECT_FALSE(texts(d, 0).contains("Iš viso:"));
    }
}

TEST_F(RentWindows, DistributionNavigationAsksAboutPendingChanges) {
    // The amounts 100, 200 and 300 tell the documents apart, and only number 1 is confirmed.
    for (int nr : {1, 2, 3})
        add("nuoma1.db", {{"nr", nr}, {"data", QStringLiteral("2024.0%1").arg(nr)}, {"IslKodas", 5}, {"padalinys", 3},
                          {"Suma", 100 * nr}, {"paskirstyta", nr == 1}});
    core::OpenRequest r(QStringLiteral("TfNuomIslPaskirstymas"));
    r.RecordKey = 2;
    auto *w = open<rent::TfNuomIslPaskirstymas>(r);
    ASSERT_TRUE(w);
    QLineEdit *nr = w->edit("DBEdit1");
    QLineEdit *suma = w->edit("DBEditSuma");
    const QStringList hints{"Pirmas įrašas", "Ankstesnis įrašas", "Kitas įrašas", "Paskutinis įrašas"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w->navigationButton(i)->toolTip(), hints.at(i));
    // The buttons count from 0 in the order of the hints: first, previous, next, last.
    auto click = [&](int i) {
        QTest::mouseClick(w->navigationButton(i), Qt::LeftButton);
        QApplication::processEvents();
    };
    click(0);
    EXPECT_EQ(nr->text(), "1");
    EXPECT_TRUE(w->model().isLocked());  // the confirmed one
    // Going back from the first document or on from the last stays where it is, without a message
    // and without wrapping round to the other end.
    click(1);  // already first
    EXPECT_EQ(nr->text(), "1");
    click(3);
    EXPECT_EQ(nr->text(), "3");
    click(2);  // already last
    EXPECT_EQ(nr->text(), "3");
    // None of the moves so far changed anything, so no question may have been asked; from here on
    // the questions are counted.
    EXPECT_TRUE(prompter.asked.empty());

    // A changed amount: "Atsisakyti" stays with the edit, "Ne" drops it, "Taip" saves it.
    typeInto(suma, "350");
    // Tab takes the typed amount out of the field into the model. Before that the document does
    // not count as changed, and the navigation would have nothing to ask about.
    QTest::keyClick(suma, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_TRUE(w->model().isModified());
    // The answer is scripted just before the click that raises the question. Cancel must stop the
    // move and keep the typed 350.00 in the field.
    prompter.answers = {core::Answer::Cancel};
    click(1);
    EXPECT_EQ(nr->text(), "3");
    EXPECT_EQ(suma->text(), "350.00");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.texts().value(0), "Dokumentas buvo pakeistas. Ar išsaugoti?");
    // "Ne" lets the move go on and throws the edit away, so the table keeps 300, and coming back
    // to document 3 shows 300.00 again.
    prompter.answers = {core::Answer::No};
    click(1);
    EXPECT_EQ(nr->text(), "2");
    EXPECT_DOUBLE_EQ(stored("nuoma1.db", {3}, "Suma"), 300);
    click(2);
    EXPECT_EQ(suma->text(), "300.00");
    typeInto(suma, "375");
    QTest::keyClick(suma, Qt::Key_Tab);
    QApplication::processEvents();
    prompter.answers = {core::Answer::Yes};
    // "Taip" saves before leaving: the window already shows document 1 while document 3 has 375 in
    // the table.
    click(0);
    EXPECT_EQ(nr->text(), "1");
    EXPECT_DOUBLE_EQ(stored("nuoma1.db", {3}, "Suma"), 375);
    // Three questions for three moves away from a changed document; the return to number 3 after
    // the edit was dropped must not have asked one.
    EXPECT_EQ(prompter.asked.size(), 3u);
}

TEST_F(RentWindows, DistributionListShowsTheConfirmedMarkAndTheDepartmentName) {
    // The fixture has a record for department 3 only, so department 4 is added to give the second
    // row a name to show.
    add("Padal.db", {{"Kodas", 4}, {"Pava", "Sandėlis"}});
    add("nuoma1.db", {{"nr", 1}, {"data", "2024.03"}, {"IslKodas", 5}, {"padalinys", 3}, {"Suma", 1200}, {"paskirstyta", true}});
    add("nuoma1.db", {{"nr", 2}, {"data", "2024.02"}, {"IslKodas", 6}, {"padalinys", 4}, {"Suma", 50}, {"paskirstyta", false}});
    auto *list = open<core::DictionaryListWindow>(core::OpenRequest(QStringLiteral("TfNuomIslPaskirst")));
    ASSERT_TRUE(list);
    const QAbstractItemModel *m = list->grid()->model();
    ASSERT_EQ(m->rowCount(), 2);
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c) titles << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Nr", "Data", "Išl.kodas", "Patv", "Padalinys", "Pavadinimas", "Suma"}));
    // The confirmed state is a yes or no field in the table, but the list shows it as "T" or as
    // nothing.
    EXPECT_EQ(m->index(0, 3).data().toString(), "T");
    EXPECT_EQ(m->index(1, 3).data().toString(), "");
    EXPECT_EQ(m->index(0, 5).data().toString(), "Prekybos centras");
    EXPECT_EQ(m->index(1, 5).data().toString(), "Sandėlis");
    EXPECT_EQ(m->index(0, 6).data().toString(), "1200.00");
}

TEST_F(RentWindows, DistributionReportRunByKeysGroupedByDepartment) {
    // The rows are written directly, so the report needs no contract, although the lines name the
    // contracts 21 and 22.
    add("nuoma1.db", {{"nr", 1}, {"data", "2024.03"}, {"IslKodas", 5}, {"padalinys", 3}, {"paskirstyta", true}});
    add("nuoma2.db", {{"nr", 1}, {"Tpkodas", 1}, {"PrKodas", 105}, {"kiekis", 1200}, {"tarifas", 0.5}, {"suma", 660.67},
                      {"sutartis", 21}, {"data", "2024.03"}, {"NuomPlotas", 100}});
    add("nuoma2.db", {{"nr", 1}, {"Tpkodas", 2}, {"PrKodas", 105}, {"kiekis", 759.24}, {"tarifas", 0.25}, {"suma", 209},
                      {"sutartis", 22}, {"data", "2024.03"}, {"NuomPlotas", 50}});
    auto *query = open<rent::TfNuomIslaidUzkl>(core::OpenRequest(QStringLiteral("TfNuomIslaidUzkl")));
    ASSERT_TRUE(query);
    EXPECT_EQ(query->windowTitle(), "Nuomos paslaugų išlaidų paskirstymas");
    EXPECT_EQ(query->ComboBoxGrupavimas->currentText(), "");
    ASSERT_TRUE(query->EditLaikotarpis->hasFocus());
    typeKeys(query->EditLaikotarpis, QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(query->EditLaikotarpis, Qt::Key_Return);
    ASSERT_TRUE(query->KlientasEdit->hasFocus());
    // The client is left empty, which means every tenant and appears in the report as "Klientas:
    // Visi". The item is left empty in the same way.
    QTest::keyClick(query->KlientasEdit, Qt::Key_Return);
    ASSERT_TRUE(query->PadalinysEdit->hasFocus());
    typeKeys(query->PadalinysEdit, QStringLiteral("3"));
    QTest::keyClick(query->PadalinysEdit, Qt::Key_Return);
    ASSERT_TRUE(query->IslaidaEdit->hasFocus());
    QTest::keyClick(query->IslaidaEdit, Qt::Key_Return);
    ASSERT_TRUE(query->ComboBoxGrupavimas->hasFocus());
    // Index 1 is grouping by department; index 0, the default, is an empty text for no grouping.
    // Return in this last field runs the report.
    query->ComboBoxGrupavimas->setCurrentIndex(1);
    QTest::keyClick(query->ComboBoxGrupavimas, Qt::Key_Return);

    auto *report = qobject_cast<rent::TfNuomIslaidAtask *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->windowTitle(), "Nuomos paslaugų išlaidų paskirstymas - (tik patvirtinti)");
    EXPECT_EQ(report->LabelPadalinys->text(), "Padalinys: 3  Prekybos centras");
    EXPECT_EQ(report->LabelKlientas->text(), "Klientas: Visi");
    const QAbstractItemModel *m = report->AtaskGrid->model();
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "                   Turinys");
    // The five rows are the department's heading, the item, the department's sum, an empty row and
    // the total.
    ASSERT_EQ(m->rowCount(), 5);
    EXPECT_EQ(m->index(0, 1).data().toString(), "Prekybos centras");
    EXPECT_EQ(m->index(1, 1).data().toString(), "Šildymas");
    // The two lines are merged into one item row: 1200 + 759.24 = 1959.24 and 660.67 + 209.00 =
    // 869.67. The department has this one item, so its sum in the next row is the same.
    EXPECT_EQ(m->index(1, 3).data().toString(), "1959.24");
    EXPECT_EQ(m->index(1, 5).data().toString(), "869.67");
    EXPECT_EQ(m->index(2, 5).data().toString(), "869.67");
    EXPECT_EQ(m->index(4, 4).data().toString(), "Iš viso:");
    EXPECT_TRUE(toolbar->action(core::ActionSpausdinti)->isEnabled());
    EXPECT_FALSE(toolbar->action(core::ActionGerai)->isEnabled());
    if (!qEnvironmentVariableIsEmpty("RENT_GRAB")) report->grab().save(qEnvironmentVariable("RENT_GRAB"));

    const core::PageDescription printed = report->PrintReport(QDir(workFolder()).filePath(QStringLiteral("r.pdf")));
    ASSERT_EQ(printed.pageCount(), 1);
    QStringList texts;
    for (const core::PageItem &i : printed.page(0))
        if (i.kind == core::PageItem::Kind::Text) texts << i.text.trimmed();
    // The grid's head has leading spaces, but the printed texts were trimmed above, so plain
    // "Turinys" is enough here.
    for (const char *want : {"Lapas 1", "Nuomos paslaugų išlaidų paskirstymas - (tik patvirtinti)", "Klientas: Visi",
                             "Turinys", "Tarifas", "Prekybos centras", "Šildymas", "869.67", "Iš viso:"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want;
}

TEST_F(RentWindows, RentInvoicesFormedUnselectedRenumberedAndWritten) {
    // The invoices need a VAT rate of 21 for the goods and the number last used, 5000, from which
    // the first invoice gets 5001.
    add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}});
    add("prekes.db", {{"PrKodas", 205}, {"PrPav", "Nuoma"}, {"Vienet", "kv.m"}, {"PVMKodas", 1}});
    add("PARDSASK.DB", {{"Faktnr", 5000}});
    add("nuoma1.db", {{"nr", 1}, {"data", "2024.03"}, {"IslKodas", 5}, {"padalinys", 3}, {"paskirstyta", true}});
    const double amounts[] = {660.67, 209.00, 330.33};
    for (int c = 1; c <= 3; ++c)
        add("nuoma2.db", {{"nr", 1}, {"Tpkodas", c}, {"PrKodas", 205}, {"kiekis", 1200}, {"tarifas", 0.5},
                          {"suma", amounts[c - 1]}, {"sutartis", 20 + c}, {"data", "2024.03"}});
    auto *w = open<rent::TfNuomFaktForm>(core::OpenRequest(QStringLiteral("TfNuomFaktForm")));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Pardavimo faktūrų už nuomos paslaugas formavimas");
    // Month and invoice date are offered from the held clock, 20 March 2024. "Gerai" stays
    // disabled until there are invoices to write.
    EXPECT_EQ(w->EditData->text(), "2024.03");
    EXPECT_EQ(w->EditFaktData->text(), "2024.03.20");
    EXPECT_EQ(w->EditNr->text(), "5001");
    EXPECT_FALSE(toolbar->action(core::ActionGerai)->isEnabled());
    ASSERT_TRUE(w->EditData->hasFocus());
    // A bare month number is enough: leaving the field completes "3" with the current year to
    // "2024.03".
    typeInto(w->EditData, "3");
    QTest::keyClick(w->EditData, Qt::Key_Return);
    EXPECT_EQ(w->EditData->text(), "2024.03");
    ASSERT_TRUE(w->EditPadalinys->hasFocus());
    typeKeys(w->EditPadalinys, "3");
    QTest::keyClick(w->EditPadalinys, Qt::Key_Return);
    QTest::keyClick(w->EditFaktData, Qt::Key_Return);
    ASSERT_TRUE(w->EditNr->hasFocus());
    // Return in the last field forms the invoices and moves the focus into the grid, one invoice
    // for each tenant of the confirmed distribution.
    QTest::keyClick(w->EditNr, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(w->SMDBGrid1->hasFocus());
    const QAbstractItemModel *m = w->SMDBGrid1->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), "Pažym.");
    EXPECT_EQ(m->index(1, 3).data().toString(), "B nuomininkas");
    // The net sum is 660.67 + 209.00 + 330.33 = 1200.00, VAT at 21 % is 252.00, and together they
    // are 1452.00. The last field counts the selected invoices.
    EXPECT_EQ(w->Edit1->text(), "       1200.00");
    EXPECT_EQ(w->Edit2->text(), "        252.00");
    EXPECT_EQ(w->Edit3->text(), "       1452.00");
    EXPECT_EQ(w->Edit4->text(), "     3");
    EXPECT_TRUE(toolbar->action(core::ActionGerai)->isEnabled());

    // The second invoice unselected by Space, then dropped and the rest renumbered.
    QTest::keyClick(w->SMDBGrid1, Qt::Key_Down);
    // Space takes the mark off the current row but leaves the row in the list. The totals follow
    // at once: 1200.00 - 209.00 = 991.00.
    QTest::keyClick(w->SMDBGrid1, Qt::Key_Space);
    EXPECT_EQ(w->Edit4->text(), "     2");
    EXPECT_EQ(w->Edit1->text(), "        991.00");
    QTest::mouseClick(w->PerNumeruotiButton, Qt::LeftButton);
    ASSERT_EQ(m->rowCount(), 2);
    // Renumbering removes the unmarked invoice and closes the gap, so tenant 3 moves from 5003 to
    // 5002 and no number is left unused.
    EXPECT_EQ(m->index(1, 0).data().toInt(), 5002);
    EXPECT_EQ(m->index(1, 2).data().toInt(), 3);
    // The second page shows the lines of the invoice current in the grid, so the row is chosen
    // before the page is turned. The label includes VAT: 330.33 x 1.21 = 399.70.
    w->SMDBGrid1->setCurrentIndex(m->index(1, 0));
    w->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(w->DBGrid1->model()->index(0, 5).data().toString(), "330.33");
    EXPECT_EQ(w->LabelBsuma->text(), "Bendra suma 399.70");
    if (!qEnvironmentVariableIsEmpty("RENT_GRAB")) w->grab().save(qEnvironmentVariable("RENT_GRAB"));

    // Writing asks for a confirmation first, so "Taip" has to be scripted before the button is
    // pressed. When the invoices are written the window closes by itself.
    prompter.answers = {core::Answer::Yes};
    press(core::ActionGerai);
    QApplication::processEvents();
    EXPECT_TRUE(area->subWindowList().isEmpty());
    // The stored sum includes VAT: 660.67 x 1.21 = 799.41.
    EXPECT_DOUBLE_EQ(stored("pard1.db", {5001}, "Suma"), 799.41);
    EXPECT_DOUBLE_EQ(stored("pard1.db", {5002}, "Suma"), 399.70);
    const auto counter = testsupport::ReadRows(dataFolder(), QStringLiteral("PARDSASK.DB"));
    ASSERT_FALSE(counter.isEmpty());
    // The counter must end at the last number really used, 5002, or the next run would offer a
    // number that is already taken.
    EXPECT_EQ(counter.first().integer("Faktnr"), 5002);
}

TEST_F(RentWindows, TariffsPrintedPageByPageWithTheAreasAtTheEnd) {
    // The contracts 101 to 220 go round the tenants: 1 + n % 3 gives 2, 3, 1 and so on, so each
    // tenant has 40 of them.
    for (int n = 1; n <= 120; ++n) contract(100 + n, 1 + n % 3, 10, "2024.01.01", "2024.12.31");
    auto *w = open<rent::TfNuomIslTarifai>(core::OpenRequest(QStringLiteral("TfNuomIslTarifai")));
    ASSERT_TRUE(w);
    EXPECT_TRUE(toolbar->action(core::ActionSpausdinti)->isEnabled());
    EXPECT_EQ(w->excelButton()->toolTip(), "Ataskaitą į EXCEL");
    typeInto(w->departmentEdit(), "3");
    QTest::keyClick(w->departmentEdit(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(w->grid()->model()->rowCount(), 120);
    auto texts = [](const core::PageDescription &d, int page) {
        QStringList out;
        for (const core::PageItem &i : d.page(page))
            if (i.kind == core::PageItem::Kind::Text) out << i.text.trimmed();
        return out;
    };
    const core::PageDescription d = w->PrintTariffs(QDir(workFolder()).filePath(QStringLiteral("t.pdf")));
    ASSERT_GE(d.pageCount(), 2);
    // Title with date, department and column heads are repeated on each page along with the page's
    // number.
    for (int p = 0; p < d.pageCount(); ++p) {
        const QStringList t = texts(d, p);
        EXPECT_TRUE(t.contains(QStringLiteral("Lapas %1").arg(p + 1))) << p;
        EXPECT_TRUE(t.contains("Nuomos išlaidų tarifai - 2024.03.20")) << p;
        EXPECT_TRUE(t.contains("Padalinys: 3  Prekybos centras")) << p;
        EXPECT_TRUE(t.contains("Tarifas2")) << p;
    }
    const QStringList first = texts(d, 0);
    // The list starts with contract 101 on the first page, while the areas, which sum up the whole
    // list, appear only after its end.
    EXPECT_TRUE(first.contains("101"));
    EXPECT_FALSE(first.contains("Bendras išnuomotas plotas"));
    const QStringList last = texts(d, d.pageCount() - 1);
    EXPECT_TRUE(last.contains("Bendras išnuomotas plotas"));
    EXPECT_TRUE(last.contains("1200.00"));  // 120 x 10
    // Tenant 3 (every third contract) is the special client: 40 x 10.
    EXPECT_TRUE(last.contains("Išskirtinių klientų išnuomotas plotas       400.00"));
    EXPECT_TRUE(last.contains("400.00"));
}

}  // namespace

// The windows that work with tenants say where tenants and their areas come
// from: the sales contracts.
TEST_F(RentWindows, TheTenantWindowsSayTenantsComeFromTheSalesContracts) {
    const auto says = [](QWidget *w) {
        // Both phrases must stand in one label, and the label must be visible; a hint that exists
        // but is hidden would not help the user.
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->isVisible() && l->text().contains(QStringLiteral("pardavimo sutarčių")) &&
                l->text().contains(QStringLiteral("Nuomojamas plotas")))
                return true;
        return false;
    };
    QWidget *tariffs = open<rent::TfNuomIslTarifai>(core::OpenRequest(QStringLiteral("TfNuomIslTarifai")));
    ASSERT_TRUE(tariffs);
    EXPECT_TRUE(says(tariffs));
    QWidget *forming = open<rent::TfNuomFaktForm>(core::OpenRequest(QStringLiteral("TfNuomFaktForm")));
    ASSERT_TRUE(forming);
    EXPECT_TRUE(says(forming));
    auto *list = open<core::DictionaryListWindow>(core::OpenRequest(QStringLiteral("TfNuomIslPaskirst")));
    ASSERT_TRUE(list);
    // The distribution window is reached through the list and its "Naujas" action, so the hint is
    // checked on a new document, before a tenant is listed.
    press(core::ActionNaujas);
    auto *distribution = qobject_cast<rent::TfNuomIslPaskirstymas *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(distribution);
    EXPECT_TRUE(says(distribution));
}
