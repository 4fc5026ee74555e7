/*
 * Packs files into a compressed archive that may span numbered volumes, and restores, lists or
 * describes such archives. An archive is a title, a total size and a file count, then entries of
 * name, date and data sections, closed by a zero name length; a file that outgrows a volume goes
 * on after a marker entry in the next one. Writer and Reader hold the open volume and the zlib
 * state of one run, while the counters, the first error and the go-on flag live in the object they
 * refer to. Public operations take the busy flag, call reset() and then do the work. Cancelling
 * from a callback makes them return false with no error number set.
 */
#include "platform/archive/backup_file.h"

#include "platform/archive/lzrw1kh.h"
#include "platform/input/outside_file.h"
#include "platform/output/output_file.h"
#include "platform/text/cp1257.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>

#include <zlib.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {

namespace {

// Largest number of plain bytes in one block. The reader refuses longer deflate-section blocks and
// inflates into a buffer of this size, so a smaller value would make existing archives unreadable.
constexpr int kBlock = 16384;
// Covers what follows the last block of a full volume: its length prefix (4), the closing zero (4)
// and the marker entry (4 + 12), 24 bytes in all.
constexpr int kSpare = 100;        // kept free at the end of a volume besides a block
// Volume extensions and marker entries have room for three digits.
constexpr int kMaxVolumes = 999;
constexpr qint32 kMaxName = 4096;  // longer names are a broken archive
constexpr qint32 kMaxTitle = 65536;
// Bounds the memory a file-ID list can take, as it is collected whole while being read.
constexpr qint64 kMaxFileList = 64 * 1024 * 1024;
// Both reserved names are in capitals while BackupFiles stores file names in lower case, so a
// backed-up file cannot be taken for the list or for a volume marker.
const char kFileList[] = "FILE:LIST";
const char kNextDisk[] = "NEXT:DISK";
// Four bytes with a zero among them, so they are compared with memcmp and not as strings. The
// writer makes deflate sections only; the other kind is just read.
const char kMagicDeflate[4] = {'E', 'C', '2', 0};
const char kMagicLzrw[4] = {'E', 'C', 'S', 0};

// The archive name that stands for the object's stream instead of a file.
bool isStreamName(const QString &archiveName) { return archiveName == QLatin1String(":STREAM"); }

// Level 0 makes zlib frame the bytes uncompressed, which comes out longer than the input, so with
// clNone writeBlock falls back to storing the block raw.
int zlibLevel(TCompressionLevel l) {
    switch (l) {
    case clFastest: return 1;
    case clNone: return 0;
    case clMax: return 9;
    case clDefault: break;
    }
    return Z_DEFAULT_COMPRESSION;
}

// Built byte by byte so the archive does not depend on the machine's byte order. Negative values
// keep their two's complement form: -16384 becomes 00 C0 FF FF.
QByteArray le32(qint32 v) {
    const quint32 u = quint32(v);
    QByteArray b(4, Qt::Uninitialized);
    b[0] = char(u & 0xFF);
    b[1] = char((u >> 8) & 0xFF);
    b[2] = char((u >> 16) & 0xFF);
    b[3] = char((u >> 24) & 0xFF);
    return b;
}

// The bytes are read as unsigned because a plain char may be signed, and a byte of 0x80 or more
// would then spread ones over the higher bits.
qint32 fromLe32(const char *p) {
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return qint32(quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24));
}

// The length counts encoded bytes, not characters of the QString, because the reader takes exactly
// that many bytes before decoding.
QByteArray text(const QString &s) {
    const QByteArray b = text::toCp1257(s);
    return le32(qint32(b.size())) + b;
}

// Volume k of an archive: its extension replaced by "." and three digits.
QString volumeName(const QString &archiveName, int k) {
    // Volume 1 keeps the archive's own name. For volume 2, "data.old.arc" gives "data.old.002", as
    // only the last extension is replaced, and "data" gives "data.002".
    if (k <= 1)
        return archiveName;
    const QFileInfo fi(archiveName);
    const QString base = fi.suffix().isEmpty() ? fi.fileName() : fi.completeBaseName();
    return fi.dir().filePath(base + QLatin1Char('.') + QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0')));
}

bool isSep(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// The components of a stored name split at separators of either kind.
QStringList nameParts(const QString &name) {
    // Empty parts are kept, so "a//b" gives "a", "", "b", and an empty name gives one empty part.
    // The result therefore has at least one element, which relativeTarget relies on when it takes
    // the last.
    QStringList parts;
    QString cur;
    for (QChar c : name) {
        if (isSep(c)) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur;
    return parts;
}

bool hasDrive(const QString &s) { return s.size() >= 2 && s[1] == QLatin1Char(':') && s[0].isLetter(); }

// The path below the target folder for a stored name; empty when the name is
// refused (".." anywhere, an empty file part).
QString relativeTarget(const QString &stored, bool fullPath) {
    // With full paths "c:\data\x.dbf" becomes "data/x.dbf" and "/srv/x.dbf" becomes "srv/x.dbf";
    // without them both become "x.dbf".
    const QStringList parts = nameParts(stored);
    // Checked before the short form is taken, so a name with ".." in a folder part is refused even
    // when only its last part would be used.
    for (const QString &p : parts)
        if (p == QLatin1String(".."))
            return QString();
    if (!fullPath) {
        const QString last = parts.last();
        if (last.isEmpty() || last == QLatin1String(".") || hasDrive(last))
            return QString();
        return last;
    }
    QStringList kept;
    for (int i = 0; i < parts.size(); ++i) {
        QString p = parts[i];
        if (i == 0 && hasDrive(p)) {
            if (p.size() > 2)
                return QString();  // "c:name": relative to a drive's current folder
            continue;
        }
        if (p.isEmpty()) {
            if (kept.isEmpty())
                continue;  // leading separators
            // An empty part after a real one means a doubled or trailing separator, as in "a//b"
            // or "a/".
            return QString();
        }
        if (p == QLatin1String(".") || hasDrive(p))
            return QString();
        kept << p;
    }
    // A name of only a drive or separators, such as "c:\", leaves nothing here and so counts as
    // refused.
    return kept.join(QLatin1Char('/'));
}

// The added slash keeps a sibling out: "/data/out2" begins with "/data/out" but does not lie in
// it.
bool insideFolder(const QString &root, const QString &path) {
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// The multiplication is done in 64 bits. The result can pass 100 when the header's total is
// smaller than what is really read; progress() clamps it.
int percentOf(qint64 done, qint64 total) { return total > 0 ? int(done * 100 / total) : 0; }

// Points a zlib stream at one block's input and output.
void pointStream(z_stream &zs, const char *in, int inLen, char *out, int outLen) {
    // The cast drops const only because zlib's input pointer is declared without it; zlib does not
    // write through it.
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in));
    zs.avail_in = uInt(inLen);
    zs.next_out = reinterpret_cast<Bytef *>(out);
    zs.avail_out = uInt(outLen);
}

// Marks the object busy for one operation; nothing starts while one runs.
class Operation {
public:
    // started_ is set from the old flag before the body raises it. A call made from a callback of
    // a running operation thus sees started() false, and its destructor leaves the outer
    // operation's flag alone.
    explicit Operation(bool &busy) : busy_(busy), started_(!busy) { busy_ = true; }
    ~Operation() {
        if (started_)
            busy_ = false;
    }
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;
    bool started() const { return started_; }

private:
    bool &busy_;
    const bool started_;
};

}  // namespace

QString ErrorText(int error) {
    switch (error) {
    case errCannotReadFile: return QStringLiteral("Cannot read file");
    case errOverwriteFailed: return QStringLiteral("Overwriting file failed");
    case errCannotReadArchive: return QStringLiteral("Cannot read archive");
    case errCannotWriteArchive: return QStringLiteral("Cannot write to archive");
    case errInvalidArchive: return QStringLiteral("Invalid archive type");
    case errCompression: return QStringLiteral("Compression error");
    case errFileIdList: return QStringLiteral("Cannot create temporary file to save the file IDs");
    default: return QString();
    }
}

QString NeedDiskText(int disk) {
    return QStringLiteral("Please insert disk %1 and click OK to continue.").arg(disk);
}

// Packs the local time with the date in the high half and the time in the low half, so a later
// moment gives a larger number and the values can be compared directly. 2024-03-15 10:30:45 gives
// date 44<<9 | 3<<5 | 15 = 22639 and time 10<<11 | 30<<5 | 22 = 21462. Seconds are halved, so an
// odd second is lost.
quint32 toDosDateTime(const QDateTime &dtIn) {
    const QDateTime dt = dtIn.toLocalTime();
    const QDate d = dt.date();
    const QTime t = dt.time();
    // The year has seven bits counted from 1980, hence the last year 2107. Dates outside that, and
    // invalid ones, become the earliest date the format can hold.
    if (!d.isValid() || d.year() < 1980 || d.year() > 2107)
        return (1u << 5 | 1u) << 16;  // 1980-01-01
    const quint32 date = quint32((d.year() - 1980) << 9 | d.month() << 5 | d.day());
    const quint32 time = quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
    return date << 16 | time;
}

// Fields that form no real date or time, such as month 0 or minute 60, give an invalid QDateTime;
// a restored file then keeps the time it was written.
QDateTime fromDosDateTime(quint32 packed) {
    const quint32 date = packed >> 16, time = packed & 0xFFFF;
    const QDate d(int(date >> 9) + 1980, int((date >> 5) & 15), int(date & 31));
    const QTime t(int(time >> 11), int((time >> 5) & 63), int(time & 31) * 2);
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t);
}

TBackupFile::TBackupFile() = default;
TBackupFile::~TBackupFile() = default;

// Choosing the incremental mode also turns on SetArchiveFlag; going back to another mode does not
// turn it off again.
void TBackupFile::setBackupMode(TBackupMode mode) {
    mode_ = mode;
    if (mode == bmIncremental)
        SetArchiveFlag = true;
}

// Run at the start of each operation. report() and a cancel leave goOn_ false, so without this the
// next operation would stop at once.
void TBackupFile::reset() {
    lastError_ = 0;
    goOn_ = true;
    totalSize_ = 0;
    done_ = 0;
    fileCount_ = 0;
    volume_ = 1;
}

// goOn_ drops even for a repeated error, so the loops stop. The number is stored before the
// handler is called, so the handler can already see it on the object.
void TBackupFile::report(int error) {
    goOn_ = false;
    if (lastError_ != 0)
        return;  // the first error is the one reported
    lastError_ = error;
    if (OnError)
        OnError(error, ErrorText(error));
}

// Gives false once the run is to stop, whether the handler has just cancelled or an earlier
// failure did it. A cancel leaves lastError_ at 0, which is how a caller can tell it from an
// error.
bool TBackupFile::progress(const QString &fileName, int percent) {
    if (OnProgress) {
        bool cont = true;
        OnProgress(fileName, qBound(0, percent, 100), cont);
        if (!cont)
            goOn_ = false;
    }
    return goOn_;
}

// ---------------------------------------------------------------- writing

struct TBackupFile::Writer {
    TBackupFile &bf;
    QString archiveName;
    // Not owned: it points to the last volume's device or to the caller's stream. It is null after
    // closeVolume(), and put() then fails.
    QIODevice *out = nullptr;
    // Volumes written so far, each a new file beside its final name that
    // takes that name at commit; the uncommitted ones go with the writer.
    std::vector<std::unique_ptr<output::OutputFile>> volumes;
    // Lets each volume take at least one block whatever MaxSize is. Without it a MaxSize below
    // 16484 would count every new volume as full before any data went in.
    bool volumeHasBlock = false;
    z_stream zs{};
    bool zInit = false;
    QByteArray inBuf, outBuf;

    Writer(TBackupFile &b, const QString &name) : bf(b), archiveName(name) {}
    // deflateEnd may only be given a stream that deflateInit has set up, and that happens with the
    // first block.
    ~Writer() {
        if (zInit)
            deflateEnd(&zs);
    }

    // For the stream name the caller's device is used, opened here if it is not open yet, and
    // volumes stays empty; closeVolume() and commit() then have nothing to do.
    bool openVolume(int k) {
        volumeHasBlock = false;
        if (isStreamName(archiveName)) {
            out = bf.stream_;
            return out && (out->isOpen() || out->open(QIODevice::WriteOnly));
        }
        // An archive is made as any new file is, so the users who share the
        // data folder can restore it.
        auto volume = std::make_unique<output::OutputFile>(volumeName(archiveName, k));
        if (!volume->open())
            return false;
        // The device pointer stays good after the move, since that hands over ownership without
        // moving the OutputFile itself.
        out = volume->device();
        volumes.push_back(std::move(volume));
        return true;
    }

    // Flushes the volume so that a full disk shows up now, but does not give the file its final
    // name; commit() does that for all volumes together.
    bool closeVolume() {
        if (volumes.empty() || out != volumes.back()->device())
            return true;
        // The test above lets only a volume's own device through, never the caller's stream, so
        // the cast to a file device holds.
        auto *file = static_cast<QFileDevice *>(out);
        const bool ok = file->flush() && file->error() == QFileDevice::NoError;
        out = nullptr;
        return ok;
    }

    // A short write counts as a failure.
    bool put(const QByteArray &b) { return out && out->write(b) == b.size(); }
    qint64 position() const { return out ? out->pos() : 0; }

    // Puts the finished volumes in place (synced first), the first one last.
    bool commit() {
        // Restoring starts from the first volume, so with three volumes the order is 3, 2, 1: if
        // an earlier step fails, the archive's own name is not yet given to a set that is
        // incomplete.
        for (int i = int(volumes.size()) - 1; i >= 0; --i) {
            if (!volumes[size_t(i)]->commit())
                return false;
        }
        return true;
    }

    // One block: positive length and a zlib stream, or negative length and
    // the bytes as they are when the stream does not come out shorter.
    int writeBlock(const char *data, int n) {
        // n must be above 0, because a zero length would read as the end of the section. The zlib
        // state is set up once and then only reset, which saves allocating it per block; each
        // block is still a stream of its own that can be decoded alone.
        if (!zInit) {
            if (deflateInit(&zs, zlibLevel(bf.CompressionLevel)) != Z_OK)
                return errCompression;
            zInit = true;
        } else if (deflateReset(&zs) != Z_OK) {
            return errCompression;
        }
        // The output gets just n bytes, so a stream longer than the input cannot finish and the
        // raw form below is taken instead.
        outBuf.resize(n);
        pointStream(zs, data, n, outBuf.data(), n);
        const int rc = deflate(&zs, Z_FINISH);
        if (rc == Z_STREAM_END) {
            // avail_out is the room left over: for n = 16384 with 11384 left, the stream is 5000
            // bytes long.
            const int len = n - int(zs.avail_out);
            if (!put(le32(len)) || out->write(outBuf.constData(), len) != len)
                return errCannotWriteArchive;
        } else if (rc == Z_OK || rc == Z_BUF_ERROR) {
            // zlib ran out of room before the end. The partial stream is dropped, and the minus
            // sign tells the reader to take the bytes as they are.
            if (!put(le32(-n)) || out->write(data, n) != n)
                return errCannotWriteArchive;
        } else {
            return errCompression;
        }
        volumeHasBlock = true;
        return errNone;
    }
};

bool TBackupFile::BackupFiles(const QStringList &masks, const QString &archiveName) {
    const QString archiveAbs = QFileInfo(archiveName).absoluteFilePath();
    QList<ArchiveSource> files;
    QSet<QString> seen;
    // The archive's own path is left out so that it does not try to pack itself, and a file
    // matched by several masks goes in once. The absolute path serves both as stored name and as
    // source.
    auto add = [&](const QString &path) {
        const QString abs = QFileInfo(path).absoluteFilePath();
        if (abs == archiveAbs || seen.contains(abs))
            return;
        seen.insert(abs);
        files.append({abs, abs});
    };
    for (QString item : masks) {
        item = item.trimmed();
        bool sub = false;
        // Only a trailing switch: "/s" inside a path ("/srv/...") is a folder.
        if (item.toLower().endsWith(QLatin1String("/s"))) {
            item.chop(2);
            item = item.trimmed();
            sub = true;
        }
        const QFileInfo fi(item);
        const QString mask = fi.fileName();
        const QDir dir = fi.dir();
        QDirIterator it(dir.absolutePath(), QStringList{mask},
                        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        sub ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        QStringList found;
        while (it.hasNext())
            found << it.next();
        // The directory iterator promises no order; sorting makes the order of entries repeatable.
        found.sort();
        for (const QString &f : found)
            add(f);
    }
    return BackupFiles(files, archiveName);
}

// Nothing gets its final name until commit() at the end, so on an error or a cancel the Writer
// goes out of scope with its volumes uncommitted.
bool TBackupFile::BackupFiles(const QList<ArchiveSource> &filesIn, const QString &archiveName) {
    const Operation op(busy_);
    if (!op.started())
        return false;
    reset();
    // A cancel here is not acted on at once; the first pass of the file loop sees goOn_ and ends
    // the run.
    progress(QString(), 0);

    // The files that exist, each stored name once.
    QList<ArchiveSource> files;
    QSet<QString> seen;
    for (const ArchiveSource &s : filesIn) {
        // Names that differ only in case count as the same, and the first one wins.
        const QString stored = s.storedName.toLower();
        const QFileInfo fi(s.sourceFile);
        // Missing files and folders are passed over without an error, so a list with none left
        // still makes an archive, one with no file entries.
        if (seen.contains(stored) || !fi.isFile())
            continue;
        seen.insert(stored);
        files.append({stored, fi.absoluteFilePath()});
        totalSize_ += fi.size();
    }
    // Taken before the file-ID list is put in front, so the header's count leaves that entry out,
    // although its size is added to the total.
    fileCount_ = int(files.size());

    // Declared outside the block because the file must exist until the loop has packed it;
    // QTemporaryFile deletes it when this pointer goes.
    std::unique_ptr<QTemporaryFile> idList;
    if (SaveFileID) {
        idList = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("FIDXXXXXX")));
        QByteArray body;
        for (const ArchiveSource &s : files) {
            const QFileInfo fi(s.sourceFile);
            // One line per file: name, tab, packed time, "=", size. A 120-byte file "/data/a.dbf"
            // changed on 2024-03-15 at 10:30:45 gives "/data/a.dbf", a tab and "1483690966=120".
            body += text::toCp1257(s.storedName) + '\t' +
                    QByteArray::number(toDosDateTime(fi.lastModified())) + '=' +
                    QByteArray::number(fi.size()) + "\r\n";
        }
        if (!idList->open() || idList->write(body) != body.size() || !idList->flush()) {
            report(errFileIdList);
            return false;
        }
        idList->close();
        // It has to be the first entry: ReadArchiveInfo looks for it nowhere else, and a restore
        // needs the sizes before the files they belong to.
        files.prepend({QString::fromLatin1(kFileList), idList->fileName()});
        totalSize_ += body.size();
    }

    Writer w(*this, archiveName);
    // The total keeps only its low 32 bits: 5000000000 bytes are stored as 705032704. runRead
    // finds the real total again from the file-ID list.
    if (!w.openVolume(1) || !w.put(text(BackupTitle)) || !w.put(le32(qint32(totalSize_))) ||
        !w.put(le32(fileCount_))) {
        report(errCannotWriteArchive);
        return false;
    }
    w.inBuf.resize(kBlock);
    for (const ArchiveSource &s : files) {
        if (!goOn_)
            break;
        QFile src(s.sourceFile);
        // One file that cannot be opened ends the whole backup, unlike a missing one, which was
        // dropped from the list above.
        if (input::OpenPlainFile(src, s.sourceFile) != input::Refusal::None) {
            report(errCannotReadFile);
            break;
        }
        const quint32 date = toDosDateTime(QFileInfo(s.sourceFile).lastModified());
        if (!w.put(text(s.storedName)) || !w.put(le32(qint32(date)))) {
            report(errCannotWriteArchive);
            break;
        }
        // Data sections until the whole file is written.
        for (;;) {
            // Each volume's share of a file is a complete section with its own magic, so the
            // reader can call section() afresh after a volume change.
            if (!w.put(QByteArray(kMagicDeflate, 4))) {
                report(errCannotWriteArchive);
                break;
            }
            bool volumeFull = false;
            while (goOn_ && !src.atEnd()) {
                // Tested before reading, so no bytes are taken from the source that the volume has
                // no room for. With MaxSize 1000000 the last block starts below 983516 and ends by
                // 999903; the closing zero and marker add 20 more. A MaxSize of 0 or less means a
                // single volume of any length.
                if (MaxSize > 0 && w.volumeHasBlock && w.position() >= MaxSize - kBlock - kSpare) {
                    volumeFull = true;
                    break;
                }
                const qint64 n = src.read(w.inBuf.data(), kBlock);
                if (n < 0) {
                    report(errCannotReadFile);
                    break;
                }
                if (n == 0)
                    break;
                const int err = w.writeBlock(w.inBuf.constData(), int(n));
                if (err != errNone) {
                    report(err);
                    break;
                }
                // progress()'s answer is not needed here: a cancel clears goOn_, which the loop
                // condition tests.
                done_ += n;
                progress(s.storedName, percentOf(done_, totalSize_));
            }
            // The breaks above leave only the block loop; this one ends the section loop after an
            // error or a cancel.
            if (!goOn_)
                break;
            // A zero length closes the section. An empty file is just the magic and this zero.
            if (!w.put(le32(0))) {
                report(errCannotWriteArchive);
                break;
            }
            if (!volumeFull)
                break;
            // The file goes on in the next volume.
            if (volume_ >= kMaxVolumes || isStreamName(archiveName)) {
                // A caller's stream cannot be split, so reaching MaxSize there is an error, as is
                // needing a volume past 999.
                report(errCannotWriteArchive);
                break;
            }
            ++volume_;
            // The marker takes the place of an entry name, for example "NEXT:DISK002", and has no
            // date after it. The reader takes the volume number from its digits.
            const QString next = QString::fromLatin1(kNextDisk) + QStringLiteral("%1").arg(volume_, 3, 10, QLatin1Char('0'));
            if (!w.put(text(next)) || !w.closeVolume()) {
                report(errCannotWriteArchive);
                break;
            }
            // Asked after the full volume is flushed and before the next one is opened, so the
            // handler has the chance to prepare the place for it.
            if (OnNeedDisk) {
                bool cont = true;
                OnNeedDisk(volume_, cont);
                if (!cont) {
                    goOn_ = false;
                    break;
                }
            }
            if (!w.openVolume(volume_)) {
                report(errCannotWriteArchive);
                break;
            }
        }
    }
    if (!goOn_)
        return false;
    // This zero stands where the next name length would be and ends the archive. Only after it is
    // flushed do the volumes take their names.
    if (!w.put(le32(0)) || !w.closeVolume() || !w.commit()) {
        report(errCannotWriteArchive);
        return false;
    }
    progress(QString(), 100);
    // A cancel in the last progress call does not change the result, because the archive is
    // already in place.
    return lastError_ == 0;
}

// ---------------------------------------------------------------- reading

struct TBackupFile::Reader {
    TBackupFile &bf;
    QString archiveName;
    QIODevice *in = nullptr;
    // Null when reading from the caller's stream; skip() uses this to choose its way forward.
    std::unique_ptr<QFile> file;
    z_stream zs{};
    bool zInit = false;
    QByteArray block, decoded;
    // A restore writes no more than the archive says it holds: in all (the
    // header's total) and per file (its size in the file-ID list, when the
    // list names it). -1: no limit.
    qint64 limit = -1;
    qint64 fileLimit = -1;
    // Set back only when a new entry starts, so it keeps counting when a file goes on in the next
    // volume.
    qint64 fileWritten = 0;

    Reader(TBackupFile &b, const QString &name) : bf(b), archiveName(name) {}
    ~Reader() {
        if (zInit)
            inflateEnd(&zs);
    }

    bool isStream() const { return isStreamName(archiveName); }

    // 0 opened, -1 missing, else the error.
    int openFirst() {
        // A missing archive has its own value so that openWithHeader can return false without
        // calling OnError.
        if (isStream()) {
            in = bf.stream_;
            if (!in || (!in->isOpen() && !in->open(QIODevice::ReadOnly)))
                return errCannotReadArchive;
            return 0;
        }
        if (!QFileInfo::exists(archiveName))
            return -1;
        file = std::make_unique<QFile>(archiveName);
        if (input::OpenPlainFile(*file, archiveName) != input::Refusal::None)
            return errCannotReadArchive;
        in = file.get();
        return 0;
    }

    // Opens the first volume and reads the header: the title, and the total
    // size and file count into the object. False when the archive is missing
    // (nothing reported), cannot be opened (its error reported) or its header
    // is cut short or impossible (headerError reported).
    bool openWithHeader(QByteArray *title, int headerError) {
        const int opened = openFirst();
        if (opened == -1)
            return false;
        if (opened != 0) {
            bf.report(opened);
            return false;
        }
        qint32 total, count;
        if (!readHeader(title, &total, &count)) {
            bf.report(headerError);
            return false;
        }
        // The cast keeps totals from 2 to 4 GiB positive: 3000000000 is read as -1294967296 and
        // turned back here.
        bf.totalSize_ = quint32(total);
        bf.fileCount_ = count;
        return true;
    }

    // The archive's header: title, total size and file count. False
    // when it is cut short or its title length is impossible.
    bool readHeader(QByteArray *title, qint32 *total, qint32 *count) {
        // The length comes from the archive, so it is checked before the buffer is sized by it.
        // title must not be null.
        qint32 titleLen;
        if (!readInt(&titleLen) || titleLen < 0 || titleLen > kMaxTitle)
            return false;
        title->resize(titleLen);
        return read(title->data(), titleLen) && readInt(total) && readInt(count);
    }

    // Succeeds only when all n bytes arrive, and a read of nothing succeeds without touching the
    // device.
    bool read(char *p, qint64 n) { return n == 0 || (in && in->read(p, n) == n); }
    bool readInt(qint32 *v) {
        char b[4];
        if (!read(b, 4))
            return false;
        *v = fromLe32(b);
        return true;
    }
    bool skip(qint64 n) {
        if (n == 0)
            return true;
        // QFile can seek beyond the end without failing, so the size is compared first; otherwise
        // a cut-off archive would seem to skip well.
        if (file)
            return file->pos() + n <= file->size() && file->seek(file->pos() + n);
        return in && in->skip(n) == n;
    }

    // Switches to volume k; false when cancelled or the volume is missing.
    bool nextVolume(int k) {
        if (isStream())
            return false;
        const QString name = volumeName(archiveName, k);
        // The old volume is closed before the user is asked, so that its disk can be taken out.
        file.reset();
        in = nullptr;
        // Asks again until the volume's file is there or the handler cancels; with no handler a
        // missing volume fails at once.
        while (!QFileInfo::exists(name)) {
            if (!bf.OnNeedDisk)
                return false;
            bool cont = true;
            bf.OnNeedDisk(k, cont);
            if (!cont)
                return false;
        }
        file = std::make_unique<QFile>(name);
        if (input::OpenPlainFile(*file, name) != input::Refusal::None)
            return false;
        in = file.get();
        bf.volume_ = k;
        return true;
    }

    // Reads one data section; its bytes go to *out when given (out==null:
    // read past without decoding). Returns the error number.
    int section(QIODevice *out, QByteArray *collect, const QString &fileName) {
        // Gives 0 at the section's end, a positive error number, or -1 when progress() says to
        // stop. It works on one volume only; runRead calls it again after a marker.
        char magic[4];
        if (!read(magic, 4))
            return errCannotReadArchive;
        const bool decode = out || collect;
        // The single way out for decoded bytes. Both limits are tested before the write, so an
        // archive that unpacks to more than it declares is stopped without the excess reaching the
        // disk.
        auto emitBytes = [&](const char *p, qint64 n) -> int {
            if (collect) {
                if (collect->size() + n > kMaxFileList)
                    return errInvalidArchive;
                collect->append(p, n);
            }
            if (out && ((limit >= 0 && bf.done_ + n > limit) || (fileLimit >= 0 && fileWritten + n > fileLimit)))
                return errInvalidArchive;
            if (out && out->write(p, n) != n)
                return errCannotReadFile;
            if (out) {
                bf.done_ += n;
                fileWritten += n;
                if (!bf.progress(fileName, percentOf(bf.done_, bf.totalSize_)))
                    return -1;
            }
            return 0;
        };
        if (memcmp(magic, kMagicDeflate, 4) == 0) {
            for (;;) {
                qint32 len;
                if (!readInt(&len))
                    return errCannotReadArchive;
                if (len == 0)
                    return 0;
                // Checked before the sign is changed and the buffer sized, so n stays within 1 to
                // 16384 and the negation cannot overflow.
                if (len < -kBlock || len > kBlock)
                    return errInvalidArchive;
                const int n = len < 0 ? -len : len;
                // Listing and passed-over files need only the lengths, so the data is jumped over
                // without being decompressed or checked.
                if (!decode) {
                    if (!skip(n))
                        return errCannotReadArchive;
                    continue;
                }
                block.resize(n);
                if (!read(block.data(), n))
                    return errCannotReadArchive;
                int rc;
                if (len < 0) {
                    rc = emitBytes(block.constData(), n);
                } else {
                    const int err = inflateBlock(n);
                    if (err)
                        return err;
                    rc = emitBytes(decoded.constData(), decoded.size());
                }
                if (rc)
                    return rc;
            }
        }
        // This kind has no closing zero. It starts with a byte count that includes the four-byte
        // length before each block: a count of 1000 may be one block of 996 bytes.
        if (memcmp(magic, kMagicLzrw, 4) == 0) {
            qint32 total;
            if (!readInt(&total))
                return errCannotReadArchive;
            if (total < 0)
                return errInvalidArchive;
            qint64 used = 0;
            while (used < total) {
                qint32 len;
                if (total - used < 4 || !readInt(&len))
                    return total - used < 4 ? errInvalidArchive : errCannotReadArchive;
                used += 4;
                // A block must fit in what is left of the section, or reading it would run into
                // the next entry.
                if (len <= 0 || len > kLzrwMaxBlock || len > total - used)
                    return errInvalidArchive;
                used += len;
                if (!decode) {
                    if (!skip(len))
                        return errCannotReadArchive;
                    continue;
                }
                block.resize(len);
                if (!read(block.data(), len))
                    return errCannotReadArchive;
                if (!DecodeLzrw1kh(reinterpret_cast<const unsigned char *>(block.constData()), len, &decoded))
                    return errInvalidArchive;
                if (const int rc = emitBytes(decoded.constData(), decoded.size()))
                    return rc;
            }
            return 0;
        }
        return errCannotReadFile;  // not a data section we know
    }

    // Inflates the n bytes in block into decoded. The stream has to end within 16384 bytes, the
    // most the writer puts into one block.
    int inflateBlock(int n) {
        if (!zInit) {
            if (inflateInit(&zs) != Z_OK)
                return errCompression;
            zInit = true;
        } else if (inflateReset(&zs) != Z_OK) {
            return errCompression;
        }
        decoded.resize(kBlock);
        pointStream(zs, block.constData(), n, decoded.data(), kBlock);
        const int rc = inflate(&zs, Z_FINISH);
        if (rc != Z_STREAM_END)
            return errCompression;  // broken, or more than one block's bytes
        // Cut to the bytes really produced, because the caller passes on the array's whole size.
        decoded.resize(kBlock - int(zs.avail_out));
        return 0;
    }
};

// Shared by restoring and listing: a null list means restore into targetFolder, otherwise entries
// are collected and nothing is written. A missing archive gives false with lastError_ still 0.
bool TBackupFile::runRead(const QString &archiveName, const QString &targetFolder, QList<ArchiveEntry> *list) {
    Reader r(*this, archiveName);
    QByteArray title;
    if (!r.openWithHeader(&title, errCannotReadArchive))
        return false;

    const bool restoring = list == nullptr;
    // The header's total is a 32-bit number: a file-ID list whose sizes add
    // up to it modulo 2^32 tells the total of a larger archive.
    const qint64 headerTotal = totalSize_;
    // Applies until the file-ID list proves a larger total, see below.
    r.limit = headerTotal;
    // Keyed by the name's stored bytes, so the match does not depend on decoding them.
    QHash<QByteArray, qint64> listedSizes;
    QString root;
    if (restoring) {
        if (targetFolder.isEmpty() || !QDir().mkpath(targetFolder)) {
            report(errCannotReadFile);
            return false;
        }
        // Taken after the folder is made, since canonicalFilePath() is empty for a path that does
        // not exist. With links resolved, it can be compared with the canonical paths below.
        root = QFileInfo(targetFolder).canonicalFilePath();
    }

    // Stays open from one section to the next, so a file split over volumes is written on without
    // a break.
    std::unique_ptr<QFile> out;  // the file being restored
    QDateTime outDate;
    // 0, or the error: a file shorter than its listed size is a broken
    // archive (its blocks do not add up).
    auto finishOut = [&]() -> int {
        if (!out)
            return 0;
        const bool whole = r.fileLimit < 0 || r.fileWritten == r.fileLimit;
        const bool ok = out->flush() && out->error() == QFileDevice::NoError;
        out->close();
        // The time is set through a second handle after closing, because a late write would change
        // it again. ReadWrite opens the file without emptying it.
        if (ok && outDate.isValid() && QFile::exists(out->fileName())) {
            QFile f(out->fileName());
            if (f.open(QIODevice::ReadWrite))
                f.setFileTime(outDate, QFileDevice::FileModificationTime);
        }
        out.reset();
        return !ok ? errCannotReadFile : whole ? 0 : errInvalidArchive;
    };
    QString current;  // stored name of the entry whose data is read

    while (goOn_) {
        qint32 nameLen;
        if (!r.readInt(&nameLen)) {
            report(errCannotReadArchive);
            break;
        }
        if (nameLen == 0)
            break;
        if (nameLen < 0)
            continue;
        // Checked before the buffer is allocated, as the length comes from the archive.
        if (nameLen > kMaxName) {
            report(errInvalidArchive);
            break;
        }
        QByteArray raw(nameLen, Qt::Uninitialized);
        if (!r.read(raw.data(), nameLen)) {
            report(errCannotReadArchive);
            break;
        }
        const QString name = text::fromCp1257(raw);
        if (raw.startsWith(kNextDisk)) {
            // "NEXT:DISK002" leaves "002", volume 2. Anything but three digits, a number below 2,
            // or a marker before the first entry is refused.
            const QByteArray digits = raw.mid(int(sizeof(kNextDisk)) - 1);
            bool ok = digits.size() == 3;
            for (char c : digits)
                ok = ok && c >= '0' && c <= '9';
            const int disk = ok ? digits.toInt() : 0;
            if (!ok || disk < 2 || current.isEmpty()) {
                report(errInvalidArchive);
                break;
            }
            if (!r.nextVolume(disk)) {
                // With a handler set, a failed switch ends the run like a cancel, with false and
                // no error; without one, or for a stream, it is reported.
                if (r.isStream() || !OnNeedDisk)
                    report(errCannotReadArchive);
                goOn_ = false;
                break;
            }
            // Goes on with the same output file, or skips the data when out is null because the
            // entry is not being written.
            const int rc = r.section(out.get(), nullptr, current);
            if (rc > 0)
                report(rc);
            if (rc != 0)
                break;
            continue;
        }
        // Only a new name shows that the previous file is complete, since a volume marker could
        // still have continued it.
        if (const int err = finishOut()) {
            report(err);
            break;
        }
        current = name;
        qint32 date;
        if (!r.readInt(&date)) {
            report(errCannotReadArchive);
            break;
        }
        if (list)
            list->append({name, quint32(date)});
        // A name the list does not hold gets -1, which means no limit of its own.
        r.fileLimit = restoring ? listedSizes.value(raw, -1) : -1;
        r.fileWritten = 0;
        if (restoring && name == QLatin1String(kFileList)) {
            QByteArray body;
            const int rc = r.section(nullptr, &body, QString());
            if (rc != 0) {
                report(rc > 0 ? rc : errInvalidArchive);
                break;
            }
            // Starts with the list's own length because the header's total includes it too.
            qint64 sum = body.size();
            QList<QByteArray> lines = body.split('\n');
            lines.removeLast();  // only whole lines count (a list may go on in the next volume)
            for (const QByteArray &line : lines) {
                const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
                // Searched from the end, as the name in front may itself contain a tab or "=". The
                // time between the two is not used here.
                const qsizetype tab = l.lastIndexOf('\t'), eq = l.lastIndexOf('=');
                bool ok = false;
                const qint64 size = eq > tab && tab > 0 ? l.mid(eq + 1).toLongLong(&ok) : -1;
                if (!ok || size < 0)
                    continue;
                listedSizes.insert(l.left(tab), size);
                sum += size;
            }
            // Accepted only when the low 32 bits agree: listed sizes adding up to 5000000000 fit a
            // header total of 705032704, and the limit becomes 5000000000. Any other sum leaves
            // the header's limit in force.
            if (sum > headerTotal && (sum & 0xFFFFFFFFLL) == headerTotal)
                r.limit = sum;
            continue;
        }

        QString target;
        bool write = false;
        if (restoring && name != QLatin1String(kFileList)) {
            // A refused name ends the whole restore; it is not just passed over.
            const QString rel = relativeTarget(name, RestoreFullPath);
            if (rel.isEmpty()) {
                report(errCannotReadFile);
                break;
            }
            target = QDir(root).filePath(rel);
            const QFileInfo ti(target);
            // exists() follows links and is false for one that points nowhere, so links are asked
            // about separately.
            const bool exists = ti.exists() || ti.isSymLink();
            // Both sides are packed times, so the file on disk is rounded to two seconds as well
            // and a lost odd second does not make it look newer.
            const bool older = exists && toDosDateTime(ti.lastModified()) < quint32(date);
            switch (RestoreMode) {
            case rmAll: write = true; break;
            case rmNoOverwrite: write = !exists; break;
            case rmNewer: write = !exists || older; break;
            case rmExisting: write = exists; break;
            case rmExistingNewer: write = exists && older; break;
            }
            // The handler can change both the path and the decision to write, whatever RestoreMode
            // chose.
            if (OnRestoreFile) {
                QString chosen = target;
                OnRestoreFile(chosen, date, write);
                if (chosen != target) {
                    // A handler's name must stay inside the folder as well.
                    const QString cleaned = QDir::cleanPath(chosen);
                    const QString rel2 = QDir(root).relativeFilePath(cleaned);
                    // A changed path must be absolute, free of backslashes and ".." parts, and lie
                    // under root; an unchanged one has already been through relativeTarget.
                    if (chosen.contains(QLatin1Char('\\')) || nameParts(chosen).contains(QStringLiteral("..")) ||
                        !QFileInfo(cleaned).isAbsolute() || !insideFolder(root, QDir(root).filePath(rel2)) ||
                        rel2.startsWith(QLatin1String(".."))) {
                        report(errCannotReadFile);
                        break;
                    }
                    target = cleaned;
                }
            }
        }
        if (write) {
            // The folder must resolve inside the target (no symbolic link out).
            const QString folder = QFileInfo(target).absolutePath();
            // Finds the nearest folder that already exists and resolves it before mkpath runs, so
            // no folders are made through a link that leads out of root.
            QString existing = folder;
            while (!QFileInfo::exists(existing) && existing != root && existing.size() > root.size())
                existing = QFileInfo(existing).absolutePath();
            if (!insideFolder(root, QFileInfo(existing).canonicalFilePath())) {
                report(errCannotReadFile);
                break;
            }
            // A folder that cannot be made costs only this file and the restore goes on. After
            // mkpath the finished folder is resolved once more, and a target that is a link or a
            // folder ends the restore.
            if (!QDir().mkpath(folder)) {
                write = false;  // passed over
            } else if (QFileInfo(target).isSymLink() || QFileInfo(target).isDir() ||
                       !insideFolder(root, QFileInfo(folder).canonicalFilePath())) {
                report(errCannotReadFile);
                break;
            }
        }
        if (write) {
            out = std::make_unique<QFile>(target);
            if (!out->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                out.reset();
                report(errCannotReadFile);
                break;
            }
            outDate = fromDosDateTime(quint32(date));
        }
        // Called even when nothing is written, because the data must be passed to reach the next
        // entry.
        const int rc = r.section(out.get(), nullptr, name);
        if (rc > 0)
            report(rc);
        if (rc != 0)
            break;
    }
    // Closes the last file, or the one a failure or cancel left open. If an error was already
    // reported, report() keeps that one.
    if (const int err = finishOut())
        report(err);
    if (restoring && lastError_ == 0 && goOn_)
        progress(QString(), 100);
    return lastError_ == 0 && goOn_;
}

bool TBackupFile::RestoreArchive(const QString &archiveName, const QString &targetFolder) {
    const Operation op(busy_);
    if (!op.started())
        return false;
    reset();
    return runRead(archiveName, targetFolder, nullptr);
}

bool TBackupFile::ListEntries(const QString &archiveName, QList<ArchiveEntry> *entries) {
    const Operation op(busy_);
    if (!op.started())
        return false;
    reset();
    QList<ArchiveEntry> list;
    // The local list is passed even when entries is null, because a null pointer would make
    // runRead restore. After a failure the caller still gets the entries read so far.
    const bool ok = runRead(archiveName, QString(), &list);
    if (entries)
        *entries = list;
    return ok;
}

// Reads only the header and a leading file-ID list. Both results are cleared first, so they are
// empty even when another operation is running.
bool TBackupFile::ReadArchiveInfo(const QString &archiveName, QStringList *fileList, QString *title) {
    if (title)
        title->clear();
    if (fileList)
        fileList->clear();
    const Operation op(busy_);
    if (!op.started())
        return false;
    reset();
    Reader r(*this, archiveName);
    QByteArray t;
    if (!r.openWithHeader(&t, errInvalidArchive))
        return false;
    if (title)
        *title = text::fromCp1257(t);
    if (!fileList)
        return true;
    qint32 nameLen, date;
    // An archive without a list in first place is still valid: the result is true and fileList
    // stays empty.
    if (!r.readInt(&nameLen) || nameLen != qint32(sizeof(kFileList) - 1))
        return true;
    QByteArray raw(nameLen, Qt::Uninitialized);
    if (!r.read(raw.data(), nameLen) || raw != kFileList || !r.readInt(&date))
        return true;
    QByteArray body;
    // Only the part of the list in the first volume is read, since volume markers are not followed
    // here.
    const int rc = r.section(nullptr, &body, QString());
    if (rc != 0) {
        report(rc > 0 ? rc : errInvalidArchive);
        return false;
    }
    // Each result is a whole line, with the packed time and size still behind the name.
    for (const QByteArray &line : body.split('\n')) {
        QByteArray l = line;
        if (l.endsWith('\r'))
            l.chop(1);
        if (!l.isEmpty())
            fileList->append(text::fromCp1257(l));
    }
    return true;
}

}  // namespace archive
