#include "refdata/invoice_params.h"

#include "contracts/contract_settings.h"
#include "core/company_settings.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "debts/settlement_act_names.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "refdata/pdb_keys.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

using refdata::InvoiceParams;
using refdata::ParamKind;

class InvoiceParamsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetCompanySettings();
        work_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(work_->isValid());
    }
    void TearDown() override {
        refdata::setLoadProductionParameters({});
        CompanyFixture::TearDown();
    }

    QString workFolder() const { return work_->path(); }
    std::unique_ptr<InvoiceParams> opened(InvoiceParams::Mode mode = InvoiceParams::Mode::Sales) {
        auto p = std::make_unique<InvoiceParams>(dataFolder(), workFolder(), pdbPath(), mode);
        p->load();
        return p;
    }
    QString pdb(const QString &section, const QString &key) const {
        return ini::IniFile(pdbPath()).readString(section, key, QStringLiteral("<none>"));
    }
    void writePdb(const QString &section, const QString &key, const QString &value) {
        ini::IniFile(pdbPath()).writeString(section, key, value);
    }
    QByteArray pdbBytes() const {
        QFile f(pdbPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString company(const char *name) const {
        const auto row = testsupport::FirstRow(dataFolder(), ddf::IMONE::table_);
        return !row ? QStringLiteral("<no row>") : row->text(name);
    }
    QString param(int code, const char *name) const {
        const auto row = testsupport::FindRow(dataFolder(), ddf::param::table_, {code});
        return row ? row->text(name) : QStringLiteral("<no row>");
    }
    void addDepartment(int code) {
        testsupport::InsertRow(dataFolder(), ddf::Padal::table_,
                               {{ddf::Padal::Kodas, code}, {ddf::Padal::Pava, QStringLiteral("Sandėlis")}});
    }
    void setParam(int code, const char *name, const QString &value) {
        if (!testsupport::UpdateRow(dataFolder(), ddf::param::table_, {code}, {{name, value}}, testsupport::SetBy::Text))
            testsupport::InsertRow(dataFolder(), ddf::param::table_, {{ddf::param::Kodas, code}, {name, value}});
    }
    void removeParam(int code) {
        testsupport::RemoveRows(dataFolder(), ddf::param::table_, {code});
    }

    std::unique_ptr<QTemporaryDir> work_;
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped{&prompter};
};

// The value each plain key gets in the fixture: never its default.
QString otherThanDefault(const refdata::ParamKey &k) {
    const QString def = QString::fromUtf8(k.def);
    switch (k.kind) {
    case ParamKind::Bool: return def == "1" ? "0" : "1";
    case ParamKind::Flag: return "1";
    case ParamKind::Inverted: return def == "1" ? "0" : "1";
    case ParamKind::Text: return QStringLiteral("Tekstas ąčę ") + QString::fromLatin1(k.key);
    case ParamKind::Index:
    case ParamKind::Number: return "1";
    }
    return QString();
}

// Every key of the company's file comes back as it was after one close;
// a foreign key of an owned section is gone, one of a shared section stays,
// and the program-wide values follow the file.
TEST_F(InvoiceParamsTest, SaveRoundTripsEveryKeyOfTheFile) {
    addDepartment(7);
    QList<std::pair<QString, QString>> expected;  // (section/key, value)
    auto put = [&](const QString &section, const QString &key, const QString &value) {
        writePdb(section, key, value);
        expected.append({section + u'/' + key, value});
    };
    for (const refdata::ParamKey &k : refdata::invoiceParamKeys())
        put(QString::fromLatin1(k.section), QString::fromLatin1(k.key), otherThanDefault(k));
    for (int i = 1; i <= 5; ++i) {
        put("FAKTURA", QStringLiteral("E%1").arg(i), QStringLiteral("Pardavimo tekstas %1").arg(i));
        put("FAKTURA1", QStringLiteral("E%1").arg(i), QStringLiteral("Pirkimo tekstas %1").arg(i));
    }
    put("FAKTURA", "DATECS_PVM", "21");
    put("FAKTURA", "PardPrekesKiekis", "1.5");
    put("FAKTURA_NUO", "E1", "4");
    put("FAKTURA_NUO", "BlankP", "Trumpa");
    put("FAKTURA_Nr", "PardFakturosNr", "120");
    put("FAKTURA_Nr", "PardDokNr", "33");
    put("Padalinys", "Pirkim", "3");
    put("Padalinys", "Pard", "4");
    put("Padalinys", "PardGraz", "7");
    put("Pirkimai", "Projektas", "9");
    put("Preke", "Nuo", "100");
    put("Preke", "Iki", "200");
    put("AVANS_PVM", "E1", "1");
    put("SUTARTYS", "NrIntervalas1", "10");
    put("SUTARTYS", "NrIntervalas2", "20");
    put("SUTARTYS", "NrIntervalasU1", "5");
    put("SUTARTYS", "NrIntervalasU2", "6");
    put("TARPUSAVIOAKTAS", "PIRKIMAS", "PF");
    put("TARPUSAVIOAKTAS", "PARDAVIMAS", "SF");
    put("TARPUSAVIOAKTAS", "MOKEJIMAS", "MOK");
    put("TARPUSAVIOAKTAS", "IPLAUKA", "IPL");
    writePdb("FAKTURA_NUO", "SenosVersijosRaktas", "1");
    writePdb("SYSTEM", "Svetimas", "lieka");

    {
        auto p = opened();
        ASSERT_TRUE(p->save()) << prompter.texts().join('|').toStdString();
    }
    EXPECT_TRUE(prompter.asked.empty()) << prompter.texts().join('|').toStdString();
    for (const auto &[id, value] : expected) {
        const int slash = id.indexOf(u'/');
        EXPECT_EQ(pdb(id.left(slash), id.mid(slash + 1)), value) << id.toStdString();
    }
    EXPECT_EQ(pdb("FAKTURA_NUO", "SenosVersijosRaktas"), "<none>");
    EXPECT_EQ(pdb("SYSTEM", "Svetimas"), "lieka");

    const core::CompanySettings &c = core::companySettings();
    EXPECT_EQ(c.PardFakturosNr, 120);
    EXPECT_EQ(c.Nuo, 100);
    EXPECT_TRUE(c.AVANS_PVM_E1);
    EXPECT_FALSE(c.BlankP);
    EXPECT_FALSE(c.AntkainNuolaida);
    EXPECT_EQ(c.KasosAparatas, 1);
    EXPECT_TRUE(contracts::ContractSettings().pardavimoEiluteje);
    EXPECT_EQ(debts::SettlementActTypeNames().mokejimas, "MOK");
}

// Missing and unreadable keys load as their defaults and are written as such.
TEST_F(InvoiceParamsTest, MissingOrNonNumericKeysGiveTheDefaults) {
    writePdb("FAKTURA", "DATECS_PVM", "dešimt");
    writePdb("FAKTURA_NUO", "KasosAparatas", "x");
    writePdb("Preke", "Nuo", "abc");
    writePdb("FAKTURA_Nr", "PardFakturosNr", "n");
    auto p = opened();
    EXPECT_EQ(p->vatCode, "10");
    EXPECT_EQ(p->value("FAKTURA_NUO/KasosAparatas"), "0");
    EXPECT_EQ(p->goodsCodeFrom, "");
    EXPECT_EQ(p->invoiceNumber, "");
    EXPECT_FALSE(p->flag("FAKTURA_NUO/AntkainNuolaida"));  // the field is not skipped
    EXPECT_TRUE(p->flag("FAKTURA_NUO/GrazinimaiSuMinusu"));
    EXPECT_EQ(p->printFromLine, "2");
    ASSERT_TRUE(p->save());

    refdatatest::ExpectPdbKeys(pdbPath(), {
        {"FAKTURA", "DATECS_PVM", "10"},           {"FAKTURA", "DATECS_CEKIAI_DIR", ""},
        {"FAKTURA", "GrazinimeNulinKiekiai", "1"}, {"FAKTURA_NUO", "PossaCom", "COM1"},
        {"FAKTURA_NUO", "AntkainNuolaida", "1"},   {"FAKTURA_NUO", "Mterminas", "<none>"},
        {"FAKTURA_NUO", "BlankP", "<none>"},       {"FAKTURA_NUO", "KasosAparatas", "0"},
        {"PVM", "NulPVM", "<none>"},               {"Pirkimai", "EM_komentaras", "1"},
        {"Pirkimai", "EM_istraipsnis", "0"},       {"Pirkimai", "MokNeigSumos", "1"},
        {"Preke", "Nuo", "<none>"},                {"FAKTURA_Nr", "PardFakturosNr", "n"},  // untouched: left
        {"AVANS_PVM", "E1", "2"},                  {"SUTARTYS", "PARDAVIMEPERKELTI", "1"},
        {"SUTARTYS", "NrIntervalas1", "1"},        {"SUTARTYS", "NrIntervalas2", "2"},
    });
}

// The checks of a closing that the sales and prepayment code rely on.
TEST_F(InvoiceParamsTest, ClosingWritesTheConditionalKeys) {
    writePdb("FAKTURA_NUO", "BlankP", "Trumpa");
    writePdb("SUTARTYS", "PARDAVIME", "1");
    writePdb("SUTARTYS", "PARDAVIMOEILUTEJE", "1");
    writePdb("SUTARTYS", "PIRKIME", "0");
    writePdb("SUTARTYS", "PIRKIMOEILUTEJE", "1");  // left on by hand: no main box
    auto p = opened();
    EXPECT_TRUE(p->smallBlank);
    EXPECT_TRUE(p->flag("SUTARTYS/PARDAVIMOEILUTEJE"));
    p->smallBlank = false;
    p->setFlag("FAKTURA_NUO/AntkainNuolaida", true);
    p->setContractSales(false);
    EXPECT_FALSE(p->flag("SUTARTYS/PARDAVIMOEILUTEJE"));
    p->prepaymentVat = true;
    p->setFlag("FAKTURA_NUO/PrekTekstas", true);
    ASSERT_TRUE(p->save());

    refdatatest::ExpectPdbKeys(pdbPath(), {
        {"FAKTURA_NUO", "BlankP", "<none>"},
        {"FAKTURA_NUO", "AntkainNuolaida", "0"},
        {"SUTARTYS", "PARDAVIME", "0"},
        {"SUTARTYS", "PARDAVIMOEILUTEJE", "0"},
        {"SUTARTYS", "PIRKIMOEILUTEJE", "0"},
        {"AVANS_PVM", "E1", "1"},
        {"FAKTURA_NUO", "GaliojimoData", "1"},
    });
    // At once, without a new database open.
    const core::CompanySettings &c = core::companySettings();
    EXPECT_TRUE(c.AVANS_PVM_E1);
    EXPECT_FALSE(c.AntkainNuolaida);
    EXPECT_TRUE(c.BlankP);
    EXPECT_FALSE(contracts::ContractSettings().pardavimoEiluteje);
}

// A non-integer VAT code stops the close before anything is written.
TEST_F(InvoiceParamsTest, NonIntegerVatCodeChangesNoFileAndNoTable) {
    setParam(107, ddf::param::Lauk1, "7");
    const QByteArray before = pdbBytes();
    const QString decimals = company(ddf::IMONE::Pr_Kiek);
    auto p = opened();
    p->vatCode = "12,5";
    p->quantityDecimals = "4";
    p->noShortageWarning = true;
    p->backupDays = "30";
    EXPECT_FALSE(p->save());
    EXPECT_EQ(p->refusedEdit(), "DATECS_PVM");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.contains("Klaidingas numeris")) << prompter.texts().join('|').toStdString();
    EXPECT_TRUE(prompter.asked[0].text.contains("12,5"));
    EXPECT_EQ(pdbBytes(), before);
    EXPECT_EQ(company(ddf::IMONE::Pr_Kiek), decimals);
    EXPECT_EQ(param(107, ddf::param::Lauk1), "7");
    EXPECT_EQ(core::companySettings().company.Pr_Kiek, core::CompanySettings().company.Pr_Kiek);

    // Corrected, the same model saves.
    p->vatCode = "21";
    ASSERT_TRUE(p->save());
    EXPECT_EQ(company(ddf::IMONE::Pr_Kiek), "4");
    EXPECT_EQ(param(107, ddf::param::Lauk1), "30");
    EXPECT_EQ(param(50, ddf::param::Pav1), "N");
    EXPECT_EQ(core::companySettings().quantityFormat, "0.0000");
}

// Counters are written only when the user changed them in the window.
TEST_F(InvoiceParamsTest, CounterRaisedMeanwhileSurvivesTheClose) {
    writePdb("FAKTURA_Nr", "PardFakturosNr", "100");
    writePdb("FAKTURA_Nr", "PardDokNr", "50");
    auto p = opened();
    EXPECT_EQ(p->invoiceNumber, "100");
    writePdb("FAKTURA_Nr", "PardFakturosNr", "105");  // another workstation saved invoices
    writePdb("FAKTURA_Nr", "PardDokNr", "57");
    p->documentNumber = "60";
    ASSERT_TRUE(p->save());
    EXPECT_EQ(pdb("FAKTURA_Nr", "PardFakturosNr"), "105");
    EXPECT_EQ(pdb("FAKTURA_Nr", "PardDokNr"), "60");
    EXPECT_EQ(core::companySettings().PardFakturosNr, 105);

    // Emptied by the user: no counter.
    auto again = opened();
    again->invoiceNumber.clear();
    ASSERT_TRUE(again->save());
    EXPECT_EQ(pdb("FAKTURA_Nr", "PardFakturosNr"), "<none>");
}

// Values with fallbacks: decimals 2, backup interval 10, an emptied goods
// quantity, departments only when they can be used.
TEST_F(InvoiceParamsTest, BadInputIsStoredWithItsFallback) {
    addDepartment(5);
    removeParam(50);
    setParam(107, ddf::param::Lauk1, "14");
    auto p = opened();
    p->purchasePriceDecimals = "du";
    p->weightDecimals = "3";
    p->backupDays = "savaitė";
    p->goodsQuantity = "daug";
    p->purchaseDepartment = "0";
    p->salesDepartment = "5";
    p->returnDepartment = "8";  // not in the department list
    p->purchaseProject = "p1";
    p->writeOffMethod = 1;
    p->surchargeBase = 1;
    ASSERT_TRUE(p->save());
    EXPECT_EQ(company(ddf::IMONE::AntkPozymis), "1");
    EXPECT_EQ(core::companySettings().surchargeFlag, 1);
    EXPECT_EQ(company(ddf::IMONE::Pirk_Kain), "2");
    EXPECT_EQ(company(ddf::IMONE::Svoris_Decm), "3");
    EXPECT_EQ(company(ddf::IMONE::PardNur), "2");
    EXPECT_EQ(param(107, ddf::param::Lauk1), "10");
    EXPECT_EQ(param(50, ddf::param::Pav1), "T");  // appended
    refdatatest::ExpectPdbKeys(pdbPath(), {
        {"FAKTURA", "PardPrekesKiekis", ""},
        {"Padalinys", "Pirkim", "<none>"},
        {"Padalinys", "Pard", "5"},
        {"Padalinys", "PardGraz", "<none>"},
        {"Pirkimai", "Projektas", "<none>"},
    });
    EXPECT_EQ(core::companySettings().company.PardNur, "2");

    p->returnDepartment = "5";
    removeParam(107);
    ASSERT_TRUE(p->save());
    EXPECT_EQ(pdb("Padalinys", "PardGraz"), "5");
    EXPECT_EQ(param(107, ddf::param::Lauk1), "<no row>");  // never made here
}

// Abbreviations longer than 20 characters are cut in the file and in memory.
TEST_F(InvoiceParamsTest, SettlementActNamesAreCutTo20) {
    auto p = opened();
    EXPECT_EQ(p->actNames[0], "Pirkimas");
    p->actNames[1] = QStringLiteral("Pardavimo sąskaita faktūra");
    ASSERT_TRUE(p->save());
    EXPECT_EQ(pdb("TARPUSAVIOAKTAS", "PARDAVIMAS"), QStringLiteral("Pardavimo sąskaita f"));
    EXPECT_EQ(debts::SettlementActTypeNames().pardavimas, QStringLiteral("Pardavimo sąskaita f"));
}

// End texts: five rows from the file in a work table of the window's own,
// written back from the first five rows; two windows never share a table.
TEST_F(InvoiceParamsTest, EndTextsLiveInWorkTablesOfTheirOwn) {
    writePdb("FAKTURA", "E2", "Ačiū");
    auto a = opened();
    auto b = opened(InvoiceParams::Mode::Other);
    EXPECT_NE(a->salesEndTextTable(), b->salesEndTextTable());
    EXPECT_NE(a->purchaseEndTextTable(), b->purchaseEndTextTable());
    EXPECT_TRUE(db::Folder::tableExists(workFolder(), a->salesEndTextTable()));
    ASSERT_EQ(a->salesEndTexts().rowCount(), 5);
    EXPECT_EQ(a->salesEndTexts().value(1, "Tekstas").toString(), "Ačiū");
    ASSERT_TRUE(a->purchaseEndTexts().setText(4, 0, "Apmokėti per 10 d."));
    ASSERT_TRUE(a->save());
    EXPECT_EQ(pdb("FAKTURA1", "E5"), "Apmokėti per 10 d.");
    EXPECT_EQ(pdb("FAKTURA", "E2"), "Ačiū");
    const QString table = a->salesEndTextTable();
    a.reset();
    EXPECT_FALSE(db::Folder::tableExists(workFolder(), table));
}

// Standard texts of each mode; a code that exists gives error 16.
TEST_F(InvoiceParamsTest, StandardTextsRefuseADuplicateCode) {
    auto sales = opened();
    EXPECT_EQ(sales->caption(), "Pardavimų faktūrų parametrai");
    EXPECT_EQ(sales->standardTextTable().toLower(), "ftekst.db");
    auto other = opened(InvoiceParams::Mode::Other);
    EXPECT_EQ(other->caption(), "Pirkimų parametrai");
    EXPECT_EQ(other->standardTextTable().toLower(), "ordteks.db");

    core::GridEditModel &g = sales->standardTexts();
    auto add = [&](const QString &code, const QString &text) {
        const int row = g.rowCount();
        g.insertRows(row, 1);
        g.setText(row, 0, code);
        g.setText(row, 1, text);
        return sales->postStandardText();
    };
    ASSERT_TRUE(add("5", "Prekės grąžinamos per 14 d."));
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_FALSE(add("5", "Kitas"));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Kodas 5 jau yra!");
    EXPECT_EQ(g.rowInEdit(), g.rowCount() - 1);  // the row stays in edit
    EXPECT_EQ(testsupport::RowCount(dataFolder(), ddf::ftekst::table_), 1);
}

// A settings file another workstation holds refuses the whole save: the
// tables roll back and the same values save once it is free.
TEST_F(InvoiceParamsTest, BusySettingsFileWritesNothing) {
    const QByteArray before = pdbBytes();
    const QString decimals = company(ddf::IMONE::Pard_Kain);
    auto p = opened();
    p->pdbWaitMs = 100;
    p->salePriceDecimals = "4";
    p->noShortageWarning = true;
    const int lockFd = ::open(QFile::encodeName(ini::IniFile::lockPathFor(pdbPath())).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(lockFd, F_OFD_SETLK, &fl), 0);
    EXPECT_FALSE(p->save());
    ::close(lockFd);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.contains("rašo kita darbo vieta")) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(pdbBytes(), before);
    EXPECT_EQ(company(ddf::IMONE::Pard_Kain), decimals);
    EXPECT_NE(param(50, ddf::param::Pav1), "N");
    EXPECT_NE(core::companySettings().company.Pard_Kain, 4);

    ASSERT_TRUE(p->save());
    EXPECT_EQ(company(ddf::IMONE::Pard_Kain), "4");
    EXPECT_EQ(param(50, ddf::param::Pav1), "N");
    EXPECT_EQ(core::companySettings().salePriceFormat, "0.0000");
}

// The production parameters are reloaded after a successful close only.
TEST_F(InvoiceParamsTest, ProductionParametersReloadAfterASave) {
    int calls = 0;
    refdata::setLoadProductionParameters([&calls] { ++calls; });
    auto p = opened();
    p->vatCode = "x";
    EXPECT_FALSE(p->save());
    EXPECT_EQ(calls, 0);
    p->vatCode = "5";
    ASSERT_TRUE(p->save());
    EXPECT_EQ(calls, 1);
}

}  // namespace
