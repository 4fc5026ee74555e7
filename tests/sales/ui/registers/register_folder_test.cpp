// A receipt of the register kind that works through files (the first of
// "Kasos aparatai", Datecs 500T) as a new company meets it: no folder was
// ever set, so the register programs' folder is "CASYST" in the work folder;
// while no register program has made it, Alt+K says so at once, and where
// the register and its folder are set, before asking anything; a folder set
// that is not there is named the same way; with the folder there the receipt
// goes on to its register number.
#include "sales/ui/registers/fp550_sale_fixture.h"

#include "core/company_settings.h"
#include "platform/ini/ini_file.h"
#include "refdata/ui/invoice_params_window.h"
#include "sales/registers/register_common.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class RegisterFolder : public salestest::Fp550SaleFixture {
protected:
    void SetUp() override {
        Fp550SaleFixture::SetUp();
        core::companySettings().KasosAparatas = 0;  // Datecs 500T: kvitas.inp and kvitas.out
    }
    // Alt+K on a new invoice of one unit; the texts said.
    QStringList receipt() {
        prompter_.asked.clear();
        auto inv = newInvoice();
        QTest::keyClick(inv->Edit1, Qt::Key_K, Qt::AltModifier);
        QCoreApplication::processEvents();
        return prompter_.texts();
    }
};

TEST_F(RegisterFolder, AMissingFolderIsNamedWithWhereTheRegisterIsSet) {
    const QString byDefault = QDir(work_.path()).filePath(QStringLiteral("CASYST"));
    ASSERT_EQ(core::defaultRegisterFolder(), byDefault);
    ASSERT_EQ(sales::registers::RegisterFolder(pdbPath()), byDefault);
    {
        // The parameters window shows that folder greyed in its empty edit.
        refdata::TPardfPar params(dataFolder(), work_.path(), pdbPath(), refdata::InvoiceParams::Mode::Sales);
        QLineEdit *edit = params.edit(QStringLiteral("FAKTURA/DATECS_CEKIAI_DIR"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QString());
        EXPECT_EQ(edit->placeholderText(), QDir::toNativeSeparators(byDefault));
    }
    const QString elsewhere = QDir(work_.path()).filePath(QStringLiteral("kasa/programa"));
    const struct {
        const char *name;
        QString set;     // DATECS_CEKIAI_DIR; null: never written
        QString named;   // the folder the message names
    } cases[] = {{"never set", QString(), byDefault},
                 {"set empty by the parameters window", QStringLiteral(""), byDefault},
                 {"set to a folder that is not there", elsewhere, elsewhere}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.set.isNull()) {
            ASSERT_TRUE(ini::IniFile(pdbPath()).writeString(QStringLiteral("FAKTURA"),
                                                            QStringLiteral("DATECS_CEKIAI_DIR"), c.set));
        }
        const QStringList said = receipt();
        ASSERT_EQ(said.size(), 1) << said.join(u'|').toStdString();
        EXPECT_EQ(said.first(), sales::registers::RegisterFolderMissingText(c.named));
        for (const char *place :
             {"„Apdorojimas“", "„Pardavimų faktūrų parametrai“", "„Kasos aparatai“", "„Čekių failo katalogas“"})
            EXPECT_TRUE(said.first().contains(QString::fromUtf8(place))) << place;
        EXPECT_TRUE(said.first().contains(QDir::toNativeSeparators(c.named)));
        EXPECT_FALSE(QFileInfo::exists(c.named));
    }
}

TEST_F(RegisterFolder, WithTheFolderThereTheReceiptAsksItsRegister) {
    ASSERT_TRUE(QDir().mkpath(core::defaultRegisterFolder()));
    // The number cancelled: nothing is written for the register.
    EXPECT_EQ(receipt(), QStringList{QStringLiteral("Čekį spausdinsime Kasos aparate Nr.")});
    EXPECT_FALSE(QFileInfo::exists(QDir(core::defaultRegisterFolder()).filePath(QStringLiteral("kvitas.inp"))));
}

}  // namespace
