// The Velkora fixed-asset operations, with hand-worked figures: the older
// form is one operation per run (twice: two), the newer form groups entries
// by date, document and debit department over the whole file and replaces
// its own earlier operations; numbers follow the highest type-10 number of
// headers and lines; a bad line, a refused file and a failure before the
// commit change nothing.
#include "exchange/imports/asset_operations.h"

#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/bad_inputs.h"
#include "support/table_rows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Imports fixed-asset files and compares the whole ledger with figures worked by hand. file() puts
// bytes in the work folder, run() hands the path and the form to the import, and ledger() flattens
// headers and then lines to text, so one comparison covers numbering, grouping, sums and texts.
// everything() also takes in turnovers and history, for runs that may change nothing. The header
// numbered 4 from SetUp is the base of the numbering: the first operation formed gets 5.
class AssetOperationsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // The history tables bh1.db and bh2.db are emptied too, so the rows counted there later
        // are just those of replaced operations.
        for (const char *t : {"Buh1.db", "buh2.db", "dkapm.db", "bh1.db", "bh2.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // A header typed by hand without lines, its comment that of a document
        // of the newer file but not its reference: kept, and numbers go after it.
        testsupport::InsertRow(dataFolder(), QStringLiteral("Buh1.db"),
                               {{"Dtip", 10}, {"Dnum", 4}, {"Odata", "2024.03.01"}, {"Rdata", "2024.03.01"},
                                {"Koment", "D2 - 2024.03.31 - 1"}, {"Dokumentas", "ranka"}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // Bytes are written as given, so the test itself decides the encoding and line ends. The path
    // is the same for each call and the old content is cut off.
    QString file(const QByteArray &bytes) {
        const QString path = work_.filePath(QStringLiteral("velkora.csv"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    // Without beforeCommit an empty function is passed and nothing interrupts the run. The comma
    // is passed for both forms, yet an amount with a point, such as 5.25 in the older-form test,
    // is read too.
    exchange::AssetOperationsResult run(const QString &path, exchange::AssetOperationsForm form,
                                        std::function<void()> beforeCommit = {}) {
        return exchange::ImportAssetOperations(dataFolder(), path, form, QLatin1Char(','), beforeCommit);
    }
    // Headers "number comment [reference] date", lines "number account side amount department text".
    QStringList ledger() {
        QStringList out;
        // The three texts go into one arg call, which fills its places in a single pass, so a
        // percent sign inside a comment is not taken for another place.
        for (const testsupport::StoredRow &h : testsupport::ReadRows(dataFolder(), QStringLiteral("Buh1.db")))
            out << QStringLiteral("%1 %2 [%3] %4")
                       .arg(h.integer("Dnum"))
                       .arg(h.text("Koment"), h.text("Dokumentas"), h.text("Odata"));
        // The two leading spaces tell lines from headers. Sums are printed to two decimals, so
        // text is compared and not exact doubles. An empty Tekstas leaves a space at the end,
        // which the expected strings must have as well.
        for (const testsupport::StoredRow &l : testsupport::ReadRows(dataFolder(), QStringLiteral("buh2.db")))
            out << QStringLiteral("  %1 %2 %3 %4 %5 %6")
                       .arg(l.integer("Dnum"))
                       .arg(l.text("Bsask"))
                       .arg(l.integer("Sapoz"))
                       .arg(l.number("Suma"), 0, 'f', 2)
                       .arg(l.text("Pkodas"), l.text("Tekstas"));
        return out;
    }
    // Turnovers and history are included because a run that replaces operations changes them along
    // with the ledger.
    QStringList everything() {
        return testsupport::TableSnapshot(dataFolder(), {QStringLiteral("Buh1.db"), QStringLiteral("buh2.db"),
                                                         QStringLiteral("dkapm.db"), QStringLiteral("bh1.db"),
                                                         QStringLiteral("bh2.db")});
    }
    QTemporaryDir work_;
};

const QByteArray kNewer = "Nr;Dok;Data;DPk;DSask;KPk;KSask;X;Suma\r\n"
                          "1;D1;2024.03.31;1;6110;1;1240;;10,00\r\n"
                          "2;D2;2024.03.31;1;6110;1;1240;;7,00\r\n"
                          "3;D1;2024.03.31;1;6120;2;1241;;3,50\r\n"
                          "4;D1;;1;6110;1;1240;;99\r\n"
                          "5;D1;2024.03.31;2;6110;2;1240;;1\r\n";

TEST_F(AssetOperationsTest, OlderFormIsOneOperationEachRun) {
    // The first row holds the operation's date, comment and reference. The rows after it hold
    // department, credit account, debit account and amount.
    const QString path = file("2024.03.31|Nusidėvėjimas kovo|IT-3\r\n"
                              "1|1240|6110|100,50\r\n"
                              "1|1240|6110|20\r\n"
                              "2|1240|6120|5.25\r\n");
    // The same file run again must add operation 6 beside 5 and replace nothing, unlike the newer
    // form.
    for (int i = 0; i < 2; ++i) {
        const exchange::AssetOperationsResult r = run(path, exchange::AssetOperationsForm::Older);
        ASSERT_FALSE(r.failed()) << r.fileError.toStdString() << r.error.toStdString();
        EXPECT_EQ(r.operations, 1);
        EXPECT_EQ(r.replaced, 0);
    }
    // Equal entries add up: 100.50 + 20 = 120.50; the credit's text is the debit account.
    QStringList expected{QStringLiteral("4 D2 - 2024.03.31 - 1 [ranka] 2024.03.01")};
    for (int n : {5, 6})
        expected << QStringLiteral("%1 Nusidėvėjimas kovo [IT-3] 2024.03.31").arg(n);
    // A separate loop from the headers, because ledger() lists the headers of both runs before the
    // first line. Credits stay apart by debit account: 1240 has 120.50 against 6110 and 5.25
    // against 6120, not one row of 125.75.
    for (int n : {5, 6})
        expected << QStringLiteral("  %1 6110 1 120.50 1 ").arg(n) << QStringLiteral("  %1 6120 1 5.25 2 ").arg(n)
                 << QStringLiteral("  %1 1240 2 120.50 1 6110").arg(n) << QStringLiteral("  %1 1240 2 5.25 2 6120").arg(n);
    EXPECT_EQ(ledger().join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST_F(AssetOperationsTest, NewerFormGroupsByDocumentAndReplacesItsOwnOperations) {
    exchange::AssetOperationsResult r = run(file(kNewer), exchange::AssetOperationsForm::Newer);
    ASSERT_FALSE(r.failed()) << r.fileError.toStdString() << r.error.toStdString();
    EXPECT_EQ(r.operations, 3);
    EXPECT_EQ(r.replaced, 0);
    // D1 of department 1 on lines 2 and 4 is one operation; line 5 (no date) skipped.
    const QStringList first{
        QStringLiteral("4 D2 - 2024.03.31 - 1 [ranka] 2024.03.01"),
        QStringLiteral("5 D1 - 2024.03.31 - 1 [D1] 2024.03.31"),
        QStringLiteral("6 D2 - 2024.03.31 - 1 [D2] 2024.03.31"),
        QStringLiteral("7 D1 - 2024.03.31 - 2 [D1] 2024.03.31"),
        QStringLiteral("  5 6110 1 10.00 1 "),
        QStringLiteral("  5 6120 1 3.50 1 "),
        QStringLiteral("  5 1240 2 10.00 1 6110"),
        QStringLiteral("  5 1241 2 3.50 2 6120"),
        QStringLiteral("  6 6110 1 7.00 1 "),
        QStringLiteral("  6 1240 2 7.00 1 6110"),
        QStringLiteral("  7 6110 1 1.00 2 "),
        QStringLiteral("  7 1240 2 1.00 2 6110"),
    };
    EXPECT_EQ(ledger().join(u'\n').toStdString(), first.join(u'\n').toStdString());
    // Kept to compare after the second run. The replaced operations must come off the turnovers as
    // the new ones go in, or the same file would count twice.
    const QStringList turnovers = testsupport::TableSnapshot(dataFolder(), {QStringLiteral("dkapm.db")});

    // Again: each of the three replaced (to the history) under the next numbers,
    // the hand-typed 10/4 kept, the turnovers as they were.
    r = run(file(kNewer), exchange::AssetOperationsForm::Newer);
    ASSERT_FALSE(r.failed()) << r.error.toStdString();
    EXPECT_EQ(r.operations, 3);
    EXPECT_EQ(r.replaced, 3);
    const QStringList l = ledger();
    // Numbers go on from 7 to 8, 9 and 10; those of the replaced operations are not used again.
    // The hand-typed header has the same comment as D2's operation, but its reference is "ranka",
    // so it must not be taken for an imported one.
    EXPECT_EQ(l.mid(0, 4), (QStringList{QStringLiteral("4 D2 - 2024.03.31 - 1 [ranka] 2024.03.01"),
                                        QStringLiteral("8 D1 - 2024.03.31 - 1 [D1] 2024.03.31"),
                                        QStringLiteral("9 D2 - 2024.03.31 - 1 [D2] 2024.03.31"),
                                        QStringLiteral("10 D1 - 2024.03.31 - 2 [D1] 2024.03.31")}));
    // Still 4 headers and 8 lines; a line left behind by a replaced operation would make the list
    // longer.
    EXPECT_EQ(l.size(), first.size());
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), {QStringLiteral("bh1.db")}).size(), 3);
    // Four entries have a date, and each gave a debit and a credit line: 4 x 2 = 8.
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), {QStringLiteral("bh2.db")}).size(), 8);
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), {QStringLiteral("dkapm.db")}), turnovers);

    // Only the heading: nothing, and no error.
    r = run(file("Nr;Dok;Data;DPk;DSask;KPk;KSask;X;Suma\r\n"), exchange::AssetOperationsForm::Newer);
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.operations, 0);
}

TEST_F(AssetOperationsTest, ABadLineOrAFailureWritesNothing) {
    ASSERT_FALSE(run(file(kNewer), exchange::AssetOperationsForm::Newer).failed());
    // Taken after a good run, so the ledger holds three operations that the same entries would
    // replace. A refused run that had already moved them to the history would show up as a
    // difference.
    const QStringList before = everything();
    // In the newer cases five lines of entries stand before the bad one, and nothing of them may
    // be kept. An impossible date refuses the file, while a blank one, as in entry 4, only skips
    // its entry. In the older form the amount is field 4, and an empty one is refused, not read as
    // 0.
    struct Case {
        exchange::AssetOperationsForm form;
        QByteArray text;
        const char *refusal;
    } cases[] = {
        {exchange::AssetOperationsForm::Newer, kNewer + "6;D3;2024.03.31;1;6110;1;1240;;7,0x\r\n",
         "Eilutė 7, laukas 9: „7,0x“ – ne skaičius"},
        {exchange::AssetOperationsForm::Newer, kNewer + "6;D3;2024.02.30;1;6110;1;1240;;7\r\n",
         "7 eilutė: klaidinga data \"2024.02.30\""},
        {exchange::AssetOperationsForm::Newer, kNewer + "6;D3;2024.03.31;1 or 1=1;6110;1;1240;;7\r\n",
         "7 eilutė: klaidingas padalinys \"1 or 1=1\""},
        {exchange::AssetOperationsForm::Older, "2024.03.31|K|D\r\n1|1240|6110|\r\n", "Eilutė 2, laukas 4: „“ – ne skaičius"},
        {exchange::AssetOperationsForm::Older, "31.03.2024x|K|D\r\n1|1240|6110|1\r\n",
         "1 eilutė: klaidinga data \"31.03.2024x\""},
    };
    for (const Case &c : cases) {
        const exchange::AssetOperationsResult r = run(file(c.text), c.form);
        // The expected messages hold Lithuanian letters and quotation marks as UTF-8, so they must
        // be converted with fromUtf8 to compare equal.
        EXPECT_EQ(r.fileError, QString::fromUtf8(c.refusal));
        EXPECT_EQ(everything(), before) << c.refusal;
    }
    // An exception from the hook does not leave the import: its failure comes back in error, while
    // refusals of the file's content come back in fileError. The operations being replaced must be
    // back in place afterwards.
    const exchange::AssetOperationsResult failed = run(file(kNewer), exchange::AssetOperationsForm::Newer, [] {
        throw db::DbError(db::ErrorCode::KeyViolation, QStringLiteral("bandymas"));
    });
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(failed.operations, 0);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(run(work_.filePath(QStringLiteral("nera.csv")), exchange::AssetOperationsForm::Older).fileErrorCode, 22);
}

// Every bad amount refuses the file (it is written whole or not at all)
// with the line and field named; blank lines before the headings were read
// as the headings.
TEST_F(AssetOperationsTest, BadAmountsRefuseTheFileWithTheLineNamed) {
    // The 9 is the place of the amount in the entry built below, counted from one; the call after
    // it names the same field.
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(9, {false, true, true});
    cases += testsupport::DamagedLineCases(8, 4);
    testsupport::ExpectBadInputs({dataFolder(), {"Buh1.db", "buh2.db", "dkapm.db", "bh1.db", "bh2.db"}, 2, QStringLiteral("9")},
                                 cases, [&](const testsupport::BadInputCase &c, int) {
        QStringList fields = QStringLiteral("1;D1;2024.03.31;1;6110;1;1240;;10,00").split(u';');
        c.change(fields);
        QByteArray bytes;
        for (int k = 0; k < c.blankLinesBefore; ++k) bytes += "\r\n";
        bytes += "Nr;Dok;Data;DPk;DSask;KPk;KSask;X;Suma\r\n" + fields.join(u';').toUtf8() + "\r\n";
        const exchange::AssetOperationsResult r = run(file(bytes), exchange::AssetOperationsForm::Newer);
        // A refused file has one message, not a list by line, so it is wrapped to fit what the
        // helper takes.
        return QStringList{r.fileError};
    });
}

}  // namespace
