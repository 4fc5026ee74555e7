// The revaluation window and its printout.
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/text_list_printer.h"
#include "ledger/revaluation.h"
#include "ledger/ui/revaluation_print.h"
#include "ledger/ui/revaluation_window.h"
#include "support/company_session.h"
#include "support/golden.h"
#include "support/text_list_dump.h"
#include "ledger/open_requests.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exercises supplier debt revaluation over three seeded foreign-currency invoices, two for client
// 7 and one for client 8. computed() yields a calculated but unconfirmed model; one test prints
// it, the other confirms it and then reopens the stored document through the window.
class RevaluationWindow : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // The pinned clock supplies the date that recordNew() puts into a new document, asserted
        // later as 2025.04.02.
        core::setClock(QDateTime(QDate(2025, 4, 2), QTime(9, 0, 0)));
        auto &s = core::companySettings();
        s.companyTitle = QStringLiteral("UAB Bandymas - 123456789");
        s.purchaseAccounts[6] = QStringLiteral("6805");
        s.purchaseAccounts[7] = QStringLiteral("6806");
        s.MokPagalProjektus = false;
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "Tiekėjas"}});
        add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "Kitas tiekėjas"}});
        // Each stored rate differs from the 0.93 used by computed(), so all three invoices produce
        // a row. Invoice A-1 goes from 900 to 930 (1000 * 0.93), while A-2 goes from 950 down to
        // 930, which covers both directions.
        purchase(1, 7, "A-1", 1000, 900, 0.9);
        purchase(2, 7, "A-2", 1000, 950, 0.95);
        purchase(3, 8, "B-1", 250.5, 225.45, 0.9);
    }
    void TearDown() override {
        // The window goes first, while the session, settings and data folder it was opened on are
        // still in place.
        window_.reset();
        core::setClock(QDateTime());
        core::resetSession();
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const QList<QPair<QString, QVariant>> &values) {
        testsupport::AppendRow(dataFolder(), table, values);
    }
    // Nothing here checks the amounts against each other, so callers must keep suma equal to vsuma
    // * rate, as in 250.5 * 0.9 = 225.45. The fixed invoice date lies before the 2025.03.31
    // revaluation date.
    void purchase(int faktNr, int client, const char *number, double vsuma, double suma, double rate) {
        add("pirknyg1.db", {{"FaktNr", faktNr}, {"FaktD", "2025.01.10"}, {"TpKodas", client}, {"TFaktNr", number},
                            {"BSask", "4430"}, {"Suma", suma}, {"Vsuma", vsuma}, {"Vkursas", rate},
                            {"Vkiekis", 1}, {"VKodas", 2}, {"TPoz", "T"}});
    }
    // The rate source ignores its arguments and must be set before compute(). A failed compute()
    // is recorded with EXPECT_TRUE because ASSERT macros cannot be used in a function that returns
    // a value, so the model is returned even then.
    std::unique_ptr<ledger::RevaluationModel> computed() {
        auto m = std::make_unique<ledger::RevaluationModel>(1, dataFolder(), work_.path());
        m->setRateSource([](int, const QString &) { return ledger::RevaluationRate{true, 0.93, 1, "USD"}; });
        m->newDocument(QStringLiteral("2025.03.31"));
        EXPECT_TRUE(m->compute());
        return m;
    }

    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    // Must stay declared after prompter_: members are built in declaration order and destroyed in
    // reverse, so the pointer held here refers to a live object throughout.
    core::ScopedPrompter scoped_{&prompter_};
    std::unique_ptr<ledger::TfKLientSkolVal> window_;
};

TEST_F(RevaluationWindow, PrintoutLayout) {
    auto m = computed();
    ASSERT_EQ(m->rows().size(), 3u);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(work_.filePath(QStringLiteral("reval.pdf")));
    core::TextListPrinter p(printer);
    EXPECT_EQ(ledger::printRevaluation(p, *m, QStringLiteral("Tiekėjų skolų valiuta perskaičiavimas")), 3);
    // The comparison uses a text dump of the printer's list, not the bytes of the PDF.
    testsupport::expectMatchesGolden(testsupport::textListDump(p), QStringLiteral("ledger/revaluation_printout.txt"));
}

TEST_F(RevaluationWindow, ASavedDocumentShowsReadOnlyAndANewOneComputesOnLeavingTheDate) {
    {
        // The inner scope destroys this model before the window opens the document it confirmed.
        auto m = computed();
        ASSERT_EQ(m->confirm(true), ledger::RevaluationModel::ConfirmResult::Confirmed);
    }
    core::OpenRequest r(QStringLiteral("TfKLientSkolVal"));
    ledger::RevaluationRequest side;
    // Same side value that computed() passes to its model, so the request matches the stored
    // document.
    side.RevaluationSide = 1;
    side.RevaluationCaption = QStringLiteral("Tiekėjų skolų valiuta perskaičiavimas");
    r.carry(side);
    r.DocumentToOpen = 1;
    window_ = std::make_unique<ledger::TfKLientSkolVal>(r, dataFolder(), work_.path());
    // The window has its own model, so the source set in computed() does not reach it. It has to
    // be in place before EditDataExit() computes below.
    window_->model()->setRateSource(
        [](int, const QString &) { return ledger::RevaluationRate{true, 0.93, 1, "USD"}; });
    EXPECT_EQ(window_->windowTitle(), side.RevaluationCaption);
    EXPECT_EQ(window_->numberEdit()->text(), QStringLiteral("1"));
    EXPECT_TRUE(window_->dateEdit()->isReadOnly());
    EXPECT_FALSE(window_->confirmBox()->isEnabled());
    EXPECT_TRUE(window_->confirmBox()->isChecked());
    EXPECT_EQ(window_->grid()->rowCount(), 3);
    EXPECT_TRUE(window_->deleteRowButton()->isHidden());
    EXPECT_EQ(window_->toolbarState()[core::ActionGerai], 0);
    EXPECT_EQ(window_->toolbarState()[core::ActionPasalinti], 0);

    // "Naujas": number 2, today; leaving the date computes (the invoices now
    // carry the new rate, so nothing is left).
    window_->recordNew();
    EXPECT_EQ(window_->numberEdit()->text(), QStringLiteral("2"));
    EXPECT_EQ(window_->dateEdit()->text(), QStringLiteral("2025.04.02"));
    EXPECT_FALSE(window_->dateEdit()->isReadOnly());
    EXPECT_TRUE(window_->confirmBox()->isEnabled());
    // Called directly in place of a real focus change, so the test needs no event loop.
    window_->EditDataExit();
    EXPECT_EQ(window_->grid()->rowCount(), 0);
    EXPECT_EQ(window_->toolbarState()[core::ActionGerai], 0);
    window_->confirmBox()->setChecked(true);
    // With no rows in the grid, ticking the box alone moves this action from 0 to 1.
    EXPECT_EQ(window_->toolbarState()[core::ActionGerai], 1);
    // Only the start of the label is checked, so the totals themselves are not pinned here.
    EXPECT_TRUE(window_->totalsLabel()->text().startsWith(QStringLiteral("Iš viso           pajamų")));
}

}  // namespace
