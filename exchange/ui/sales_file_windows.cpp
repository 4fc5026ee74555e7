/*
 * Brings sales from four kinds of text file into staging tables and on into documents, with one
 * shared base window and a window for each kind. The base has the file row, the page of staged
 * rows, the error page and the handling of edits and ticks; a derived constructor makes its import
 * model first, adds fields to top() and then shows the model's staging table through refresh.
 * MinkTaka and Miško Skaita select into an editable table and form documents on a second click,
 * while Alna and FIDEL do their run in one click over a read-only grid.
 */
#include "exchange/ui/sales_file_windows.h"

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
#include "exchange/imports/alna_import.h"
#include "exchange/imports/fidel_import.h"
#include "exchange/imports/import_report.h"
#include "exchange/imports/minktaka_import.h"
#include "exchange/imports/misko_import.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace exchange {

namespace {

// The default locale's decimal sign, cut to its first character because a single QChar is
// returned.
QChar workstationDecimal() { return QLocale().decimalPoint().at(0); }

// The title given here goes through FieldCaption, so it need not be the text the grid shows.
core::GridColumn column(const char *field, const char *title, const char *format = "") {
    return {QString::fromLatin1(field), core::FieldCaption(QString::fromLatin1(title)),
            QString::fromLatin1(format)};
}


// A titleless radio group of the items, the first chosen, into the top grid.
QButtonGroup *radioGroup(QWidget *owner, QGridLayout *top, int row, const QStringList &items,
                         QList<QRadioButton *> *buttons) {
    auto *box = new QGroupBox(owner);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    auto *boxLayout = new QHBoxLayout(box);
    auto *group = new QButtonGroup(owner);
    for (const QString &item : items) {
        auto *r = new QRadioButton(item, box);
        // The id is the number of buttons already in the list: 0 for the first item, 1 for the
        // next. The list therefore has to come in empty, and callers may read checkedId as a
        // position in items.
        group->addButton(r, int(buttons->size()));
        boxLayout->addWidget(r);
        *buttons << r;
    }
    boxLayout->addStretch(1);
    // With one button checked from the start, checkedId gives 0 and not -1 until the user chooses.
    buttons->first()->setChecked(true);
    top->addWidget(box, row, 0, 1, 3);
    return group;
}

// stagedColumn takes the kind as an int, hence the cast.
core::GridEditColumn editColumn(const char *field, core::GridEditColumn::Kind kind, int maxLength = 0,
                                bool readOnly = false) {
    return stagedColumn(field, int(kind), maxLength, readOnly);
}

// A column that cannot be edited; its title is set here from FieldCaption, over whatever
// stagedColumn gave it.
core::GridEditColumn fixedColumn(const char *field, const char *title,
                                 core::GridEditColumn::Kind kind = core::GridEditColumn::Kind::Text) {
    core::GridEditColumn c = stagedColumn(field, int(kind), 0, true);
    c.title = core::FieldCaption(QString::fromLatin1(title));
    return c;
}

}  // namespace

// Builds the frame only. gridModel_ has no table until the first showStaged, and top_ stays empty
// until fileRow and the derived constructor fill it, so a derived window is not ready before its
// own constructor has run those steps.
SalesFileWindow::SalesFileWindow(const QString &dataFolder, const QString &pdbPath, const char *objectName,
                                 const QString &caption, const QString &fileFilter, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent), filter_(fileFilter) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    top_ = new QGridLayout;
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PardGrid = stagedRowsGrid("PardGrid", PageControl1);
    gridModel_ = new core::GridModel(this);
    PardGrid->setModel(gridModel_);
    auto *errors = new QWidget(PageControl1);
    auto *errorsLayout = new QVBoxLayout(errors);
    Memo1 = reportMemo("Memo1", errors);
    errorsLayout->addWidget(Memo1);
    errorsLayout->addWidget(makeSaveReportButton(errors), 0, Qt::AlignLeft);
    // The order of the two pages matters: showReport selects 0 for the rows and 1 for the errors.
    PageControl1->addTab(PardGrid, QStringLiteral("Pardavimai"));
    PageControl1->addTab(errors, QStringLiteral("Klaidos"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top_);
    layout->addWidget(PageControl1, 1);
    resize(760, 460);
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), start, filter_, nullptr,
                                            QFileDialog::ReadOnly);
    };
}

SalesFileWindow::~SalesFileWindow() {
    // The grid lets go of the staging table before the model drops it.
    gridModel_->setTable(nullptr);
    // gridModel_ is a child of the window and outlives this table, to which it holds a bare
    // pointer; with the pointer cleared first it cannot reach a destroyed table.
    gridTable_.reset();
}

// EditFailas and SpeedButton1 are created here, so this has to run before the derived constructor
// sets the tab order or loads the file name. The run button is placed in column 3 and returned,
// which lets the caller make, place and keep it in one statement.
QPushButton *SalesFileWindow::fileRow(const char *label, QPushButton *run) {
    top_->addWidget(namedLabel("Label1", label), 0, 0);
    EditFailas = filteredEdit("EditFailas");
    top_->addWidget(EditFailas, 0, 1);
    SpeedButton1 = browseButton("SpeedButton1");
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    top_->addWidget(SpeedButton1, 0, 2);
    top_->addWidget(run, 0, 3);
    top_->setColumnStretch(1, 1);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    return run;
}

// Brings the staging table's present content into the grid in one of two ways. With an edit model
// the arguments are not needed, as folder, table and columns were fixed by allowStagedEdits, and a
// reload is enough. Without one the table is opened anew, read-only, on every call.
void SalesFileWindow::showStaged(const QString &folder, const QString &table, const QList<core::GridColumn> &columns) {
    if (editModel_) {
        // A new selection or a forming: a cell left open is not written.
        core::dropOpenCellEditors(PardGrid);
        editModel_->reload();
        return;
    }
    // The assignment below destroys the old table, so the model must let go of it first.
    gridModel_->setTable(nullptr);
    gridTable_ = std::make_unique<db::Table>(folder, table);
    gridTable_->open(db::OpenMode::ReadOnly);
    // Nr is asked for as an extra field because it is not among the shown columns, yet
    // toggleCurrentRow finds its record by it.
    gridModel_->setExtraFields({QStringLiteral("Nr")});
    gridModel_->setTable(gridTable_.get(), columns);
}

// Has to come after allowStagedEdits where both are used: filter and signal are tied to the grid
// in PardGrid at this moment, and allowStagedEdits deletes that grid and puts in another.
void SalesFileWindow::allowFormToggle() {
    toggle_ = true;
    PardGrid->installEventFilter(this);
    connect(PardGrid, &QTableView::doubleClicked, this, [this] { toggleCurrentRow(); });
}

// Swaps the plain grid for an edit grid in the same tab position. From then on a set editModel_ is
// the sign by which showStaged, commitStagedEdits and toggleCurrentRow take the editing path.
void SalesFileWindow::allowStagedEdits(const QString &folder, const QString &table,
                                       const QList<core::GridEditColumn> &columns) {
    editFolder_ = folder;
    core::GridEditView *view = stagedEditGrid("PardGrid", folder, table, columns, PageControl1);
    editModel_ = view->editModel();
    const int page = PageControl1->indexOf(PardGrid);
    PageControl1->removeTab(page);
    // removeTab takes the page out without deleting the widget, so the old grid is deleted by
    // hand.
    delete PardGrid;
    PardGrid = view;
    PageControl1->insertTab(page, view, QStringLiteral("Pardavimai"));
    // Taking the page out can make the error page current, so the rows page is chosen again.
    PageControl1->setCurrentIndex(page);
}

bool SalesFileWindow::commitStagedEdits() {
    // The cast holds because editModel_ is set together with the edit grid put into PardGrid. A
    // read-only window has nothing to commit and gets true; on false the callers stop.
    return !editModel_ || exchange::commitStagedEdits(static_cast<core::GridEditView *>(PardGrid));
}

// Flips Formuoti of the current row in the table itself, through a handle of its own, and then
// reloads the model; the grid is not written to. The record is found by Nr, not by the row's
// position.
void SalesFileWindow::toggleCurrentRow() {
    const QModelIndex at = PardGrid->currentIndex();
    const int row = at.row();
    if (!toggle_ || row < 0 || (!gridTable_ && !editModel_)) return;
    // The reload further down would lose a cell still being edited, so it is written first; if
    // that fails the tick stays as it was.
    if (!commitStagedEdits()) return;
    const int nr = editModel_ ? editModel_->value(row, QStringLiteral("Nr")).toInt()
                              : gridModel_->value(row, QStringLiteral("Nr")).toInt();
    // gridTable_ was opened read-only and cannot take the change, hence a second table on the same
    // folder and name.
    db::Table t(editModel_ ? editFolder_ : gridTable_->folder(),
                editModel_ ? editModel_->table() : gridTable_->tableName());
    t.open();
    // The record may be gone from the table since the grid was loaded; then nothing is changed.
    if (!t.findKey({nr})) return;
    db::EditGuard e(t);
    t.field(QStringLiteral("Formuoti")).setValue(!t.field(QStringLiteral("Formuoti")).asBoolean());
    e.post();
    t.close();
    if (!editModel_) {
        gridModel_->reload();
        return;
    }
    editModel_->reload();
    // The reloaded model gets its current cell back from the row and column noted at the start, so
    // the user can go on from the same place.
    PardGrid->setCurrentIndex(editModel_->index(row, at.column()));
}

// Space is used up here even when the toggle does nothing. The filter sits on the grid, so a space
// typed into an open cell editor goes to the editor.
bool SalesFileWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == PardGrid && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Space) {
        toggleCurrentRow();
        return true;
    }
    return ImportWindow::eventFilter(o, e);
}

void SalesFileWindow::showReport(const ImportReport &report) {
    Memo1->setPlainText(report.errorLines().join(QLatin1Char('\n')));
    keepReport(report);
    PageControl1->setCurrentIndex(report.anyRefused() ? 1 : 0);
}

// Shared by the invoice file and FIDEL's client file. A path such as D:/in/a.txt starts the dialog
// in D:/in, and an empty answer keeps the present text.
void SalesFileWindow::chooseInto(QLineEdit *edit) {
    const QString current = edit->text();
    const QString chosen = chooseFile ? chooseFile(current.isEmpty() ? QString() : QFileInfo(current).absolutePath())
                                      : QString();
    if (!chosen.isEmpty()) edit->setText(chosen);
}

void SalesFileWindow::SpeedButton1Click() { chooseInto(EditFailas); }

// ---- MinkTaka

TfImportMinkTaka::TfImportMinkTaka(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : SalesFileWindow(dataFolder, pdbPath, "fImportMinkTaka", QStringLiteral("Pardavimų importas "),
                      QStringLiteral("TXT failai (*.txt);;Visi failai (*.*) (*)"), parent) {
    // Made before anything else that needs it: allowStagedEdits and refresh below ask the model
    // for the work folder and the table name.
    model_ = std::make_unique<MinkTakaImport>(dataFolder_, core::session().workFolder);
    AtrinktiButton = fileRow("Importuojamų failų adresas", namedButton("AtrinktiButton", "Atrinkti"));
    top()->addWidget(namedLabel("Label2", "Prekės (paslaugos) kodas"), 1, 0);
    EditPreke = filteredEdit("EditPreke");
    top()->addWidget(EditPreke, 1, 1);
    RadioGroup1 = radioGroup(this, top(), 2, {QStringLiteral("Brokeriai"), QStringLiteral("Reklama")}, &layouts_);
    IplaukuFormavBtn = namedButton("IplaukuFormavBtn", "Suformuoti dokumentus");
    top()->addWidget(IplaukuFormavBtn, 2, 3);
    setTabOrder(EditFailas, AtrinktiButton);
    setTabOrder(AtrinktiButton, EditPreke);
    setTabOrder(EditPreke, layouts_.first());
    setTabOrder(layouts_.first(), IplaukuFormavBtn);
    // The number, the client and the sum (the lines' total) stay as selected:
    // the lines hang on the number and the postings come from the lines.
    using K = core::GridEditColumn::Kind;
    allowStagedEdits(model_->workFolder(), model_->invoices(),
                     {fixedColumn("FaktNr", "FaktNr"), editColumn("Data", K::Date), fixedColumn("TpKodas", "Tpkodas"),
                      editColumn("Pavadinimas", K::Text, 35), editColumn("DokumentoNr", K::Text, 15),
                      editColumn("Suma", K::Number, 0, true), editColumn("Komentaras", K::Text, 100),
                      fixedColumn("Formuoti", "Formuoti", K::Check)});
    // The Formuoti column is read-only for the edit grid, so Space and double click are how a tick
    // is changed.
    allowFormToggle();
    refresh();

    const ini::IniFile pdb(pdbPath_);
    const QString section = QString::fromLatin1(kMinkTakaSection);
    EditFailas->setText(pdb.readString(section, QStringLiteral("Adresas")));
    EditPreke->setText(pdb.readString(section, QStringLiteral("Preke")));
    connect(AtrinktiButton, &QPushButton::clicked, this, [this] { AtrinktiButtonClick(); });
    connect(IplaukuFormavBtn, &QPushButton::clicked, this, [this] { IplaukuFormavBtnClick(); });
}

// Writing from this destructor rather than the base's keeps settingsChanges reachable, since it is
// an override of this class.
TfImportMinkTaka::~TfImportMinkTaka() { writeSettings(); }

bool TfImportMinkTaka::eventFilter(QObject *o, QEvent *e) {
    if (o == EditPreke && e->type() == QEvent::KeyPress && core::PickOnKey(7, EditPreke, static_cast<QKeyEvent *>(e)))
        return true;
    return SalesFileWindow::eventFilter(o, e);
}

void TfImportMinkTaka::refresh() {
    showStaged(model_->workFolder(), model_->invoices(),
               {column("FaktNr", "FaktNr"), column("Data", "Data"), column("TpKodas", "Tpkodas"),
                column("Pavadinimas", "Pavadinimas"), column("DokumentoNr", "DokumentoNr"),
                column("Suma", "Suma", "0.00"), column("Komentaras", "Komentaras"), column("Formuoti", "Formuoti")});
}

void TfImportMinkTaka::AtrinktiButtonClick() {
    // Id 1 is the second button, Reklama; any other id, -1 included, counts as Brokeriai.
    const MinkTakaImport::Layout layout = RadioGroup1->checkedId() == 1 ? MinkTakaImport::Reklama : MinkTakaImport::Brokeriai;
    const MinkTakaSelection s = model_->AtrinktiButtonClick(EditFailas->text(), EditPreke->text(), layout,
                                                             workstationDecimal());
    // A file error returns before the refresh and leaves the grid and the memo as they were. A
    // stop text comes after the refresh, so the grid then shows the staging table's present state,
    // but the memo is not renewed.
    if (s.fileErrorCode) {
        core::ShowErrorByCode(s.fileErrorCode);
        return;
    }
    refresh();
    if (!s.stop.isEmpty()) {
        core::ShowErrorByCode(0, s.stop);
        return;
    }
    showReport(s.report);
    core::ShowErrorByCode(0, QStringLiteral("Duomenys atrinkti."));
}

void TfImportMinkTaka::IplaukuFormavBtnClick() {
    // Forming reads the staging table, so an open cell has to be written first; the refresh
    // afterwards drops open editors without writing them.
    if (!commitStagedEdits()) return;
    salesfile::Forming f;
    {
        // The block ends the progress window before the messages are shown.
        core::ProgressWindowProgress progress;
        f = model_->IplaukuFormavBtnClick(pdbPath_, &progress, beforeCommit);
    }
    refresh();
    // A cancelled forming refreshes the grid but leaves the former report in place.
    if (f.cancelled) return;
    showReport(f.report);
    core::ShowErrorByCode(f.finishingCode(), f.report.finishingText());
}

void TfImportMinkTaka::settingsChanges(ini::IniFile::Changes &c) {
    const QString section = QString::fromLatin1(kMinkTakaSection);
    c.writeString(section, QStringLiteral("Adresas"), EditFailas->text());
    c.writeString(section, QStringLiteral("Preke"), EditPreke->text());
}

// ---- Alna

TfImportAlnaVV::TfImportAlnaVV(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : SalesFileWindow(dataFolder, pdbPath, "fImportAlnaVV", QStringLiteral("Pardavimų skolų likučių importas iš Alnos"),
                      QStringLiteral("Tekstiniai failai (*.txt);;Visi failai(*.*) (*)"), parent) {
    model_ = std::make_unique<AlnaImport>(dataFolder_, core::session().workFolder);
    ImportuotiButton = fileRow("Importuojamų failų adresas", makeImportButton());
    top()->addWidget(namedLabel("Label2", "Likučių prekės kodas"), 1, 0);
    EditPreke = filteredEdit("EditPreke");
    top()->addWidget(EditPreke, 1, 1);
    top()->addWidget(namedLabel("Label3", "Skolos sąskaita"), 2, 0);
    EditBsask = filteredEdit("EditBsask");
    top()->addWidget(EditBsask, 2, 1);
    // The id of the chosen button is cast to AlnaImport::Kinds, so these five items have to keep
    // the order of that enum.
    RadioGroup1 = radioGroup(this, top(), 3,
                             {QStringLiteral("Visus dokumentus"), QStringLiteral("Sąskaitas"),
                              QStringLiteral("Delspinigius"), QStringLiteral("Mokėjimus"), QStringLiteral("Gr.pažymos")},
                             &kinds_);
    setTabOrder(EditFailas, ImportuotiButton);
    setTabOrder(ImportuotiButton, EditPreke);
    setTabOrder(EditPreke, EditBsask);
    setTabOrder(EditBsask, kinds_.first());
    refresh();

    const ini::IniFile pdb(pdbPath_);
    const QString section = QString::fromLatin1(kAlnaSection);
    EditFailas->setText(pdb.readString(section, QStringLiteral("Adresas")));
    EditPreke->setText(pdb.readString(section, QStringLiteral("Prekeskodas")));
    // 24620 is used when the ini file has no Bsask entry.
    EditBsask->setText(pdb.readString(section, QStringLiteral("Bsask"), QStringLiteral("24620")));
    connect(ImportuotiButton, &QPushButton::clicked, this, [this] { ImportuotiButtonClick(); });
}

TfImportAlnaVV::~TfImportAlnaVV() { writeSettings(); }

bool TfImportAlnaVV::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == EditPreke && core::PickOnKey(7, EditPreke, k)) return true;
        if (o == EditBsask && core::PickOnKey(4, EditBsask, k)) return true;
    }
    return SalesFileWindow::eventFilter(o, e);
}

void TfImportAlnaVV::refresh() {
    showStaged(model_->workFolder(), model_->debts(),
               {column("FaktNr", "FaktNr"), column("Data", "Data"), column("TpKodas", "Tpkodas"),
                column("Pavadinimas", "Pavadinimas"), column("DokumentoNr", "DokumentoNr"),
                column("Suma", "Suma", "0.00")});
}

void TfImportAlnaVV::ImportuotiButtonClick() {
    Memo1->clear();
    AlnaRun r;
    {
        core::ProgressWindowProgress progress;
        AlnaOptions o;
        o.decimalSeparator = workstationDecimal();
        o.progress = &progress;
        // checkedId is -1 with no button chosen; max turns that into 0, the first item.
        r = model_->ImportuotiButtonClick(pdbPath_, EditFailas->text(), EditPreke->text(), EditBsask->text(),
                                          AlnaImport::Kinds(std::max(0, RadioGroup1->checkedId())), o);
    }
    // A refused file returns before the refresh, with the grid unchanged and the memo already
    // cleared.
    if (ShowFileRefusal(r.fileErrorCode, r.stop)) return;
    refresh();
    showReport(r.report);
    // A cancelled run still shows its report, just without the finishing message.
    if (!r.cancelled) core::ShowErrorByCode(r.finishingCode(), r.report.finishingText());
}

void TfImportAlnaVV::settingsChanges(ini::IniFile::Changes &c) {
    const QString section = QString::fromLatin1(kAlnaSection);
    c.writeString(section, QStringLiteral("Adresas"), EditFailas->text());
    c.writeString(section, QStringLiteral("Prekeskodas"), EditPreke->text());
    c.writeString(section, QStringLiteral("Bsask"), EditBsask->text());
}

// ---- FIDEL

TfImportFidel::TfImportFidel(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : SalesFileWindow(dataFolder, pdbPath, "fImportFidel", QStringLiteral("fImportFidel"),
                      QStringLiteral("Tekstiniai failai (*.txt);;Visi failai(*.*) (*)"), parent) {
    model_ = std::make_unique<FidelImport>(dataFolder_, core::session().workFolder);
    ImportuotiButton = fileRow("Importuojamų failas", makeImportButton());
    top()->addWidget(namedLabel("Label2", "Klientų failas"), 1, 0);
    EditKlientai = filteredEdit("EditKlientai");
    top()->addWidget(EditKlientai, 1, 1);
    SpeedButton2 = browseButton("SpeedButton2");
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    top()->addWidget(SpeedButton2, 1, 2);
    // The order of these rows is also the order of fixed_ and of the ini entries Klientas1 to
    // Klientas4, so the fourth entry belongs to Edit6. A change of order would attach stored codes
    // to other edits.
    const struct {
        const char *edit, *label, *text;
    } clients[] = {{"Edit1", "Label3", "Kliento kodas (apmokėtų grynais) "},
                   {"Edit2", "Label4", "Kliento kodas (apmokėtų kreditinėm kortelėm)"},
                   {"Edit3", "Label5", "Kliento kodas (apm.grynais ir kred. kortelėm)"},
                   {"Edit6", "Label8", "Kliento kodas (Eurai) "}};
    int row = 2;
    for (const auto &c : clients) {
        top()->addWidget(namedLabel(c.label, c.text), row, 0);
        QLineEdit *e = filteredEdit(c.edit);
        // Rows 2 to 5 go to the clients, which leaves 6 for Edit4 and 7 for Edit5.
        top()->addWidget(e, row++, 1);
        fixed_ << e;
    }
    Edit1 = fixed_.at(0);
    Edit2 = fixed_.at(1);
    Edit3 = fixed_.at(2);
    Edit6 = fixed_.at(3);
    top()->addWidget(namedLabel("Label6", "Eurų valiutos kodas"), row, 0);
    Edit4 = filteredEdit("Edit4");
    top()->addWidget(Edit4, row++, 1);
    top()->addWidget(namedLabel("Label7", "Kursas"), row, 0);
    Edit5 = filteredEdit("Edit5");
    top()->addWidget(Edit5, row, 1);
    setTabOrder(EditFailas, ImportuotiButton);
    setTabOrder(ImportuotiButton, EditKlientai);
    setTabOrder(EditKlientai, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit6);
    setTabOrder(Edit6, Edit4);
    setTabOrder(Edit4, Edit5);
    resize(760, 560);
    refresh();

    const ini::IniFile pdb(pdbPath_);
    const QString section = QString::fromLatin1(kFidelSection);
    EditFailas->setText(pdb.readString(section, QStringLiteral("Adresas")));
    EditKlientai->setText(pdb.readString(section, QStringLiteral("KlientaiAdresas")));
    for (int i = 0; i < 4; ++i)
        fixed_.at(i)->setText(pdb.readString(section, QStringLiteral("Klientas%1").arg(i + 1)));
    // Without stored values the code is 0 and the rate 1.
    Edit4->setText(pdb.readString(section, QStringLiteral("EuruKodas"), QStringLiteral("0")));
    Edit5->setText(pdb.readString(section, QStringLiteral("EuruKursas"), QStringLiteral("1")));
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(ImportuotiButton, &QPushButton::clicked, this, [this] { ImportuotiButtonClick(); });
}

TfImportFidel::~TfImportFidel() { writeSettings(); }

bool TfImportFidel::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        for (QLineEdit *c : std::as_const(fixed_))
            if (o == c && core::PickOnKey(10, c, k)) return true;
        if (o == Edit4 && core::PickOnKey(17, Edit4, k)) return true;
    }
    // The check on leaving does not consume the event, so the edit still handles its focus change.
    if (o == Edit5 && core::leavesField(e, o)) Edit5Exit();
    return SalesFileWindow::eventFilter(o, e);
}

void TfImportFidel::Edit5Exit() {
    // A rate that strictNumber does not accept with the workstation's decimal sign is replaced by
    // 1.
    if (!salesfile::strictNumber(Edit5->text(), workstationDecimal())) Edit5->setText(QStringLiteral("1"));
}

void TfImportFidel::SpeedButton2Click() { chooseInto(EditKlientai); }

void TfImportFidel::refresh() {
    showStaged(model_->workFolder(), model_->invoices(),
               {column("FaktNr", "FaktNr"), column("Data", "Data"), column("TpKodas", "Tpkodas"),
                column("Pavadinimas", "Pavadinimas"), column("DokumentoNr", "DokumentoNr"),
                column("Suma", "Suma", "0.00")});
}

void TfImportFidel::ImportuotiButtonClick() {
    Memo1->clear();
    // Repeated here because the click may arrive without Edit5 having lost the focus, for instance
    // when called from code.
    Edit5Exit();
    FidelRun r;
    {
        core::ProgressWindowProgress progress;
        FidelInput in;
        in.invoicesFile = EditFailas->text();
        in.clientsFile = EditKlientai->text();
        in.cashClient = Edit1->text();
        in.cardClient = Edit2->text();
        in.bothClient = Edit3->text();
        in.euroClient = Edit6->text();
        in.euroCode = Edit4->text();
        in.rate = Edit5->text();
        in.decimalSeparator = workstationDecimal();
        // The input keeps a bare pointer, and progress lives in the same block, so it outlasts the
        // run.
        in.progress = &progress;
        r = model_->ImportuotiButtonClick(pdbPath_, in);
    }
    // The refresh comes ahead of the refusal check, so the grid shows the staging table as the run
    // left it even when the file was refused.
    refresh();
    if (ShowFileRefusal(r.fileErrorCode, r.stop)) return;
    showReport(r.report);
    if (!r.cancelled) core::ShowErrorByCode(r.finishingCode(), r.report.finishingText());
}

void TfImportFidel::settingsChanges(ini::IniFile::Changes &c) {
    const QString section = QString::fromLatin1(kFidelSection);
    c.writeString(section, QStringLiteral("Adresas"), EditFailas->text());
    c.writeString(section, QStringLiteral("KlientaiAdresas"), EditKlientai->text());
    for (int i = 0; i < 4; ++i) c.writeString(section, QStringLiteral("Klientas%1").arg(i + 1), fixed_.at(i)->text());
    c.writeString(section, QStringLiteral("EuruKodas"), Edit4->text());
    c.writeString(section, QStringLiteral("EuruKursas"), Edit5->text());
}

// ---- Miško Skaita

TfImportMiskoSkaita::TfImportMiskoSkaita(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : SalesFileWindow(dataFolder, pdbPath, "fImportMiskoSkaita", QStringLiteral("Importas iš \"Miško Skaitos\""),
                      QStringLiteral("TXT failai (*.txt);;Visi failai (*.*) (*)"), parent) {
    model_ = std::make_unique<MiskoSkaitaImport>(dataFolder_, core::session().workFolder);
    AtrinktiButton = fileRow("Importuojamų failų adresas", namedButton("AtrinktiButton", "Atrinkti"));
    IplaukuFormavBtn = namedButton("IplaukuFormavBtn", "Suformuoti dokumentus");
    top()->addWidget(IplaukuFormavBtn, 1, 3);
    setTabOrder(EditFailas, AtrinktiButton);
    setTabOrder(AtrinktiButton, IplaukuFormavBtn);
    // The document number ties the staged lines to their invoice; the sum is the lines' total.
    using K = core::GridEditColumn::Kind;
    allowStagedEdits(model_->workFolder(), model_->invoices(),
                     {fixedColumn("DokumentoNr", "DokumentoNr"), editColumn("Data", K::Date),
                      fixedColumn("TpKodas", "Tpkodas"), editColumn("Pavadinimas", K::Text, 35),
                      editColumn("Suma", K::Number, 0, true), fixedColumn("Formuoti", "Formuoti", K::Check)});
    allowFormToggle();
    refresh();
    const ini::IniFile pdb(pdbPath_);
    EditFailas->setText(pdb.readString(QString::fromLatin1(kMiskoSkaitaSection), QStringLiteral("Adresas")));
    connect(AtrinktiButton, &QPushButton::clicked, this, [this] { AtrinktiButtonClick(); });
    connect(IplaukuFormavBtn, &QPushButton::clicked, this, [this] { IplaukuFormavBtnClick(); });
}

TfImportMiskoSkaita::~TfImportMiskoSkaita() { writeSettings(); }

void TfImportMiskoSkaita::refresh() {
    showStaged(model_->workFolder(), model_->invoices(),
               {column("DokumentoNr", "DokumentoNr"), column("Data", "Data"), column("TpKodas", "Tpkodas"),
                column("Pavadinimas", "Pavadinimas"), column("Suma", "Suma", "0.00"), column("Formuoti", "Formuoti")});
}

void TfImportMiskoSkaita::AtrinktiButtonClick() {
    const MiskoSkaitaSelection s = model_->AtrinktiButtonClick(EditFailas->text(), workstationDecimal());
    // On a refusal neither the grid nor the memo is touched, so both keep what they showed.
    if (ShowFileRefusal(s.fileErrorCode, s.stop)) return;
    refresh();
    showReport(s.report);
    core::ShowErrorByCode(0, QStringLiteral("Duomenys atrinkti."));
}

void TfImportMiskoSkaita::IplaukuFormavBtnClick() {
    if (!commitStagedEdits()) return;
    salesfile::Forming f;
    {
        core::ProgressWindowProgress progress;
        f = model_->IplaukuFormavBtnClick(pdbPath_, &progress);
    }
    refresh();
    if (f.cancelled) return;
    showReport(f.report);
    core::ShowErrorByCode(f.finishingCode(), f.report.finishingText());
}

void TfImportMiskoSkaita::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(QString::fromLatin1(kMiskoSkaitaSection), QStringLiteral("Adresas"), EditFailas->text());
}

// Each lambda states ImportWindow * as its result so that all four have one signature, though each
// creates another class.
void registerSalesFileWindows(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfImportFidel"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfImportFidel(data, pdb); });
    registerImportWindow(registry, QStringLiteral("TfImportMiskoSkaita"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * {
                             return new TfImportMiskoSkaita(data, pdb);
                         });
    registerImportWindow(registry, QStringLiteral("TfImportAlnaVV"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfImportAlnaVV(data, pdb); });
    registerImportWindow(registry, QStringLiteral("TfImportMinkTaka"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfImportMinkTaka(data, pdb); });
}

}  // namespace exchange
