/*
 * Runs a sales import in two steps: a selection fills a staging table from the workbook, and a
 * forming makes documents from the staged rows. The base window holds the shared widgets, the
 * staging grid, the error page and the handling of results; the derived window adds five service
 * code boxes and owns the import object. Both steps release the base window's own hold on the
 * table, run the import under a progress window, show the table again and then report. Edits in
 * the grid are committed before a forming but dropped when a new selection is shown.
 */
#include "exchange/ui/excel_sales_window.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "exchange/imports/excel_sales.h"
#include "exchange/imports/text_records.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace exchange {

namespace {

// Columns of the read-only view. allowStagedEdits lists the same seven fields in the same order
// for the editable grid, so a change here usually needs its pair there.
QList<core::GridColumn> stagedColumns() {
    return {{QStringLiteral("FaktNr"), {}},
            {QStringLiteral("Data"), QStringLiteral("Data")},
            {QStringLiteral("TpKodas"), {}},
            {QStringLiteral("Pavadinimas"), QStringLiteral("Pavadinimas")},
            {QStringLiteral("DokumentoNr"), {}},
            {QStringLiteral("Suma"), QStringLiteral("Suma"), QStringLiteral("0.00")},
            {QStringLiteral("Komentaras"), QStringLiteral("Komentaras")}};
}

}  // namespace

// The section is the ini section from which this window's settings are read and to which they are
// written, so each derived window passes its own. The constructor leaves boxes_ as an empty layout
// row for the derived class to fill. It connects the buttons through lambdas, so the click methods
// of the derived class are reached at click time.
SalesWorkbookWindow::SalesWorkbookWindow(const QString &dataFolder, const QString &pdbPath, const QString &section,
                                         QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent), section_(section) {
    setWindowTitle(QStringLiteral("Pardavimų importas"));
    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Failas"), this), 0, 0);
    EditFailas = filteredEdit("EditFailas");
    top->addWidget(EditFailas, 0, 1, 1, 2);
    SpeedButton1 = browseButton("SpeedButton1");
    // Without a focus policy the button is left out of the focus chain, so Enter in EditFailas
    // does not stop on it.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    top->addWidget(SpeedButton1, 0, 3);
    AtrinktiButton = namedButton("AtrinktiButton", "Atrinkti");
    top->addWidget(AtrinktiButton, 0, 4);
    top->addWidget(new QLabel(QStringLiteral("Pradėti nuo numerio"), this), 1, 0);
    EditNumeris = filteredEdit("EditNumeris");
    top->addWidget(EditNumeris, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Padalinys"), this), 2, 0);
    EditPadal = filteredEdit("EditPadal");
    top->addWidget(EditPadal, 2, 1);
    Label4 = namedLabel("Label4", "");
    top->addWidget(Label4, 2, 2, 1, 3);
    boxes_ = new QGridLayout;
    top->addLayout(boxes_, 3, 0, 1, 5);
    top->setColumnStretch(2, 1);

    auto *panel = new QHBoxLayout;
    DokumentuFormavBtn = namedButton("DokumentuFormavBtn", "Suformuoti dokumentus");
    CheckBox1 = new QCheckBox(QStringLiteral("Formuoti patvirtintas faktūras"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    panel->addWidget(DokumentuFormavBtn);
    panel->addWidget(CheckBox1);
    panel->addStretch(1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGrid1 = stagedRowsGrid("DBGrid1", PageControl1);
    model_ = new core::GridModel(this);
    DBGrid1->setModel(model_);
    errorsPage_ = new QWidget(PageControl1);
    auto *errorsLayout = new QVBoxLayout(errorsPage_);
    Memo1 = reportMemo("Memo1", errorsPage_);
    errorsLayout->addWidget(Memo1);
    errorsLayout->addWidget(makeSaveReportButton(errorsPage_), 0, Qt::AlignLeft);
    PageControl1->addTab(DBGrid1, QStringLiteral("Pardavimai"));
    PageControl1->addTab(errorsPage_, QStringLiteral("Klaidos"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addLayout(panel);
    layout->addWidget(PageControl1, 1);
    resize(760, 500);
    moveOnEnter_ << EditFailas << EditNumeris << EditPadal;

    const ini::IniFile pdb(pdbPath_);
    EditFailas->setText(pdb.readString(section_, QStringLiteral("Adresas")));
    EditPadal->setText(pdb.readString(section_, QStringLiteral("Padalinys")));
    CheckBox1->setChecked(pdb.readBool(section_, QStringLiteral("Tvirtinti"), false));
    // Fills the department name for the restored code, since no focus change has happened yet to
    // trigger it. Label4 and EditPadal must exist by now.
    EditPadalExit();
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), start,
                                            QStringLiteral("Excel-io failai (*.xls *.xlsx);;Visi failai (*.*) (*)"),
                                            nullptr, QFileDialog::ReadOnly);
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(AtrinktiButton, &QPushButton::clicked, this, [this] { AtrinktiButtonClick(); });
    connect(DokumentuFormavBtn, &QPushButton::clicked, this, [this] { DokumentuFormavBtnClick(); });
}

SalesWorkbookWindow::~SalesWorkbookWindow() {
    // The grid lets go of the staging table before it is dropped.
    model_->setTable(nullptr);
    staged_.reset();
}

// Creates an edit that belongs to both lists the event filter uses: moveOnEnter_ for the Enter key
// and goodsBoxes_ for the pick list of kind 42. The caller still has to place it in a layout.
QLineEdit *SalesWorkbookWindow::serviceBox(const char *name) {
    QLineEdit *e = filteredEdit(name);
    moveOnEnter_ << e;
    goodsBoxes_ << e;
    return e;
}

// Leaving the department edit refreshes its name without consuming the event. For key presses the
// pick lists are tried before Enter, and a consumed key goes no further. What is not handled here
// goes on to ImportWindow.
bool SalesWorkbookWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == EditPadal && core::leavesField(e, o)) EditPadalExit();
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == EditPadal && core::PickOnKey(16, EditPadal, k)) return true;
        for (QLineEdit *g : std::as_const(goodsBoxes_))
            if (o == g && core::PickOnKey(42, g, k)) return true;
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier)
            for (QLineEdit *m : std::as_const(moveOnEnter_))
                if (o == m) {
                    // Follows the tab order, so the target depends on the setTabOrder calls of the
                    // derived window: from the last service box Enter leads to the selection
                    // button.
                    focusNextChild();
                    return true;
                }
    }
    return ImportWindow::eventFilter(o, e);
}

void SalesWorkbookWindow::SpeedButton1Click() {
    const QString current = EditFailas->text();
    const QString chosen = chooseFile ? chooseFile(current.isEmpty() ? QString() : QFileInfo(current).absolutePath())
                                      : QString();
    if (!chosen.isEmpty()) EditFailas->setText(chosen);
}

void SalesWorkbookWindow::EditPadalExit() {
    bool ok = false;
    // Text that is not a whole number, such as 12a or nothing, leaves ok false; the table is then
    // not opened and the label is cleared. A number with no matching department also clears it.
    // Spaces around the number do no harm.
    const int code = EditPadal->text().trimmed().toInt(&ok);
    QString name;
    if (ok) {
        db::Table t(dataFolder_, QString::fromLatin1(ddf::Padal::table_));
        t.open(db::OpenMode::ReadOnly);
        if (t.findKey({code})) name = t.field(QString::fromLatin1(ddf::Padal::Pava)).asString();
    }
    Label4->setText(name);
}

// Called before each selection and forming, so that the read-only table is closed while the import
// works. The model holds a bare pointer to the table that staged_ owns, so it must be detached
// before the reset.
void SalesWorkbookWindow::releaseStaged() {
    model_->setTable(nullptr);
    staged_.reset();
}

// Swaps the read-only grid for an editable one on the same tab. The date, name, document number
// and comment can be changed; the invoice number, client code and sum are read-only. From here on
// editGrid_ is set, which switches showStaged and commitStagedEdits to the editing path.
void SalesWorkbookWindow::allowStagedEdits(const QString &workFolder, const QString &table) {
    using K = core::GridEditColumn::Kind;
    auto column = [](const char *field, K kind, int maxLength, bool readOnly) {
        return stagedColumn(field, int(kind), maxLength, readOnly);
    };
    core::GridEditColumn client = column("TpKodas", K::Text, 0, true);
    client.title = core::FieldCaption("Tpkodas");
    editGrid_ = stagedEditGrid("DBGrid1", workFolder, table,
                               {column("FaktNr", K::Text, 0, true), column("Data", K::Date, 0, false), client,
                                column("Pavadinimas", K::Text, 35, false), column("DokumentoNr", K::Text, 15, false),
                                column("Suma", K::Number, 0, true), column("Komentaras", K::Text, 100, false)},
                               PageControl1);
    // The old view is about to go, so its model lets go of the table first. The model itself is a
    // child of the window and survives the grid; releaseStaged and the destructor still use it.
    model_->setTable(nullptr);
    staged_.reset();
    const int page = PageControl1->indexOf(DBGrid1);
    PageControl1->removeTab(page);
    // Removing a tab does not delete its widget, hence the explicit delete. DBGrid1 is then
    // pointed at the new grid, because selectionDone uses it to switch pages.
    delete DBGrid1;
    DBGrid1 = editGrid_;
    PageControl1->insertTab(page, editGrid_, QStringLiteral("Pardavimai"));
    // Removing the tab may have made the error page current, so the sales page is selected again.
    PageControl1->setCurrentIndex(page);
}

// True when there is no editable grid, as nothing can be pending then. The namespace is spelled
// out because this member hides the free function of the same name, and the call would otherwise
// look no further than the class.
bool SalesWorkbookWindow::commitStagedEdits() { return !editGrid_ || exchange::commitStagedEdits(editGrid_); }

// Shows the table as the import left it. The editable grid stays in place and reloads its rows;
// the read-only path opens the table afresh and gives the model a bare pointer, so staged_ must
// live as long as the model uses it.
void SalesWorkbookWindow::showStaged(const QString &workFolder, const QString &table) {
    if (editGrid_) {
        // A new selection or a forming: a cell left open is not written.
        core::dropOpenCellEditors(editGrid_);
        editGrid_->editModel()->reload();
        return;
    }
    model_->setTable(nullptr);
    staged_ = std::make_unique<db::Table>(workFolder, table);
    staged_->open(db::OpenMode::ReadOnly);
    model_->setTable(staged_.get(), stagedColumns());
}

// Reports a selection by the first case that applies: a file error code, then stopping messages,
// then the report. In the first two cases the error memo and the kept report stay as they were.
// The grid has already been refreshed by the caller, whatever the outcome.
void SalesWorkbookWindow::selectionDone(int fileErrorCode, const QStringList &stops, const ImportReport &report) {
    if (fileErrorCode) {
        core::ShowErrorByCode(fileErrorCode);
        return;
    }
    // Each stopping message in turn (the service check can give several).
    for (const QString &s : stops) core::ShowErrorByCode(0, s);
    if (!stops.isEmpty()) return;
    Memo1->setPlainText(report.errorLines().join(QLatin1Char('\n')));
    keepReport(report);
    // One refused entry is enough to bring up the error page, even if the others were selected.
    if (report.anyRefused()) {
        PageControl1->setCurrentWidget(errorsPage_);
        core::ShowErrorByCode(0, QStringLiteral("Nevisi įrašai buvo atrinkti.Peržiūrėkit klaidų protokolą."));
    } else {
        PageControl1->setCurrentWidget(DBGrid1);
        core::ShowErrorByCode(0, QStringLiteral("Duomenys atrinkti sėkmingai."));
    }
}

void SalesWorkbookWindow::formingDone(const excelsales::SalesForming &f) {
    Memo1->setPlainText(f.report.errorLines().join(QLatin1Char('\n')));
    keepReport(f.report);
    // A cancelled forming still has its error lines shown and its report kept, but there is no
    // page change and no finishing message.
    if (f.cancelled) return;
    if (f.report.anyRefused()) PageControl1->setCurrentWidget(errorsPage_);
    core::ShowErrorByCode(f.finishingCode(), f.report.finishingText());
}

// Writes the settings every sales window shares; a derived settingsChanges calls this and adds its
// own keys. The number in EditNumeris is not among them.
void SalesWorkbookWindow::writeCommonSettings(ini::IniFile::Changes &c) {
    c.writeString(section_, QStringLiteral("Adresas"), EditFailas->text());
    c.writeString(section_, QStringLiteral("Padalinys"), EditPadal->text());
    c.writeBool(section_, QStringLiteral("Tvirtinti"), CheckBox1->isChecked());
}

TfImportPardKordiva::TfImportPardKordiva(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : SalesWorkbookWindow(dataFolder, pdbPath, QString::fromLatin1(kExcelSalesSection), parent) {
    setObjectName(QStringLiteral("fImportPardKordiva"));
    // Must exist before the end of this constructor, where the counter and the staging table's
    // folder and name are asked from it.
    import_ = std::make_unique<ExcelSalesImport>(dataFolder_, core::session().workFolder);
    boxes_->addWidget(new QLabel(QStringLiteral("Prekės (paslaugos) kodai"), this), 0, 0);
    const ini::IniFile pdb(pdbPath_);
    for (int i = 0; i < 5; ++i) {
        // Widget names and ini keys count from 1 while the array counts from 0: index 0 is
        // EditPreke1 with the key Preke1, index 4 is EditPreke5 with Preke5.
        const QByteArray name = "EditPreke" + QByteArray::number(i + 1);
        EditPreke[size_t(i)] = serviceBox(name.constData());
        EditPreke[size_t(i)]->setText(pdb.readString(section_, QStringLiteral("Preke%1").arg(i + 1)));
        boxes_->addWidget(EditPreke[size_t(i)], 0, i + 1);
    }
    // This order also steers the Enter key through focusNextChild. It puts the selection inputs
    // first and the number box after the selection button, just ahead of the forming button.
    QWidget *order[] = {EditFailas, EditPadal, EditPreke[0], EditPreke[1], EditPreke[2], EditPreke[3],
                        EditPreke[4], AtrinktiButton, EditNumeris, DokumentuFormavBtn, CheckBox1};
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
    EditNumeris->setText(QString::number(import_->counter()));
    allowStagedEdits(import_->workFolder(), import_->headers());
}

// Written here because settingsChanges of this class, and the five boxes it reads through, can no
// longer be reached from a base destructor.
TfImportPardKordiva::~TfImportPardKordiva() { writeSettings(); }

void TfImportPardKordiva::AtrinktiButtonClick() {
    std::array<QString, 5> services;
    for (int i = 0; i < 5; ++i) services[size_t(i)] = EditPreke[size_t(i)]->text();
    ExcelSalesSelection s;
    // The order is fixed: release the table, run, show it again, then report. The inner block ends
    // the progress object before the grid is refilled and any message appears.
    releaseStaged();
    {
        core::ProgressWindowProgress progress;
        s = import_->AtrinktiButtonClick(EditFailas->text(), services, EditPadal->text(), &progress);
    }
    showStaged(import_->workFolder(), import_->headers());
    selectionDone(s.fileErrorCode, s.stops, s.report);
}

void TfImportPardKordiva::DokumentuFormavBtnClick() {
    // The forming works from the staging table, so a cell still being edited has to be written
    // first; if that fails, nothing is formed.
    if (!commitStagedEdits()) return;
    excelsales::FormingOptions o;
    o.confirm = CheckBox1->isChecked();
    o.beforeCommit = beforeCommit;
    excelsales::SalesForming f;
    releaseStaged();
    {
        core::ProgressWindowProgress progress;
        // The options outlive the progress object they point to, so they must not be used again
        // after this block.
        o.progress = &progress;
        f = import_->DokumentuFormavBtnClick(o);
    }
    showStaged(import_->workFolder(), import_->headers());
    // Forming can move the counter on, so the box is filled again from the import object.
    EditNumeris->setText(QString::number(import_->counter()));
    formingDone(f);
}

void TfImportPardKordiva::settingsChanges(ini::IniFile::Changes &c) {
    writeCommonSettings(c);
    // The keys must match those the constructor reads, Preke1 to Preke5.
    for (int i = 0; i < 5; ++i)
        c.writeString(section_, QStringLiteral("Preke%1").arg(i + 1), EditPreke[size_t(i)]->text());
}

void registerExcelSalesWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfImportPardKordiva"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * {
                             return new TfImportPardKordiva(data, pdb);
                         });
}

}  // namespace exchange
