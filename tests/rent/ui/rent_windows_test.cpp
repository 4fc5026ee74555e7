// The rent windows as a person uses them: the expense-item list and card,
// the tariff window typed into, recomputed by its button and saved by "Gerai".
#include "../rent_fixture.h"

#include "core/prompter.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/pick_list.h"
#include "platform/db/table.h"
#include "rent/ui/rent_module.h"
#include "rent/ui/control_windows.h"
#include "rent/ui/distribution_window.h"
#include "rent/ui/tariffs_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFont>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RentWindows : public renttest::RentFixture {
protected:
    void SetUp() override {
        RentFixture::SetUp();
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        rent::RentModule().registerWindows(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(1100, 800);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    void TearDown() override {
        area->closeAllSubWindows();
        QApplication::processEvents();
        core::destroyPickListWindow();
        host.reset();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        RentFixture::TearDown();
    }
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
            if (c.unicode() < 128) {
                QTest::keyClick(w, c.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    static void typeInto(QWidget *edit, const QString &text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        typeKeys(edit, text);
    }
    double stored(const char *table, const QVariantList &key, const char *field) {
        db::Table t(dataFolder(), QString::fromLatin1(table));
        t.open(db::OpenMode::ReadOnly);
        EXPECT_TRUE(t.findKey(key)) << table;
        return t.field(QString::fromLatin1(field)).asFloat();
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
    EXPECT_EQ(card->edit("Kodas")->text(), "10");
    typeInto(card->edit("Tekstas"), QStringLiteral("Šiukšlių išvežimas"));
    QTest::keyClick(card->edit("Tekstas"), Qt::Key_Return);
    typeInto(card->edit("Mvnt"), QStringLiteral("mėn"));
    QAbstractButton *byArea = card->radioGroup("Budas")->button(2);
    byArea->setFocus();
    QTest::keyClick(byArea, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_EQ(area->activeSubWindow()->widget(), card);
    press(core::ActionGerai);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    db::Table t(dataFolder(), "nuomisl.db");
    t.open(db::OpenMode::ReadOnly);
    ASSERT_TRUE(t.findKey({10}));
    EXPECT_EQ(t.field("Tekstas").asString(), QStringLiteral("Šiukšlių išvežimas"));
    EXPECT_EQ(t.field("Mvnt").asString(), QStringLiteral("mėn"));
    EXPECT_EQ(t.field("Budas").asInteger(), 2);
    EXPECT_EQ(t.field("Pozymis").asInteger(), 0);
    card->close();
    QApplication::processEvents();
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
    EXPECT_EQ(w->totalAreaText(), "     190.00");
    // The third tenant's area typed as 50 in its cell.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(2, 3));
    typeKeys(grid, "5");
    typeKeys(QApplication::focusWidget(), "0");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->model()->index(2, 3).data().toString(), "50.00");
    EXPECT_EQ(w->totalAreaText(), "     200.00");
    EXPECT_EQ(w->specialAreaText(), "      50.00");
    QTest::mouseClick(w->recalcButton(), Qt::LeftButton);
    QApplication::processEvents();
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
    if (qEnvironmentVariableIsSet("RENT_GRAB")) w->grab().save(QStringLiteral("/tmp/rent_tariffs.png"));
    // Closing asks nothing once saved.
    w->close();
    QApplication::processEvents();
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(RentWindows, DistributionTypedSpreadConfirmedAndSaved) {
    contract(21, 1, 100, "2024.01.01", "2024.12.31", 0, true, 0.50);
    contract(22, 2, 50, "2024.03.11", "2024.12.31", 0, true, 0.25);
    contract(23, 3, 50, "2024.01.01", "2025.01.31", 0, true, 0.25);
    purchase(1, 1, 105, 1, 1200, "2024.03.31");
    auto *list = open<core::DictionaryListWindow>(core::OpenRequest(QStringLiteral("TfNuomIslPaskirst")));
    ASSERT_TRUE(list);
    press(core::ActionNaujas);
    auto *w = qobject_cast<rent::TfNuomIslPaskirstymas *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Nuomos paslaugų išlaidų paskirstymas - naujas");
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
    EXPECT_EQ(w->grid()->model()->index(1, 4).data().toString(), "759.24");
    EXPECT_EQ(w->grid()->model()->index(1, 6).data().toString(), "189.81");
    EXPECT_EQ(w->edit("EditSkirtumas")->text().trimmed(), "110.19");
    EXPECT_TRUE(w->edit("DBEditPadalinys")->isReadOnly());
    QTest::mouseClick(w->spreadButton(), Qt::LeftButton);
    EXPECT_EQ(w->grid()->model()->index(0, 6).data().toString(), "660.67");
    EXPECT_EQ(w->edit("EditSkirtumas")->text().trimmed(), "0.00");
    QTest::mouseClick(w->confirmBox(), Qt::LeftButton);
    press(core::ActionGerai);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    EXPECT_FALSE(w->confirmBox()->isEnabled());
    EXPECT_EQ(w->windowTitle(), "Nuomos paslaugų išlaidų paskirstymas");
    EXPECT_DOUBLE_EQ(stored("nuoma2.db", {1, 2, 105, 22, "2024.03"}, "suma"), 209.00);
    EXPECT_DOUBLE_EQ(stored("nuoma1.db", {1}, "Suma"), 1200.00);
    if (qEnvironmentVariableIsSet("RENT_GRAB")) w->grab().save(QStringLiteral("/tmp/rent_distribution.png"));
    w->close();
    QApplication::processEvents();
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    QApplication::processEvents();
    EXPECT_EQ(list->grid()->model()->rowCount(), 1);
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
    typeKeys(query->PadalinysEdit, QStringLiteral("3"));
    QTest::keyClick(query->PadalinysEdit, Qt::Key_Return);
    ASSERT_TRUE(query->EditLaikotarpis->hasFocus());
    typeKeys(query->EditLaikotarpis, QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(query->EditLaikotarpis, Qt::Key_Down);
    ASSERT_TRUE(query->NuomosKoef1Edit->hasFocus());
    typeKeys(query->NuomosKoef1Edit, QStringLiteral("2.5"));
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
    EXPECT_EQ(m->index(0, 4).data().toString(), "   3.00*");
    EXPECT_TRUE(m->index(0, 4).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m->index(1, 4).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m->index(2, 1).data().toString(), "Iš viso:");
    EXPECT_EQ(m->index(2, 3).data().toString(), "     210.00");
    EXPECT_TRUE(toolbar->action(core::ActionSpausdinti)->isEnabled());
    EXPECT_FALSE(toolbar->action(core::ActionGerai)->isEnabled());
    if (!qEnvironmentVariableIsEmpty("RENT_GRAB")) report->grab().save(qEnvironmentVariable("RENT_GRAB"));

    const core::PageDescription printed = report->PrintReport(QDir(workFolder()).filePath(QStringLiteral("k.pdf")));
    ASSERT_EQ(printed.pageCount(), 1);
    QStringList texts;
    for (const core::PageItem &i : printed.page(0))
        if (i.kind == core::PageItem::Kind::Text) texts << i.text;
    for (const char *want : {"Lapas 1", "Koeficientas:  2.50", "Kodas", "Koef.", "A nuomininkas", "   3.00*", "Iš viso:"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want;

    // A second run opens a new report window.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(query->parentWidget()));
    QApplication::processEvents();
    press(core::ActionGerai);
    int reports = 0;
    for (QMdiSubWindow *s : area->subWindowList()) reports += qobject_cast<rent::TfIslKontrol *>(s->widget()) ? 1 : 0;
    EXPECT_EQ(reports, 2);
}

TEST_F(RentWindows, DistributionPrintedPageByPageAndEmptyWithTheHeadOnly) {
    add("nuoma1.db", {{"nr", 1}, {"data", "2024.03"}, {"IslKodas", 5}, {"padalinys", 3}, {"Suma", 500}});
    add("nuoma1.db", {{"nr", 2}, {"data", "2024.04"}, {"IslKodas", 5}, {"padalinys", 3}, {"Suma", 0}});
    for (int i = 1; i <= 120; ++i)
        add("nuoma2.db", {{"nr", 1}, {"Tpkodas", i}, {"PrKodas", 105}, {"kiekis", 10}, {"tarifas", 0.5}, {"suma", 5},
                          {"Dienos", 30}, {"sutartis", i}, {"data", "2024.03"}, {"NuomPlotas", 5}});
    auto texts = [](const core::PageDescription &d, int page) {
        QStringList out;
        for (const core::PageItem &i : d.page(page))
            if (i.kind == core::PageItem::Kind::Text) out << i.text.trimmed();
        return out;
    };
    {
        rent::TfNuomIslPaskirstymas w(dataFolder(), 1);
        EXPECT_TRUE(w.offeredActions()[core::ActionSpausdinti]);
        const core::PageDescription d = w.PrintDocument(QDir(workFolder()).filePath(QStringLiteral("p.pdf")));
        ASSERT_GE(d.pageCount(), 2);  // 120 lines do not fit one page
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
        EXPECT_EQ(texts(d, 0).count("Iš viso:"), 0);
    }
    {
        rent::TfNuomIslPaskirstymas w(dataFolder(), 2);
        const core::PageDescription d = w.PrintDocument(QDir(workFolder()).filePath(QStringLiteral("e.pdf")));
        ASSERT_EQ(d.pageCount(), 1);
        EXPECT_TRUE(texts(d, 0).contains("Bendra suma:"));
        EXPECT_FALSE(texts(d, 0).contains("Iš viso:"));
    }
}

}  // namespace
