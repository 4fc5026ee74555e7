// The budget accumulation window as a person uses it: the previous month
// proposed, a month typed, the user-report mode chosen by mouse, "Kaupti
// duomenis" pressed, the question on a second run answered; a wrong month
// refused with the edit kept; the creditor mode without the client summary
// refused with its message.
#include "budget/ui/accumulation_window.h"
#include "budget/ui/budget_module.h"
#include "ledger/ui/ledger_module.h"

#include "core/clock.h"
#include "core/menu_entries.h"
#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "platform/ini/ini_file.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/definition_store.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the accumulation window inside a real main window with an MDI area, over a data folder
// holding one ledger row and one user report line. A test opens the window through the form
// registry, drives it with keys and mouse, then checks two things: the messages the scripted
// prompter collected and the rows written to BiudzetSamata.db.
class AccumulationWindow : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetSession();
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
        core::session().workFolder = work_.path();
        core::session().pdbPath = pdbPath();
        // The fixed clock makes the proposed month predictable: from 2024-05-10 the month before
        // is 2024.04, and the ledger row dated 2024.04.15 below falls inside it.
        core::setClock(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::registerStandardFormNames();
        // Emptied first, so the budget module's windows are the ones the registry can open here.
        core::FormRegistry::instance().clearFactories();
        budget::BudgetModule().registerWindows(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        // The area and the toolbar are children of host, which deletes them; both raw pointers
        // dangle once host is reset.
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(900, 600);
        host->show();
        host->activateWindow();
        // Keyboard focus needs an active window. If activation fails, this fatal assertion ends
        // SetUp and gtest skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));

        // Both accounts used by the report formula exist, but only 6110 gets a ledger row, so
        // 6110-6120 works out as 120 - 0 = 120.
        for (const char *a : {"6110", "6120"}) testsupport::InsertRow(dataFolder(), "SASK.DB", {{"BSASK", a}});
        testsupport::InsertRow(dataFolder(), "buh2.db",
                               {{"Dtip", 1}, {"Dnum", 1}, {"Sapoz", 1}, {"Bsask", "6110"}, {"Suma", 120.0},
                                {"Rdata", "2024.04.15"}, {"Pkodas", 3}});
        // The line table has to exist before the definition line is saved into it. The code 2
        // here, in the save below and in Atask2.db under key E1 must stay the same, or the window
        // would be pointed at another report.
        tax::DefinitionStore(tax::DefinitionFamily::UserReports).ensureLineTable(u'2');
        tax::DefinitionLine l;
        l.Numeris = 1;
        l.Tipas = QStringLiteral("1");
        l.Kodas = QStringLiteral("2211");
        l.Saskait[0] = QStringLiteral("suma(6110-6120)");
        tax::DefinitionLines(tax::DefinitionFamily::UserReports, u'2').save(l, std::nullopt);
        ini::IniFile(pdbPath()).writeString(QStringLiteral("VartAtaskSamata"), QStringLiteral("E1"),
                                            QStringLiteral("Atask2.db"));
    }
    // Windows are closed while the host, the registry and the prompter still exist, so a message
    // raised during closing still reaches the scripted prompter. The clock, session and settings
    // are reset last because they are shared by the whole process.
    void TearDown() override {
        area->closeAllSubWindows();
        QApplication::processEvents();
        host.reset();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        core::setClock(QDateTime());
        core::resetSession();
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }
    // Returns null when the registry yields no window of this class, so callers assert on it. The
    // subwindow is made active explicitly, since typed keys and focus checks depend on it.
    budget::TfSamatosKaupimas *open() {
        auto *w = qobject_cast<budget::TfSamatosKaupimas *>(
            core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfSamatosKaupimas")), area));
        QApplication::processEvents();
        if (w)
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) area->setActiveSubWindow(sub);
        QApplication::processEvents();
        return w;
    }
    // One string per stored row, the fields joined by | in the order listed: 3|2211|2024.04|1|120
    // is unit 3, item 2211, April 2024, mark 1, amount 120.
    QStringList stored() {
        return testsupport::FieldTexts(dataFolder(), QStringLiteral("BiudzetSamata.db"),
                                       {"Padalinys", "Istraipsnis", "MetaiMenuo", "Pozymis", "DebLikutis"});
    }
    // Selecting everything first makes the keys replace the proposed month instead of being
    // inserted into it.
    static void type(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    QTemporaryDir work_;
    // Declared before scoped_, which points at it, so it is destroyed later even if TearDown does
    // not get to reset scoped_.
    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
    std::unique_ptr<QMainWindow> host;
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
};

TEST_F(AccumulationWindow, AMonthGatheredByKeysAndMouse) {
    budget::TfSamatosKaupimas *w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Duomenų kaupimas");
    EXPECT_EQ(w->Edit1->text(), "2024.04");  // the month before today's
    EXPECT_TRUE(w->Kreditoriai->isChecked());

    type(w->Edit1, QStringLiteral("2024.4"));
    QTest::keyClick(w->Edit1, Qt::Key_Return);  // moves on
    EXPECT_FALSE(w->Edit1->hasFocus());
    // Clicked near the left edge, on the radio button's indicator: a button stretched by its
    // layout may not react to a click at its centre.
    QTest::mouseClick(w->VartotojoAtaskaitos, Qt::LeftButton, {}, QPoint(4, w->VartotojoAtaskaitos->height() / 2));
    EXPECT_TRUE(w->VartotojoAtaskaitos->isChecked());
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    // Comparing the whole list also proves that a first run asks no question.
    EXPECT_EQ(prompter.texts(), QStringList{"Duomenų kaupimas įvykdytas."});
    // The month typed as 2024.4 has been rewritten with two digits, the form in which it is
    // stored.
    EXPECT_EQ(w->Edit1->text(), "2024.04");
    EXPECT_EQ(stored(), QStringList{"3|2211|2024.04|1|120"});

    // Again: asked; "Ne" keeps the month as it was.
    prompter.answers = {core::Answer::No};
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(prompter.texts().last(), "Duomenys jau yra sukaupti.Norite kaupti iš naujo?");
    EXPECT_EQ(stored(), QStringList{"3|2211|2024.04|1|120"});
}

TEST_F(AccumulationWindow, AWrongMonthAndTheCreditorModeOverTheClientSummary) {
    budget::TfSamatosKaupimas *w = open();
    ASSERT_TRUE(w);
    type(w->Edit1, QStringLiteral("2024.13"));
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(prompter.texts(), QStringList{"Klaidinga data: 2024.13"});
    EXPECT_EQ(w->Edit1->text(), "2024.13");

    type(w->Edit1, QStringLiteral("2024.04"));
    // The creditor mode runs the client summary: no purchase book, no debts.
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    // Completion is reported even though the creditor mode found nothing to store.
    EXPECT_EQ(prompter.texts().last(), "Duomenų kaupimas įvykdytas.");
    EXPECT_TRUE(stored().isEmpty());
}

// A company whose settings name no user report: the click names the window
// where the reports are made and says how one is named for the budget, in
// either mode (no budget window sets them); that window is the ledger's
// "Žodynai" item of the user reports' definitions.
TEST_F(AccumulationWindow, WithoutUserReportsTheMessageNamesTheDefinitionWindow) {
    // Blanks the E1 entry written by SetUp, leaving the settings with no report named.
    ini::IniFile(pdbPath()).writeString(QStringLiteral("VartAtaskSamata"), QStringLiteral("E1"), QString());
    budget::TfSamatosKaupimas *w = open();
    ASSERT_TRUE(w);
    for (QRadioButton *mode : {w->Kreditoriai, w->VartotojoAtaskaitos}) {
        // Cleared on each pass, so the count of one below applies to the current mode alone.
        prompter.asked.clear();
        QTest::mouseClick(mode, Qt::LeftButton, {}, QPoint(4, mode->height() / 2));
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        ASSERT_EQ(prompter.texts().size(), 1);
        EXPECT_EQ(prompter.texts()[0],
                  "Nenurodyta vartotojo ataskaita! Vartotojo ataskaitos apibrėžiamos Didžiosios knygos meniu "
                  "„Žodynai“ → „Vartotojo ataskaitų apibrėžimas“. Sąmatai jos nurodomos įmonės .pdb failo "
                  "skyriuje [VartAtaskSamata] raktais E1–E5, pvz. E1=Atask1.db (bylos kodas 1).");
    }
    EXPECT_TRUE(stored().isEmpty());

    core::MenuRegistry menus;
    ledger::LedgerModule().registerMenus(menus);
    const auto &items = menus.items(core::Module::Ledger, core::ModuleTop::Zodynai);
    const auto named = std::find_if(items.begin(), items.end(), [](const core::MenuEntry &e) {
        // Strips a menu prefix of ampersand, one character, dot and space, so the caption is
        // matched whatever its accelerator is.
        return QString(e.caption).remove(QRegularExpression(QStringLiteral("^&.\\. "))) ==
               QStringLiteral("Vartotojo ataskaitų apibrėžimas");
    });
    // Fatal, because the lines below dereference the iterator.
    ASSERT_NE(named, items.end());
    EXPECT_EQ(named->command.request.className, "TFinRod");
    EXPECT_EQ(named->command.request.DefinitionListCode, "@@22");  // the user reports, not the indicators
}

}  // namespace
