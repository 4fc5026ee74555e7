/*
 * Builds small workbooks with core::StartExcel, hands them to core::FinishExcel and checks where
 * the file lands, what it holds, and whether it is opened or a message is shown. Clock, session
 * folders and company settings are global state, which the fixture points at a temporary directory
 * and resets afterwards. A recording launcher and a scripted prompter stand in for the desktop and
 * the user, and saved files are read back through XlsxFile. The last test covers the template
 * helpers, which take their inputs as arguments and need no fixture.
 */
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/process/launcher.h"
#include "support/xlsx_reader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using process::OpenResult;
using process::RecordingLauncher;
using testsupport::XlsxCell;
using testsupport::XlsxFile;

namespace {

class ExcelHandover : public ::testing::Test {
protected:
    void SetUp() override {
        // File names carry the day as yyMMdd, so a fixed clock makes them predictable: 15 June
        // 2024 becomes 240615.
        core::setClock(QDateTime(QDate(2024, 6, 15), QTime(10, 30)));
        core::session().dataFolder = dir_.filePath(QStringLiteral("Imone"));
        core::session().workFolder = dir_.filePath(QStringLiteral("Temp"));
        QDir().mkpath(core::session().dataFolder);
        QDir().mkpath(core::session().workFolder);
    }
    void TearDown() override {
        core::setClock(QDateTime());
        core::resetSession();
        core::resetCompanySettings();
    }

    // A small report as the stocktaking copy writes it.
    static excel::Workbook report() {
        excel::Workbook book = core::StartExcel(QStringLiteral("Atsargu inventorizacija"));
        excel::Sheet &s = book.activeSheet();
        s.setText(QStringLiteral("B1"), QStringLiteral("Inventorizacija"));
        // The leading apostrophe marks the value as text, which keeps the zeros: the saved cell
        // reads "00045", not 45.
        s.setValue(4, 1, QStringLiteral("'00045"));
        // Amounts arrive as typed text with a decimal comma, and in F5 with a space between
        // thousands; setValue has to turn them into 12.5 and 1234.5.
        s.setValue(4, 6, QStringLiteral("12,50"));
        // F4 has its value before the format is set and F5 gets it afterwards, so the check of F5
        // shows that a later setValue leaves the format in place.
        s.setNumberFormat("F4:F5", QStringLiteral("0.00"));
        s.setValue(5, 6, QStringLiteral("1 234,5"));
        // Leaves the selection away from A1, so that finding A1 in the saved file proves
        // FinishExcel moved it.
        s.select("C7");
        return book;
    }

    // Hidden files are listed too, so a leftover temporary file with a dotted name would make the
    // folder checks fail.
    static QStringList files(const QString &folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir_;
    RecordingLauncher launcher_;
    // Members are built in order of declaration and destroyed in reverse, so the recorder has to
    // stand above the scope that holds its address. The same goes for the prompter pair below.
    process::ScopedLauncher scopedLauncher_{&launcher_};
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scopedPrompter_{&prompter_};
};

TEST_F(ExcelHandover, StartGivesOneNamedActiveSheet) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Skolos: 2024/06"));
    ASSERT_EQ(book.sheetCount(), 1);
    // Excel does not allow ":" or "/" in a sheet name; each is replaced by "_", while the space
    // stays.
    EXPECT_EQ(book.activeSheet().name(), QStringLiteral("Skolos_ 2024_06"));
}

TEST_F(ExcelHandover, AutosaveReplacesTheDataFoldersFileAndOpensNothing) {
    core::companySettings().XLS_AUTOSAVE = 1;
    const QString expected = QDir(core::session().dataFolder).filePath(QStringLiteral("ATSARGINVENT240615.xlsx"));
    {
        // The inner block closes the file before FinishExcel runs, so its text is on disk and the
        // handle is released when the file is replaced.
        QFile old(expected);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older workbook");
    }
    excel::Workbook book = report();
    EXPECT_EQ(core::FinishExcel(book, QStringLiteral("ATSARGINVENT")), expected);

    EXPECT_TRUE(launcher_.calls.empty());
    EXPECT_TRUE(prompter_.asked.empty());
    // One entry means the old file was overwritten under its own name, with no numbered copy
    // beside it.
    EXPECT_EQ(files(core::session().dataFolder), QStringList{QStringLiteral("ATSARGINVENT240615.xlsx")});
    EXPECT_TRUE(files(core::session().workFolder).isEmpty());

    const XlsxFile f(expected);
    ASSERT_TRUE(f.ok()) << f.error().toStdString();
    const testsupport::XlsxSheet &x = f.sheet(0);
    EXPECT_EQ(x.name, QStringLiteral("Atsargu inventorizacija"));
    // Amounts are numbers with their format; a code with an apostrophe a text.
    EXPECT_EQ(x.cell(QStringLiteral("F4")).type, XlsxCell::Number);
    EXPECT_DOUBLE_EQ(x.cell(QStringLiteral("F4")).number, 12.5);
    EXPECT_DOUBLE_EQ(x.cell(QStringLiteral("F5")).number, 1234.5);
    EXPECT_EQ(f.format(0, QStringLiteral("F5")).numberFormat, QStringLiteral("0.00"));
    EXPECT_EQ(x.cell(QStringLiteral("A4")).type, XlsxCell::Text);
    EXPECT_EQ(x.cell(QStringLiteral("A4")).text, QStringLiteral("00045"));
    // The file stores margins in inches, while these figures are points, 72 to the inch: 27 points
    // are 0.375 inch.
    EXPECT_NEAR(x.margins.left, 27.0 / 72, 1e-12);
    EXPECT_NEAR(x.margins.right, 25.5 / 72, 1e-12);
    EXPECT_NEAR(x.margins.top, 30.0 / 72, 1e-12);
    EXPECT_NEAR(x.margins.bottom, 40.0 / 72, 1e-12);
    EXPECT_EQ(x.activeCell, QStringLiteral("A1"));
    EXPECT_EQ(x.selection, QStringLiteral("A1"));
}

// Any value but 1 keeps the workbook for the user: saved in the work folder,
// an earlier one kept, and each opened once.
TEST_F(ExcelHandover, OtherwiseTheWorkFoldersFileIsOpenedAndEarlierOnesKept) {
    for (int autosave : {0, 2}) {
        SCOPED_TRACE(autosave);
        core::companySettings().XLS_AUTOSAVE = autosave;
        launcher_.calls.clear();
        QDir work(core::session().workFolder);
        // The second pass needs an empty folder: with the files of the first still there, the
        // plain name would be taken and the first path would get a number.
        for (const QString &name : files(work.path())) work.remove(name);

        excel::Workbook first = report();
        const QString firstPath = core::FinishExcel(first, QStringLiteral("KAIN"));
        excel::Workbook second = core::StartExcel(QStringLiteral("Kainorastis"));
        second.activeSheet().setText(1, 1, QStringLiteral("antras"));
        const QString secondPath = core::FinishExcel(second, QStringLiteral("KAIN"));

        EXPECT_EQ(firstPath, work.filePath(QStringLiteral("KAIN240615.xlsx")));
        // Same name and same day, so the second workbook gets " (2)" before the extension and the
        // first file is left as it was.
        EXPECT_EQ(secondPath, work.filePath(QStringLiteral("KAIN240615 (2).xlsx")));
        ASSERT_EQ(launcher_.calls.size(), 2u);
        EXPECT_EQ(launcher_.calls[0].kind, RecordingLauncher::Call::Open);
        EXPECT_EQ(launcher_.calls[0].path, firstPath);
        EXPECT_EQ(launcher_.calls[1].path, secondPath);
        EXPECT_TRUE(prompter_.asked.empty());
        EXPECT_TRUE(files(core::session().dataFolder).isEmpty());
        EXPECT_EQ(XlsxFile(firstPath).sheet(0).cell(QStringLiteral("B1")).text, QStringLiteral("Inventorizacija"));
        const XlsxFile f(secondPath);
        EXPECT_EQ(f.sheet(0).cell(QStringLiteral("A1")).text, QStringLiteral("antras"));
        // This workbook did not come from report(), so its margins can only stem from StartExcel
        // or FinishExcel.
        EXPECT_NEAR(f.sheet(0).margins.bottom, 40.0 / 72, 1e-12);
    }
}

TEST_F(ExcelHandover, WithoutDisplayOrApplicationAMessageNamesTheFile) {
    const struct {
        OpenResult result;
        core::MessageKind kind;
        const char *tail;
    } cases[] = {
        {OpenResult::NoDisplay, core::MessageKind::Information, ""},
        {OpenResult::NoHandler, core::MessageKind::Information, "\nNėra programos jam atidaryti."},
        {OpenResult::Failed, core::MessageKind::Warning, "\nJo atidaryti nepavyko."},
    };
    for (const auto &c : cases) {
        launcher_.openResult = c.result;
        prompter_.asked.clear();
        excel::Workbook book = report();
        // The cases share one work folder and name, so later passes get numbered files; the
        // expected text is therefore built from the returned path. The file stays on disk even
        // when opening it fails.
        const QString path = core::FinishExcel(book, QStringLiteral("PREK"));
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(path));
        ASSERT_EQ(prompter_.asked.size(), 1u);
        EXPECT_EQ(prompter_.asked[0].kind, c.kind);
        EXPECT_EQ(prompter_.asked[0].text,
                  QStringLiteral("Excel failas įrašytas:\n") + path + QString::fromUtf8(c.tail));
    }
}

TEST_F(ExcelHandover, AFolderThatCannotTakeTheFileGivesAMessageAndNoFile) {
    // The work folder lies under a plain file, so it cannot be made.
    const QString plainFile = dir_.filePath(QStringLiteral("failas"));
    {
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // TearDown resets the session, so the unusable folder does not reach the next test.
    core::session().workFolder = plainFile + QStringLiteral("/Temp");
    excel::Workbook book = report();
    EXPECT_TRUE(core::FinishExcel(book, QStringLiteral("GRP")).isEmpty());
    EXPECT_TRUE(launcher_.calls.empty());
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked[0].kind, core::MessageKind::Error);
    // A single arg() call fills both places marked %1, the path of the file and the folder named
    // as not found.
    EXPECT_EQ(prompter_.asked[0].text,
              QStringLiteral("Nepavyko įrašyti failo %1/GRP240615.xlsx: katalogas %1 nerastas.")
                  .arg(core::session().workFolder));

    // With autosave on, the target is the data folder, so that one has to be made unusable as
    // well. The same workbook is passed again: a failed finish leaves it fit for another try.
    core::companySettings().XLS_AUTOSAVE = 1;
    core::session().dataFolder = plainFile + QStringLiteral("/Imone");
    prompter_.asked.clear();
    EXPECT_TRUE(core::FinishExcel(book, QStringLiteral("GRP")).isEmpty());
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_TRUE(prompter_.asked[0].text.startsWith(QStringLiteral("Nepavyko įrašyti failo ")));
}

TEST_F(ExcelHandover, TheFileNameStaysInItsFolder) {
    excel::Workbook book = report();
    const QString path = core::FinishExcel(book, QStringLiteral("../Ataskaita/2024"));
    // Slashes in the given name become "_", so the leading dots are just part of a file name and
    // cannot lead out of the work folder.
    EXPECT_EQ(path, QDir(core::session().workFolder).filePath(QStringLiteral(".._Ataskaita_2024240615.xlsx")));
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST(ExcelTemplate, AddressesStartCellsAndCopyNames) {
    struct Cell {
        const char *corner;
        int column, row;
    };
    // The letter gives the column in either case and outer spaces are ignored: " b12 " is column
    // 2, row 12. Odd input still yields a cell: "Q", "A100" and an empty string give 1, 1, and
    // "BC" gives 2, 2.
    for (const Cell &c : {Cell{"C12", 3, 12}, Cell{"B5", 2, 5}, Cell{"Q", 1, 1}, Cell{"c7", 3, 7}, Cell{"BC", 2, 2}, Cell{"AB", 1, 1}, Cell{" b12 ", 2, 12},
                          Cell{"", 1, 1}, Cell{"A100", 1, 1}}) {
        SCOPED_TRACE(c.corner);
        int column = 0, r = 0;
        core::TemplateStartCell(QString::fromLatin1(c.corner), &column, &r);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(r, c.row);
    }
    QString workbook, sheet;
    // Without a "!" there is no sheet part, and the function says so by returning false.
    EXPECT_FALSE(core::SplitTemplatePath(QStringLiteral("/tmp/a.xlsx"), &workbook, &sheet));
    EXPECT_TRUE(core::SplitTemplatePath(QStringLiteral(" /tmp/a.xlsx ! Lapas1 "), &workbook, &sheet));
    EXPECT_EQ(workbook, QStringLiteral("/tmp/a.xlsx"));
    EXPECT_EQ(sheet, QStringLiteral("Lapas1"));
    EXPECT_TRUE(core::SplitTemplatePath(QStringLiteral("/tmp/a.xlsx!"), &workbook, &sheet));
    // The variable still held "Lapas1" from the call before, so an empty value shows that the
    // output is overwritten.
    EXPECT_EQ(sheet, QString());

    // The copy never replaces an earlier one.
    QTemporaryDir dir;
    const QDate day(2024, 3, 5);
    const QString first = core::TemplateCopyPath(dir.path(), QStringLiteral("/x/Forma.xlsx"), day);
    EXPECT_EQ(first, QDir(dir.path()).filePath(QStringLiteral("Forma240305.xlsx")));
    // The temporary QFile creates an empty file and closes it at the end of the statement; its
    // mere existence makes the next call choose " (2)".
    QFile(first).open(QIODevice::WriteOnly);
    EXPECT_EQ(core::TemplateCopyPath(dir.path(), QStringLiteral("/x/Forma.xlsx"), day),
              QDir(dir.path()).filePath(QStringLiteral("Forma240305 (2).xlsx")));
    // A template without an extension gets ".xlsx", and its own folder "/x" is dropped in favour
    // of the target folder.
    EXPECT_EQ(core::TemplateCopyPath(dir.path(), QStringLiteral("/x/Be"), day),
              QDir(dir.path()).filePath(QStringLiteral("Be240305.xlsx")));
}

}  // namespace
