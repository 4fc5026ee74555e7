// The goods lists as a person uses them: the sales dialog opened as the
// sales menu opens it, the period typed, Enter through the edits, the form
// chosen by keys and Enter on "Rūšiavimas" running "Gerai"; the list window's
// criteria, grid, workbook, CSV and the copy of the user's own workbook; the
// dialogs' refusals; the orders dialog.
#include "stock/reports/report_fixture.h"

#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"
#include "platform/process/launcher.h"
#include "platform/text/cp1257.h"
#include "printforms/registry.h"
#include "printforms/ui/print_job.h"
#include "stock/reports/goods_list_print.h"
#include "stock/ui/reports/realisation_price_windows.h"
#include "support/golden.h"
#include "support/text_form.h"
#include "stock/reports/goods_list_outputs.h"
#include "stock/ui/reports/goods_list_windows.h"
#include "stock/ui/reports/report_window_parts.h"
#include "stock/ui/stock_module.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <zip.h>

namespace {

// Reads one named entry of a zip file, here a worksheet's XML inside an .xlsx. The buffer is sized
// from the uncompressed size that zip_stat reports. An archive that won't open and an entry that
// doesn't exist both give an empty array, so a caller has to check the content it expects.
// zip_discard closes the archive without writing anything back.
QByteArray zipPart(const QString &path, const char *name) {
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray data;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        data.resize(qsizetype(st.size));
        zip_file_t *f = zip_fopen(z, name, 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
    }
    zip_discard(z);
    return data;
}

// Overwrites or adds one entry in an existing archive; with no create flag a missing file gives
// false. The source buffer is passed with 0 for its free flag, so libzip neither copies nor frees
// it, and data must stay alive until zip_close, which does the actual writing. For that reason the
// result of zip_close is the result of the whole call.
bool replaceZipPart(const QString &path, const char *name, const QByteArray &data) {
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), 0, &err);
    if (!z)
        return false;
    zip_source_t *s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
    zip_file_add(z, name, s, ZIP_FL_OVERWRITE);
    return zip_close(z) == 0;
}

// Fixture for the goods lists: one article, one client and three sales in February 2024, chosen so
// that the expected figures can be worked out by hand. Tests open a dialog through openDialog,
// which directs any report the dialog shows into report_, or build the list window straight from
// parameters. The dialogs open inside area_, which must be shown and active before keys can move
// the focus.
class GoodsListWindow : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123");
        // Three decimals for quantities and weights; the expected texts such as "7.000" and
        // "3.500" depend on these two settings.
        core::companySettings().company.Pr_Kiek = 3;
        core::companySettings().company.Svoris_Decm = 3;
        stock::StockModule module;
        module.registerWindows(core::FormRegistry::instance());
        // Weights per unit for article 10. With 7 units in the list they give 7 × 0.5 = 3.500 net
        // and 7 × 0.6 = 4.200 gross.
        db::Query(dataFolder()).exec(
            QStringLiteral("UPDATE %1 SET Svoris = 0.5, SvorisBrutto = 0.6 WHERE PrKodas = 10")
                .arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(ddf::prekes::table_))));
        // Two VAT codes with the same 21 percent held in different columns. Under code 1 the tax
        // comes on top of the price; under code 2 the price already contains it, as the sales
        // below show.
        put(ddf::pvm::table_, {{"PVMKod", 1}, {"PVMPr1", 21}});
        put(ddf::pvm::table_, {{"PVMKod", 2}, {"PVMPr2", 21}});
        put(ddf::Pirktiek::table_, {{"Tpkodas", 601}, {"TPav", "UAB Pirkėjas"}, {"PTKat", 3}});
        // The third sale, with the term "GR", counts as a return and is subtracted. Quantity: 6 +
        // 2 - 1 = 7. The second sale's 12.10 includes 2.10 of VAT, so the net sum is 30.00 + 10.00
        // - 5.00 = 35.00, VAT is 6.30 + 2.10 - 1.05 = 7.35 and the gross sum is 42.35. Most
        // expected values in the tests below come from these figures, so changing a sale means
        // working them out again.
        sell(1, "2024.02.10", 6, 5.00, 30.00, 6.30, 1, "30");
        sell(2, "2024.02.12", 2, 6.05, 12.10, 2.10, 2, "30");
        sell(3, "2024.02.25", 1, 5.00, 5.00, 1.05, 1, "GR");
        area_.resize(1100, 800);
        area_.show();
        // setFocus() and focusWidget() need an active window. A failed assertion here makes
        // GoogleTest skip the test body, so keys are not sent to a window that cannot take focus.
        QApplication::setActiveWindow(&area_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area_));
    }
    void TearDown() override {
        // area_ is a member of the fixture and is destroyed with it; deleting it here as well
        // would free it twice. The other top-level windows are removed while the company data
        // still exists.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &area_)
                delete w;
        ReportCompany::TearDown();
    }
    // Stores an invoice header and its single line, joined by the same FaktNr. The amounts are
    // stored as passed, with nothing calculated, so price, amount and VAT must agree with the VAT
    // code given. The client is fixed at 601 and the article at 10.
    void sell(int number, const char *date, double quantity, double price, double amount, double vat, int code,
              const char *term) {
        put(ddf::pard1::table_, {{"FaktNr", number}, {"FaktD", date}, {"PKodas", 1}, {"TPoz", "T"}, {"MTerm", term},
                                 {"TpKodas", 601}});
        put(ddf::pard2::table_, {{"FaktNr", number}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", date},
                                 {"PrKiekis", quantity}, {"Kaina", price}, {"PrSuma", amount}, {"PVMsuma", vat},
                                 {"PVM", code}, {"TPoz", "T"}});
    }
    // The dialog as the menu item opens it.
    template <class Dialog>
    Dialog *openDialog(const char *className, int kind = -1) {
        // The kind tells one use of the same dialog class from another: 0 opens it for purchases
        // and 1 for sales, while -1 stays for dialogs opened without a kind. The result is null
        // when the registry opens nothing or the window is of another class, so callers assert on
        // it first.
        core::OpenRequest r{QString::fromLatin1(className)};
        r.RequestedWindowKind = kind;
        auto *d = qobject_cast<Dialog *>(core::FormRegistry::instance().open(r, &area_));
        if (d) {
            // All dialogs opened by a test report into the same report_, so it holds the latest
            // window shown, whichever dialog made it.
            d->reportShown = [this](QWidget *w) { report_ = w; };
            d->activateWindow();
        }
        return d;
    }
    // Replaces the whole text of the edit but doesn't leave it. The caller sends Enter itself when
    // the test needs the edit's leaving behaviour or the move to the next edit.
    static void typePeriod(QLineEdit *e, const QString &text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // The display texts of a row in column order, so a row can be compared in one go, or a slice
    // of it with mid().
    static QStringList cells(const stock::TPoFUzsakPrekesAts *w, int row) {
        QStringList out;
        for (int c = 0; c < w->model()->columnCount(); ++c)
            out << w->model()->index(row, c).data().toString();
        return out;
    }
    QMdiArea area_;
    // Not cleared between runs: a test that expects no window has to set it to null first, or an
    // earlier report would still be found here.
    QWidget *report_ = nullptr;
};

TEST_F(GoodsListWindow, TheSalesListByKeysFromTheMenu) {
    auto *q = openDialog<stock::TPoFPrekesUzkl>("TPoFPrekesUzkl", 1);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->windowTitle(), QStringLiteral("Parduotos prekės pagal grupes"));
    EXPECT_EQ(q->property("helpContext").toInt(), 33085);
    // Only purchases and sales have this dialog.
    core::OpenRequest other{QStringLiteral("TPoFPrekesUzkl")};
    // Kind 2 has to be refused with a null result, not opened as some default variant of the
    // dialog.
    other.RequestedWindowKind = 2;
    EXPECT_EQ(core::FormRegistry::instance().open(other, &area_), nullptr);
    // Sales offer the route and the manager, not the price choice.
    EXPECT_FALSE(q->EditMasrutas->isHidden());
    EXPECT_TRUE(q->RadioGroupKaina->box()->isHidden());
    // findText gives -1 for a missing entry and an index from 0 for one that is present.
    EXPECT_EQ(q->ComboBoxGrupavimas->findText(QStringLiteral("Faktūros numeris")), -1);
    EXPECT_GE(q->ComboBoxGrupavimas->findText(QStringLiteral("Sutarties numeris")), 0);
    EXPECT_EQ(q->ComboBoxRusiavimas->currentText(), QStringLiteral("Data"));

    typePeriod(q->EditLaikotarpis, QStringLiteral("2024.02.01-2024.02.29"));
    QTest::keyClick(q->EditLaikotarpis, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->EditPreke);
    QTest::keyClick(q->EditPreke, Qt::Key_Return);
    // Down and Up walk between the edits just as Enter does; Up from the client returns to the
    // goods group and keeps the typed 601, which the report's client label later shows.
    QTest::keyClick(q->EditPrekiuGrupe, Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), q->EditKlientas);
    QTest::keyClicks(q->EditKlientas, QStringLiteral("601"));
    QTest::keyClick(q->EditKlientas, Qt::Key_Up);
    ASSERT_EQ(QApplication::focusWidget(), q->EditPrekiuGrupe);
    // The form by keys: "Trumpa" stays; Enter on the sort runs "Gerai".
    q->ComboBoxRusiavimas->setFocus();
    QTest::keyClick(q->ComboBoxRusiavimas, Qt::Key_Return);
    auto *w = qobject_cast<stock::TPoFUzsakPrekesAts *>(report_);
    ASSERT_NE(w, nullptr);
    QAbstractItemModelTester tester(w->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Parduotos prekės pagal grupes"));
    EXPECT_EQ(w->property("helpContext").toInt(), 33090);
    EXPECT_EQ(w->LabelLaikotarpis->text(), QStringLiteral("2024.02.01-2024.02.29"));
    EXPECT_EQ(w->LabelKlientas->text(), QStringLiteral("601 UAB Pirkėjas"));
    EXPECT_EQ(w->LabelForma->text(), QStringLiteral("Trumpa"));
    EXPECT_TRUE(w->LabelUzsakymai->isHidden());
    const QStringList titles{"Kodas",         "Pavadinimas",  "Vnt.",           "Kiekis",   "Kaina",
                             "Suma be PVM",   "PVM Suma",     "Bendra suma",    "Svoris netto",
                             "Svoris brutto", "Fizinis kiekis", "Litražas",     "Artikulas"};
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(w->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
    ASSERT_EQ(w->model()->rowCount(), 1);
    // The three sales of article 10 fall into a single row: 7 units, 35.00 net, 7.35 VAT. The
    // price of 5.00 is without VAT, also for the sale entered at 6.05.
    EXPECT_EQ(cells(w, 0), (QStringList{"10", "Varžtai", "vnt", "7.000", "5.00", "35.00", "7.35", "42.35", "3.500",
                                        "4.200", "0.000", "0.000", "V-10"}));
    // Saves pictures of both windows into the folder named by the variable. In a run without it
    // nothing is written and no check depends on it.
    if (!qEnvironmentVariableIsEmpty("TARVEL_GRAB")) {
        w->grab().save(qEnvironmentVariable("TARVEL_GRAB") + QStringLiteral("/goods_list.png"));
        q->grab().save(qEnvironmentVariable("TARVEL_GRAB") + QStringLiteral("/goods_list_query.png"));
    }

    // The dialog stays: "Galutinės sumos" by keys, in a window of its own.
    q->RadioGroupForma->button(2)->setFocus();
    QTest::keyClick(q->RadioGroupForma->button(2), Qt::Key_Space);
    ASSERT_EQ(q->RadioGroupForma->index(), 2);
    q->ComboBoxGrupavimas->setFocus();
    // Enter on the grouping box runs the report too, not just Enter on the sort box.
    QTest::keyClick(q->ComboBoxGrupavimas, Qt::Key_Return);
    auto *totals = qobject_cast<stock::TPoFUzsakPrekesAts *>(report_);
    ASSERT_NE(totals, nullptr);
    ASSERT_NE(totals, w);
    EXPECT_EQ(totals->LabelForma->text(), QStringLiteral("Galutinės sumos"));
    ASSERT_EQ(totals->model()->rowCount(), 2);
    // mid(1, 8) skips the empty code column and stops at the net weight. Unit and price stay empty
    // in a total row.
    EXPECT_EQ(cells(totals, 1).mid(1, 8),
              (QStringList{"IŠ VISO:", "", "7.000", "", "35.00", "7.35", "42.35", "3.500"}));
    // Each list keeps its rows in a table of its own; with a shared name the second run would
    // replace what the first window still shows.
    EXPECT_NE(totals->list().tableName(), w->list().tableName());
    EXPECT_EQ(w->model()->rowCount(), 1);
}

TEST_F(GoodsListWindow, TheDialogsRefuseWhatTheyCannotRun) {
    auto *q = openDialog<stock::TPoFPrekesUzkl>("TPoFPrekesUzkl", 1);
    ASSERT_NE(q, nullptr);
    // No period: told, nothing opened.
    q->EditLaikotarpis->clear();
    // recordOk() is called directly because leaving the edit by Enter would fill in a period, as
    // the next step shows, and the refusal would not be reached.
    q->recordOk();
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Nurodykite ataskaitos laikotarpį."));
    EXPECT_EQ(report_, nullptr);
    // Leaving an empty period fills today as both ends.
    q->EditLaikotarpis->setFocus();
    QTest::keyClick(q->EditLaikotarpis, Qt::Key_Return);
    // The fixture's current day is 2024.03.20, the same date the workbook and CSV tests expect.
    EXPECT_EQ(q->EditLaikotarpis->text(), QStringLiteral("2024.03.20-2024.03.20"));
    typePeriod(q->EditLaikotarpis, QStringLiteral("2024.02.01-2024.02.29"));
    QTest::keyClick(q->EditLaikotarpis, Qt::Key_Return);

    // '+' in the client department before a client: told, nothing typed.
    q->EditTiekejoPadalinys->setFocus();
    QTest::keyClick(q->EditTiekejoPadalinys, Qt::Key_Plus);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Pirmiau pasirinkite klientą."));
    EXPECT_EQ(q->EditTiekejoPadalinys->text(), QString());

    // The client-department grouping asks for one client: a range is refused, a list is not.
    q->ComboBoxGrupavimas->setCurrentText(QStringLiteral("Kliento padalinys"));
    struct Case {
        const char *clients;
        bool opens;
    };
    // An empty client and the range 1-5 are refused with the same message, while the list 601,602
    // passes. report_ is reset on each turn so that the check speaks of this case alone.
    for (const Case &c : {Case{"", false}, Case{"1-5", false}, Case{"601,602", true}}) {
        report_ = nullptr;
        q->EditKlientas->setText(QString::fromLatin1(c.clients));
        q->recordOk();
        EXPECT_EQ(report_ != nullptr, c.opens) << c.clients;
        if (!c.opens)
            EXPECT_EQ(prompter_.texts().last(),
                      QStringLiteral("Šio tipo ataskaita veikia tik vienam klientui. Nurodykite vieną klientą."));
    }
    // A goods list that is no list of codes: the conversion error, no window.
    report_ = nullptr;
    q->ComboBoxGrupavimas->setCurrentIndex(0);
    q->EditPreke->setText(QStringLiteral("abc"));
    // The wording of the conversion error is left open, so the test counts messages: at least one
    // more must have come after recordOk(). report_ had to be cleared first, since the 601,602
    // case left a window in it.
    const qsizetype told = prompter_.texts().size();
    q->recordOk();
    EXPECT_EQ(report_, nullptr);
    EXPECT_GT(prompter_.texts().size(), told);

    // The purchase dialog hides what purchases cannot meet.
    auto *p = openDialog<stock::TPoFPrekesUzkl>("TPoFPrekesUzkl", 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Pirktos prekės pagal grupes"));
    for (QLineEdit *e : {p->EditMasrutas, p->EditVadybininkas, p->EditTiekejoPadalinys, p->EditSutartiesNr})
        EXPECT_TRUE(e->isHidden()) << e->objectName().toStdString();
    EXPECT_FALSE(p->RadioGroupKaina->box()->isHidden());
    EXPECT_GE(p->ComboBoxGrupavimas->findText(QStringLiteral("Faktūros numeris")), 0);
    EXPECT_EQ(p->ComboBoxGrupavimas->findText(QStringLiteral("Kliento padalinys")), -1);
    EXPECT_GE(p->ComboBoxRusiavimas->findText(QStringLiteral("Tiek.fakt.numeris")), 0);
    // A hidden criterion is handed over empty.
    p->EditMasrutas->setText(QStringLiteral("R1"));
    p->EditLaikotarpis->setText(QStringLiteral("2024.02.01-2024.02.29"));
    stock::TPrekiuSarasoParametrai block;
    ASSERT_TRUE(p->Gerai(&block));
    EXPECT_EQ(block.kind, stock::GoodsListKind::Purchases);
    EXPECT_EQ(block.EditMarsrutas, QString());
    EXPECT_EQ(block.periodFrom, QStringLiteral("2024.02.01"));
}

TEST_F(GoodsListWindow, TheWorkbookTheCsvAndTheUsersTemplate) {
    stock::TPrekiuSarasoParametrai p;
    p.kind = stock::GoodsListKind::Sales;
    p.periodFrom = QStringLiteral("2024.02.01");
    p.periodTo = QStringLiteral("2024.02.29");
    p.formText = QStringLiteral("Trumpa");
    p.sort = QStringLiteral("Data");
    // Built from parameters without a dialog and given no parent. The test deletes it on its last
    // line; if an ASSERT returns earlier, TearDown finds it among the top-level windows. It must
    // be exposed before the mouse clicks below.
    auto *w = new stock::TPoFUzsakPrekesAts(p);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));

    // The workbook, cell by cell: numbers as numbers, the article as text,
    // litres of 0 left empty.
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Prekes pagal grupes"));
    // Rows and columns count from 1: row 1 holds the company, row 2 the date and title, row 3 the
    // headings, and the goods start in row 4.
    stock::writeGoodsListSheet(s, w->list(), QStringLiteral("UAB Bandymas - 123"), QStringLiteral("2024.03.20"));
    EXPECT_EQ(s.cell(1, 1).text, QStringLiteral("UAB Bandymas - 123"));
    EXPECT_EQ(s.cell(2, 1).text, QStringLiteral("2024.03.20"));
    EXPECT_EQ(s.cell(2, 6).text, QStringLiteral("Parduotos prekės pagal grupes"));
    EXPECT_EQ(s.cell(3, 13).text, QStringLiteral("Artikulas"));
    EXPECT_TRUE(s.format(3, 11).bold);
    EXPECT_FALSE(s.format(3, 12).bold);  // the heading's frame stops at K
    EXPECT_EQ(s.format(3, 1).vertical, excel::VerticalAlignment::Center);
    EXPECT_EQ(s.cell(4, 1).kind, excel::CellKind::Number);
    EXPECT_EQ(s.cell(4, 1).number, 10.0);
    EXPECT_EQ(s.cell(4, 2).text, QStringLiteral("Varžtai"));
    // Values and formats for columns 4 to 11, so column c is found at index c - 4: column 4 is the
    // quantity 7 and column 8 the gross 42.35. Column 11 keeps its 0 as a number, unlike the
    // litres in column 12, which stay empty.
    const double row4[] = {7, 5, 35, 7.35, 42.35, 3.5, 4.2, 0};
    const char *formats[] = {"0.000", "0.00", "0.00", "0.00", "0.00", "0.000", "0.000", "0.000"};
    for (int c = 4; c <= 11; ++c) {
        EXPECT_EQ(s.cell(4, c).kind, excel::CellKind::Number) << c;
        EXPECT_DOUBLE_EQ(s.cell(4, c).number, row4[c - 4]) << c;
        EXPECT_EQ(s.format(4, c).numberFormat, QString::fromLatin1(formats[c - 4])) << c;
    }
    EXPECT_EQ(s.cell(4, 12).kind, excel::CellKind::Empty);
    EXPECT_EQ(s.cell(4, 13).kind, excel::CellKind::Text);
    EXPECT_EQ(s.cell(4, 13).text, QStringLiteral("V-10"));

    // The CSV into the folder chosen: golden bytes, 13 values a line.
    const QString folder = QDir(work_.path()).filePath(QStringLiteral("csv"));
    QDir().mkpath(folder);
    // Stands in for the folder dialog, which would otherwise wait for a person. The lambda refers
    // to the local folder, so it must not be called after this test body.
    w->folderChooser = [&](const QString &) { return folder; };
    QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
    QFile f(QDir(folder).filePath(QStringLiteral("ParduotosPrekes.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, in code page 1257 with CRLF line ends. The lines after the
    // company name end in a semicolon, and numbers drop trailing zeros: 7, not the grid's 7.000.
    const QByteArray want = text::toCp1257(QStringLiteral(
        "UAB Bandymas - 123\r\n"
        "2024.03.20;Parduotos prekės pagal grupes;\r\n"
        "Kodas;Pavadinimas;Vnt.;Kiekis;Kaina;Suma be PVM;PVM Suma;Bendra suma;Svoris netto;Svoris brutto;"
        "Fizinis kiekis;Litražas;Artikulas;\r\n"
        "10;Varžtai;vnt;7;5;35;7.35;42.35;3.5;4.2;0;0;V-10;\r\n"));
    EXPECT_EQ(f.readAll(), want);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("CSV failas suformuotas: ParduotosPrekes.csv"));
    // A folder that cannot be written: a message, no file.
    w->folderChooser = [&](const QString &) { return QDir(work_.path()).filePath(QStringLiteral("nera/ir/nebus")); };
    EXPECT_EQ(w->SpeedButton3Click(), QString());
    EXPECT_TRUE(prompter_.texts().last().contains(QStringLiteral("ParduotosPrekes.csv")));

    // The user's workbook: a formula where the first row's total goes.
    const QString tpl = QDir(work_.path()).filePath(QStringLiteral("Sarasas.xlsx"));
    {
        excel::Workbook wb;
        excel::Sheet &t = wb.addSheet(QStringLiteral("Forma"));
        t.setText(1, 1, QStringLiteral("Prekių sąrašas"));
        // Puts some text in G5 so that the saved XML has a cell element there for the formula to
        // replace.
        t.setText(5, 7, QStringLiteral("vieta"));
        wb.save(tpl);
    }
    const char *sheetPart = "xl/worksheets/sheet1.xml";
    QByteArray sheet = zipPart(tpl, sheetPart);
    // The lazy .*? stops at the first closing tag; a greedy match would swallow the cells that
    // follow G5. The assertion after it also catches an unreadable workbook, as zipPart then gives
    // an empty text with no match.
    const QString g5 =
        QRegularExpression(QStringLiteral("<c r=\"G5\"[^>]*>.*?</c>")).match(QString::fromUtf8(sheet)).captured(0);
    ASSERT_FALSE(g5.isEmpty());
    sheet.replace(g5.toUtf8(), "<c r=\"G5\"><f>D5*E5</f><v>0</v></c>");
    ASSERT_TRUE(replaceZipPart(tpl, sheetPart, sheet));
    // Taken after the formula is in place, so the later comparison covers the workbook exactly as
    // the window receives it.
    const QByteArray before = zipPart(tpl, sheetPart);

    // Records what would be opened instead of starting a program; the scoped object puts it in
    // place for the rest of this test.
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    EXPECT_TRUE(w->Edit1->isHidden());
    // A check box reacts on its indicator and label, not over its full width, so the click goes 4
    // pixels from the left edge and not to the centre, which may be blank.
    QTest::mouseClick(w->CheckBox1, Qt::LeftButton, {}, QPoint(4, w->CheckBox1->height() / 2));
    ASSERT_TRUE(w->CheckBox1->isChecked());
    EXPECT_TRUE(w->Edit1->isVisible());
    w->chooseTemplate = [&] { return tpl; };
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(w->Edit1->text(), tpl);
    // No "!": told, nothing written.
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Neteisingai nurodėte Excel adresą."));
    EXPECT_TRUE(launcher.calls.empty());
    w->Edit1->setFocus();
    // The address is the file path, "!" and the sheet name. End moves the cursor behind the path
    // so that the typing appends to it.
    QTest::keyClick(w->Edit1, Qt::Key_End);
    QTest::keyClicks(w->Edit1, QStringLiteral("!Forma"));
    w->Edit2->setFocus();
    // The starting cell may be typed in lower case; b5 puts the first value in column 2 of row 5.
    QTest::keyClicks(w->Edit2, QStringLiteral("b5"));
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(launcher.calls.size(), 1u) << prompter_.texts().last().toStdString();
    const QString copy = launcher.calls[0].path;
    EXPECT_EQ(QFileInfo(copy).dir(), QDir(work_.path()));
    EXPECT_EQ(zipPart(tpl, sheetPart), before);  // the user's workbook is only read
    const excel::SheetCells got = excel::ReadActiveSheet(copy);
    EXPECT_EQ(got.text(1, 1), QStringLiteral("Prekių sąrašas"));
    // From B5 on come code, quantity, price, net sum and VAT, in B to F; name and unit are left
    // out. The gross sum would be next, in G5, but the formula there has to survive.
    const QStringList first{"10", "7", "5", "35", "7.35"};
    for (int c = 0; c < first.size(); ++c)
        EXPECT_EQ(got.text(5, 2 + c), first[c]) << c;
    EXPECT_TRUE(zipPart(copy, sheetPart).contains("<f>D5*E5</f>"));
    delete w;
}

TEST_F(GoodsListWindow, TheOrdersList) {
    put(ddf::sutart1::table_, {{"PirkPard", 2}, {"Numeris", 1}, {"Pakeitimas", 0}, {"Paskutinis", 1},
                               {"Data", "2024.02.03"}, {"Klientas", 601}});
    // The line belongs to the header above through the same PirkPard, Numeris and Pakeitimas. Its
    // VAT code 2 means the price includes the tax: 1.21 gives 1.00 net, so 100 units make 100.00
    // net, 21.00 VAT and 121.00 gross.
    put(ddf::sutart3::table_, {{"PirkPard", 2}, {"Numeris", 1}, {"Pakeitimas", 0}, {"EilNr", 1}, {"PrKodas", 10},
                               {"Kiekis", 100}, {"Kaina", 1.21}, {"Suma", 121}, {"PVMKodas", 2}});
    auto *q = openDialog<stock::TPoFUzsakPrekesUzkl>("TPoFUzsakPrekesUzkl");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->windowTitle(), QStringLiteral("Užsakytų prekių sąrašas"));
    // The orders dialog leaves an empty period empty.
    q->EditLaikotarpis->setFocus();
    QTest::keyClick(q->EditLaikotarpis, Qt::Key_Return);
    EXPECT_EQ(q->EditLaikotarpis->text(), QString());
    typePeriod(q->EditLaikotarpis, QStringLiteral("2024.02.01-2024.02.29"));
    QTest::keyClick(q->EditLaikotarpis, Qt::Key_Return);
    // Enter in the last edit runs "Gerai".
    q->EditTiekejoPadalinys->setFocus();
    QTest::keyClick(q->EditTiekejoPadalinys, Qt::Key_Return);
    auto *w = qobject_cast<stock::TPoFUzsakPrekesAts *>(report_);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Užsakytų prekių sąrašas"));
    EXPECT_EQ(w->property("helpContext").toInt(), 73050);
    EXPECT_EQ(w->LabelUzsakymai->text(), QStringLiteral("Pardavimo"));
    EXPECT_FALSE(w->LabelUzsakymai->isHidden());
    EXPECT_EQ(w->list().params().EditMarsrutas, QString());
    ASSERT_EQ(w->model()->rowCount(), 1);
    // mid(3, 5) takes quantity, price, net sum, VAT and gross sum.
    EXPECT_EQ(cells(w, 0).mid(3, 5), (QStringList{"100.000", "1.00", "100.00", "21.00", "121.00"}));
}

// Type 15 from both windows that print it: the goods list's rows without
// its total rows, the totals and criteria in the header; the realisation
// prices' rows as they stand. Each window prints its own rows.
TEST_F(GoodsListWindow, TypeFifteenFromTheGoodsListAndTheRealisationPrices) {
    using namespace printforms;
    // CreateContainer looks the container up by type, so the type is registered before the first
    // call.
    stock::registerGoodsListContainer();
    // A small form is enough: four slots in the header and five in the rows. The golden pages show
    // just these, while the checks on slots and rows below read the container directly and also
    // cover values the form does not print.
    testsupport::storeTextForm(dataFolder(), stock::kGoodsListPrintType, 1, QStringLiteral("Sąrašas"),
                               {{BandDocumentHeader,
                                 40,
                                 {{104, "Pavadinimas", 0, 0, 200}, {1, "Laikotarpis", 220, 0, 160},
                                  {23, "Kiekis", 400, 0, 80, 3}, {24, "Suma", 500, 0, 80, 2}}},
                                {BandRows,
                                 20,
                                 {{40, "Kodas", 0, 0, 60},
                                  {41, "Pavadinimas", 70, 0, 160},
                                  {60, "Kiekis", 240, 0, 60, 3},
                                  {61, "Kaina", 310, 0, 60, 2},
                                  {64, "Suma", 380, 0, 60, 2}}}});
    stock::TPrekiuSarasoParametrai p;
    p.kind = stock::GoodsListKind::Sales;
    p.periodFrom = QStringLiteral("2024.02.01");
    p.periodTo = QStringLiteral("2024.02.29");
    p.formText = QStringLiteral("Trumpa");
    p.sort = QStringLiteral("Data");
    p.EditKlientas = QStringLiteral("601");
    p.grouping = QStringLiteral("Klientas");
    stock::TPoFUzsakPrekesAts list(p);
    auto c = CreateContainer(stock::kGoodsListPrintType);
    ASSERT_TRUE(c->Create(dataFolder(), stock::kGoodsListPrintType, 1, 1, &list.printSource()));
    EXPECT_EQ(c->slot(104), QStringLiteral("Parduotos prekės pagal grupes"));
    EXPECT_EQ(c->slot(1), QStringLiteral("2024.02.01-2024.02.29"));
    EXPECT_EQ(c->slot(110), QStringLiteral("601 UAB Pirkėjas"));
    EXPECT_EQ(c->slot(115), QStringLiteral("Trumpa"));
    const QStringList totals{c->slot(23), c->slot(24), c->slot(26), c->slot(27), c->slot(102), c->slot(103)};
    EXPECT_EQ(totals, (QStringList{"7.000", "42.35", "35.00", "7.35", "3.500", "4.200"}));
    // Slot 25 is the total in words; for 42.35 it has to end with the 35 cents.
    EXPECT_TRUE(c->slot(25).endsWith(QStringLiteral("35 ct"))) << c->slot(25).toStdString();
    // The client's group row (its buyer data), the goods row (its goods
    // data), the subtotal.
    ASSERT_EQ(c->rows().count(), 3);
    const TEilute &client = c->rows().at(0);
    EXPECT_EQ(client.GetValue(40), QStringLiteral("601"));
    EXPECT_EQ(client.GetValue(41), QStringLiteral("UAB Pirkėjas"));
    const TEilute &goods = c->rows().at(1);
    EXPECT_EQ(goods.GetValue(40), QStringLiteral("10"));
    EXPECT_EQ(goods.GetValue(41), QStringLiteral("Varžtai"));
    // Slot 61 is the price without VAT and 66 the price with it: 5.00 × 1.21 = 6.05. Likewise 62
    // is the net sum, 65 the VAT and 64 the gross sum.
    const QStringList values{goods.GetValue(60), goods.GetValue(61), goods.GetValue(66), goods.GetValue(62),
                             goods.GetValue(64), goods.GetValue(65), goods.GetValue(58), goods.GetValue(101)};
    EXPECT_EQ(values, (QStringList{"7.000", "5.00", "6.05", "35.00", "42.35", "7.35", "3.500", "0.000"}));
    // Fixed date and time, set before the pages are recorded; otherwise the golden text would
    // change with the clock.
    c->setSlot(kPrintDateSlot, QStringLiteral("2024.03.20"));
    c->setSlot(kPrintTimeSlot, QStringLiteral("09:00"));
    core::PageDescription pages;
    RecordPrinterPages(*c, pages);
    testsupport::expectMatchesGolden(pages.dump(), QStringLiteral("stock/goods_list_15.txt"));

    // The realisation prices print their own rows, totals row included.
    stock::RealisationParams r;
    r.dataFolder = dataFolder();
    r.workFolder = work_.path();
    r.periodText = QStringLiteral("2024.02.01-2024.02.29");
    r.periodStart = QStringLiteral("2024.02.01");
    r.periodEnd = QStringLiteral("2024.02.29");
    r.decimals = stock::ReportDecimals::company();
    stock::TfPardRkaina prices(r);
    auto c2 = CreateContainer(stock::kGoodsListPrintType);
    ASSERT_TRUE(c2->Create(dataFolder(), stock::kGoodsListPrintType, 1, 1, &prices.printSource()));
    EXPECT_EQ(c2->slot(104), QStringLiteral("Pardavimai realizacinėmis kainomis"));
    EXPECT_EQ(c2->slot(1), QStringLiteral("Laikotarpis:2024.02.01-2024.02.29"));
    EXPECT_EQ((QStringList{c2->slot(23), c2->slot(24), c2->slot(26), c2->slot(27)}),
              (QStringList{"7.000", "42.35", "35.00", "7.35"}));
    // Two price rows, an empty row and the total. This source passes all of them on, whereas the
    // goods list keeps its grand totals out of the rows.
    ASSERT_EQ(c2->rows().count(), 4);
    const auto row = [&](int i) {
        const TEilute &e = c2->rows().at(i);
        return QStringList{e.GetValue(40), e.GetValue(41), e.GetValue(60), e.GetValue(61), e.GetValue(62),
                           e.GetValue(65), e.GetValue(64)};
    };
    // The return lowers the sale at the same price: 6 - 1 = 5 units, 25.00 net and 5.25 VAT. The
    // sale at 6.05 stays a row of its own and shows the price with VAT beside a net sum of 10.00.
    EXPECT_EQ(row(0), (QStringList{"10", "Varžtai", "5.000", "5.00", "25.00", "5.25", "30.25"}));
    EXPECT_EQ(row(1), (QStringList{"10", "Varžtai", "2.000", "6.05", "10.00", "2.10", "12.10"}));
    EXPECT_EQ(row(2), (QStringList{"", "", "", "", "", "", ""}));
    EXPECT_EQ(row(3), (QStringList{"", "Iš viso:", "7.000", "", "35.00", "7.35", "42.35"}));
    // "Galutinės sumos": its two total rows reach the header only.
    p.form = 2;
    p.formText = QStringLiteral("Galutinės sumos");
    p.grouping.clear();
    stock::TPoFUzsakPrekesAts totalsOnly(p);
    ASSERT_EQ(totalsOnly.list().rows().size(), 2u);
    auto c3 = CreateContainer(stock::kGoodsListPrintType);
    ASSERT_TRUE(c3->Create(dataFolder(), stock::kGoodsListPrintType, 1, 1, &totalsOnly.printSource()));
    EXPECT_EQ(c3->rows().count(), 0);
    EXPECT_EQ(c3->slot(24), QStringLiteral("42.35"));
    EXPECT_EQ(c3->slot(115), QStringLiteral("Galutinės sumos"));
    // The goods list printed after it still prints its own rows.
    auto again = CreateContainer(stock::kGoodsListPrintType);
    ASSERT_TRUE(again->Create(dataFolder(), stock::kGoodsListPrintType, 1, 1, &list.printSource()));
    EXPECT_EQ(again->rows().count(), c->rows().count());
    // From the form list alone: the company slots only.
    auto alone = CreateContainer(stock::kGoodsListPrintType);
    // With no source there are no rows and the title slot is empty, yet Create must still succeed.
    ASSERT_TRUE(alone->Create(dataFolder(), stock::kGoodsListPrintType, 1, 1, nullptr));
    EXPECT_EQ(alone->rows().count(), 0);
    EXPECT_EQ(alone->slot(104), QString());
}

}  // namespace
