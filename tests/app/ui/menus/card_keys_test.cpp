// The ledger operation card's closing keys in the program's main window,
// where the ledger menus hold the same keys ("Sąskaitos" Ctrl+S, "Balanso
// apibrėžimas" Ctrl+P): with "Pajamų ir sąnaudų suvestinė" ticked, Ctrl+P
// and Ctrl+S in the lines grid fill the closing lines of the income and the
// expense accounts and open nothing; unticked, Ctrl+P is the menu's again.
#include "program_window.h"

#include "core/ui/module_menus.h"
#include "ledger/turnover_rebuild.h"
#include "ledger/ui/operation_card_window.h"
#include "support/table_rows.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

class CardKeys : public programwindow::ProgramWindow {
protected:
    QStringList windows() const {
        QStringList out;
        for (QMdiSubWindow *s : main_->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            out << s->widget()->windowTitle();
        return out;
    }
};

TEST_F(CardKeys, TheClosingKeysFillTheGridWhileTheSummaryIsTicked) {
    const QString f = dataFolder();
    for (const auto &[code, type] : {std::pair{"2710", 1}, {"5000", 3}, {"6300", 4}})
        testsupport::InsertRow(f, "SASK.DB", {{"BSASK", code}, {"SAPAV", code}, {"SATIP", type}});
    // 5000 K 47.00 and 6300 D 32.50 in March.
    testsupport::InsertRow(f, "Buh1.db", {{"Dtip", 1}, {"Dnum", 1}, {"Rdata", "2024.03.01"}, {"Odata", "2024.03.01"}});
    for (const auto &[side, account, sum] : {std::tuple{1, "2710", 14.5}, {2, "5000", 47.0}, {1, "6300", 32.5}})
        testsupport::InsertRow(f, "buh2.db", {{"Dtip", 1}, {"Dnum", 1}, {"Sapoz", side}, {"Bsask", account},
                                              {"Rdata", "2024.03.01"}, {"Suma", sum}});
    ledger::RecalculateLedgerBalances(nullptr, f);
    main_->menus()->switchTo(core::Module::Ledger);
    const struct {
        const char *name;
        bool ticked;
        Qt::Key key;
        const char *lines;
        QStringList windows;
    } cases[] = {
        {"income", true, Qt::Key_P, "5000 47.00 0.00", {"Naujos operacijos įvedimas"}},
        {"expenses", true, Qt::Key_S, "6300 0.00 32.50", {"Naujos operacijos įvedimas"}},
        {"not ticked", false, Qt::Key_P, "", {"Naujos operacijos įvedimas", "Balanso apibrėžimas"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        core::OpenRequest r(QStringLiteral("TOperpForma"));
        r.NewRecordRequested = 1;
        auto *card = qobject_cast<ledger::TOperpForma *>(main_->OpenFormByClassName(r));
        QCoreApplication::processEvents();
        ASSERT_NE(card, nullptr);
        QTest::mouseClick(card->Edit4, Qt::LeftButton);
        QTest::keyClick(card->Edit4, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(card->Edit4, QStringLiteral("2024.12.31"));
        QTest::keyClick(card->Edit4, Qt::Key_Tab);
        if (c.ticked) QTest::mouseClick(card->CheckBox1, Qt::LeftButton, {}, QPoint(5, card->CheckBox1->height() / 2));
        ASSERT_EQ(card->CheckBox1->isChecked(), c.ticked);
        QTest::mouseClick(card->PDBGrid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::keyClick(card->PDBGrid, c.key, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QStringList lines;
        for (const ledger::BufferLine &l : card->model().lines)
            if (!l.Bsask.isEmpty())
                lines << QStringLiteral("%1 %2 %3").arg(l.Bsask).arg(l.Dsuma, 0, 'f', 2).arg(l.Ksuma, 0, 'f', 2);
        EXPECT_EQ(lines.join(u'|').toStdString(), c.lines);
        EXPECT_EQ(windows(), c.windows);
        EXPECT_TRUE(modals_.isEmpty()) << modals_.join(u'|').toStdString();
        card->model().cancel();
        main_->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

}  // namespace
