#include "platform/ini/ini_file.h"

#include "platform/input/outside_file.h"
#include "platform/text/cp1257.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <atomic>
#include <vector>

namespace ini {
namespace {

// One line: a view of the file's text as read, or of a written line's own
// text (kept by the file object). Key and value are spans of the line. Small,
// and no string per line: a large file loads fast.
struct Line {
    const QChar *base = nullptr;
    qint32 rawLen = 0;
    qint32 keyFrom = 0;
    qint32 keyLen = 0;  // 0: not a key=value line
    qint32 valueFrom = 0;
    qint32 valueLen = 0;  // trimmed, outer quotes dropped

    QStringView raw() const { return QStringView(base, rawLen); }
    bool isKey() const { return keyLen > 0; }
    QStringView key() const { return raw().mid(keyFrom, keyLen); }
    QStringView valueView() const { return raw().mid(valueFrom, valueLen); }
    QString value() const { return valueView().toString(); }
};

// The profile functions drop one pair of matching quotes around a value.
QStringView unquote(QStringView v) {
    if (v.size() >= 2) {
        const QChar f = v.front();
        if ((f == u'"' || f == u'\'') && v.back() == f) return v.mid(1, v.size() - 2);
    }
    return v;
}

void setValueSpan(Line &l, QStringView value) {
    l.valueFrom = value.isEmpty() ? 0 : qint32(value.data() - l.base);
    l.valueLen = qint32(value.size());
}

Line parseLine(QStringView raw) {
    Line l;
    l.base = raw.data();
    l.rawLen = qint32(raw.size());
    const QStringView t = raw.trimmed();
    if (t.startsWith(u';')) return l;
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0) return l;
    const QStringView key = t.left(eq).trimmed();
    l.keyFrom = qint32(key.data() - l.base);
    l.keyLen = qint32(key.size());
    setValueSpan(l, unquote(t.mid(eq + 1).trimmed()));
    return l;
}

// The name of a section header line ("[name]"); false for other lines.
bool sectionHeader(QStringView line, QStringView *name) {
    const QStringView t = line.trimmed();
    if (!t.startsWith(u'[')) return false;
    const qsizetype close = t.indexOf(u']');
    if (close <= 0) return false;
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Each line of the text, without its line break.
template <class F>
void forEachLine(QStringView all, F f) {
    for (qsizetype from = 0; from < all.size();) {
        qsizetype end = all.indexOf(u'\n', from);
        if (end < 0) end = all.size();
        QStringView raw = all.mid(from, end - from);
        from = end + 1;
        if (raw.endsWith(u'\r')) raw.chop(1);
        f(raw);
    }
}

// Positions of named items (lines, sections) by name without regard to case;
// the first item of a name wins. Open addressing over the items' own names, so
// neither adding nor finding copies a name; a slot keeps the name's hash, so a
// probe compares names only when the hashes agree.
class NameIndex {
public:
    template <class NameOf>
    void rebuild(qsizetype count, NameOf nameOf) {
        slots_.assign(capacityFor(count), Slot{});
        used_ = 0;
        for (qsizetype i = 0; i < count; ++i) add(i, nameOf);
    }

    void reserve(qsizetype count) {
        if (capacityFor(count) > slots_.size()) grow(count);
    }

    template <class NameOf>
    void add(qsizetype item, NameOf nameOf) {
        const QStringView name = nameOf(item);
        if (name.isEmpty()) return;
        if ((used_ + 1) * 2 > qsizetype(slots_.size())) grow(used_ + 1);
        const quint32 h = hash(name);
        size_t s = h & (slots_.size() - 1);
        for (; slots_[s].item >= 0; s = (s + 1) & (slots_.size() - 1))
            if (slots_[s].hash == h && same(nameOf(slots_[s].item), name)) return;  // a repeat
        slots_[s] = Slot{h, qint32(item)};
        ++used_;
    }

    template <class NameOf>
    qsizetype find(QStringView name, NameOf nameOf) const {
        if (slots_.empty() || name.isEmpty()) return -1;
        const quint32 h = hash(name);
        for (size_t s = h & (slots_.size() - 1); slots_[s].item >= 0; s = (s + 1) & (slots_.size() - 1))
            if (slots_[s].hash == h && same(nameOf(slots_[s].item), name)) return slots_[s].item;
        return -1;
    }

private:
    struct Slot {
        quint32 hash = 0;
        qint32 item = -1;
    };

    static size_t capacityFor(qsizetype count) {
        size_t c = 16;
        while (c < size_t(count) * 2) c *= 2;
        return c;
    }
    void grow(qsizetype count) {
        std::vector<Slot> old(capacityFor(count));
        old.swap(slots_);
        for (const Slot &o : old) {
            if (o.item < 0) continue;
            size_t s = o.hash & (slots_.size() - 1);
            while (slots_[s].item >= 0) s = (s + 1) & (slots_.size() - 1);
            slots_[s] = o;
        }
    }
    // Case folding per UTF-16 unit (letters outside the basic plane with a
    // case of their own do not occur in these files); ASCII folded inline.
    static quint32 hash(QStringView s) {
        quint64 h = 1469598103934665603ull;
        for (QChar c : s) {
            char16_t u = c.unicode();
            if (u < 128) {
                if (u >= u'A' && u <= u'Z') u += 32;
            } else {
                u = c.toCaseFolded().unicode();
            }
            h = (h ^ u) * 1099511628211ull;
        }
        return quint32(h ^ (h >> 32));
    }
    static bool same(QStringView a, QStringView b) {
        return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
    }

    std::vector<Slot> slots_;
    qsizetype used_ = 0;
};

struct Section {
    QString name;
    QString header;  // the line as read
    std::vector<Line> lines;
    NameIndex keys;  // first line of each key

    auto keyOf() const {
        return [this](qsizetype i) { return lines[i].key(); };
    }
    void add(Line line) {
        lines.push_back(std::move(line));
        keys.add(qsizetype(lines.size()) - 1, keyOf());
    }
    void reindex() { keys.rebuild(qsizetype(lines.size()), keyOf()); }
    Line *find(QStringView key) {
        const qsizetype i = keys.find(key, keyOf());
        return i < 0 ? nullptr : &lines[i];
    }
    // True for the line a look-up of its key finds (not a repeat).
    bool isFirstOfKey(qsizetype i) const {
        return lines[i].isKey() && keys.find(lines[i].key(), keyOf()) == i;
    }
};

// UTF-16 code units from the given offset (an odd last byte is dropped).
QString fromUtf16(const QByteArray &bytes, qsizetype from, bool bigEndian) {
    const qsizetype n = (bytes.size() - from) / 2;
    QString out(n, Qt::Uninitialized);
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + from;
    QChar *o = out.data();
    for (qsizetype i = 0; i < n; ++i, p += 2)
        o[i] = bigEndian ? QChar(ushort(p[0] << 8 | p[1])) : QChar(ushort(p[1] << 8 | p[0]));
    return out;
}

// The text of a file by its byte-order mark; *marked tells whether it had one.
QString decode(const QByteArray &bytes, bool *marked) {
    *marked = true;
    if (bytes.startsWith("\xFF\xFE")) return fromUtf16(bytes, 2, false);
    if (bytes.startsWith("\xFE\xFF")) return fromUtf16(bytes, 2, true);
    *marked = bytes.startsWith("\xEF\xBB\xBF");
    return text::decodeUtf8OrCp1257(bytes);  // drops a UTF-8 mark itself
}

// Identity of the file on disk, so a change by another writer is noticed.
struct Stamp {
    bool exists = false;
    quint64 ino = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    bool operator==(const Stamp &o) const {
        return exists == o.exists && ino == o.ino && size == o.size && mtimeNs == o.mtimeNs;
    }
};

Stamp stampOf(const QByteArray &path) {
    Stamp s;
    struct stat st {};
    if (::stat(path.constData(), &st) == 0) {
        s.exists = true;
        s.ino = st.st_ino;
        s.size = st.st_size;
        s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    return s;
}

// Saves of INI files by this process: a reader looks at the disk again after
// any of them.
std::atomic<quint64> g_saves{0};

// The coarse clock's tick (a few milliseconds), read without a system call.
qint64 clockTick() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

QString oneLine(const QString &s) {
    QString r = s;
    r.replace(u"\r\n"_qs, u" "_qs);
    r.replace(u'\r', u' ');
    r.replace(u'\n', u' ');
    return r;
}

bool parseInteger(QStringView text, int *out) {
    const QStringView t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    int v = 0;
    if (t.startsWith(u'$')) {
        v = t.mid(1).toInt(&ok, 16);
    } else if (t.startsWith(u"0x"_qs, Qt::CaseInsensitive)) {
        v = t.mid(2).toInt(&ok, 16);
    } else if (t.startsWith(u"-0x"_qs, Qt::CaseInsensitive)) {
        v = -t.mid(3).toInt(&ok, 16);
    } else {
        v = t.toInt(&ok, 10);
    }
    if (ok) *out = v;
    return ok;
}

}  // namespace

struct IniFile::Impl {
    QString path;
    QByteArray encodedPath;
    // The disk is looked at again when the clock has ticked or this process
    // saved an INI file since: each read sees changes of other processes
    // older than a tick, without a system call per read of a large file.
    qint64 checkedTick = -1;
    quint64 checkedSaves = 0;
    bool readOk = true;
    bool marked = false;  // the file began with a byte-order mark
    Stamp stamp;
    QString text;                  // the file as read: its lines view it
    std::vector<QString> written;  // texts of lines written since: lines view them
    std::vector<Line> preamble;  // lines before the first section
    std::vector<Section> sections;
    NameIndex sectionIndex;  // first section of each name

    auto nameOf() const {
        return [this](qsizetype i) { return QStringView(sections[i].name); };
    }

    void load() {
        preamble.clear();
        sections.clear();
        sectionIndex.rebuild(0, nameOf());
        text.clear();
        written.clear();
        readOk = true;
        marked = false;
        checkedTick = clockTick();
        checkedSaves = g_saves.load(std::memory_order_relaxed);
        stamp = stampOf(encodedPath);
        if (!stamp.exists) return;
        // A settings file too is read by the rule of outside files (a .pdb
        // is chosen by the user): no pipe or device, nothing past the bound.
        const input::OutsideFile f = input::ReadOutsideFile(path);
        if (!f.ok()) {
            readOk = false;
            return;
        }
        text = decode(f.bytes, &marked);
        // The lines of each part are counted first, so that every list is
        // allocated once at its size.
        std::vector<qsizetype> counts{0};  // preamble, then each section
        QStringView name;
        forEachLine(text, [&](QStringView raw) {
            if (sectionHeader(raw, &name))
                counts.push_back(0);
            else
                ++counts.back();
        });
        preamble.reserve(counts[0]);
        sections.reserve(counts.size() - 1);
        forEachLine(text, [&](QStringView raw) {
            if (sectionHeader(raw, &name)) {
                Section &s = addSection(name.toString(), raw.toString());
                s.lines.reserve(counts[sections.size()]);
                s.keys.reserve(qsizetype(counts[sections.size()]));
            } else if (sections.empty()) {
                preamble.push_back(parseLine(raw));
            } else {
                sections.back().add(parseLine(raw));
            }
        });
    }

    // A line the program writes: the key as given, the value without trimming.
    Line writtenLine(const QString &key, const QString &value) {
        written.push_back(key + u'=' + value);
        Line l;
        l.base = written.back().constData();  // stays put while the string lives
        l.rawLen = qint32(written.back().size());
        l.keyLen = qint32(key.size());
        setValueSpan(l, unquote(l.raw().mid(key.size() + 1)));
        return l;
    }

    Section &addSection(const QString &name, const QString &header) {
        sections.push_back(Section{name, header, {}, {}});
        sectionIndex.add(qsizetype(sections.size()) - 1, nameOf());
        return sections.back();
    }

    void refreshIfChanged() {
        const qint64 tick = clockTick();
        const quint64 saves = g_saves.load(std::memory_order_relaxed);
        if (tick == checkedTick && saves == checkedSaves) return;
        checkedTick = tick;
        checkedSaves = saves;
        if (!(stampOf(encodedPath) == stamp)) load();
    }

    // The first section of the name (a repeated section is not read).
    Section *findSection(const QString &name) {
        const qsizetype i = sectionIndex.find(name, nameOf());
        return i < 0 ? nullptr : &sections[i];
    }

    static Line *findKey(Section *s, const QString &key) { return s ? s->find(key) : nullptr; }

    // Sets a key without touching the disk.
    void setKey(const QString &section, const QString &key, const QString &value) {
        const QString v = oneLine(value);
        Section *s = findSection(section);
        if (!s) s = &addSection(section, u'[' + section + u']');
        if (Line *l = findKey(s, key)) {
            *l = writtenLine(l->key().toString(), v);  // the key keeps its spelling
            return;
        }
        // New keys go after the last key line, before trailing blank lines.
        auto pos = s->lines.end();
        while (pos != s->lines.begin() && (pos - 1)->raw().trimmed().isEmpty()) --pos;
        if (pos == s->lines.end()) {
            s->add(writtenLine(key, v));
        } else {
            s->lines.insert(pos, writtenLine(key, v));
            s->reindex();  // the lines after it moved
        }
    }

    // Removes the section, or only its keys not in keep; false when nothing went.
    bool eraseSectionKeys(const QString &section, const QStringList &keep) {
        auto named = [&](const Section &x) { return x.name.compare(section, Qt::CaseInsensitive) == 0; };
        if (keep.isEmpty()) {
            if (std::erase_if(sections, named) == 0) return false;
            sectionIndex.rebuild(qsizetype(sections.size()), nameOf());
            return true;
        }
        bool any = false;
        for (Section &x : sections) {
            if (!named(x)) continue;
            const auto removed = std::erase_if(x.lines, [&](const Line &l) {
                return l.isKey() && !keep.contains(l.key().toString(), Qt::CaseInsensitive);
            });
            if (removed == 0) continue;
            x.reindex();
            any = true;
        }
        return any;
    }

    // Removes every line of the key; false when there was none.
    bool removeKey(const QString &section, const QString &key) {
        Section *s = findSection(section);
        if (!s) return false;
        const auto removed = std::erase_if(s->lines, [&](const Line &l) {
            return l.isKey() && l.key().compare(key, Qt::CaseInsensitive) == 0;
        });
        if (removed == 0) return false;
        s->reindex();
        return true;
    }

    bool save() {
        QString out;
        auto put = [&out](QStringView l) {
            out += l;
            out += u'\n';
        };
        for (const auto &l : preamble) put(l.raw());
        for (const auto &s : sections) {
            put(s.header);
            for (const auto &l : s.lines) put(l.raw());
        }
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return false;
        // A file that named its encoding keeps a mark (now UTF-8's).
        if (marked) f.write("\xEF\xBB\xBF");
        f.write(out.toUtf8());
        if (!f.commit()) return false;
        stamp = stampOf(encodedPath);
        checkedSaves = ++g_saves;
        return true;
    }
};

IniFile::IniFile(const QString &path) : d(std::make_unique<Impl>()) {
    d->path = path;
    d->encodedPath = QFile::encodeName(path);
    d->load();
}

IniFile::~IniFile() = default;

QString IniFile::path() const { return d->path; }

bool IniFile::fileExists() const { return QFileInfo::exists(d->path); }

bool IniFile::readOk() const {
    d->refreshIfChanged();
    return d->readOk;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const {
    d->refreshIfChanged();
    const Line *l = Impl::findKey(d->findSection(section), key);
    return l ? l->value() : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const {
    d->refreshIfChanged();
    const Line *l = Impl::findKey(d->findSection(section), key);
    int v = def;
    if (!l || !parseInteger(l->valueView(), &v)) return def;
    return v;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const {
    d->refreshIfChanged();
    return Impl::findKey(d->findSection(section), key) != nullptr;
}

bool IniFile::sectionExists(const QString &section) const {
    d->refreshIfChanged();
    return d->findSection(section) != nullptr;
}

QStringList IniFile::sections() const {
    d->refreshIfChanged();
    QStringList out;
    for (const Section &s : d->sections)
        if (d->findSection(s.name) == &s) out << s.name;
    return out;
}

namespace {
// One item per key of the section (its first line), in file order; none
// when the section is missing.
template <class Out, class Make>
Out perKey(const Section *s, Make make) {
    Out out;
    if (!s) return out;
    out.reserve(qsizetype(s->lines.size()));
    for (qsizetype i = 0; i < qsizetype(s->lines.size()); ++i)
        if (s->isFirstOfKey(i)) out.append(make(s->lines[i]));
    return out;
}
}  // namespace

QList<IniFile::Entry> IniFile::entries(const QString &section) const {
    d->refreshIfChanged();
    return perKey<QList<Entry>>(d->findSection(section),
                                [](const Line &l) { return Entry{l.key().toString(), l.value()}; });
}

QStringList IniFile::keys(const QString &section) const {
    d->refreshIfChanged();
    return perKey<QStringList>(d->findSection(section), [](const Line &l) { return l.key().toString(); });
}

QStringList IniFile::sectionLines(const QString &section) const {
    d->refreshIfChanged();
    return perKey<QStringList>(d->findSection(section), [](const Line &l) {
        QString line;
        line.reserve(l.keyLen + 1 + l.valueLen);
        line.append(l.key()).append(u'=').append(l.valueView());
        return line;
    });
}

// Each plain write is a locked read-modify-write of its own: a key another
// process wrote meanwhile survives it.
bool IniFile::writeString(const QString &section, const QString &key, const QString &value) {
    Changes c;
    c.writeString(section, key, value);
    return update(c) == UpdateResult::Done;
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value) {
    return writeString(section, key, value ? u"1"_qs : u"0"_qs);
}

bool IniFile::deleteKey(const QString &section, const QString &key) {
    Changes c;
    c.deleteKey(section, key);
    return update(c) == UpdateResult::Done;
}

bool IniFile::eraseSection(const QString &section) {
    Changes c;
    c.eraseSection(section);
    return update(c) == UpdateResult::Done;
}

void IniFile::reload() { d->load(); }

void IniFile::Changes::writeString(const QString &section, const QString &key, const QString &value) {
    items_.append(Item{section, key, value, false, false, {}});
}

void IniFile::Changes::writeInteger(const QString &section, const QString &key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::Changes::writeBool(const QString &section, const QString &key, bool value) {
    writeString(section, key, value ? u"1"_qs : u"0"_qs);
}

void IniFile::Changes::deleteKey(const QString &section, const QString &key) {
    items_.append(Item{section, key, QString(), true, false, {}});
}

void IniFile::Changes::eraseSection(const QString &section, const QStringList &keep) {
    items_.append(Item{section, QString(), QString(), false, true, keep});
}

QString IniFile::lockPathFor(const QString &path) { return path + u".lck"_qs; }

namespace {

// An exclusive OFD lock on a whole file: bound to the open, so it conflicts
// with other opens of this process too and vanishes with the process.
class IniFileLock {
public:
    ~IniFileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing the open drops its lock
    }
    IniFile::UpdateResult acquire(const QString &path, int waitMs) {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) return IniFile::UpdateResult::NoLock;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return IniFile::UpdateResult::Done;
            if (errno != EAGAIN && errno != EACCES && errno != EINTR) return IniFile::UpdateResult::NoLock;
            if (std::chrono::steady_clock::now() >= deadline) return IniFile::UpdateResult::Busy;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    int fd_ = -1;
};

}  // namespace

IniFile::UpdateResult IniFile::update(const Changes &changes, const UpdateOptions &options) {
    IniFileLock lock;
    if (const UpdateResult r = lock.acquire(lockPathFor(d->path), options.waitMs); r != UpdateResult::Done)
        return r;
    d->load();
    if (!d->readOk) return UpdateResult::Unreadable;
    if (options.afterRead) options.afterRead();
    bool changed = false;
    for (const Changes::Item &c : changes.items()) {
        if (c.eraseSection) {
            changed = d->eraseSectionKeys(c.section, c.keep) || changed;
        } else if (c.remove) {
            changed = d->removeKey(c.section, c.key) || changed;
        } else {
            d->setKey(c.section, c.key, c.value);
            changed = true;
        }
    }
    if (changed && !d->save()) {
        d->load();  // the object shows the file as it stayed
        return UpdateResult::WriteFailed;
    }
    return UpdateResult::Done;
}

}  // namespace ini
