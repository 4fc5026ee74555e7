// The contract analysis files against a golden text: the dictionaries in
// their primary order; the goods and clients of the contracts each once (a
// missing goods item with an empty name); the sales contracts' lines of the
// newest version only, a line per responsible person (the initiator and
// curator 4 with "1", curators 1-3 with "2"); the period's income of
// confirmed invoices without a "G" term, each line under the version valid
// at its date; Windows-1257, CR LF; the folder rules.
#include "exchange/exports/contract_analysis.h"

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

// SetUp builds a small company in which nearly every sales row stands for one rule of the export,
// so a changed rule shows up as a changed line in the golden text. Both tests export March 2024,
// and the dates below are chosen around that month. The session works in work_ while the exports
// go to out_, which keeps session files out of the exported folder.
class ContractAnalysisTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // The default locale is process-wide. Fixing it to C keeps number formatting through a
        // default QLocale the same on machines with other regional settings.
        QLocale::setDefault(QLocale::c());
        // Rows already present in these tables would appear in the golden text, so the tables are
        // emptied before the known rows go in.
        for (const char *t : {"sask.db", "projekt.db", "objekt.db", "asmenys.db", "padal.db", "prekes.db", "Lentyna.db",
                              "Pirktiek.db", "sutart1.db", "sutart3.db", "pard1.db", "pard2.db", "Mter.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // Account 5000 goes in before 2410, and person 4 before person 1 further down. The
        // insertion order differs from the key order, so an export that lost its ordering would
        // not match.
        add("sask.db", {{"BSASK", "5000"}, {"SAPAV", "Pajamos"}});
        add("sask.db", {{"BSASK", "2410"}, {"SAPAV", QStringLiteral("Pirkėjai")}});
        add("projekt.db", {{"Kodas", 3}, {"Pavadinimas", "Statyba"}});
        add("objekt.db", {{"Kodas", 7}, {"Pavadinimas", "Vilnius"}});
        add("asmenys.db", {{"Kodas", 4}, {"Pava", "Ona"}});
        add("asmenys.db", {{"Kodas", 1}, {"Pava", "Jonas"}});
        add("padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Nuoma"}, {"LNr", 2}});
        add("Lentyna.db", {{"Lnr", 2}, {"LPav", "Paslaugos"}, {"PardSa", "5000"}});
        add("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Klientas"}, {"Ikodas", "111"}});
        add("Pirktiek.db", {{"Tpkodas", 6}, {"TPav", QStringLiteral("Pirkėjas")}});
        // Two payment terms are needed: invoice 52 uses "G" and must drop out, while invoice 50
        // uses "30" and must stay. With one term alone, a filter that dropped every invoice with a
        // term would go unnoticed.
        add("Mter.db", {{"Kodas", "G"}, {"Pavad", "Grynais"}, {"Tipas", "G"}});
        add("Mter.db", {{"Kodas", "30"}, {"Pavad", "30 d."}, {"Dienos", 30}, {"Tipas", "K"}});
        // Contract 1 in two versions, the second from 2024.03.15; contract 2
        // once; a purchase contract 3.
        const auto contract = [&](int kind, int number, int version, bool newest, int client, const char *no, const char *date,
                                  const char *from, const char *until, int initiator, const QVariant &k1, const QVariant &k4) {
            // A null QVariant for k1 or k4 leaves that curator empty, as contract 2 does. Curators
            // 2 and 3 are not set by this helper.
            add("sutart1.db", {{"PirkPard", kind}, {"Numeris", number}, {"Pakeitimas", version}, {"Paskutinis", newest},
                               {"Klientas", client}, {"SutNumeris", no}, {"Data", date}, {"NuoData", from}, {"IkiData", until},
                               {"Padalinys", 1}, {"Iniciatorius", initiator}, {"Kuratorius1", k1}, {"Kuratorius4", k4}});
        };
        // The two versions of contract 1 overlap until 2024.12.31, so the end date cannot decide
        // between them. On 2024.03.10 version 0 applies; on 2024.03.20 both periods contain the
        // day and version 1, valid from 2024.03.15, has to win. Person 1 is both initiator and
        // first curator here, so one person appears in two roles.
        contract(0, 1, 0, false, 5, "S-1", "2024.01.01", "2024.01.01", "2024.12.31", 1, 1, 4);
        contract(0, 1, 1, true, 5, "S-1", "2024.03.15", "2024.03.15", "2024.12.31", 1, 1, 4);
        contract(0, 2, 0, true, 6, "S-2", "2024.02.01", "2024.02.01", "2024.06.30", 4, QVariant(), QVariant());
        contract(1, 3, 0, true, 5, "P-3", "2024.01.05", "2024.01.05", "2024.12.31", 1, QVariant(), QVariant());
        const auto line = [&](int kind, int number, int version, int n, int goods, const QVariant &object) {
            add("sutart3.db", {{"PirkPard", kind}, {"Numeris", number}, {"Pakeitimas", version}, {"EilNr", n},
                               {"PrKodas", goods}, {"Objekt", object}});
        };
        line(0, 1, 0, 1, 10, 7);
        line(0, 1, 1, 1, 10, 7);
        line(0, 2, 0, 1, 10, QVariant());
        // Goods 99 has no row in prekes.db, which gives the case of the goods item with an empty
        // name.
        line(0, 2, 0, 2, 99, QVariant());
        line(1, 3, 0, 1, 11, QVariant());
        struct Invoice {
            int n;
            const char *date;
            int client;
            const char *term, *tpoz;
        };
        const Invoice invoices[] = {{50, "2024.03.10", 5, "30", "T"}, {51, "2024.03.20", 5, "", "T"},
                                    {52, "2024.03.21", 6, "G", "T"},  {53, "2024.03.22", 5, "", ""},
                                    {54, "2024.04.01", 5, "", "T"},   {55, "2024.03.25", 5, "", "T"},
                                    {56, "2024.03.26", 6, "", "T"}};
        // An empty term or confirmation mark is written as a null field, not as an empty string;
        // the dereference tests the first character of the C string.
        for (const Invoice &i : invoices)
            add("pard1.db", {{"FaktNr", i.n}, {"FaktD", i.date}, {"TpKodas", i.client},
                             {"MTerm", *i.term ? QVariant(i.term) : QVariant()}, {"TPoz", *i.tpoz ? QVariant(i.tpoz) : QVariant()}});
        const auto sold = [&](int invoice, int n, int goods, const QVariant &dept, const QVariant &object,
                              const QVariant &project, double sum, const QVariant &contractNo) {
            add("pard2.db", {{"FaktNr", invoice}, {"EilNr", n}, {"PrKodas", goods}, {"PKodas", dept}, {"Objekt", object},
                             {"Projekt", project}, {"PrSuma", sum}, {"Sutartis", contractNo}});
        };
        // In the golden text 100.5 belongs to version 0 of contract 1 and the 200.0 of invoice 51
        // to version 1, although both lines name contract number 1. The invoice date alone makes
        // the difference.
        sold(50, 1, 10, 1, 7, 3, 100.5, 1);  // before the second version
        sold(50, 2, 10, 1, QVariant(), QVariant(), 9.0, QVariant());  // no contract
        sold(51, 1, 10, 1, QVariant(), QVariant(), 200.0, 1);
        sold(52, 1, 10, 1, QVariant(), QVariant(), 7.0, 2);   // a "G" term
        sold(53, 1, 10, 1, QVariant(), QVariant(), 7.0, 2);   // not confirmed
        sold(54, 1, 10, 1, QVariant(), QVariant(), 7.0, 2);   // after the period
        sold(55, 1, 10, 1, QVariant(), QVariant(), 7.0, 3);   // a purchase contract's number
        // Department, object and project are all null and the goods item is unknown, so this line
        // checks that missing dictionary rows do not make income disappear.
        sold(56, 1, 99, QVariant(), QVariant(), QVariant(), 12.0, 2);
    }
    void TearDown() override {
        // The session goes first, while the company folder set up by the base class still exists.
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    QTemporaryDir work_;
    QTemporaryDir out_;
};

TEST_F(ContractAnalysisTest, TheNineFiles) {
    // The dictionaries, the contract lines and their goods and clients are
    // every row of their tables; the income is read on the date index.
    testsupport::QueryPlanCheck plan(dataFolder(), {"sask", "projekt", "objekt", "asmenys", "padal", "sutart1", "sutart3", "Mter"});
    const auto r = exchange::ExportContractAnalysis(dataFolder(), out_.path(), QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"));
    ASSERT_TRUE(r.written) << r.message.toStdString();
    // Nine statements for nine files: the number must not grow with the contracts or goods. A
    // lookup added inside a loop over rows would raise it and fail here.
    EXPECT_EQ(plan.statements(), 9);
    // Tables outside the list given to the plan check, such as pard1, pard2 and prekes, must be
    // reached through an index.
    EXPECT_TRUE(plan.violations().isEmpty()) << plan.violations().join(u'\n').toStdString();
    ASSERT_EQ(r.files.size(), 9);
    QString all;
    for (const QString &path : r.files) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        // Equal counts mean that no line feed stands without its carriage return. This has to be
        // checked on the raw bytes, because the next step folds the line ends.
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << path.toStdString();
        // The heading uses the bare file name, since the temporary folder's path differs on each
        // run.
        all += QStringLiteral("== ") + QFileInfo(path).fileName() + u'\n' + text::fromCp1257(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    testsupport::expectMatchesGolden(all, QStringLiteral("exchange/contract_analysis.txt"));
}

TEST_F(ContractAnalysisTest, TheFolderRules) {
    const auto run = [&](const QString &folder) {
        return exchange::ExportContractAnalysis(dataFolder(), folder, QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"));
    };
    EXPECT_EQ(run(QStringLiteral(" ")).message, QStringLiteral("Nenurodytas eksporto failų adresas!"));
    EXPECT_EQ(run(out_.filePath(QStringLiteral("nera"))).message, QStringLiteral("Klaidingas eksporto failų adresas!"));
    // The data folder exists and could be written to, yet it is refused as a target; the check
    // after it makes sure that no export file was left among the tables.
    EXPECT_EQ(run(dataFolder()).message, QStringLiteral("Klaidingas eksporto failų adresas!"));
    EXPECT_FALSE(QFile::exists(QDir(dataFolder()).filePath(QStringLiteral("PSKSASK.TXT"))));
    // A folder without a closing separator: the files inside it.
    const auto r = run(out_.path());
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.files.first(), QDir(out_.path()).filePath(QStringLiteral("PSKSASK.TXT")));
}

}  // namespace
