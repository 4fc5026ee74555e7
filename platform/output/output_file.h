// Every file a user names as an output (exports, workbooks, CSV and line
// files, PDFs, e-mail files, backup archives) is written through OutputFile:
// the target is checked first (never a directory, a device or a symbolic link,
// a catalog, journal or lock file of the data engine, a .pdb or another
// settings file of the program), the content goes into a new file beside it,
// and only a complete, synced file is renamed over the target. A failure at any step leaves the
// target as it was and says why in errorString().
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <memory>

class QIODevice;

namespace output {

enum class Refusal {
    None,
    Empty,         // no file name
    Directory,     // an existing directory
    NotPlainFile,  // a device, pipe, socket or symbolic link
    EngineFile,    // a catalog, journal or lock file of the data engine
    SettingsFile,  // a .pdb or a settings file the program keeps
};

// Why the path may not take an output; Refusal::None when it may.
Refusal checkTarget(const QString &path);
// The message for a refusal, naming the path.
QString refusalText(Refusal refusal, const QString &path);

// A settings file of the program (Tarvel.ini, KINT.INI, ...): never an
// output. Any file named *.pdb is one without being registered.
void protectSettingsFile(const QString &path);

class OutputFile {
public:
    // permissions: those of the written file; when none are given an
    // existing target keeps its own and a new one gets the user's default.
    explicit OutputFile(const QString &target, QFileDevice::Permissions permissions = {});
    ~OutputFile();  // what was not committed is removed; the target stays as it was
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Checks the target and makes the new file beside it.
    bool open();
    // Where to write after open().
    QIODevice *device();
    // For writers that take a file name (a workbook or PDF library): the new
    // file, to be written over by them. Empty before open().
    QString tempPath() const;
    // Writes to device(); false (and errorString) on a short write.
    bool write(const QByteArray &bytes);
    // Flushes and syncs what was written, then renames it over the target.
    // keepExisting: an existing target is not replaced (false, targetExists()).
    bool commit(bool keepExisting = false);
    void cancel();

    QString target() const;        // as given
    QString errorString() const;   // the message for the last failure
    Refusal refusal() const;       // set when open() refused the target
    int systemError() const;       // errno of the last failure, 0 for a refusal
    QString reason() const;        // the refusal, or the system's words for the failure
    bool targetExists() const;     // commit(keepExisting) found the target

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The whole content in one step through an OutputFile; *error gets the message.
bool writeFile(const QString &target, const QByteArray &bytes, QString *error = nullptr,
               QFileDevice::Permissions permissions = {});

}  // namespace output
