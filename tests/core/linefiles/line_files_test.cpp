/*
 * Checks that document lines saved to a CSV file come back unchanged into a window's line buffer,
 * and that a load or save that cannot be done changes nothing and tells the user. Two tests work
 * on the record text alone; the others share a fixture with a temporary work folder, a real buffer
 * table and a provider that hands this table to the save and load calls. A test fills the table or
 * writes the file by hand, makes the call, then compares the rows, the file's bytes, the texts the
 * scripted prompter collected and the number of refreshes.
 */
#include "core/line_files.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/text/cp1257.h"
#include "support/qstring_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::S;

const char kBuffer[] = "Parp_957_1";

// One text stands for a closed window, a buffer without its table and a file not there, so a test
// expecting it cannot tell these causes apart.
QString missingText() { return S("Nerastas eilučių failas arba dokumento eilučių lentelė."); }

// ASSERT_TRUE needs a function returning void, and leaves only this helper: the calling test runs
// on. Without the Text flag the CR LF pairs are written as given.
void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The marker keeps a file that cannot be opened apart from an empty one, which is a valid result
// of a save.
QByteArray readFileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

db::FieldDef fieldDef(const char *name, db::FieldType type, int size = 0) {
    db::FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
    return f;
}

TEST(LineFileFormat, RecordText) {
    // Each value is quoted and closed with ';', the last one too, and a quote inside is doubled:
    // a"b becomes "a""b"; in the file. A line break stays raw inside the quotes, and a record
    // without values is a bare CR LF.
    struct Case {
        QStringList values;
        const char *text;
    } cases[] = {
        {{"1", "Miltai", ""}, "\"1\";\"Miltai\";\"\";\r\n"},
        {{"a\"b", "x\";y"}, "\"a\"\"b\";\"x\"\";y\";\r\n"},
        {{"a\r\nb"}, "\"a\r\nb\";\r\n"},
        {{}, "\r\n"},
    };
    for (const Case &c : cases) EXPECT_EQ(core::lineFileRecordText(c.values), S(c.text)) << c.text;
}

TEST(LineFileFormat, ParsingNewAndOlderFiles) {
    using Records = QList<std::pair<int, QStringList>>;
    struct Case {
        const char *what;
        const char *text;
        Records records;
    } cases[] = {
        {"plain", "\"1\";\"Miltai\";\"\";\r\n", {{1, {"1", "Miltai", ""}}}},
        {"doubled quotes", "\"a\"\"b\";\"x\"\";y\";\r\n", {{1, {"a\"b", "x\";y"}}}},
        {"line break kept", "\"1\";\"a\r\nb\";\"2\";\r\n\"3\";\r\n",
         {{1, {"1", "a\r\nb", "2"}}, {3, {"3"}}}},
        {"older quote not doubled", "\"a\"b\";\"c\";\r\n", {{1, {"a\"b", "c"}}}},
        {"older line cut in a value", "\"1\";\"Milt\r\n\"2\";\"Cukrus\";\r\n",
         {{1, {"1"}}, {2, {"2", "Cukrus"}}}},
        {"older line cut after a quote", "\"1\";\"abc\"\r\n\"2\";\r\n", {{1, {"1"}}, {2, {"2"}}}},
        {"cut at the end", "\"1\";\"abc", {{1, {"1"}}}},
        {"blank lines and LF", "\"1\";\n\n\"2\";\n", {{1, {"1"}}, {3, {"2"}}}},
        {"no final line break", "\"1\";\"2\";", {{1, {"1", "2"}}}},
        {"unquoted", "1;abc;\r\n", {{1, {"1", "abc"}}}},
        {"empty", "", {}},
    };
    for (const Case &c : cases) {
        const QList<core::LineFileRecord> got = core::parseLineFileText(S(c.text));
        Records records;
        for (const core::LineFileRecord &r : got) records.append({r.line, r.values});
        EXPECT_EQ(records, c.records) << c.what;
    }
}

// A sales invoice window's line buffer in the work folder.
class LineFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        core::resetSession();
        core::resetMessageState();
        core::session().workFolder = work.path();
        db::TableDef def;
        // Nr has to come first: addLine and rows skip position 0, and the first column of the file
        // belongs to it. The other fields bring one type each, so a load has to convert text to
        // integer, number and date as well.
        def.fields = {fieldDef("Nr", db::FieldType::AutoInc), fieldDef("PrKodas", db::FieldType::Integer),
                      fieldDef("PrPav", db::FieldType::Alpha, 100), fieldDef("Kiekis", db::FieldType::Number),
                      fieldDef("Data", db::FieldType::Date), fieldDef("Pastaba", db::FieldType::Memo)};
        db::IndexDef primary;
        primary.name = QStringLiteral("Nr");
        primary.fields = {primary.name};
        primary.primary = primary.unique = true;
        def.indexes = {primary};
        db::Folder::createTable(work.path(), QString::fromLatin1(kBuffer), def);
        // The lambda reads windowOpen at each call, so a test can close the window after SetUp.
        // The last member of the buffer is the refresh callback, counted here instead of redrawing
        // anything.
        core::registerLineBufferProvider(core::LineFileKind::Sales, [this]() -> std::optional<core::LineBuffer> {
            if (!windowOpen) return std::nullopt;
            return core::LineBuffer{work.path(), QString::fromLatin1(kBuffer), [this] { ++refreshed; }};
        });
    }
    void TearDown() override {
        // The provider captures this fixture; left registered, it would point at a destroyed
        // object in the next test.
        core::clearLineBufferProviders();
        core::resetSession();
    }

    void addLine(const QVariantList &values) {
        db::Table t(work.path(), QString::fromLatin1(kBuffer));
        t.open();
        t.insert();
        // Shifted by one, so Nr is left to the table; values run from PrKodas to Pastaba, and an
        // empty QVariant leaves its field empty.
        for (int i = 0; i < values.size(); ++i) t.fieldByPos(i + 1).setValue(values[i]);
        t.post();
    }
    // The rows in primary order; withNr adds the auto-increment field.
    QStringList rows(bool withNr = false) {
        QStringList out;
        db::Table t(work.path(), QString::fromLatin1(kBuffer));
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next()) {
            QStringList r;
            // Nr is left out by default because loaded lines get new numbers, and rows taken
            // before and after a load would differ by it alone.
            for (int i = withNr ? 0 : 1; i < t.fieldCount(); ++i) r << t.fieldByPos(i).asString();
            out << r.join(u'|');
        }
        return out;
    }
    void emptyBuffer() { db::Folder::emptyTable(work.path(), QString::fromLatin1(kBuffer)); }
    QString file() const { return QDir(work.path()).filePath(QStringLiteral("Pardavimas.CSV")); }
    QString fileNative() const { return QDir::toNativeSeparators(file()); }

    QTemporaryDir work;
    bool windowOpen = true;
    int refreshed = 0;
    core::ScriptedPrompter prompter;
    // Declared after prompter, whose address it holds, so it is destroyed first.
    core::ScopedPrompter scoped{&prompter};
};

TEST_F(LineFiles, HardValuesSurviveASaveAndALoad) {
    // Longer than the 255 characters a line once held.
    const QString longText = QString(300, QLatin1Char('x')) + S("; \"\" ir \";");
    addLine({10, S("Miltai \"Ekstra\";"), 2.5, QStringLiteral("2024.01.05"), S("vertė su \";\" viduje")});
    addLine({11, S("Cukrus"), -1.125, QVariant(), S("dvi\r\neilutės\nir LF")});
    addLine({12, S("Šaukštas ąčęėįšųūž"), 3, QStringLiteral("2024.12.31"), longText});
    const QStringList before = rows();
    // Shows that the table itself kept the long text, so a loss found after the load would come
    // from the file.
    ASSERT_TRUE(before[2].endsWith(longText));

    core::SaveDocumentLines(core::LineFileKind::Sales);
    EXPECT_EQ(prompter.texts(), QStringList{S("CSV failas suformuotas: ") + fileNative()});
    // UTF-8, one record a line, CR LF, every value quoted and closed with ';'.
    const QByteArray bytes = readFileBytes(file());
    EXPECT_TRUE(bytes.startsWith("\"1\";\"10\";\"Miltai \"\"Ekstra\"\";\";\"2.5\";\"2024.01.05\";"));
    EXPECT_TRUE(bytes.contains(QStringLiteral("ąčęėįšųūž").toUtf8()));
    EXPECT_TRUE(bytes.endsWith("\";\r\n"));

    emptyBuffer();
    core::LoadDocumentLines(core::LineFileKind::Sales);
    EXPECT_EQ(rows(), before);
    // One refresh for the whole load of three lines, and none for the save. The load adds no
    // message of its own: the single text is still the one from the save.
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(prompter.texts().size(), 1);
}

TEST_F(LineFiles, AnEmptyBufferWritesAnEmptyFileAndSaysSo) {
    writeBytes(file(), "\"old\";\r\n");
    core::SaveDocumentLines(core::LineFileKind::Sales);
    EXPECT_EQ(readFileBytes(file()), QByteArray());
    EXPECT_EQ(prompter.texts(), QStringList{S("CSV failas suformuotas: ") + fileNative()});
    // Written under another name and renamed: nothing else is left beside it.
    EXPECT_EQ(QDir(work.path()).entryList({QStringLiteral("Pardavimas*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Pardavimas.CSV")});
}

TEST_F(LineFiles, LoadingTwiceDoublesTheLinesWithNewNumbers) {
    addLine({10, S("Miltai"), 1, QVariant(), QVariant()});
    addLine({11, S("Cukrus"), 2, QVariant(), QVariant()});
    core::SaveDocumentLines(core::LineFileKind::Sales);
    // A load appends and does not replace: two rows, then four, then six.
    core::LoadDocumentLines(core::LineFileKind::Sales);
    core::LoadDocumentLines(core::LineFileKind::Sales);
    // The auto-increment number is the table's, never the file's.
    EXPECT_EQ(rows(true), (QStringList{"1|10|Miltai|1||", "2|11|Cukrus|2||", "3|10|Miltai|1||",
                                       "4|11|Cukrus|2||", "5|10|Miltai|1||", "6|11|Cukrus|2||"}));
    EXPECT_EQ(refreshed, 2);
}

TEST_F(LineFiles, ABadValueLoadsNothingAndNamesItsLineAndField) {
    addLine({1, S("Esama"), 1, QVariant(), QVariant()});
    writeBytes(file(), "\"\";\"10\";\"Miltai\";\"1\";\"\";\"dvi\r\neilutės\";\r\n"
                       "\"\";\"11\";\"Cukrus\";\"abc\";\"\";\"\";\r\n"
                       "\"\";\"12\";\"Druska\";\"3\";\"\";\"\";\r\n");
    core::LoadDocumentLines(core::LineFileKind::Sales);
    EXPECT_EQ(rows(), QStringList{"1|Esama|1||"});
    EXPECT_EQ(refreshed, 0);
    EXPECT_EQ(prompter.texts(),
              QStringList{S("Faile ") + fileNative() +
                          S(" 3 eilutėje netinkama lauko Kiekis reikšmė „abc“. Eilutės neįkeltos.")});

    // A date the field cannot take names its line too.
    prompter.asked.clear();
    writeBytes(file(), "\"\";\"10\";\"Miltai\";\"1\";\"2024-13-45\";\"\";\r\n");
    core::LoadDocumentLines(core::LineFileKind::Sales);
    EXPECT_EQ(rows(), QStringList{"1|Esama|1||"});
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts()[0].contains(S(" 1 eilutėje netinkama lauko Data reikšmė")));

    // So does a goods code beyond what the field holds (never stored wrapped).
    prompter.asked.clear();
    // Twenty nines are beyond even an unsigned 64-bit integer, whose largest value is
    // 18446744073709551615.
    writeBytes(file(), "\"\";\"10\";\"Miltai\";\"1\";\"\";\"\";\r\n"
                       "\"\";\"99999999999999999999\";\"Cukrus\";\"1\";\"\";\"\";\r\n");
    core::LoadDocumentLines(core::LineFileKind::Sales);
    EXPECT_EQ(rows(), QStringList{"1|Esama|1||"});
    EXPECT_EQ(prompter.texts(), QStringList{S("Faile ") + fileNative() +
                                            S(" 2 eilutėje netinkama lauko PrKodas reikšmė „99999999999999999999“. "
                                              "Eilutės neįkeltos.")});
}

TEST_F(LineFiles, ExtraFieldsAreIgnoredAndMissingOnesStayEmpty) {
    // Eight values for six fields, then only two: values go to fields by position, and Nr 7 and 8
    // give way to the table's 1 and 2.
    writeBytes(file(), "\"7\";\"10\";\"Miltai\";\"1\";\"2024.02.01\";\"pastaba\";\"extra\";\"more\";\r\n"
                       "\"8\";\"11\";\r\n");
    core::LoadDocumentLines(core::LineFileKind::Sales);
    EXPECT_EQ(rows(true), (QStringList{"1|10|Miltai|1|2024.02.01|pastaba", "2|11||||"}));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(LineFiles, FilesOfOlderVersionsReadAsBefore) {
    // Windows-1257, a quote not doubled, a number with a decimal comma and a
    // line cut at 255 characters in its last value.
    QByteArray old = text::toCp1257(S("\"1\";\"10\";\"Kėdė \"Jūra\";\"2,5\";\"2015.06.15\";\"\";\r\n"));
    // No closing quote before the line break, so the 200 letters are dropped whole and Pastaba
    // stays empty, while the five values before it are kept and the third record still reads as
    // its own.
    old += "\"2\";\"11\";\"Stalas\";\"1\";\"2015.06.15\";\"" + QByteArray(200, 'p') + "\r\n";
    old += text::toCp1257(S("\"3\";\"12\";\"Šaukštas\";\"4\";\"\";\"\";\r\n"));
    writeBytes(file(), old);
    core::LoadDocumentLines(core::LineFileKind::Sales);
    EXPECT_EQ(rows(), (QStringList{S("10|Kėdė \"Jūra|2.5|2015.06.15|"), S("11|Stalas|1|2015.06.15|"),
                                   S("12|Šaukštas|4||")}));
}

TEST_F(LineFiles, AMissingWindowBufferOrFileIsMessage46AndChangesNothing) {
    struct Case {
        const char *what;
        bool windowOpen;
        bool tableThere;
        bool fileThere;
    } cases[] = {
        {"no window", false, true, true},
        {"window without its table", true, false, true},
        {"no file", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prompter.asked.clear();
        windowOpen = c.windowOpen;
        QFile::remove(file());
        if (c.fileThere) writeBytes(file(), "\"\";\"10\";\"Miltai\";\r\n");
        // The provider still names the buffer, but no table of that name is left in the folder. It
        // is renamed back before rows() opens it.
        if (!c.tableThere)
            db::Folder::renameTable(work.path(), QString::fromLatin1(kBuffer), QStringLiteral("Kitas"));
        core::LoadDocumentLines(core::LineFileKind::Sales);
        EXPECT_EQ(prompter.texts(), QStringList{missingText()});
        // Left out for the case without a file: there the window and table are present, so a save
        // would succeed and write one.
        if (c.fileThere) {
            // A save without a buffer writes nothing.
            prompter.asked.clear();
            core::SaveDocumentLines(core::LineFileKind::Sales);
            EXPECT_EQ(prompter.texts(), QStringList{missingText()});
            EXPECT_EQ(readFileBytes(file()), QByteArray("\"\";\"10\";\"Miltai\";\r\n"));
        }
        if (!c.tableThere)
            db::Folder::renameTable(work.path(), QStringLiteral("Kitas"), QString::fromLatin1(kBuffer));
        EXPECT_TRUE(rows().isEmpty());
        EXPECT_EQ(refreshed, 0);
    }
    // No provider at all (the purchase invoice window is not built).
    prompter.asked.clear();
    // SetUp registers a provider for Sales alone, so both calls find none, and each gives its own
    // message.
    core::SaveDocumentLines(core::LineFileKind::Purchase);
    core::LoadDocumentLines(core::LineFileKind::WriteOff);
    EXPECT_EQ(prompter.texts(), (QStringList{missingText(), missingText()}));
    EXPECT_FALSE(QFile::exists(QDir(work.path()).filePath(QStringLiteral("Pirkimas.CSV"))));
}

TEST_F(LineFiles, AFileThatCannotBeWrittenSaysSo) {
    addLine({10, S("Miltai"), 1, QVariant(), QVariant()});
    // A folder under the file's name blocks the write whatever rights the test runs with; it has
    // to be still there afterwards.
    ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("Pardavimas.CSV")));
    core::SaveDocumentLines(core::LineFileKind::Sales);
    EXPECT_EQ(prompter.texts(), QStringList{S("Nepavyko įrašyti failo ") + fileNative() + S(".")});
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

TEST_F(LineFiles, TheFilesLieInTheWorkFolder) {
    const struct {
        core::LineFileKind kind;
        const char *name;
    } kinds[] = {{core::LineFileKind::Sales, "Pardavimas.CSV"},
                 {core::LineFileKind::Purchase, "Pirkimas.CSV"},
                 {core::LineFileKind::WriteOff, "Nurasimas.CSV"}};
    // The path depends on the kind and the session's work folder alone; no provider is registered
    // for two of these kinds.
    for (const auto &k : kinds)
        EXPECT_EQ(core::lineFilePath(k.kind), QDir(work.path()).filePath(QString::fromLatin1(k.name)));
}

}  // namespace
