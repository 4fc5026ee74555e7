/*
 * Runs the general journal check over documents that disagree with their operations and looks at
 * what it repairs: a missing operation is written again from the document's own lines, a posting
 * flag is brought in line with the journal, and an empty reference is filled. Tests seed documents
 * field by field and post operations through LedgerPosting, so the turnovers are right before a
 * header is removed or a flag contradicts the journal. CheckGeneralJournal then works through the
 * documents, reporting to an optional progress object that can cancel it. Headers, lines, flags
 * and the returned counts are compared afterwards, and most tests also compare turnovers with
 * lines.
 */
#include "support/company_fixture.h"

#include "core/ledger/ledger_posting.h"
#include "core/ledger/turnover_check.h"
#include "core/session_state.h"
#include "ledger/journal_check.h"
#include "platform/db/folder.h"
#include "platform/db/transaction.h"
#include "support/table_rows.h"

#include <utility>

namespace {

using Values = std::initializer_list<std::pair<const char *, QVariant>>;

// One stored journal line cut down to the fields the tests compare. Equality is exact for all of
// them, the amount included, which suits the whole amounts used here.
struct PostedLine {
    QString Bsask;
    int Sapoz;
    double Suma;
    QString Pkodas;
    QString Projekt;
    QString Rdata;
    bool operator==(const PostedLine &) const = default;
};

// Lets the test library print a line in readable form when a comparison of line lists fails.
std::ostream &operator<<(std::ostream &os, const PostedLine &l) {
    return os << l.Bsask.toStdString() << " side " << l.Sapoz << " " << l.Suma << " dept '"
              << l.Pkodas.toStdString() << "' proj '" << l.Projekt.toStdString() << "' " << l.Rdata.toStdString();
}

// Cancels after a number of records.
class CancelAfter : public ledger::WorkProgress {
public:
    // Each step uses up one record, and cancelling is asked for once none is left: with 1, the
    // check may finish one record and must stop before the next. The captions show which stages
    // were started.
    explicit CancelAfter(qint64 records) : left_(records) {}
    void start(const QString &caption, qint64) override { captions << caption; }
    void step(qint64) override { --left_; }
    bool cancelRequested() override { return left_ <= 0; }
    QStringList captions;

private:
    qint64 left_;
};

class JournalCheck : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
    }
    void TearDown() override {
        // The posting object lives as long as the fixture and may hold lookup tables open, so they
        // are closed before the base fixture takes the company down.
        posting_.CloseLookupTables();
        core::resetSession();
        CompanyFixture::TearDown();
    }

    void add(const char *table, Values values) {
        const db::TableDef def = db::Folder::tableDef(dataFolder(), table);
        // Starts as a row of null values with one place per field, so fields that a test does not
        // name stay null.
        QVariantList row(def.fields.size());
        for (const auto &[name, value] : values) {
            const int pos = def.fieldIndex(name);
            // A misspelt field name fails here and leaves add() without writing the row. It does
            // not end the calling test, which goes on without it.
            ASSERT_GE(pos, 0) << table << "." << name;
            row[pos] = value;
        }
        testsupport::AppendValues(dataFolder(), table, row);
    }
    // An operation as the documents post it, turnovers included.
    void post(int dtip, int dnum, const QString &dokumentas, const QList<core::OperationLine> &lines = {}) {
        db::Transaction tr;
        // The header is filled by position, and the last value is the reference that the check may
        // fill. Without lines the operation is a bare header.
        posting_.ReplaceOperation({dtip, dnum, 0, "2024.03.01", "2024.03.01", "", dokumentas}, lines,
                                  core::HeaderFields::Posting);
        tr.commit();
    }
    static core::OperationLine line(const char *bsask, int side, double suma, const char *text = "") {
        core::OperationLine l;
        l.Bsask = bsask;
        l.Sapoz = side;
        l.Suma = suma;
        l.Tekstas = text;
        return l;
    }
    void dropHeader(int dtip, int dnum) {
        // Takes away the header row alone. The operation's lines and their turnovers stay, which
        // is the damage the check has to deal with.
        ASSERT_EQ(testsupport::RemoveRows(dataFolder(), "Buh1.db", {dtip, dnum}), 1);
    }

    // A missing header reads as an empty text, which never equals the type as text, not even for
    // type 0, where the text is "0".
    bool hasOperation(int dtip, int dnum) { return header(dtip, dnum, "Dtip") == QString::number(dtip); }
    // Empty both for a missing header and for an empty field, so an expected empty reference says
    // little without another check that the operation exists.
    QString header(int dtip, int dnum, const char *field) {
        const auto h = testsupport::FindRow(dataFolder(), "Buh1.db", {dtip, dnum});
        return h ? h->text(field) : QString();
    }
    QList<PostedLine> lines(int dtip, int dnum) {
        QList<PostedLine> out;
        for (const testsupport::StoredRow &l : testsupport::ReadKeyRows(dataFolder(), "buh2.db", "Dtip;Dnum", {dtip, dnum}))
            out << PostedLine{l.text("Bsask"),   int(l.integer("Sapoz")), l.number("Suma"),
                              l.text("Pkodas"),  l.text("Projekt"),       l.text("Rdata")};
        // Sorted by account, so expected lists must be written in that order. The accounts within
        // an operation differ in these tests, so there are no ties.
        std::sort(out.begin(), out.end(), [](const PostedLine &a, const PostedLine &b) { return a.Bsask < b.Bsask; });
        return out;
    }
    bool flag(const char *table, const char *keyField, int key) {
        const QList<testsupport::StoredRow> found = testsupport::ReadKeyRows(dataFolder(), table, keyField, {key});
        // A missing document is reported as a failure as well as returned as false, so a test
        // expecting false cannot pass for want of the row.
        EXPECT_FALSE(found.isEmpty()) << table << " " << key;
        return !found.isEmpty() && found.first().boolean("BuhPoz");
    }
    void expectTurnoversEqualLines() {
        for (const auto &d : core::CompareTurnoversWithLines(dataFolder()))
            ADD_FAILURE() << d.toString().toStdString();
    }
    qint64 count(const char *table) {
        return testsupport::RowCount(dataFolder(), table);
    }

    // Built before SetUp runs, when there is no data folder to give it yet; SetUp puts the folder
    // into the session.
    core::LedgerPosting posting_{QString()};
};

TEST_F(JournalCheck, SalesInvoicesGetTheirOperationAgainOrTheirFlag) {
    // Confirmed, never posted: left alone.
    add("pard1.db", {{"FaktNr", 10}, {"FaktD", "2024.03.04"}, {"TPoz", "T"}, {"BuhPoz", false}});
    // With lines at hand the operation could be written, so its absence afterwards shows that the
    // posting flag decides and not the confirmation.
    add("pard3.db", {{"FaktNr", 10}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Suma", 5}});
    // Posted, its operation gone; lines of it were left behind and counted.
    add("pard1.db", {{"FaktNr", 11}, {"FaktD", "2024.03.05"}, {"TpKodas", 123}, {"TPav", "UAB Pirkėjas"},
                     {"PKodas", 4}, {"TPoz", "T"}, {"BuhPoz", true}});
    // Department 9 and project 5 stand on the line, while the invoice has department 4. The
    // rewritten lines must carry 4 and no project.
    add("pard3.db", {{"FaktNr", 11}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Pkodas", 9}, {"Projekt", 5}, {"Suma", 121}});
    add("pard3.db", {{"FaktNr", 11}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Suma", 100}});
    add("pard3.db", {{"FaktNr", 11}, {"Bsask", "4492"}, {"Sapoz", 2}, {"Suma", 21}});
    // The amounts of 300 differ from the invoice's 121, 100 and 21, so old lines kept by mistake
    // would show in the comparison below.
    post(2, 11, "11", {line("2410", 1, 300), line("5000", 2, 300)});
    dropHeader(2, 11);
    // Unconfirmed but with an operation: flagged, its empty reference filled.
    add("pard1.db", {{"FaktNr", 12}, {"TPoz", ""}, {"BuhPoz", false}});
    post(2, 12, "");
    // Posted with its operation: nothing changes.
    add("pard1.db", {{"FaktNr", 13}, {"TPoz", "T"}, {"BuhPoz", true}});
    post(2, 13, "X");
    const qint64 historyBefore = count("bh2.db");

    const ledger::JournalCheckResult r = ledger::CheckGeneralJournal(nullptr, dataFolder());
    EXPECT_FALSE(r.cancelled);

    EXPECT_FALSE(hasOperation(2, 10));
    EXPECT_FALSE(flag("pard1.db", "FaktNr", 10));

    ASSERT_TRUE(hasOperation(2, 11));
    EXPECT_EQ(header(2, 11, "Koment"), "123  UAB Pirkėjas");
    EXPECT_EQ(header(2, 11, "Dokumentas"), "11");
    EXPECT_EQ(header(2, 11, "Odata"), "2024.03.05");
    EXPECT_EQ(header(2, 11, "Rdata"), "2024.03.05");
    // All three lines take the invoice's department and date, whatever department the document
    // line had.
    const QList<PostedLine> expected{{"2410", 1, 121, "4", "", "2024.03.05"},
                                     {"4492", 2, 21, "4", "", "2024.03.05"},
                                     {"5000", 2, 100, "4", "", "2024.03.05"}};
    EXPECT_EQ(lines(2, 11), expected);
    EXPECT_EQ(count("bh2.db"), historyBefore + 2);  // the left-behind lines went to the history

    EXPECT_TRUE(flag("pard1.db", "FaktNr", 12));
    EXPECT_EQ(header(2, 12, "Dokumentas"), "12");
    EXPECT_EQ(header(2, 13, "Dokumentas"), "X");
    // The operation written is invoice 11's; the flag and the reference are both invoice 12's.
    // Invoices 10 and 13 add to none of the counts.
    EXPECT_EQ(r.operationsWritten, 1);
    EXPECT_EQ(r.flagsChanged, 1);
    EXPECT_EQ(r.referencesFilled, 1);
    expectTurnoversEqualLines();
}

TEST_F(JournalCheck, ReceiptsKeepLineDepartmentsAndPaymentsHaveNone) {
    add("ipl1.db", {{"Mnum", 5}, {"Mdata", "2024.04.02"}, {"Tpkodas", 7}, {"Tpav", "Klientas"}, {"Tpoz", "T"},
                    {"BuhPoz", true}});
    add("ipl3.db", {{"Mnum", 5}, {"Bsask", "2710"}, {"Sapoz", 1}, {"Suma", 50}, {"Pkodas", 2}});
    add("ipl3.db", {{"Mnum", 5}, {"Bsask", "2410"}, {"Sapoz", 2}, {"Suma", 50}, {"Pkodas", 3}});
    // An operation with an empty reference takes the first paid row's number.
    add("ipl1.db", {{"Mnum", 6}, {"Tpoz", "T"}, {"BuhPoz", true}});
    // Added with Pnum 1 before 0, while "0" is expected: the first paid row is the one lowest by
    // Pnum, not the one added first, and the invoice number 41 is not what is taken.
    add("ipl2.db", {{"Mnum", 6}, {"Pnum", "1"}, {"FaktNr", 40}});
    add("ipl2.db", {{"Mnum", 6}, {"Pnum", "0"}, {"FaktNr", 41}});
    post(3, 6, "");
    add("mok1.db", {{"Mnum", 8}, {"Mdata", "2024.04.03"}, {"Tpkodas", 9}, {"Tpav", "Tiekėjas"}, {"Tpoz", "T"},
                    {"BuhPoz", true}});
    // Has department 2 like the receipt's line above, but in the payment's operation the
    // department must come out empty.
    add("mok3.db", {{"Mnum", 8}, {"Bsask", "4430"}, {"Sapoz", 1}, {"Suma", 80}, {"Pkodas", 2}});
    add("mok3.db", {{"Mnum", 8}, {"Bsask", "2710"}, {"Sapoz", 2}, {"Suma", 80}});
    // No paid row: the reference stays empty.
    add("mok1.db", {{"Mnum", 9}, {"Tpoz", "T"}, {"BuhPoz", true}});
    post(5, 9, "");

    ledger::CheckGeneralJournal(nullptr, dataFolder());

    const QList<PostedLine> receipt{{"2410", 2, 50, "3", "", "2024.04.02"}, {"2710", 1, 50, "2", "", "2024.04.02"}};
    EXPECT_EQ(lines(3, 5), receipt);
    EXPECT_EQ(header(3, 5, "Koment"), "7  Klientas");
    // Receipt 5 has no paid row to take a number from, so its operation is written with an empty
    // reference.
    EXPECT_EQ(header(3, 5, "Dokumentas"), "");
    EXPECT_EQ(header(3, 6, "Dokumentas"), "0");
    const QList<PostedLine> payment{{"2710", 2, 80, "", "", "2024.04.03"}, {"4430", 1, 80, "", "", "2024.04.03"}};
    EXPECT_EQ(lines(5, 8), payment);
    EXPECT_TRUE(hasOperation(5, 9));
    EXPECT_EQ(header(5, 9, "Dokumentas"), "");
    expectTurnoversEqualLines();
}

TEST_F(JournalCheck, PurchaseInvoicesMatchThroughTheBookNumber) {
    // Book entry 3 is the one purchase with an operation. If invoices were matched by their own
    // number, invoice 3 would seem posted and invoice 7 not, the reverse of what is expected.
    post(4, 3, "");
    // Invoice 7 is book entry 3, whose operation exists; invoice 3 is book
    // entry 20, whose operation does not, although operation 3 does.
    add("pirkim1.db", {{"FaktNr", 7}, {"PKnyga", 3}, {"BuhPoz", false}});
    add("pirkim1.db", {{"FaktNr", 3}, {"PKnyga", 20}, {"BuhPoz", true}});
    add("pirknyg1.db", {{"FaktNr", 3}, {"TFaktNr", "AB-77"}, {"BuhPoz", false}});
    add("pirknyg1.db", {{"FaktNr", 20}, {"TFaktNr", "CD-1"}, {"BuhPoz", true}});

    const ledger::JournalCheckResult r = ledger::CheckGeneralJournal(nullptr, dataFolder());

    EXPECT_TRUE(flag("pirkim1.db", "FaktNr", 7));
    EXPECT_FALSE(flag("pirkim1.db", "FaktNr", 3));
    EXPECT_TRUE(flag("pirknyg1.db", "FaktNr", 3));
    EXPECT_FALSE(flag("pirknyg1.db", "FaktNr", 20));
    // The reference is the TFaktNr of book entry 3, not a number from either invoice.
    EXPECT_EQ(header(4, 3, "Dokumentas"), "AB-77");
    EXPECT_FALSE(hasOperation(4, 20));  // the flag only: nothing is written again
    // Two invoices and two book entries, all four seeded with the wrong flag: 7 and entry 3 are
    // switched on, 3 and entry 20 off.
    EXPECT_EQ(r.flagsChanged, 4);
}

TEST_F(JournalCheck, ManualOperationsTakeTheTextOfTheirFirstLine) {
    // The first line written, not the first in key order (debit before credit).
    post(1, 1, "", {line("6000", 2, 5, "Sąsk. 15"), line("2410", 1, 5, "kita")});
    // The first line has no text, so the reference stays empty; the check does not go on to the
    // second line's "antra".
    post(1, 2, "", {line("6000", 1, 5, ""), line("2410", 2, 5, "antra")});
    // Type 0 is treated as a manual operation in the same way as type 1.
    post(0, 3, "", {line("6000", 1, 1, "pradžia"), line("2410", 2, 1)});
    // A reference that is already there must not be replaced by the line's text.
    post(1, 4, "D", {line("6000", 1, 1, "nauja"), line("2410", 2, 1)});
    post(2, 5, "", {line("6000", 1, 1, "pardavimas"), line("2410", 2, 1)});

    ledger::CheckGeneralJournal(nullptr, dataFolder());

    EXPECT_EQ(header(1, 1, "Dokumentas"), "Sąsk. 15");
    EXPECT_EQ(header(1, 2, "Dokumentas"), "");
    EXPECT_EQ(header(0, 3, "Dokumentas"), "pradžia");
    EXPECT_EQ(header(1, 4, "Dokumentas"), "D");
    EXPECT_EQ(header(2, 5, "Dokumentas"), "");  // no sales invoice; not a manual operation
}

TEST_F(JournalCheck, CancelKeepsTheRepairsFinishedBeforeIt) {
    // Two invoices with the same damage, flagged as posted but without an operation, so a
    // cancelled run can be seen to repair one and leave the other.
    for (int n : {21, 22}) {
        add("pard1.db", {{"FaktNr", n}, {"FaktD", "2024.03.05"}, {"TPoz", "T"}, {"BuhPoz", true}});
        add("pard3.db", {{"FaktNr", n}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Suma", 10}});
        add("pard3.db", {{"FaktNr", n}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Suma", 10}});
    }
    // One record is allowed: invoice 21 is repaired, and the check stops before 22.
    CancelAfter progress(1);
    const ledger::JournalCheckResult r = ledger::CheckGeneralJournal(&progress, dataFolder());
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(hasOperation(2, 21));
    EXPECT_FALSE(hasOperation(2, 22));
    // The cancel came in the first stage, so no later stage may have announced itself.
    EXPECT_EQ(progress.captions, QStringList{ledger::journalCheckCaptions()[0]});
    // Equal turnovers after the cancel show that the repair of invoice 21 was finished whole.
    expectTurnoversEqualLines();

    // More records than the tables hold, so this run reaches its end. It picks up invoice 22,
    // which the cancelled run left, and goes through all the stages.
    CancelAfter never(1000);
    ledger::CheckGeneralJournal(&never, dataFolder());
    EXPECT_TRUE(hasOperation(2, 22));
    EXPECT_EQ(never.captions, ledger::journalCheckCaptions());
    expectTurnoversEqualLines();
}

}  // namespace
