// The case-insensitive order: the Lithuanian collation of the desktop's ICU
// (QCollator for lt_LT, secondary strength) through real indexes, filters on
// it, and the rebuild of indexes made with the order of the first versions.
#include "db_test_util.h"

#include "platform/db/collation.h"
#include "platform/db/db_internal.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <random>

#include <unistd.h>

using namespace dbtest;
using db::Condition;
using db::FieldType;

namespace {

QCollator ltCollator() {
    QCollator c{QLocale(QLocale::Lithuanian, QLocale::Lithuania)};
    c.setCaseSensitivity(Qt::CaseInsensitive);  // secondary strength
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
}

const char *const kSample[] = {
    "aa",      "Ąa",     "ąsotis",  "avis",   "azotas",  "ąžuolas",  "ąžuolynas", "ciklas",
    "Čiurlionis", "dėžė", "ėjimas", "ęsti",   "ešerys",  "įėjimas",  "ietis",     "yla",
    "ilgas",   "Yolanda", "jonas",  "Kazys",  "saulė",   "šaltis",   "tyla",      "ųjų",
    "ūkis",    "ungurys", "vilkas", "Zarasai", "zuikis", "žemė",     "žuvis"};

// Names of clients and goods from the neighbours and trading partners.
const char *const kForeign[] = {
    "Ozoliņš", "Bērziņš", "Kalniņa", "Ģirts", "Ķemeri", "Ļaudona", "Ŗūjiena", "Łukasz", "Wałęsa",
    "Żółć", "Źródło", "Ćwiek", "Śliwa", "Łódź", "Lodz", "Müller", "Mueller", "Muller", "Straße",
    "Strasse", "Öztürk", "Ångström", "Ærø", "Aero", "Øster", "Oster", "Œuvre", "Oeuvre", "Ðorđe",
    "Dorde", "Façade", "Facade", "Señor", "Senor", "Élise", "Elise", "élan", "Ÿvonne", "þorn",
    "Иванов", "Ёлкин", "Елкин", "Щукин", "Шукин", "Юрьев", "Яковлев", "Ъгъл", "Ырыс", "Эмма",
    "Євген", "Ґанок", "Іван", "Їжак", "Ўзбек", "Алёна", "Алена", "Αθήνα", "Ωμέγα",
};

// Letters of the generated words, grouped so that a word mostly keeps to one
// script, and pairs whose letters tie on their primary weight are frequent.
const char *const kLetterSets[] = {
    "aąbcčdeęėfghiįyjklmnoprsštuųūvzžAĄBCČDEĘĖFGHIĮYJKLMNOPRSŠTUŲŪVZŽ",
    "aąeęėiįyuųūAĄEĘĖIĮYUŲŪ",
    "aąiyeėAĄIYEĖ",
    "àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþßÿÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞaeiouny",
    "āēģīķļņōŗūłńśźżćĀĒĢĪĶĻŅŌŖŪŁŃŚŹŻĆaeilnsz",
    "абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
    "qwxQWXabc",
};
const char kOthers[] = " -.,'\"()/&„“0123456789";

std::vector<QString> generatedWords(int count) {
    std::mt19937 rng(1257);
    std::vector<QList<uint>> sets;
    for (const char *s : kLetterSets)
        sets.push_back(QString::fromUtf8(s).toUcs4());
    const QList<uint> others = QString::fromUtf8(kOthers).toUcs4();
    auto pick = [&](const QList<uint> &from) {
        return from[std::uniform_int_distribution<int>(0, int(from.size()) - 1)(rng)];
    };
    std::vector<QString> out;
    while (int(out.size()) < count) {
        const QList<uint> &letters = sets[rng() % sets.size()];
        const int length = 1 + int(rng() % 7);
        QList<uint> word;
        for (int i = 0; i < length; ++i)
            word << (rng() % 6 == 0 ? pick(others) : pick(letters));
        out.push_back(QString::fromUcs4(reinterpret_cast<const char32_t *>(word.constData()), word.size()));
    }
    return out;
}

// Texts whose place the engine chooses on purpose unlike ICU: none so far.
const QSet<QString> kDocumentedDifferences;

class CollationTest : public DbTest {
protected:
    // The texts walked through a case-insensitive index of a new table.
    QStringList throughIndex(const QStringList &texts) {
        db::TableDef def;
        def.fields = {fieldDef("Nr", FieldType::Integer), fieldDef("Pavad", FieldType::Alpha, 80)};
        def.indexes = {primaryIndex({"Nr"}), secondaryIndex("Pavad", {"Pavad"}, true)};
        const QString name = QStringLiteral("t%1").arg(++tables_);
        db::Folder::createTable(folder, name, def);
        db::Table t(folder, name);
        t.open();
        int nr = 0;
        for (const QString &s : texts)
            t.appendRecord({++nr, s});
        t.setIndex("Pavad");
        return walkAll(t, "Pavad");
    }

private:
    int tables_ = 0;
};

// Lists compared as one line, so that a failure reads.
std::string line(const QStringList &l) { return l.join(u" | ").toStdString(); }

QStringList fromUtf8(const auto &list) {
    QStringList out;
    for (const char *s : list)
        out << QString::fromUtf8(s);
    return out;
}

TEST_F(CollationTest, TheLocaleCollatorOfThisMachineIsTheReference) {
    // Without ICU's Lithuanian data the comparisons below prove nothing.
    const QCollator c = ltCollator();
    EXPECT_LT(c.compare(u"azotas"_qs, u"ąžuolas"_qs), 0);
    EXPECT_LT(c.compare(u"ąsotis"_qs, u"avis"_qs), 0);
    EXPECT_LT(c.compare(u"yla"_qs, u"ilgas"_qs), 0);
    EXPECT_LT(c.compare(u"zuikis"_qs, u"žemė"_qs), 0);
    EXPECT_EQ(c.compare(u"ŽEMĖ"_qs, u"žemė"_qs), 0);
}

TEST_F(CollationTest, SampleSortsAsTheLithuanianStandard) {
    const QStringList expected = fromUtf8(kSample);
    QStringList shuffled = expected;
    std::mt19937 rng(7);
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    EXPECT_EQ(line(throughIndex(shuffled)), line(expected));
}

// Every neighbouring pair of the walk is in the collator's order, and the
// walk holds every text: the index gives exactly the collator's order (texts
// the collator holds equal may come in any order).
TEST_F(CollationTest, GeneratedAndForeignWordsSortAsTheLocaleCollator) {
    QStringList texts = fromUtf8(kSample) + fromUtf8(kForeign);
    for (const QString &w : generatedWords(600))
        texts << w;
    const QStringList walked = throughIndex(texts);
    ASSERT_EQ(walked.size(), texts.size());
    QStringList a = walked, b = texts;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    ASSERT_EQ(a, b);

    const QCollator c = ltCollator();
    int checked = 0;
    for (qsizetype i = 1; i < walked.size(); ++i) {
        const QString &x = walked[i - 1], &y = walked[i];
        if (kDocumentedDifferences.contains(x) || kDocumentedDifferences.contains(y))
            continue;
        ++checked;
        EXPECT_LE(c.compare(x, y), 0) << x.toStdString() << " | " << y.toStdString();
    }
    EXPECT_GT(checked, 600);

    // Equal keys are exactly the texts the collator holds equal.
    for (qsizetype i = 1; i < walked.size(); ++i) {
        const QByteArray x = walked[i - 1].toUtf8(), y = walked[i].toUtf8();
        EXPECT_EQ(db::detail::ltCompare(x.constData(), int(x.size()), y.constData(), int(y.size())) == 0,
                  c.compare(walked[i - 1], walked[i]) == 0)
            << x.constData() << " | " << y.constData();
    }
}

TEST_F(CollationTest, SecondaryDifferencesCountOnlyWhenAllLettersTie) {
    struct Case {
        const char *a, *b;
        int order;  // sign of a against b
    } cases[] = {
        {"ąsotis", "azotas", -1},     // letters first: s before z
        {"aa", "Ąa", -1},             // then the ogonek
        {"Ąa", "ąA", 0},              // case never counts
        {"yla", "ilgas", -1},         // y is i
        {"yla", "ila", 1},            // ... after it
        {"cz", "č", -1},              // č is a letter of its own
        {"š", "sz", 1},
        {"ėa", "ęa", 1},
        {"a\u0328", "ą", 0},          // a written apart from its ogonek
        {"c\u030Ca", "ča", 0},
        {"ab", "a b", 1},             // blanks weigh before letters
        {"a1", "aa", -1},             // digits before letters
        {"a10", "a9", -1},            // digits one by one
        {"", "a", -1},
        {"z", "ž", -1},
        {"ž", "ъ", -1},               // Cyrillic after Latin
        {"straße", "strasse", 1},
        {"ü", "u", 1},
        {"l\u00B7a", "ŀA", 0},         // l· is ŀ: l with a mark
        {"ŀ$", "l‰", 1},
        {"l\u0301\u00B7", "ĺa", -1},     // ... not after another mark
    };
    for (const Case &c : cases) {
        const QByteArray a = QByteArray(c.a), b = QByteArray(c.b);
        const int got = db::detail::ltCompare(a.constData(), int(a.size()), b.constData(), int(b.size()));
        EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " | " << c.b;
        const int reverse = db::detail::ltCompare(b.constData(), int(b.size()), a.constData(), int(a.size()));
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.order) << c.a << " | " << c.b;
        const int icu = ltCollator().compare(QString::fromUtf8(a), QString::fromUtf8(b));
        EXPECT_EQ((icu > 0) - (icu < 0), c.order) << c.a << " | " << c.b;
    }
}

// Texts of the letters, marks, punctuation and currency signs of European
// names, compared in pairs. Outside these (Latin letters with hooks of
// Latin Extended-B, medieval letters, letter-like symbols, archaic Greek and
// Cyrillic, other scripts) the engine puts a character after every letter by
// its code, where ICU gives it a place of its own.
TEST_F(CollationTest, RandomTextsCompareAsTheLocaleCollator) {
    const std::pair<char32_t, char32_t> ranges[] = {
        {0x20, 0x7E},     {0xA0, 0x17F},    {0x300, 0x362},   {0x386, 0x3CE},
        {0x400, 0x45F},   {0x490, 0x491},   {0x1E00, 0x1E99}, {0x1EA0, 0x1EF9},
        {0x2010, 0x2027}, {0x2030, 0x205E}, {0x20A0, 0x20C0}, {0x01, 0x1F}};
    std::mt19937 rng(99);
    auto text = [&] {
        QString s;
        for (int i = 0, n = 1 + int(rng() % 3); i < n; ++i) {
            // Half the characters ASCII: the fast path meets the slow one.
            const auto &r = rng() % 2 ? ranges[0] : ranges[rng() % std::size(ranges)];
            const char32_t cp = r.first + char32_t(rng() % (r.second - r.first + 1));
            s += QString::fromUcs4(&cp, 1);
        }
        return s;
    };
    const QCollator c = ltCollator();
    int differ = 0;
    for (int n = 0; n < 100000 && differ < 10; ++n) {
        const QString x = text(), y = text();
        const QByteArray a = x.toUtf8(), b = y.toUtf8();
        const int got = db::detail::ltCompare(a.constData(), int(a.size()), b.constData(), int(b.size()));
        const int want = c.compare(x, y);
        if ((got > 0) - (got < 0) != (want > 0) - (want < 0)) {
            ++differ;
            ADD_FAILURE() << a.constData() << " | " << b.constData() << ": " << got << " against " << want;
        }
    }
}

Condition ciEq(const QString &field, const QString &value) {
    Condition c = Condition::eq(field, value);
    c.caseInsensitive = true;
    return c;
}

TEST_F(CollationTest, CaseInsensitiveFiltersMatchWholeLettersOfTheOrder) {
    db::TableDef def;
    def.fields = {fieldDef("Nr", FieldType::Integer), fieldDef("Pavad", FieldType::Alpha, 40)};
    def.indexes = {primaryIndex({"Nr"})};
    db::Folder::createTable(folder, "klientai", def);
    db::Table t(folder, "klientai");
    t.open();
    const char *const names[] = {"Ąžuolas", "azotas", "ČESNAKAS", "cukrus", "Yla", "ilgas",
                                 "Saulė", "Kūlis", "a\u0328sotis", "Straße"};
    int nr = 0;
    for (const char *n : names)
        t.appendRecord({++nr, QString::fromUtf8(n)});
    struct Case {
        Condition cond;
        QList<int> expected;
    } cases[] = {
        {Condition::startsWith("Pavad", u"ą"_qs, true), {1, 9}},
        {Condition::startsWith("Pavad", u"A"_qs, true), {2}},
        {Condition::startsWith("Pavad", u"č"_qs, true), {3}},
        {Condition::startsWith("Pavad", u"c"_qs, true), {4}},
        {Condition::startsWith("Pavad", u"y"_qs, true), {5}},
        {Condition::startsWith("Pavad", u"I"_qs, true), {6}},
        {Condition::contains("Pavad", u"ŽU"_qs, true), {1}},
        {Condition::contains("Pavad", u"ū"_qs, true), {8}},
        {Condition::contains("Pavad", u"u"_qs, true), {1, 4, 7}},
        {Condition::contains("Pavad", u"s"_qs, true), {1, 2, 3, 4, 6, 7, 8, 9, 10}},
        {Condition::endsWith("Pavad", u"LĖ"_qs, true), {7}},
        {Condition::endsWith("Pavad", u"le"_qs, true), {}},
        {Condition::contains("Pavad", u"SS"_qs, true), {}},
        {Condition::contains("Pavad", u"ß"_qs, true), {10}},
        {ciEq("Pavad", u"ąžuolas"_qs), {1}},
        {ciEq("Pavad", u"ASOTIS"_qs), {}},
    };
    for (const Case &c : cases) {
        t.setFilter(c.cond);
        QList<int> got;
        for (t.first(); !t.eof(); t.next())
            got << t.field("Nr").asInteger();
        EXPECT_EQ(got, c.expected) << c.cond.value.toString().toStdString();
    }
}


// ---------------------------------------------------------------- older catalogs

// Makes the folder's catalog look as the first versions left it: its
// case-insensitive indexes stored in another order (here plain reversed
// bytes, which no order of ours gives) and no order recorded.
void makeOldCatalog(const QString &folder) {
    db::shutdown();
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(folder + "/tarvel.sqlite").constData(), &raw), SQLITE_OK);
    auto reversed = [](void *, int na, const void *a, int nb, const void *b) {
        const int n = std::memcmp(a, b, size_t(std::min(na, nb)));
        return n != 0 ? -n : nb - na;
    };
    sqlite3_create_collation(raw, "LTNOCASE", SQLITE_UTF8, nullptr, reversed);
    EXPECT_EQ(sqlite3_exec(raw, "REINDEX LTNOCASE; PRAGMA user_version = 0", nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(raw);
    sqlite3_close(raw);
}

struct ProgressSeen {
    QStringList steps;
    ProgressSeen() {
        db::setReindexProgress([this](const QString &, int done, int total) {
            steps << QStringLiteral("%1/%2").arg(done).arg(total);
        });
    }
    ~ProgressSeen() { db::setReindexProgress({}); }
};

TEST_F(CollationTest, IndexesOfAnOlderOrderAreRebuiltWhenTheFolderIsFirstUsed) {
    const QStringList sample = fromUtf8(kSample);
    QStringList shuffled = sample;
    std::reverse(shuffled.begin(), shuffled.end());
    throughIndex(shuffled);  // t1: a case-insensitive index
    db::TableDef def;
    def.fields = {fieldDef("Kodas", FieldType::Alpha, 10), fieldDef("Pavad", FieldType::Alpha, 40)};
    def.indexes = {primaryIndex({"Kodas"}), secondaryIndex("Pavad", {"Pavad"}, true),
                   secondaryIndex("KodasPavad", {"Kodas", "Pavad"}, true)};
    db::Folder::createTable(folder, "prekes", def);
    {
        db::Table t(folder, "prekes");
        t.open();
        for (int i = 0; i < sample.size(); ++i)
            t.appendRecord({QString::number(100 + i), shuffled[i]});
    }
    makeOldCatalog(folder);

    ProgressSeen progress;
    db::Table t(folder, "t1");
    t.open();
    EXPECT_EQ(line(progress.steps), line(QStringList({"0/3", "1/3", "2/3", "3/3"})));
    t.setIndex("Pavad");
    EXPECT_EQ(line(walkAll(t, "Pavad")), line(sample));
    ASSERT_TRUE(t.findKey({u"ĄŽUOLYNAS"_qs}));
    EXPECT_EQ(t.field("Pavad").asString(), u"ąžuolynas"_qs);
    db::Table p(folder, "prekes");
    p.open();
    p.setIndex("Pavad");
    EXPECT_EQ(line(walkAll(p, "Pavad")), line(sample));

    // Recorded: the next session rebuilds nothing.
    db::shutdown();
    progress.steps.clear();
    db::Table again(folder, "prekes");
    again.open();
    again.setIndex("Pavad");
    EXPECT_EQ(line(walkAll(again, "Pavad")), line(sample));
    EXPECT_TRUE(progress.steps.isEmpty());
}

// Attached inside a write transaction that rolls back, the rebuild is undone
// with it and done again at once.
TEST_F(CollationTest, RebuildUndoneByARollbackIsDoneAgain) {
    const QStringList sample = fromUtf8(kSample);
    QStringList shuffled = sample;
    std::reverse(shuffled.begin(), shuffled.end());
    const QString other = subFolder("kitas");
    db::TableDef def;
    def.fields = {fieldDef("Nr", FieldType::Integer)};
    db::Folder::createTable(other, "zurnalas", def);
    throughIndex(shuffled);
    makeOldCatalog(folder);

    ProgressSeen progress;
    {
        db::Table log(other, "zurnalas");
        log.open();
        db::Transaction tx;
        log.appendRecord({1});
        db::Table t(folder, "t1");
        t.open();  // attaches and rebuilds inside the transaction
        t.setIndex("Pavad");
        EXPECT_EQ(line(walkAll(t, "Pavad")), line(sample));
    }  // rolled back
    EXPECT_EQ(line(progress.steps), line(QStringList({"0/1", "1/1", "0/1", "1/1"})));
    db::Table t(folder, "t1");
    t.open();
    t.setIndex("Pavad");
    EXPECT_EQ(line(walkAll(t, "Pavad")), line(sample));
    db::shutdown();
    progress.steps.clear();
    db::Table again(folder, "t1");
    again.open();
    EXPECT_TRUE(progress.steps.isEmpty());
}

// A catalog that cannot be written is read as it is when it has no index of
// the older order, and refused when it has one.
TEST_F(CollationTest, ReadOnlyCatalogOfTheOlderOrder) {
    if (geteuid() == 0)
        GTEST_SKIP() << "file modes do not hold for root";
    const QString plain = subFolder("be_indeksu");
    db::TableDef def;
    def.fields = {fieldDef("Nr", FieldType::Integer), fieldDef("Pavad", FieldType::Alpha, 20)};
    def.indexes = {primaryIndex({"Nr"})};
    db::Folder::createTable(plain, "sarasas", def);
    {
        db::Table t(plain, "sarasas");
        t.open();
        t.appendRecord({1, u"Ąžuolas"_qs});
    }
    throughIndex(fromUtf8(kSample));
    makeOldCatalog(folder);
    makeOldCatalog(plain);
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner;
    for (const QString &f : {folder, plain}) {
        QFile(f + "/tarvel.sqlite").setPermissions(QFile::ReadOwner);
        QFile(f).setPermissions(readOnly);
    }
    ProgressSeen progress;
    db::Table t(plain, "sarasas");
    t.open(db::OpenMode::ReadOnly);
    EXPECT_EQ(t.recordCount(), 1);
    db::Table old(folder, "t1");
    EXPECT_EQ(codeOf([&] { old.open(db::OpenMode::ReadOnly); }), db::ErrorCode::DbReadOnly);
    EXPECT_TRUE(progress.steps.isEmpty());
    t.close();
    db::shutdown();
    for (const QString &f : {folder, plain}) {
        QFile(f).setPermissions(readOnly | QFile::WriteOwner);
        QFile(f + "/tarvel.sqlite").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

}  // namespace
