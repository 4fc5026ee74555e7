/*
 * Opens the invoice parameters window in its Sales and Other modes and checks what closing it
 * does. Closing is the save: values go to the ini file at pdbPath() and to the company settings in
 * memory, and a refused value keeps the window open with the file untouched. Standard texts work
 * differently, as their rows are posted to a table when the code cell is left. Tests put stored
 * values in place before calling window(), so that the window loads them.
 */
#include "core/company_settings.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/ui/grid_edit_view.h"
#include "ddf/names.h"
#include "core/prompter.h"
#include "platform/ini/ini_file.h"
#include "refdata/ui/invoice_params_window.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using refdata::InvoiceParams;
using refdata::TPardfPar;

class InvoiceParamsWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // The settings in memory are shared by the whole process, so values from an earlier test
        // are dropped here.
        core::resetCompanySettings();
    }
    // The window deletes itself once a close is accepted. After that the tests read the file, the
    // tables and the settings, not the pointer; after a refused close it is still good.
    TPardfPar *window(InvoiceParams::Mode mode) {
        auto *w = new TPardfPar(dataFolder(), work_.path(), pdbPath(), mode);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return w;
    }
    QString pdb(const char *section, const char *key) const {
        return ini::IniFile(pdbPath()).readString(section, key, QStringLiteral("<none>"));
    }
    // Compares the file as a whole, not key by key. A file that cannot be opened gives an empty
    // array.
    QByteArray pdbBytes() const {
        QFile f(pdbPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir work_;
    // Must stay above scoped, which holds its address: members are destroyed in reverse order, so
    // scoped goes first.
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped{&prompter};
};

// Nine pages; the contract line box follows its main box; closing saves.
TEST_F(InvoiceParamsWindowTest, ContractLineBoxFollowsAndCloseSaves) {
    ini::IniFile(pdbPath()).writeString("SUTARTYS", "PARDAVIME", "1");
    ini::IniFile(pdbPath()).writeString("SUTARTYS", "PARDAVIMOEILUTEJE", "1");
    TPardfPar *w = window(InvoiceParams::Mode::Sales);
    EXPECT_EQ(w->windowTitle(), "Pardavimų faktūrų parametrai");
    ASSERT_EQ(w->pages()->count(), 9);
    EXPECT_EQ(w->pages()->tabText(8), "Kasos aparatai");
    QCheckBox *main = w->checkBox("SUTARTYS/PARDAVIME");
    QCheckBox *line = w->checkBox("SUTARTYS/PARDAVIMOEILUTEJE");
    ASSERT_TRUE(main && line);
    EXPECT_TRUE(line->isEnabled());
    EXPECT_TRUE(line->isChecked());
    // One click unticks the main box, and the line box is cleared and disabled with it, which is
    // why both keys are saved as "0".
    main->click();
    EXPECT_FALSE(line->isChecked());
    EXPECT_FALSE(line->isEnabled());
    // The payment comment is for the other modules only.
    EXPECT_FALSE(w->edit("MokPavedim/MokKomentaras")->isVisibleTo(w));
    EXPECT_TRUE(w->close());
    EXPECT_EQ(pdb("SUTARTYS", "PARDAVIME"), "0");
    EXPECT_EQ(pdb("SUTARTYS", "PARDAVIMOEILUTEJE"), "0");
}

// A non-integer VAT code keeps the window open on its edit, nothing written.
TEST_F(InvoiceParamsWindowTest, BadVatCodeKeepsTheWindowOnItsEdit) {
    // Read before the window opens, so the later comparison covers the opening as well as the
    // refused close.
    const QByteArray before = pdbBytes();
    TPardfPar *w = window(InvoiceParams::Mode::Other);
    EXPECT_EQ(w->windowTitle(), "Pirkimų parametrai");
    EXPECT_TRUE(w->edit("MokPavedim/MokKomentaras")->isVisibleTo(w));
    QLineEdit *vat = w->edit("DATECS_PVM");
    ASSERT_TRUE(vat);
    vat->setText("x1");
    // A valid change next to the bad code: it must not reach the file while the code is refused,
    // and is saved with it afterwards.
    w->checkBox("FAKTURA_NUO/Mterminas")->click();
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.contains("x1"));
    // Pages count from 0, so this is the ninth, the one the refusal turns to.
    EXPECT_EQ(w->pages()->currentIndex(), 8);
    EXPECT_EQ(pdbBytes(), before);
    vat->setText("21");
    EXPECT_TRUE(w->close());
    // The edit is looked up by the bare key, but the value is stored under the FAKTURA section.
    EXPECT_EQ(pdb("FAKTURA", "DATECS_PVM"), "21");
    EXPECT_EQ(pdb("FAKTURA_NUO", "Mterminas"), "1");
    EXPECT_TRUE(core::companySettings().Mterminas);
}

// Leaving the code column posts the row: a code that exists is told there
// and the cell is taken back; a free code is stored at once.
TEST_F(InvoiceParamsWindowTest, StandardTextCodeIsCheckedWhenLeft) {
    testsupport::InsertRow(dataFolder(), ddf::ftekst::table_,
                           {{ddf::ftekst::Kodas, 3}, {ddf::ftekst::Tekstas, QStringLiteral("Apmokėti per 5 d.")}});
    TPardfPar *w = window(InvoiceParams::Mode::Sales);
    core::GridEditView *view = w->standardTextGrid();
    core::GridEditModel &g = w->model().standardTexts();
    ASSERT_EQ(g.rowCount(), 1);
    g.insertRows(1, 1);
    // The current cell has to be on the new code first, since the check runs on leaving it.
    view->setCurrentIndex(g.index(1, 0));
    ASSERT_TRUE(g.setText(1, 0, "3"));
    view->setCurrentIndex(g.index(1, 1));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Kodas 3 jau yra!");
    // The message comes at once, but the return to the code cell is given a turn of the event
    // loop.
    QTest::qWait(20);
    EXPECT_EQ(view->currentIndex().column(), 0);
    ASSERT_TRUE(g.setText(1, 0, "4"));
    view->setCurrentIndex(g.index(1, 1));
    EXPECT_EQ(prompter.asked.size(), 1u);
    // Counted before the window closes: row 4 is already in the table, though its text is still
    // empty.
    EXPECT_EQ(testsupport::RowCount(dataFolder(), ddf::ftekst::table_), 2);
    EXPECT_TRUE(w->close());
}

}  // namespace
