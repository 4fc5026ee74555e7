#include "core/company_settings.h"
#include "core/prompter.h"
#include "platform/ini/ini_file.h"
#include "refdata/ui/invoice_params_window.h"
#include "support/company_fixture.h"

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
        core::resetCompanySettings();
    }
    TPardfPar *window(InvoiceParams::Mode mode) {
        auto *w = new TPardfPar(dataFolder(), work_.path(), pdbPath(), mode);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return w;
    }
    QString pdb(const char *section, const char *key) const {
        return ini::IniFile(pdbPath()).readString(section, key, QStringLiteral("<none>"));
    }
    QByteArray pdbBytes() const {
        QFile f(pdbPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir work_;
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
    const QByteArray before = pdbBytes();
    TPardfPar *w = window(InvoiceParams::Mode::Other);
    EXPECT_EQ(w->windowTitle(), "Pirkimų parametrai");
    EXPECT_TRUE(w->edit("MokPavedim/MokKomentaras")->isVisibleTo(w));
    QLineEdit *vat = w->edit("DATECS_PVM");
    ASSERT_TRUE(vat);
    vat->setText("x1");
    w->checkBox("FAKTURA_NUO/Mterminas")->click();
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.contains("x1"));
    EXPECT_EQ(w->pages()->currentIndex(), 8);
    EXPECT_EQ(pdbBytes(), before);
    vat->setText("21");
    EXPECT_TRUE(w->close());
    EXPECT_EQ(pdb("FAKTURA", "DATECS_PVM"), "21");
    EXPECT_EQ(pdb("FAKTURA_NUO", "Mterminas"), "1");
    EXPECT_TRUE(core::companySettings().Mterminas);
}

}  // namespace
