// A company as a person makes it in the program's main window: at the first
// start through the dialog that offers a new name, and again through
// "Apdorojimas" -> "Duomenų bazė" with a company open. Both make the same
// company (the base currency, the parameters of production and of the fixed
// assets' transfers); the windows of the one made second speak euro; an
// archive restored into it is read again as the program reads a company it
// opens.
#include "app/ui/menus/program_window.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/commands.h"
#include "core/company_settings.h"
#include "core/password_hash.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/frame_module.h"
#include "core/ui/main_window.h"
#include "core/ui/module_menus.h"
#include "core/ui/progress_window.h"
#include "core/ui/ui_test_support.h"
#include "core/widgets/modules_panel.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "maintenance/backup.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "sales/ui/invoice_window.h"
#include "sales/ui/line_grids.h"
#include "support/company_fixture.h"
#include "support/temp_program_folder.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class CompanyPaths : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::CompanyDatabase::copyDataFiles(program_.path()));
        core::setPasswordHashIterations(1000);
        programwindow::startProgramModules();
        main_ = std::make_unique<core::TPforma>();
        main_->resize(1280, 900);
        // The file dialog of the choice takes the name the step in hand types;
        // the waiting windows stay while their work runs; any other modal
        // window is closed and named.
        watch_ = new QTimer(main_.get());
        QObject::connect(watch_, &QTimer::timeout, main_.get(), [this] {
            QWidget *modal = QApplication::activeModalWidget();
            const QString cls = modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
            if (!modal || cls == QLatin1String("maintenance::TDbaz") || modal == core::progressWindow()) return;
            if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && !name_.isEmpty()) {
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (!edit) return;
                const QString name = std::exchange(name_, QString());
                edit->setFocus();
                QTest::keyClicks(edit, name);
                QTest::keyClick(edit, Qt::Key_Return);
                return;
            }
            modals_ << cls + QStringLiteral(" ") + modal->windowTitle();
            if (auto *d = qobject_cast<QDialog *>(modal)) d->reject(); else modal->close();
        });
        watch_->start(20);
    }
    void TearDown() override {
        watch_->stop();
        main_.reset();
        programwindow::stopProgramModules();
        core::resetCompanySettings();
        core::session().dataFolder.clear();
        core::session().pdbPath.clear();
    }

    void clickMenuItem(const QString &objectName) {
        programwindow::clickMenuItem(*main_, main_->menus()->item(objectName));
    }
    QWidget *active() const {
        QMdiSubWindow *s = main_->mdiArea()->activeSubWindow();
        return s ? s->widget() : nullptr;
    }
    // The price titles of a new sales invoice's line grid, once each.
    QStringList priceTitles() {
        EXPECT_TRUE(core::commands().run(QStringLiteral("newSalesInvoice"), QStringLiteral("0")));
        QCoreApplication::processEvents();
        auto *invoice = qobject_cast<sales::TPardavimas *>(active());
        EXPECT_NE(invoice, nullptr);
        QStringList titles;
        if (!invoice) return titles;
        const QAbstractItemModel *m = invoice->LinesGrid[0]->model();
        for (int c = 0; c < m->columnCount(); ++c) titles << m->headerData(c, Qt::Horizontal).toString().trimmed();
        main_->closeAllChildren();
        QCoreApplication::processEvents();
        titles = titles.filter(QRegularExpression(QStringLiteral("^Kaina ")));
        titles.removeDuplicates();
        return titles;
    }

    testsupport::TempProgramFolder program_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
    std::unique_ptr<core::TPforma> main_;
    QTimer *watch_ = nullptr;
    QString name_;
    QStringList modals_;
};

// Every row of every table of a data folder as "table|field=value|...", the
// salted password hashes and the logged-on mark of the users left out.
QStringList tableRows(const QString &folder) {
    QStringList out;
    QStringList tables = db::Folder::listTables(folder, QStringLiteral("*.db"));
    tables.sort(Qt::CaseInsensitive);
    for (const QString &table : tables) {
        db::Table t(folder, table);
        t.open(db::OpenMode::ReadOnly);
        const bool users = table.compare(QLatin1String("Secure.db"), Qt::CaseInsensitive) == 0;
        for (t.first(); !t.eof(); t.next()) {
            QStringList row{table.toLower()};
            for (int i = 0; i < t.fieldCount(); ++i) {
                const QString name = t.fieldByPos(i).name();
                if (users && (name == QLatin1String("Password") || name == QLatin1String("IsOn"))) continue;
                row << name + u'=' + t.fieldByPos(i).asString();
            }
            out << row.join(u'|');
        }
        if (t.isEmpty()) out << table.toLower() + QStringLiteral("|(tuščia)");
    }
    return out;
}

TEST_F(CompanyPaths, BothPathsMakeTheSameEuroCompanyAndARestoreIsReadAgain) {
    // ---- The first start: no database; "Pirma" typed into the dialog.
    name_ = QStringLiteral("Pirma");
    prompter_.answers = {core::Answer::Yes};  // "Sukurti naują Duomenų bazę ?"
    main_->show();
    main_->activateGuarded();
    QCoreApplication::processEvents();
    ASSERT_EQ(QFileInfo(core::session().pdbPath).fileName(), QStringLiteral("Pirma.pdb"))
        << prompter_.texts().join('|').toStdString();
    const QString first = core::session().dataFolder;
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    EXPECT_EQ(priceTitles(), QStringList{QStringLiteral("Kaina EUR")});

    // ---- "Apdorojimas" -> "Duomenų bazė" with "Pirma" open: "Antra".
    name_ = QStringLiteral("Antra");
    prompter_.answers = {core::Answer::Yes};
    clickMenuItem(QStringLiteral("N3Duomenbaz1"));
    ASSERT_EQ(QFileInfo(core::session().pdbPath).fileName(), QStringLiteral("Antra.pdb"))
        << prompter_.texts().join('|').toStdString();
    const QString second = core::session().dataFolder;
    ASSERT_NE(first, second);
    EXPECT_TRUE(modals_.isEmpty()) << modals_.join('|').toStdString();

    // Row for row the same company, the base currency and parameters too.
    const QStringList made = tableRows(second);
    const QStringList atStart = tableRows(first);
    QStringList onlyOne;
    for (const QString &r : made)
        if (!atStart.contains(r)) onlyOne << QStringLiteral("Antra: ") + r;
    for (const QString &r : atStart)
        if (!made.contains(r)) onlyOne << QStringLiteral("Pirma: ") + r;
    EXPECT_TRUE(onlyOne.isEmpty()) << onlyOne.join(u'\n').toStdString();
    for (const char *row : {"valiuta.db|Kodas=0|Pavadinimas=EURAI|Zenklas=EUR", "gamparam.db|SumKiek=2", "itperkbd.db|ITPerkBdID=4"})
        EXPECT_FALSE(made.filter(QString::fromUtf8(row)).isEmpty()) << row;
    EXPECT_EQ(core::companySettings().currencySign, QStringLiteral("EUR"));
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    EXPECT_EQ(priceTitles(), QStringList{QStringLiteral("Kaina EUR")});

    // ---- An archive of the litas years (of "Pirma", its base currency the
    // litas then) restored into "Antra" through "Duomenų atkūrimas".
    {
        db::Query q(first);
        q.exec(QStringLiteral("UPDATE %1 SET Pavadinimas = 'LITAI', Zenklas = 'Lt' WHERE Kodas = 0")
                   .arg(db::Folder::sqlName(first, QStringLiteral("valiuta.db"))));
    }
    const QString archives = QDir(program_.path()).filePath(QStringLiteral("Archyvai"));
    ASSERT_TRUE(QDir().mkpath(archives));
    ASSERT_TRUE(maintenance::WriteBackupArchive(first, QDir(archives).filePath(QStringLiteral("DO240305Pirma.BCK")),
                                                maintenance::BackupArchiveTitle(first, QStringLiteral("2024.03.05"),
                                                                                core::companySettings().companyTitle),
                                                core::session().workFolder));
    db::Folder::release(first);
    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Yes};
    clickMenuItem(QStringLiteral("mnuDuomenuAtkurimas"));
    QWidget *restore = active();
    ASSERT_NE(restore, nullptr);
    ASSERT_EQ(restore->windowTitle(), QStringLiteral("Duomenų atkūrimas"));
    auto *where = restore->findChild<QRadioButton *>(QStringLiteral("RadioGroup1_2"));
    QTest::mouseClick(where, Qt::LeftButton, {}, QPoint(6, where->height() / 2));
    auto *folder = restore->findChild<QLineEdit *>(QStringLiteral("edCopyDirectory"));
    QTest::mouseClick(folder, Qt::LeftButton);
    folder->selectAll();
    QTest::keyClicks(folder, archives);
    QCoreApplication::processEvents();
    auto *list = restore->findChild<QListWidget *>(QStringLiteral("ListBox1"));
    ASSERT_EQ(list->count(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTest::keyClick(list, Qt::Key_W, Qt::ControlModifier);  // "Gerai"
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompter_.texts().contains(QStringLiteral("Duomenų atstatymas atliktas sėkmingai!")))
        << prompter_.texts().join('|').toStdString();
    EXPECT_EQ(main_->mdiArea()->subWindowList().size(), 0);
    EXPECT_EQ(core::companySettings().currencySign, QStringLiteral("Lt"));
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    EXPECT_EQ(priceTitles(), QStringList{QStringLiteral("Kaina Lt")});
    EXPECT_TRUE(modals_.isEmpty()) << modals_.join('|').toStdString();
}

}  // namespace
