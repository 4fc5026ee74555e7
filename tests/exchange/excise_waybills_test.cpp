// The excise waybill export: the period's waybills of sales invoices with an
// excise sum selected; the ticked ones written against a golden file (the
// DAA number run together with the waybill's, the agent's and driver's names
// split at their first blank, the carrier by `Vezejas`: 0 the company, 1 the
// buyer, 2 a client; a waybill whose invoice has no excise lines or is gone
// closed by "$" alone); the file rules; the statements on indexes.
#include "exchange/exports/excise_waybills.h"

#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/golden.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The seed holds seven waybills that differ in one or two respects each, together with the
// invoices, buyers, agents and driver they refer to. A test selects the period's waybills through
// select(), may untick some, and hands the list to the export, which reads the tables again for
// the content.
class ExciseWaybillsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // Numbers formatted through the default locale would otherwise follow the machine, and a
        // decimal comma would break the comparison with the golden file.
        QLocale::setDefault(QLocale::c());
        for (const char *t : {"vaztar1.db", "pard1.db", "pard2.db", "Pirktiek.db", "asmenys.db", "vairuotojai.db", "prekes.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        add("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", QStringLiteral("UAB Pirkėjas")}, {"Ikodas", "111"}, {"PVMMokKodas", "LT111"},
                            {"Adres", "Kaunas"}, {"Gatve", QStringLiteral("Laisvės 2")}});
        // Client 6 is the carrier of waybill 17, which has carrier kind 2. It has no Gatve, so an
        // address without a street is covered too.
        add("Pirktiek.db", {{"Tpkodas", 6}, {"TPav", QStringLiteral("Vežėjas UAB")}, {"Ikodas", "222"}, {"PVMMokKodas", "LT222"},
                            {"Adres", QStringLiteral("Klaipėda")}});
        add("asmenys.db", {{"Kodas", 3}, {"Pava", "Jonas Petraitis"}, {"Pareig", "Vadybininkas"}});
        // A name without a blank: invoice 101, and through it waybill 16, has this agent.
        add("asmenys.db", {{"Kodas", 4}, {"Pava", "Ona"}, {"Pareig", QStringLiteral("Vadovė")}});
        add("vairuotojai.db", {{"Kodas", "V1"}, {"Pavarde", "Petras Jonaitis Ilgapavardis-Labai-Ilgas-Vardas"}});
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Alus"}});
        add("prekes.db", {{"PrKodas", 11}, {"PrPav", "Duona"}});
        add("prekes.db", {{"PrKodas", 12}, {"PrPav", "Vynas"}});
        add("pard1.db", {{"FaktNr", 100}, {"DokumentoNr", "SF100"}, {"FaktD", "2024.03.04"}, {"TpKodas", 5}, {"Agentas", 3}});
        add("pard1.db", {{"FaktNr", 101}, {"DokumentoNr", "SF101"}, {"FaktD", "2024.03.05"}, {"TpKodas", 5}, {"Agentas", 4}});
        // Invoice 100: two excise lines around a plain one; 101 only a plain one.
        add("pard2.db", {{"FaktNr", 100}, {"EilNr", 1}, {"PrKodas", 10}, {"PrKiekis", 2.0}, {"AkcizoKodas", "A1"},
                         {"AkcizoTarifas", 1.5}, {"AkcizoSuma", 3.0}});
        // The plain line carries 0.004, which is 0.00 at two decimals, and no excise code. A bare
        // test for a sum other than zero would wrongly take it for an excise line.
        add("pard2.db", {{"FaktNr", 100}, {"EilNr", 2}, {"PrKodas", 11}, {"PrKiekis", 1.0}, {"AkcizoSuma", 0.004}});
        add("pard2.db", {{"FaktNr", 100}, {"EilNr", 3}, {"PrKodas", 12}, {"PrKiekis", 1.25}, {"AkcizoKodas", "V2"},
                         {"AkcizoTarifas", 4.2}, {"AkcizoSuma", 5.25}});
        add("pard2.db", {{"FaktNr", 101}, {"EilNr", 1}, {"PrKodas", 11}, {"PrKiekis", 3.0}});
        // The fields go to vaztar1.db under other names: kind is Dtipas, invoice is DokumentNr,
        // carrierKind is Vezejas and carrier is VezejoKodas.
        struct Waybill {
            int nr;
            const char *number, *date;
            int kind, invoice, carrierKind, carrier;
            double excise;
            const char *vehicle, *driver, *text, *unloaded;
        };
        // Waybills 15, 16, 17 and 21 pass the selection; 18 fails on its sum, 19 on its kind and
        // 20 on its date. The internal numbers 1 to 7 differ from the printed 15 to 21, so mixing
        // up the two shows at once. Nothing here unticks the last one; the test does that after
        // selecting.
        const Waybill waybills[] = {
            {1, "15", "2024.03.05", 0, 100, 0, 0, 8.25, "ABC123", "V1", "Alus", "Kaunas, sandėlis"},
            {2, "16", "2024.03.06", 0, 101, 1, 0, 1.0, "", "", "", ""},
            {3, "17", "2024.03.07", 0, 999, 2, 6, 1.0, "", "", "", ""},   // its invoice is gone
            {4, "18", "2024.03.08", 0, 100, 0, 0, 0.0, "", "", "", ""},   // no excise sum
            {5, "19", "2024.03.09", 1, 100, 0, 0, 5.0, "", "", "", ""},   // a movement's waybill
            {6, "20", "2024.04.01", 0, 100, 0, 0, 5.0, "", "", "", ""},   // after the period
            {7, "21", "2024.03.10", 0, 100, 2, 77, 1.0, "", "", "", ""},  // unticked
        };
        for (const Waybill &w : waybills) {
            // An empty text is stored as null rather than as an empty string, so the export meets
            // fields that were never filled.
            const auto text = [](const char *s) { return *s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
            add("vaztar1.db", {{"Nr", w.nr}, {"VaztarNr", w.number}, {"Data", w.date}, {"TpKodas", 5}, {"Dtipas", w.kind},
                               {"DokumentNr", w.invoice}, {"Vezejas", w.carrierKind}, {"VezejoKodas", w.carrier},
                               {"AkcizuSuma", w.excise}, {"Suma", 10.0 * w.nr}, {"Auto", text(w.vehicle)},
                               {"Vairuotojas", text(w.driver)}, {"Tekstas", text(w.text)}, {"Iskrauta", text(w.unloaded)}});
        }
        settings_ = {QStringLiteral("LT001"), QStringLiteral("LT00001A"), QStringLiteral("1"), QStringLiteral("3")};
        company_ = {QStringLiteral("UAB Mano"), QStringLiteral("300000001"), QStringLiteral("LT100000001"),
                    QStringLiteral("Vilnius, Gedimino 1")};
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    QList<exchange::ExciseWaybillRow> select() {
        // Both ends of the month are given here, and the tests pass the same dates again to the
        // export.
        return exchange::SelectExciseWaybills(dataFolder(), QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"));
    }
    QTemporaryDir work_;
    // The target folder is separate from the data folder because the export refuses to write into
    // the latter.
    QTemporaryDir out_;
    exchange::ExciseSettings settings_;
    exchange::ExciseParty company_;
};

TEST_F(ExciseWaybillsTest, NamesSplitAtTheFirstBlank) {
    // The pair holds the part after the blank first and the part before it second. Without a blank
    // the whole name goes into the second and the first stays empty. Further blanks at the split
    // are dropped, later ones kept: the last case gives "Bė C" and "A".
    EXPECT_EQ(exchange::SplitPersonName(QStringLiteral("Jonas Petraitis")), qMakePair(QStringLiteral("Petraitis"), QStringLiteral("Jonas")));
    EXPECT_EQ(exchange::SplitPersonName(QStringLiteral("Ona")), qMakePair(QString(), QStringLiteral("Ona")));
    EXPECT_EQ(exchange::SplitPersonName(QStringLiteral("A  Bė C")), qMakePair(QStringLiteral("Bė C"), QStringLiteral("A")));
}

TEST_F(ExciseWaybillsTest, TheTickedWaybillsOfThePeriod) {
    // The check is created before the selection so that its statement is counted too: selection
    // and export together are expected to run three, however many waybills there are.
    testsupport::QueryPlanCheck plan(dataFolder());
    QList<exchange::ExciseWaybillRow> rows = select();
    QStringList numbers;
    for (const auto &r : rows) numbers << r.Faktnr;
    ASSERT_EQ(numbers, (QStringList{"15", "16", "17", "21"}));
    EXPECT_EQ(rows.at(0).Tpav, QStringLiteral("UAB Pirkėjas"));
    EXPECT_EQ(rows.at(0).Faktd, QStringLiteral("2024.03.05"));
    // Sums were seeded as ten times the internal number, so the second waybill has 20.0; a value
    // from a neighbouring row would differ.
    EXPECT_DOUBLE_EQ(rows.at(1).Suma, 20.0);
    for (const auto &r : rows) EXPECT_TRUE(r.Tvirtinti);
    // All rows come back ticked, so leaving one out takes this step. Number 21 must then be
    // missing from the golden file.
    rows[3].Tvirtinti = false;

    const QString file = QDir(out_.path()).filePath(QStringLiteral("aapjp.txt"));
    const auto r = exchange::ExportExciseWaybills(dataFolder(), file, QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"),
                                                  rows, settings_, company_);
    ASSERT_TRUE(r.written) << r.message.toStdString();
    EXPECT_EQ(plan.statements(), 3);
    EXPECT_TRUE(plan.violations().isEmpty()) << plan.violations().join(u'\n').toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Equal counts of CR LF and of LF prove that no line ends in a bare LF. This is checked on the
    // raw bytes, because the comparison below replaces the line ends and could not notice it.
    EXPECT_EQ(bytes.count("\r\n"), 7);
    EXPECT_EQ(bytes.count('\n'), 7);
    testsupport::expectMatchesGolden(text::fromCp1257(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                     QStringLiteral("exchange/aapjp.txt"));
}

TEST_F(ExciseWaybillsTest, NoneTickedAndGoneSinceTheSelection) {
    QList<exchange::ExciseWaybillRow> rows = select();
    for (auto &r : rows) r.Tvirtinti = false;
    EXPECT_TRUE(exchange::ExciseWaybillBytes(dataFolder(), QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"), rows,
                                             settings_, company_)
                    .isEmpty());
    // A fresh selection is needed here because the ticks were cleared above. The rows are ticked
    // but their waybills are then deleted: the empty result shows that the list serves as a
    // choice, while the content is read from the table at export time.
    rows = select();
    db::Folder::emptyTable(dataFolder(), QStringLiteral("vaztar1.db"));
    EXPECT_TRUE(exchange::ExciseWaybillBytes(dataFolder(), QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"), rows,
                                             settings_, company_)
                    .isEmpty());
}

TEST_F(ExciseWaybillsTest, TheFileRules) {
    const QList<exchange::ExciseWaybillRow> rows = select();
    const auto run = [&](const QString &file) {
        return exchange::ExportExciseWaybills(dataFolder(), file, QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"), rows,
                                              settings_, company_);
    };
    // Three paths get one message: an empty one, one in a folder that does not exist, which is not
    // created, and one inside the data folder.
    for (const QString &bad : {QString(), out_.filePath(QStringLiteral("nera/a.txt")), QDir(dataFolder()).filePath(QStringLiteral("a.txt"))}) {
        const auto r = run(bad);
        EXPECT_FALSE(r.written);
        EXPECT_EQ(r.message, QStringLiteral("Klaidingas eksporto failo adresas."));
    }
    // A target that is a folder: the refusal said, nothing written.
    ASSERT_TRUE(QDir(out_.path()).mkdir(QStringLiteral("a.txt")));
    const auto refused = run(QDir(out_.path()).filePath(QStringLiteral("a.txt")));
    EXPECT_FALSE(refused.written);
    // The wording is left open, since this failure comes from the attempt to write and not from
    // the path check above.
    EXPECT_FALSE(refused.message.isEmpty());
    EXPECT_TRUE(QFileInfo(QDir(out_.path()).filePath(QStringLiteral("a.txt"))).isDir());
}

}  // namespace
