// Backup archives: many files in one stream (a header, then per file its
// name, its MS-DOS file date and its data in blocks of at most 16384 bytes,
// each a zlib stream or stored), optionally spread over volume files
// (archive.bck, archive.002, ...). Older archives whose blocks are LZRW1-KH
// ("ECS" sections) are read, never written.
//
// Platform code: no message boxes. Errors go to OnError (and LastError());
// without OnNeedDisk the writer goes on to the next volume in the same folder
// and the reader stops when that volume is missing. The callbacks are the
// place to let window messages through.
//
// The archive attribute does not exist here: bmIncremental stores every file
// and SetArchiveFlag changes nothing.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;

namespace archive {

enum TBackupMode { bmAll, bmIncremental };
enum TCompressionLevel { clFastest, clNone, clDefault, clMax };
enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };

// Error numbers of the component.
enum BackupError {
    errNone = 0,
    errCannotReadFile = 1,
    errOverwriteFailed = 2,
    errCannotReadArchive = 3,
    errCannotWriteArchive = 4,
    errInvalidArchive = 5,
    errCompression = 6,
    errFileIdList = 7,
};

// The component's own text of an error number ("Cannot read file", ...).
QString ErrorText(int error);
// The question of a missing volume ("Please insert disk 2 and click OK to continue.").
QString NeedDiskText(int disk);

// A file to store: the name written into the archive (a full path; stored in
// lower case) and the file its bytes come from.
struct ArchiveSource {
    QString storedName;
    QString sourceFile;
};

struct ArchiveEntry {
    QString name;        // as stored ("FILE:LIST" for the file-ID list)
    quint32 fileDate = 0;  // MS-DOS packed date and time
};

// MS-DOS packed date (high word) and time (low word) of a local time and back
// (two-second steps; an invalid packed value gives an invalid QDateTime).
quint32 toDosDateTime(const QDateTime &dt);
QDateTime fromDosDateTime(quint32 packed);

class TBackupFile {
public:
    using ProgressHandler = std::function<void(const QString &fileName, int percent, bool &continueWork)>;
    using NeedDiskHandler = std::function<void(int diskId, bool &continueWork)>;
    using RestoreFileHandler = std::function<void(QString &fileName, qint32 fileDate, bool &doRestore)>;
    using ErrorHandler = std::function<void(int error, const QString &errorText)>;

    TBackupFile();
    ~TBackupFile();
    TBackupFile(const TBackupFile &) = delete;
    TBackupFile &operator=(const TBackupFile &) = delete;

    static QString Version() { return QStringLiteral("3.00"); }

    QString BackupTitle;
    TCompressionLevel CompressionLevel = clDefault;
    TRestoreMode RestoreMode = rmAll;
    qint64 MaxSize = 0;  // largest volume in bytes; 0 one volume
    bool SetArchiveFlag = false;
    bool RestoreFullPath = false;
    bool SaveFileID = false;
    ProgressHandler OnProgress;
    NeedDiskHandler OnNeedDisk;
    RestoreFileHandler OnRestoreFile;
    ErrorHandler OnError;

    TBackupMode BackupMode() const { return mode_; }
    // bmIncremental also sets SetArchiveFlag.
    void setBackupMode(TBackupMode mode);

    // The device the archive name ":STREAM" stands for (not owned; no volumes).
    void setStream(QIODevice *stream) { stream_ = stream; }

    // Stores the files matching the masks (an item ending in "/s" also
    // searches subfolders). True when the archive was completed; it is written
    // under temporary names and put in place only then.
    bool BackupFiles(const QStringList &masks, const QString &archiveName);
    // Stores the files given, each under its stored name.
    bool BackupFiles(const QList<ArchiveSource> &files, const QString &archiveName);

    // Writes the entries into the target folder (required): the file part of
    // each stored name, or with RestoreFullPath the stored path without its
    // drive. A name that would land outside the folder is error 1. True when
    // no error occurred and nothing cancelled; a missing archive gives false
    // without an error.
    bool RestoreArchive(const QString &archiveName, const QString &targetFolder);

    // Title, total size and file count of the archive, and the lines of the
    // file-ID list when the archive starts with one. False (title empty) when
    // the archive is missing or reported unreadable.
    bool ReadArchiveInfo(const QString &archiveName, QStringList *fileList, QString *title);

    // The entries of the archive over all its volumes, their data read past
    // (volume questions as in a restore). False after a reported error.
    bool ListEntries(const QString &archiveName, QList<ArchiveEntry> *entries);

    int LastError() const { return lastError_; }
    qint64 TotalSize() const { return totalSize_; }
    int FileCount() const { return fileCount_; }
    int VolumeNumber() const { return volume_; }
    bool Busy() const { return busy_; }

private:
    struct Writer;
    struct Reader;
    void reset();
    void report(int error);
    bool progress(const QString &fileName, int percent);
    bool runRead(const QString &archiveName, const QString &targetFolder, QList<ArchiveEntry> *list);

    TBackupMode mode_ = bmAll;
    QIODevice *stream_ = nullptr;
    int lastError_ = 0;
    bool busy_ = false;
    bool goOn_ = true;
    qint64 totalSize_ = 0;
    qint64 done_ = 0;
    int fileCount_ = 0;
    int volume_ = 1;
};

}  // namespace archive
