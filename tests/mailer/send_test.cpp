/*
 * Runs whole sends, from files in a mail folder to the mails an SMTP sink has received, and checks
 * the three places where an outcome shows: the mails, the messages and the files left behind.
 * Tests write files and ini values first, then call send(), which activates the model so that it
 * reads them. A delivered file is deleted and a failed one stays, so a second send in the same
 * test continues from what the first left. The zip helpers open received archives independently of
 * the mailer's own code.
 */
#include "mailer_fixture.h"

#include "mailer/smtp_client.h"
#include "platform/db/query.h"
#include "support/smtp_sink.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <optional>

#include <zip.h>

namespace {

using mailer::Check;
using mailer::Edit;
using mailertest::MailerFixture;
using testsupport::SinkMail;
using testsupport::SmtpSink;

// The sender puts the id and a blank in front: id 12 gives "12 " and this text, while a file
// without an id leaves only the blank.
const QString kSubject = "Sąskaita faktūra";

// The content of one file in a zip archive, read with the password given
// (none: no password); nullopt when it cannot be read.
std::optional<QByteArray> readZipped(const QString &archive, const QString &name, const char *password) {
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    if (!za)
        return std::nullopt;
    std::optional<QByteArray> out;
    // A wrong password shows up either here as a null handle or in a later read as an error; both
    // end in nullopt.
    zip_file_t *f = password ? zip_fopen_encrypted(za, name.toUtf8().constData(), 0, password)
                             : zip_fopen(za, name.toUtf8().constData(), 0);
    if (f) {
        QByteArray data;
        char buf[4096];
        zip_int64_t n;
        // zip_fread returns the number of bytes read, 0 at the end and a negative value on an
        // error, so the loop stops in both cases and n tells them apart afterwards.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            data.append(buf, qsizetype(n));
        // The data counts only if the reading ended with 0 and the close succeeded too; a partly
        // read entry is not handed back.
        if (zip_fclose(f) == 0 && n == 0)
            out = data;
    }
    zip_close(za);
    return out;
}

// Gives the entries in archive order, which the grouping test relies on, and an empty list when
// the archive cannot be opened.
QStringList zipNames(const QString &archive) {
    int err = 0;
    QStringList names;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    if (!za)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names.append(QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0)));
    zip_close(za);
    return names;
}

// Adds the sink and a minimal set of sender settings to the folders of the base fixture, so a test
// needs to write only the values it is about.
class SendTest : public MailerFixture {
public:
    void SetUp() override {
        MailerFixture::SetUp();
        writeIni("Duomenys1", "Katalogas", mailFolder);
        writeSmtp({{"SMTPServeris", sink.address()},
                   {"From", "saskaitos@imone.lt"},
                   {"FromName", "UAB Įmonė"},
                   {"Subject", kSubject}});
        // This builds the model, after the settings above are written. A test that needs shorter
        // times sets them again before its send.
        model().setTimeouts({5, 30, 30});
    }
    // Activating before each send makes the model take up ini values and files that changed since
    // the last one; several tests change settings between two sends.
    bool send() {
        model().activate();
        return model().send();
    }
    // The first mail to the recipient; none: an empty one.
    SinkMail mailTo(const QString &recipient) const {
        for (const SinkMail &m : sink.mails())
            if (m.rcpt.value(0) == recipient)
                return m;
        return SinkMail();
    }
    QString allSent() const { return QStringLiteral("Visi failai išsiųsti iš jūsų kompiuterio."); }
    // The report of files not sent: their final names, then each file with why.
    static QString notSent(const QStringList &finalNames, const QStringList &reasons) {
        return "Nepavyko išsiųsti šiuos failus: " + finalNames.join(',') + '\n' + reasons.join('\n');
    }
    // An attachment kept as a file, to be opened as the recipient would.
    QString saved(const QByteArray &content) {
        // The counter gives each archive a path of its own, so saving a second one in a test does
        // not overwrite the first.
        const QString path = tmp.filePath(QStringLiteral("priedas%1.zip").arg(++savedCount));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // What this run left in KatalogasTemp (its own files go with it).
    QStringList tempLeft() const {
        // Hidden files and folders are listed too, so nothing left behind goes unseen. A temporary
        // folder that does not exist gives an empty list as well.
        return QDir(tempFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    std::string shown() const { return messages.texts.join("\n---\n").toStdString(); }
    int savedCount = 0;

    SmtpSink sink;
    // A copy of the sink's list, so that a test can hold references into it after the statement
    // that fetched it.
    QList<SinkMail> mails;
};

TEST_F(SendTest, NamesGiveTheSendListAndEveryFileIsMailedAndDeleted) {
    // One name for each shape: id with password, counter only, two more extensions, an apostrophe
    // in the address, and a bracket that holds no number.
    const char *names[] = {"a@x.lt(12)[pw].htm", "b@y.lt0001.htm", "c@z.lt0002.HTML",
                           "d@w.lt0003.jpeg",    "o'brien@z.lt(14).htm", "e@q.lt(1a).pdf"};
    for (const char *n : names)
        addFile(n);
    // Not a mailed extension, so it must stay out of the send list and survive the deletion after
    // the send.
    addFile("pastaba.txt");
    ASSERT_TRUE(send());
    EXPECT_EQ(messages.texts, QStringList{allSent()});

    const auto &rows = model().sendList();
    ASSERT_EQ(rows.size(), 6u);
    const mailer::SendRow &a = rows[0];  // the listing is in name order
    EXPECT_EQ(a.pradFailas, "a@x.lt(12)[pw].htm");
    EXPECT_EQ(a.galutFailas, "a@x.lt(12).htm");
    EXPECT_EQ(a.meilas, "a@x.lt");
    EXPECT_TRUE(a.archyvas);
    // The final name with its extension replaced by .aaa; the content is a zip archive all the
    // same, as opening it below shows.
    EXPECT_EQ(a.archVard, "a@x.lt(12).aaa");
    EXPECT_EQ(a.identas.value_or(-1), 12);

    for (const char *n : names)
        EXPECT_FALSE(mailFileExists(n)) << n;
    EXPECT_TRUE(mailFileExists("pastaba.txt"));
    EXPECT_EQ(model().files(), QStringList());

    mails = sink.mails();
    ASSERT_EQ(mails.size(), 6);
    for (const char *r : {"b@y.lt", "c@z.lt", "d@w.lt", "o'brien@z.lt", "e@q.lt"})
        EXPECT_FALSE(mailTo(r).rcpt.isEmpty()) << r;
    const SinkMail mailA = mailTo("a@x.lt");
    ASSERT_FALSE(mailA.rcpt.isEmpty());
    EXPECT_EQ(mailA.attachmentNames(), QStringList{"a@x.lt(12).aaa"});
    EXPECT_EQ(testsupport::decodeWords(mailA.header("Subject")), "12 " + kSubject);
    // The bracket (1a) gives no id, so only the blank stands before the subject.
    EXPECT_EQ(testsupport::decodeWords(mailTo("e@q.lt").header("Subject")), " " + kSubject);
    EXPECT_EQ(mailTo("o'brien@z.lt").attachmentNames(), QStringList{"o'brien@z.lt(14).htm"});

    // The archive opens with its password only.
    const QString archive = saved(mailA.parts().value(1).content);
    EXPECT_EQ(zipNames(archive), QStringList{"a@x.lt(12).htm"});
    // The entry carries the final name while the content still holds the original one, since
    // addFile wrote the text from the name with the password part.
    EXPECT_EQ(readZipped(archive, "a@x.lt(12).htm", "pw").value_or("?"), "turinys a@x.lt(12)[pw].htm");
    EXPECT_FALSE(readZipped(archive, "a@x.lt(12).htm", nullptr).has_value());
    // Differs from the right password only in case, and that is enough to be refused.
    EXPECT_FALSE(readZipped(archive, "a@x.lt(12).htm", "pW").has_value());
    // The run's copies and archives went with it.
    EXPECT_EQ(tempLeft(), QStringList());

    // The send list on disk: no password kept, ids and outcomes recorded.
    db::Query q(tmp.filePath("duomenys"));
    q.exec("SELECT PradFailas, Passwordas, Identas, Issiustas, ArchVard FROM siuntimas ORDER BY PradFailas");
    int n = 0;
    for (; !q.eof(); q.next(), ++n) {
        // The password was needed for the archive made in this run, yet the row on disk must not
        // hold it.
        EXPECT_TRUE(q.asString("Passwordas").isEmpty());
        EXPECT_EQ(q.asInteger("Issiustas"), 1);
        // Asked as null and not as a number, so a missing id cannot pass for id 0.
        if (q.asString("PradFailas") == "e@q.lt(1a).pdf")
            EXPECT_TRUE(q.value("Identas").isNull());
        if (q.asString("PradFailas") == "o'brien@z.lt(14).htm")
            EXPECT_EQ(q.asInteger("Identas"), 14);
    }
    // Without this count an empty table would pass, as the checks in the loop would not run at
    // all.
    EXPECT_EQ(n, 6);
}

TEST_F(SendTest, GroupingPutsOneAddressInOneMailAndOneArchive) {
    // Two files with different passwords, one plain file for the same address and one file for
    // another address, so that sharing an archive and sharing a mail can be told apart.
    addFile("a@x.lt(1)[p1].htm");
    addFile("a@x.lt(2)[p2].htm");
    addFile("a@x.lt(3).pdf");
    addFile("b@y.lt(4)[p4].htm");
    writeSmtp({{"Grupavimas", "1"}});
    ASSERT_TRUE(send());
    EXPECT_EQ(messages.texts, QStringList{allSent()});
    mails = sink.mails();
    ASSERT_EQ(mails.size(), 2);
    const SinkMail a = mailTo("a@x.lt");
    ASSERT_FALSE(a.rcpt.isEmpty());
    // The two files with passwords share one archive, named after the later of them, and the plain
    // file travels beside it.
    EXPECT_EQ(a.attachmentNames(), QStringList({"a@x.lt(2).aaa", "a@x.lt(3).pdf"}));
    // The subject of the group's last row.
    EXPECT_EQ(testsupport::decodeWords(a.header("Subject")), "3 " + kSubject);
    const QString archive = saved(a.parts().value(1).content);
    EXPECT_EQ(zipNames(archive), QStringList({"a@x.lt(1).htm", "a@x.lt(2).htm"}));
    // The shared archive has a single password, that of its last file: p2 opens even the file
    // whose name asked for p1.
    EXPECT_TRUE(readZipped(archive, "a@x.lt(1).htm", "p2").has_value());
    EXPECT_FALSE(readZipped(archive, "a@x.lt(1).htm", "p1").has_value());
    EXPECT_EQ(mailTo("b@y.lt").attachmentNames(), QStringList{"b@y.lt(4).aaa"});
}

TEST_F(SendTest, WithoutGroupingEachFileIsAMailWithItsOwnId) {
    // The same three files as in the grouping test, but with Grupavimas left unset, which means no
    // grouping.
    addFile("a@x.lt(1)[p1].htm");
    addFile("a@x.lt(2)[p2].htm");
    addFile("a@x.lt(3).pdf");
    ASSERT_TRUE(send());
    mails = sink.mails();
    ASSERT_EQ(mails.size(), 3);
    QStringList subjects;
    QStringList attachments;
    for (const SinkMail &m : mails) {
        subjects.append(testsupport::decodeWords(m.header("Subject")));
        attachments += m.attachmentNames();
    }
    // The sink's order is the name order of the files, and each subject carries the id of its own
    // file.
    EXPECT_EQ(subjects, QStringList({"1 " + kSubject, "2 " + kSubject, "3 " + kSubject}));
    EXPECT_EQ(attachments, QStringList({"a@x.lt(1).aaa", "a@x.lt(2).aaa", "a@x.lt(3).pdf"}));
    EXPECT_TRUE(readZipped(saved(mails[0].parts().value(1).content), "a@x.lt(1).htm", "p1").has_value());
}

TEST_F(SendTest, BodyLinkCopyAndSender) {
    struct Case {
        bool confirm;
        const char *php;
        const char *file;
        QString body;
    };
    // The link needs both the confirmation flag and a phpKelias: the flag without the path gives
    // an empty body, not the letter text, and without the flag the letter text goes out trimmed.
    // In the link the sender is percent-encoded, + as %2B and @ as %40, and a missing id leaves
    // just the encoded blank before Patvirtinta.
    const Case cases[] = {
        {true, "https://imone.lt/patv.php", "a@x.lt(12).htm",
         "Jei gavote dokumentą nr. 12 paspauskite šią nuorodą: https://imone.lt/patv.php"
         "?meilas=saskaitos%2Bpvm%40imone.lt&subjektas=12%20Patvirtinta"},
        {true, "https://imone.lt/patv.php", "a@x.lt0001.htm",
         "Jei gavote dokumentą nr.  paspauskite šią nuorodą: https://imone.lt/patv.php"
         "?meilas=saskaitos%2Bpvm%40imone.lt&subjektas=%20Patvirtinta"},
        {true, "", "a@x.lt(12).htm", ""},
        {false, "https://imone.lt/patv.php", "a@x.lt(12).htm", "Laba diena, siunčiame sąskaitą."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Each case writes all the keys the cases differ in, so no value carries over from the
        // case before.
        writeSmtp({{"From", "saskaitos+pvm@imone.lt"},
                   {"phpKelias", c.php},
                   {"Patvirtinimas", c.confirm ? "1" : "0"},
                   {"FromKopija", "kopija@imone.lt"},
                   {"laiskotekstas", "  Laba diena, siunčiame sąskaitą. "}});
        addFile(c.file);
        // The sink keeps its mails through the loop, so a case is checked by one more mail and by
        // the last one.
        const qsizetype before = sink.mails().size();
        ASSERT_TRUE(send());
        mails = sink.mails();
        ASSERT_EQ(mails.size(), before + 1);
        const SinkMail &m = mails.last();
        EXPECT_EQ(m.body(), c.body);
        EXPECT_EQ(m.from, "saskaitos+pvm@imone.lt");
        // The copy address is a second envelope recipient of the same mail, not a mail of its own.
        EXPECT_EQ(m.rcpt, QStringList({"a@x.lt", "kopija@imone.lt"}));
        EXPECT_EQ(testsupport::decodeWords(m.header("From")), "UAB Įmonė <saskaitos+pvm@imone.lt>");
    }
}

TEST_F(SendTest, RefusedRecipientsFilesStayAndAreReported) {
    sink.refuse("b@y.lt");
    addFile("a@x.lt0001.htm");
    addFile("b@y.lt(7).htm");
    // Has a password, so its final name differs from its name on disk: the report lists the final
    // name in its first line and the name on disk in the reason.
    addFile("b@y.lt(8)[pw].htm");
    addFile("c@z.lt0001.pdf");
    writeSmtp({{"Grupavimas", "1"}});
    // The result is true although files stayed unsent: it says that the send was carried out, and
    // how each file fared is found in the messages.
    ASSERT_TRUE(send());
    // The server's own answer says why.
    EXPECT_EQ(messages.texts,
              QStringList({"Nepavyko išsiųsti duomenis adresu: b@y.lt",
                           notSent({"b@y.lt(7).htm", "b@y.lt(8).htm"},
                                   {"b@y.lt(7).htm: serverio atsakymas: 550 No such user",
                                    "b@y.lt(8)[pw].htm: serverio atsakymas: 550 No such user"})}))
        << shown();
    EXPECT_FALSE(mailFileExists("a@x.lt0001.htm"));
    EXPECT_FALSE(mailFileExists("c@z.lt0001.pdf"));
    EXPECT_TRUE(mailFileExists("b@y.lt(7).htm"));
    EXPECT_TRUE(mailFileExists("b@y.lt(8)[pw].htm"));
    EXPECT_EQ(model().files(), QStringList({"b@y.lt(7).htm", "b@y.lt(8)[pw].htm"}));
    // The refusal of one address does not stop the run, so the mails before and after it in name
    // order both arrive.
    EXPECT_EQ(sink.mails().size(), 2);
}

TEST_F(SendTest, VanishingServerSendsNothingAndDeletesNothing) {
    sink.setDropLine(true);
    addFile("a@x.lt0001.htm");
    addFile("b@y.lt0001.htm");
    ASSERT_TRUE(send());
    EXPECT_TRUE(messages.texts.last().startsWith("Nepavyko išsiųsti šiuos failus: a@x.lt0001.htm,b@y.lt0001.htm\n"
                                                 "a@x.lt0001.htm: "))
        << shown();
    EXPECT_TRUE(mailFileExists("a@x.lt0001.htm"));
    EXPECT_TRUE(mailFileExists("b@y.lt0001.htm"));
    // Two mails make two connections: losing the first does not end the run, and neither mail is
    // tried again within it.
    EXPECT_EQ(sink.connections(), 2);
}

TEST_F(SendTest, SilentServerEndsWithTheTimeOut) {
    sink.setSilent(true);
    // Replaces the longer times that SetUp gave, so that the test ends in seconds.
    model().setTimeouts({1, 2, 2});
    addFile("a@x.lt0001.htm");
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(send());
    // The bound leaves ample room above the times set, so a slow machine does not fail the test
    // while a hanging send still would.
    EXPECT_LT(timer.elapsed(), 10000);
    ASSERT_EQ(messages.texts.size(), 2) << shown();
    EXPECT_EQ(messages.texts[0], "Nepavyko išsiųsti duomenis adresu: a@x.lt");
    EXPECT_EQ(messages.texts[1], notSent({"a@x.lt0001.htm"}, {"a@x.lt0001.htm: Timeout was reached"}));
    EXPECT_TRUE(mailFileExists("a@x.lt0001.htm"));
}

// A server that takes the data and never answers its end: the send returns
// within the total time plus ten seconds, the file stays for the next send.
TEST_F(SendTest, ServerSilentAfterTheDataEndsWithinTheTotalTime) {
    sink.setSilentAfterData(true);
    // The second value is the total time: 3 s and the ten seconds on top make the 13000 ms checked
    // below. The third value, 60, lies beyond that bound, so it cannot be what ends the send.
    model().setTimeouts({2, 3, 60});
    addFile("a@x.lt0001.htm");
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(send());
    EXPECT_LT(timer.elapsed(), 13000);
    EXPECT_TRUE(mailFileExists("a@x.lt0001.htm"));
    // Only the start is compared, up to the reason's file name, since the wording of the reason is
    // not fixed here.
    EXPECT_TRUE(messages.texts.last().startsWith(notSent({"a@x.lt0001.htm"}, {"a@x.lt0001.htm: "}))) << shown();
}

TEST_F(SendTest, OfferedStartTlsIsUsedAndNeverSkipped) {
    sink.setOfferStartTls(true);
    addFile("a@x.lt0001.htm");
    ASSERT_TRUE(send());
    EXPECT_EQ(sink.startTlsRequests(), 1);
    // STARTTLS was requested once and no mail followed, so the sender does not fall back to plain
    // text on this connection.
    EXPECT_EQ(sink.mails().size(), 0);
    EXPECT_TRUE(messages.texts.last().startsWith(notSent({"a@x.lt0001.htm"}, {"a@x.lt0001.htm: "}))) << shown();
    EXPECT_TRUE(mailFileExists("a@x.lt0001.htm"));
}

TEST_F(SendTest, ServiceModeSendsEverythingToTheServiceWithTheIndexPlain) {
    // Kitas switches to service mode and KVD names the recipient. Patvirtinimas is set on purpose,
    // to show that the mode overrides it.
    writeSmtp({{"Kitas", "1"}, {"KVD", "kvd@paslauga.lt"}, {"Patvirtinimas", "1"}});
    addFile("a@x.lt(5)[pw].htm");
    addFile("b@y.lt(6).htm");
    addFile("INVOICE6.XML");
    addFile("KVD_INFO.XML");
    ASSERT_TRUE(send());
    EXPECT_EQ(messages.texts, QStringList{allSent()});
    mails = sink.mails();
    ASSERT_EQ(mails.size(), 1);  // grouping is forced on
    EXPECT_EQ(mails[0].rcpt, QStringList{"kvd@paslauga.lt"});
    // In name order, capitals before small letters. The file with a password is archived as usual;
    // the UBL file and the index go as they are, and the address in a page's name no longer
    // decides where it goes.
    EXPECT_EQ(mails[0].attachmentNames(),
              QStringList({"INVOICE6.XML", "KVD_INFO.XML", "a@x.lt(5).aaa", "b@y.lt(6).htm"}));
    EXPECT_EQ(mails[0].body(), "");  // confirmation is forced off, the letter text is empty
}

TEST_F(SendTest, NameWithoutAtSignIsNotMailedAndStays) {
    // Cutting four characters from INVOICE6 leaves INVO, which has no @, and there is no index
    // here to name an address instead.
    addFile("INVOICE6.XML");
    addFile("a@x.lt0001.htm");
    ASSERT_TRUE(send());
    // The good file is mailed and deleted in the same run, so the report names only the file
    // without a recipient.
    EXPECT_EQ(messages.texts, QStringList{notSent({"INVOICE6.XML"}, {"INVOICE6.XML: nėra gavėjo adreso"})}) << shown();
    EXPECT_TRUE(mailFileExists("INVOICE6.XML"));
    EXPECT_FALSE(mailFileExists("a@x.lt0001.htm"));
    ASSERT_EQ(sink.mails().size(), 1);
}

// A UBL file names no recipient: the index the run wrote beside it does. It
// goes to the same server as the HTML pages, to the client's address.
TEST_F(SendTest, AUblFileGoesToTheAddressItsIndexNames) {
    addFile("INVOICE6.XML", "<Invoice/>");
    addFile("INVOICE7.XML", "<Invoice/>");
    addFile("a@x.lt(5)0001.htm");
    // Each klientas block ties an address to a file through failo_vardas. The second block holds
    // two addresses parted by a semicolon, which become two recipients of one mail.
    addFile("KVD_INFO.XML",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-13\" ?>\n<kvd>\n<slaptazodis>x</slaptazodis>\n"
            "<klientas>\n<email>b@y.lt</email>\n<dokumentas>\n<numeris>6</numeris>\n"
            "<failo_vardas>INVOICE6.XML</failo_vardas>\n</dokumentas>\n</klientas>\n"
            "<klientas>\n<email>c@z.lt;d@w.lt</email>\n<dokumentas>\n<numeris>7</numeris>\n"
            "<failo_vardas>INVOICE7.XML</failo_vardas>\n</dokumentas>\n</klientas>\n"
            "<skolos>\n</skolos>\n</kvd>\n");
    ASSERT_TRUE(send());
    EXPECT_EQ(messages.texts, QStringList{allSent()}) << shown();
    const SinkMail b = mailTo("b@y.lt");
    EXPECT_EQ(b.attachmentNames(), QStringList{"INVOICE6.XML"});
    EXPECT_EQ(b.parts().value(1).content, QByteArray("<Invoice/>"));
    // The name holds no bracketed id, so the 6 comes from numeris in the index.
    EXPECT_EQ(testsupport::decodeWords(b.header("Subject")), "6 " + kSubject);
    EXPECT_EQ(mailTo("c@z.lt").rcpt, QStringList({"c@z.lt", "d@w.lt"}));
    EXPECT_FALSE(mailFileExists("INVOICE6.XML"));
    EXPECT_FALSE(mailFileExists("INVOICE7.XML"));
    EXPECT_TRUE(mailFileExists("KVD_INFO.XML"));  // never sent outside service mode
    // Two UBL files and one page make three mails; the index adds none.
    EXPECT_EQ(sink.mails().size(), 3);
}

// Files of other programs in KatalogasTemp are not ours: they stay. The
// run's own copies go with the run.
TEST_F(SendTest, TemporaryFolderKeepsWhatTheRunDidNotWrite) {
    ASSERT_TRUE(QDir().mkpath(tempFolder()));
    // The first two look like files a run could write itself, an archive and an index, so cleaning
    // up by name or extension would remove them.
    for (const char *n : {"old@x.lt.aaa", "kvd_info.xml", "mano.txt"}) {
        QFile f(QDir(tempFolder()).filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    addFile("a@x.lt0001.htm");
    ASSERT_TRUE(send());
    // The copy made for this send is gone, while the three files that were there before remain.
    EXPECT_EQ(tempLeft(), QStringList({"kvd_info.xml", "mano.txt", "old@x.lt.aaa"}));
}

// Two files that reach one mail under one final name (the password part
// dropped): neither is sent nor deleted, and both are named. Sent apart,
// each goes whole under its own copy.
TEST_F(SendTest, FilesOfOneFinalNameInOneMailAreRefusedTogether) {
    // Once the password part is dropped both files are called by the same final name, so in one
    // mail the recipient could not tell them apart.
    addFile("a@x.lt(7)[p1].htm", "slaptas");
    addFile("a@x.lt(7).htm", "atviras");
    addFile("b@y.lt(8).htm");
    writeSmtp({{"Grupavimas", "1"}});
    ASSERT_TRUE(send());
    ASSERT_EQ(messages.texts.size(), 2) << shown();
    // The names on disk are used here, since the final names are equal and would not show which
    // files are meant.
    EXPECT_EQ(messages.texts[0], "Failai siunčiami tuo pačiu vardu, nesiųsti: a@x.lt(7).htm, a@x.lt(7)[p1].htm");
    EXPECT_EQ(messages.texts[1],
              notSent({"a@x.lt(7).htm", "a@x.lt(7).htm"},
                      {"a@x.lt(7).htm: vienu vardu siunčiami failai a@x.lt(7).htm, a@x.lt(7)[p1].htm",
                       "a@x.lt(7)[p1].htm: vienu vardu siunčiami failai a@x.lt(7).htm, a@x.lt(7)[p1].htm"}));
    EXPECT_TRUE(mailFileExists("a@x.lt(7)[p1].htm"));
    EXPECT_TRUE(mailFileExists("a@x.lt(7).htm"));
    EXPECT_FALSE(mailFileExists("b@y.lt(8).htm"));
    // The clash holds back only the two files concerned; the mail to the other address goes out.
    ASSERT_EQ(sink.mails().size(), 1);
    EXPECT_EQ(sink.mails()[0].rcpt, QStringList{"b@y.lt"});

    // Without grouping each is a mail of its own, with its own content.
    writeSmtp({{"Grupavimas", "0"}});
    // The clashing files are still in the folder, so the second send picks them up without their
    // being written again.
    messages.texts.clear();
    ASSERT_TRUE(send());
    EXPECT_EQ(messages.texts, QStringList{allSent()}) << shown();
    mails = sink.mails();
    ASSERT_EQ(mails.size(), 3);
    QStringList names;
    // The first mail belongs to the send before, so the list is read from the second one on.
    for (const SinkMail &m : mails.mid(1))
        names += m.attachmentNames();
    // The plain file comes first because '.' sorts before '['. Each mail has the content of its
    // own file, although both copies were made under one final name.
    EXPECT_EQ(names, QStringList({"a@x.lt(7).htm", "a@x.lt(7).aaa"}));
    EXPECT_EQ(mails[1].parts().value(1).content, QByteArray("atviras"));
    EXPECT_EQ(readZipped(saved(mails[2].parts().value(1).content), "a@x.lt(7).htm", "p1").value_or("?"), "slaptas");
}

// A line break or an angle bracket in a name never reaches the server as a
// command: the file is refused, reported and kept.
TEST_F(SendTest, NamesThatCouldAddCommandsAreRefused) {
    // One name each with a line feed, with an angle bracket and a full line break, with a blank,
    // and with the control character 0x7F at the end of the address.
    const QString names[] = {"w@x.lt\nRSET(2).htm", "v@x.lt>\r\nRCPT TO:<evil@y.lt(1).htm", "u @x.lt(3).htm",
                             QString("t@x.lt") + QChar(0x7F) + "(4).htm"};
    for (const QString &n : names)
        addFile(n);
    addFile("a@x.lt(5).htm");
    ASSERT_TRUE(send());
    for (const QString &n : names) {
        // Each refused file has a message of its own with the name on disk, before the report that
        // closes the run.
        EXPECT_TRUE(messages.texts.contains("Netinkamas el. pašto adresas: " + n)) << shown();
        EXPECT_TRUE(mailFileExists(n)) << n.toStdString();
    }
    EXPECT_TRUE(messages.texts.last().contains("netinkamas el. pašto adresas")) << shown();
    ASSERT_EQ(sink.mails().size(), 1);
    EXPECT_EQ(sink.mails()[0].rcpt, QStringList{"a@x.lt"});
    // Looks at the commands the sink received and not only at the mails, since an added command
    // could reach the server without producing a mail.
    for (const QByteArray &c : sink.commands()) {
        EXPECT_FALSE(c.toUpper().startsWith("RSET")) << c.toStdString();
        EXPECT_FALSE(c.contains("evil")) << c.toStdString();
    }
}

// KatalogasTemp as a link to another folder: nothing is sent, nothing there
// or in the e-mail folder is deleted or written.
TEST_F(SendTest, ALinkedTemporaryFolderIsRefused) {
    const QString elsewhere = tmp.filePath("kita");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // A file with a mailable name at the link's target, so that both sending it and clearing it
    // away would be noticed.
    QFile other(QDir(elsewhere).filePath("x@y.lt.htm"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    ASSERT_TRUE(QFile::link(elsewhere, tempFolder()));
    addFile("a@x.lt0001.htm");
    model().activate();
    // False, unlike a send with failed files: the run is refused before the first mail.
    EXPECT_FALSE(model().send());
    EXPECT_EQ(messages.texts,
              QStringList{"Katalogas KatalogasTemp yra nuoroda į kitą katalogą: iš jo nesiunčiama."});
    // The listing is unchanged, so no copy was written through the link and the file there was not
    // removed.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList{"x@y.lt.htm"});
    EXPECT_TRUE(mailFileExists("a@x.lt0001.htm"));
    EXPECT_EQ(sink.mails().size(), 0);

    // So is an e-mail folder that is a link.
    QFile::remove(tempFolder());
    const QString linked = tmp.filePath("nuoroda");
    ASSERT_TRUE(QFile::link(mailFolder, linked));
    writeIni("Duomenys1", "Katalogas", linked);
    messages.texts.clear();
    model().activate();
    EXPECT_FALSE(model().send());
    // For the e-mail folder the message gives the full path as it stands in the settings, whereas
    // KatalogasTemp is named without a path.
    EXPECT_EQ(messages.texts, QStringList{"Katalogas " + linked + " yra nuoroda į kitą katalogą: iš jo nesiunčiama."});
    EXPECT_TRUE(mailFileExists("a@x.lt0001.htm"));
    EXPECT_EQ(sink.mails().size(), 0);
}

// A file of the e-mail folder that is a link to another file: never mailed
// (its target's content under its name), listed as not sent with why, and
// left where it is with its target; the other files go.
TEST_F(SendTest, ALinkedFileInTheMailFolderIsListedAndNeverSent) {
    // Lies outside the mail folder, so its text could get into a mail only by following the link.
    const QString secret = tmp.filePath("slaptas.txt");
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SLAPTAS TURINYS");
    }
    ASSERT_TRUE(QFile::link(secret, QDir(mailFolder).filePath("s@x.lt(5).htm")));
    addFile("a@x.lt(1).htm", "laiskas");
    ASSERT_TRUE(send());
    EXPECT_TRUE(messages.texts.contains("Failas yra nuoroda į kitą failą, nesiunčiamas: s@x.lt(5).htm")) << shown();
    EXPECT_EQ(messages.texts.last(),
              notSent({"s@x.lt(5).htm"}, {"s@x.lt(5).htm: failas yra nuoroda į kitą failą"}))
        << shown();
    ASSERT_EQ(sink.mails().size(), 1);
    EXPECT_EQ(sink.mails()[0].rcpt, QStringList{"a@x.lt"});
    EXPECT_FALSE(sink.mails()[0].data.contains("SLAPTAS")) << sink.mails()[0].data.toStdString();
    // The link must still be a link: a copy put in its place or a deleted link would fail here.
    EXPECT_TRUE(QFileInfo(QDir(mailFolder).filePath("s@x.lt(5).htm")).isSymLink());
    EXPECT_TRUE(QFile::exists(secret));

    // The next run lists it again and sends nothing of it.
    messages.texts.clear();
    send();
    // A refused link is not remembered as dealt with, so the user is told of it at each send until
    // it is removed.
    EXPECT_TRUE(messages.texts.contains("Failas yra nuoroda į kitą failą, nesiunčiamas: s@x.lt(5).htm")) << shown();
    EXPECT_EQ(sink.mails().size(), 1);
}

// A send cut after the first of two mails (the window's "Nutraukti", or the
// program ended): the first file is gone, the next send mails only the second.
TEST_F(SendTest, ACutSendNeverMailsAFileTwice) {
    addFile("a@x.lt(1).htm");
    addFile("b@y.lt(2).htm");
    int calls = 0;
    // Wraps the real transport, so the first mail truly reaches the sink before the cancel. The
    // counter runs on across both sends, so the cancel happens just once and the second send is
    // left alone.
    model().setTransport([&](const mailer::Mail &m, const mailer::SmtpTimeouts &t, QString *e,
                             const std::atomic<bool> *c) {
        const bool sent = mailer::sendMail(m, t, e, c);
        if (++calls == 1)
            model().cancel();
        // The result from before the cancel is passed on unchanged, so the model learns that the
        // first mail was delivered.
        return sent;
    });
    ASSERT_TRUE(send());
    EXPECT_EQ(messages.texts, QStringList{notSent({"b@y.lt(2).htm"}, {"b@y.lt(2).htm: siuntimas nutrauktas"})})
        << shown();
    // Gone although the send was cut: a delivered file is deleted even when the run does not reach
    // its end, and that keeps the next send from mailing it again.
    EXPECT_FALSE(mailFileExists("a@x.lt(1).htm"));
    EXPECT_TRUE(mailFileExists("b@y.lt(2).htm"));
    ASSERT_EQ(sink.mails().size(), 1);

    messages.texts.clear();
    // The earlier cancel must not carry over, or this send would end before its only file.
    ASSERT_TRUE(send());
    EXPECT_EQ(messages.texts, QStringList{allSent()}) << shown();
    ASSERT_EQ(sink.mails().size(), 2);
    EXPECT_EQ(sink.mails()[1].rcpt, QStringList{"b@y.lt"});
}

TEST_F(SendTest, RefusedSendsShowTheirMessageAndTouchNothing) {
    struct Case {
        const char *what;
        std::function<void(SendTest &)> setup;
        QString message;
    };
    // Each case spoils one thing in an otherwise good setup and expects exactly one message. In
    // the service case the KVD address equals the sender once the blank is trimmed and case is
    // ignored, so both have to happen before the comparison.
    const Case cases[] = {
        {"no html.ini", [](SendTest &t) { QFile::remove(t.startup.settingsPath); }, "Nerastas html.ini failas."},
        {"missing sender", [](SendTest &t) { ini::IniFile(t.startup.settingsPath).deleteKey("SMTP1", "From"); },
         "Klaida INI faile."},
        {"blank folder", [](SendTest &t) { t.writeIni("Duomenys1", "Katalogas", " "); }, "Klaida INI faile."},
        {"service without address", [](SendTest &t) { t.writeSmtp({{"Kitas", "1"}, {"From", ""}}); },
         "Nurodykite dokumentų siuntimo elektroninį adresą."},
        {"service address is the sender",
         [](SendTest &t) { t.writeSmtp({{"Kitas", "1"}, {"KVD", " SASKAITOS@imone.LT"}}); },
         "Dokumentų siuntimo elektroninis adresas negali sutapti su siuntėjo adresu. Patikslinkite duomenis."},
        {"temporary folder cannot be made",
         [](SendTest &t) {
             // A plain file takes the name of the temporary folder, so the folder cannot be
             // created.
             QFile f(t.tempFolder());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         "Nepavyko sukurti katalogo: KatalogasTemp"},
        {"nothing to send", [](SendTest &t) { QFile::remove(QDir(t.mailFolder).filePath("a@x.lt0001.htm")); },
         "Kataloge nėra siunčiamų failų."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();  // fresh settings
        // Two removals, because an earlier case may have left a folder or a plain file under this
        // name, and each call deals with one of the two.
        QDir(tempFolder()).removeRecursively();
        QFile::remove(tempFolder());
        addFile("a@x.lt0001.htm");
        addFile("pastaba.txt");
        c.setup(*this);
        messages.texts.clear();
        model().activate();
        // False together with a single message: the refusal comes before anything is mailed, and
        // no report of files follows it.
        EXPECT_FALSE(model().send());
        EXPECT_EQ(messages.texts, QStringList{c.message});
        EXPECT_TRUE(mailFileExists("pastaba.txt"));
        EXPECT_EQ(sink.mails().size(), 0);
        // SetUp writes only its own keys, so without this the Kitas and KVD values of one case
        // would still be there in the next.
        QFile::remove(startup.settingsPath);
    }
}

// A message shown during a send lets events through: a second press then
// starts nothing.
class ReenteringMessenger : public mailer::Messenger {
public:
    // Calls send() from inside the message, while the outer send is still on the stack. The inner
    // call must return without a message, or this method would be entered again.
    void message(const QString &text) override {
        texts.append(text);
        if (model)
            secondSend = model->send();
    }
    // Set after construction, because the model needs the messenger first; while it is null,
    // messages are only collected.
    mailer::MailerModel *model = nullptr;
    // Starts as true, so the test also fails if no message was shown and the second send was never
    // tried.
    bool secondSend = true;
    QStringList texts;
};

TEST_F(SendTest, NoSecondSendWhileOneRuns) {
    addFile("a@x.lt0001.htm");
    ReenteringMessenger reentering;
    // A model of its own, since the fixture's model reports to the fixture's messenger; it shares
    // the startup values and the data folder.
    mailer::MailerModel m(startup, reentering, tmp.filePath("duomenys"));
    reentering.model = &m;
    m.activate();
    EXPECT_TRUE(m.send());
    EXPECT_FALSE(reentering.secondSend);
    EXPECT_EQ(reentering.texts, QStringList{allSent()});
    EXPECT_EQ(sink.mails().size(), 1);
}

TEST_F(SendTest, MissingAttachmentFailsTheMail) {
    mailer::Mail mail;
    mail.server = sink.address();
    mail.from = "a@imone.lt";
    mail.recipients = {"b@x.lt"};
    // The path names a file that does not exist; the second value is the name the recipient would
    // see.
    mail.attachments = {{tmp.filePath("nera.aaa"), "nera.aaa"}};
    QString error;
    EXPECT_FALSE(mailer::sendMail(mail, {5, 30, 30}, &error));
    EXPECT_FALSE(error.isEmpty());
    // The mail is given up as a whole and does not go out without its attachment.
    EXPECT_EQ(sink.mails().size(), 0);
}

TEST(EncodedWordsTest, LongSubjectsSplitOnCharacters) {
    // The leading blank is what a subject without an id has. The 129 characters, many of them two
    // bytes in UTF-8, force a split into several words.
    const QString subject = QString(" ") + QString("Ąžuolų sąskaita ").repeated(8);
    const QByteArray words = mailer::encodedWords(subject);
    for (const QByteArray &line : words.split('\n'))
        EXPECT_LE(line.size(), 76);
    // A letter cut between two words would not decode back, so equality shows that the splits fall
    // between characters.
    EXPECT_EQ(testsupport::decodeWords(QString::fromLatin1(words)), subject);
}

// Benchmark, run by hand: --gtest_also_run_disabled_tests.
TEST_F(SendTest, DISABLED_GroupedSendOf200Files) {
    // Every other file travels in an archive.
    for (int i = 0; i < 200; ++i)
        addFile(QStringLiteral("klientas%1@x.lt(%2)%3.htm").arg(i % 50).arg(1000 + i).arg(i % 2 ? "[pw]" : ""),
                QByteArray(20000, char('a' + i % 26)));
    writeSmtp({{"Grupavimas", "1"}});
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(send());
    // Taken before the checks, so that they do not count towards the measured time.
    const qint64 ms = timer.elapsed();
    EXPECT_EQ(messages.texts, QStringList{allSent()});
    // i % 50 gives 50 addresses with four files each. Files of one address lie 50 apart and so
    // have the same parity, which means an address gets either an archive or plain files, never
    // both.
    EXPECT_EQ(sink.mails().size(), 50);
    std::printf("grouped send of 200 files (50 addresses): %lld ms\n", static_cast<long long>(ms));
}

}  // namespace
