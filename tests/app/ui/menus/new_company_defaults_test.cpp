// What a new company meets in its first windows, each reached by its menu
// in the program's main window, the program's date (2024.03.05) other than
// the computer's: the fixed assets' parameters give the liquidation value in
// the base currency beside its caption's; the balance-account listing's
// period dialog proposes a period and "Taip" takes it; the period closing
// proposes the first of the program's month.
#include "program_window.h"

#include "core/company_settings.h"
#include "core/prompter.h"
#include "fixedassets/ui/reports/report_dialogs.h"
#include "maintenance/ui/closing_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class NewCompanyDefaults : public programwindow::ProgramWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        ASSERT_NE(QDate::currentDate(), core::today());
        // The company read as the program's open reads it.
        main_->OpenDatabase();
        ASSERT_EQ(core::companySettings().currencySign, "EUR");
    }
    QWidget *active() const {
        QMdiSubWindow *s = main_->mdiArea()->activeSubWindow();
        return s ? s->widget() : nullptr;
    }
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(NewCompanyDefaults, TheFirstWindowsTakeTheirOwnDefaults) {
    // ---- "IT modulio parametrai": one euro, beside "[%,EUR]".
    programwindow::clickMenuItem(*main_, programwindow::moduleItem(*main_, core::Module::FixedAssets,
                                                                   core::ModuleTop::Zodynai,
                                                                   QStringLiteral("&D. IT modulio parametrai")));
    QWidget *params = active();
    ASSERT_NE(params, nullptr);
    ASSERT_EQ(params->windowTitle(), "IT modulio parametrai");
    QStringList captions;
    for (QLabel *l : params->findChildren<QLabel *>())
        if (l->text().startsWith(QStringLiteral("Likvidacinės"))) captions << l->text();
    EXPECT_EQ(captions, QStringList{"Likvidacinės vertės dydis (nuo pradinės vertės), [%,EUR]"});
    auto *liquidation = params->findChild<QLineEdit *>(QStringLiteral("edDEFAULT_LV"));
    ASSERT_NE(liquidation, nullptr);
    EXPECT_EQ(liquidation->text(), "1.0EUR");
    main_->closeAllChildren();
    QCoreApplication::processEvents();

    // ---- "Balansinės sąskaitos": the dialog's own period taken by "Taip".
    QString proposed;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<fixedassets::TITDialogas *>(QApplication::activeModalWidget());
        if (!dialog) return;
        answer.stop();
        proposed = dialog->Edit2->text();
        QTest::mouseClick(dialog->btnTaip, Qt::LeftButton);
    });
    // The dialog is this test's to answer, not the watch's to close.
    watch_->stop();
    answer.start(10);
    programwindow::clickMenuItem(*main_, programwindow::moduleItem(*main_, core::Module::FixedAssets,
                                                                   core::ModuleTop::Ataskaitos,
                                                                   QStringLiteral("&1. Balansinės sąskaitos")));
    answer.stop();
    watch_->start(50);
    EXPECT_EQ(proposed, "2024.01.01-2024.03.05");
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
    QWidget *listing = active();
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->windowTitle(), "Nusidėvėjimas pagal balansines sąskaitas");
    main_->closeAllChildren();
    QCoreApplication::processEvents();

    // ---- "Laikotarpio uždarymas": the first of the program's month.
    programwindow::clickMenuItem(*main_, main_->menus()->item(QStringLiteral("mnuLaikotarpioUzdarymas")));
    auto *closing = qobject_cast<maintenance::TfUzProc *>(active());
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->Edit1->text(), "2024.03.01");
    EXPECT_TRUE(modals_.isEmpty()) << modals_.join(u'|').toStdString();
}

}  // namespace
