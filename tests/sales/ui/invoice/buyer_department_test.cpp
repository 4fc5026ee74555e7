// The buyer's department of a sales invoice (page "Kita", "Pirkėjo
// padalinys") as a person fills it: "+" shows the departments of the
// invoice's buyer only ("Pasirinkti kliento padalinį"), the one chosen by
// the keys comes into the field and is taken as a typed code is (its name
// beside it, stored with the invoice); "*" in the buyer's code lists every
// client's departments and takes both the department and its client.
#include "sales/invoice_fixture.h"

#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "core/widgets/sort_grid.h"
#include "sales/ui/invoice_window.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using sales::TPardavimas;

class BuyerDepartment : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        addSellingCompany(9.0);
        addRow("Pirktiek.db", {{"Tpkodas", 6}, {"TPav", "UAB Du"}, {"Ksask1", "2410"}});
        // A posted invoice of buyer 5: its buyer's department is the one
        // edit it still takes.
        addInvoice(1, {{"TpKodas", 5}, {"TPav", "UAB Pirkėjas"}, {"PKodas", 1}, {"TPoz", "T"}, {"BuhPoz", true}});
        for (const auto &[client, code, name] : {std::tuple{5, 1, "Sandėlis Kaune"}, {5, 2, "Parduotuvė Vilniuje"},
                                                  {6, 3, "Kitas sandėlis"}})
            addRow("tiekpadal.db", {{"TpKodas", client}, {"PadalKodas", code}, {"Pavadinimas", name}});
    }
    void TearDown() override {
        core::destroyPickerWindows();
        core::resetSpecialPickState();
        InvoiceFixture::TearDown();
    }
    // The invoice of that number, a new one for 0.
    std::unique_ptr<TPardavimas> open(int number) {
        core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
        r.DocumentToOpen = number;
        r.NewRecordRequested = number == 0;
        r.ListIndexFields = "FaktNr";
        auto w = std::make_unique<TPardavimas>(r);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // The page "Kita" by a click on its tab, then a click into the field.
    static void clickInto(TPardavimas &w, QLineEdit *field) {
        QTabBar *tabs = w.TabbedNote->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("Kita"))
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        QApplication::processEvents();
        QTest::mouseClick(field, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The picker shown: its rows as "code name" (or "code name client").
    static QStringList pickerRows() {
        core::TfPasKlientoPadal &p = core::clientDepartmentPicker();
        QStringList out;
        if (!p.isVisible()) return out;
        const QAbstractItemModel *m = p.grid()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString().trimmed();
            out << cells.join(u'|');
        }
        return out;
    }
    // The keys in the picker's list: down `steps` rows, then Enter; the
    // invoice active again, as the window manager makes it once the picker
    // is gone.
    static void choose(TPardavimas &w, int steps) {
        core::TfPasKlientoPadal &p = core::clientDepartmentPicker();
        for (int i = 0; i < steps; ++i) QTest::keyClick(p.grid(), Qt::Key_Down);
        QTest::keyClick(p.grid(), Qt::Key_Return);
        QApplication::processEvents();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

TEST_F(BuyerDepartment, PlusListsTheBuyersDepartmentsAndTheChoiceIsTakenAsATypedCode) {
    auto w = open(1);
    clickInto(*w, w->EditPirkPadal);
    QTest::keyClicks(w->EditPirkPadal, QStringLiteral("+"));
    QApplication::processEvents();
    core::TfPasKlientoPadal &picker = core::clientDepartmentPicker();
    ASSERT_TRUE(picker.isVisible()) << prompter_.texts().join(u'|').toStdString();
    EXPECT_EQ(picker.windowTitle(), "Pasirinkti kliento padalinį");
    EXPECT_EQ(pickerRows(), (QStringList{"2|Parduotuvė Vilniuje|UAB Pirkėjas", "1|Sandėlis Kaune|UAB Pirkėjas"}));
    choose(*w, 1);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(w->EditPirkPadal->text(), "1");
    // Left as a typed code is left: taken, its name shown.
    EXPECT_EQ(QApplication::focusWidget(), w->EditPirkPadal);
    QTest::keyClick(w->EditPirkPadal, Qt::Key_Tab);
    QApplication::processEvents();
    auto *name = w->findChild<QLabel *>(QStringLiteral("PirkPadalName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Sandėlis Kaune");
    EXPECT_EQ(w->model().header.TpPadalinys, 1);
    EXPECT_TRUE(w->model().changed);
    QTest::mouseClick(w->SBtn5, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(testsupport::FieldTexts(dataFolder(), "pard1.db", {"FaktNr", "TpPadalinys", "TPav"}),
              QStringList{"1|1|UAB Pirkėjas  (Sandėlis Kaune)"})
        << prompter_.texts().join(u'|').toStdString();

    // A code typed the same way: the buyer's own department found by name.
    clickInto(*w, w->EditPirkPadal);
    w->EditPirkPadal->selectAll();
    QTest::keyClicks(w->EditPirkPadal, QStringLiteral("2"));
    QTest::keyClick(w->EditPirkPadal, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(name->text(), "Parduotuvė Vilniuje");
    EXPECT_EQ(w->model().header.TpPadalinys, 2);
}

TEST_F(BuyerDepartment, StarInTheBuyerListsEveryClientsDepartmentsAndTakesBoth) {
    auto w = open(0);
    QTest::mouseClick(w->EditPirkejas, Qt::LeftButton);
    QTest::keyClicks(w->EditPirkejas, QStringLiteral("*"));
    QApplication::processEvents();
    ASSERT_TRUE(core::clientDepartmentPicker().isVisible()) << prompter_.texts().join(u'|').toStdString();
    EXPECT_EQ(pickerRows(), (QStringList{"3|Kitas sandėlis|UAB Du", "2|Parduotuvė Vilniuje|UAB Pirkėjas",
                                         "1|Sandėlis Kaune|UAB Pirkėjas"}));
    choose(*w, 0);
    EXPECT_EQ(w->EditPirkejas->text(), "6");
    EXPECT_EQ(w->EditPirkejoPav->text(), "UAB Du");
    EXPECT_EQ(w->EditPirkPadal->text(), "3");
    EXPECT_EQ(w->model().header.TpKodas, 6);
    EXPECT_EQ(w->model().header.TpPadalinys, 3);
    // "+" in the department afterwards lists the new buyer's only.
    clickInto(*w, w->EditPirkPadal);
    QTest::keyClicks(w->EditPirkPadal, QStringLiteral("+"));
    QApplication::processEvents();
    EXPECT_EQ(pickerRows(), QStringList{"3|Kitas sandėlis|UAB Du"});
    choose(*w, 0);
    EXPECT_EQ(w->EditPirkejas->text(), "6");
    EXPECT_EQ(w->EditPirkPadal->text(), "3");
}

}  // namespace
