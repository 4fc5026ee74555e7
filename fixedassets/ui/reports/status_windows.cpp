/*
 * Collects the choices for the fully depreciated assets report and shows the fixed-asset status
 * reports as grids that can go to Excel or to a print form. The dialog leaves its values in the
 * shared reportParameters(), and the factories in registerStatusWindows copy them when a window is
 * opened. A window that depends on a typed period or date is created only after that text has been
 * checked. Its constructor then builds the frame, adopts the widgets, runs the report under a
 * progress object and fills the grid, in that order. Export works from the filled grid and runs no
 * query of its own, so the sheet carries the texts seen on screen.
 */
#include "fixedassets/ui/reports/status_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/query_params.h"
#include "fixedassets/reports/conserved_assets.h"
#include "fixedassets/reports/disposed_assets.h"
#include "fixedassets/settings.h"
#include "fixedassets/reports/newly_acquired.h"
#include "fixedassets/reports/value_changes_report.h"
#include "fixedassets/routines.h"
#include "fixedassets/reports/report_sheet.h"
#include "fixedassets/ui/reports/listing_windows.h"
#include "platform/db/date_text.h"
#include "platform/excel/workbook.h"
#include "printforms/printing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

// These numbers are print types: the report constructors pass them to StatusReportWindow, and
// recordPrint opens the print form list with the one it was given.
constexpr int kFullyDepreciatedType = 45;
const QString kTitle = QStringLiteral("Pilnai nusidėvėjęs ilgalaikis turtas");
constexpr int kConservedType = 39, kNewlyAcquiredType = 38, kWrittenOffType = 37, kSoldType = 36, kValueChangesType = 53;
const QString kNewlyAcquiredTitle = QStringLiteral("Naujai įsigytas ilgalaikis turtas");
const QString kConservedTitle = QStringLiteral("Konservuotas ilgalaikis turtas");

// Plain pointers to the widgets BuildStatusFrame creates. The window passed to it owns them as
// their Qt parent, so the struct can be dropped once adoptFrame has taken them over.
struct StatusFrame {
    QLabel *title, *caption;
    QToolButton *excel;
    QTableWidget *grid;
};

// Returns a fresh list on each call, so a caller may blank or rename headings in its own copy
// without touching another report.
QStringList StatusHeadings() {
    return {QStringLiteral("Eil. Nr."),    QStringLiteral("Šifras"),      QStringLiteral("Inv. Nr."),
            QStringLiteral("Pavadinimas"), QStringLiteral("Prad. vertė"), QStringLiteral("N. iš viso"),
            QStringLiteral("Lik. vertė"),  QStringLiteral("Norma, %"),    QStringLiteral("Pajm. data")};
}

// The frame the status reports share: title, date caption with the base
// currency's sign ("( EUR )"), the
// workbook button and the nine-column grid.
StatusFrame BuildStatusFrame(QWidget *w, const QString &title, const QString &caption, const QStringList &headings) {
    StatusFrame f{};
    w->setWindowTitle(title);
    auto *layout = new QVBoxLayout(w);
    f.title = new QLabel(title, w);
    f.title->setObjectName(QStringLiteral("Panel4"));
    f.title->setAlignment(Qt::AlignCenter);
    QFont bold = f.title->font();
    bold.setBold(true);
    f.title->setFont(bold);
    layout->addWidget(f.title);
    auto *row = new QHBoxLayout;
    f.caption = new QLabel(caption, w);
    f.caption->setObjectName(QStringLiteral("Panel5"));
    row->addStretch(1);
    row->addWidget(f.caption);
    row->addWidget(new QLabel(CurrencyCaption(), w));
    row->addStretch(1);
    f.excel = new QToolButton(w);
    f.excel->setObjectName(QStringLiteral("SpeedButton1"));
    f.excel->setText(QStringLiteral("XLS"));
    f.excel->setToolTip(QStringLiteral("Ataskaitą į EXCEL'į"));
    row->addWidget(f.excel);
    layout->addLayout(row);
    f.grid = new QTableWidget(w);
    f.grid->setObjectName(QStringLiteral("sgA"));
    // The column count follows the headings: 7 for newly acquired assets, 8 for value changes, 10
    // for disposed assets and 9 for the rest.
    f.grid->setColumnCount(int(headings.size()));
    f.grid->setHorizontalHeaderLabels(headings);
    f.grid->verticalHeader()->hide();
    const int widths[] = {50, 70, 70, 280, 90, 80, 90, 60, 70};
    // The default widths cover nine columns, and both limits are needed. With 7 headings the loop
    // stops at the grid's last column; with 10 it stops at the end of the array, and the tenth
    // column keeps Qt's default width.
    for (int c = 0; c < 9 && c < headings.size(); ++c) f.grid->setColumnWidth(c, widths[c]);
    layout->addWidget(f.grid, 1);
    w->resize(960, 560);
    return f;
}

// A month "yyyy.mm" or the year with a period code.
bool IsReportPeriod(const QString &text) {
    // Matches a full month only: "2024.07" passes, while "2024.13" and "2024.7" do not. Being
    // static, the expression is built once, at the first call.
    static const QRegularExpression month(QStringLiteral("^\\d{4}\\.(0[1-9]|1[0-2])$"));
    // Either test is enough. The pattern lets a plain month through even when DecodeReportPeriod
    // does not report it as recognised.
    return DecodeReportPeriod(text, core::today()).recognised || month.match(text).hasMatch();
}

// Works for the reports whose rows are FullyDepreciatedRow; cellsOf turns a row into its texts in
// column order. The grid takes ownership of the items. An empty report, which is also what a
// failed build leaves, gives a grid with no rows.
void FillStatusGrid(QTableWidget *grid, const FullyDepreciatedReport &report,
                    QStringList (*cellsOf)(const FullyDepreciatedRow &)) {
    grid->setRowCount(int(report.rows.size()));
    for (int i = 0; i < report.rows.size(); ++i) {
        const QStringList cells = cellsOf(report.rows.at(i));
        for (int c = 0; c < cells.size(); ++c) grid->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
}

}  // namespace

// ---- TFrmITDlg1

TFrmITDlg1::TFrmITDlg1(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmITDlg1"));
    setWindowTitle(kTitle);
    auto *layout = new QVBoxLayout(this);
    auto *dateRow = new QHBoxLayout;
    auto *date = new QLabel(QStringLiteral("Data"), this);
    // Starts with today's date, so the dialog can be confirmed without typing one.
    Edit2 = new QLineEdit(db::dateToText(core::today()), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    date->setBuddy(Edit2);
    dateRow->addWidget(date);
    dateRow->addWidget(Edit2);
    dateRow->addWidget(new QLabel(QStringLiteral("(einama data įtraukiama)"), this));
    layout->addLayout(dateRow);
    auto *types = new QGroupBox(QStringLiteral("Tipas"), this);
    types->setObjectName(QStringLiteral("RadioGroup1"));
    auto *typeLayout = new QVBoxLayout(types);
    RadioGroup1 = new QButtonGroup(this);
    const char *const texts[] = {"Bendras", "Pagal balansinės sąskaitos", "Pagal padalinius"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(texts[i]), types);
        b->setObjectName(QStringLiteral("rbTipas%1").arg(i));
        // The button's index becomes its group id, and that id is later stored as listingType: 0
        // for the general list, 1 by account, 2 by department. Reordering the texts would
        // therefore change which listing a button asks for.
        RadioGroup1->addButton(b, i);
        typeLayout->addWidget(b);
    }
    RadioGroup1->button(0)->setChecked(true);
    layout->addWidget(types);
    auto *codeRow = new QHBoxLayout;
    lblParam = new QLabel(QStringLiteral("Sąskaita"), this);
    lblParam->setObjectName(QStringLiteral("lblParam"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(255);
    codeRow->addWidget(lblParam);
    codeRow->addWidget(Edit1);
    layout->addLayout(codeRow);
    rgForma = new QGroupBox(QStringLiteral(" Forma "), this);
    rgForma->setObjectName(QStringLiteral("rgForma"));
    auto *forms = new QHBoxLayout(rgForma);
    rbDetali = new QRadioButton(QStringLiteral("Detali"), rgForma);
    rbDetali->setObjectName(QStringLiteral("rbDetali"));
    rbTrumpa = new QRadioButton(QStringLiteral("Trumpa"), rgForma);
    rbTrumpa->setObjectName(QStringLiteral("rbTrumpa"));
    rbDetali->setChecked(true);
    forms->addWidget(rbDetali);
    forms->addWidget(rbTrumpa);
    layout->addWidget(rgForma);
    CheckBoxIsiminti = new QCheckBox(QStringLiteral("Įsiminti parametrus"), this);
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    layout->addWidget(CheckBoxIsiminti);
    auto *buttons = new QHBoxLayout;
    btnBaigti = new QPushButton(QStringLiteral("&Taip"), this);
    btnBaigti->setObjectName(QStringLiteral("btnBaigti"));
    CancelBtn = new QPushButton(QStringLiteral("&Ne"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addStretch(1);
    buttons->addWidget(btnBaigti);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    // Reads and writes the dialog's remembered values in showEvent and done. It is given the check
    // box because the user decides there whether to remember them.
    params_ = new core::TUzklParametrai(this);
    params_->CheckBoxIsiminti = CheckBoxIsiminti;
    // Both edits go through eventFilter, which handles Enter for either of them and the pick list
    // keys for Edit1.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    // idClicked is emitted for clicks and not for setChecked, so only a choice by the user clears
    // the code list. A button checked from code needs its own call to RadioGroup1Click, as
    // showEvent makes.
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this](int id) { RadioGroup1Click(id, true); });
    // Runs when the field loses focus, which includes the focus move that eventFilter makes on
    // Enter. Text that ExpandTypedDate cannot expand stays as typed; an invalid date is refused
    // later, when the report window is opened.
    connect(Edit2, &QLineEdit::editingFinished, this, [this] {
        if (const std::optional<QString> d = core::ExpandTypedDate(Edit2->text())) Edit2->setText(*d);
    });
    connect(btnBaigti, &QPushButton::clicked, this, &TFrmITDlg1::btnBaigtiClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Fits the dialog to the listing type. The general list (0) takes neither codes nor a form, so
// those controls are hidden. Types 1 and 2 share Edit1, so clear is true when the user switches:
// account codes left there would otherwise be read as departments.
void TFrmITDlg1::RadioGroup1Click(int type, bool clear) {
    const bool list = type != 0;
    rgForma->setVisible(list);
    lblParam->setVisible(list);
    Edit1->setVisible(list);
    // Text left in the hidden Edit1 does no harm, because btnBaigtiClick ignores the field for
    // type 0.
    if (!list) return;
    if (clear) Edit1->clear();
    lblParam->setText(type == 1 ? QStringLiteral("Sąskaita") : QStringLiteral("Padalinys"));
}

// Empties this dialog's part of the shared parameters before the user answers, so an earlier
// listing's condition or date does not linger there. The controls are then adjusted after Load,
// for whichever button is checked by that time, and with clear false so that the code list in
// Edit1 is kept.
void TFrmITDlg1::showEvent(QShowEvent *e) {
    FixedAssetReportParameters &p = reportParameters();
    p.condition = {};
    p.listingType = 0;
    p.shortForm = false;
    p.reportDate.clear();
    if (!core::session().pdbPath.isEmpty()) params_->Load(core::session().pdbPath);
    RadioGroup1Click(RadioGroup1->checkedId(), false);
    QDialog::showEvent(e);
    Edit2->setFocus();
}

// Builds the answer in a local object and publishes it only at the end. A refused list therefore
// leaves reportParameters() as it was, and a successful one replaces the whole structure,
// including fields another report's dialog may have filled.
void TFrmITDlg1::btnBaigtiClick() {
    FixedAssetReportParameters p;
    p.windowName = QStringLiteral("frmNusdTurt");
    p.reportDate = Edit2->text().trimmed();
    // checkedId() is -1 when no button is checked; qMax turns that into 0, the general list.
    p.listingType = qMax(0, RadioGroup1->checkedId());
    p.shortForm = rbTrumpa->isChecked();
    const QString list = p.listingType == 0 ? QString() : Edit1->text().trimmed();
    // With an empty list the condition stays empty while listingType is kept, so the report is
    // still requested by account or by department, only without a code restriction.
    if (!list.isEmpty()) {
        // Accounts are texts; departments numbers, a non-number refused before any query.
        p.condition = core::BuildValueListCondition(p.listingType == 1 ? QStringLiteral("turtoSask") : QStringLiteral("padal"),
                                                    list, p.listingType == 1 ? QStringLiteral("\"") : QString());
        // Department codes are passed without a quote character and are expected as numbers, so a
        // bind that is still a QString is an entry that did not convert. For a list such as "12,
        // abc" the message names the offending value, and the dialog stays open with the focus on
        // the list.
        if (p.listingType == 2)
            for (const QVariant &v : p.condition.binds)
                if (v.typeId() == QMetaType::QString) {
                    core::ShowTranslatedException(core::ConvertError(v.toString().toStdString()));
                    Edit1->setFocus();
                    return;
                }
    }
    p.accepted = true;
    // Must come before accept(), so that the parameters and the confirmation flag are already in
    // place when the dialog reports its result.
    reportParameters() = p;
    core::session().PeriodDialogConfirmed = 1;
    accept();
}

// Every way of closing the dialog ends here: accept(), the "&Ne" button, Esc and the window's
// close button. Anything but acceptance withdraws the confirmation in both places, so an earlier
// "yes" cannot be taken for this one. Save runs after a cancel as well.
void TFrmITDlg1::done(int r) {
    if (r != QDialog::Accepted) {
        reportParameters().accepted = false;
        core::session().PeriodDialogConfirmed = 0;
    }
    if (!core::session().pdbPath.isEmpty()) params_->Save(core::session().pdbPath);
    QDialog::done(r);
}

bool TFrmITDlg1::eventFilter(QObject *o, QEvent *e) {
    if (o == Edit1 && e->type() == QEvent::KeyPress) {
        // The pick list follows the chosen type: 4 while accounts are listed, 16 otherwise. The
        // general list also falls under 16, but Edit1 is hidden then and gets no keys.
        const int kind = RadioGroup1->checkedId() == 1 ? 4 : 16;
        // The pick list is tried before the Enter handling below; a key it has used goes no
        // further.
        if (core::PickOnKey(kind, Edit1, static_cast<QKeyEvent *>(e))) return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter moves to the next control. Returning true keeps the key from the dialog, where
            // it would press the default button and confirm the parameters too early.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---- the shared frame

StatusReportWindow::StatusReportWindow(int printType, const QString &workbook, const QString &folder, QWidget *parent)
    : QWidget(parent), folder_(folder), printType_(printType), workbook_(workbook) {}

// Each report constructor must call this straight after BuildStatusFrame. Until then the panel and
// grid pointers are not usable, and the fill, the title changes, the export and the printed texts
// all go through them.
void StatusReportWindow::adoptFrame(QLabel *title, QLabel *caption, QToolButton *excel, QTableWidget *grid) {
    Panel4 = title, Panel5 = caption, SpeedButton1 = excel, sgA = grid;
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

// These three read the live widgets, not the parameters, so a title or caption a constructor
// changed after building the frame is included.
QList<QStringList> StatusReportWindow::printedGrid() const { return GridTexts(sgA); }
QString StatusReportWindow::printedTitle() const { return Panel4->text(); }
QString StatusReportWindow::printedPeriod() const { return Panel5->text(); }

// Export steps shared by the reports: start the book, let the report's own writeSheet fill the
// active sheet, then finish it under the workbook name. An exception from any step is shown to the
// user and gives an empty string, so it does not escape into the button's click handler.
QString StatusReportWindow::SpeedButton1Click() {
    try {
        // A report may start from a sheet name that differs from its workbook name: with sheet_
        // set to "IN" and workbook_ to "VKR", the book is started with "IN" and finished with
        // "VKR". Without a sheet name both steps use workbook_.
        excel::Workbook book = core::StartExcel(sheet_.isEmpty() ? workbook_ : sheet_);
        writeSheet(book.activeSheet());
        return core::FinishExcel(book, workbook_);
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        return QString();
    }
}

void StatusReportWindow::recordOk() { core::closeInFrame(this); }
void StatusReportWindow::recordPrint() { printforms::ShowPrintFormList(printType_, 1, this); }

// Only OK and print apply here, since these windows show finished reports and have no records to
// add, edit or delete.
std::array<bool, core::RecordActionCount> StatusReportWindow::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionSpausdinti});
}

core::ToolbarState StatusReportWindow::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionSpausdinti});
}

// ---- TfrmNusdTurt

TfrmNusdTurt::TfrmNusdTurt(const FixedAssetReportParameters &params, const QString &folder, QWidget *parent)
    : StatusReportWindow(kFullyDepreciatedType, QStringLiteral("NT"), folder, parent), params_(params) {
    setObjectName(QStringLiteral("frmNusdTurt"));
    QStringList headings = StatusHeadings();
    const bool grouped = params_.listingType == 1 || params_.listingType == 2;
    if (grouped && params_.shortForm) {
        // In the short grouped form these columns have no heading, and the third shows the group's
        // code in place of the inventory number. The headings are blanked, not removed, so the
        // grid keeps nine columns and the column numbers used in writeSheet still hold.
        for (int c : {0, 1, 7, 8}) headings[c].clear();
        headings[2] = QStringLiteral("Kodas");
    }
    const StatusFrame f = BuildStatusFrame(this, kTitle, QStringLiteral("( ") + params_.reportDate + QStringLiteral(" dienai )"), headings);
    adoptFrame(f.title, f.caption, f.excel, f.grid);

    FullyDepreciatedRequest r;
    r.date = params_.reportDate;
    r.type = params_.listingType;
    r.condition = params_.condition;
    r.shortForm = params_.shortForm;
    // Declared outside the try block so that a failed build leaves it empty: the user sees the
    // message and then a window with an empty grid. The progress object is inside the block and is
    // destroyed before the message appears.
    FullyDepreciatedReport report;
    try {
        core::ProgressWindowProgress progress;
        report = BuildFullyDepreciated(folder_, r, &progress);
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
    }
    FillStatusGrid(sgA, report, FullyDepreciatedCells);
    // Only the label changes; the window title stays the general one. Since printedTitle() reads
    // the label, the grouping reaches the printed title too.
    if (params_.listingType == 1) Panel4->setText(kTitle + QStringLiteral(" (pagal turto sąskaitą)"));
    if (params_.listingType == 2) Panel4->setText(kTitle + QStringLiteral(" (pagal padalinius)"));
    sgA->setFocus();
}


// Headings 1 to 3, 8 and 9 come from the grid, because the short form blanks or renames them; the
// four between are the same in both forms. The header items exist even for blank headings, as
// BuildStatusFrame labels every column.
void TfrmNusdTurt::writeSheet(excel::Sheet &sheet) const {
    QStringList headings;
    for (int c = 0; c < 3; ++c) headings << sgA->horizontalHeaderItem(c)->text();
    headings << QStringLiteral("Pavadinimas") << QStringLiteral("Prad. vertė") << QStringLiteral("N. iš viso")
             << QStringLiteral("Lik. vertė") << sgA->horizontalHeaderItem(7)->text() << sgA->horizontalHeaderItem(8)->text();
    WriteReportGrid(sheet, headings, printedGrid(), 4, 7);
    sheet.setText(2, 1, Panel5->text());
    sheet.setBold(excel::Range(2, 1));
    sheet.setText(2, 9, CurrencyCaption());
}

// ---- TfrmNeksTurt

TfrmNeksTurt::TfrmNeksTurt(const QString &folder, QWidget *parent)
    : StatusReportWindow(kConservedType, QStringLiteral("NE"), folder, parent) {
    setObjectName(QStringLiteral("frmNeksTurt"));
    // Conserved assets are listed as of today, with no dialog before them. The date is taken once,
    // so the caption and the query agree even if midnight passes while the window opens.
    const QString today = db::dateToText(core::today());
    const StatusFrame f = BuildStatusFrame(this, kConservedTitle, QStringLiteral("( ") + today + QStringLiteral(" dienai )"),
                                           StatusHeadings());
    adoptFrame(f.title, f.caption, f.excel, f.grid);
    FullyDepreciatedReport report;
    try {
        core::ProgressWindowProgress progress;
        report = BuildConservedAssets(folder_, today, &progress);
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
    }
    FillStatusGrid(sgA, report, ConservedAssetsCells);
    sgA->setFocus();
}


void TfrmNeksTurt::writeSheet(excel::Sheet &sheet) const {
    // A copy of the screen headings with one text changed for the sheet; the order must stay that
    // of the grid, whose rows are written beneath them.
    QStringList headings = StatusHeadings();
    headings[2] = QStringLiteral("Inv.Nr.");
    WriteReportGrid(sheet, headings, printedGrid(), 4, 7);
    sheet.setText(2, 1, Panel5->text());
    sheet.setBold(excel::Range(2, 1));
    sheet.setText(2, 9, CurrencyCaption());
    sheet.setBold(excel::Range(2, 9));
}

// ---- TfrmNaujTurt

TfrmNaujTurt::TfrmNaujTurt(const FixedAssetReportParameters &params, const QString &folder, QWidget *parent)
    : StatusReportWindow(kNewlyAcquiredType, QStringLiteral("TN"), folder, parent), params_(params) {
    setObjectName(QStringLiteral("frmNaujTurt"));
    const QStringList headings{QStringLiteral("Eil. Nr."),    QStringLiteral("Šifras"),      QStringLiteral("Inv. Nr."),
                               QStringLiteral("Pavadinimas"), QStringLiteral("Prad. vertė"), QStringLiteral("Norma, %"),
                               QStringLiteral("Pirk. data")};
    QString title = kNewlyAcquiredTitle;
    // The chosen code's name is added in brackets; with a null code the title stays general.
    if (!params_.code.isNull()) title += QStringLiteral(" (") + params_.codeName + u')';
    // The caption given here is provisional. It is replaced below once the period has been
    // decoded, since a period code can cover more than the single month this wording names.
    const StatusFrame f = BuildStatusFrame(
        this, kNewlyAcquiredTitle, QStringLiteral("( už ") + params_.periodText.left(7) + QStringLiteral(" mėnesį )"), headings);
    // Has to follow BuildStatusFrame, which sets the window title to the longer report title.
    setWindowTitle(QStringLiteral("Naujai įsigytas turtas"));
    adoptFrame(f.title, f.caption, f.excel, f.grid);
    Panel4->setText(title);
    // Turns the typed period into its first and last month and a caption. The factory has already
    // run IsReportPeriod on this text, so code that creates the window by another path must check
    // it first.
    const ReportPeriod period = DecodeReportPeriod(params_.periodText, core::today());
    Panel5->setText(period.caption);
    FullyDepreciatedReport report;
    try {
        core::ProgressWindowProgress progress;
        report = BuildNewlyAcquired(folder_, period.firstMonth, period.lastMonth, params_.code, &progress);
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
    }
    FillStatusGrid(sgA, report, NewlyAcquiredCells);
    sgA->setFocus();
}


void TfrmNaujTurt::writeSheet(excel::Sheet &sheet) const {
    const QStringList headings{QStringLiteral("Eil. Nr."),    QStringLiteral("Šifras"),      QStringLiteral("Inv.Nr."),
                               QStringLiteral("Pavadinimas"), QStringLiteral("Prad. vertė"), QStringLiteral("Norma, %"),
                               QStringLiteral("Pirk. data")};
    WriteReportGrid(sheet, headings, printedGrid(), 4, 5);
    sheet.setText(2, 1, Panel5->text());
    sheet.setBold(excel::Range(2, 1));
    sheet.setBold(excel::Range(2, 7));
}

// ---- TfrmAtaskNU, TfrmAtaskPA

DisposedAssetsWindow::DisposedAssetsWindow(bool sold, const FixedAssetReportParameters &params, const QString &folder,
                                           QWidget *parent)
    : StatusReportWindow(sold ? kSoldType : kWrittenOffType, sold ? QStringLiteral("PA") : QStringLiteral("NU"), folder,
                         parent),
      sold_(sold), params_(params) {
    setObjectName(sold ? QStringLiteral("frmAtaskPA") : QStringLiteral("frmAtaskNU"));
    const QString title = sold ? QStringLiteral("Parduotas IT") : QStringLiteral("Nurašytas IT");
    // The settings are read only for sold assets. Their rate column is headed in years unless
    // CALCMODE is "P"; written-off assets keep the percent heading whatever the mode.
    const bool years = sold && reloadModuleSettings().CALCMODE != QLatin1String("P");
    const QStringList headings{QStringLiteral("Eil. Nr."),        QStringLiteral("Šifras"),
                               QStringLiteral("Inv. Nr."),        QStringLiteral("Pavadinimas"),
                               QStringLiteral("Prad. vertė"),     QStringLiteral("N. per laiktrp."),
                               QStringLiteral("Nusd. iš viso"),   QStringLiteral("Lik. vertė"),
                               years ? QStringLiteral("Norma, m.") : QStringLiteral("Norma, %"),
                               sold ? QStringLiteral("Pard. data") : QStringLiteral("Nrš. data")};
    const StatusFrame f = BuildStatusFrame(this, title, QStringLiteral("( už ") + params_.periodText + QStringLiteral(" mėnesį )"),
                                           headings);
    adoptFrame(f.title, f.caption, f.excel, f.grid);
    if (!params_.code.isNull()) Panel4->setText(title + QStringLiteral(" (") + params_.codeName + u')');
    const ReportPeriod period = DecodeReportPeriod(params_.periodText, core::today());
    Panel5->setText(period.caption);
    DisposedAssetsRequest r;
    r.sold = sold;
    r.firstMonth = period.firstMonth;
    r.lastMonth = period.lastMonth;
    r.code = params_.code;
    // The code is taken as an asset kind only for written-off assets and only when the dialog
    // chose the field ItRusis, in any letter case. For sold assets this stays false even if
    // codeField holds that name.
    r.byKind = !sold && params_.codeField.compare(QLatin1String("ItRusis"), Qt::CaseInsensitive) == 0;
    FullyDepreciatedReport report;
    try {
        core::ProgressWindowProgress progress;
        report = BuildDisposedAssets(folder_, r, &progress);
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
    }
    // Filled here and not by FillStatusGrid, because DisposedAssetsCells also needs to know
    // whether the assets were sold and so does not fit that function's cellsOf parameter.
    sgA->setRowCount(int(report.rows.size()));
    for (int i = 0; i < report.rows.size(); ++i) {
        const QStringList cells = DisposedAssetsCells(report.rows.at(i), sold);
        for (int c = 0; c < cells.size(); ++c) sgA->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    sgA->setFocus();
}


// The rate heading is taken from the grid, so the sheet keeps the unit chosen when the window was
// opened, even if the calculation mode has been changed since.
void DisposedAssetsWindow::writeSheet(excel::Sheet &sheet) const {
    const QStringList headings{QStringLiteral("Eil. Nr."),    QStringLiteral("Šifras"),        QStringLiteral("Inv.Nr."),
                               QStringLiteral("Pavadinimas"), QStringLiteral("Prad. vertė"),   QStringLiteral("N. per laikt."),
                               QStringLiteral("N. iš viso"),  QStringLiteral("Lik. vertė"),    sgA->horizontalHeaderItem(8)->text(),
                               sold_ ? QStringLiteral("Pard. data") : QStringLiteral("Nuraš. data")};
    WriteReportGrid(sheet, headings, printedGrid(), 4, 8);
    sheet.setText(2, 1, Panel5->text());
    sheet.setBold(excel::Range(2, 1));
    sheet.setText(2, 10, sgA->horizontalHeaderItem(7)->text());
    sheet.setBold(excel::Range(2, 10));
}

// ---- TfrmAtaskVKR

TfrmAtaskVKR::TfrmAtaskVKR(const FixedAssetReportParameters &params, const QString &folder, QWidget *parent)
    : StatusReportWindow(kValueChangesType, QStringLiteral("VKR"), folder, parent), params_(params) {
    setObjectName(QStringLiteral("frmAtaskVKR"));
    // The export starts from "IN" while the finished workbook is still named "VKR"; see
    // SpeedButton1Click.
    setSheetName(QStringLiteral("IN"));
    const QString title = QStringLiteral("Vertės keitimai, remonto išlaidos");
    const QStringList headings{QStringLiteral("Eil. Nr."),    QStringLiteral("Inv. Nr."),
                               QStringLiteral("Pavadinimas"), QStringLiteral("Pirk. data"),
                               QStringLiteral("Prad. vertė"), QStringLiteral("Vertės keitimai"),
                               QStringLiteral("Rem. išlaidos"), QStringLiteral("Priežastis")};
    const StatusFrame f = BuildStatusFrame(this, title, QStringLiteral("( už ") + params_.periodText + QStringLiteral(" mėnesį )"),
                                           headings);
    adoptFrame(f.title, f.caption, f.excel, f.grid);
    // Replaces the frame's default widths, which are meant for another column order: the name is
    // third here, not fourth, and the reason in the last column needs 260 where the default gives
    // 60.
    const int widths[] = {50, 70, 260, 70, 90, 100, 90, 260};
    for (int c = 0; c < 8; ++c) sgA->setColumnWidth(c, widths[c]);
    const ReportPeriod period = DecodeReportPeriod(params_.periodText, core::today());
    // The form and the content are part of the caption, as the title label stays the same for
    // every variant of this report.
    Panel5->setText(ValueChangesCaption(period.caption, params_.shortForm, params_.reportContent));
    ValueChangesRequest r;
    r.firstMonth = period.firstMonth;
    r.lastMonth = period.lastMonth;
    r.content = params_.reportContent;
    r.shortForm = params_.shortForm;
    r.budget = reloadModuleSettings().BUDGET;
    ValueChangesReport report;
    try {
        core::ProgressWindowProgress progress;
        report = BuildValueChangesReport(folder_, r, &progress);
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
    }
    // ValueChangesReport has its own row type, so FillStatusGrid cannot be used. After a failed
    // build there are no rows and the grid stays empty.
    sgA->setRowCount(int(report.rows.size()));
    for (int i = 0; i < report.rows.size(); ++i) {
        const QStringList cells = ValueChangeCells(report.rows.at(i));
        for (int c = 0; c < cells.size(); ++c) sgA->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    sgA->setFocus();
}

void TfrmAtaskVKR::writeSheet(excel::Sheet &sheet) const {
    const QStringList headings{QStringLiteral("Eil. Nr."),    QStringLiteral("Inv.Nr."),
                               QStringLiteral("Pavadinimas"), QStringLiteral("Pirk. data"),
                               QStringLiteral("Prad. vertė"), QStringLiteral("Vertės keitimai"),
                               QStringLiteral("Remonto išlaidos"), QStringLiteral("Priežastis")};
    WriteReportGrid(sheet, headings, printedGrid(), 4, 6);
    // This sheet carries the title in row 2 and the period in row 3, while the other status
    // reports put the period in row 2. Both cells are made bold by the one range below.
    sheet.setText(2, 1, Panel4->text());
    sheet.setText(3, 1, Panel5->text());
    sheet.setBold(excel::Range(2, 1, 3, 1));
    sheet.setBold(excel::Range(3, 8));
}

// Registers factories that run when a form is opened, not now, so each reads the parameters of
// that moment. A report dialog must have been confirmed before its window is requested. A factory
// that refuses its parameters shows the value in an error and returns a null pointer, and no
// window is created.
void registerStatusWindows(core::FormRegistry &registry) {
    // Registers the two disposal reports, which differ only in class and in the sold flag. The
    // registry is captured by reference because this helper is used only within the function, but
    // sold is captured by value in the factory, which is called after the function has returned.
    const auto disposed = [&registry](const char *cls, bool sold) {
        registry.registerForm(QString::fromLatin1(cls), core::FormKind::N,
                              [sold](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                                  // A copy, so a dialog opened later can change reportParameters()
                                  // without affecting a window already on screen.
                                  const FixedAssetReportParameters p = reportParameters();
                                  if (!IsReportPeriod(p.periodText)) {
                                      core::ShowTranslatedException(core::ConvertError(p.periodText.toStdString()));
                                      return nullptr;
                                  }
                                  // The cast gives both branches a common type: pointers to two
                                  // different window classes do not convert to each other, but
                                  // each converts to QWidget.
                                  QWidget *w = sold ? static_cast<QWidget *>(new TfrmAtaskPA(p, core::session().dataFolder))
                                                    : new TfrmAtaskNU(p, core::session().dataFolder);
                                  core::showWindow(w, area, {}, true);
                                  return w;
                              });
    };
    disposed("TfrmAtaskNU", false);
    disposed("TfrmAtaskPA", true);
    registry.registerForm(QStringLiteral("TfrmNaujTurt"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              const FixedAssetReportParameters p = reportParameters();
                              // The same check as for the disposal reports: an unreadable period
                              // is reported here, before the constructor can decode it and start
                              // the query.
                              if (!IsReportPeriod(p.periodText)) {
                                  core::ShowTranslatedException(core::ConvertError(p.periodText.toStdString()));
                                  return nullptr;
                              }
                              auto *w = new TfrmNaujTurt(p, core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TfrmAtaskVKR"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              const FixedAssetReportParameters p = reportParameters();
                              if (!IsReportPeriod(p.periodText)) {
                                  core::ShowTranslatedException(core::ConvertError(p.periodText.toStdString()));
                                  return nullptr;
                              }
                              auto *w = new TfrmAtaskVKR(p, core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TfrmNeksTurt"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // No parameters are copied or checked, since this report depends
                              // only on today's date.
                              auto *w = new TfrmNeksTurt(core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    // The dialog is created without a parent and returned without being shown, so both showing it
    // and disposing of it are left to the caller.
    registry.registerForm(QStringLiteral("TFrmITDlg1"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *) -> QWidget * { return new TFrmITDlg1; });
    registry.registerForm(QStringLiteral("TfrmNusdTurt"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              const FixedAssetReportParameters p = reportParameters();
                              // The dialog accepts any text as a date, so it is validated here.
                              // Without this test, text that is not a date would reach the caption
                              // and the report query.
                              if (!db::textToDate(p.reportDate).isValid()) {
                                  core::ShowTranslatedException(core::ConvertError(p.reportDate.toStdString()));
                                  return nullptr;
                              }
                              auto *w = new TfrmNusdTurt(p, core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace fixedassets
