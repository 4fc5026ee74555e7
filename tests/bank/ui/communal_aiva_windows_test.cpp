// The communal payments window and the AIVA import window as a user works
// them: the page's method and file typed, the file read, a row unticked,
// "Gerai" forming the receipts and closing; the AIVA file imported.
#include "bank/ui/aiva_window.h"
#include "bank/ui/bank_module.h"
#include "bank/ui/communal_window.h"
#include "bank/ui/staged_rows_model.h"

#include "payments/payments_fixture.h"

#include "core/ui/form_registry.h"
#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gmock/gmock.h>

namespace {

// Works the communal payments window and the AIVA import window through clicks and keys on small
// files written for each test, then checks what reached the tables and the settings file. The
// fixture's tables and prompter stand behind both windows. A window is opened by name from the
// registry and watched by a QPointer, so a test can tell whether it closed itself or stayed open.
// Input lines with an unknown client are there to fill the error protocol beside the good rows.
class CommunalAivaWindowsTest : public paytest::PaymentsFixture {
protected:
    // The base fixture goes first; the work folder and the registration follow, because the tests
    // open their windows by name straight away.
    void SetUp() override {
        PaymentsFixture::SetUp();
        core::session().workFolder = work_.path();
        bank::BankModule().registerWindows(core::FormRegistry::instance());
    }
    // Writes the bytes unchanged, so the line ends and column positions are those of the literal.
    // The QFile closes as the function returns, which puts the content on disk before a window
    // reads the path.
    QString file(const char *name, const QByteArray &bytes) {
        const QString path = work_.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
};

TEST_F(CommunalAivaWindowsTest, CommunalFileReadARowUntickedAndFormed) {
    salesInvoice(501, 100.00, {{"PKodas", 2}});
    // The second payer, found by 222 in the file below; 999 is given to no client here and ends in
    // the protocol.
    add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "UAB Antras"}, {"Ikodas", "222"}, {"Ksask3", "4490"}});
    // "Butų ūkis": the code in 1-11, the amount from 19.
    const QString path = file("butai.txt", "123456            60.00\r\n222               15.00\r\n999               1.00\r\n");
    QPointer<QWidget> opened = core::FormRegistry::instance().open(QStringLiteral("TfIplKomunal"), nullptr);
    auto *w = qobject_cast<bank::TfIplKomunal *>(opened.data());
    ASSERT_NE(w, nullptr);
    w->progress = nullptr;
    w->show();
    // tabRect is in the tab bar's own coordinates, so the click goes to the bar and not to the tab
    // widget.
    QTest::mouseClick(w->pagesWidget()->tabBar(), Qt::LeftButton, {},
                      w->pagesWidget()->tabBar()->tabRect(bank::TfIplKomunal::PageFlat).center());
    ASSERT_EQ(w->pagesWidget()->currentIndex(), int(bank::TfIplKomunal::PageFlat));
    const auto &page = w->page(bank::TfIplKomunal::PageFlat);
    // Cleared first, because typed keys are added to the text already in the field.
    page.date->clear();
    QTest::keyClicks(page.date, QStringLiteral("2025.03.12"));
    QTest::keyClick(page.date, Qt::Key_Tab);
    QTest::keyClicks(page.method, QStringLiteral("1"));
    QTest::keyClicks(page.file, path);
    w->grab().save(QStringLiteral("/tmp/bka72_TfIplKomunal_page.png"));
    QTest::mouseClick(page.read, Qt::LeftButton);
    EXPECT_THAT(prompter.texts(), testing::Contains(QStringLiteral("Nevisi mokėjimai buvo atrinkti.Peržiūrėkit klaidų protokolą.")));
    // Three lines were read: 123456 and 222 find their clients and become rows, 999 becomes the
    // one line of the errors page, which is brought to the front.
    ASSERT_EQ(w->model()->rowCount(), 2);
    EXPECT_EQ(w->pagesWidget()->currentIndex(), int(bank::TfIplKomunal::PageErrors));
    EXPECT_EQ(w->errorsText()->toPlainText(), QStringLiteral("Nerastas kliento kodas: 999"));
    // The file holds only a code and an amount, so this date can only be the one typed on the
    // page.
    EXPECT_EQ(w->model()->index(0, 0).data().toString(), QStringLiteral("2025.03.12"));
    EXPECT_EQ(w->model()->index(0, 2).data().toString(), QStringLiteral("UAB Klientas"));
    EXPECT_EQ(w->model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Įmonės kodas"));
    w->grab().save(QStringLiteral("/tmp/bka72_TfIplKomunal.png"));
    // The second payer's row unticked with the mouse in "Formuoti".
    QTableView *grid = w->grid();
    const QModelIndex tick = w->model()->index(1, w->model()->formColumn());
    const QRect cell = grid->visualRect(tick);
    // visualRect is in viewport coordinates, so the viewport gets the click. It aims 8 pixels from
    // the cell's left edge, where the check box is drawn; the middle of the cell would miss it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 8, cell.center().y()));
    ASSERT_EQ(tick.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    w->confirmBox()->setChecked(true);
    w->recordOk();  // "Gerai"
    // No event loop runs in the test, so a deferred delete would stay pending. Sending it by hand
    // destroys the closed window, and the QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());
    // Only the ticked row is formed: one receipt, whose 60.00 goes against the invoice of 100.00.
    // The unticked 15.00 leaves nothing.
    EXPECT_EQ(count("ipl1.db"), 1);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 60.00);
    // The page's method and file remembered under its section.
    const ini::IniFile f(pdbPath());
    // The flat page keeps its file in the section KOMUNAL_Pastas, while the confirmation tick is
    // kept in KOMUNAL_Bankas.
    EXPECT_EQ(f.readString(QStringLiteral("KOMUNAL_Pastas"), QStringLiteral("FAILAS")), path);
    EXPECT_TRUE(f.readBool(QStringLiteral("KOMUNAL_Bankas"), QStringLiteral("Tvirtinti"), false));

    // Opened again: the remembered file, an empty table.
    QPointer<QWidget> again = core::FormRegistry::instance().open(QStringLiteral("TfIplKomunal"), nullptr);
    auto *w2 = qobject_cast<bank::TfIplKomunal *>(again.data());
    ASSERT_NE(w2, nullptr);
    EXPECT_EQ(w2->page(bank::TfIplKomunal::PageFlat).file->text(), path);
    // The settings outlive the window but the rows read do not.
    EXPECT_EQ(w2->model()->rowCount(), 0);
    w2->recordCancel();
}

// The file kind of the post office's page stands under its title " Importas
// iš "; the code choice of "Butų ūkis" has none.
TEST_F(CommunalAivaWindowsTest, ThePostOfficesFileKindIsTitled) {
    QPointer<QWidget> opened = core::FormRegistry::instance().open(QStringLiteral("TfIplKomunal"), nullptr);
    auto *w = qobject_cast<bank::TfIplKomunal *>(opened.data());
    ASSERT_NE(w, nullptr);
    // The "?" tells a button without a group box around it from one whose box has no title; the
    // second check below expects the latter.
    const auto boxTitle = [](QRadioButton *choice) {
        auto *box = qobject_cast<QGroupBox *>(choice->parentWidget());
        return box ? box->title() : QStringLiteral("?");
    };
    EXPECT_EQ(boxTitle(w->page(bank::TfIplKomunal::PagePost).second), QStringLiteral(" Importas iš "));
    EXPECT_EQ(boxTitle(w->page(bank::TfIplKomunal::PageFlat).second), QString());
    w->recordCancel();
}

TEST_F(CommunalAivaWindowsTest, AivaFileImported) {
    add("Padal.db", {{"Kodas", 0}, {"Pava", "Centras"}});
    // Fields are parted by "~" and the fourth is the client's code. D1 carries 123456 and is
    // imported; D2 carries ABC and is refused, which gives the counts 1 and 1 in the message
    // below.
    const QString path = file("aiva.stk", "4~2024.06.10~D1~123456~2410~25,00~2710~~~~~~UAB Klientas~~~1~~0~\r\n"
                                          "4~2024.06.10~D2~ABC~2410~1~2710~~~~~~Niekas~~~1~~0~\r\n");
    QPointer<QWidget> opened = core::FormRegistry::instance().open(QStringLiteral("TfImportAiva"), nullptr);
    auto *w = qobject_cast<bank::TfImportAiva *>(opened.data());
    ASSERT_NE(w, nullptr);
    w->progress = nullptr;
    w->show();
    QTest::keyClicks(w->fileEdit(), path);
    QTest::mouseClick(w->confirmBox(), Qt::LeftButton);
    ASSERT_TRUE(w->confirmBox()->isChecked());
    QTest::mouseClick(w->importButton(), Qt::LeftButton);
    EXPECT_THAT(prompter.texts(), testing::Contains(QStringLiteral("Nevisi mokėjimai buvo atrinkti.Peržiūrėkit klaidų protokolą.\n"
                                                                   "Importuota dokumentų: 1, atmesta: 1.")));
    EXPECT_EQ(w->protocolText()->toPlainText(), QStringLiteral("Klaidingas kliento kodas: ABC"));
    w->grab().save(QStringLiteral("/tmp/bka72_TfImportAiva.png"));
    // Unlike the communal window after "Gerai", this one must not close after the import, or the
    // protocol could not be read.
    EXPECT_FALSE(opened.isNull()) << "the window stays open with its protocol";
    // D1 alone is stored, and as the box was ticked it also has its row in Buh1.db; D2 leaves no
    // trace in either table.
    EXPECT_EQ(count("ipl1.db"), 1);
    EXPECT_EQ(count("Buh1.db"), 1);
    w->recordCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());
    EXPECT_EQ(ini::IniFile(pdbPath()).readString(QStringLiteral("ImportasAIVA"), QStringLiteral("Adresas")), path);
}

}  // namespace
