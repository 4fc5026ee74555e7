/*
 * Takes a date and stock criteria from the user, calculates balances at cost, and shows them in a
 * grid that can be printed, exported or turned into a stocktaking act. The query window gathers
 * one parameter object and hands a copy to the report opener. The report window owns the
 * calculated report, and its grid model and outputs read from that one object, so the calculation
 * has to finish before the model is reloaded and the total is shown. The export dialog is shared
 * by the report windows and holds ready bytes, so the window that raised it last decides what is
 * written.
 */
#include "stock/ui/reports/cost_balance_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "platform/ini/ini_file.h"
#include "platform/output/output_file.h"
#include "printforms/printing.h"
#include "stock/open_requests.h"
#include "stock/reports/cost_balance_outputs.h"
#include "stock/stocktaking_act.h"
#include "stock/ui/reports/report_window_parts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

constexpr int kCbHelp = 43035;
constexpr int kCbGoodsPick = 7, kCbGroupPick = 11, kCbDepartmentPick = 16, kCbArticlePick = 55;
const char kCbCsvSection[] = "AtsarguLikSavikaina";
const char kCbCsvFolderKey[] = "CSVKatalogas";


// Finds the MDI area in which a new window should open. The climb starts at the parent of w, so w
// itself is not tested, and a null w skips the loop. If no ancestor is an area, the main form's
// area is taken; without a main form the result is null.
QMdiArea *cbArea(QWidget *w) {
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *a = qobject_cast<QMdiArea *>(p))
            return a;
    core::TPforma *main = core::TPforma::instance();
    return main ? main->mdiArea() : nullptr;
}

// Holds the single export dialog shared by the report windows. The dialog deletes itself on close,
// and QPointer then turns null by itself, which is how SpeedButton2Click() knows that it must
// build a new one. The reference is returned so that the caller can store the new dialog here.
QPointer<TfAtsargLikEksportas> &cbExportDialog() {
    static QPointer<TfAtsargLikEksportas> dialog;
    return dialog;
}

}  // namespace

// ---------------------------------------------------------------- query window

TfAtsargKaina::TfAtsargKaina(QMdiArea *area, QWidget *parent)
    : StockQuery(area, parent, "fAtsargKaina", QStringLiteral("Atsargų likučiai pagal savikainą"), kCbHelp) {
    // The rows and check boxes below receive addresses of fields inside params_, so that object
    // has to live as long as the controls do. The date and the grouping get no such address and
    // are read by hand in parameters().
    CostBalanceParams &p = params_;
    addEditRows({{&DataEdit, "DataEdit", "Data"},
                 {&PrekeEdit, "PrekeEdit", "Atsargos", kCbGoodsPick, &p.goods},
                 {&GrupeEdit, "GrupeEdit", "Grupė", kCbGroupPick, &p.groups},
                 {&PadalEdit, "PadalEdit", "Padalinys", kCbDepartmentPick, &p.departments}});
    // The first entry is blank and means no grouping. parameters() compares the chosen text with
    // "Padalinys", so the wording has to stay the same in both places.
    ComboBoxGrupavimas = groupingRow({QString(), QStringLiteral("Padalinys")});
    addEditRows({{&ArtikulasEdit, "ArtikulasEdit", "Artikulas", kCbArticlePick, &p.article}});
    auto *sums = new QGroupBox(QStringLiteral("Susumuoti pagal prekės kodo:"), this);
    auto *sl = new QVBoxLayout(sums);
    // The three prefix lengths are separate flags and do not exclude one another; more than one
    // can be ticked at once.
    CheckBox2 = optionBox(sl, "CheckBox2", QStringLiteral("  du pirmus ženklus"), false, &p.prefix2);
    CheckBox3 = optionBox(sl, "CheckBox3", QStringLiteral("  tris pirmus ženklus"), false, &p.prefix3);
    CheckBox4 = optionBox(sl, "CheckBox4", QStringLiteral("  keturius pirmus ženklus"), false, &p.prefix4);
    layout_->addWidget(sums);
    CheckBox5 = optionBox(layout_, "CheckBox5", QStringLiteral(" Pagal grupę"), false, &p.byGroup);
    CheckBox1 = optionBox(layout_, "CheckBox1", QStringLiteral("  Pridėti  pagr.padalinio poskyrius"), false,
                          &p.subDepartments);
    rememberParametersRow(&CheckBoxIsiminti, &SpeedButton1);

    keys.last = ArtikulasEdit;
    keys.escapeGoesBack = true;
    dateEdit(DataEdit, false);
    enterRuns(ArtikulasEdit);
    // Today's date goes in before rememberParameters() is called. Set afterwards, it would
    // overwrite a date which that call had put into the edit.
    DataEdit->setText(core::systemDateText(core::today()));
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    opens<TfAtsargKainaAtask>();
}

// Completes the bound parameters with the two values that have no bound field, the trimmed date
// and the grouping mode. Although const, it writes through the reference from boundParameters(),
// so the shared object is updated as well as the returned copy.
CostBalanceParams TfAtsargKaina::parameters() const {
    CostBalanceParams &p = boundParameters();
    p.date = DataEdit->text().trimmed();
    p.departmentMode = ComboBoxGrupavimas->currentText() == QStringLiteral("Padalinys");
    return p;
}

// Runs the report on a copy of the parameters, so later edits in the window do not reach it
// through p. The date is checked here in department mode only; in the other mode its text is
// passed on as typed. The check needs a real calendar day in the form yyyy.MM.dd: "2024.02.29"
// passes, while "2023.02.29" raises ConvertError before any report window is opened.
void TfAtsargKaina::RunReport() {
    const CostBalanceParams p = parameters();
    if (p.departmentMode && !QDate::fromString(p.date, QStringLiteral("yyyy.MM.dd")).isValid())
        throw core::ConvertError(("'" + p.date + "' is not a valid date").toStdString());
    openUnderWaitCursor(reportOpener, p);
}

// ---------------------------------------------------------------- report window

TfAtsargKainaAtask::TfAtsargKainaAtask(const CostBalanceParams &params, QWidget *parent)
    : StockReportWindow(true, parent), report_(new CostBalanceReport(params)) {
    // The model reads the report by reference, so the report is created first, in the initializer
    // list. On closing, the member report_ is destroyed before QObject deletes the child model, so
    // the model's destructor must not read the report.
    model_ = new CostBalanceModel(*report_, this);
    setObjectName(QStringLiteral("fAtsargKainaAtask"));
    setWindowTitle(report_->caption());
    setProperty("helpContext", 43040);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    // The heading and criteria labels are read before Calculate() has run, so the report must be
    // able to supply them from its parameters alone.
    Label1 = reportLabel(this, "Label1", report_->headingLabel(), true);
    top->addWidget(Label1, 1);
    SpeedButton1 = reportButton(this, top, "SpeedButton1", "Dokumentai", "Likučių ataskaitos dokumentai");
    sbXLS = reportButton(this, top, "sbXLS", "Excel", "Ataskaitą į EXCEL");
    SpeedButton3 = reportButton(this, top, "SpeedButton3", "CSV", "Ataskaitą į CSV formatą");
    v->addLayout(top);
    headLabels(v, {{&Label2, "Label2", report_->departmentLabel()},
                   {&Label3, "Label3", report_->goodsLabel()},
                   {&Label4, "Label4", report_->groupLabel()}});
    AtaskGrid = resultGrid(v, model_, {64, 257, 40, 75, 75, 76});
    auto *bottom = new QHBoxLayout;
    auto *act = new QPushButton(QStringLiteral("Suformuoti inventorizacijos aprašą"), this);
    act->setObjectName(QStringLiteral("SpeedButton6"));
    SpeedButton6 = act;
    bottom->addWidget(act);
    SpeedButton2 = new QPushButton(QStringLiteral("Eksportuoti"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    bottom->addWidget(SpeedButton2);
    addTotalBox(this, bottom, "Label5", QStringLiteral("Iš viso:"), &Label5, &Edit1);
    v->addLayout(bottom);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton6, &QPushButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    // The folder question is kept in a public member, so SpeedButton3Click() uses whatever
    // function is stored there; replacing it changes how the folder is obtained without touching
    // the CSV code.
    folderChooser = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };
    resize(760, 560);
    // The order matters from here on: the report is calculated, the model is reloaded to pick up
    // the new rows, and then the total is read. Read earlier, the grid and the total would show
    // the state before the calculation.
    buildWithProgress([this](core::WorkProgress &progress) { report_->Calculate(&progress); });
    model_->reload();
    Edit1->setText(report_->totalText());
    AtaskGrid->setFocus();
    // An empty report has no cell to select, so the first cell is made current only when at least
    // one row exists.
    if (model_->rowCount() > 0)
        AtaskGrid->setCurrentIndex(model_->index(0, 0));
}

TfAtsargKainaAtask::~TfAtsargKainaAtask() = default;

void TfAtsargKainaAtask::recordPrint() { PrintReport(); }

// Prints through printDocumentReport(), which gets the page top, the number of rows, the cells of
// a row by index and the closing total as callbacks. The cells come straight from the report, so
// the grid's model takes no part in printing.
core::PageDescription TfAtsargKainaAtask::PrintReport(const QString &pdfPath) {
    const CostBalanceReport &r = *report_;
    return printDocumentReport(
        QStringLiteral("AtsKain"), pdfPath,
        [&](core::TextListPrinter &t) {
            reportPageTop(t, r.params().heading, r.caption(), 170, 1);
            core::printHeadLines(t, {{{0, r.headingLabel()}, {140, r.goodsLabel()}},
                                     {{0, r.departmentLabel()}, {140, r.groupLabel()}}});
        },
        int(r.rows().size()), [&](int row) { return r.rows()[size_t(row)].cells; }, false,
        [&](core::TextListPrinter &p) {
            // Room is requested before the blank line and the total are written, so that a page
            // break does not separate them.
            p.ensureRoom(3);
            p.skipLines(1);
            p.text(140, QStringLiteral("Iš viso:"));
            p.text(165, r.totalText());
        });
}

QString TfAtsargKainaAtask::sbXLSClick() {
    return core::writeTellingErrors([this] { return ExportCostBalanceToExcel(*report_); });
}

// Writes the CSV into the folder obtained through folderChooser, with the folder's section and key
// passed along. An empty path means there is no file to announce, so the message is skipped, and
// the caller receives the same empty path.
QString TfAtsargKainaAtask::SpeedButton3Click() {
    const QString path = writeReportCsv(folderChooser, kCbCsvSection, kCbCsvFolderKey,
                                        QStringLiteral("AtsarguLikSavikaina.CSV"),
                                        [this] { return costBalanceCsv(*report_); });
    if (!path.isEmpty())
        core::ShowErrorByCode(41, QStringLiteral("AtsarguLikSavikaina.CSV"));
    return path;
}

// The print form list gets a plain pointer to the report; ownership stays with this window.
void TfAtsargKainaAtask::SpeedButton1Click() {
    printforms::ShowPrintFormList(kBalanceDocumentsType, 1, report_.get());
}

// Collects what the stocktaking act needs into a handover object and sends it with an open
// request. The shared pointer keeps the object alive for as long as someone holds the payload,
// which matters because this window deletes itself on close. A value added to the act has to be
// copied here as well.
QWidget *TfAtsargKainaAtask::SpeedButton6Click() {
    auto h = std::make_shared<StocktakingHandover>();
    h->dataFolder = report_->params().dataFolder;
    h->workFolder = report_->params().workFolder;
    h->pdbPath = core::session().pdbPath;
    h->reportDate = report_->reportDate();
    h->total = report_->grandTotal();
    h->totalText = report_->totalText();
    h->departmentCode = report_->departmentCode();
    h->departmentName = report_->departmentName();
    h->responsibleCodes = report_->responsibleCodes();
    h->rows = report_->gridRows();
    h->decimals = report_->params().decimals;
    // The setting is compared as text after trimming: " 1 " counts as type 1, while "10" and an
    // empty value do not.
    h->companyType1 = core::companySettings().company.Itipas.trimmed() == QLatin1String("1");
    StocktakingActRequest payload;
    payload.handover = h;
    core::OpenRequest r(QString::fromLatin1(kStocktakingActClass));
    r.carry(payload);
    return core::FormRegistry::instance().open(r, cbArea(this));
}

// Shows the shared export dialog, building it if none is open, and gives it this report's rows.
// The dialog is created without this window as its parent, so it is not tied to the report that
// first raised it.
QWidget *TfAtsargKainaAtask::SpeedButton2Click() {
    QPointer<TfAtsargLikEksportas> &dialog = cbExportDialog();
    if (!dialog) {
        dialog = new TfAtsargLikEksportas;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QMdiArea *area = cbArea(this);
        core::showWindow(dialog, area, {}, true);
    } else {
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    }
    // Done in both branches, so an open dialog drops the rows of the previous window and takes
    // this one's.
    dialog->setSource(costBalanceExport(*report_));
    return dialog;
}

// ---------------------------------------------------------------- export dialog

TfAtsargLikEksportas::TfAtsargLikEksportas(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fAtsargLikEksportas"));
    setWindowTitle(QStringLiteral("Atsargų likučių eksportas"));
    auto *v = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Failas"), this);
    label->setObjectName(QStringLiteral("Label14"));
    row->addWidget(label);
    EditFailas = new QLineEdit(this);
    EditFailas->setObjectName(QStringLiteral("EditFailas"));
    row->addWidget(EditFailas, 1);
    SpeedButton1 = new QPushButton(QStringLiteral("..."), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    row->addWidget(SpeedButton1);
    v->addLayout(row);
    Button2 = new QPushButton(QStringLiteral("Eksportuoti"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    v->addWidget(Button2);
    const ini::IniFile pdb(core::session().pdbPath);
    EditFailas->setText(pdb.readString(QStringLiteral("AtsarguLikEksportas"), QStringLiteral("Astera")));
    fileChooser = [this](const QString &start) {
        return QFileDialog::getSaveFileName(
            this, QStringLiteral("Pasirinkti failą"), start,
            QStringLiteral("Tekstiniai failai (*.txt);;DBF failai (*.dbf);;VB pavedimų failai (*.mok);;"
                           "VB tarptautinių pavedimų failai (*.tar);;Visi failai (*.*)"));
    };
    // Cancelling the file dialog yields an empty string, and the name already typed is then kept.
    // The test of fileChooser is needed because calling an empty std::function throws.
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        const QString chosen = fileChooser ? fileChooser(EditFailas->text()) : QString();
        if (!chosen.isEmpty())
            EditFailas->setText(chosen);
    });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    resize(480, 100);
}

TfAtsargLikEksportas::~TfAtsargLikEksportas() = default;

void TfAtsargLikEksportas::setSource(const QByteArray &exportBytes) { bytes_ = exportBytes; }

// Writes the stored bytes to the trimmed path. An empty name returns false without a message. A
// failed write shows the error and leaves the dialog open with its name, so the user can correct
// it and try again.
bool TfAtsargLikEksportas::Button2Click() {
    const QString path = EditFailas->text().trimmed();
    if (path.isEmpty())
        return false;
    QString error;
    if (!output::writeFile(path, bytes_, &error)) {
        core::ShowErrorByCode(0, error);
        return false;
    }
    core::ShowErrorByCode(0, QStringLiteral("Eksportas atliktas."));
    // close() runs closeEvent(), which saves the file name. With WA_DeleteOnClose Qt postpones the
    // deletion, so returning from this method afterwards is still valid.
    close();
    return true;
}

void TfAtsargLikEksportas::closeEvent(QCloseEvent *e) {
    if (!core::session().pdbPath.isEmpty()) {
        ini::IniFile pdb(core::session().pdbPath);
        pdb.writeString(QStringLiteral("AtsarguLikEksportas"), QStringLiteral("Astera"), EditFailas->text());
    }
    QWidget::closeEvent(e);
}

void registerCostBalanceWindows(core::FormRegistry &registry) {
    core::registerQueryWindow(registry, QStringLiteral("TfAtsargKaina"),
                              [](QMdiArea *area) { return new TfAtsargKaina(area); });
}

}  // namespace stock
