#include "refdata/payment_terms.h"

#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/process/launcher.h"
#include "refdata/refdata_fixture.h"
#include "support/xlsx_reader.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Save = core::DictionaryCardModel::SaveResult;

class PaymentTerms : public refdatatest::DataFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        emptyTables({"Mter.db"});
        for (const char *code : {"30", "GRZ"})
            add("Mter.db", {{"Kodas", code}, {"Pavad", QStringLiteral("Terminas ") + code}, {"Dienos", 30}});
    }
    core::DictionaryCardModel card() {
        return core::DictionaryCardModel(refdata::paymentTermsDescription(), dataFolder());
    }
    QString stored(const char *code, const char *field) {
        const auto row = testsupport::FindRow(dataFolder(), QStringLiteral("Mter.db"), {code});
        return row ? row->text(field) : QStringLiteral("<none>");
    }
};

// The kind a stored type is read as, and what a save writes for it: the
// four kinds as the payment terms' rule reads them; a type of no kind (none
// too) is a normal term to every reader and is kept.
TEST(PaymentTermKinds, AnyOtherTypeIsANormalTermAndIsKept) {
    struct Case {
        const char *tipas;
        char kind;
        const char *caption;
        const char *saved;
    } cases[] = {{"N", 'N', "Normalus", "N"}, {"K", 'K', "Kasa", "K"},           {"L", 'L', "Labdara", "L"},
                 {"G", 'G', "Grąžinimas", "G"}, {"", 'N', "Normalus", ""},       {"X", 'N', "Normalus", "X"},
                 {"n", 'N', "Normalus", "N"}, {" g", 'G', "Grąžinimas", "G"}};
    for (const Case &c : cases) {
        EXPECT_EQ(refdata::paymentTermKind(QString::fromLatin1(c.tipas)), QChar(c.kind)) << c.tipas;
        EXPECT_EQ(refdata::paymentTermKindCaption(QChar(c.kind)), QString::fromUtf8(c.caption)) << c.tipas;
        EXPECT_EQ(refdata::storedPaymentTermType(QString::fromLatin1(c.tipas)).toString(), QString::fromLatin1(c.saved))
            << c.tipas;
    }
    EXPECT_TRUE(refdata::storedPaymentTermType(QVariant()).isNull());
    EXPECT_EQ(refdata::paymentTermCode(QStringLiteral(" ab1 ")), QStringLiteral("AB1"));
}

// A new term is stored in upper case with its kind; a term stored without a
// type keeps none when its name or days are changed (a normal term to every
// reader), and takes the kind picked.
TEST_F(PaymentTerms, ANewTermIsStoredInUpperCaseAndATypelessOneKeepsNoType) {
    core::DictionaryCardModel m = card();
    m.startNew();
    EXPECT_EQ(m.text("Tipas"), "N");
    m.setText("Kodas", "k7");
    m.setText("Pavad", "Kasa");
    ASSERT_EQ(m.save(), Save::Saved);
    EXPECT_EQ(stored("K7", "Tipas"), "N");

    ASSERT_TRUE(m.load("GRZ"));  // stored without a type
    m.setText("Pavad", "Grąžinimas");
    m.setText("Dienos", "45");
    ASSERT_EQ(m.save(), Save::Saved);
    EXPECT_EQ(stored("GRZ", "Tipas"), "");
    EXPECT_EQ(stored("GRZ", "Dienos"), "45");
    m.setValue("Tipas", QStringLiteral("G"));
    ASSERT_EQ(m.save(), Save::Saved);
    EXPECT_EQ(stored("GRZ", "Tipas"), "G");
    EXPECT_TRUE(prompter_.texts().isEmpty());
}

TEST_F(PaymentTerms, ARefusedSaveKeepsTheEdits) {
    core::DictionaryCardModel m = card();
    m.startNew();
    m.setText("Pavad", "Be kodo");
    EXPECT_EQ(m.save(), Save::Refused);
    EXPECT_EQ(m.focusField(), "Kodas");
    EXPECT_EQ(prompter_.asked.size(), 1u);

    m.setText("Kodas", "30");  // taken
    EXPECT_EQ(m.save(), Save::Refused);
    EXPECT_EQ(prompter_.asked.size(), 2u);
    EXPECT_TRUE(m.isModified());
    EXPECT_EQ(m.text("Pavad"), "Be kodo");
    EXPECT_EQ(stored("30", "Pavad"), "Terminas 30");
}

TEST_F(PaymentTerms, TheExportWritesTheFourFields) {
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString file = refdata::ExportPaymentTerms(dataFolder(), QStringLiteral("Mokėjimo terminai"));
    core::session().workFolder.clear();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("TERM"))) << file.toStdString();
    testsupport::XlsxFile x(file);
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.cell("A1").text, "Kodas");
    EXPECT_EQ(s.cell("D1").text, "Tipas");
    EXPECT_EQ(s.cell("A2").text, "30");
    EXPECT_EQ(s.cell("B3").text, "Terminas GRZ");
    EXPECT_EQ(s.cell("C2").text, "30");
}

}  // namespace
