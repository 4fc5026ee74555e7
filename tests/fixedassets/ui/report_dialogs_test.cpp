/*
 * The tests open the dialogs that ask for a report's period, codes and form, work them by keys and
 * mouse, and check what they leave behind. An accepted dialog writes its answers to the shared
 * reportParameters() and sets PeriodDialogConfirmed in the session; a refused entry shows a
 * message and keeps the dialog open. The name of the calling report, set as a property before the
 * dialog is shown, decides which controls appear and what the code means. The help context decides
 * under which section the entries are remembered.
 */
#include "fa_window_fixture.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/session_state.h"
#include "core/widgets/query_params.h"
#include "fixedassets/reports/report_parameters.h"
#include "fixedassets/ui/reports/report_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace fixedassets;

namespace {

// Shown both for a code that is not a number and for an empty period. The trailing space belongs
// to the text, since the comparisons are exact.
const QString kConvert = QStringLiteral("Neteisingai įvedėte duomenis. Taisykite !!! ");

class ReportDialogs : public fatest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The parameters and the session outlive a single dialog, so both are put back here;
        // otherwise an earlier test's accepted answers could satisfy the checks of a later one.
        reportParameters() = FixedAssetReportParameters();
        core::session().PeriodDialogConfirmed = 0;
    }
    // The dialog as the report menu shows it: the report's window name and help context set.
    template <class D>
    std::unique_ptr<D> show(const char *caller, int help) {
        auto d = std::make_unique<D>(host.get());
        // The properties go in before show(), so the dialog already knows its caller when it first
        // appears.
        d->setProperty("callerFormName", QString::fromLatin1(caller));
        // Zero means no help context at all: the property stays unset, which the value change test
        // relies on.
        if (help) d->setProperty("helpContext", help);
        d->show();
        // Pending events are handled here so that the focus has settled before a test asks for it.
        QApplication::processEvents();
        return d;
    }
    // Enter until the focus is on the button (at most a dozen times).
    static void enterTo(QWidget *d, QWidget *button) {
        // The limit turns a focus chain that never reaches the button into a failed check in the
        // caller instead of an endless loop.
        for (int i = 0; i < 12 && QApplication::focusWidget() != button; ++i) {
            // The key goes to whichever widget holds the focus at this step; the dialog itself
            // takes it when none does.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Return);
            QApplication::processEvents();
        }
    }
    static QString condition() {
        // The SQL lines are joined without a separator and each bound value follows after a bar,
        // so binds 3 and 5 end the text with "|3|5".
        QString s = reportParameters().condition.lines.join(QString());
        for (const QVariant &v : reportParameters().condition.binds) s += u'|' + v.toString();
        return s;
    }
};

TEST_F(ReportDialogs, ListingDialogTakesThePeriodAndLocationsByKeysAndEnterReachesTaip) {
    auto d = show<TITDialogas>("frmItAtBuv", 60080);
    EXPECT_EQ(d->windowTitle(), "Pasirinkite laikotarpį");
    EXPECT_EQ(d->lblParam->text(), "Buvimo vieta");
    EXPECT_TRUE(d->cbAteinancio->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), d->Edit2);
    typeKeys(d->Edit2, "2024.04.01-2024.06.30");
    QTest::keyClick(d->Edit2, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d->Edit1);
    typeKeys(d->Edit1, "3,5");
    enterTo(d.get(), d->btnTaip);
    ASSERT_EQ(QApplication::focusWidget(), d->btnTaip);
    QTest::keyClick(d->btnTaip, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(core::session().PeriodDialogConfirmed, 1);
    const FixedAssetReportParameters &p = reportParameters();
    EXPECT_TRUE(p.accepted);
    EXPECT_EQ(p.windowName, "frmItAtBuv");
    EXPECT_EQ(p.periodText, "2024.04.01-2024.06.30");
    EXPECT_FALSE(p.shortForm);
    // The locations are bound numbers, never text in the SQL.
    EXPECT_EQ(p.condition.binds, (QVariantList{3, 5}));
    EXPECT_FALSE(p.condition.lines.join(QString()).contains(u'3'));
}

TEST_F(ReportDialogs, ListingDialogRefusesANonNumberAndStaysOpenUntilNe) {
    auto d = show<TITDialogas>("frmITPadal", 60030);
    typeInto(d->Edit2, "2024.01.01-2024.12.31");
    // The first item is a good number and the second is not, so one bad item must refuse the whole
    // list.
    typeInto(d->Edit1, "1,x');drop");
    QTest::mouseClick(d->btnTaip, Qt::LeftButton);
    QApplication::processEvents();
    // Stops the test here when there was no message, because last() needs a list that is not
    // empty.
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_EQ(prompter_.texts().last(), kConvert);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(reportParameters().accepted);
    QTest::keyClick(d->Edit1, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(core::session().PeriodDialogConfirmed, 0);
}

// The proposed period emptied: "Taip" is refused by the dialog, which stays
// with the focus in the period edit (the listing would refuse it once the
// dialog is gone); a typed period is made whole on leaving the edit.
TEST_F(ReportDialogs, ListingDialogRefusesAnEmptyPeriodInPlace) {
    auto d = show<TITDialogas>("frmITbalSas", 60010);
    EXPECT_EQ(d->Edit2->text(), DefaultListingPeriod(core::today()));
    QTest::keyClick(d->Edit2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(d->Edit2, Qt::Key_Delete);
    QTest::mouseClick(d->btnTaip, Qt::LeftButton);
    QApplication::processEvents();
    // The whole list is compared, so a second message for the same refusal would fail as well.
    EXPECT_EQ(prompter_.texts(), QStringList{kConvert});
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), d->Edit2);
    EXPECT_FALSE(reportParameters().accepted);
    typeKeys(d->Edit2, "2024.01.01-");
    QTest::mouseClick(d->btnTaip, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(reportParameters().accepted);
    // The period typed without an end is closed with today's date.
    EXPECT_EQ(reportParameters().periodText, "2024.01.01-" + core::systemDateText(core::today()));
}

TEST_F(ReportDialogs, ListingDialogKinds) {
    struct Case {
        const char *caller;
        const char *label;
        bool codeShown;
        const char *typed;
        // Split at the first bar: the part before it must open the condition and the rest must end
        // it. "(|1203|1203" asks for SQL that starts with a bracket and for the binds 1203 and
        // 1203. An empty string asks for no condition.
        const char *condition;
    };
    const Case cases[] = {
        // The balance-account listing tests both accounts of the class.
        {"frmITbalSas", "Sąskaita", true, "1203", "(|1203|1203"},
        {"frmITAmsifras", "Am. šifras", true, "A1,A5", "|A1|A5"},
        {"frmITAtSan", "", false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caller);
        // The cases share one help context and differ in the caller's name, so the label and the
        // visible controls can only follow from the caller.
        auto d = show<TITDialogas>(c.caller, 60010);
        EXPECT_EQ(d->Edit1->isVisible(), c.codeShown);
        EXPECT_EQ(d->cbAteinancio->isVisible(), c.codeShown);
        if (c.codeShown) EXPECT_EQ(d->lblParam->text(), QString::fromUtf8(c.label));
        typeInto(d->Edit2, "2024.01.01-2024.03.31");
        if (c.codeShown) typeInto(d->Edit1, QString::fromUtf8(c.typed));
        QTest::mouseClick(d->rbTrumpa, Qt::LeftButton);
        QTest::mouseClick(d->btnTaip, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_TRUE(reportParameters().shortForm);
        const QString cond = condition();
        // For an empty string *c.condition is the closing zero, so the right side is true just for
        // the case that expects no condition.
        EXPECT_EQ(cond.isEmpty(), !*c.condition);
        if (*c.condition) {
            EXPECT_TRUE(cond.startsWith(QString::fromUtf8(c.condition).section(u'|', 0, 0))) << cond.toStdString();
            EXPECT_TRUE(cond.endsWith(QString::fromUtf8(c.condition).section(u'|', 1))) << cond.toStdString();
        }
    }
}

TEST_F(ReportDialogs, ListingDialogRemembersItsControlsPerHelpContext) {
    {
        // This dialog is destroyed at the end of the block, so what the next one shows must come
        // from stored values and not from a live window.
        auto d = show<TITDialogas>("frmItAtBuv", 60080);
        typeInto(d->Edit2, "2024.04.01-2024.06.30");
        typeInto(d->Edit1, "3");
        QTest::mouseClick(d->CheckBox1, Qt::LeftButton);
        QTest::mouseClick(d->btnTaip, Qt::LeftButton);
        QApplication::processEvents();
    }
    auto again = show<TITDialogas>("frmItAtBuv", 60080);
    EXPECT_EQ(again->Edit2->text(), "2024.04.01-2024.06.30");
    EXPECT_EQ(again->Edit1->text(), "3");
    again->reject();
    // Nothing remembered for another listing: the year so far proposed.
    auto other = show<TITDialogas>("frmITPadal", 60030);
    EXPECT_EQ(other->Edit2->text(), fixedassets::DefaultListingPeriod(core::today()));
    EXPECT_EQ(other->Edit1->text(), "");
}

TEST_F(ReportDialogs, PeriodDialogTextsAndTheSeparatorRefused) {
    auto d = show<TdlgPeriodas>("frmNaujTurt", 60120);
    EXPECT_EQ(d->windowTitle(), "Pasirinkite datą");
    EXPECT_EQ(d->cbMenuo->count(), 20);
    EXPECT_EQ(d->seMetai->value(), 2025);
    // Indexes count from zero: the months take 0 to 11, the separator is 12 and 19 is the last of
    // the 20 entries, which gives "VM" below.
    EXPECT_EQ(d->cbMenuo->currentIndex(), 5);  // June of the clock
    EXPECT_FALSE(d->gbForma->isVisible());
    EXPECT_FALSE(d->gbTipas->isVisible());
    EXPECT_FALSE(d->cbPagalRusi->isVisible());
    d->cbMenuo->setCurrentIndex(12);  // the separator
    QTest::mouseClick(d->btnTaip, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(prompter_.texts().last(), "Pasirinkite teisingą laikotarpį !");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), d->cbMenuo);
    d->seMetai->setValue(2005);
    d->cbMenuo->setCurrentIndex(19);
    QTest::mouseClick(d->btnTaip, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(reportParameters().periodText, "2005.VM");
    // No code was entered, so the code stays a null QVariant.
    EXPECT_TRUE(reportParameters().code.isNull());
    EXPECT_EQ(core::session().PeriodDialogConfirmed, 1);
}

TEST_F(ReportDialogs, PeriodDialogLooksUpATypedCodeAndRefusesANonNumber) {
    auto d = show<TdlgPeriodas>("frmAtaskNU", 60140);
    EXPECT_TRUE(d->cbPagalRusi->isVisible());
    EXPECT_EQ(d->lblParam->text(), "Priežastis");
    typeInto(d->Edit1, "x1");
    QTest::keyClick(d->Edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d->btnTaip);
    QTest::keyClick(d->btnTaip, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(prompter_.texts().last(), kConvert);
    EXPECT_TRUE(d->isVisible());
    // Only the number is typed; accepting looks it up, completes the edit to "1:Sugedo" and hands
    // code and name over separately.
    typeInto(d->Edit1, "1");
    QTest::mouseClick(d->btnTaip, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->Edit1->text(), "1:Sugedo");
    EXPECT_EQ(reportParameters().code, QVariant(1));
    EXPECT_EQ(reportParameters().codeName, "Sugedo");
    EXPECT_EQ(reportParameters().codeField, "");
    EXPECT_EQ(reportParameters().periodText, "2025.06");
    // A code not in its dictionary is kept as typed, without a name.
    auto again = show<TdlgPeriodas>("frmAtaskNU", 60140);
    typeInto(again->Edit1, "7");
    QTest::mouseClick(again->btnTaip, Qt::LeftButton);
    QApplication::processEvents();
    // Compared as text, because a code without a dictionary entry is passed on as it was typed.
    EXPECT_EQ(reportParameters().code.toString(), "7");
    EXPECT_EQ(reportParameters().codeName, "");
}

TEST_F(ReportDialogs, PeriodDialogPicksACodeTheCardsUseAndTheKindBoxSwitchesTheField) {
    using namespace ddf;
    insert(NurasPrz::table_, {{NurasPrz::NurasPrzID, 2}, {NurasPrz::pavadinimas, "Nebenaudojamas"}});
    insert(itrusys::table_, {{itrusys::id, 4}, {itrusys::pavadinimas, "Transportas"}});
    // Two cards share reason 2, yet the picker must offer it once.
    card("101", {{AMORT::Priezastis, 2}, {AMORT::Stovis, 3}});
    card("102", {{AMORT::Priezastis, 2}, {AMORT::Stovis, 3}});
    auto d = show<TdlgPeriodas>("frmAtaskNU", 60140);
    QStringList seen;
    // The picker is modal, so the key press that opens it does not return until it closes. The
    // timer is queued beforehand and fires inside the picker's own event loop.
    QTimer::singleShot(0, [&seen] {
        auto *picker = qobject_cast<TfrmITAtskQr *>(QApplication::activeModalWidget());
        // Without a picker the list stays empty and the comparison after the key press reports it.
        if (!picker) return;
        seen << picker->windowTitle();
        for (int r = 0; r < picker->dbgS->rowCount(); ++r)
            seen << picker->dbgS->item(r, 0)->text() + u' ' + picker->dbgS->item(r, 1)->text();
        // Enter takes the current row and closes the picker, which lets the blocked key press
        // return.
        QTest::keyClick(picker->dbgS, Qt::Key_Return);
    });
    d->Edit1->setFocus();
    QTest::keyClick(d->Edit1, Qt::Key_Plus, Qt::KeypadModifier);
    QApplication::processEvents();
    // Reason 1 is in the dictionary but on no card: not offered.
    EXPECT_EQ(seen, (QStringList{"Pasirinkite parametrą", "2 Nebenaudojamas"}));
    // A picked code is written with a space after the colon, unlike the "1:Sugedo" completed from
    // a typed one.
    EXPECT_EQ(d->Edit1->text(), "2: Nebenaudojamas");
    // The kind box clears the code and turns the report to asset kinds, and back.
    QTest::mouseClick(d->cbPagalRusi, Qt::LeftButton);
    EXPECT_EQ(d->Edit1->text(), "");
    EXPECT_EQ(d->lblParam->text(), "Turto rūšis");
    QTest::mouseClick(d->cbPagalRusi, Qt::LeftButton);
    EXPECT_EQ(d->lblParam->text(), "Priežastis");
    typeInto(d->Edit1, "2");
    QTest::mouseClick(d->btnTaip, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(reportParameters().codeField, "");
    EXPECT_EQ(reportParameters().code, QVariant(2));
    auto byKind = show<TdlgPeriodas>("frmAtaskNU", 60140);
    QTest::mouseClick(byKind->cbPagalRusi, Qt::LeftButton);
    // With the kind box ticked the code is looked up among the asset kinds, so 4 gives
    // "Transportas" and the field becomes "ItRusis".
    typeInto(byKind->Edit1, "4");
    QTest::mouseClick(byKind->btnTaip, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(reportParameters().codeField, "ItRusis");
    EXPECT_EQ(reportParameters().codeName, "Transportas");
}

TEST_F(ReportDialogs, ValueChangeDialogAsksTheContentAndRemembersUnderQuery0) {
    auto d = show<TdlgPeriodas>("frmAtaskVKR", 0);
    EXPECT_FALSE(d->pnlKodas->isVisible());
    EXPECT_TRUE(d->gbTipas->isVisible());
    EXPECT_TRUE(d->gbForma->isVisible());
    QTest::mouseClick(d->findChild<QWidget *>("rbTipas3"), Qt::LeftButton);
    QTest::mouseClick(d->rbTrumpa, Qt::LeftButton);
    QTest::mouseClick(d->CheckBox1, Qt::LeftButton);
    QTest::mouseClick(d->btnTaip, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(reportParameters().reportContent, 3);
    EXPECT_TRUE(reportParameters().shortForm);
    // A settings object built on the same dialog shows the section it works with when there is no
    // help context.
    core::TUzklParametrai probe(d.get());
    EXPECT_EQ(probe.SectionName, "Query0");
    // The first dialog is still alive here, so its choices must have been stored when it was
    // accepted, not when it was destroyed.
    auto again = show<TdlgPeriodas>("frmAtaskVKR", 0);
    EXPECT_TRUE(again->findChild<QAbstractButton *>("rbTipas3")->isChecked());
    EXPECT_TRUE(again->rbTrumpa->isChecked());
}

}  // namespace
