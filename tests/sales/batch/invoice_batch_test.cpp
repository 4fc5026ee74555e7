/*
 * Checks the batch that lists a period's invoices, marks them and prints them, against real tables
 * in a temporary data folder. A batch is made for a mode, given a period text and told that the
 * period was left; that loads the rows into memory and into a work table of its own. The tests
 * compare both copies with the count the batch keeps. Printing and e-mailing are caught by a
 * recording printer and a replaceable hook, so no paper or mail is involved. The rest covers
 * progress and cancelling, the printed list and the settings kept in the ini file.
 */
#include "sales/invoice_fixture.h"

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/query_plan.h"
#include "support/table_rows.h"
#include "platform/ini/ini_file.h"
#include "printforms/container.h"
#include "sales/batch/invoice_batch.h"
#include "sales/container/invoice_sources.h"
#include "support/query_plan_check.h"
#include "support/query_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>

namespace {

using sales::InvoiceBatch;

// Gives the numbers in list order. Tests that do not care about the order sort the result, since
// the load order is not part of what they check.
QList<int> numbersOf(const InvoiceBatch &b) {
    QList<int> out;
    for (const sales::BatchInvoiceRow &r : b.rows()) out.append(r.Faktnr);
    return out;
}

// Every job the batch starts: the invoice the kind-14 source names and the
// job title the print entry would take.
struct RecordedJob {
    int form = 0;
    // The defaults match no real job: a source of an unexpected type leaves kind at -1 and invoice
    // at 0, which then fails the caller's comparison.
    int kind = -1;
    int invoice = 0;
    QString folder;
    QString title;
};

// Holds one invoice for each case the load must tell apart. Buyer 5 has an e-mail address, 6 has
// none, 7 has only blanks and 9 has no client row; invoices 4 and 23 are unconfirmed, and invoice
// 6 lies outside the default period.
class InvoiceBatchTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Epastas", "pirkejas@example.lt"},
                               {"Ikodas", "123456789"}, {"PTKat", 2}});
        addRow("Pirktiek.db", {{"Tpkodas", 6}, {"TPav", "Be pašto"}});
        addRow("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "Tarpai"}, {"Epastas", "   "}});
        // Buyer 9 is missing from the clients.
        sale(1, "2024.03.01", 5, "T");
        sale(2, "2024.03.02", 6, "T");
        sale(3, "2024.03.03", 9, "T");
        sale(4, "2024.03.04", 5, "");  // not confirmed
        sale(5, "2024.03.05", 7, "T");
        sale(6, "2024.04.01", 5, "T");  // outside March
        prepayment(21, "2024.03.10", 5, "T");
        prepayment(22, "2024.03.11", 6, "T");
        prepayment(23, "2024.03.12", 5, "");
    }
    // The amount and document number follow from n, so a row can be recognised by its values: sale
    // 1 has 10.0 and "SER1".
    void sale(int n, const char *date, int client, const char *confirmed) {
        addRow("pard1.db", {{"FaktNr", n}, {"FaktD", date}, {"TpKodas", client}, {"TPav", "Pirkėjas"},
                            {"Suma", 10.0 * n}, {"TPoz", confirmed}, {"PKodas", 3}, {"Vairuotojas", "V1"},
                            {"TpPadalinys", 4}, {"DokumentoNr", QStringLiteral("SER%1").arg(n)}});
    }
    void prepayment(int n, const char *date, int client, const char *confirmed) {
        addRow("parduz1.db", {{"Faktnr", n}, {"Faktd", date}, {"Tpkodas", client}, {"Tpav", "Avansas"},
                              {"Suma", 5.0}, {"Tpoz", confirmed}, {"Pkodas", 2}});
    }
    // Constructing a batch loads nothing; the period has to be set and then left. leavePeriod()
    // returns true when it loaded, so a helper call that found no changed period fails at once.
    std::unique_ptr<InvoiceBatch> loaded(int mode, const QString &period = QStringLiteral("2024.03.01-2024.03.31")) {
        auto b = std::make_unique<InvoiceBatch>(mode, dataFolder(), work_.path(), pdbPath());
        b->setPeriodText(period);
        EXPECT_TRUE(b->leavePeriod());
        return b;
    }
    // Counts the marks in the stored work table, independently of markedCount(), so a change made
    // in memory but not written is noticed.
    qint64 storedMarked(const InvoiceBatch &b) {
        db::Query q(work_.path());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Tvirtinti <> 0")
                   .arg(db::Folder::sqlName(work_.path(), b.workListTable())));
        return q.value(0).toLongLong();
    }
    qint64 storedRows(const InvoiceBatch &b) {
        return testsupport::RowCount(work_.path(), b.workListTable());
    }
    // The printer keeps the pointer to jobs, so the list must outlive every call. Returning true
    // reports each job as printed, which lets the run go on and count it.
    InvoiceBatch::DocumentPrinter recorder(QList<RecordedJob> *jobs) {
        return [jobs](int form, const printforms::PrintSource &source) {
            RecordedJob j;
            j.form = form;
            const auto *request = dynamic_cast<const sales::InvoicePrintRequest *>(&source);
            if (request) {
                j.kind = request->kind;
                const auto *stored = dynamic_cast<const sales::StoredInvoiceSource *>(request->source);
                if (stored) {
                    j.invoice = stored->invoiceNumber;
                    j.folder = stored->dataFolder;
                }
            }
            // The title is taken inside the callback because the batch has to set it before it
            // calls the printer.
            j.title = printforms::TakePrintJobTitle();
            jobs->append(j);
            return true;
        };
    }
};

TEST_F(InvoiceBatchTest, EachModeLoadsItsInvoicesAndMarks) {
    // In mode 1 the March invoices 2, 3 and 5 drop out, for a buyer without an address, a missing
    // client row and an address of blanks, which leaves 1 and 4. Mode 2 reads the prepayments
    // instead and drops 22 for the same lack of an address.
    const struct {
        int mode;
        QList<int> numbers;
        QList<bool> marks;
    } cases[] = {
        // Print: every invoice of the period, with or without e-mail, all marked.
        {0, {1, 2, 3, 4, 5}, {true, true, true, true, true}},
        // E-mail: only buyers with an address; the unconfirmed invoice unmarked.
        {1, {1, 4}, {true, false}},
        {2, {21, 23}, {true, false}},
    };
    for (const auto &c : cases) {
        auto b = loaded(c.mode);
        QList<int> numbers = numbersOf(*b);
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(numbers, c.numbers) << "mode " << c.mode;
        QList<bool> marks;
        int expectedMarked = 0;
        // Walks the expected numbers, not the rows, so the marks line up with c.marks whatever
        // order the load produced. A missing invoice makes the list shorter and fails the
        // comparison.
        for (int n : c.numbers)
            for (const auto &r : b->rows())
                if (r.Faktnr == n) marks.append(r.Tvirtinti);
        for (bool m : c.marks) expectedMarked += m ? 1 : 0;
        EXPECT_EQ(marks, c.marks) << "mode " << c.mode;
        EXPECT_EQ(b->markedCount(), expectedMarked) << "mode " << c.mode;
        EXPECT_EQ(storedRows(*b), c.numbers.size()) << "mode " << c.mode;
        EXPECT_EQ(storedMarked(*b), expectedMarked) << "mode " << c.mode;
    }
}

// The period's invoices come through the date index and each buyer through
// the clients' key, in every mode.
TEST_F(InvoiceBatchTest, TheLoadReadsThroughIndexes) {
    for (int mode : {0, 1, 2}) {
        // Made before the load so that it sees the load's statements.
        testsupport::QueryPlanCheck plans(dataFolder());
        auto b = loaded(mode);
        EXPECT_THAT(plans.violations(), testing::IsEmpty()) << "mode " << mode;
        // An empty list of violations proves nothing if no statement was watched, so at least one
        // is required.
        EXPECT_GT(plans.statements(), 0) << "mode " << mode;
    }
}

// The buyer joined on its key column gives the rows the plain join gives,
// also for an invoice without a buyer code (a client's code is never blank).
TEST_F(InvoiceBatchTest, TheKeyedJoinKeepsThePlainJoinsRows) {
    addRow("pard1.db", {{"FaktNr", 31}, {"FaktD", "2024.03.20"}, {"TPav", "Be pirkėjo"}, {"TPoz", "T"}});
    addRow("parduz1.db", {{"Faktnr", 32}, {"Faktd", "2024.03.20"}, {"Tpav", "Be pirkėjo"}, {"Tpoz", "T"}});
    for (int mode : {0, 2}) {
        QString used;
        // Catches the text of the joined query while the batch prepares it. The hook refers to a
        // local variable, so it is removed right after the load, before the comparison queries
        // below run.
        db::setQueryPrepareHook([&used](const QString &sql) {
            if (sql.contains(QLatin1String("LEFT JOIN"))) used = sql;
        });
        auto b = loaded(mode);
        db::setQueryPrepareHook({});
        ASSERT_FALSE(used.isEmpty()) << "mode " << mode;
        const char *date = mode == 2 ? "Faktd" : "FaktD";
        QString plain = used;
        // Builds the plain query from the caught one: everything between ON and WHERE becomes a
        // simple equality of buyer codes, and the p._k columns become the date field itself. The
        // rest stays identical, so a difference in rows can come only from these two replacements.
        plain.replace(QRegularExpression(QStringLiteral(" ON .* WHERE ")),
                      QStringLiteral(" ON c.Tpkodas = p.%1 WHERE ").arg(mode == 2 ? "Tpkodas" : "TpKodas"));
        plain.replace(QRegularExpression(QStringLiteral("p\\._k\\d+")), QStringLiteral("p.%1").arg(date));
        // Guards against a pattern that no longer matches, which would compare the query with
        // itself.
        ASSERT_NE(plain, used);
        const QList<QPair<QString, QVariant>> binds{{QStringLiteral("Datap"), QStringLiteral("2024.03.01")},
                                                    {QStringLiteral("Datag"), QStringLiteral("2024.03.31")}};
        const QStringList rows = testsupport::QueryRows(dataFolder(), used, binds, true);
        EXPECT_EQ(rows, testsupport::QueryRows(dataFolder(), plain, binds, true)) << "mode " << mode;
        // Mode 0 gives invoices 1 to 5 and 31, six rows; mode 2 gives 21, 22, 23 and 32, four
        // rows. Those without an e-mail address are still here, so that choice is made after the
        // query.
        EXPECT_EQ(rows.size(), mode == 2 ? 4 : 6) << "mode " << mode;
    }
}

TEST_F(InvoiceBatchTest, RowsCarryTheInvoiceAndBuyerValues) {
    auto b = loaded(1);
    // Found by number, not by position, and checked against end() before it is used.
    const auto it = std::find_if(b->rows().begin(), b->rows().end(), [](const auto &r) { return r.Faktnr == 1; });
    ASSERT_NE(it, b->rows().end());
    EXPECT_EQ(it->Faktd, "2024.03.01");
    EXPECT_EQ(it->TpKodas, 5);
    EXPECT_DOUBLE_EQ(it->Suma, 10.0);
    EXPECT_EQ(it->Padalinys, 3);
    EXPECT_EQ(it->Vairuotojas, "V1");
    EXPECT_EQ(it->TpPadalinys, 4);
    EXPECT_EQ(it->DokumentoNr, "SER1");
    EXPECT_EQ(it->EPastas, "pirkejas@example.lt");
    EXPECT_EQ(it->Ikodas, "123456789");
    EXPECT_EQ(it->Kategorija, 2);
}

TEST_F(InvoiceBatchTest, TheListIsReloadedOnlyWhenThePeriodChanged) {
    auto b = std::make_unique<InvoiceBatch>(0, dataFolder(), work_.path(), pdbPath());
    // Nothing is loaded until the period is changed and left.
    EXPECT_FALSE(b->leavePeriod());
    EXPECT_TRUE(b->isEmpty());
    b->setPeriodText(QStringLiteral("2024.03.01-2024.03.31"));
    ASSERT_TRUE(b->leavePeriod());
    EXPECT_EQ(b->rowCount(), 5);
    EXPECT_FALSE(b->periodChanged());
    b->setMarked(0, false);
    // Added behind the list's back, together with the dropped mark above: an unwanted reload would
    // show as six rows and six marks instead of five and four.
    sale(7, "2024.03.20", 5, "T");
    // Leaving it unchanged, also after typing the same text, keeps the list and its marks.
    EXPECT_FALSE(b->leavePeriod());
    b->setPeriodText(b->periodText());
    EXPECT_FALSE(b->leavePeriod());
    EXPECT_EQ(b->rowCount(), 5);
    EXPECT_EQ(b->markedCount(), 4);
    // A change loads anew, with the new invoice and every mark set.
    b->setPeriodText(QStringLiteral("2024.03.01-2024.04.30"));
    EXPECT_TRUE(b->leavePeriod());
    // The five March invoices, the new number 7 and invoice 6 of 1 April. The mark dropped earlier
    // does not survive a reload.
    EXPECT_EQ(b->rowCount(), 7);
    EXPECT_EQ(b->markedCount(), 7);
    EXPECT_EQ(storedRows(*b), 7);
}

TEST_F(InvoiceBatchTest, ThePeriodIsNormalisedBeforeTheQuery) {
    // Both ends of the period belong to it: invoices 2 and 3 are dated exactly on its first and
    // last day, with 1 and 4 just outside.
    auto b = loaded(0, QStringLiteral("2024.03.02-2024.03.03"));
    EXPECT_EQ(b->fromDate(), "2024.03.02");
    EXPECT_EQ(b->toDate(), "2024.03.03");
    QList<int> numbers = numbersOf(*b);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (QList<int>{2, 3}));
}

TEST_F(InvoiceBatchTest, MarkButtonsAndTheRecountKeepTheCount) {
    auto b = loaded(0);
    ASSERT_EQ(b->markedCount(), 5);
    b->setMarked(1, false);
    b->setMarked(1, false);  // no change, no count
    b->setMarked(3, false);
    EXPECT_EQ(b->markedCount(), 3);
    EXPECT_EQ(storedMarked(*b), 3);
    b->unmarkAll();
    EXPECT_EQ(b->markedCount(), 0);
    EXPECT_EQ(storedMarked(*b), 0);
    b->markAll();
    EXPECT_EQ(b->markedCount(), 5);
    EXPECT_EQ(storedMarked(*b), 5);
    b->setMarked(0, false);
    b->setMarked(4, false);
    EXPECT_EQ(b->markedCount(), 3);
    // The recount gives the number of rows even when some are unmarked.
    b->recount();
    EXPECT_EQ(b->markedCount(), 5);
    // recount() changes the count alone; the work table still holds 5 - 2 = 3 marks.
    EXPECT_EQ(storedMarked(*b), 3);
}

TEST_F(InvoiceBatchTest, CopiesPrintEachMarkedInvoiceBeforeTheNext) {
    auto b = loaded(0);
    // Rows in list order, unmark the second.
    const QList<int> order = numbersOf(*b);
    b->setMarked(1, false);
    QList<RecordedJob> jobs;
    // Four of the five rows are still marked, and three copies of each make 12 jobs, which is also
    // the return value.
    EXPECT_EQ(b->printMarked(4, 3, recorder(&jobs)), 12);
    ASSERT_EQ(jobs.size(), 12);
    QList<int> printed;
    for (const RecordedJob &j : jobs) {
        printed.append(j.invoice);
        EXPECT_EQ(j.form, 4);
        EXPECT_EQ(j.kind, 14);
        EXPECT_EQ(j.folder, dataFolder());
        // Sale n is dated the n-th of March, so one number fills both places: invoice 3 gives
        // "SER3-2024.03.03". All three copies of an invoice must bring this title.
        EXPECT_EQ(j.title, QStringLiteral("SER%1-2024.03.0%1").arg(j.invoice));
    }
    // The copies of one invoice stay together, as a, a, a, c, c, c, so that printed sets need no
    // sorting.
    QList<int> expected;
    for (int i = 0; i < order.size(); ++i)
        if (i != 1)
            for (int c = 0; c < 3; ++c) expected.append(order.at(i));
    EXPECT_EQ(printed, expected);
    // The title does not outlive the run.
    EXPECT_TRUE(printforms::PrintJobTitle().isEmpty());
}

TEST_F(InvoiceBatchTest, NothingPrintsWithoutRowsFormOrCopies) {
    auto empty = std::make_unique<InvoiceBatch>(0, dataFolder(), work_.path(), pdbPath());
    auto full = loaded(0);
    QList<RecordedJob> jobs;
    // The arguments are the form, the number of copies and the printer; a zero in either number
    // stops the run before the printer is called.
    EXPECT_EQ(empty->printMarked(1, 1, recorder(&jobs)), 0);
    EXPECT_EQ(full->printMarked(0, 1, recorder(&jobs)), 0);  // no form chosen
    EXPECT_EQ(full->printMarked(1, 0, recorder(&jobs)), 0);
    EXPECT_FALSE(empty->previewRow(0, 1, recorder(&jobs)));
    EXPECT_FALSE(full->previewRow(0, 0, recorder(&jobs)));
    EXPECT_TRUE(jobs.isEmpty());
    // The preview shows the current row's invoice, marked or not.
    full->setMarked(2, false);
    EXPECT_TRUE(full->previewRow(2, 1, recorder(&jobs)));
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].invoice, full->rows().at(2).Faktnr);
    EXPECT_EQ(jobs[0].kind, 14);
}

TEST_F(InvoiceBatchTest, CopiesTextIsACount) {
    // Blanks around the number are ignored, and text that is empty or no number gives one copy. A
    // typed 0 stays 0, which printMarked() takes as nothing to print.
    const struct {
        const char *text;
        int copies;
    } cases[] = {{"3", 3}, {" 2 ", 2}, {"0", 0}, {"", 1}, {"du", 1}};
    for (const auto &c : cases) EXPECT_EQ(InvoiceBatch::copiesFromText(c.text), c.copies) << c.text;
}

TEST_F(InvoiceBatchTest, TheListPrintoutShowsAllOrOnlyMarkedRowsAndTheMarkedCount) {
    auto b = loaded(0);
    b->setMarked(0, false);
    b->setMarked(2, false);
    for (bool onlyMarked : {false, true}) {
        // The source hands out one line per call and returns false after the last. The line is
        // cleared between calls so that no cell of the previous one can remain.
        const core::TextListRowSource rows = b->listRows(onlyMarked);
        QList<QStringList> lines;
        QStringList t;
        while (rows(&t)) {
            lines.append(t);
            t.clear();
        }
        const int shown = onlyMarked ? 3 : 5;
        // After the shown rows come two blank lines and the closing line with the count, hence the
        // three extra.
        ASSERT_EQ(lines.size(), shown + 3) << onlyMarked;
        for (int i = 0; i < shown; ++i) {
            ASSERT_EQ(lines[i].size(), 6);
            if (onlyMarked) EXPECT_EQ(lines[i][5], "***");
        }
        if (!onlyMarked) {
            EXPECT_EQ(lines[0][5], "");
            EXPECT_EQ(lines[1][5], "***");
        }
        EXPECT_EQ(lines[shown].join(QString()), "");
        EXPECT_EQ(lines[shown + 1].join(QString()), "");
        // The closing line shows the marked count in both cases.
        EXPECT_EQ(lines[shown + 2], QStringList{"Iš viso faktūrų sk. 3"});
    }
    const QStringList first = [&] {
        QStringList t;
        // A newly made source starts from the first row again, whatever an earlier one has read.
        b->listRows(false)(&t);
        return t;
    }();
    const sales::BatchInvoiceRow &r = b->rows().at(0);
    // Numbers are padded on the left to a fixed width, 8 for the buyer code and 12 for the amount:
    // code 5 becomes seven blanks and a 5.
    EXPECT_EQ(first[2], QString::number(r.TpKodas).rightJustified(8));
    EXPECT_EQ(first[4], QString::number(r.Suma, 'f', 2).rightJustified(12));
}

TEST_F(InvoiceBatchTest, EveryWindowHasAWorkListOfItsOwn) {
    QStringList names;
    {
        // Made within one second: the time tag alone would repeat.
        InvoiceBatch a(0, dataFolder(), work_.path(), pdbPath());
        InvoiceBatch b(0, dataFolder(), work_.path(), pdbPath());
        // The names are copied because they are needed once both batches are gone: the end of this
        // block destroys them, and their work tables must go with them.
        names = {a.workListTable(), b.workListTable()};
        EXPECT_NE(a.workListTable(), b.workListTable());
        EXPECT_TRUE(names[0].startsWith("PardFakturos"));
        EXPECT_TRUE(db::Folder::tableExists(work_.path(), names[0]));
        EXPECT_TRUE(db::Folder::tableExists(work_.path(), names[1]));
        a.setPeriodText("2024.03.01-2024.03.31");
        a.leavePeriod();
        EXPECT_EQ(storedRows(a), 5);
        EXPECT_EQ(storedRows(b), 0);
    }
    for (const QString &n : names) EXPECT_FALSE(db::Folder::tableExists(work_.path(), n));
}

class CancelBatchAt : public sales::BatchLoadProgress {
public:
    explicit CancelBatchAt(qint64 at) : at_(at) {}
    void start(const QString &caption, qint64 total) override {
        this->caption = caption;
        this->total = total;
    }
    void step(qint64 done) override { last = done; }
    // Asks for the cancel once the last reported step has reached the limit. As last starts at 0,
    // a limit of 10 lets the load begin.
    bool cancelRequested() override { return last >= at_; }
    void finish() override { finished = true; }
    QString caption;
    qint64 total = 0, last = 0;
    bool finished = false;

private:
    qint64 at_;
};

TEST_F(InvoiceBatchTest, ACancelledLoadKeepsTheRowsAppendedSoFar) {
    // Numbers 100 to 699 make 600 invoices, all in May, so none of the fixture's own fall into the
    // period loaded here.
    for (int n = 100; n < 700; ++n) sale(n, "2024.05.02", 5, "T");
    InvoiceBatch b(0, dataFolder(), work_.path(), pdbPath());
    b.setPeriodText("2024.05.01-2024.05.31");
    CancelBatchAt progress(10);
    b.leavePeriod(&progress);
    EXPECT_EQ(progress.caption, "Prašom palaukti - skaičiuoju...");
    EXPECT_EQ(progress.total, 600);
    EXPECT_TRUE(progress.finished);
    // The exact number depends on how often the load reports its progress, so it is only bounded.
    // What matters is that the rows, the work table and the count agree.
    EXPECT_GE(b.rowCount(), 10);
    EXPECT_LT(b.rowCount(), 600);
    EXPECT_EQ(storedRows(b), b.rowCount());
    EXPECT_EQ(b.markedCount(), b.rowCount());
    // A cancelled load still counts as done for this period, so leaving the edit again without a
    // change does not fetch the remaining rows.
    EXPECT_FALSE(b.periodChanged());
}

// The progress window takes the focus from the period edit while a load runs.
class LeaveWhileLoading : public sales::BatchLoadProgress {
public:
    explicit LeaveWhileLoading(InvoiceBatch &b) : b_(b) {}
    // Calls back into the batch in the middle of its own load, as a lost focus would. The inner
    // call has to return false; each true would mean that a second load had run inside the first.
    void step(qint64) override { nestedLoads += b_.leavePeriod(this) ? 1 : 0; }
    int nestedLoads = 0;

private:
    InvoiceBatch &b_;
};

TEST_F(InvoiceBatchTest, LeavingThePeriodDuringALoadDoesNotLoadAgain) {
    InvoiceBatch b(0, dataFolder(), work_.path(), pdbPath());
    b.setPeriodText("2024.03.01-2024.03.31");
    LeaveWhileLoading progress(b);
    EXPECT_TRUE(b.leavePeriod(&progress));
    EXPECT_EQ(progress.nestedLoads, 0);
    EXPECT_EQ(b.rowCount(), 5);
    EXPECT_EQ(b.markedCount(), 5);
    EXPECT_EQ(storedRows(b), 5);
}

TEST_F(InvoiceBatchTest, EmailSettingsRoundTripWithoutABuiltInPassword) {
    {
        InvoiceBatch fresh(1, dataFolder(), work_.path(), pdbPath());
        EXPECT_EQ(fresh.settings.Adresas, "");
        EXPECT_EQ(fresh.settings.Formatas, 0);
        EXPECT_FALSE(fresh.settings.SkolosSuma);
        EXPECT_EQ(fresh.settings.Slaptazodis, "");
        fresh.settings.Adresas = "/tmp/siuntimas/";
        fresh.settings.Formatas = 7;
        fresh.settings.Gervalda = true;
        fresh.settings.SumaEUR = true;
        // The two blanks between the words are deliberate: the text has to come back from the ini
        // file unchanged.
        fresh.settings.SaskaitaIsrase = "Buhalterė  Ona";
        fresh.settings.Slaptazodis = "nerasyti";
        EXPECT_TRUE(fresh.writeSettings());
    }
    {
        ini::IniFile pdb(pdbPath());
        // The password was set in memory before writeSettings(), yet the file must not contain its
        // key.
        EXPECT_FALSE(pdb.valueExists("PardavimaiEmail", "Slaptazodis"));
        ini::IniFile::Changes c;
        c.writeString("FAKTURA", "E2", "Ačiū");
        c.writeString("FAKTURA_NUO", "BarKodas", "1");
        ASSERT_EQ(pdb.update(c), ini::IniFile::UpdateResult::Done);
    }
    // Made with another mode than the batch that wrote the settings, so this also shows that the
    // modes share them. One filled line under FAKTURA is enough for endNotesPresent().
    InvoiceBatch again(2, dataFolder(), work_.path(), pdbPath());
    EXPECT_EQ(again.settings.Adresas, "/tmp/siuntimas/");
    EXPECT_EQ(again.settings.Formatas, 7);
    EXPECT_TRUE(again.settings.Gervalda);
    EXPECT_FALSE(again.settings.SkolosSuma);
    EXPECT_TRUE(again.settings.SumaEUR);
    EXPECT_EQ(again.settings.SaskaitaIsrase, "Buhalterė  Ona");
    EXPECT_TRUE(again.endNotesPresent());
    EXPECT_TRUE(again.barCodeOption);
}

TEST_F(InvoiceBatchTest, BadSettingsGiveTheDefaults) {
    ini::IniFile pdb(pdbPath());
    ini::IniFile::Changes c;
    // A format that is no number falls back to 0 and a switch that is no recognised value to
    // false. The file is written first because the batch reads its settings when it is made.
    c.writeString("PardavimaiEmail", "Formatas", "HTM");
    c.writeString("PardavimaiEmail", "SkolosSuma", "taip");
    ASSERT_EQ(pdb.update(c), ini::IniFile::UpdateResult::Done);
    InvoiceBatch b(1, dataFolder(), work_.path(), pdbPath());
    EXPECT_EQ(b.settings.Formatas, 0);
    EXPECT_FALSE(b.settings.SkolosSuma);
    EXPECT_FALSE(b.endNotesPresent());
}

TEST_F(InvoiceBatchTest, TheBarCodeOptionMarksEveryRow) {
    {
        ini::IniFile pdb(pdbPath());
        ini::IniFile::Changes c;
        // Stored before loaded() makes the batch; the option read then sets the bar code flag of
        // each row as it is loaded.
        c.writeString("FAKTURA_NUO", "BarKodas", "1");
        ASSERT_EQ(pdb.update(c), ini::IniFile::UpdateResult::Done);
    }
    auto b = loaded(1);
    for (const auto &r : b->rows()) EXPECT_TRUE(r.BarKodas);
    b->unmarkAllBarCodes();
    for (const auto &r : b->rows()) EXPECT_FALSE(r.BarKodas);
    b->setBarCode(0, true);
    EXPECT_TRUE(b->rows().at(0).BarKodas);
}

TEST_F(InvoiceBatchTest, TheEmailRunSaysNotReadyUntilItIsPlugged) {
    auto b = loaded(1);
    b->runEmail();
    EXPECT_EQ(prompter_.texts(), QStringList{"Ši funkcija dar neprieinama."});
    int runs = 0;
    // The hook is shared by all batches and refers to the local counter, so it is emptied right
    // after the run; left in place it would also change what later tests see.
    InvoiceBatch::emailRunHook() = [&runs](InvoiceBatch &batch) { runs += batch.markedCount(); };
    b->runEmail();
    InvoiceBatch::emailRunHook() = {};
    // Mode 1 lists invoices 1 and 4 and marks only the confirmed one, so the hook adds 1. The
    // message count stays at one because a plugged hook replaces the notice.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(prompter_.texts().size(), 1);
}

}  // namespace
