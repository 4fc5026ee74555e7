// The health fund's payment import: the distribution file and the bank
// statement read into the window's work table, the payments formed from it
// (documents by expense item, the rest as advances, postings of type 5 with
// project 2), a file read twice, and the command line's run.
#include "bank/bank_batch_module.h"
#include "bank/imports/health_fund_import.h"

#include "payments/payments_fixture.h"

#include "core/app_module.h"
#include "core/batch.h"
#include "core/work_progress.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/ini/ini_file.h"
#include "support/query_plan_check.h"

#include <QFile>

#include <gmock/gmock.h>

namespace {

using bank::TlkFormingOutcome;
using bank::TlkLayout;
using bank::TlkMode;

// Key of the payment method row in mokejim.db that most cases pay by; the files and method texts
// below write the same number as "3".
constexpr int kMethod = 3;

// Seeds methods, clients and their bank accounts, then offers the two steps under test, read() and
// form(), which pass data to each other through table_. The remaining helpers turn stored rows
// into strings, so that a test compares whole tables at once.
class HealthFundTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        // LastNum is the last payment number given out under the method, so the next payment by
        // method 3 is 58 and by method 4 is 10.
        add("mokejim.db", {{"mkod", kMethod}, {"Koment", "Bankas 3"}, {"bsask", "2710"}, {"asask", "LT003"},
                           {"LastNum", 57}});
        add("mokejim.db", {{"mkod", 4}, {"Koment", "Bankas 4"}, {"bsask", "2710"}, {"asask", "LT004"}, {"LastNum", 9}});
        // The three clients differ in their advance account: 502 has its own, 4480 in Ksask4,
        // while 501 and 503 have none and depend on the company's.
        add("Pirktiek.db", {{"Tpkodas", 501}, {"TPav", "UAB Gydykla"}, {"Sasknr1", "LT501"}, {"Ikodas", "150501"}});
        add("Pirktiek.db", {{"Tpkodas", 502}, {"TPav", "UAB Klinika"}, {"Sasknr1", "LT502"}, {"Ksask4", "4480"}});
        add("Pirktiek.db", {{"Tpkodas", 503}, {"TPav", "UAB Be avanso"}, {"Sasknr1", "LT503"}});
        // SkoluSask ties a bank account to an expense item: 501 is paid to LT611 for item 6110,
        // but to its main account LT501 for 6120.
        add("tieksask.db", {{"Tiekejas", 501}, {"Saskaita", "LT611"}, {"SkoluSask", "6110"}});
        add("tieksask.db", {{"Tiekejas", 502}, {"Saskaita", "LT522"}, {"SkoluSask", "6120"}});
        table_ = std::make_unique<bank::TlkTable>(work_.path());
    }
    void TearDown() override {
        // The table was made on the work folder, so it is released before the base fixture tears
        // down.
        table_.reset();
        PaymentsFixture::TearDown();
    }
    // A confirmed purchase-book document with one goods line of the item.
    void document(int number, int client, const char *date, double sum, const char *item, double asuma = 0,
                  const testsupport::FieldValues &more = {}) {
        // The supplier's number is "SF" and the document number, so document 1 is the SF1 that
        // statement texts name. Suma and Vsuma are equal, and ASuma holds what is paid so far.
        add("pirknyg1.db", testsupport::FieldValues{{"FaktNr", number}, {"FaktD", date}, {"TpKodas", client},
                                                   {"TFaktNr", QStringLiteral("SF%1").arg(number)}, {"BSask", "4430"},
                                                   {"Suma", sum}, {"Vsuma", sum}, {"ASuma", asuma}, {"TPoz", "T"}} +
                               more);
        // The expense item stands on the goods line, not on the header, so paying by item needs
        // this row as well.
        add("pirknyg2.db", {{"Faktnr", number}, {"Bsask", "6000"}, {"Istraipsnis", item}, {"Suma", sum}, {"Otipas", "t"}});
    }
    QString file(const QByteArray &bytes) {
        // Each call writes a file with a new name, so when a test reads the same bytes twice, the
        // repeat can't be recognised by the path.
        const QString path = work_.filePath(QStringLiteral("tlk%1.txt").arg(++files_));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Writes the bytes to a file and stages them in table_. The method text matters for
    // statements, whose lines carry no method; distribution lines name theirs in the third field.
    bank::TlkImportResult read(const QByteArray &bytes, TlkMode mode = TlkMode::ImportList,
                               TlkLayout layout = TlkLayout::Distribution, const QString &method = {}) {
        bank::TlkImportRequest r;
        r.mode = mode;
        r.layout = layout;
        r.path = file(bytes);
        r.methodText = method;
        return bank::ImportTlkFile(dataFolder(), *table_, r);
    }
    // Forms payments from the rows now in table_, so mode and layout must match the ones they were
    // staged with.
    TlkFormingOutcome form(bool confirm = true, TlkMode mode = TlkMode::ImportList,
                           TlkLayout layout = TlkLayout::Distribution, const QString &method = {}) {
        bank::TlkFormingRequest r;
        r.mode = mode;
        r.layout = layout;
        r.confirm = confirm;
        r.methodText = method;
        return bank::FormTlkPayments(dataFolder(), *table_, r);
    }
    // "client account item method amount text" of the staged rows.
    QStringList staged(TlkLayout layout = TlkLayout::Distribution) {
        // Empty fields still leave their separating blank, which is why expected strings may hold
        // double or trailing spaces: "Skirstymas Nr. 7  " has no document and no order number.
        QStringList out;
        for (const bank::TlkRow &r : table_->rows(layout))
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(r.TpKodas)
                       .arg(r.Tsask, r.Istraipsnis)
                       .arg(r.Mbudas)
                       .arg(r.Suma, 0, 'f', 2)
                       .arg(r.Tekstas, r.DokumentoNr, r.Pnum);
        return out;
    }
    QStringList rows(const char *table, const QString &sql, const QStringList &fields) {
        QStringList out;
        db::Query q(dataFolder());
        // The sql argument is the tail after the table name. Tests that expect several rows pass
        // an ORDER BY, as the lists are compared in order.
        q.exec(QStringLiteral("SELECT %1 FROM %2 %3").arg(fields.join(QStringLiteral(", ")),
                                                          db::Folder::sqlName(dataFolder(), QString::fromLatin1(table)), sql));
        for (; !q.eof(); q.next()) {
            QStringList v;
            for (int i = 0; i < fields.size(); ++i) {
                const QVariant x = q.value(i);
                // A field whose name contains "suma" in any case, such as ASuma or Ksuma, is
                // printed with two decimals, so 120 reads "120.00"; other fields are printed as
                // stored.
                const bool money = fields.at(i).contains(QLatin1String("suma"), Qt::CaseInsensitive);
                v << (money ? QString::number(x.toDouble(), 'f', 2) : x.toString());
            }
            out << v.join(QLatin1Char(' '));
        }
        return out;
    }
    QStringList headers() {
        // The coalesce calls make nulls visible: a header without a confirmation mark shows "-"
        // where a confirmed one shows "T".
        return rows("mok1.db", QStringLiteral("ORDER BY Mnum"),
                    {"Mnum", "Tpkodas", "Pnum", "Suma", "coalesce(Avans,0)", "coalesce(Tpoz,'-')", "Tekstas", "TSask"});
    }
    QStringList paidLines() {
        // An advance pays no document, so its null FaktNr is shown as 0 and sorts first within the
        // payment.
        return rows("mok2.db", QStringLiteral("ORDER BY Mnum, FaktNr"),
                    {"Mnum", "coalesce(FaktNr,0)", "Bsask", "Suma", "Istraipsnis", "Projekt", "coalesce(Avans,0)", "coalesce(Tpoz,'-')"});
    }
    QStringList accountLines() {
        return rows("mok3.db", QStringLiteral("ORDER BY Mnum, Sapoz, Bsask"), {"Mnum", "Bsask", "Sapoz", "Suma", "Projekt"});
    }
    QStringList postings() {
        // Restricted to operations of type 5, since other types number their operations on their
        // own and may share a Dnum.
        return rows("buh2.db", QStringLiteral("WHERE Dtip = 5 ORDER BY Dnum, Sapoz, Bsask"),
                    {"Dnum", "Bsask", "Sapoz", "Suma", "coalesce(Tekstas,'')", "Projekt"});
    }
    QStringList turnovers() {
        // Monthly totals by account: Data holds year and month. A posting with Sapoz 1 is counted
        // in Dsuma and one with Sapoz 2 in Ksuma.
        return rows("dkapm.db", QStringLiteral("ORDER BY Bsask"), {"Bsask", "Data", "Dsuma", "Ksuma", "Projekt"});
    }

    std::unique_ptr<bank::TlkTable> table_;
    // Number of files written so far, used for the next file name.
    int files_ = 0;
};

// The case: 150,00 and 50,00 of 501 under 6110 staged as one row of
// 200.00, which pays the documents due 120.00 and 100.00 by 120.00 and 80.00.
TEST_F(HealthFundTest, DistributionRowsMergeAndPayTheDocumentsByItem) {
    document(1, 501, "2024.05.02", 120.00, "6110");
    document(2, 501, "2024.05.20", 100.00, "6110");
    const bank::TlkImportResult in = read("7|2024.06.10|3|501|6110|150,00\n7|2024.06.10|3|501|6110|50,00\n");
    EXPECT_THAT(in.errors, testing::IsEmpty());
    // Both lines agree in distribution, date, method, client and item, so they become one row;
    // total is still the sum of the two amounts.
    EXPECT_EQ(in.staged, 1);
    EXPECT_DOUBLE_EQ(in.total, 200.00);
    EXPECT_EQ(staged(), QStringList{"501 LT611 6110 3 200.00 Skirstymas Nr. 7  "});

    // Made after the file is read, so it watches the queries of forming and not those of the
    // import.
    testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});  // the terms read whole
    const TlkFormingOutcome out = form();
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    ASSERT_EQ(out.status, TlkFormingOutcome::Status::Formed) << out.message.toStdString();
    EXPECT_THAT(out.refused, testing::IsEmpty());
    EXPECT_EQ(out.payments, QList<qint64>{1});
    // Payment number: the method's LastNum 57 + 1.
    EXPECT_EQ(headers(), QStringList{"1 501 58 200.00 0 T Skirstymas Nr. 7 LT611"});
    // The older document is paid in full first: 200.00 - 120.00 leaves 80.00 for document 2, which
    // goes on owing 20.00.
    EXPECT_EQ(paidLines(), (QStringList{"1 1 4430 120.00 6110 2 0 T", "1 2 4430 80.00 6110 2 0 T"}));
    EXPECT_EQ(accountLines(), (QStringList{"1 4430 1 200.00 2", "1 2710 2 200.00 2"}));
    // The text of the 4430 line names the opposite account 2710. The 2710 line has no text, hence
    // the two spaces before its project.
    EXPECT_EQ(postings(), (QStringList{"1 4430 1 200.00 2710 2", "1 2710 2 200.00  2"}));
    EXPECT_EQ(turnovers(), (QStringList{"2710 2024.06 0.00 200.00 2", "4430 2024.06 200.00 0.00 2"}));
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {1}, "ASuma"), 120.00);
    EXPECT_EQ(text("pirknyg1.db", {1}, "APoz"), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {2}, "ASuma"), 80.00);
    EXPECT_EQ(value("mokejim.db", {kMethod}, "LastNum").toInt(), 58);

    // Read again: the distribution is formed already.
    const bank::TlkImportResult again = read("7|2024.06.10|3|501|6110|150,00\n7|2024.06.10|3|501|6110|50,00\n");
    EXPECT_EQ(again.staged, 0);
    // The refusal is told for each line of the file, not for the merged row, so two lines give two
    // messages.
    EXPECT_EQ(again.errors, (QStringList{"Mokėjimo pavedimas jau yra: Skirstymas Nr. 7  2024.06.10   501",
                                         "Mokėjimo pavedimas jau yra: Skirstymas Nr. 7  2024.06.10   501"}));
}

TEST_F(HealthFundTest, DistributionLinesReadAsTheLayoutSays) {
    const struct {
        const char *line;
        const char *amount;  // staged, or the error
    } cases[] = {
        {"1|2024.06.10|3|501|6110|12,5", "12.50"},
        {"1|2024.06.10|3|501|6110|12,345", "12.34"},
        {"1|2024.06.10|3|501|6110|12.5", "12.50"},
        {"1|2024.06.10|3|501|6110|12a4", "Eilutė 1, laukas 6: „12a4“ – ne skaičius"},
        {"1|2024.06.10|3|501|6110|", ""},  // empty: 0, dropped without a line
        {"1|2024.06.10|3|501|6110|0,009", ""},
        {"1|2024.06.10|9|501|6110|5", "Klaidingas mokėjimo būdas: 9"},
        {"1|2024.06.10|x|501|6110|5", "Klaidingas mokėjimo būdas: x"},
        {"1|2024.06.10|3|5x1|6110|5", "Klaidingas kliento įmonės kodas: 5x1"},
        {"1|2024.06.10|3|999|6110|5", "Klaidingas kliento įmonės kodas: 999"},
        {"1|2024.13.40|3|501|6110|5", "Eilutė 1, laukas 2: „2024.13.40“ – ne data"},
    };
    for (const auto &c : cases) {
        // Each reading replaces the rows staged before it; otherwise first() below could return
        // the row of an earlier case.
        const bank::TlkImportResult r = read(QByteArray(c.line) + "\n");
        const QString expected = QString::fromUtf8(c.amount);
        if (expected.isEmpty()) {
            EXPECT_EQ(r.staged, 0) << c.line;
            // A dropped zero amount is no error, so the list must stay empty as well.
            EXPECT_THAT(r.errors, testing::IsEmpty()) << c.line;
        } else if (expected.at(0).isDigit()) {
            // An expected text that starts with a digit is an amount and any other is an error
            // message, so a new case must not expect a message beginning with a digit.
            ASSERT_EQ(r.staged, 1) << c.line;
            EXPECT_EQ(QString::number(table_->rows(TlkLayout::Distribution).first().Suma, 'f', 2), expected) << c.line;
        } else {
            EXPECT_EQ(r.staged, 0) << c.line;
            EXPECT_EQ(r.errors, QStringList{expected}) << c.line;
        }
    }
    // A client code that is no number is a line of the list, and reading goes
    // on; an empty line ends the file; the account is the client's main one
    // without a bank account of the item.
    const bank::TlkImportResult r =
        read("1|2024.06.10|3|abc|6110|5\n2|2024.06.10|3|501|6120|7,00\n\n3|2024.06.10|3|501|6110|9\n");
    EXPECT_EQ(r.errors, QStringList{"Klaidingas kliento įmonės kodas: abc"});
    EXPECT_EQ(staged(), QStringList{"501 LT501 6120 3 7.00 Skirstymas Nr. 2  "});
    // A file in UTF-8 or Windows-1257 reads alike; a missing file stops.
    bank::TlkImportRequest missing;
    missing.path = work_.filePath(QStringLiteral("nera.txt"));
    EXPECT_FALSE(bank::ImportTlkFile(dataFolder(), *table_, missing).stop.isEmpty());
}

TEST_F(HealthFundTest, StatementLinesAndTheirDocuments) {
    document(1, 501, "2024.05.02", 120.00, "6110");
    document(2, 501, "2024.05.20", 100.00, "6110");
    // A stored payment of the same client, date and number as order 771 below, which makes that
    // line a repeat.
    add("mok1.db", {{"Mnum", 40}, {"Mdata", "2024.06.11"}, {"Tpkodas", 501}, {"Pnum", "771"}});
    const auto line = [](const char *kind, const char *date, const char *cents, const char *side, const char *order,
                         const char *text, const char *account, const char *code) {
        // A statement line has 21 fields parted by tabs, and the ones not set here stay empty.
        // Indexes count from 0 while messages count from 1, so the amount in f[4] is reported as
        // field 5. Amounts are in cents: 12000 is 120.00.
        QStringList f(21);
        f[0] = QStringLiteral("010");
        f[1] = QString::fromUtf8(kind);
        f[2] = QString::fromUtf8(date);
        f[4] = QString::fromUtf8(cents);
        f[6] = QString::fromUtf8(side);
        f[9] = QString::fromUtf8(order);
        f[13] = QString::fromUtf8(text);
        f[16] = QString::fromUtf8(account);
        f[18] = QString::fromUtf8(code);
        return f.join(QLatin1Char('\t')).toUtf8() + "\n";
    };
    const QByteArray bytes = "000\theader\n" + line("MK", "2024.06.10", "12000", "D", "770", "SF1;2024-05-02;", "", "150501") +
                             line("MK", "2024.06.11", "500", "C", "771", "grąža", "", "150501") +  // credit, formed before
                             line("MK", "2024.06.12", "", "D", "772", "be sumos", "LT611", "") +     // by the bank account
                             line("XX", "2024.06.12", "300", "D", "773", "kitas", "LT501", "") +     // not MK
                             line("MK", "2024.06.12", "12a4", "D", "774", "blogas", "LT501", "") +
                             line("MK", "2024.06.12", "100", "D", "775", "niekas", "LT000", "");
    const bank::TlkImportResult r = read(bytes, TlkMode::ImportList, TlkLayout::Statement, QStringLiteral("3"));
    // Three of the six lines are refused, in the order of the file. The XX line is skipped in this
    // mode without a message.
    EXPECT_EQ(r.errors, (QStringList{"Mokėjimo pavedimas jau yra: 771  2024.06.11   grąža",
                                     "Eilutė 6, laukas 5: „12a4“ – ne skaičius",
                                     "Nerastas klientas pagal sąskaitą: LT000   niekas"}));
    // Unlike in a distribution, a row with an empty amount is kept, as 0.00. LT611 is a further
    // account of 501, not its main one, and still leads to the client. The rows don't come back in
    // file order: 772 precedes 770.
    EXPECT_EQ(staged(TlkLayout::Statement), (QStringList{"501 LT611  3 0.00 be sumos  772",
                                                         "501   3 120.00 SF1;2024-05-02; SF1 770"}));
    // The text gives the document's date with dashes; it is staged with dots, the form the
    // database dates have.
    EXPECT_EQ(table_->rows(TlkLayout::Statement).at(1).DokData, QStringLiteral("2024.05.02"));

    // Item 35: every kind of line, the oldest open document of the client.
    const bank::TlkImportResult r2 = read(bytes, TlkMode::Statement, TlkLayout::Statement, QStringLiteral("3"));
    // One row more than before, as the XX line is now taken too. SF1 of 2 May is older than SF2 of
    // 20 May, so rows that name no document get SF1.
    EXPECT_EQ(r2.staged, 3);
    for (const bank::TlkRow &row : table_->rows(TlkLayout::Statement)) EXPECT_EQ(row.DokumentoNr, QStringLiteral("SF1"));
}

TEST_F(HealthFundTest, StatementRowPaysFromItsDocumentOnAndTakesTheOrderNumber) {
    // Client 501 has no advance account of its own, so with the company's cleared as well the rest
    // of a payment has nowhere to go.
    core::companySettings().purchaseAccounts[4].clear();  // no advance account at all
    document(1, 501, "2024.05.02", 120.00, "6110");
    document(2, 501, "2024.05.20", 100.00, "6120");
    // The rows are staged directly, without a file, so that the second can name a document, SF9,
    // which isn't in the purchase book. The last value of each is the order number.
    table_->append({bank::TlkRow{1, 0, 501, "UAB Gydykla", "LT501", {}, 150.00, "2024.06.10", "SF1;", "SF1", {}, "90"},
                    bank::TlkRow{2, 0, 501, "UAB Gydykla", "LT501", {}, 30.00, "2024.06.10", "x", "SF9", {}, "91"}});
    // An empty method and an unknown one are told apart by their messages, and both stop the run
    // before anything is stored.
    EXPECT_EQ(form(true, TlkMode::Statement, TlkLayout::Statement, QString()).message,
              QStringLiteral("Nenurodytas mokėjimo būdas."));
    EXPECT_EQ(form(true, TlkMode::Statement, TlkLayout::Statement, QStringLiteral("8")).message,
              QStringLiteral("Klaidingas mokėjimo būdas."));
    EXPECT_EQ(count("mok1.db"), 0);
    const TlkFormingOutcome out = form(true, TlkMode::Statement, TlkLayout::Statement, QStringLiteral("3"));
    ASSERT_EQ(out.status, TlkFormingOutcome::Status::Formed) << out.message.toStdString();
    // 150.00 from SF1 on: SF1 120.00 under its first item, SF2 30.00 under 6120.
    // SF9 is unknown: 30.00 an advance, but 501 has no advance account and
    // the company none: refused.
    EXPECT_EQ(out.refused, QStringList{"Klientas 501 UAB Gydykla, suma 30.00: nėra avansų sąskaitos"});
    // The payment takes the order number 90 instead of the method's next number, 58.
    EXPECT_EQ(headers(), QStringList{"1 501 90 150.00 0 T SF1; LT501"});
    EXPECT_EQ(paidLines(), (QStringList{"1 1 4430 120.00 6110 2 0 T", "1 2 4430 30.00 6120 2 0 T"}));
    // LastNum rises from 57 to the 90 that was used; the refused order 91 doesn't move it.
    EXPECT_EQ(value("mokejim.db", {kMethod}, "LastNum").toInt(), 90);
}

TEST_F(HealthFundTest, RestBecomesAnAdvanceUnderItsOwnHeader) {
    document(5, 502, "2024.05.02", 50.00, "6120");
    read("8|2024.06.10|3|502|6120|80\n");
    const TlkFormingOutcome out = form();
    ASSERT_EQ(out.status, TlkFormingOutcome::Status::Formed) << out.message.toStdString();
    // The payment and its advance are two headers with their own Mnum, but they share the payment
    // number 58: 80.00 is split into 50.00 for the document and 30.00 over.
    EXPECT_EQ(headers(), (QStringList{"1 502 58 50.00 0 T Skirstymas Nr. 8 LT522", "2 502 58 30.00 1 T Skirstymas Nr. 8 LT522"}));
    // The advance goes to 4480, the client's own advance account, and keeps the item 6120 though
    // it has no document.
    EXPECT_EQ(paidLines(), (QStringList{"1 5 4430 50.00 6120 2 0 T", "2 0 4480 30.00 6120 2 1 T"}));
    EXPECT_EQ(postings(), (QStringList{"1 4430 1 50.00 2710 2", "1 2710 2 50.00  2", "2 4480 1 30.00 2710 2",
                                       "2 2710 2 30.00  2"}));
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {5}, "ASuma"), 50.00);
}

TEST_F(HealthFundTest, UnconfirmedPaymentsPostNothing) {
    document(1, 501, "2024.05.02", 120.00, "6110");
    read("7|2024.06.10|3|501|6110|100\n");
    // Confirmation is what posts: without it the payment, its number and its account lines are
    // stored all the same, but the ledger and the document's paid sum stay as they were.
    const TlkFormingOutcome out = form(false);
    ASSERT_EQ(out.status, TlkFormingOutcome::Status::Formed);
    EXPECT_EQ(headers(), QStringList{"1 501 58 100.00 0 - Skirstymas Nr. 7 LT611"});
    EXPECT_TRUE(value("mok1.db", {1}, "BuhPoz").toBool());
    EXPECT_EQ(accountLines(), (QStringList{"1 4430 1 100.00 2", "1 2710 2 100.00 2"}));
    EXPECT_THAT(postings(), testing::IsEmpty());
    EXPECT_EQ(count("Buh1.db"), 0);
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {1}, "ASuma"), 0.00);
}

// Two rows paying one document and item: the second sees what the first
// paid, so 120.00 is never paid twice.
TEST_F(HealthFundTest, RowsOfOneRunSeeEachOthersPayments) {
    document(1, 501, "2024.05.02", 120.00, "6110");
    document(2, 501, "2024.05.20", 100.00, "6110");
    // The methods differ, 3 and 4, so the lines stay two rows. The first pays 100.00 of document
    // 1; the second finds 20.00 owing there and puts its other 80.00 on document 2.
    read("7|2024.06.10|3|501|6110|100\n7|2024.06.10|4|501|6110|100\n");
    const TlkFormingOutcome out = form();
    ASSERT_EQ(out.status, TlkFormingOutcome::Status::Formed) << out.message.toStdString();
    EXPECT_EQ(paidLines(), (QStringList{"1 1 4430 100.00 6110 2 0 T", "2 1 4430 20.00 6110 2 0 T",
                                        "2 2 4430 80.00 6110 2 0 T"}));
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {1}, "ASuma"), 120.00);
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {2}, "ASuma"), 80.00);
    // Each method numbers its own payment: 57 + 1 and 9 + 1.
    EXPECT_EQ(rows("mok1.db", "ORDER BY Mnum", {"Pnum"}), (QStringList{"58", "10"}));
}

TEST_F(HealthFundTest, GroupWithoutAdvanceAccountIsRefusedAndAnOperationLeftIsPassedOver) {
    core::companySettings().purchaseAccounts[4].clear();  // no advance account at all
    document(1, 501, "2024.05.02", 120.00, "6110");
    // A type-5 operation already stands under number 1, the number the first payment would
    // otherwise get.
    add("Buh1.db", {{"Dtip", 5}, {"Dnum", 1}, {"Odata", "2024.01.05"}, {"Koment", "kita"}});
    read("1|2024.06.10|3|503|6110|10\n2|2024.06.10|3|501|6110|20\n");
    const TlkFormingOutcome out = form();
    ASSERT_EQ(out.status, TlkFormingOutcome::Status::Formed);
    // One group's refusal doesn't stop the run, and it uses up no payment number: 501 still gets
    // 58 below.
    EXPECT_EQ(out.refused, QStringList{"Klientas 503 UAB Be avanso, suma 10.00: nėra avansų sąskaitos"});
    // Number 1 has an operation another document left: the payment takes 2.
    EXPECT_EQ(headers(), QStringList{"2 501 58 20.00 0 T Skirstymas Nr. 2 LT611"});
    // The operation found under number 1 keeps its text, and no posting lines are added to it.
    EXPECT_EQ(text("Buh1.db", {5, 1}, "Koment"), QStringLiteral("kita"));
    EXPECT_EQ(rows("buh2.db", "WHERE Dnum = 1", {"Bsask"}), QStringList{});
}

// Several groups of one run, numbered after the highest stored payment
// (10) with the type-5 operations left under 11 and 13 passed over; every
// stored row of the run as worked out by hand.
TEST_F(HealthFundTest, RunOfSeveralGroupsStoresEveryRowAsWorkedOut) {
    document(1, 501, "2024.05.02", 120.00, "6110");
    document(2, 501, "2024.05.20", 100.00, "6110");
    document(3, 502, "2024.05.10", 50.00, "6120");
    add("mok1.db", {{"Mnum", 10}, {"Mdata", "2024.01.05"}, {"Tpkodas", 503}, {"Pnum", "5"}});
    // Number 4 lies below the highest payment, 10, and so plays no part; 11 and 13 fall within the
    // run and have to be skipped.
    for (int left : {4, 11, 13}) add("Buh1.db", {{"Dtip", 5}, {"Dnum", left}, {"Odata", "2024.01.05"}, {"Koment", "kita"}});
    // An operation of type 3 doesn't block its number for payments, so 12 is still given out.
    add("Buh1.db", {{"Dtip", 3}, {"Dnum", 12}, {"Odata", "2024.01.05"}, {"Koment", "įplauka"}});
    // The stored counter is behind the highest payment on purpose: numbering has to go on from 10,
    // not from 3.
    setSettings("PIRKSASK.DB", {{"Moknr", 3}});
    read("7|2024.06.10|3|501|6110|150,00\n7|2024.06.10|3|502|6120|80\n7|2024.06.10|4|501|6110|90\n");
    testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});  // the terms read whole
    const TlkFormingOutcome out = form();
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    ASSERT_EQ(out.status, TlkFormingOutcome::Status::Formed) << out.message.toStdString();
    EXPECT_THAT(out.refused, testing::IsEmpty());
    // From 10 on, 11 is taken, 12 free, 13 taken, then 14 to 17 are free. Three rows make five
    // payments, as two of them leave an advance.
    EXPECT_EQ(out.payments, (QList<qint64>{12, 14, 15, 16, 17}));
    // 150.00 + 80.00 + 90.00: the total covers the advances too.
    EXPECT_DOUBLE_EQ(out.total, 320.00);
    // 501 by method 3: 150.00 pays 120.00 of SF1 and 30.00 of SF2. By method
    // 4: 90.00 pays the 70.00 SF2 still owes, 20.00 an advance on 2440 (501
    // has no advance account of its own). 502: 50.00 of SF3, 30.00 on 4480.
    EXPECT_EQ(rows("mok1.db", "WHERE Mnum > 10 ORDER BY Mnum",
                   {"Mnum", "Tpkodas", "Mbud", "Pnum", "Suma", "coalesce(Avans,0)", "Tpoz", "Tekstas", "TSask"}),
              (QStringList{"12 501 3 58 150.00 0 T Skirstymas Nr. 7 LT611", "14 501 4 10 70.00 0 T Skirstymas Nr. 7 LT611",
                           "15 501 4 10 20.00 1 T Skirstymas Nr. 7 LT611", "16 502 3 59 50.00 0 T Skirstymas Nr. 7 LT522",
                           "17 502 3 59 30.00 1 T Skirstymas Nr. 7 LT522"}));
    EXPECT_EQ(paidLines(), (QStringList{"12 1 4430 120.00 6110 2 0 T", "12 2 4430 30.00 6110 2 0 T",
                                        "14 2 4430 70.00 6110 2 0 T", "15 0 2440 20.00 6110 2 1 T",
                                        "16 3 4430 50.00 6120 2 0 T", "17 0 4480 30.00 6120 2 1 T"}));
    // Each payment has two lines of equal amount, the account paid on side 1 and the bank account
    // 2710 on side 2.
    EXPECT_EQ(accountLines(), (QStringList{"12 4430 1 150.00 2", "12 2710 2 150.00 2", "14 4430 1 70.00 2",
                                           "14 2710 2 70.00 2", "15 2440 1 20.00 2", "15 2710 2 20.00 2",
                                           "16 4430 1 50.00 2", "16 2710 2 50.00 2", "17 4480 1 30.00 2",
                                           "17 2710 2 30.00 2"}));
    EXPECT_EQ(postings(), (QStringList{"12 4430 1 150.00 2710 2", "12 2710 2 150.00  2", "14 4430 1 70.00 2710 2",
                                       "14 2710 2 70.00  2", "15 2440 1 20.00 2710 2", "15 2710 2 20.00  2",
                                       "16 4430 1 50.00 2710 2", "16 2710 2 50.00  2", "17 4480 1 30.00 2710 2",
                                       "17 2710 2 30.00  2"}));
    // Dokumentas holds the payment number and Koment the client's code and name. The operations
    // left from before have no Dokumentas, hence their double space.
    EXPECT_EQ(rows("Buh1.db", "WHERE Dtip = 5 ORDER BY Dnum", {"Dnum", "Odata", "Dokumentas", "Koment"}),
              (QStringList{"4 2024.01.05  kita", "11 2024.01.05  kita", "12 2024.06.10 58 501  UAB Gydykla",
                           "13 2024.01.05  kita", "14 2024.06.10 10 501  UAB Gydykla",
                           "15 2024.06.10 10 501  UAB Gydykla", "16 2024.06.10 59 502  UAB Klinika",
                           "17 2024.06.10 59 502  UAB Klinika"}));
    EXPECT_EQ(text("Buh1.db", {3, 12}, "Koment"), QStringLiteral("įplauka"));
    // 4430 collects 150.00 + 70.00 + 50.00 = 270.00. With 20.00 on 2440 and 30.00 on 4480 that
    // equals the 320.00 on 2710, so the month balances.
    EXPECT_EQ(turnovers(), (QStringList{"2440 2024.06 20.00 0.00 2", "2710 2024.06 0.00 320.00 2",
                                        "4430 2024.06 270.00 0.00 2", "4480 2024.06 30.00 0.00 2"}));
    // Document 2 is paid by two methods, 30.00 and 70.00, and ends fully paid at 100.00.
    EXPECT_EQ(rows("pirknyg1.db", "ORDER BY FaktNr", {"FaktNr", "ASuma", "APoz"}),
              (QStringList{"1 120.00 A", "2 100.00 A", "3 50.00 A"}));
    // Method 3 paid two groups, 58 and 59, and method 4 one, 10; a group's advance takes no number
    // of its own.
    EXPECT_EQ(value("mokejim.db", {kMethod}, "LastNum").toInt(), 59);
    EXPECT_EQ(value("mokejim.db", {4}, "LastNum").toInt(), 10);
    // The counter is brought up to the last payment number used.
    EXPECT_EQ(rows("PIRKSASK.DB", QString(), {"Moknr"}), QStringList{"17"});
}

TEST_F(HealthFundTest, CancelWritesNothing) {
    document(1, 501, "2024.05.02", 120.00, "6110");
    read("7|2024.06.10|3|501|6110|100\n");
    // Asks to cancel at the first question, so the run is given up as early as it looks.
    struct Cancel : core::WorkProgress {
        bool cancelRequested() override { return true; }
    } cancel;
    // Built by hand, since form() passes no progress object.
    bank::TlkFormingRequest r;
    r.confirm = true;
    EXPECT_EQ(bank::FormTlkPayments(dataFolder(), *table_, r, &cancel).status, TlkFormingOutcome::Status::Cancelled);
    EXPECT_EQ(count("mok1.db"), 0);
    EXPECT_EQ(count("mok2.db"), 0);
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {1}, "ASuma"), 0.00);
    // The method's number is checked too: a cancelled run must not use up 58.
    EXPECT_EQ(value("mokejim.db", {kMethod}, "LastNum").toInt(), 57);
}

// "Tarvel <company>.pdb -PI_MOKEJIMU_IMP <file>": formed and exit 0; the
// same file again refuses every line and exits 1, nothing doubled.
TEST_F(HealthFundTest, CommandLineRunFormsConfirmedAndRefusesARepeat) {
    document(1, 501, "2024.05.02", 120.00, "6110");
    document(2, 501, "2024.05.20", 100.00, "6110");
    const QString path = file("7|2024.06.10|3|501|6110|150,00\n7|2024.06.10|3|501|6110|50,00\n");
    // The batch run signs in as a user of the company, so the name here has to equal the BATCHUSER
    // written below.
    testsupport::InsertRow(dataFolder(), QStringLiteral("Secure.db"),
                           {{"UserID", 77}, {"UserName", "PAKETAS"}, {"UserMode", 1}, {"AccessLevel", 2}});
    {
        // The inner block ends the IniFile's life before RunBatchCommand opens the same company
        // file.
        ini::IniFile pdb(pdbPath());
        pdb.writeString(QStringLiteral("SYSTEM"), QStringLiteral("BATCHUSER"), QStringLiteral("PAKETAS"));
    }
    // The job list is shared by the whole process; it is emptied before registering and again at
    // the end, so no job carries over between tests.
    core::batchJobs().clear();
    bank::BankBatchModule().registerBatchJobs(core::batchJobs());
    const QStringList arguments{pdbPath(), QStringLiteral("-PI_MOKEJIMU_IMP"), path};
    EXPECT_EQ(core::RunBatchCommand(arguments), core::kBatchSucceeded) << prompter.texts().join(" | ").toStdString();
    EXPECT_EQ(headers(), QStringList{"1 501 58 200.00 0 T Skirstymas Nr. 7 LT611"});
    EXPECT_EQ(postings(), (QStringList{"1 4430 1 200.00 2710 2", "1 2710 2 200.00  2"}));
    // The same path is passed again, so the repeat is refused because of the payments stored by
    // the first run.
    EXPECT_EQ(core::RunBatchCommand(arguments), core::kBatchFailed);
    EXPECT_THAT(prompter.texts().join(QLatin1Char('\n')).toStdString(),
                testing::HasSubstr("Mokėjimo pavedimas jau yra: Skirstymas Nr. 7  2024.06.10   501"));
    EXPECT_EQ(count("mok1.db"), 1);
    // Still the 80.00 of the first run: a second payment would have raised it.
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {2}, "ASuma"), 80.00);
    // The checks above are EXPECTs, which go on after a failure, so this clean-up is reached even
    // when one of them fails.
    core::batchJobs().clear();
}

}  // namespace
