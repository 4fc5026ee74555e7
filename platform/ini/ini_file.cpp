#include "platform/ini/ini_file.h"

#include "platform/text/cp1257.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <vector>

namespace ini {
namespace {

struct Line {
    QString raw;    // as read (kept for comments and foreign lines)
    QString key;    // empty for lines that are not key=value
    QString value;  // trimmed, outer quotes dropped
};

struct Section {
    QString name;
    QString header;  // the line as read
    std::vector<Line> lines;
};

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

Stamp stampOf(const QString &path) {
    Stamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        s.exists = true;
        s.ino = st.st_ino;
        s.size = st.st_size;
        s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    return s;
}

// The profile functions drop one pair of matching quotes around a value.
QString unquote(const QString &v) {
    if (v.size() >= 2) {
        const QChar f = v.front();
        if ((f == u'"' || f == u'\'') && v.back() == f) return v.mid(1, v.size() - 2);
    }
    return v;
}

QString oneLine(const QString &s) {
    QString r = s;
    r.replace(u"\r\n"_qs, u" "_qs);
    r.replace(u'\r', u' ');
    r.replace(u'\n', u' ');
    return r;
}

bool parseInteger(const QString &text, int *out) {
    const QString t = text.trimmed();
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
    bool readOk = true;
    Stamp stamp;
    std::vector<Line> preamble;  // lines before the first section
    std::vector<Section> sections;

    void load() {
        preamble.clear();
        sections.clear();
        readOk = true;
        stamp = stampOf(path);
        if (!stamp.exists) return;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            readOk = false;
            return;
        }
        const QString content = text::decodeUtf8OrCp1257(f.readAll());
        const QStringList lines = content.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QString raw = lines.at(i);
            if (raw.endsWith(u'\r')) raw.chop(1);
            // The split leaves one empty piece after a final line break.
            if (i == lines.size() - 1 && raw.isEmpty()) break;
            const QString t = raw.trimmed();
            if (t.startsWith(u'[')) {
                const qsizetype close = t.indexOf(u']');
                if (close > 0) {
                    sections.push_back(Section{t.mid(1, close - 1).trimmed(), raw, {}});
                    continue;
                }
            }
            Line line{raw, {}, {}};
            if (!t.startsWith(u';')) {
                const qsizetype eq = t.indexOf(u'=');
                if (eq > 0) {
                    line.key = t.left(eq).trimmed();
                    line.value = unquote(t.mid(eq + 1).trimmed());
                }
            }
            if (sections.empty())
                preamble.push_back(line);
            else
                sections.back().lines.push_back(line);
        }
    }

    void refreshIfChanged() {
        if (!(stampOf(path) == stamp)) load();
    }

    Section *findSection(const QString &name) {
        for (auto &s : sections)
            if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
        return nullptr;
    }

    static Line *findKey(Section *s, const QString &key) {
        if (!s) return nullptr;
        for (auto &l : s->lines)
            if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0) return &l;
        return nullptr;
    }

    void save() {
        QString out;
        auto put = [&out](const QString &l) {
            out += l;
            out += u'\n';
        };
        for (const auto &l : preamble) put(l.raw);
        for (const auto &s : sections) {
            put(s.header);
            for (const auto &l : s.lines) put(l.raw);
        }
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write(out.toUtf8());
        if (f.commit()) stamp = stampOf(path);
    }
};

IniFile::IniFile(const QString &path) : d(std::make_unique<Impl>()) {
    d->path = path;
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
    return l ? l->value : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const {
    int v = def;
    if (!parseInteger(readString(section, key), &v)) return def;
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
    for (const auto &s : d->sections) {
        bool seen = false;
        for (const auto &o : out)
            if (o.compare(s.name, Qt::CaseInsensitive) == 0) seen = true;
        if (!seen) out << s.name;
    }
    return out;
}

QStringList IniFile::keys(const QString &section) const {
    d->refreshIfChanged();
    QStringList out;
    const Section *s = d->findSection(section);
    if (!s) return out;
    for (const auto &l : s->lines) {
        if (l.key.isEmpty()) continue;
        if (!out.contains(l.key, Qt::CaseInsensitive)) out << l.key;
    }
    return out;
}

QStringList IniFile::sectionLines(const QString &section) const {
    QStringList out;
    for (const QString &k : keys(section)) out << k + u'=' + readString(section, k);
    return out;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value) {
    d->load();  // another writer may have changed the file since
    if (!d->readOk) return;  // never replace a file we could not read
    const QString v = oneLine(value);
    Section *s = d->findSection(section);
    if (!s) {
        d->sections.push_back(Section{section, u'[' + section + u']', {}});
        s = &d->sections.back();
    }
    const QString stored = key + u'=' + v;
    if (Line *l = Impl::findKey(s, key)) {
        l->raw = l->key + u'=' + v;  // the key keeps its spelling
        l->value = unquote(v);
    } else {
        // New keys go after the last key line, before trailing blank lines.
        auto pos = s->lines.end();
        while (pos != s->lines.begin() && (pos - 1)->raw.trimmed().isEmpty()) --pos;
        s->lines.insert(pos, Line{stored, key, unquote(v)});
    }
    d->save();
}

void IniFile::writeInteger(const QString &section, const QString &key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value) {
    writeString(section, key, value ? u"1"_qs : u"0"_qs);
}

void IniFile::deleteKey(const QString &section, const QString &key) {
    d->load();
    if (!d->readOk) return;
    Section *s = d->findSection(section);
    if (!s) return;
    bool changed = false;
    for (auto it = s->lines.begin(); it != s->lines.end();) {
        if (!it->key.isEmpty() && it->key.compare(key, Qt::CaseInsensitive) == 0) {
            it = s->lines.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed) d->save();
}

void IniFile::eraseSection(const QString &section) {
    d->load();
    if (!d->readOk) return;
    const auto before = d->sections.size();
    std::erase_if(d->sections, [&](const Section &s) {
        return s.name.compare(section, Qt::CaseInsensitive) == 0;
    });
    if (d->sections.size() != before) d->save();
}

void IniFile::reload() { d->load(); }

}  // namespace ini
