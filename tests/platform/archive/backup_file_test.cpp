/*
 * Checks the backup archive from both ends: archives made by TBackupFile are examined byte by byte
 * and restored, and archives put together by hand with Bytes are fed to the reader to see what it
 * accepts. The tests work in a temporary folder through the ArchiveTest helpers, where restore()
 * collects the error numbers that OnError reports. The decoder for the older LZRW blocks is also
 * tested directly, without an archive. Many tests reuse one output folder and clear it between
 * cases, because a leftover file would change the next result.
 */
#include "platform/archive/backup_file.h"

#include <sys/stat.h>
#include "platform/archive/lzrw1kh.h"
#include "support/hostile_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace archive;

namespace {

// Archive bytes written by hand.
struct Bytes {
    // The archive so far. The methods append to it and return the object, so a chain of calls
    // reads in the order of the file.
    QByteArray b;
    // Lowest byte first. The cast to unsigned makes the shifts well defined for negative values:
    // -5 becomes FB FF FF FF.
    Bytes &i32(qint32 v) {
        for (int i = 0; i < 4; ++i)
            b += char((quint32(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes &raw(const QByteArray &x) {
        b += x;
        return *this;
    }
    // A length followed by that many bytes, the form used for the title, for entry names and for
    // the LZRW blocks. A length of 0 in place of a name ends the archive, which is why complete
    // archives here finish with i32(0).
    Bytes &str(const QByteArray &s) { return i32(qint32(s.size())).raw(s); }
    // The hand-made archives say they hold up to a megabyte.
    Bytes &header(const QByteArray &title = "T", qint32 total = 1 << 20, qint32 count = 1) {
        return str(title).i32(total).i32(count);
    }
    // Starts a file: its name and packed date, after which a section mark such as ec2() and the
    // blocks must follow.
    Bytes &entry(const QByteArray &name, quint32 date = 0x4ACF0000) { return str(name).i32(qint32(date)); }
    // The length is given because the mark ends in a zero byte, which a plain literal would lose.
    Bytes &ec2() { return raw(QByteArray("EC2\0", 4)); }
    // A negative length marks bytes kept as they are: "abc" is written as -3 and then the three
    // letters. A length of 0 ends the blocks of the file.
    Bytes &stored(const QByteArray &data) { return i32(-qint32(data.size())).raw(data); }
    // A positive length marks a compressed block and counts the compressed bytes, not the size
    // they inflate to.
    Bytes &zlib(const QByteArray &data) {
        const QByteArray z = qCompress(data).mid(4);  // qCompress puts a length before the zlib stream
        return i32(qint32(z.size())).raw(z);
    }
};

// The file is opened for reading and writing because write-only would empty it. Call this after
// the content is written, since a later write would set a new time.
void setDate(const QString &file, const QDateTime &dt) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(dt, QFileDevice::FileModificationTime));
}

// Reads back what Bytes::i32 writes. The bytes are taken as unsigned so that values above 7F do
// not spread their sign, and the top one is widened before its shift. There is no range check: at
// + 4 must not pass the end.
qint32 le(const QByteArray &b, qint64 at) {
    const auto *u = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return qint32(u[0] | u[1] << 8 | u[2] << 16 | quint32(u[3]) << 24);
}

// The same seed gives the same bytes on every run, so a failure can be repeated. Random bytes
// serve as data that deflate cannot shrink.
QByteArray randomBytes(int n, quint32 seed) {
    QRandomGenerator g(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(g.bounded(256));
    return b;
}

class ArchiveTest : public ::testing::Test {
protected:
    // A new folder for each test, removed with its content when the test ends.
    QTemporaryDir tmp;
    QString path(const QString &rel) const { return tmp.filePath(rel); }
    // Creates missing parent folders and replaces any earlier content, so a loop can write the
    // same name in each round.
    void write(const QString &rel, const QByteArray &data) {
        QDir().mkpath(QFileInfo(path(rel)).absolutePath());
        QFile f(path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // A missing file gives a marker instead of an empty array, so that a restored empty file can
    // be told from one that was never written.
    QByteArray read(const QString &rel) const {
        QFile f(path(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Restores and returns the error numbers reported.
    std::vector<int> restore(TBackupFile &bf, const QString &archive, const QString &target, bool *ok = nullptr) {
        std::vector<int> errors;
        bf.OnError = [&](int e, const QString &) { errors.push_back(e); };
        const bool r = bf.RestoreArchive(archive, target);
        if (ok)
            *ok = r;
        return errors;
    }
    // The block lengths of the first file of an archive written by us.
    std::vector<qint32> blockLengths(const QByteArray &a) {
        // Skips the title's length field, the title, and the total and count of 4 bytes each. With
        // the title "T" this is 4 + 1 + 8 = 13, where the first entry's name begins.
        qint64 p = 4 + le(a, 0) + 8;
        p += 4 + le(a, p) + 4;  // name, date
        EXPECT_EQ(a.mid(p, 4), QByteArray("EC2\0", 4));
        p += 4;
        std::vector<qint32> lens;
        // The sign only tells how a block is kept, so the step uses the absolute length plus the 4
        // bytes of the length field. A length of 0 ends the file's blocks.
        for (qint32 l; (l = le(a, p)) != 0; p += 4 + qAbs(l))
            lens.push_back(l);
        return lens;
    }
};

TEST_F(ArchiveTest, BlocksAreSixteenKilobytesAndIncompressibleOnesStored) {
    struct Case {
        int size;
        bool random;
        // One flag for each expected block, so its size also fixes their number: 40000 bytes make
        // two blocks of 16384 and one of 7232.
        std::vector<bool> storedBlocks;
    } cases[] = {
        {16384, false, {false}},
        {16385, false, {false, true}},  // the last byte alone would grow
        {16384, true, {true}},  // deflate would come out larger
        {100, true, {true}},
        {40000, true, {true, true, true}},
    };
    for (const Case &c : cases) {
        // The size doubles as the seed. A run of one letter shrinks well, while random bytes do
        // not.
        const QByteArray data = c.random ? randomBytes(c.size, c.size) : QByteArray(c.size, 'x');
        write("in/f.bin", data);
        TBackupFile bf;
        bf.CompressionLevel = clMax;
        ASSERT_TRUE(bf.BackupFiles(QStringList{path("in/f.bin")}, path("a.bck")));
        const std::vector<qint32> lens = blockLengths(read("a.bck"));
        // Must stop the test on a mismatch, because the loop below indexes both vectors with the
        // same counter.
        ASSERT_EQ(lens.size(), c.storedBlocks.size()) << c.size;
        // Only the sign is compared; the exact compressed length is left open.
        for (size_t i = 0; i < lens.size(); ++i)
            EXPECT_EQ(lens[i] < 0, c.storedBlocks[i]) << c.size << " block " << i;
        ASSERT_TRUE(bf.RestoreArchive(path("a.bck"), path("out")));
        EXPECT_EQ(read("out/f.bin"), data);
    }
}

TEST_F(ArchiveTest, HeaderEntriesAndFileListAsWritten) {
    // The capital in the name is there to show that names are stored in lower case, and the
    // upper-case mask "*.INI" below has to find empty.ini.
    write("d/Pard1.db", "abc");
    write("d/empty.ini", "");
    setDate(path("d/empty.ini"), QDateTime(QDate(2015, 6, 15), QTime(10, 20, 30)));
    TBackupFile bf;
    bf.BackupTitle = QString::fromUtf8("IMONE1-> ąčę");
    // Puts an entry named FILE:LIST in front of the files, with one line for each of them.
    bf.SaveFileID = true;
    ASSERT_TRUE(bf.BackupFiles(QStringList{path("d/*.db"), path("d/*.INI")}, path("a.bck")));
    const QByteArray a = read("a.bck");
    // Title in Windows-1257: one byte per letter.
    EXPECT_EQ(le(a, 0), 12);
    EXPECT_EQ(a.mid(4, 12), QByteArray("IMONE1-> \xE0\xE8\xE6"));
    EXPECT_EQ(le(a, 20), 2);  // files, the list not counted
    EXPECT_EQ(a.right(4), QByteArray(4, '\0'));

    QStringList list;
    QString title;
    TBackupFile info;
    ASSERT_TRUE(info.ReadArchiveInfo(path("a.bck"), &list, &title));
    EXPECT_EQ(title, bf.BackupTitle);
    EXPECT_EQ(info.FileCount(), 2);
    ASSERT_EQ(list.size(), 2);
    const QString emptyName = QFileInfo(path("d/empty.ini")).absoluteFilePath().toLower();
    // A DOS time keeps seconds in steps of two; the even 30 survives the round trip, so the date
    // restored below can be compared exactly.
    const quint32 date = toDosDateTime(QDateTime(QDate(2015, 6, 15), QTime(10, 20, 30)));
    // A list line is the stored name, a tab, the packed date, "=" and the size in bytes.
    EXPECT_EQ(list[1], emptyName + QLatin1Char('\t') + QString::number(date) + QStringLiteral("=0"));
    // The total covers the list's own bytes as well as the files: 3 for "abc", 0 for the empty
    // file, and each list line with its line end.
    EXPECT_EQ(info.TotalSize(), 3 + QByteArray(list.join("\r\n").toUtf8() + "\r\n").size());

    QList<ArchiveEntry> entries;
    ASSERT_TRUE(info.ListEntries(path("a.bck"), &entries));
    // Unlike FileCount(), ListEntries() includes the list itself, as the first entry.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].name, "FILE:LIST");
    EXPECT_EQ(entries[1].name, QFileInfo(path("d/Pard1.db")).absoluteFilePath().toLower());
    EXPECT_EQ(entries[2].fileDate, date);

    ASSERT_TRUE(bf.RestoreArchive(path("a.bck"), path("out")));
    // The list is not restored as a file, and the names come out in lower case.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files), (QStringList{"empty.ini", "pard1.db"}));
    EXPECT_EQ(read("out/empty.ini"), QByteArray());
    EXPECT_EQ(QFileInfo(path("out/empty.ini")).lastModified(), QDateTime(QDate(2015, 6, 15), QTime(10, 20, 30)));
}

TEST_F(ArchiveTest, StoredNamesPairsAndEveryLevelRoundTrip) {
    // The text takes 8 bytes in UTF-8, so this is 40000 repetitive bytes and 3000 random ones,
    // spread over three blocks.
    const QByteArray data = QByteArray("Prekės ") .repeated(5000) + randomBytes(3000, 7);
    write("work/snap.tmp", data);
    for (TCompressionLevel level : {clFastest, clNone, clDefault, clMax}) {
        TBackupFile bf;
        bf.CompressionLevel = level;
        // Each pair holds the name to store and the file to read, so the name of the temporary
        // copy never shows in the archive.
        ASSERT_TRUE(bf.BackupFiles(QList<ArchiveSource>{{"/Data/IMONE1/Tarvel.sqlite", path("work/snap.tmp")}},
                                   path("a.bck")));
        QList<ArchiveEntry> entries;
        ASSERT_TRUE(bf.ListEntries(path("a.bck"), &entries));
        EXPECT_EQ(entries.value(0).name, "/data/imone1/tarvel.sqlite");
        ASSERT_TRUE(bf.RestoreArchive(path("a.bck"), path("out")));
        EXPECT_EQ(read("out/tarvel.sqlite"), data) << level;
    }
}

TEST_F(ArchiveTest, VolumesOfAHundredThousandBytes) {
    // Random data does not shrink, so a million bytes plus the headers cannot fit in ten volumes
    // of 100000; hence at least 11 below.
    const QByteArray data = randomBytes(1000000, 3);
    write("in/big.db", data);
    write("in/small.ini", "x=1");
    TBackupFile bf;
    bf.MaxSize = 100000;
    std::vector<int> asked;
    bf.OnNeedDisk = [&](int disk, bool &) { asked.push_back(disk); };
    ASSERT_TRUE(bf.BackupFiles(QStringList{path("in/big.db"), path("in/small.ini")}, path("arch.bck")));
    ASSERT_GE(bf.VolumeNumber(), 11);
    // The handler is called once for each volume after the first, starting with number 2.
    EXPECT_EQ(int(asked.size()), bf.VolumeNumber() - 1);
    EXPECT_EQ(asked.front(), 2);
    for (int k = 2; k <= bf.VolumeNumber(); ++k) {
        const QString name = QStringLiteral("arch.%1").arg(k, 3, 10, QLatin1Char('0'));
        const QByteArray v = read(name);
        EXPECT_LE(v.size(), 100000) << name.toStdString();
        // A continuation volume opens directly with a section mark, with no title or name, because
        // it carries on the file that was cut.
        EXPECT_EQ(v.left(4), QByteArray("EC2\0", 4)) << name.toStdString();
    }
    const QByteArray first = read("arch.bck");
    EXPECT_LE(first.size(), 100000);
    // A volume that is not the last ends with an entry name of 12 characters, 0C in the length
    // field, that gives the number of the next one.
    EXPECT_TRUE(first.endsWith(QByteArray("\x0c\0\0\0NEXT:DISK002", 16)));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("arch.%1").arg(bf.VolumeNumber() + 1, 3, 10, QLatin1Char('0')))));

    TBackupFile rd;
    std::vector<int> disks;
    rd.OnNeedDisk = [&](int disk, bool &) { disks.push_back(disk); };
    ASSERT_TRUE(rd.RestoreArchive(path("arch.bck"), path("out")));
    EXPECT_TRUE(disks.empty());  // every volume was there
    EXPECT_EQ(read("out/big.db"), data);
    EXPECT_EQ(read("out/small.ini"), QByteArray("x=1"));

    // A missing volume: asked for until the handler gives up.
    QFile::rename(path("arch.005"), path("elsewhere.005"));
    int tries = 0;
    // The first call changes nothing and the second puts the volume back. Two tries in all show
    // that the reader looks again after each call and goes on once the file is there.
    rd.OnNeedDisk = [&](int disk, bool &) {
        EXPECT_EQ(disk, 5);
        if (++tries == 2)
            QFile::rename(path("elsewhere.005"), path("arch.005"));
    };
    ASSERT_TRUE(rd.RestoreArchive(path("arch.bck"), path("out2")));
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(read("out2/big.db"), data);
    // Volumes are readable as any new file of the user, not private.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path("arch.005")).constData(), &st), 0);
    // The current mask is taken off the full read and write rights: with a mask of 022 the volume
    // must have 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    QFile::remove(path("arch.005"));
    // A handler that gives up makes the restore fail without an error number; with no handler at
    // all, the same missing volume is reported as errCannotReadArchive.
    rd.OnNeedDisk = [&](int, bool &cont) { cont = false; };
    bool ok = true;
    EXPECT_TRUE(restore(rd, path("arch.bck"), path("out3"), &ok).empty());
    EXPECT_FALSE(ok);
    rd.OnNeedDisk = nullptr;
    EXPECT_EQ(restore(rd, path("arch.bck"), path("out4"), &ok), std::vector<int>{errCannotReadArchive});
    EXPECT_FALSE(ok);
}

// A first byte of 80 means the rest is plain. After 00 come control words of 16 bits, high bit
// first, one bit per item: 0 for a literal, 1 for a copy or run. In the copy 00 1F the upper 12
// bits are the offset, 1, and the low 4 bits plus 3 the length, 18. With offset 0 the item is a
// run, whose 12-bit count plus 16 gives 4111 at most.
TEST(Lzrw1kh, TheThreeItemKinds) {
    struct Case {
        const char *what;
        // Lengths are given explicitly because the blocks contain zero bytes. Some literals are
        // split so that a hex escape does not swallow a following letter such as A, which is a hex
        // digit itself.
        QByteArray block;
        QByteArray expected;
    } cases[] = {
        {"stored", QByteArray("\x80hello", 6), "hello"},
        {"copy offset 1 length 18", QByteArray("\x00\x40\x00" "A" "\x00\x1F", 6), QByteArray(19, 'A')},
        {"run with count field 0", QByteArray("\x00\x80\x00" "\x00\x00\x00Z", 7), QByteArray(16, 'Z')},
        {"longest run", QByteArray("\x00\x80\x00" "\x00\x0F\xFFq", 7), QByteArray(15 * 256 + 255 + 16, 'q')},
        {"literals over two control words",
         QByteArray("\x00\x00\x00" "abcdefghijklmnop" "\x00\x00" "q", 22), "abcdefghijklmnopq"},
        {"pattern copy", QByteArray("\x00\x30\x00" "ab" "\x00\x21", 7), "ababab"},
    };
    for (const Case &c : cases) {
        QByteArray out;
        ASSERT_TRUE(DecodeLzrw1kh(reinterpret_cast<const unsigned char *>(c.block.constData()),
                                  int(c.block.size()), &out)) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(Lzrw1kh, BrokenBlocksRefused) {
    // Each block breaks off or reaches outside the output. The last holds nine runs of 4111 bytes;
    // seven make 28777, and the eighth would already bring the output to 32888.
    const QByteArray cases[] = {
        QByteArray("\x00\x80\x00" "\x00\x10", 5),       // copy before the start of the output
        QByteArray("\x00\x40\x00" "A" "\x01\x0F", 6),   // offset 17 with one byte written
        QByteArray("\x00\x80\x00" "\x00", 4),           // copy item cut off
        QByteArray("\x00\x80\x00" "\x00\x00\x05", 6),   // run cut off
        QByteArray("\x00\xFF\xFF" "\x00\x0F\xFFq" "\x00\x0F\xFFq" "\x00\x0F\xFFq" "\x00\x0F\xFFq"
                   "\x00\x0F\xFFq" "\x00\x0F\xFFq" "\x00\x0F\xFFq" "\x00\x0F\xFFq" "\x00\x0F\xFFq", 39),  // past 32768
    };
    for (const QByteArray &b : cases) {
        QByteArray out;
        EXPECT_FALSE(DecodeLzrw1kh(reinterpret_cast<const unsigned char *>(b.constData()), int(b.size()), &out))
            << b.toHex().toStdString();
    }
}

TEST_F(ArchiveTest, OlderLzrwSectionsRead) {
    // One plain block and one run of 16, so both kinds of block are read within a single section.
    const QByteArray blk1("\x80hello ", 7), blk2("\x00\x80\x00" "\x00\x00\x00Z", 7);
    Bytes a;
    // An ECS section states its whole length first: two blocks of 7 bytes, each with a 4-byte
    // length, make 22. No zero follows its last block, so the single i32(0) on the next line ends
    // the archive.
    a.header().entry("c:\\dok\\senas.db").raw(QByteArray("ECS\0", 4)).i32(4 + 7 + 4 + 7);
    a.str(blk1).str(blk2).i32(0);
    write("old.bck", a.b);
    TBackupFile bf;
    bool ok = false;
    EXPECT_TRUE(restore(bf, path("old.bck"), path("out"), &ok).empty());
    EXPECT_TRUE(ok);
    EXPECT_EQ(read("out/senas.db"), QByteArray("hello ") + QByteArray(16, 'Z'));
}

TEST_F(ArchiveTest, BrokenArchivesReportedWithoutHarm) {
    const QByteArray big = QByteArray(20000, 'y');
    // A valid zlib stream that inflates to 20000 bytes, more than the 16384 a block may hold.
    const QByteArray tooBigZlib = qCompress(big).mid(4);
    struct Case {
        const char *what;
        QByteArray bytes;
        // The number expected. Data that ends too early gives errCannotReadArchive, lengths that
        // break the format errInvalidArchive, a bad zlib block errCompression, and an unknown
        // section errCannotReadFile. In the two cases where the list disagrees with the file, the
        // header's total of 100 is ample, so only the listed size can cause the refusal.
        int error;
    } cases[] = {
        {"empty file", QByteArray(), errCannotReadArchive},
        {"truncated header", Bytes().str("Title").b.left(7), errCannotReadArchive},
        {"huge title", Bytes().i32(0x7FFFFFFF).b, errCannotReadArchive},
        {"negative title", Bytes().i32(-5).b, errCannotReadArchive},
        {"no terminator", Bytes().header().entry("a.db").ec2().stored("abc").i32(0).b, errCannotReadArchive},
        {"unknown section", Bytes().header().entry("a.db").raw("XYZW").b, errCannotReadFile},
        {"huge name", Bytes().header().i32(1 << 30).b, errInvalidArchive},
        {"name cut", Bytes().header().i32(50).raw("abc").b, errCannotReadArchive},
        {"negative block too long", Bytes().header().entry("a.db").ec2().i32(-16385).raw(QByteArray(16385, 'a')).i32(0).i32(0).b, errInvalidArchive},
        {"positive block too long", Bytes().header().entry("a.db").ec2().i32(0x7FFFFFFF).b, errInvalidArchive},
        {"lowest length", Bytes().header().entry("a.db").ec2().i32(qint32(0x80000000)).b, errInvalidArchive},
        {"block cut", Bytes().header().entry("a.db").ec2().i32(-100).raw("abc").b, errCannotReadArchive},
        {"not zlib", Bytes().header().entry("a.db").ec2().i32(5).raw("abcde").i32(0).i32(0).b, errCompression},
        {"inflates past a block", Bytes().header().entry("a.db").ec2().i32(qint32(tooBigZlib.size())).raw(tooBigZlib).i32(0).i32(0).b, errCompression},
        {"lzrw block above 32768", Bytes().header().entry("a.db").raw(QByteArray("ECS\0", 4)).i32(40000).i32(32769).raw(QByteArray(32769, '\x80')).i32(0).b, errInvalidArchive},
        {"lzrw lengths beyond the section", Bytes().header().entry("a.db").raw(QByteArray("ECS\0", 4)).i32(8).i32(10).raw(QByteArray(10, '\x80')).i32(0).b, errInvalidArchive},
        {"lzrw negative section", Bytes().header().entry("a.db").raw(QByteArray("ECS\0", 4)).i32(-1).i32(0).b, errInvalidArchive},
        {"lzrw broken block", Bytes().header().entry("a.db").raw(QByteArray("ECS\0", 4)).i32(9).i32(5).raw(QByteArray("\x00\x80\x00\x00\x10", 5)).i32(0).b, errInvalidArchive},
        {"next disk letters", Bytes().header().entry("a.db").ec2().stored("a").i32(0).str("NEXT:DISKabc").b, errInvalidArchive},
        {"next disk without a file", Bytes().header().str("NEXT:DISK002").b, errInvalidArchive},
        {"next disk missing", Bytes().header().entry("a.db").ec2().stored("a").i32(0).str("NEXT:DISK002").b, errCannotReadArchive},
        {"more than the header's total", Bytes().header("T", 10).entry("a.db").ec2().stored("0123456789abcdef").i32(0).i32(0).b, errInvalidArchive},
        {"a file shorter than its list says", Bytes().header("T", 100).entry("FILE:LIST").ec2().stored("a.db\t0=10\r\n").i32(0).entry("a.db").ec2().stored("abc").i32(0).i32(0).b, errInvalidArchive},
        {"a file longer than its list says", Bytes().header("T", 100).entry("FILE:LIST").ec2().stored("a.db\t0=2\r\n").i32(0).entry("a.db").ec2().stored("abc").i32(0).i32(0).b, errInvalidArchive},
    };
    for (const Case &c : cases) {
        write("bad.bck", c.bytes);
        TBackupFile bf;
        bool ok = true;
        const std::vector<int> errors = restore(bf, path("bad.bck"), path("out"), &ok);
        EXPECT_FALSE(ok) << c.what;
        // Compares the whole list, so a second report for the same failure would also be caught.
        EXPECT_EQ(errors, std::vector<int>{c.error}) << c.what;
        // Nothing beside the target.
        QStringList beside = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        beside.removeAll("out");
        EXPECT_EQ(beside, QStringList{"bad.bck"}) << c.what;
        // Cleared so that files left by one broken archive cannot affect the next case.
        QDir(path("out")).removeRecursively();
    }
    // Information of an unreadable archive is error 5; a missing one says nothing.
    write("bad.bck", "xy");
    TBackupFile bf;
    std::vector<int> errors;
    bf.OnError = [&](int e, const QString &) { errors.push_back(e); };
    // Starts with some text to show that a failed read empties the title.
    QString title = "x";
    EXPECT_FALSE(bf.ReadArchiveInfo(path("bad.bck"), nullptr, &title));
    EXPECT_FALSE(bf.ReadArchiveInfo(path("none.bck"), nullptr, &title));
    EXPECT_FALSE(bf.RestoreArchive(path("none.bck"), path("out")));
    // Three calls fail but only the first, on the unreadable file, reports anything; the two on
    // the missing archive just return false.
    EXPECT_EQ(errors, std::vector<int>{errInvalidArchive});
    EXPECT_TRUE(title.isEmpty());
}

// Blocks of zeros that inflate a thousandfold: the restore stops at the
// header's total, whatever the blocks say.
// An archive that is a pipe no one writes or an endless device is refused
// at once as an archive that cannot be read (a restore waited for ever).
TEST_F(ArchiveTest, AnArchiveThatIsNoPlainFileIsRefusedAtOnce) {
    for (const testsupport::HostileFile &h : testsupport::HostileFiles(tmp.path(), QStringLiteral("a.bck"))) {
        SCOPED_TRACE(h.what);
        TBackupFile bf;
        bool ok = true;
        const std::vector<int> errors =
            testsupport::WithinDeadline(h.what, [&] { return restore(bf, h.path, path("out"), &ok); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(errors, std::vector<int>{errCannotReadArchive});
        TBackupFile info;
        EXPECT_FALSE(testsupport::WithinDeadline(h.what, [&] { return info.ReadArchiveInfo(h.path, nullptr, nullptr); }));
    }
    EXPECT_FALSE(QFileInfo::exists(path("out/a.db")));
}

TEST_F(ArchiveTest, ARestoreWritesNoMoreThanTheHeadersTotal) {
    const QByteArray zeros(16384, '\0');
    Bytes a;
    a.header("T", 100000).entry("bomb.db").ec2();
    // The blocks would inflate to 2000 x 16384 = 32768000 bytes, while the header allows 100000.
    for (int i = 0; i < 2000; ++i)
        a.zlib(zeros);
    a.i32(0).i32(0);
    // The archive must itself be smaller than the total, so that only counting the bytes written
    // can stop the restore.
    EXPECT_LT(a.b.size(), 100000);
    write("bomb.bck", a.b);
    TBackupFile bf;
    bool ok = true;
    EXPECT_EQ(restore(bf, path("bomb.bck"), path("out"), &ok), std::vector<int>{errInvalidArchive});
    EXPECT_FALSE(ok);
    EXPECT_LE(QFileInfo(path("out/bomb.db")).size(), 100000);

    // An archive over 4 GiB keeps its total modulo 2^32 in the header; its
    // file list tells the whole.
    const qint64 listed = (qint64(1) << 32) + 16384;
    const QByteArray list = "big.db\t0=" + QByteArray::number(listed) + "\r\n";
    Bytes big;
    // The wrapped total is 16384 plus the 21 bytes of the list, 16405. The two blocks that follow
    // inflate to 32768, so a limit taken from the header would cut the second one.
    big.header("T", qint32((listed + list.size()) & 0xFFFFFFFF)).entry("FILE:LIST").ec2().stored(list).i32(0);
    big.entry("big.db").ec2().zlib(zeros).zlib(zeros).i32(0).i32(0);
    write("big.bck", big.b);
    TBackupFile bf2;
    // Not cut at the header's (wrapped) total, refused only for its short length.
    EXPECT_EQ(restore(bf2, path("big.bck"), path("out2"), &ok), std::vector<int>{errInvalidArchive});
    // Both blocks were written in full before the file was found shorter than listed, and the
    // partial file stays on the disk.
    EXPECT_EQ(QFileInfo(path("out2/big.db")).size(), 2 * 16384);
}

// A real archive with bytes changed at random: every restore ends (with or
// without an error), writes only inside its target and never more than the
// archive's own total.
TEST_F(ArchiveTest, MutatedArchivesStayInsideTheirTargetAndTotal) {
    // Half random and half repeated, so the archive has both stored and compressed blocks for the
    // changes to hit.
    write("in/Pard1.db", randomBytes(30000, 7) + QByteArray(30000, 'a'));
    write("in/nustat.ini", "[X]\r\nA=1\r\n");
    TBackupFile writer;
    writer.SaveFileID = true;
    ASSERT_TRUE(writer.BackupFiles(QStringList{path("in/*")}, path("good.bck")));
    const QByteArray good = read("good.bck");
    // A fixed seed makes each round repeatable; the round number in the messages tells which one
    // failed.
    QRandomGenerator g(29);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        const int changes = 1 + int(g.bounded(8));
        for (int i = 0; i < changes; ++i) {
            // Needs a non-empty array. Eight changes remove at most 32 bytes, far less than the
            // archive's length.
            const int at = int(g.bounded(bytes.size()));
            // A byte is replaced, inserted, or one to four are removed; the last two also shift
            // everything behind them, so lengths are read from the wrong place.
            switch (g.bounded(3)) {
            case 0: bytes[at] = char(g.bounded(256)); break;
            case 1: bytes.insert(at, char(g.bounded(256))); break;
            default: bytes.remove(at, 1 + int(g.bounded(4))); break;
            }
        }
        write("m/x.bck", bytes);
        TBackupFile bf;
        // The result is ignored on purpose, as a change may do no harm; only what lies on the disk
        // afterwards counts.
        restore(bf, path("m/x.bck"), path("m/out"));
        qint64 written = 0;
        for (const QFileInfo &f : QDir(path("m/out")).entryInfoList(QDir::Files | QDir::Hidden))
            written += f.size();
        // The header's total as the reader sees it (none when the header is cut).
        const qint64 titleLength = bytes.size() >= 4 ? le(bytes, 0) : -1;
        const qint64 at = 4 + titleLength;
        // The total comes from the changed bytes, not from the good archive, and is read as
        // unsigned. The range is checked first because le() does not do so; a header cut short or
        // a negative title length allows 0 bytes.
        const qint64 total = titleLength >= 0 && at + 4 <= bytes.size() ? qint64(quint32(le(bytes, at))) : 0;
        EXPECT_LE(written, qMax<qint64>(total, 0)) << "round " << round;
        QStringList beside = QDir(path("m")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        beside.removeAll("out");
        EXPECT_EQ(beside, QStringList{"x.bck"}) << "round " << round;
        // Without full paths the files go straight into the target, so no name, however damaged,
        // may create a folder there.
        EXPECT_EQ(QDir(path("m/out")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{}) << "round " << round;
        QDir(path("m/out")).removeRecursively();
    }
}

TEST_F(ArchiveTest, HostileNamesWriteNothingOutsideTheTarget) {
    struct Case {
        const char *name;
        // Refused in both modes. An empty target below means refused in that mode only:
        // "c:\\a\\\\b" is restored as "b" by its file part but refused with its full path.
        bool refused;
        const char *plainTarget;  // where the file part lands
        const char *fullTarget;   // where RestoreFullPath puts it
    } cases[] = {
        {"../x", true, "", ""},
        {"/etc/x", false, "x", "etc/x"},
        {"c:\\..\\x", true, "", ""},
        {"a\\..\\..\\x", true, "", ""},
        {"a/b/../../../x", true, "", ""},
        {"..", true, "", ""},
        {"dir/", true, "", ""},
        {"c:\\data\\imone1\\pard1.db", false, "pard1.db", "data/imone1/pard1.db"},
        {"c:x", true, "", ""},
        {"c:\\a\\\\b", false, "b", ""},
    };
    for (const Case &c : cases) {
        for (bool full : {false, true}) {
            Bytes a;
            a.header().entry(c.name).ec2().stored("evil").i32(0).i32(0);
            // The archive and target lie one level down, so a name that climbs one step would show
            // up in "t" and one that climbs two as "x" in the temporary folder. Both places are
            // checked below.
            write("t/h.bck", a.b);
            TBackupFile bf;
            bf.RestoreFullPath = full;
            bool ok = false;
            const std::vector<int> errors = restore(bf, path("t/h.bck"), path("t/target"), &ok);
            const char *where = full ? c.fullTarget : c.plainTarget;
            const bool refused = c.refused || !*where;
            EXPECT_EQ(ok, !refused) << c.name << " full " << full;
            if (refused)
                EXPECT_EQ(errors, std::vector<int>{errCannotReadFile}) << c.name;
            else
                EXPECT_EQ(read(QStringLiteral("t/target/") + where), QByteArray("evil")) << c.name;
            // The target folder is expected even when the only entry was refused.
            EXPECT_EQ(QDir(path("t")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                      (QStringList{"h.bck", "target"})) << c.name;
            EXPECT_FALSE(QFileInfo::exists(path("x")));
            QDir(path("t/target")).removeRecursively();
        }
    }
}

TEST_F(ArchiveTest, SymbolicLinksAndHandlerNamesCannotLeadOut) {
    QDir().mkpath(path("outside"));
    write("outside/x", "keep");
    struct Case {
        const char *what;
        // The first two names lead out through the links made below. In the others the name is
        // harmless and the handler supplies the bad path, so the check has to come after the
        // handler has run.
        QByteArray name;
        bool full;
        QString handlerName;  // empty: no handler
    } cases[] = {
        {"link to a folder outside", "c:\\link\\x", true, QString()},
        {"target file a link", "c:\\data\\filelink", false, QString()},
        {"handler goes up", "c:\\data\\x", false, path("target/../outside/x")},
        {"handler absolute outside", "c:\\data\\x", false, path("outside/x")},
        {"handler backslash", "c:\\data\\x", false, path("target/a\\..\\..\\x")},
    };
    for (const Case &c : cases) {
        // The target and both links are made anew for each case. Removing the folder deletes the
        // links themselves, not what they point to, so "outside" stays intact.
        QDir(path("target")).removeRecursively();
        QDir().mkpath(path("target"));
        ASSERT_TRUE(QFile::link(path("outside"), path("target/link")));
        ASSERT_TRUE(QFile::link(path("outside/x"), path("target/filelink")));
        Bytes a;
        a.header().entry(c.name).ec2().stored("evil").i32(0).i32(0);
        write("h.bck", a.b);
        TBackupFile bf;
        bf.RestoreFullPath = c.full;
        if (!c.handlerName.isEmpty())
            bf.OnRestoreFile = [&](QString &name, qint32, bool &) { name = c.handlerName; };
        bool ok = true;
        EXPECT_EQ(restore(bf, path("h.bck"), path("target"), &ok), std::vector<int>{errCannotReadFile}) << c.what;
        EXPECT_FALSE(ok);
        EXPECT_EQ(read("outside/x"), QByteArray("keep")) << c.what;
        // Besides the unchanged content, no new file may have appeared next to it.
        EXPECT_EQ(QDir(path("outside")).entryList(QDir::Files), QStringList{"x"}) << c.what;
    }
    // A handler may rename inside the folder, and skip.
    Bytes a;
    a.header().entry("c:\\d\\one.db").ec2().stored("1").i32(0).entry("c:\\d\\two.db").ec2().stored("2").i32(0).i32(0);
    write("h.bck", a.b);
    TBackupFile bf;
    // The handler may change the name in place or clear doRestore. The folder "sub" does not exist
    // yet, so the restore has to create it, and a skipped file does not make the restore fail.
    bf.OnRestoreFile = [&](QString &name, qint32, bool &doRestore) {
        if (name.endsWith("one.db"))
            name = path("target/sub/renamed.db");
        else
            doRestore = false;
    };
    ASSERT_TRUE(bf.RestoreArchive(path("h.bck"), path("target")));
    EXPECT_EQ(read("target/sub/renamed.db"), QByteArray("1"));
    EXPECT_FALSE(QFileInfo::exists(path("target/two.db")));
}

TEST_F(ArchiveTest, RestoreModesByExistenceAndDate) {
    const QDateTime stored(QDate(2015, 6, 15), QTime(12, 0, 0));
    const quint32 packed = toDosDateTime(stored);
    Bytes a;
    a.header().entry("c:\\d\\f.db", packed).ec2().stored("new").i32(0).i32(0);
    write("m.bck", a.b);
    struct Case {
        TRestoreMode mode;
        // The value 2 stands for no target. The others are the hours added to the stored date: -1
        // gives the existing file 11:00 against the archive's 12:00.
        int targetAge;  // no target; -1 older; 0 equal; 1 newer
        bool written;
    } cases[] = {
        {rmAll, 0, true},          {rmAll, 2, true},
        {rmNoOverwrite, 2, true},  {rmNoOverwrite, -1, false},
        {rmNewer, 2, true},        {rmNewer, -1, true},
        {rmNewer, 0, false},       {rmNewer, 1, false},
        {rmExisting, 2, false},    {rmExisting, 1, true},
        {rmExistingNewer, 2, false}, {rmExistingNewer, -1, true},
        {rmExistingNewer, 0, false},
    };
    for (const Case &c : cases) {
        QDir(path("out")).removeRecursively();
        QDir().mkpath(path("out"));
        // Without a target rmNewer still writes but rmExistingNewer does not. With one, both write
        // only if it is older; an equal date keeps the old file.
        if (c.targetAge != 2) {
            write("out/f.db", "old");
            setDate(path("out/f.db"), stored.addSecs(c.targetAge * 3600));
        }
        TBackupFile bf;
        bf.RestoreMode = c.mode;
        // Leaving a file alone because of the mode is not a failure, so the result is true in
        // every case.
        ASSERT_TRUE(bf.RestoreArchive(path("m.bck"), path("out")));
        EXPECT_EQ(read("out/f.db"), c.written ? QByteArray("new") : c.targetAge == 2 ? QByteArray("<missing>")
                                                                                       : QByteArray("old"))
            << c.mode << " age " << c.targetAge;
    }
}

TEST_F(ArchiveTest, CancelAndFailuresLeaveNoArchive) {
    write("in/a.db", randomBytes(50000, 1));
    write("in/b.db", "b");
    write("old.bck", "previous archive");
    TBackupFile bf;
    int calls = 0;
    // Calls at 0 percent are not counted, so the stop comes once the work is under way, at the
    // second report above 0.
    bf.OnProgress = [&](const QString &, int percent, bool &cont) {
        if (percent > 0 && ++calls == 2)
            cont = false;
    };
    EXPECT_FALSE(bf.BackupFiles(QStringList{path("in/*.db")}, path("old.bck")));
    // The new archive must not replace the old one until it is complete; a cancelled backup leaves
    // the earlier content as it was and no other file beside it.
    EXPECT_EQ(read("old.bck"), QByteArray("previous archive"));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"old.bck"});

    // A folder that cannot be written: error 4, nothing left.
    TBackupFile bf2;
    std::vector<int> errors;
    bf2.OnError = [&](int e, const QString &) { errors.push_back(e); };
    EXPECT_FALSE(bf2.BackupFiles(QStringList{path("in/*.db")}, path("nofolder/x.bck")));
    EXPECT_EQ(errors, std::vector<int>{errCannotWriteArchive});

    // Progress goes from 0 to 100; the archive itself is never stored.
    std::vector<int> percents;
    TBackupFile bf3;
    bf3.OnProgress = [&](const QString &, int p, bool &) { percents.push_back(p); };
    // The mask "*.bck" matches the archive that is being written, which must be left out of its
    // own content.
    ASSERT_TRUE(bf3.BackupFiles(QStringList{path("in/*.db"), path("*.bck")}, path("old.bck")));
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    QList<ArchiveEntry> entries;
    ASSERT_TRUE(bf3.ListEntries(path("old.bck"), &entries));
    // Just a.db and b.db; SaveFileID is not set here, so there is no list entry.
    EXPECT_EQ(entries.size(), 2);
}

}  // namespace
