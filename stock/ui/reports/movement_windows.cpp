/*
 * Collects the parameters of a stock movement report over a period and shows the result in a grid
 * with totals. The query window packs its edits into a MovementParams, and RunReport passes that
 * to reportOpener, which by default opens a report window. The report window creates its widgets
 * first, then calculates the report and fills the grid and the total boxes from it. Print forms,
 * workbook and CSV file read that same report object. A conversion error raised anywhere on this
 * path, the report window's constructor included, travels up to recordOk, which shows it.
 */
#include "stock/ui/reports/movement_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "printforms/printing.h"
#include "printforms/registry.h"
#include "stock/reports/movement_report_model.h"
#include "stock/reports/report_containers.h"
#include "stock/ui/reports/report_window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

constexpr int kMovGoodsPick = 7, kMovGroupPick = 11, kMovDepartmentPick = 16, kMovArticlePick = 55;
constexpr int kMovementQueryHelp = 43025;
// Section and key handed over for the remembered CSV folder. Changing either one makes a folder
// stored earlier impossible to find.
const char kMovCsvSection[] = "AtsarguJudejimas";
const char kMovCsvFolderKey[] = "CSVKatalogas";


}  // namespace

// ---------------------------------------------------------------- query window

TfrmJudDatos::TfrmJudDatos(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("frmJudDatos"));
    setWindowTitle(QStringLiteral("Atsargų judėjimas"));
    setProperty("helpContext", kMovementQueryHelp);
    // The window deletes itself when it is closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    ebLaikotarpis = labelledEdit(grid, "ebLaikotarpis", "Laikotarpis", 0);
    ebKodas = labelledEdit(grid, "ebKodas", "Prekės kodas", 1);
    ebGrupe = labelledEdit(grid, "ebGrupe", "Grupė", 2);
    ebPadal = labelledEdit(grid, "ebPadal", "Padalinys", 3);
    Edit1 = labelledEdit(grid, "Edit1", "Artikulas", 4);
    const auto combo = [this](const char *name, const QStringList &items) { return queryCombo(this, name, items); };
    // parameters() passes on the position in this list and not the text, so the order of the items
    // is part of the report's input: 0 is the blank item, 1 goods groups, 2 departments. The price
    // combo works the same way, with 1 for sale prices.
    cbGrupping = combo("cbGrupping", {QString(), QStringLiteral("Prekių grupes"), QStringLiteral("Padalinius")});
    grid->addWidget(new QLabel(QStringLiteral("Grupuoti pagal"), this), 5, 0);
    grid->addWidget(cbGrupping, 5, 1);
    cbKaina = combo("cbKaina", {QStringLiteral("Savikaina"), QStringLiteral("Pardavimo kaina")});
    grid->addWidget(new QLabel(QStringLiteral("Kaina"), this), 6, 0);
    grid->addWidget(cbKaina, 6, 1);
    cbStoreParams = rememberBox();
    cbStoreParams->setObjectName(QStringLiteral("cbStoreParams"));
    cbStoreParams->setText(QStringLiteral("Įsiminti parametrus"));
    grid->addWidget(cbStoreParams, 7, 1);

    auto *box = new QGroupBox(QStringLiteral(" Ataskaita "), this);
    auto *a = new QGridLayout(box);
    LabelDokNuo = new QLabel(QStringLiteral("Dokumentai nuo"), box);
    LabelDokNuo->setObjectName(QStringLiteral("LabelDokNuo"));
    ebDokNuo = queryEdit("ebDokNuo");
    a->addWidget(LabelDokNuo, 0, 0);
    a->addWidget(ebDokNuo, 0, 1);
    cbEmpty = new QCheckBox(QStringLiteral(" Rodyti tuščias eilutes"), box);
    cbEmpty->setObjectName(QStringLiteral("cbEmpty"));
    // Needed so that Escape pressed while this box has the focus reaches eventFilter and closes
    // the window.
    cbEmpty->installEventFilter(this);
    a->addWidget(cbEmpty, 1, 0, 1, 2);
    // The third item, index 2, is the documents choice. detailChanged, event and parameters all
    // test for that number, so a new item placed before it would break all three.
    cbDetail = combo("cbDetail", {QStringLiteral("Trumpai"), QStringLiteral("Prekių galutinės sumos"),
                                  QStringLiteral("Detaliai (dokumentai)")});
    a->addWidget(cbDetail, 2, 0, 1, 2);
    CheckBox1 = new QCheckBox(QStringLiteral(" Rodyti tiekėjo faktūros nr."), box);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->installEventFilter(this);
    a->addWidget(CheckBox1, 3, 0, 1, 2);
    v->addWidget(box);
    SpeedButton1 = clearButton("SpeedButton1");
    // Clicking the button leaves the focus in the edit where the user was, and Tab skips it.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    v->addWidget(SpeedButton1, 0, Qt::AlignRight);

    keys.period = ebLaikotarpis;
    keys.picks = {{ebKodas, kMovGoodsPick},
                  {ebGrupe, kMovGroupPick},
                  {ebPadal, kMovDepartmentPick},
                  {Edit1, kMovArticlePick}};
    // The combo starts at its first item, for which the document start date has no meaning.
    LabelDokNuo->hide();
    ebDokNuo->hide();
    // activated comes only from a choice made by the user. A value set from code therefore neither
    // overwrites the start date nor moves the focus.
    connect(cbDetail, &QComboBox::activated, this, [this] { detailChanged(); });
    rememberParameters(cbStoreParams, SpeedButton1);
    // The opener is a replaceable function, so RunReport can be exercised without creating a
    // report window.
    reportOpener = [this](const MovementParams &p) { openReport(new TfrmAtsrgJud(p)); };
}

TfrmJudDatos::~TfrmJudDatos() = default;

void TfrmJudDatos::detailChanged() {
    const bool documents = cbDetail->currentIndex() == 2;
    LabelDokNuo->setVisible(documents);
    ebDokNuo->setVisible(documents);
    if (!documents)
        return;
    QString from, to;
    // The start of the period becomes the proposed first document date. It replaces whatever the
    // date edit held, each time the documents choice is picked.
    normalizePeriod(ebLaikotarpis, &from, &to);
    ebDokNuo->setText(from);
    ebDokNuo->setFocus();
}

bool TfrmJudDatos::event(QEvent *e) {
    // The detail combo can be changed from code without detailChanged being called, so the
    // visibility of the date edit is brought into line whenever the window becomes active. Only
    // the visibility is touched: the date's text and the focus stay as they are.
    if (e->type() == QEvent::WindowActivate) {
        const bool documents = cbDetail->currentIndex() == 2;
        LabelDokNuo->setVisible(documents);
        ebDokNuo->setVisible(documents);
    }
    return ReportQueryWindow::event(e);
}

bool TfrmJudDatos::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Handled before anything else, for every widget that has this filter. Returning true
        // keeps the key from travelling on to a window that is already being closed.
        if (k->key() == Qt::Key_Escape) {
            core::closeWithFrame(this);
            return true;
        }
        // Enter in the article edit starts the report at once. From any other widget the key goes
        // on to the base class.
        if (o == Edit1 && isEnterKey(k)) {
            recordOk();
            return true;
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

MovementParams TfrmJudDatos::parameters() {
    MovementParams p;
    p.dataFolder = core::session().dataFolder;
    p.workFolder = core::session().workFolder;
    p.heading = core::companyHeadingLine();
    p.decimals = ReportDecimals::company();
    // The three code ranges share the same outer bounds, -1 and kLargestInteger, while the article
    // range is parsed from its text alone.
    p.goods = parseCodeRange(ebKodas->text(), -1, kLargestInteger);
    p.groups = parseCodeRange(ebGrupe->text(), -1, kLargestInteger);
    p.departments = parseCodeRange(ebPadal->text(), -1, kLargestInteger);
    p.articles = parseArticleRange(Edit1->text());
    p.salePrices = cbKaina->currentIndex() == 1;
    p.showEmptyRows = cbEmpty->isChecked();
    p.supplierNumbers = CheckBox1->isChecked();
    p.grouping = cbGrupping->currentIndex();
    p.detail = cbDetail->currentIndex();
    // The edit keeps its text; the period is read from a copy.
    QString period = ebLaikotarpis->text();
    core::NormalizePeriodEdit(&period, &p.periodStart, &p.periodEnd);
    // The date counts only with detail 2. Its edit keeps its text while hidden, so without this
    // test a date left from an earlier choice would reach the report.
    p.documentsFrom = p.detail == 2 ? ebDokNuo->text().trimmed() : QString();
    return p;
}

void TfrmJudDatos::RunReport() {
    // Read before the wait cursor is set, so a range that cannot be parsed stops the run with the
    // normal cursor. After that the cursor object lives to the end of the method and covers the
    // opener too, which by default includes the whole calculation.
    const MovementParams p = parameters();
    core::WaitCursor wait;
    // Calling an empty std::function throws, so a cleared opener simply means that nothing opens.
    if (reportOpener)
        reportOpener(p);
}

// Only conversion errors are turned into a message here; other exceptions pass through to the
// caller. If the report window's constructor throws, C++ destroys what was already built and frees
// the memory, so no half-made window remains.
void TfrmJudDatos::recordOk() {
    try {
        RunReport();
    } catch (const core::ConvertError &e) {
        core::HandleApplicationError(e);
    }
}

// ---------------------------------------------------------------- report window

TfrmAtsrgJud::TfrmAtsrgJud(const MovementParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), report_(new StockMovementReport(params)),
      model_(new StockMovementModel(*report_, this)) {
    // report_ is declared before model_ in the class, and members are initialised in that order,
    // so the model can be built from *report_. Swapping the declarations would break this.
    setObjectName(QStringLiteral("frmAtsrgJud"));
    setWindowTitle(report_->caption());
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    readReportSettings();
    auto *v = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    const auto label = [this](const char *name, const QString &text) { return reportLabel(this, name, text); };
    LabelTitle = reportLabel(this, "LabelTitle", params.heading, true);
    // The range labels and captions are asked of the report before it is calculated. Only the sums
    // have to wait for build().
    Label9 = label("Label9", report_->goodsLabel());
    Label10 = label("Label10", report_->groupLabel());
    Label12 = label("Label12", report_->departmentLabel());
    Label8 = label("Label8", report_->documentsLabel());
    Label2 = label("Label2", report_->openingLabel());
    Edit5 = totalBox(this, "Edit5", true);
    head->addWidget(LabelTitle, 0, 0);
    head->addWidget(Label9, 0, 1);
    head->addWidget(Label10, 1, 1);
    head->addWidget(Label12, 2, 1);
    head->addWidget(Label8, 3, 0);
    head->addWidget(Label2, 3, 2);
    head->addWidget(Edit5, 3, 3);
    auto *buttons = new QHBoxLayout;
    SpeedButton1 = reportButton(this, buttons, "SpeedButton1", "Vartotojo dokumentai", nullptr);
    sbXLS = reportButton(this, buttons, "sbXLS", "Excel", "Ataskaitą į EXCEL'į");
    SpeedButton3 = reportButton(this, buttons, "SpeedButton3", "CSV", "Ataskaitą į CSV formatą");
    head->addLayout(buttons, 0, 2, 1, 2);
    v->addLayout(head);

    dbgRes = reportGrid(model_, 4, true);
    dbgRes->setObjectName(QStringLiteral("dbgRes"));
    // The view does not take ownership of its delegate, so the grid is passed as its parent to
    // free it. The flag is on for details 1 and 2 and off for the short form, 0.
    dbgRes->setItemDelegate(new StockReportDelegate(0, StockMovementModel::TotalRole, params.detail != 0, dbgRes));
    setColumnWidths(dbgRes, {250, 95, 95, 100, 95, 95, 95, 90});
    v->addWidget(dbgRes, 1);

    auto *totals = new QGridLayout;
    // The numbers in the names of these boxes do not follow the layout. build() ties each box to
    // its sum: Edit6, for example, stands beside the internal movement caption and receives
    // McVJudejimas.
    Edit2 = totalBox(this, "Edit2");
    Edit6 = totalBox(this, "Edit6");
    Edit1 = totalBox(this, "Edit1", true);
    Edit4 = totalBox(this, "Edit4");
    Edit3 = totalBox(this, "Edit3");
    Edit7 = totalBox(this, "Edit7");
    Label4 = reportLabel(this, "Label4", report_->closingLabel(), true);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelSales = label("LabelSales", report_->salesCaption());
    totals->addWidget(new QLabel(QStringLiteral("Pirkimai"), this), 0, 0);
    totals->addWidget(Edit2, 0, 1);
    totals->addWidget(new QLabel(QStringLiteral("Vidinis judėjimas"), this), 0, 2);
    totals->addWidget(Edit6, 0, 3);
    totals->addWidget(Label4, 0, 4);
    totals->addWidget(Edit1, 0, 5);
    totals->addWidget(new QLabel(QStringLiteral("Nurašymai"), this), 1, 0);
    totals->addWidget(Edit4, 1, 1);
    totals->addWidget(LabelSales, 1, 2);
    totals->addWidget(Edit3, 1, 3);
    totals->addWidget(new QLabel(QStringLiteral("Pardavimų pelnas"), this), 1, 4);
    totals->addWidget(Edit7, 1, 5);
    v->addLayout(totals);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { UserDocuments(); });
    connect(sbXLS, &QPushButton::clicked, this, [this] { ExportToExcel(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    // A click shows the row's whole text as the grid's hint.
    connect(dbgRes, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // The grid row is used directly as an index into the report's rows, so the model must show
        // them one to one and in the same order.
        dbgRes->setToolTip(report_->rows()[size_t(index.row())].Pavadinimas);
    });
    // The dialog returns an empty string when the user cancels. Being a member function object,
    // the chooser can be replaced to run the CSV export without a dialog.
    folderChooser = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };
    resize(900, 580);
    // Comes last because build() writes into the total boxes and the grid created above.
    build();
}

TfrmAtsrgJud::~TfrmAtsrgJud() = default;

void TfrmAtsrgJud::build() {
    // The steps depend on each other: the sums exist only after Calculate, and the first row can
    // be selected only after reload() has told the grid about the rows.
    buildWithProgress([this](core::WorkProgress &progress) { report_->Calculate(&progress); });
    model_->reload();
    Edit5->setText(report_->totalText(McPradLikutis));
    Edit2->setText(report_->totalText(McPirkimai));
    Edit4->setText(report_->totalText(McNurasymai));
    Edit3->setText(report_->totalText(McPardavimai));
    Edit7->setText(report_->totalText(McPelnas));
    Edit1->setText(report_->totalText(McGalLikutis));
    Edit6->setText(report_->totalText(McVJudejimas));
    dbgRes->setFocus();
    // An empty report has no first row to make current.
    if (model_->rowCount() > 0)
        dbgRes->setCurrentIndex(model_->index(0, 0));
}

void TfrmAtsrgJud::recordPrint() { PrintReport(); }

// The report is lent as a plain pointer while the window keeps ownership, so it must not be used
// once the window is gone.
void TfrmAtsrgJud::PrintReport() { printforms::ShowPrintFormList(kStockMovementReportType, 1, report_.get()); }

void TfrmAtsrgJud::UserDocuments() {
    // Asked first, so that a type without a container ends in a message and the form list is not
    // opened for it.
    if (!printforms::HasContainer(kStockMovementReport2Type)) {
        core::ShowErrorByCode(0, printforms::NotReadyText(kStockMovementReport2Type));
        return;
    }
    printforms::ShowPrintFormList(kStockMovementReport2Type, 1, report_.get());
}

// Any standard exception ends here as a message, and the caller sees an empty string in place of a
// path.
QString TfrmAtsrgJud::ExportToExcel() {
    try {
        return ExportStockMovementToExcel(*report_);
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return QString();
    }
}

QString TfrmAtsrgJud::SpeedButton3Click() {
    const QString path =
        writeIntoReportFolder(folderChooser, kMovCsvSection, kMovCsvFolderKey, [this](const QString &folder) {
            // The catch sits inside the callback, so writeIntoReportFolder gets an empty string
            // for a failed write and no runtime error passes through it.
            try {
                // The decimal mark follows the default locale, so the same report can give
                // different files: a Lithuanian locale writes a comma, an English one a point.
                return WriteStockMovementCsv(folder, core::systemDateText(core::today()), *report_,
                                             QLocale().decimalPoint().at(0));
            } catch (const std::runtime_error &e) {
                core::HandleApplicationError(e);
                return QString();
            }
        });
    // An empty path gets no message here. The name shown is a fixed text and is not taken from
    // path, so it has to be kept in step with the file that is written.
    if (!path.isEmpty())
        core::ShowErrorByCode(41, QStringLiteral("AtsarguJudejimas.CSV"));
    return path;
}

}  // namespace stock
