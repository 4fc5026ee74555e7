// A bank statement posted straight into the ledger: one manual operation per
// "010" line, the counterparty's account found by name or added after the
// highest of the 8… range, the whole file checked first, a file posted once.
#include "bank/imports/statement_ledger.h"

#include "payments/payments_fixture.h"

#include "core/work_progress.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "support/query_plan_check.h"

#include <QFile>

#include <gmock/gmock.h>

namespace {

using bank::StatementLedgerOutcome;

// Each test writes a statement to a temporary file, posts it through ImportStatementToLedger and
// reads the tables back as lines of text. Comparing text lets one assertion check whole rows and
// their order.
class StatementLedgerTest : public paytest::PaymentsFixture {
protected:
    // Fields are indexed from 0 here, while the import's messages count them from 1: f[2] is
    // "laukas 3", f[4] "laukas 5", f[18] "laukas 19". The amount is in whole cents, so "1234" is
    // posted as 12.34. The fields not set stay empty but keep their tabs, which holds the later
    // ones in position.
    static QByteArray line(const char *date, const char *cents, const char *order, const char *text, const char *name) {
        QStringList f(21);
        f[0] = QStringLiteral("010");
        f[2] = QString::fromUtf8(date);
        f[4] = QString::fromUtf8(cents);
        f[6] = QStringLiteral("D");
        f[9] = QString::fromUtf8(order);
        f[13] = QString::fromUtf8(text);
        f[18] = QString::fromUtf8(name);
        return f.join(QLatin1Char('\t')).toUtf8() + "\r\n";
    }
    // The counter gives every call a new path, so a statement run twice comes from two different
    // files and its refusal cannot rest on the file name. The QFile closes when the method
    // returns, which flushes the bytes before the import opens the path.
    QString file(const QByteArray &bytes) {
        const QString path = work_.filePath(QStringLiteral("israsas%1.acc").arg(++files_));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    StatementLedgerOutcome run(const QByteArray &bytes, const QString &method = QStringLiteral("1")) {
        return bank::ImportStatementToLedger(dataFolder(), file(bytes), method);
    }
    // Runs one query with %1, %2 and %3 standing for Buh1.db, buh2.db and SASK.DB. Using replace
    // instead of arg lets a query name just the tables it needs, and leaves alone a text whose
    // markers the caller has already filled in.
    QStringList select(const QString &sql) {
        QStringList out;
        db::Query q(dataFolder());
        QString text = sql;
        text.replace(QStringLiteral("%1"), db::Folder::sqlName(dataFolder(), QStringLiteral("Buh1.db")));
        text.replace(QStringLiteral("%2"), db::Folder::sqlName(dataFolder(), QStringLiteral("buh2.db")));
        text.replace(QStringLiteral("%3"), db::Folder::sqlName(dataFolder(), QStringLiteral("SASK.DB")));
        q.exec(text);
        for (; !q.eof(); q.next()) {
            QStringList v;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const QVariant x = q.value(i);
                // Money is recognised by the column name, so Suma, Dsuma and Ksuma print with two
                // decimals (5 as "5.00"). Other values print as they are, and a null becomes an
                // empty string that still leaves its separating space.
                const bool money = q.fieldName(i).contains(QLatin1String("suma"), Qt::CaseInsensitive);
                v << (money ? QString::number(x.toDouble(), 'f', 2) : x.toString());
            }
            out << v.join(QLatin1Char(' '));
        }
        return out;
    }
    // "number date document comment" of the manual operations.
    QStringList operations() {
        return select(QStringLiteral("SELECT Dnum, Odata, Dokumentas, Koment FROM %1 WHERE Dtip = 1 ORDER BY Dnum"));
    }
    // Sapoz 1 is the counterparty's side and Sapoz 2 the account of the payment method. Ordering
    // by both puts the two halves of an operation next to each other.
    QStringList lines() {
        return select(QStringLiteral("SELECT Dnum, Bsask, Sapoz, Suma FROM %2 WHERE Dtip = 1 ORDER BY Dnum, Sapoz"));
    }
    // The comparison is on text, so codes past the 8… range, such as 9001, are listed as well.
    QStringList counterparties() {
        return select(QStringLiteral("SELECT BSASK, SAPAV FROM %3 WHERE BSASK >= '8' ORDER BY BSASK"));
    }
    int files_ = 0;
};

TEST_F(StatementLedgerTest, EachLineAnOperationOnTheCounterpartysAccount) {
    // An operation numbered 12 is already there, so the import has to continue from 13.
    add("Buh1.db", {{"Dtip", 1}, {"Dnum", 12}, {"Odata", "2024.01.02"}, {"Rdata", "2024.01.02"}});
    // The "000" and "020" lines frame the statement and post nothing. The third line carries two
    // edge cases: a date without dots, stored as 2024.06.12, and a zero amount, which still makes
    // an operation.
    const QByteArray bytes = "000\tantraste\r\n" + line("2024.06.10", "1234", "P1", "Už vandenį", "UAB Alfa") +
                             line("2024.06.11", "500", "P2", "Už dujas", "UAB Beta") +
                             line("20240612", "0", "P3", "Nulis", "UAB Alfa") + "020\tpabaiga\r\n";
    // Created after the seeding and asked before the test's own selects, so the import is the work
    // it judges.
    testsupport::QueryPlanCheck plans(dataFolder());
    const StatementLedgerOutcome out = run(bytes);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    ASSERT_EQ(out.status, StatementLedgerOutcome::Status::Posted) << out.message.toStdString();
    EXPECT_EQ(out.operations, (QList<int>{13, 14, 15}));
    // No account from "8" to "9": the first is 8001; the second line of a name finds it.
    EXPECT_EQ(counterparties(), (QStringList{"8001 UAB Alfa", "8002 UAB Beta"}));
    EXPECT_EQ(operations(), (QStringList{"12 2024.01.02  ", "13 2024.06.10 P1 Už vandenį", "14 2024.06.11 P2 Už dujas",
                                         "15 2024.06.12 P3 Nulis"}));
    EXPECT_EQ(lines(), (QStringList{"13 8001 1 12.34", "13 2710 2 12.34", "14 8002 1 5.00", "14 2710 2 5.00",
                                    "15 8001 1 0.00", "15 2710 2 0.00"}));
    // Month totals by account: 2710 is credited 12.34 + 5.00 + 0.00 = 17.34, and each counterparty
    // is debited with its own share. %1 is filled in here because dkapm.db is not among the tables
    // select knows.
    EXPECT_EQ(select(QStringLiteral("SELECT Bsask, Data, Dsuma, Ksuma FROM %1 ORDER BY Bsask")
                         .replace(QStringLiteral("%1"), db::Folder::sqlName(dataFolder(), QStringLiteral("dkapm.db")))),
              (QStringList{"2710 2024.06 0.00 17.34", "8001 2024.06 12.34 0.00", "8002 2024.06 5.00 0.00"}));

    // The same statement again: every line refused, nothing posted twice.
    const StatementLedgerOutcome again = run(bytes);
    EXPECT_TRUE(again.operations.isEmpty());
    EXPECT_EQ(again.refused, (QStringList{"Operacija jau yra: P1  2024.06.10   Už vandenį",
                                          "Operacija jau yra: P2  2024.06.11   Už dujas",
                                          "Operacija jau yra: P3  2024.06.12   Nulis"}));
    // Still three operations of two lines each.
    EXPECT_EQ(lines().size(), 6);
}

TEST_F(StatementLedgerTest, NewAccountsGoPast8999AndSkipCodesInTheChart) {
    add("SASK.DB", {{"BSASK", "8999"}, {"SAPAV", "Paskutinė"}});
    // As text "8ABC" sorts after "8999", so a highest code picked by plain text order would land
    // on it. The expected 9001 shows that codes which are not numbers do not count.
    add("SASK.DB", {{"BSASK", "8ABC"}, {"SAPAV", "Ne skaičius"}});
    add("SASK.DB", {{"BSASK", "9000"}, {"SAPAV", "Kita"}});
    const StatementLedgerOutcome out =
        run(line("2024.06.10", "100", "P1", "a", "UAB Nauja") + line("2024.06.10", "200", "P2", "b", "uab nauja") +
            line("2024.06.10", "300", "P3", "c", "Paskutinė"));
    ASSERT_EQ(out.status, StatementLedgerOutcome::Status::Posted) << out.message.toStdString();
    // 8999 + 1 is 9000, in the chart already: 9001; a name in other letters is another name.
    EXPECT_EQ(out.newAccounts, (QStringList{"9001 UAB Nauja", "9002 uab nauja"}));
    // The third line names an account already in the chart, so it is posted to 8999 and adds
    // nothing.
    EXPECT_EQ(select(QStringLiteral("SELECT Bsask FROM %2 WHERE Dtip = 1 AND Sapoz = 1 ORDER BY Dnum")),
              (QStringList{"9001", "9002", "8999"}));
}

TEST_F(StatementLedgerTest, BadFilesAndMethodsPostNothing) {
    const struct {
        QByteArray bytes;
        QString method;
        QString message;
    } cases[] = {
        {line("2024.06.10", "12a4", "P1", "a", "UAB Alfa"), QStringLiteral("1"),
         QStringLiteral("Failas neimportuotas: klaidingos eilutės.\nEilutė 1, laukas 5: „12a4“ – ne skaičius")},
        {line("2024.06.10", "100", "P1", "a", "UAB Alfa") + line("2024.13.10", "100", "P2", "b", "UAB Alfa"),
         QStringLiteral("1"), QStringLiteral("Failas neimportuotas: klaidingos eilutės.\nEilutė 2, laukas 3: „2024.13.10“ – ne data")},
        {line("2024.06.10", "100", "P1", "a", ""), QStringLiteral("1"),
         QStringLiteral("Failas neimportuotas: klaidingos eilutės.\nEilutė 1, laukas 19: „“ – nėra gavėjo pavadinimo")},
        {line("2024.06.10", "100", "P1", "a", "UAB Alfa"), QString(), QStringLiteral("Nenurodytas mokėjimo būdas!")},
        {line("2024.06.10", "100", "P1", "a", "UAB Alfa"), QStringLiteral("77"),
         QStringLiteral("Kodo 77 nėra žodynuose!")},
    };
    // The cases share one data folder with no clearing between them, so the two checks at the end
    // of the test cover them all. In the second case the first line is good, yet its operation
    // must not appear either.
    for (const auto &c : cases) {
        const StatementLedgerOutcome out = run(c.bytes, c.method);
        EXPECT_EQ(out.status, StatementLedgerOutcome::Status::Stopped) << c.message.toStdString();
        EXPECT_EQ(out.message, c.message);
    }
    // A method whose account is not in the chart.
    add("mokejim.db", {{"mkod", 9}, {"bsask", "2799"}});
    // Method 9 itself is found, unlike 77 above; it is its account 2799 that the chart lacks,
    // hence a different message.
    EXPECT_EQ(run(line("2024.06.10", "100", "P1", "a", "UAB Alfa"), QStringLiteral("9")).message,
              QStringLiteral("Klaidinga kredito sąskaita (mokėjimo būdas)!"));
    EXPECT_EQ(bank::ImportStatementToLedger(dataFolder(), work_.filePath(QStringLiteral("nera.acc")), "1").status,
              StatementLedgerOutcome::Status::Stopped);
    EXPECT_THAT(operations(), testing::IsEmpty());
    EXPECT_THAT(counterparties(), testing::IsEmpty());
}

TEST_F(StatementLedgerTest, CancelPostsNothing) {
    struct CancelSecondPass : core::WorkProgress {
        int starts = 0;
        void start(const QString &, qint64) override { ++starts; }
        // Lets the first pass run to its end and asks for the cancel once a second start has been
        // reported.
        bool cancelRequested() override { return starts > 1; }
    } cancel;
    const StatementLedgerOutcome out =
        bank::ImportStatementToLedger(dataFolder(), file(line("2024.06.10", "100", "P1", "a", "UAB Alfa")), "1", &cancel);
    EXPECT_EQ(out.status, StatementLedgerOutcome::Status::Cancelled);
    EXPECT_THAT(operations(), testing::IsEmpty());
    // The account for UAB Alfa must not be left behind without its operation.
    EXPECT_THAT(counterparties(), testing::IsEmpty());
}

}  // namespace
