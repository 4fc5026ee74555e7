// The register of acquired goods windows as a person uses them: the
// registered query window driven by keys (a typed period, Enter through the
// edits, '+' opening the category list, a bad list refused with message 3),
// the register window's grid edited by keys, the edit reaching the CSV file
// but not the four totals, two windows keeping their own tables and forms.
#include "reports/trade/journal_fixture.h"

#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "printforms/printing.h"
#include "reports/ui/acquired_goods_windows.h"
#include "reports/ui/profit_windows.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using journaltest::JournalCompany;

class AcquiredGoodsWindows : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        core::companySettings().currencySign = QStringLiteral("EUR");
        core::FormRegistry::instance().clearFactories();
        trade::registerProfitWindows(core::FormRegistry::instance());
        printforms::PrintingWindows p;
        p.showFormList = [this](int type, int, const printforms::PrintSource *source) {
            formTypes << type;
            sources << source;
        };
        printforms::SetPrintingWindows(p);
        put("valiuta.db", {{"Kodas", 0}, {"Zenklas", "EUR"}});
        put("valiuta.db", {{"Kodas", 1}, {"Zenklas", "USD"}});
        client(100, "Tiekėjas A", {{"PVMMokKodas", "LT100"}});
        client(101, "Tiekėjas B", {{"IKodas", "301"}});
        purchase(1, "2024.03.05", 100, 121.00, 21.00, "AB1", {{"VSuma", 121.00}, {"VKodas", 0}});
        purchase(2, "2024.03.10", 101, 242.00, 42.00, "US2",
                 {{"VSuma", 302.50}, {"VKodas", 1}, {"Vkursas", 0.8}, {"Vkiekis", 1}});
    }
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<trade::TfPirkimES *>(w)) delete w;
        printforms::SetPrintingWindows({});
        core::FormRegistry::instance().clearFactories();
        JournalCompany::TearDown();
    }
    static std::vector<trade::TfPirkimES *> registers() {
        std::vector<trade::TfPirkimES *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<trade::TfPirkimES *>(w)) out.push_back(r);
        return out;
    }
    // A key opens the cell's editor, the text is typed into it, Enter ends the edit.
    static void typeIntoGrid(QTableView *grid, const QString &text) {
        QTest::keyClick(grid, text.at(0).toLatin1());
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible()) editor = e;
        ASSERT_NE(editor, nullptr);
        // The whole text typed over what the editor holds.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        EXPECT_EQ(editor->text(), text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits on Enter through a queued call.
        QApplication::processEvents();
    }
    QList<int> formTypes;
    QList<const printforms::PrintSource *> sources;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(AcquiredGoodsWindows, QueryByKeysGridEditReachesTheCsvNotTheTotals) {
    QWidget *created = core::FormRegistry::instance().create(
        core::OpenRequest(QString::fromLatin1(trade::kAcquiredGoodsQueryClass)), nullptr);
    std::unique_ptr<trade::TfPirkimESUzkl> w(qobject_cast<trade::TfPirkimESUzkl *>(created));
    ASSERT_NE(w, nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), "Įsigytų prekių registravimo žurnalas");
    EXPECT_EQ(w->property("helpContext").toInt(), 23042);
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, "2024.03.01-2024.03.31");
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->KlientasEdit);
    QTest::keyClicks(w->KlientasEdit, "5;x");
    QTest::keyClick(w->KlientasEdit, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->KategorEdit);
    // '+' opens the client categories and types nothing.
    QTest::keyClick(w->KategorEdit, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 28);
    EXPECT_EQ(w->KategorEdit->text(), "");
    core::pickListWindow().hide();
    QApplication::setActiveWindow(w.get());
    w->KategorEdit->setFocus();
    QTest::keyClick(w->KategorEdit, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->ValiutaEdit);
    // "Visos" by the mouse.
    auto *all = w->findChild<QRadioButton *>(QStringLiteral("RadioGroupForma_2"));
    ASSERT_NE(all, nullptr);
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(6, all->height() / 2));
    // A client list with an item that is no number: message 3, no register.
    const qsizetype messages = prompter_.texts().size();
    w->recordOk();
    EXPECT_TRUE(registers().empty());
    ASSERT_EQ(prompter_.texts().size(), messages + 1);
    EXPECT_TRUE(prompter_.texts().last().contains("5;x")) << prompter_.texts().last().toStdString();
    w->KlientasEdit->setFocus();
    w->KlientasEdit->selectAll();
    QTest::keyClick(w->KlientasEdit, Qt::Key_Backspace);
    w->recordOk();
    w->recordOk();
    ASSERT_EQ(registers().size(), 2u);
    trade::TfPirkimES *r = registers().front(), *other = registers().back();
    EXPECT_NE(r->reg().tableName(), other->reg().tableName());

    EXPECT_EQ(r->windowTitle(), "Įsigytų prekių registravimo žurnalas");
    EXPECT_EQ(r->LabelLaikotarpis->text(), "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
    EXPECT_EQ(r->LabelKlientas->text(), "Klientas: ");
    QAbstractItemModelTester tester(r->SMDBGrid1->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QAbstractItemModel *m = r->SMDBGrid1->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->headerData(8, Qt::Horizontal).toString(), "PVM suma EUR");
    EXPECT_EQ(m->index(1, 4).data().toString(), "250.00");
    EXPECT_EQ(r->EditVsuma->text(), core::PadNumberLeft("350.00", 12));
    EXPECT_EQ(r->EditPVMvsuma->text(), core::PadNumberLeft("73.50", 12));
    EXPECT_EQ(r->EditSuma->text(), core::PadNumberLeft("300.00", 12));
    EXPECT_EQ(r->EditPVMsuma->text(), core::PadNumberLeft("63.00", 12));
    r->resize(900, 300);
    r->show();
    EXPECT_TRUE(r->grab().save(QDir(work_.path()).filePath("pirkimes.png")));

    // A typed Vsuma in the grid: the table takes it; a letter is refused by the field.
    QApplication::setActiveWindow(r);
    ASSERT_TRUE(QTest::qWaitForWindowActive(r));
    r->SMDBGrid1->setFocus();
    r->SMDBGrid1->setCurrentIndex(m->index(0, trade::agcVsuma));
    typeIntoGrid(r->SMDBGrid1, "99.99");
    EXPECT_EQ(m->index(0, trade::agcVsuma).data().toString(), "99.99");
    r->SMDBGrid1->setCurrentIndex(m->index(1, trade::agcPVMvsuma));
    typeIntoGrid(r->SMDBGrid1, "abc");
    EXPECT_EQ(m->index(1, trade::agcPVMvsuma).data().toString(), "52.50");
    // A column the register does not offer opens no editor.
    r->SMDBGrid1->setCurrentIndex(m->index(1, trade::agcSuma));
    QTest::keyClicks(r->SMDBGrid1, "7");
    EXPECT_EQ(m->index(1, trade::agcSuma).data().toString(), "200.00");
    EXPECT_EQ(r->EditVsuma->text(), core::PadNumberLeft("350.00", 12));

    r->chooseFolder = [this](const QString &) { return work_.path(); };
    const QString path = r->SpeedButton3Click();
    ASSERT_EQ(QFileInfo(path).fileName(), "PirkimES.CSV");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = text::fromCp1257(f.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[4], "2024.03.05;AB1;LT100;Tiekėjas A;99.99;21;EUR;100;21;;;");
    EXPECT_EQ(lines[5], "2024.03.10;US2;301;Tiekėjas B;250;52.5;USD;200;42;;;");
    // The other window's table is untouched.
    EXPECT_EQ(other->reg().cell(0, trade::agcVsuma), "100.00");

    // Each window's form button hands its own register to type 96.
    QTest::mouseClick(other->SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(r->SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(formTypes, QList<int>({96, 96}));
    EXPECT_EQ(sources[0], &other->reg());
    EXPECT_EQ(sources[1], &r->reg());

    // Closing a window drops its table.
    const QString name = other->reg().tableName();
    delete other;
    EXPECT_FALSE(db::Folder::tableExists(work_.path(), name));
}

}  // namespace
