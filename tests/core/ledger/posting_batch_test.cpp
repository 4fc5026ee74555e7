// Postings in a batch store the very rows the one-by-one service stores:
// lines of one key added up (amounts with a third decimal, 0.1 + 0.2, a
// later date), a line of the key stored already without its header, a
// turnover row stored already, project "0" for an empty one, an operation
// whose header is there (replaced with its history), months and types
// apart; a turnover held elsewhere refuses the flush.
#include "support/company_fixture.h"
#include "support/stored_rows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/posting_batch.h"
#include "core/ledger/turnover_check.h"
#include "core/lock_wait.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QDateTime>

#include <functional>

// Named: the folder's tests are compiled as one.
namespace postingbatch {

// Side 1 is a debit and 2 a credit. An empty rdata gives the line no date of its own.
core::OperationLine line(const char *account, int side, double amount, const char *text = "", const char *dept = "",
                         const char *project = "", const char *rdata = "") {
    core::OperationLine l;
    l.Bsask = QString::fromUtf8(account);
    l.Sapoz = side;
    l.Suma = amount;
    l.Tekstas = QString::fromUtf8(text);
    l.Pkodas = QString::fromUtf8(dept);
    l.Projekt = QString::fromUtf8(project);
    l.Rdata = QString::fromUtf8(rdata);
    return l;
}

struct Operation {
    core::OperationHeader header;
    QList<core::OperationLine> lines;
};

Operation operation(int type, int number, const char *date, QList<core::OperationLine> lines) {
    Operation o;
    o.header.Dtip = type;
    o.header.Dnum = number;
    o.header.Odata = o.header.Rdata = QString::fromLatin1(date);
    o.header.Koment = QStringLiteral("%1  UAB Klientas").arg(number);
    o.header.Dokumentas = QStringLiteral("D-%1").arg(number);
    o.lines = std::move(lines);
    return o;
}

class PostingBatchTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetSession();
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
        core::session().userId = 7;
        // A fixed clock, as headers are stamped from it: two runs compared as text must not differ
        // by the moment they ran.
        core::setClock(QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12)));
        // Set before anything is posted, so the rows below already lie on project "0", the key the
        // held turnover is looked up by.
        core::companySettings().Pirkimai_Projektas = QStringLiteral("0");
        // Stored before: operation 2/900 (replaced below), a line of 2/901
        // without its header, turnovers of 2410 and 5000 in January.
        core::LedgerPosting p(dataFolder());
        db::Transaction tx;
        const Operation stored = operation(2, 900, "2026.01.05", {line("2410", 1, 60), line("5000", 2, 60, "2410")});
        p.ReplaceOperation(stored.header, stored.lines, core::HeaderFields::Posting);
        p.PostOperationLine(2, 901, "2410", "", "", 1, "2026.01.07", 5, "", "");
        p.PostOperationLine(1, 1, "5000", "", "", 2, "2026.01.31", 1000.1, "", "");
        tx.commit();
        p.CloseLookupTables();
    }
    void TearDown() override {
        core::setClock(QDateTime());
        core::resetSession();
        CompanyFixture::TearDown();
    }
    // The rows the operations store, written by `post` inside a transaction
    // that is rolled back afterwards.
    QString stored(const std::function<void()> &post) {
        // Each call starts from the rows of SetUp, since the rollback undoes the call before it.
        // So `post` must not commit, and must flush its batch before it returns, as the rows are
        // read right after.
        db::Transaction tx;
        post();
        const QString rows = testsupport::StoredRows(
            dataFolder(), {"Buh1.db", "buh2.db", "dkapm.db", "bh1.db", "bh2.db"});
        // Two ways of posting could agree and both be wrong, so the turnovers are also checked
        // against the lines, before the rollback takes both away.
        EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
        tx.rollback();
        return rows;
    }
    static QList<Operation> operations() {
        QList<Operation> out;
        // The 4492 lines show where rounding happens: rounded to cents at each step, 21.004, 21
        // and 0.004 make 21.00, 42.00 and 42.00, but added first and rounded once they would make
        // 42.01. Project "0" written out meets the empty ones on the same key.
        out << operation(2, 901, "2026.01.07",
                         {line("2410", 1, 100.10), line("5000", 2, 100.005, "2410", "", "", "2026.01.09"),
                          line("2410", 1, 100.10), line("5000", 2, 100.10, "2410"), line("4492", 2, 21.004, "2410", "3"),
                          line("4492", 2, 21, "2410", "3", "0"), line("4492", 2, 0.004, "2410", "3")});
        // Even numbers fall in February and odd ones in January, four operations each, so a batch
        // flushed once gathers several operations on one turnover. As doubles, 0.1 + 0.2 is not
        // exactly 0.3.
        for (int n = 902; n < 910; ++n)
            out << operation(2, n, n % 2 ? "2026.01.20" : "2026.02.03",
                             {line("5000", 2, 0.1, "2410"), line("5000", 2, 0.2, "2410"), line("2410", 1, 0.1),
                              line("2410", 1, 0.2), line("4492", 2, 0, "2410", "3")});
        // Replaces the stored 2/900: its 60 has to come off both January turnovers and the new
        // amounts go on, after 2/901 has already moved the same accounts in that month.
        out << operation(2, 900, "2026.01.06", {line("2410", 1, 70), line("5000", 2, 70.005, "2410")});
        out << operation(4, 5, "2026.02.11", {line("6100", 1, 10.015), line("4430", 2, 10.02, "6100", "12", "P1")});
        return out;
    }
};

TEST_F(PostingBatchTest, StoresTheRowsOfTheOneByOneService) {
    const QList<Operation> ops = operations();
    const QString oneByOne = stored([&] {
        core::LedgerPosting p(dataFolder());
        for (const Operation &o : ops) p.ReplaceOperation(o.header, o.lines, core::HeaderFields::Posting);
        p.CloseLookupTables();
    });
    const QString batched = stored([&] {
        core::PostingBatch b(dataFolder());
        for (const Operation &o : ops) b.ReplaceOperation(o.header, o.lines);
        b.flush();
    });
    EXPECT_EQ(batched, oneByOne);
    // Flushed after each operation: the same again.
    const QString eachFlushed = stored([&] {
        core::PostingBatch b(dataFolder());
        for (const Operation &o : ops) {
            b.ReplaceOperation(o.header, o.lines);
            // A flush has to leave nothing pending: if the amounts of 2/901 stayed in the batch,
            // the next flush would add them to the stored turnovers a second time.
            b.flush();
        }
    });
    EXPECT_EQ(eachFlushed, oneByOne);
}

TEST_F(PostingBatchTest, DiscardedTurnoversAreNotWritten) {
    db::Transaction tx;
    const QString before = testsupport::StoredRows(dataFolder(), {QStringLiteral("dkapm.db")});
    {
        core::PostingBatch b(dataFolder());
        b.ReplaceOperation(operations().first().header, operations().first().lines);
        b.discard();
        // With the turnovers discarded this flush has nothing to write; without the discard it
        // would store those of 2/901.
        b.flush();
    }
    EXPECT_EQ(testsupport::StoredRows(dataFolder(), {QStringLiteral("dkapm.db")}), before);
    tx.rollback();
}

class SilentPrompter : public core::Prompter {
public:
    void message(core::MessageKind, const QString &, const QString &) override {}
    core::Answer ask(const QString &, const QString &, bool) override { return core::Answer::No; }
    bool input(const QString &, const QString &, QString *) override { return false; }
};

TEST_F(PostingBatchTest, TurnoverHeldElsewhereRefusesTheFlush) {
    const int saved = core::lockProbeIntervalMs();
    // The interval outlives the test, so the old value is put back at the end; 1 ms keeps the wait
    // on the held row short.
    core::setLockProbeIntervalMs(1);
    SilentPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    db::Table holder(dataFolder(), QStringLiteral("dkapm.db"));
    holder.open();
    // Account, month, department, project and object of the January row of 5000, stored by SetUp.
    // Operation 2/901 credits this account in the same month, so its flush needs the row held
    // here.
    ASSERT_TRUE(holder.findKey({"5000", "2026.01", 0, "0", ""}));
    holder.edit();
    {
        db::Transaction tx;
        core::PostingBatch b(dataFolder());
        // Outside the try: a lock met already here would fail the test instead of passing for a
        // refusal by flush().
        b.ReplaceOperation(operations().first().header, operations().first().lines);
        try {
            b.flush();
            ADD_FAILURE() << "flushed over a held turnover";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.code(), db::ErrorCode::RecordLocked);
        }
        tx.rollback();
    }
    holder.cancel();
    core::setLockProbeIntervalMs(saved);
}

}  // namespace postingbatch
