// The sales profit windows as a person uses them: the registered query window
// driven by keys (Enter through the edits, '+' opening the goods list, Enter
// in "Grupavimas" running the report, twice), the report window over the
// result, its CSV file, and the printout as a page description.
#include "reports/trade/journal_fixture.h"

#include "core/prompter.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/pick_list.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"
#include "platform/process/launcher.h"
#include "platform/text/cp1257.h"
#include "reports/ui/analysis_windows.h"
#include "reports/ui/profit_windows.h"
#include "reports/ui/supplier_goods_windows.h"
#include <QRadioButton>
#include "support/text_list_dump.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QRegularExpression>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

#include <zip.h>

namespace {

using journaltest::JournalCompany;

// One part of a zip package, read or replaced in place.
QByteArray zipPart(const QString &path, const char *name) {
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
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
bool replaceZipPart(const QString &path, const char *name, const QByteArray &data) {
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), 0, &err);
    if (!z) return false;
    zip_source_t *s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
    zip_file_add(z, name, s, ZIP_FL_OVERWRITE);
    return zip_close(z) == 0;
}

class ProfitWindows : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        for (const char *t : {"pard4.db", "prekes.db", "Lentyna.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        core::FormRegistry::instance().clearFactories();
        trade::registerProfitWindows(core::FormRegistry::instance());
        put("Lentyna.db", {{"Lnr", 1}, {"LPav", "Sandėliuojamos"}, {"Poz", "S"}});
        put("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"LNr", 1}});
        put("prekes.db", {{"PrKodas", 11}, {"PrPav", "Veržlė"}, {"LNr", 1}});
        put("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
        put("pirkim2.db", {{"FaktNr", 7}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", "2024.03.01"}, {"PrKaina", 2.00}});
        sale(1, "2024.03.05", 5, 24.00, 0);
        put("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 3.00}, {"PrKiekis", 8},
                         {"PrSuma", 24.00}, {"PVM", 1}});
        put("pard2.db", {{"FaktNr", 1}, {"EilNr", 2}, {"PrKodas", 11}, {"Kaina", 1.00}, {"PrKiekis", 1},
                         {"PrSuma", 1.00}, {"PVM", 1}});
        put("pard4.db", {{"Faktnr", 1}, {"Pirknr", 7}, {"Eilnr", 1}, {"Prkodas", 10}, {"Prkiekis", 8},
                         {"Prsuma", 16.00}, {"Dtipas", 1}});
    }
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<trade::TfPardPelnas *>(w) || qobject_cast<trade::TfPardPigiauSavikA *>(w) ||
                qobject_cast<trade::TfPardAnalize *>(w) || qobject_cast<trade::SupplierGoodsWindow *>(w))
                delete w;
        core::FormRegistry::instance().clearFactories();
        JournalCompany::TearDown();
    }
    static std::vector<trade::TfPardPelnas *> reports() {
        std::vector<trade::TfPardPelnas *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<trade::TfPardPelnas *>(w)) out.push_back(r);
        return out;
    }
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(ProfitWindows, QueryByKeysOpensAReportEachTime) {
    QWidget *created = core::FormRegistry::instance().create(
        core::OpenRequest(QString::fromLatin1(trade::kSalesProfitQueryClass)), nullptr);
    std::unique_ptr<trade::TfPardPelnasUzkl> w(qobject_cast<trade::TfPardPelnasUzkl *>(created));
    ASSERT_NE(w, nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), "Parduotų prekių pelnas/nuostolis");
    EXPECT_EQ(w->property("helpContext").toInt(), 99955);
    EXPECT_EQ(w->ComboBoxGrupavimas->currentText(), "");
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, "2024.03.01-2024.03.31");
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->EditKlientas);
    QTest::keyClick(w->EditKlientas, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->EditPreke);
    // '+' opens the goods list and types nothing.
    QTest::keyClick(w->EditPreke, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 7);
    EXPECT_EQ(w->EditPreke->text(), "");
    core::pickListWindow().hide();
    QApplication::setActiveWindow(w.get());
    w->EditPreke->setFocus();
    QTest::keyClicks(w->EditPreke, "10");
    for (QLineEdit *e : {w->EditPreke, w->EditGrupe, w->EditPadalinys, w->EditAgentas, w->EditTiekejas,
                         w->EditKategorija, w->EditVadybininkas, w->EditArtikulas}) {
        ASSERT_EQ(QApplication::focusWidget(), e) << e->objectName().toStdString();
        QTest::keyClick(e, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), w->ComboBoxGrupavimas);
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    ASSERT_EQ(reports().size(), 1u);
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(w->EditPreke->text(), "10");
    EXPECT_EQ(w->EditLaikotarpis->text(), "2024.03.01-2024.03.31");

    trade::TfPardPelnas *report = reports().front();
    EXPECT_EQ(report->windowTitle(), "Parduotų prekių pelnas/nuostolis");
    EXPECT_EQ(report->LabelPreke->text(), "Prekė: 10");
    EXPECT_EQ(report->LabelLaikotarpis->text(), "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
    QAbstractItemModelTester tester(report->AtaskGrid->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    const QAbstractItemModel *m = report->AtaskGrid->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->headerData(7, Qt::Horizontal).toString(), "Pelnas/nuost.");
    EXPECT_EQ(m->index(0, 1).data().toString(), "Varžtas");
    EXPECT_EQ(m->index(0, 6).data().toString(), "16.00");
    EXPECT_EQ(m->index(2, 5).data().toString(), "50.00%");
    report->resize(900, 300);
    report->show();
    EXPECT_TRUE(report->grab().save(QDir(work_.path()).filePath("pelnas.png")));

    // The CSV file goes to the folder chosen, message 41 naming it.
    QString proposed;
    report->chooseFolder = [&](const QString &start) {
        proposed = start;
        return work_.path();
    };
    const QString csv = report->SpeedButton4Click();
    EXPECT_EQ(proposed, work_.path());
    EXPECT_EQ(QFileInfo(csv).fileName(), "PardPelnas.CSV");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text::fromCp1257(f.readAll()).contains("10;Varžtas;8.00;3.00;24.00;2.00;16.00;8.00;;\r\n"));
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_TRUE(prompter_.texts().last().contains(csv));
    // A folder that cannot be written: a clear message, no file.
    report->chooseFolder = [&](const QString &) { return QDir(work_.path()).filePath("nera/ir/nebus"); };
    EXPECT_EQ(report->SpeedButton4Click(), QString());
    EXPECT_TRUE(prompter_.texts().last().contains("Nepavyko įrašyti failo"));
}

// The copy into the user's template, as the user asks for it on the window:
// the check box shows the controls, the address and the start cell typed,
// the button writes a copy in the work folder and opens it.
TEST_F(ProfitWindows, TheTemplateCopyFromTheStartCellKeepsFormulas) {
    // The user's workbook: a sheet "Forma" with a heading and a formula in
    // H13, where the first row's profit would go.
    const QString tpl = QDir(work_.path()).filePath("Pelnas.xlsx");
    {
        excel::Workbook wb;
        excel::Sheet &s = wb.addSheet(QStringLiteral("Forma"));
        s.setText(1, 1, QStringLiteral("Įmonės pelnas"));
        s.setText(13, 8, QStringLiteral("vieta"));
        wb.save(tpl);
    }
    QString sheetName;
    for (const char *name : {"xl/worksheets/sheet1.xml"})
        if (zipPart(tpl, name).contains("r=\"H13\"")) sheetName = QString::fromLatin1(name);
    ASSERT_FALSE(sheetName.isEmpty());
    QByteArray sheet = zipPart(tpl, sheetName.toLatin1().constData());
    sheet.replace(QRegularExpression(QStringLiteral("<c r=\"H13\"[^>]*>.*?</c>")).match(QString::fromUtf8(sheet))
                      .captured(0).toUtf8(),
                  "<c r=\"H13\"><f>F13-E13</f><v>0</v></c>");
    ASSERT_TRUE(sheet.contains("<f>F13-E13</f>"));
    ASSERT_TRUE(replaceZipPart(tpl, sheetName.toLatin1().constData(), sheet));
    const QByteArray before = zipPart(tpl, sheetName.toLatin1().constData());

    trade::SalesProfitParams p;
    p.dataFolder = dataFolder();
    p.periodText = QStringLiteral("2024.03.01-2024.03.31");
    p.dateFrom = QStringLiteral("2024.03.01");
    p.dateTo = QStringLiteral("2024.03.31");
    auto *report = new trade::TfPardPelnas(p);
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report));
    for (QWidget *c : std::initializer_list<QWidget *>{report->Label6, report->Edit1, report->SpeedButton2,
                                                       report->Label13, report->Edit2, report->SpeedButton1})
        EXPECT_FALSE(c->isVisible()) << c->objectName().toStdString();
    QTest::mouseClick(report->CheckBox1, Qt::LeftButton, {}, QPoint(4, report->CheckBox1->height() / 2));
    ASSERT_TRUE(report->CheckBox1->isChecked());
    for (QWidget *c : std::initializer_list<QWidget *>{report->Label6, report->Edit1, report->SpeedButton2,
                                                       report->Label13, report->Edit2, report->SpeedButton1})
        EXPECT_TRUE(c->isVisible()) << c->objectName().toStdString();
    EXPECT_EQ(report->SpeedButton1->toolTip(), "Ataskaitą į EXCEL (pagal FM \"šabloną\")");
    report->grab().save(QDir(work_.path()).filePath("pelnas_sablonas.png"));

    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    // The file button puts the chosen file into the address; no "!" yet.
    report->chooseTemplate = [&] { return tpl; };
    QTest::mouseClick(report->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(report->Edit1->text(), tpl);
    QTest::mouseClick(report->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(), "Neteisingai nurodėte Excel adresą.");
    EXPECT_TRUE(launcher.calls.empty());

    report->Edit1->setFocus();
    QTest::keyClick(report->Edit1, Qt::Key_End);
    QTest::keyClicks(report->Edit1, " ! forma");
    report->Edit2->setFocus();
    QTest::keyClicks(report->Edit2, "b12");
    const QString copy = report->SpeedButton1Click();
    ASSERT_FALSE(copy.isEmpty()) << prompter_.texts().last().toStdString();
    EXPECT_EQ(QFileInfo(copy).dir(), QDir(core::session().workFolder));
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].path, copy);
    EXPECT_EQ(zipPart(tpl, sheetName.toLatin1().constData()), before);  // the template is only read

    // Titles at B12, the rows below: code, quantity, price, sales, cost, cost
    // sum, profit; name and buyer left out; the formula kept.
    const excel::SheetCells cells = excel::ReadActiveSheet(copy);
    EXPECT_EQ(cells.text(1, 1), "Įmonės pelnas");
    const QStringList titles{"Kodas", "Kiekis", "Pard.kaina", "Pard.suma", "Savikaina", "Svk.suma", "Pelnas/nuost."};
    for (int c = 0; c < titles.size(); ++c) EXPECT_EQ(cells.text(12, 2 + c), titles[c]);
    const QStringList first{"10", "8", "3", "24", "2", "16"};
    for (int c = 0; c < first.size(); ++c) EXPECT_EQ(cells.text(13, 2 + c), first[c]) << c;
    EXPECT_EQ(cells.text(14, 2), "11");
    EXPECT_EQ(cells.text(14, 8), "1");  // Veržlė, no links: cost 0
    EXPECT_TRUE(zipPart(copy, sheetName.toLatin1().constData()).contains("<f>F13-E13</f>"));
    EXPECT_EQ(cells.text(11, 2), "");  // nothing above the start cell

    // A template that is gone: the filler's reason, no file, nothing opened.
    report->Edit1->setText(QDir(work_.path()).filePath("nera.xlsx!Forma"));
    EXPECT_EQ(report->SpeedButton1Click(), QString());
    EXPECT_TRUE(prompter_.texts().last().contains("nera.xlsx")) << prompter_.texts().last().toStdString();
    EXPECT_EQ(launcher.calls.size(), 1u);
}

TEST_F(ProfitWindows, ThePrintoutOfTheShortAndDetailedForms) {
    trade::SalesProfitParams p;
    p.dataFolder = dataFolder();
    p.periodText = QStringLiteral("2024.03.01-2024.03.31");
    p.dateFrom = QStringLiteral("2024.03.01");
    p.dateTo = QStringLiteral("2024.03.31");
    p.goods = QStringLiteral("10");
    const auto dump = [&](const trade::SalesProfitResult &r, const char *name) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(work_.path()).filePath(QString::fromLatin1(name)));
        core::TextListPrinter printerText(printer);
        trade::printSalesProfit(printerText, r);
        return testsupport::textListDump(printerText);
    };
    const QString shortForm = dump(trade::BuildSalesProfit(p), "trumpa.pdf");
    for (const char *item : {"text 0 line 1 \"UAB Bandymas - 123456789\"", "text 170 line 1 \"Lapas 1\"",
                             "text 60 line 3 bold \"Parduotų prekių pelnas/nuostolis\"",
                             "text 0 line 5 \"Ataskaitinis laikotarpis: 2024.03.01-2024.03.31\"",
                             "text 150 line 5 \"Prekė: 10\"", "text 0 line 6 \"Klientas: Visi;\"",
                             "text 150 line 6 \"Grupė: Visos;\"", "text 0 line 7 \"Padalinys: Visi;\"",
                             "text 150 line 7 \"2024.04.02\"", "frame 0 line 8 width 190 lines 3",
                             "text 112 line 9 \"Kiekis/Pelnas\"", "text 0 line 11 \"10\"",
                             "text 20 line 11 \"Varžtas\"", "text 20 line 15 \"Iš viso:\""})
        EXPECT_TRUE(shortForm.contains(QString::fromUtf8(item))) << item << "\n" << shortForm.toStdString();
    // Numbers padded to 12 as the grid pads them: the profit under the quantity.
    const auto at = [](int x, int line, const char *number) {
        return QStringLiteral("text %1 line %2 \"%3\"").arg(x).arg(line).arg(core::PadNumberLeft(QString::fromUtf8(number), 12));
    };
    for (const QString &item : {at(110, 11, "8.00"), at(165, 11, "24.00"), at(110, 12, "8.00"), at(137, 12, "2.00"),
                                at(165, 12, "16.00"), at(137, 16, "50.00%")})
        EXPECT_TRUE(shortForm.contains(item)) << item.toStdString() << "\n" << shortForm.toStdString();
    p.form = 1;
    const QString detailed = dump(trade::BuildSalesProfit(p), "detali.pdf");
    for (const char *item : {"text 10 line 9 \"Dokumentas\"", "text 0 line 11 bold \"10    Varžtas\"",
                             "text 0 line 13 \"2024.03.05  -  1  -  SF1\"", "text 0 line 14 \"Pi.7  2024.03.01\""})
        EXPECT_TRUE(detailed.contains(QString::fromUtf8(item))) << item << "\n" << detailed.toStdString();
    for (const QString &item : {at(40, 13, "8.00"), at(40, 14, "8.00"), at(115, 14, "2.00"), at(140, 14, "16.00")})
        EXPECT_TRUE(detailed.contains(item)) << item.toStdString() << "\n" << detailed.toStdString();
}

TEST_F(ProfitWindows, BelowCostByKeysAndItsPrintout) {
    put("pard2.db", {{"FaktNr", 2}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 1.50}, {"PrKiekis", 2}, {"PVM", 1}});
    sale(2, "2024.03.06", 5, 3.00, 0);
    put("pard4.db", {{"Faktnr", 2}, {"Pirknr", 7}, {"Eilnr", 1}, {"Prkodas", 10}, {"Prkiekis", 2}, {"Prsuma", 4.00},
                     {"Dtipas", 1}});
    QWidget *created = core::FormRegistry::instance().create(
        core::OpenRequest(QString::fromLatin1(trade::kBelowCostQueryClass)), nullptr);
    std::unique_ptr<trade::TfPardPigiauSavik> w(qobject_cast<trade::TfPardPigiauSavik *>(created));
    ASSERT_NE(w, nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), "Pardavimai mažesni už savikainą");
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->Edit1->setFocus();
    QTest::keyClicks(w->Edit1, "2024.03.01-2024.03.31");
    QTest::keyClick(w->Edit1, Qt::Key_Return);
    std::vector<trade::TfPardPigiauSavikA *> opened;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<trade::TfPardPigiauSavikA *>(t)) opened.push_back(r);
    ASSERT_EQ(opened.size(), 1u);
    trade::TfPardPigiauSavikA *report = opened.front();
    EXPECT_EQ(report->windowTitle(), "Prekės,parduotos mažesnėmis kainomis negu savikaina");
    EXPECT_EQ(report->Label1->text(), "UAB Bandymas - 123456789");
    EXPECT_EQ(report->Label2->text(), "Ataskaitinis laikotarpis :  2024.03.01-2024.03.31");
    QAbstractItemModelTester tester(report->Grid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QAbstractItemModel *m = report->Grid->model();
    // Invoice 1 sold at 3.00 from a lot at 2.00; invoice 2 at 1.50.
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(0, 0).data().toString(), "2");
    EXPECT_EQ(m->index(0, 8).data().toString(), "1.00");
    EXPECT_EQ(m->index(1, 7).data().toString(), "Iš viso:");
    EXPECT_EQ(m->headerData(8, Qt::Horizontal).toString(), "Skirtumas");

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(work_.path()).filePath("pigiau.pdf"));
    core::TextListPrinter p(printer);
    trade::printBelowCost(p, report->result());
    const QString dump = testsupport::textListDump(p);
    const auto at = [](int x, int line, const QString &text) {
        return QStringLiteral("text %1 line %2 %3\"%4\"").arg(x).arg(line).arg(QString(), text);
    };
    for (const QString &item :
         {at(180, 1, QStringLiteral("Lapas 1")), QStringLiteral("text 40 line 2 bold \"Prekės,parduotos mažesnėmis kainomis negu savikaina\""),
          at(0, 4, report->Label2->text()), at(175, 4, QStringLiteral("2024.04.02")),
          QStringLiteral("frame 0 line 5 width 200 lines 3"), at(182, 6, QStringLiteral("Skirtumas")),
          at(0, 8, core::PadNumberLeft(QStringLiteral("2"), 9)), at(180, 8, core::PadNumberLeft(QStringLiteral("1.00"), 10)),
          at(155, 9, QStringLiteral("Iš viso:"))})
        EXPECT_TRUE(dump.contains(item)) << item.toStdString() << "\n" << dump.toStdString();
}

TEST_F(ProfitWindows, AnalysisOfSalesAndOfPurchasesByKeys) {
    const auto open = [](int kind) {
        core::OpenRequest r{QString::fromLatin1(trade::kAnalysisQueryClass)};
        r.RequestedWindowKind = kind;
        auto *w = qobject_cast<trade::TfPardAnalizeUzkl *>(core::FormRegistry::instance().create(r, nullptr));
        EXPECT_NE(w, nullptr);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return std::unique_ptr<trade::TfPardAnalizeUzkl>(w);
    };
    auto purchases = open(2);
    EXPECT_EQ(purchases->windowTitle(), "Pirkimų analizė");
    EXPECT_EQ(purchases->property("helpContext").toInt(), 23062);
    EXPECT_TRUE(purchases->EditVairuot->isHidden());
    EXPECT_TRUE(purchases->EditAsmuo->isHidden());
    auto w = open(1);
    EXPECT_EQ(w->windowTitle(), "Pardavimų analizė");
    EXPECT_EQ(w->property("helpContext").toInt(), 33062);
    EXPECT_FALSE(w->EditVairuot->isHidden());
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, "2024.03.01-2024.03.31");
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->EditKlientas);
    w->ComboBoxStulp->setCurrentText(QStringLiteral("Mėnuo"));
    w->ComboBoxGrupavimas->setFocus();
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    std::vector<trade::TfPardAnalize *> opened;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<trade::TfPardAnalize *>(t)) opened.push_back(r);
    ASSERT_EQ(opened.size(), 1u);
    trade::TfPardAnalize *report = opened.front();
    EXPECT_EQ(report->windowTitle(), "Pardavimų analizė - (pagal kiekius)");
    QAbstractItemModelTester tester(report->AtaskGrid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QAbstractItemModel *m = report->AtaskGrid->model();
    ASSERT_EQ(m->columnCount(), 4);
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Kovas");
    EXPECT_EQ(m->index(0, 1).data().toString(), "Varžtas");
    EXPECT_EQ(m->index(0, 3).data().toString(), "8.00");
    EXPECT_EQ(m->index(2, 1).data().toString(), "Iš viso:");
    EXPECT_EQ(m->index(2, 3).data().toString(), "9.00");
    report->chooseFolder = [&](const QString &) { return work_.path(); };
    const QString csv = report->SpeedButton3Click();
    EXPECT_EQ(QFileInfo(csv).fileName(), "PardavimuAnalize.csv");
    EXPECT_TRUE(prompter_.texts().last().contains(csv));
}

TEST_F(ProfitWindows, SupplierGoodsAtCostAndAtTheSalesPriceByKeys) {
    QWidget *created = core::FormRegistry::instance().create(
        core::OpenRequest(QString::fromLatin1(trade::kSupplierGoodsQueryClass)), nullptr);
    std::unique_ptr<trade::TfTiekPardPrekesUzkl> w(qobject_cast<trade::TfTiekPardPrekesUzkl *>(created));
    ASSERT_NE(w, nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), "Tiekėjų parduotos pekės");
    EXPECT_EQ(w->property("helpContext").toInt(), 23072);
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->LaikotarpisEdit->setFocus();
    QTest::keyClicks(w->LaikotarpisEdit, "2024.03.01-2024.03.31");
    QTest::keyClick(w->LaikotarpisEdit, Qt::Key_Return);
    for (QLineEdit *e : {w->TiekejasEdit, w->KategTiekEdit, w->PrekeEdit, w->GrupeEdit}) {
        ASSERT_EQ(QApplication::focusWidget(), e) << e->objectName().toStdString();
        QTest::keyClick(e, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), w->PadalinysEdit);
    QTest::keyClick(w->PadalinysEdit, Qt::Key_Return);  // runs the report
    const auto opened = [] {
        std::vector<trade::SupplierGoodsWindow *> out;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<trade::SupplierGoodsWindow *>(t)) out.push_back(r);
        return out;
    };
    ASSERT_EQ(opened().size(), 1u);
    auto *cost = qobject_cast<trade::TfTiekPardPrekes *>(opened().front());
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->windowTitle(), "Tiekėjų parduotos prekes");
    QAbstractItemModelTester tester(cost->AtaskGrid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(cost->AtaskGrid->model()->index(0, 5).data().toString(), "16.00");
    EXPECT_EQ(cost->Edit1->text().trimmed(), "16.00");
    // At the sales price: the other window.
    auto *priceButton = w->findChild<QRadioButton *>(QStringLiteral("RadioGroup1_1"));
    ASSERT_NE(priceButton, nullptr);
    QTest::mouseClick(priceButton, Qt::LeftButton, {}, QPoint(6, priceButton->height() / 2));
    w->PadalinysEdit->setFocus();
    QTest::keyClick(w->PadalinysEdit, Qt::Key_Return);
    ASSERT_EQ(opened().size(), 2u);
    trade::TfTiekPardPrekPardKaina *price = nullptr;
    for (auto *r : opened())
        if (auto *p = qobject_cast<trade::TfTiekPardPrekPardKaina *>(r)) price = p;
    ASSERT_NE(price, nullptr);
    const QAbstractItemModel *m = price->AtaskGrid->model();
    ASSERT_EQ(m->columnCount(), 8);
    EXPECT_EQ(m->index(0, 4).data().toString(), "3.00");
    EXPECT_EQ(m->index(0, 7).data().toString(), "24.00");
    EXPECT_EQ(price->Edit2->text().trimmed(), "24.00");
    price->chooseFolder = [&](const QString &) { return work_.path(); };
    EXPECT_EQ(QFileInfo(price->SpeedButton3Click()).fileName(), "TiekejuPardPrekes.CSV");

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(work_.path()).filePath("tiekeju.pdf"));
    core::TextListPrinter p(printer);
    trade::printSupplierGoods(p, cost->result());
    const QString dump = testsupport::textListDump(p);
    for (const QString &item :
         {QStringLiteral("text 50 line 3 bold \"Tiekėjų parduotos prekes\""), QStringLiteral("frame 0 line 8 width 190 lines 3"),
          QStringLiteral("text 122 line 9 \"Kiekis\""), QStringLiteral("text 0 line 11 \"10\""),
          QStringLiteral("text 20 line 12 \"Iš viso:\""),
          QStringLiteral("text 165 line 12 \"%1\"").arg(core::PadNumberLeft(QStringLiteral("16.00"), 12))})
        EXPECT_TRUE(dump.contains(item)) << item.toStdString() << "\n" << dump.toStdString();
}

}  // namespace
