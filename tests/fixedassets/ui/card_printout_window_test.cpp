/*
 * Drives the card printout window by keys and actions, from the card editor's print menu to the
 * prepared form rows. The fixture replaces the showFormList hook with one that notes the form type
 * and prepares a container at once, so the test reads the rows without a viewer. One window then
 * goes through a filled range, an empty range and an invalid date in that order; the later checks
 * rely on formLists still holding its single entry.
 */
#include "fa_window_fixture.h"

#include "fixedassets/report_company.h"

#include "core/text_helpers.h"
#include "fixedassets/ui/card_editor_window.h"
#include "fixedassets/ui/reports/card_printout_window.h"
#include "printforms/container.h"
#include "printforms/printing.h"
#include "printforms/registry.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>

#include <gtest/gtest.h>

using namespace fixedassets;

namespace {

class CardPrintoutWindow : public fatest::ReportCompany<fatest::WindowFixture> {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        addReportCompany();
        printforms::PrintingWindows p;
        p.showFormList = [this](int type, int copies, const printforms::PrintSource *source) {
            formLists << type;
            container = printforms::CreateContainer(type);
            // A failed assertion leaves only this lambda; the test itself goes on until its own
            // check of container.
            ASSERT_TRUE(container) << type;
            container->prepare(copies, source);
        };
        printforms::SetPrintingWindows(p);
    }
    void TearDown() override {
        // The container goes while the base fixture is still up. The hooks go too, because the
        // lambda holds this fixture's address.
        container.reset();
        printforms::SetPrintingWindows({});
        WindowFixture::TearDown();
    }
    QList<int> formLists;
    std::unique_ptr<printforms::Container> container;
};

TEST_F(CardPrintoutWindow, FromTheCardEditorByKeysPrintsType67) {
    core::OpenRequest r(QStringLiteral("TfrmITElmKrt"));
    r.RecordKey = QStringLiteral("205");
    auto *editor = open<TfrmITElmKrt>(r);
    ASSERT_TRUE(editor);
    QAction *all = nullptr;
    for (QAction *a : editor->printMenu()->actions())
        if (a->text() == "Visos korteles") all = a;
    ASSERT_TRUE(all);
    all->trigger();
    QApplication::processEvents();
    TfrmITKortSp *w = nullptr;
    for (QMdiSubWindow *sub : area->subWindowList())
        if (auto *k = qobject_cast<TfrmITKortSp *>(sub->widget())) w = k;
    ASSERT_TRUE(w);
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), "IT kortelių spausdinimas");
    EXPECT_EQ(w->Edit3->text(), "2025.06.15");
    // The date, Enter, "Nuo", Enter, "Iki".
    typeInto(w->Edit3, "2024.07.01");
    QTest::keyClick(w->Edit3, Qt::Key_Return);
    EXPECT_TRUE(w->Edit1->hasFocus());
    typeKeys(w->Edit1, "205");
    QTest::keyClick(w->Edit1, Qt::Key_Return);
    EXPECT_TRUE(w->Edit2->hasFocus());
    // The same number in both fields narrows the range to one card, hence the single row below.
    typeKeys(w->Edit2, "205");
    press(core::ActionGerai);
    EXPECT_EQ(formLists, QList<int>{67});
    ASSERT_TRUE(container);
    ASSERT_EQ(container->rows().count(), 1);
    EXPECT_EQ(container->rows().at(0).GetValue(101), "205");
    // This comparison includes the padding, while field 130 is trimmed first.
    EXPECT_EQ(container->rows().at(0).GetValue(129), core::PadNumberLeft("248.00", 12));
    EXPECT_EQ(container->rows().at(0).GetValue(130).trimmed(), "2392.00");

    // A range without cards: nothing shown, the focus in "Nuo".
    typeInto(w->Edit1, "300");
    w->Edit2->clear();
    press(core::ActionSpausdinti);
    EXPECT_EQ(formLists.size(), 1);
    EXPECT_TRUE(w->Edit1->hasFocus());
    // A date that is no date: the conversion message.
    typeInto(w->Edit3, "x");
    // Called directly because the false result is checked here, besides the message.
    EXPECT_FALSE(w->StartPrintout()) << w->Edit3->text().toStdString();
    EXPECT_EQ(formLists.size(), 1);
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_EQ(prompter_.texts().last(), "Neteisingai įvedėte duomenis. Taisykite !!! ");
    press(core::ActionNutraukti);
    for (QMdiSubWindow *sub : area->subWindowList()) EXPECT_FALSE(qobject_cast<TfrmITKortSp *>(sub->widget()));
}

}  // namespace
