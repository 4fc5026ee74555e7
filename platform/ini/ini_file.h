// INI files with the semantics of the old Windows profile functions: sections
// and keys matched without regard to case, order kept, a missing file reads as
// empty, booleans as integers. A byte-order mark decides the encoding (UTF-8,
// UTF-16 LE or BE); without one a file is read as UTF-8, or as Windows-1257
// when it is not valid UTF-8. Files are written as UTF-8 (with a UTF-8 mark
// when the file had a mark). Look-ups by section and key are hashed, so large
// sections read in linear time. Reads see the file on disk: it is looked at
// again after any INI write of this process, else once per clock tick (a few
// milliseconds).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace ini {

class IniFile {
public:
    explicit IniFile(const QString &path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    QString path() const;
    bool fileExists() const;
    // False when the file exists but could not be read (it then reads as empty).
    bool readOk() const;

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    // Integer of the text; the default when missing or not a number.
    int readInteger(const QString &section, const QString &key, int def) const;
    // Read as an integer: 0 false, any other number true, else the default.
    bool readBool(const QString &section, const QString &key, bool def) const;
    bool valueExists(const QString &section, const QString &key) const;
    bool sectionExists(const QString &section) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    // "key=value" lines of a section, in file order.
    QStringList sectionLines(const QString &section) const;
    // The keys of a section with their values, in file order; a repeated key
    // once, with the value of its first line (the one readString gives).
    struct Entry {
        QString key;
        QString value;
    };
    QList<Entry> entries(const QString &section) const;

    // Writes go to the file at once (as the profile functions did), each as
    // an update() of its own, so they never undo another process's keys.
    // False when the update was not done (see UpdateResult); use update()
    // to write several keys together or to know why.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);  // 1 / 0
    bool deleteKey(const QString &section, const QString &key);
    bool eraseSection(const QString &section);

    // Re-reads the file from disk.
    void reload();

    // Keys to write or delete in one update, applied in the order given.
    class Changes {
    public:
        void writeString(const QString &section, const QString &key, const QString &value);
        void writeInteger(const QString &section, const QString &key, int value);
        void writeBool(const QString &section, const QString &key, bool value);  // 1 / 0
        void deleteKey(const QString &section, const QString &key);
        // Every key of the section as the update finds it, but those in keep.
        void eraseSection(const QString &section, const QStringList &keep = {});
        bool isEmpty() const { return items_.isEmpty(); }

        struct Item {
            QString section;
            QString key;
            QString value;
            bool remove = false;
            bool eraseSection = false;
            QStringList keep;
        };
        const QList<Item> &items() const { return items_; }

    private:
        QList<Item> items_;
    };

    enum class UpdateResult {
        Done,
        Busy,         // another process held the lock for the whole wait
        NoLock,       // the lock file beside the file could not be made
        Unreadable,   // the file exists but could not be read: left as it is
        WriteFailed,  // the new file could not be written: the old one stays
    };

    struct UpdateOptions {
        int waitMs = 3000;
        // Called with the lock held, after the re-read and before the write:
        // it may read the file as it is now and add to the changes.
        std::function<void()> afterRead;
    };

    // A read-modify-write that other processes doing the same cannot split:
    // takes an exclusive lock on "<file>.lck" beside the file (waiting up to
    // waitMs), re-reads the file, applies exactly these changes, replaces the
    // file atomically and lets go. Keys written by others meanwhile survive.
    [[nodiscard]] UpdateResult update(const Changes &changes) { return update(changes, UpdateOptions()); }
    [[nodiscard]] UpdateResult update(const Changes &changes, const UpdateOptions &options);
    // The lock file used by update() for the file at the path.
    static QString lockPathFor(const QString &path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace ini
