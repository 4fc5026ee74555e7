// The export of the payment-order window without its window: the tab's
// layout, the checks, the settings and the file written whole or not at all.
#include "bank/orders/order_export.h"

#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Exports one payment order through the bank layouts and checks the steps around it. The tab
// number and the settings together pick the layout; bank labels looked up for an item and a method
// feed both the pre-export check and the company data, which go with the rows into the bytes and
// then the file. SetUp adds one payment method and one bank that share the code 73000, so a lookup
// by method can be told from an empty one.
class OrderExportTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        testsupport::InsertRow(dataFolder(), "mokejim.db", {{"mkod", 3}, {"bsask", "2710"}, {"asask", "LT003"}, {"BankoKodas", "73000"}});
        testsupport::InsertRow(dataFolder(), "banks.db", {{"BankCode", "73000"}, {"BankInfo", "Swedbank"}});
        row_.PNum = QStringLiteral("17");
        row_.MData = QDate(2024, 3, 5);
        row_.VZenklas = QStringLiteral("EUR");
        row_.Suma = 10;
        row_.Tpav = QStringLiteral("UAB A");
    }
    QTemporaryDir work_;
    bank::OrderRow row_;
};

TEST_F(OrderExportTest, TheTabChoosesTheLayout) {
    bank::ElPavSettings s;
    const bank::OrderCompany c{QStringLiteral("Im"), QStringLiteral("1"), QStringLiteral("LT1"), QStringLiteral("7")};
    bool implemented = true;
    // Captures the settings by reference, so the changes made to them between calls below take
    // effect in the next call.
    const auto bytes = [&](int tab) { return bank::OrderFileBytes(tab, s, {row_}, c, {}, &implemented); };
    EXPECT_TRUE(bytes(0).startsWith(":20:17\r\n"));
    s.taggedInternational = true;
    EXPECT_TRUE(bytes(0).contains(":52A:/LT1"));
    EXPECT_TRUE(bytes(1).startsWith("17,2024.03.05,"));
    EXPECT_TRUE(bytes(3).startsWith("17,2024.03.05,"));  // DNB: the SEB layout
    // These tabs are checked by exact size or comma count for a single order, so a field added,
    // dropped or widened shows up here.
    EXPECT_EQ(bytes(4).size(), 385);
    EXPECT_EQ(bytes(5).size(), 842);
    EXPECT_EQ(bytes(6).count(','), 33);
    EXPECT_EQ(bytes(7).count(','), 14);
    // The returned bytes are ignored; the call is made for the flag it sets.
    bytes(2);
    EXPECT_FALSE(implemented);
    // The SEB tab's LITAS-ESIS box turns both international tabs to it too.
    s.tabs[1].litas = true;
    // This layout separates fields with tabs and writes the date without dots: 5 March 2024
    // becomes 20240305.
    EXPECT_TRUE(bytes(1).startsWith("17\t20240305\t"));
    EXPECT_TRUE(bytes(5).startsWith("17\t20240305\t"));
    EXPECT_TRUE(bytes(6).startsWith("17\t20240305\t"));
    s.tabs[2].litas = true;
    EXPECT_TRUE(bytes(2).startsWith("17\t20240305\t"));
    // The test never sets the flag back after it turned false, so the export itself has to report
    // true again once tab 2 has a layout.
    EXPECT_TRUE(implemented);
}

TEST_F(OrderExportTest, ChecksLabelsSettingsAndTheFile) {
    // The order of the checks matters: the labels are empty in these first two calls as well, yet
    // the missing selection and then the zero row count are reported first.
    EXPECT_EQ(bank::ExportCheck(false, 3, {}), QStringLiteral("Atrinkite pavedimus, kuriuos norėsite eksportuoti."));
    EXPECT_EQ(bank::ExportCheck(true, 0, {}), QStringLiteral("Nėra ką eksportuoti."));
    // An account of blanks counts as missing.
    EXPECT_EQ(bank::ExportCheck(true, 1, {QStringLiteral("7"), QStringLiteral(" "), true}),
              QStringLiteral("Įmonės duomenyse nenurodyta atsisk. sąskaita."));
    EXPECT_EQ(bank::ExportCheck(true, 1, {QString(), QStringLiteral("LT1"), true}),
              QStringLiteral("Įmonės duomenyse nenurodytas banko kodas."));

    const QStringList items = bank::CompanyBankItems(dataFolder());
    ASSERT_EQ(items.size(), 6);
    // The bank added in SetUp comes last, at index 5, which the lookup below takes as its item.
    EXPECT_EQ(items.at(5), QStringLiteral("Swedbank"));
    const bank::BankLabels method = bank::LabelsForItem(dataFolder(), 5, QStringLiteral("3"));
    EXPECT_EQ(method.bankCode, QStringLiteral("73000"));
    EXPECT_EQ(method.account, QStringLiteral("LT003"));
    EXPECT_TRUE(bank::LabelsForItem(dataFolder(), -1, QString()).account.isEmpty());

    bank::ElPavSettings s = bank::ReadElPavSettings(pdbPath());
    // Nothing has been saved yet, so this is the default: -1 stands for no bank chosen.
    EXPECT_EQ(s.tabs[3].bankIndex, -1);
    s.tabs[3].method = QStringLiteral("3");
    s.tabs[3].bankIndex = 5;
    s.tabs[4].litas = true;
    s.asask20 = true;
    s.activeTab = 4;
    // Set to true so that reading back false proves it is left out of the stored settings.
    s.kbl = true;
    ASSERT_TRUE(bank::WriteElPavSettings(pdbPath(), s));
    const bank::ElPavSettings back = bank::ReadElPavSettings(pdbPath());
    EXPECT_EQ(back.tabs[3].method, QStringLiteral("3"));
    EXPECT_EQ(back.tabs[3].bankIndex, 5);
    EXPECT_TRUE(back.tabs[4].litas);
    EXPECT_TRUE(back.asask20);
    EXPECT_EQ(back.activeTab, 4);
    EXPECT_FALSE(back.kbl);  // not stored

    const bank::OrderCompany c = bank::ReadOrderCompany(dataFolder(), method);
    const QString path = work_.filePath(QStringLiteral("out.mok"));
    bank::ExportOutcome out = bank::ExportOrders(7, s, {row_}, c, {}, path);
    EXPECT_TRUE(out.written);
    EXPECT_EQ(out.message, QStringLiteral("Eksportas atliktas sėkmingai."));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("17,2024.03.05,,"));
    // A folder cannot take the file: a message, nothing written.
    out = bank::ExportOrders(7, s, {row_}, c, {}, work_.path());
    EXPECT_FALSE(out.written);
    EXPECT_FALSE(out.message.isEmpty());
    out = bank::ExportOrders(2, bank::ElPavSettings(), {row_}, c, {}, work_.filePath(QStringLiteral("x.txt")));
    EXPECT_EQ(out.message, QStringLiteral("Atsiprašome, šio banko eksportas dar nerealizuotas."));
    // The missing layout is noticed before the target is created, so not even an empty file is
    // left behind.
    EXPECT_FALSE(QFile::exists(work_.filePath(QStringLiteral("x.txt"))));
}

}  // namespace
