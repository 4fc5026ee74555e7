/*
 * Collects the filters for the balance of stock lots, calculates the report and sends it to the
 * screen, printer, workbook, CSV or collector file. The query window fills one parameter object,
 * checks the supplier range and only then opens the report window with a copy. That window
 * calculates in build(), at the end of its constructor, and outside form 1 it then sets a filter
 * over the work table if the report names one. Rows hidden by the filter are passed back into the
 * report object, which the outputs share. The displayed total is a separate stored value that
 * SBLyguClick() recalculates on request.
 */
#include "stock/ui/reports/lot_balance_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/program_settings.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "core/widgets/find_window.h"
#include "core/widgets/mirrored_rows_filter.h"
#include "platform/ini/ini_file.h"
#include "platform/output/output_file.h"
#include "platform/process/launcher.h"
#include "printforms/printing.h"
#include "stock/reports/lot_balance_outputs.h"
#include "stock/ui/reports/report_window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

constexpr int kLbHelp = 43005;
constexpr int kLbGoodsPick = 7, kLbClientPick = 10, kLbGroupPick = 11, kLbDepartmentPick = 16, kLbListPick = 21,
              kLbArticlePick = 55;
// Shared by two outputs: SpeedButton4Click() hands this section and key to writeReportCsv, and
// SpeedButton3Click() reads its starting folder from them.
const char kLbCsvSection[] = "AtsarguLik";
const char kLbCsvFolderKey[] = "CSVKatalogas";


}  // namespace

// ---------------------------------------------------------------- query window

TfAtsargLikutisUzkl::TfAtsargLikutisUzkl(QMdiArea *area, QWidget *parent)
    : StockQuery(area, parent, "fAtsargLikutisUzkl", QStringLiteral("Atsargų likučiai"), kLbHelp) {
    // The edits and check boxes below are given addresses of fields in params_, so the object must
    // stay in place while they are in use.
    LotBalanceParams &p = params_;
    // Edit10 and Edit11 have no bound field; parameters() converts their text to dates itself.
    addEditRows({{&Edit1, "Edit1", "Atsarga", kLbGoodsPick, &p.goods},
                 {&Edit2, "Edit2", "Tiekėjas", kLbClientPick, &p.supplier},
                 {&Edit3, "Edit3", "Grupė", kLbGroupPick, &p.groups},
                 {&Edit4, "Edit4", "Padalinys", kLbDepartmentPick, &p.departments},
                 {&Edit5, "Edit5", "Kainoraštis", kLbListPick, &p.priceList},
                 {&Edit6, "Edit6", "Artikulas", kLbArticlePick, &p.article},
                 {&Edit10, "Edit10", "Galiojimo data nuo"},
                 {&Edit11, "Edit11", "iki"}});
    ComboBoxGrupavimas = groupingRow(lotGroupingCaptions());

    auto *choices = new QHBoxLayout;
    RadioGroupForma = reportFormChoice(this, QStringLiteral("Forma"));
    // The order of these captions matters, because index() goes into priceKind unchanged.
    RadioGroupKaina = std::make_unique<RadioChoice>(
        this, "RadioGroupKaina", QString(),
        QStringList{QStringLiteral("Vidutinė savikaina"), QStringLiteral("Savikaina"), QStringLiteral("Pardavimo kaina"),
                    QStringLiteral("Pardavimo kaina su PVM")});
    choices->addWidget(RadioGroupForma->box());
    choices->addWidget(RadioGroupKaina->box());
    layout_->addLayout(choices);

    auto *sums = new QGroupBox(QStringLiteral("Susumuoti pagal prekės kodo:"), this);
    auto *sl = new QVBoxLayout(sums);
    // The three prefix options have separate fields, so totals by two, three and four characters
    // can be asked for together.
    CheckBox2 = optionBox(sl, "CheckBox2", QStringLiteral("  du pirmus ženklus"), true, &p.prefix2);
    CheckBox3 = optionBox(sl, "CheckBox3", QStringLiteral("  tris pirmus ženklus"), true, &p.prefix3);
    CheckBox4 = optionBox(sl, "CheckBox4", QStringLiteral("  keturius pirmus ženklus"), true, &p.prefix4);
    layout_->addWidget(sums);
    CheckBox1 = optionBox(layout_, "CheckBox1", QStringLiteral("Pridėti  pagr.padalinio poskyrius"), true,
                          &p.subDepartments);
    CheckBox5 = optionBox(layout_, "CheckBox5", QStringLiteral("Rodyti nulinius kiekius"), true, &p.showZeros);
    rememberParametersRow(&CheckBoxIsiminti, &SpeedButton1);

    keys.last = ComboBoxGrupavimas;
    keys.ownArrows = ComboBoxGrupavimas;
    dateEdit(Edit10, true);
    dateEdit(Edit11, true);
    enterRuns(ComboBoxGrupavimas);
    // Zero means no default department, and Edit4 is then left alone instead of showing 0. The
    // default is entered before rememberParameters() gets to work on the window.
    const int department = core::companySettings().Pirkim;
    if (department != 0)
        Edit4->setText(QString::number(department));
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    opens<TfAtsarguLikutis>();
}

// Completes the bound object with the values that have no direct binding and returns a copy. It is
// const but writes through the reference from boundParameters().
LotBalanceParams TfAtsargLikutisUzkl::parameters() const {
    LotBalanceParams &p = boundParameters();
    // Taken on each call, so a query window left open overnight still passes the date of the run.
    p.today = core::systemDateText(core::today());
    // A blank edit, or one holding only spaces, is not sent to NormalizeDateText; the field keeps
    // what boundParameters() left in it.
    if (!Edit10->text().trimmed().isEmpty())
        p.validFrom = core::NormalizeDateText(Edit10->text());
    if (!Edit11->text().trimmed().isEmpty())
        p.validTo = core::NormalizeDateText(Edit11->text());
    p.groupingCaption = ComboBoxGrupavimas->currentText();
    // The grouping is found by its caption, not by its index, so the captions offered by
    // lotGroupingCaptions() must be ones that lotGroupingOf() knows.
    p.grouping = lotGroupingOf(p.groupingCaption);
    p.form = RadioGroupForma->index();
    p.priceKind = RadioGroupKaina->index();
    return p;
}

// The result of parseCodeRange is dropped because the call is made for its failure: a range that
// is no number ends the run here, before a report window is created.
void TfAtsargLikutisUzkl::RunReport() {
    const LotBalanceParams p = parameters();
    // The supplier range is read before any window opens.
    parseCodeRange(p.supplier, 0, 2147483640);
    openUnderWaitCursor(reportOpener, p);
}

// ---------------------------------------------------------------- report window

TfAtsarguLikutis::TfAtsarguLikutis(const LotBalanceParams &params, QWidget *parent)
    : StockReportWindow(true, parent), report_(new StockLotBalanceReport(params)) {
    model_ = new LotBalanceModel(*report_, this);
    QVBoxLayout *v = resultFrame(QStringLiteral("fAtsarguLikutis"), report_->caption());
    auto *top = new QHBoxLayout;
    Label1 = reportLabel(this, "Label1", report_->headingLabel(), true);
    top->addWidget(Label1, 1);
    // Left empty for now, since the filter needs the work table and that is ready only after the
    // calculation. build() puts the two buttons here; in form 1 the place stays empty.
    filterPlace_ = new QHBoxLayout;
    top->addLayout(filterPlace_);
    SpeedButton1 = reportButton(this, top, "SpeedButton1", "Dokumentai", "Likučių ataskaitos dokumentai");
    sbXLS = reportButton(this, top, "sbXLS", "Excel", "Ataskaitą į EXCEL");
    SpeedButton2 = reportButton(this, top, "SpeedButton2", "Excel (artikulas)", "Ataskaitą į EXCEL pagal artikulą");
    SpeedButton4 = reportButton(this, top, "SpeedButton4", "CSV", "Ataskaitą į CSV formatą");
    v->addLayout(top);
    headLabels(v,
               {{&LabelPadalinys, "LabelPadalinys", report_->departmentLabel()},
                {&LabelPreke, "LabelPreke", report_->goodsLabel()},
                {&LabelGrupe, "LabelGrupe", report_->groupLabel()}},
               true);

    Grid = reportGrid(model_, 4, true);
    Grid->setObjectName(QStringLiteral("Grid"));
    setColumnWidths(Grid, {70, 360, 50, 90, 90, 100, 80, 120, 80});
    v->addWidget(Grid, 1);

    auto *bottom = new QHBoxLayout;
    SpeedButton3 = reportButton(this, bottom, "SpeedButton3", "Eksportas į kaupiklio TXT", "Ataskaitą į CSV formatą");
    SpeedButton3->setVisible(report_->offersCollectorFile());
    addTotalBox(this, bottom, "Label4", QStringLiteral("Iš viso :"), &Label4, &Edit1);
    SBLygu = reportButton(this, bottom, "SBLygu", "=", "Perskaičiuoti bendrą sumą");
    // Form 1 gets no filter in build(), so the button that totals the rows left visible is hidden
    // there as well.
    SBLygu->setVisible(params.form != 1);
    v->addLayout(bottom);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(false); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { sbXLSClick(true); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SBLygu, &QPushButton::clicked, this, [this] { SBLyguClick(); });
    // Qt returns an empty string when the dialog is cancelled, and the outputs take an empty
    // folder as a sign to stop. A replacement has to keep to that.
    folderChooser = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };
    resize(900, 600);
    // Must stay last: build() uses the grid, the total edit, the filter place and the model
    // created above.
    build();
}

// The filter has this window as its parent, but a QObject leaves its parent when deleted, so it is
// not destroyed twice. In form 1 the pointer is null and the delete does nothing.
TfAtsarguLikutis::~TfAtsarguLikutis() {
    // The filter's cursor goes before the report drops its table.
    delete filter_;
}

// Calculates first, because the model's rows, the total text and the work table name used below
// are all read after that step.
void TfAtsarguLikutis::build() {
    buildWithProgress([this](core::WorkProgress &progress) { report_->Calculate(&progress); });
    model_->reload();
    Edit1->setText(report_->totalText());
    // The filter and the search over the work table the rows were written
    // to, offering the grid's columns by their titles.
    if (report_->params().form != 1 && !report_->tableName().isEmpty()) {
        QList<core::FilterField> fields;
        const QStringList titles = model_->columnTitles();
        for (const QString &title : titles) {
            core::FilterField f;
            f.name = title;
            fields << f;
        }
        filter_ = new core::MirroredRowsFilter(report_->tableFolder(), report_->tableName(), 1, fields, this);
        FilterButton1 = filter_->filterButton();
        FindButton1 = filter_->findButton();
        filterPlace_->addWidget(FilterButton1);
        filterPlace_->addWidget(FindButton1);
        // From here on a change in the filter copies the hidden rows into the report, where
        // PrintReport() skips them through shown(). The handler does not touch the total in Edit1;
        // that waits for SBLyguClick().
        filter_->attachView(Grid);
        // Every output takes the rows left.
        connect(filter_, &core::MirroredRowsFilter::rowsChanged, this,
                [this] { report_->setHiddenRows(filter_->hiddenRows(model_->rowCount())); });
    }
    Grid->setFocus();
    // An empty report has no cell to select, so the current index is set only when there is a
    // first row.
    if (model_->rowCount() > 0)
        Grid->setCurrentIndex(model_->index(0, 0));
}

// Totals just the rows still visible in the grid. Grid rows are translated with reportRow()
// because the report is addressed by its own row numbers: with five rows and rows 1 and 3 hidden,
// rows 0, 2 and 4 are translated and summed.
void TfAtsarguLikutis::SBLyguClick() {
    std::vector<int> shown;
    for (int r = 0; r < model_->rowCount(); ++r)
        if (!Grid->isRowHidden(r))
            shown.push_back(model_->reportRow(r));
    // Storing the total in the report, and not only in the edit, makes the printed closing line
    // show the same recalculated figure.
    report_->setGrandTotal(report_->recomputeTotal(shown));
    Edit1->setText(report_->totalText());
}

void TfAtsarguLikutis::SpeedButton1Click() {
    printforms::ShowPrintFormList(kBalanceDocumentsType, 1, report_.get());
}

void TfAtsarguLikutis::recordPrint() { PrintReport(); }

// Prints the rows the filter has left. The page head is a callback stored in the printer; it
// captures local variables by reference, so it may run only inside this call.
core::PageDescription TfAtsarguLikutis::PrintReport(const QString &pdfPath) {
    const StockLotBalanceReport &r = *report_;
    const ReportDecimals &d = r.params().decimals;
    return core::PrintTextOutput(QStringLiteral("AtsLik"), pdfPath, [&](core::TextListPrinter &p) {
        // Set before begin(), so that the head is in place when the first page starts.
        p.pageHead = [&](core::TextListPrinter &t) {
            reportPageTop(t, r.params().heading, r.caption(), 175, 1, 75);
            // Goods and group share one printed line, at 0 and 120, so a single line is skipped if
            // either is present. The department has a line of its own, and empty labels take up no
            // space.
            bool labels = false;
            if (!r.departmentLabel().isEmpty()) {
                t.text(0, r.departmentLabel());
                t.skipLines(1);
            }
            if (!r.goodsLabel().isEmpty()) {
                t.text(0, r.goodsLabel());
                labels = true;
            }
            if (!r.groupLabel().isEmpty()) {
                t.text(120, r.groupLabel());
                labels = true;
            }
            if (labels)
                t.skipLines(1);
            // The row texts further down start 2 past these positions: 22 after 20, 117 after 115,
            // 132 after 130, 154 after 152 and 174 after 172. Move both together or the figures
            // will leave their columns.
            t.frame(200, 3, {20, 115, 130, 152, 172});
            t.skipLines(1);
            t.text(5, QStringLiteral("Kodas"));
            t.text(50, QStringLiteral("Pavadinimas"));
            t.text(117, QStringLiteral("M.vnt."));
            t.text(136, QStringLiteral("Kiekis"));
            t.text(157, QStringLiteral("Kaina"));
            t.text(182, QStringLiteral("Suma"));
            t.skipLines(2);
        };
        // If printing does not begin, nothing is written and end() is not called.
        if (!p.begin(10))
            return;
        for (size_t i = 0; i < r.rows().size(); ++i) {
            if (!r.shown(i))
                continue;
            const AtasklikRow &row = r.rows()[i];
            // Room is requested before the first cell of the row, since a page change between
            // cells would split the row.
            p.ensureRoom(5);
            p.text(0, core::PadNumberLeft(row.Kodas ? QString::number(*row.Kodas) : QString(), 9));
            p.text(22, row.Pavadinimas);
            p.text(117, row.Mvnt);
            // A missing value and a zero both leave the cell blank; testing for a value first also
            // keeps an empty optional from being read. Quantity and price take their decimals from
            // the parameters, while sums are printed with two.
            if (row.Kiekis && *row.Kiekis != 0)
                p.text(132, core::PadNumberLeft(fixedText(*row.Kiekis, d.quantity), 10));
            if (row.Kaina && *row.Kaina != 0)
                p.text(154, core::PadNumberLeft(fixedText(*row.Kaina, d.purchasePrice), 9));
            if (row.Suma && *row.Suma != 0)
                p.text(174, core::PadNumberLeft(fixedText(*row.Suma, 2), 13));
            p.skipLines(1);
        }
        p.skipLines(1);
        p.text(22, QStringLiteral("Iš viso:"));
        // Prints the stored grand total instead of adding up the printed rows, and 0 when no total
        // has been set.
        p.text(174, core::PadNumberLeft(fixedText(r.grandTotal().value_or(0), 2), 13));
        p.end();
    });
}

// Serves two buttons: sbXLS passes false, and SpeedButton2 passes true for the workbook by
// article.
QString TfAtsarguLikutis::sbXLSClick(bool byArticle) {
    return core::writeTellingErrors([this, byArticle] { return ExportLotBalanceToExcel(*report_, byArticle); });
}

// Writes the CSV first and starts the upload only when a path came back. The path is returned even
// if the upload program is absent; in that case message 41 is shown.
QString TfAtsarguLikutis::SpeedButton4Click() {
    const QString path = writeReportCsv(folderChooser, kLbCsvSection, kLbCsvFolderKey, QStringLiteral("AtsarguLik.CSV"),
                                        [this] { return lotBalanceCsv(*report_); });
    if (path.isEmpty())
        return QString();
    // The upload program runs when it is in the program's folder; the window
    // stays responsive while it runs.
    const QString program = QDir(core::ProgramFolder()).filePath(QStringLiteral("ftp_projektas.exe"));
    if (QFileInfo(program).isFile()) {
        process::launcher().runProgramAndWait(program, {core::session().pdbPath}, core::ProgramFolder(),
                                              [] { QCoreApplication::processEvents(); });
    } else {
        core::ShowErrorByCode(41, QStringLiteral("AtsarguLik.CSV"));
    }
    return path;
}

// Looks for the target folder in two steps: the KaupiklisASPA setting comes first, and the user is
// asked only when that gives no folder.
QString TfAtsarguLikutis::SpeedButton3Click() {
    const ini::IniFile pdb(core::session().pdbPath);
    const QString aspa = pdb.readString(QStringLiteral("SYSTEM"), QStringLiteral("KaupiklisASPA"));
    const bool byArticle = pdb.readBool(QStringLiteral("SYSTEM"), QStringLiteral("Kaup_Artikulas"), false);
    QString folder = collectorFileFolder(aspa, QString());
    if (folder.isEmpty()) {
        ini::IniFile ini(core::programIniPath());
        QString start = ini.readString(QString::fromLatin1(kLbCsvSection), QString::fromLatin1(kLbCsvFolderKey));
        // The test for empty text is needed because QDir takes an empty path as the current
        // folder, which would pass exists(). A folder that is unset or gone is replaced by the
        // session's work folder.
        if (start.isEmpty() || !QDir(start).exists())
            start = core::session().workFolder;
        // Without a chooser the starting folder is used as it is. An empty answer from the chooser
        // ends the method before anything is written.
        folder = folderChooser ? folderChooser(start) : start;
        if (folder.isEmpty())
            return QString();
        folder = collectorFileFolder(QString(), folder);
    }
    // The name is joined without a slash, so collectorFileFolder has to return a folder ending in
    // a separator: "out/" gives "out/likuciai.txt".
    const QString path = folder + QStringLiteral("likuciai.txt");
    QString error;
    // On failure the writer's own error text is shown and an empty string is returned, so callers
    // can tell by the result whether there is a file.
    if (!output::writeFile(path, lotBalanceCollectorFile(*report_, byArticle), &error)) {
        core::ShowErrorByCode(0, error);
        return QString();
    }
    core::ShowErrorByCode(0, QStringLiteral("Failas suformuotas: ") + path);
    return path;
}

// Only the query window is registered by name; the report window needs parameters and is opened
// from the query.
void registerLotBalanceWindows(core::FormRegistry &registry) {
    core::registerQueryWindow(registry, QStringLiteral("TfAtsargLikutisUzkl"),
                              [](QMdiArea *area) { return new TfAtsargLikutisUzkl(area); });
}

}  // namespace stock
