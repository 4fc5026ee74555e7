/*
 * Checks the building blocks of an e-mail run: file names, address splitting, grouping of rows,
 * the index, clearing, page writing, the start of the mail sender and the debts list. File names
 * tie them together, since pages are written under them, the index refers to them and clearing
 * recognises a run's files by them. Most tests need only values or a temporary folder of their
 * own. The debts test at the end works on rows stored through the invoice fixture, and the mail
 * sender test swaps the process launcher for a recording one.
 */
#include "sales/email/email_files.h"

#include "../invoice_fixture.h"
#include "platform/process/launcher.h"
#include "support/golden.h"
#include "xml_dump.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace sales::email;

namespace {

// A file that cannot be opened reads as empty, so compare only with content that is not empty;
// otherwise a missing file would pass.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from the function it stands in, so this has to be void, and a failure here
// marks the test as failed without stopping the caller.
void touch(const QDir &dir, const QString &name) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// The comment text holds Lithuanian letters together with & and angle brackets, so every index
// built from it exercises both the ISO-8859-13 encoding and the XML escaping.
IndexDocument document(int number, const QString &fileName) {
    return {number, QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"), QStringLiteral("Ačiū & <viso>"),
            121.5, fileName};
}

}  // namespace

TEST(EmailFiles, ExtensionsAndNames) {
    struct Case {
        FileFormat format;
        const char *page1, *page2, *index;
    };
    // Jpeg and Jpg share the extension .jpeg. An index entry keeps the whole address field,
    // semicolon included, except for Xml, where it depends on the invoice number alone: 12 gives
    // INVOICE12.XML.
    const Case cases[] = {
        {FileFormat::Htm, "a@x.lt(12)0001.htm", "a@x.lt(12)0002.htm", "a@x.lt;b@y.lt(12)0001.htm"},
        {FileFormat::Jpeg, "a@x.lt(12)0001.jpeg", "a@x.lt(12)0002.jpeg", "a@x.lt;b@y.lt(12)0001.jpeg"},
        {FileFormat::Jpg, "a@x.lt(12)0001.jpeg", "a@x.lt(12)0002.jpeg", "a@x.lt;b@y.lt(12)0001.jpeg"},
        {FileFormat::Bmp, "a@x.lt(12)0001.bmp", "a@x.lt(12)0002.bmp", "a@x.lt;b@y.lt(12)0001.bmp"},
        {FileFormat::Gif, "a@x.lt(12)0001.gif", "a@x.lt(12)0002.gif", "a@x.lt;b@y.lt(12)0001.gif"},
        {FileFormat::Xml, "a@x.lt(12)0001.xml", "a@x.lt(12)0002.xml", "INVOICE12.XML"},
    };
    for (const Case &c : cases) {
        // Without a page argument the name is that of page 1, so the suffix is 0001.
        EXPECT_EQ(PageFileName("a@x.lt", 12, c.format), QString::fromUtf8(c.page1));
        EXPECT_EQ(PageFileName("a@x.lt", 12, c.format, 2), QString::fromUtf8(c.page2));
        EXPECT_EQ(IndexFileNameEntry("a@x.lt;b@y.lt", 12, c.format), QString::fromUtf8(c.index));
    }
}

// What the mail sender reads from a name (its rules: the recipient before
// "(", the id between "(" and ")", a password between "[" and "]").
TEST(EmailFiles, NamesCarryTheRecipientAndTheIdOnly) {
    const QStringList addresses = {"a@x.lt", "o'brien@z.lt", "vardas.pavarde+saskaitos@imone.lt"};
    for (const QString &address : addresses) {
        for (const FileFormat f : {FileFormat::Htm, FileFormat::Jpeg, FileFormat::Bmp, FileFormat::Gif}) {
            const QString name = PageFileName(address, 4711, f, 3);
            const qsizetype open = name.indexOf(u'(');
            const qsizetype close = name.indexOf(u')', open);
            EXPECT_EQ(name.left(open), address);
            EXPECT_EQ(name.mid(open + 1, close - open - 1), QStringLiteral("4711"));
            EXPECT_FALSE(name.contains(u'[')) << name.toStdString();
            EXPECT_EQ(name.mid(close + 1, 4), QStringLiteral("0003"));
            EXPECT_EQ(name.lastIndexOf(u'.'), close + 5);
        }
    }
}

TEST(EmailFiles, AddressesSplitAndCheck) {
    EXPECT_EQ(SplitAddresses("a@x.lt"), QStringList{"a@x.lt"});
    // Only the first semicolon separates, so a third address stays glued to the second. Blanks
    // around each part are trimmed, and an empty part is dropped, as the next case shows.
    EXPECT_EQ(SplitAddresses(" a@x.lt ; b@y.lt;c@z.lt"), (QStringList{"a@x.lt", "b@y.lt;c@z.lt"}));
    EXPECT_EQ(SplitAddresses(";b@y.lt"), QStringList{"b@y.lt"});
    EXPECT_TRUE(SplitAddresses("  ").isEmpty());

    // An address becomes the start of a file name. Slashes, backslashes and ".." could lead out of
    // the folder, control characters do not belong in a name, and round or square brackets would
    // be mistaken for the marks around the id and the password. Letters outside ASCII and
    // apostrophes are accepted.
    const struct {
        const char *address;
        bool usable;
    } cases[] = {
        {"a@x.lt", true},          {"o'brien@z.lt", true},   {"jonas@ąžuolas.lt", true},
        {"", false},               {"../a@x.lt", false},     {"a@x..lt", false},
        {"dir/a@x.lt", false},     {"dir\\a@x.lt", false},   {"a@x.lt\n", false},
        {"a\t@x.lt", false},       {"a(1)@x.lt", false},     {"a[pw]@x.lt", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsUsableAddress(QString::fromUtf8(c.address)), c.usable) << c.address;
    EXPECT_EQ(UnusableAddressText("../x"), QStringLiteral("Netinkamas el. pašto adresas: ../x"));
}

TEST(EmailFiles, ConsecutiveRowsOfAClientFormOneGroup) {
    const QList<RunRow> rows = {
        {5, true}, {5, false}, {5, true},  // one group of rows 0 and 2
        {7, false},                        // another client ends it, marked or not
        {5, true}, {8, true}, {8, true}, {9, false}, {9, false},
    };
    // The groups hold row positions, not client codes. Unmarked row 1 is skipped without splitting
    // its group, whereas client 7 at row 3 separates the two runs of client 5, so row 4 starts a
    // new group. Client 9 has no marked row and yields no empty group.
    const QList<QList<int>> groups = GroupMarkedRows(rows);
    EXPECT_EQ(groups, (QList<QList<int>>{{0, 2}, {4}, {5, 6}}));
    EXPECT_TRUE(GroupMarkedRows({{1, false}}).isEmpty());
}

TEST(EmailFiles, IndexReadsBackAsTheGoldenFile) {
    IndexClient one{"111", "Tom & Jerry <UAB>", "a@x.lt;b@y.lt", {}};
    one.documents << document(12, IndexFileNameEntry(one.email, 12, FileFormat::Htm))
                  << document(13, IndexFileNameEntry(one.email, 13, FileFormat::Htm));
    IndexClient two{"222", "Kitas \"klientas\"", "c@z.lt", {document(14, "c@z.lt(14)0001.htm")}};
    const QByteArray bytes = WriteIndex(QString(), EmailMode::Sales, {one, two}, {{3, 10.5}, {12, -0.5}});
    // The golden comparison below works on a dump of the XML, so the exact declaration and the
    // bare line feeds are checked on the raw bytes here.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-13\" ?>\n<kvd>")) << bytes.left(80).toStdString();
    EXPECT_FALSE(bytes.contains('\r'));
    testsupport::expectMatchesGolden(emailtest::dumpXml(bytes).join(u'\n') + u'\n', "sales/email/index_sales.txt");

    // Client two has one document and one debt, hence two types: the mode changes only the
    // document's, while the debt stays a sales invoice.
    const QByteArray prepay = WriteIndex("slapta", EmailMode::Prepayment, {two}, {{3, 10.5}});
    EXPECT_EQ(emailtest::textsOf(prepay, "tipas"),
              (QStringList{"Sąskaita išankstiniam apmokėjimui", "Pardavimo faktūra"}));
    EXPECT_EQ(emailtest::textsOf(prepay, "slaptazodis"), QStringList{"slapta"});
}

TEST(EmailFiles, ClearingTakesOnlyTheRunsOwnFiles) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QStringList own = {"a@x.lt(12)0001.htm", "o'brien@z.lt(7)0002.htm", "KVD_INFO.XML"};
    // Each of these misses the pattern in one way: another extension, no page digits, no id in
    // brackets, two digits instead of four, or different case. The names that differ only in case
    // need a file system that tells them apart.
    const QStringList kept = {"a@x.lt(12)0001.jpeg", "a@x.lt(12).htm", "notes.htm", "a@x.lt(12)0001.HTM",
                              "INVOICE12.XML", "kvd_info.xml", "readme.txt", "x(1)01.htm"};
    for (const QString &n : own + kept)
        touch(dir, n);
    EXPECT_TRUE(ClearRunFiles(tmp.path(), FileFormat::Htm).isEmpty());
    // entryList sorts by its own rules, so both lists are sorted the same way before they are
    // compared.
    QStringList left = dir.entryList(QDir::Files);
    std::sort(left.begin(), left.end());
    QStringList expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);

    // INVOICE12.XML survived the Htm clearing and goes only now, with its own format. The .jpeg
    // file in turn goes with Jpg, because both JPEG formats use that extension.
    EXPECT_TRUE(ClearRunFiles(tmp.path(), FileFormat::Xml).isEmpty());
    EXPECT_FALSE(dir.exists("INVOICE12.XML"));
    EXPECT_TRUE(dir.exists("a@x.lt(12)0001.jpeg"));
    EXPECT_TRUE(ClearRunFiles(tmp.path(), FileFormat::Jpg).isEmpty());
    EXPECT_FALSE(dir.exists("a@x.lt(12)0001.jpeg"));

    // A folder not set or missing is refused and nothing is touched.
    EXPECT_FALSE(IsUsableFolder(QString()));
    EXPECT_FALSE(IsUsableFolder(tmp.path() + "/nera"));
    EXPECT_TRUE(IsUsableFolder(tmp.path()));
    // An empty setting does not fall back to the current folder.
    touch(dir, "a@x.lt(99)0001.htm");
    // With the temporary folder as the current one, a fallback would delete the file just touched.
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(tmp.path());
    ClearRunFiles(QString(), FileFormat::Htm);
    ClearRunFiles(QStringLiteral(" "), FileFormat::Htm);
    QDir::setCurrent(previous);
    EXPECT_TRUE(dir.exists("a@x.lt(99)0001.htm"));
}

TEST(EmailFiles, TwoAddressesWriteTwoFilesPerInvoice) {
    QTemporaryDir tmp;
    const QString field = QStringLiteral("a@x.lt;b@y.lt");
    const QList<QByteArray> pages = {"<html>1</html>", "<html>2</html>"};
    QStringList written;
    // The list is appended to, not reset, by each call, so it ends up with all pages of the first
    // address followed by those of the second.
    for (const QString &address : SplitAddresses(field))
        ASSERT_EQ(WritePageFiles(tmp.path(), address, 12, FileFormat::Htm, pages, &written), WriteResult::Written);
    EXPECT_EQ(written, (QStringList{"a@x.lt(12)0001.htm", "a@x.lt(12)0002.htm", "b@y.lt(12)0001.htm",
                                    "b@y.lt(12)0002.htm"}));
    EXPECT_EQ(readAll(QDir(tmp.path()).filePath("b@y.lt(12)0002.htm")), QByteArray("<html>2</html>"));
    // A one-address client's index entry names a file that exists.
    EXPECT_TRUE(QDir(tmp.path()).exists(IndexFileNameEntry("a@x.lt", 12, FileFormat::Htm)));
}

TEST(EmailFiles, TheIndexIsTheOwnersOnlyAndALockedOneIsReported) {
    QTemporaryDir tmp;
    const QString path = QDir(tmp.path()).filePath(kIndexFileName);
    touch(QDir(tmp.path()), kIndexFileName);
    // Read access for others is granted first, so that rewriting the file in place and keeping its
    // old permissions would fail the check below.
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_EQ(WriteNewFile(path, "<kvd/>", true), WriteResult::Written);
    // The mask 0x7777 covers owner, user, group and other. Qt reports the current user's rights
    // beside the owner's, so both pairs are expected for a file this user owns.
    EXPECT_EQ(QFile(path).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(readAll(path), QByteArray("<kvd/>"));

    // Something that cannot be removed in its place: the run stops there.
    const QString blocked = QDir(tmp.path()).filePath("INVOICE5.XML");
    // A folder that is not empty cannot be removed as a file, which blocks the name without
    // needing another process to hold it open.
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    EXPECT_EQ(WriteNewFile(blocked, "x"), WriteResult::Locked);
    QString failed;
    // Page 2 is blocked: page 1 stays written and listed, page 3 is not listed, and the failed
    // name comes back without its folder.
    QDir().mkpath(QDir(tmp.path()).filePath("a@x.lt(5)0002.htm/inside"));
    QStringList written;
    EXPECT_EQ(WritePageFiles(tmp.path(), "a@x.lt", 5, FileFormat::Htm, {"1", "2", "3"}, &written, &failed),
              WriteResult::Locked);
    EXPECT_EQ(written, QStringList{"a@x.lt(5)0001.htm"});
    EXPECT_EQ(failed, QStringLiteral("a@x.lt(5)0002.htm"));
}

TEST(EmailFiles, TheMailSenderStartsBesideTheProgramWithOneArgument) {
    process::RecordingLauncher recorder;
    // Declared after the recorder, so it is destroyed first and never outlives the object it
    // points to.
    process::ScopedLauncher scoped(&recorder);
    EXPECT_TRUE(StartMailSender(EmailMode::Prepayment, "/home/buhalterė/Mano imonė"));
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].path, QCoreApplication::applicationDirPath() + "/Kurjos");
    EXPECT_TRUE(QFileInfo(recorder.calls[0].path).isAbsolute());
    // The mode digit and the folder form a single argument, 2 for prepayment and 1 for sales, so
    // the blank in the folder name does not split it.
    EXPECT_EQ(recorder.calls[0].arguments, QStringList{"2/home/buhalterė/Mano imonė"});
    recorder.startResult = process::StartResult::NotFound;
    EXPECT_FALSE(StartMailSender(EmailMode::Sales, "/d"));
    EXPECT_EQ(recorder.calls[1].arguments, QStringList{"1/d"});
}

class EmailDebts : public salestest::InvoiceFixture {};

TEST_F(EmailDebts, EveryClientsConfirmedUnpaidInvoices) {
    // What is expected is Suma less ASuma: invoice 3 gives 100 - 40 = 60 and invoice 5 gives 10 -
    // 30 = -20, so an overpayment is kept. Invoice 2 is left with 0.005 and drops out, as does
    // invoice 4 with its TPoz of N. Invoice 6 has no ASuma and counts in full. The result is
    // ordered by invoice number, not by client or by order of entry.
    addRow("pard1.db", {{"FaktNr", 3}, {"TpKodas", 1}, {"TPoz", "T"}, {"Suma", 100.0}, {"ASuma", 40.0}});
    addRow("pard1.db", {{"FaktNr", 1}, {"TpKodas", 2}, {"TPoz", "T"}, {"Suma", 50.0}, {"ASuma", 0.0}});
    addRow("pard1.db", {{"FaktNr", 2}, {"TpKodas", 2}, {"TPoz", "T"}, {"Suma", 50.0}, {"ASuma", 49.995}});
    addRow("pard1.db", {{"FaktNr", 4}, {"TpKodas", 1}, {"TPoz", "N"}, {"Suma", 70.0}});
    addRow("pard1.db", {{"FaktNr", 5}, {"TpKodas", 3}, {"TPoz", "T"}, {"Suma", 10.0}, {"ASuma", 30.0}});
    addRow("pard1.db", {{"FaktNr", 6}, {"TpKodas", 3}, {"TPoz", "T"}, {"Suma", 10.0}});
    const QList<IndexDebt> debts = LoadOpenInvoiceDebts(dataFolder());
    QStringList got;
    for (const IndexDebt &d : debts)
        got << QStringLiteral("%1:%2").arg(d.invoiceNumber).arg(d.debt);
    EXPECT_EQ(got, (QStringList{"1:50", "3:60", "5:-20", "6:10"}));
}
