/*
 * Imports purchases and sales from a text file in two steps: a selection that stages the
 * documents, and a forming step that turns the staged rows into documents. LotusImport does the
 * work on tables in the session's work folder; the window shows the two header tables read-only in
 * grids and the errors in a third tab. After either step showStaged opens the tables anew, so the
 * grids show what the step left. The forming button stays disabled until a selection has been
 * accepted.
 */
#include "exchange/ui/lotus_import_window.h"

#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/sort_grid.h"
#include "exchange/imports/lotus_import.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace exchange {

namespace {

// Both grids share the first ten columns, so a change there shows in both; sales get VSuma as an
// eleventh.
QList<core::GridColumn> lotusColumns(bool sales) {
    QList<core::GridColumn> c{{QStringLiteral("FaktNr"), {}},
                              {QStringLiteral("Data"), QStringLiteral("Data")},
                              {QStringLiteral("TpKodas"), {}},
                              {QStringLiteral("Pavadinimas"), QStringLiteral("Pavadinimas")},
                              {QStringLiteral("DokumentoNr"), {}},
                              {QStringLiteral("Vkodas"), QStringLiteral("Vkodas")},
                              {QStringLiteral("Suma"), QStringLiteral("Suma"), QStringLiteral("0.00")},
                              {QStringLiteral("PVMSuma"), {}, QStringLiteral("0.00")},
                              {QStringLiteral("Komentaras"), QStringLiteral("Komentaras")},
                              {QStringLiteral("Pkodas"), QStringLiteral("Pkodas")}};
    if (sales) c << core::GridColumn{QStringLiteral("VSuma"), {}, QStringLiteral("0.00")};
    return c;
}


}  // namespace

TfImportLotus::TfImportLotus(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fImportLotus"));
    setWindowTitle(QStringLiteral("Importas iš Lotus Notes programos"));
    // Created before the grids are filled, because showStaged asks it for the folder and the table
    // names. The work folder is taken from the session now, so the session must be set up before
    // the window is opened.
    model_ = std::make_unique<LotusImport>(dataFolder_, core::session().workFolder);

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Failas"), this), 0, 0);
    EditFailas = namedEdit("EditFailas");
    top->addWidget(EditFailas, 0, 1);
    SpeedButton1 = browseButton("SpeedButton1");
    // Clicking the button leaves the focus where it was, and Tab passes over it.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    top->addWidget(SpeedButton1, 0, 2);
    AtrinktiButton = namedButton("AtrinktiButton", "Atrinkti");
    top->addWidget(AtrinktiButton, 0, 3);
    Label1 = namedLabel("Label1", "");
    Label2 = namedLabel("Label2", "");
    top->addWidget(Label1, 1, 0, 1, 3);
    top->addWidget(Label2, 2, 0, 1, 3);
    IplaukuFormavBtn = namedButton("IplaukuFormavBtn", "Suformuoti dokumentus");
    IplaukuFormavBtn->setEnabled(false);  // nothing to form before a selection
    top->addWidget(IplaukuFormavBtn, 1, 3, 2, 1);
    top->setColumnStretch(1, 1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PirkGrid = stagedRowsGrid("PirkGrid", PageControl1);
    PardGrid = stagedRowsGrid("PardGrid", PageControl1);
    // The grid models are children of the window, while the tables they show are held by smart
    // pointers; showStaged and the destructor keep the two in step.
    pirkModel_ = new core::GridModel(this);
    pardModel_ = new core::GridModel(this);
    PirkGrid->setModel(pirkModel_);
    PardGrid->setModel(pardModel_);
    auto *errors = new QWidget(PageControl1);
    auto *errorsLayout = new QVBoxLayout(errors);
    Memo1 = reportMemo("Memo1", errors);
    errorsLayout->addWidget(Memo1);
    errorsLayout->addWidget(makeSaveReportButton(errors), 0, Qt::AlignLeft);
    PageControl1->addTab(PirkGrid, QStringLiteral("Pirkimai"));
    PageControl1->addTab(PardGrid, QStringLiteral("Pardavimai"));
    PageControl1->addTab(errors, QStringLiteral("Klaidos"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
    resize(760, 460);
    // Needs model_ and both grid models, so it cannot move further up.
    showStaged();

    const ini::IniFile pdb(pdbPath_);
    EditFailas->setText(pdb.readString(QString::fromLatin1(kLotusSection), QStringLiteral("Adresas")));
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), start,
                                            QStringLiteral("TXT failai (*.txt);;Visi failai (*.*) (*)"), nullptr,
                                            QFileDialog::ReadOnly);
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(AtrinktiButton, &QPushButton::clicked, this, [this] { AtrinktiButtonClick(); });
    connect(IplaukuFormavBtn, &QPushButton::clicked, this, [this] { IplaukuFormavBtnClick(); });
}

// The settings are saved while the edit and this class's settingsChanges can still be reached.
TfImportLotus::~TfImportLotus() {
    writeSettings();
    // The grids let go of the staging tables before they are dropped.
    pirkModel_->setTable(nullptr);
    // The grid models are deleted with the window's children, after the members are gone, so
    // without this they would point at destroyed tables for a while.
    pardModel_->setTable(nullptr);
    pirkTable_.reset();
    pardTable_.reset();
}

// Replaces both tables in a fixed order: the grid models let go, the new table objects push out
// the old ones, they are opened, and only then attached. Skipping the first step would leave a
// model pointing at a table that the assignment has just destroyed.
void TfImportLotus::showStaged() {
    pirkModel_->setTable(nullptr);
    pardModel_->setTable(nullptr);
    pirkTable_ = std::make_unique<db::Table>(model_->workFolder(), model_->purchaseHeaders());
    pardTable_ = std::make_unique<db::Table>(model_->workFolder(), model_->salesHeaders());
    // The window only displays the staged rows; changes to them go through model_.
    pirkTable_->open(db::OpenMode::ReadOnly);
    pardTable_->open(db::OpenMode::ReadOnly);
    pirkModel_->setTable(pirkTable_.get(), lotusColumns(false));
    pardModel_->setTable(pardTable_.get(), lotusColumns(true));
}

void TfImportLotus::SpeedButton1Click() {
    const QString current = EditFailas->text();
    // The dialog starts in the folder of the current file: C:/data/x.txt starts it in C:/data. An
    // empty edit passes an empty start, since the absolute path of an empty name would be the
    // working directory.
    const QString chosen = chooseFile ? chooseFile(current.isEmpty() ? QString() : QFileInfo(current).absolutePath())
                                      : QString();
    if (!chosen.isEmpty()) EditFailas->setText(chosen);
}

void TfImportLotus::AtrinktiButtonClick() {
    // The decimal sign of the user's locale is handed to the selection, so the same file can be
    // read differently under another locale.
    const LotusSelection s = model_->Atrinkti(EditFailas->text(), QLocale().decimalPoint().at(0));
    // A refused file returns before the window is touched: the report, the labels and the state of
    // the forming button stay from the selection before.
    if (ShowFileRefusal(s.fileErrorCode, s.fileError)) return;
    Memo1->setPlainText(s.report.errorLines().join(QLatin1Char('\n')));
    // The base class gets the report that the memo shows, so both must come from the same
    // selection.
    keepReport(s.report);
    Label1->setText(s.label1);
    Label2->setText(s.label2);
    // Not switched off again in this code, so after one accepted selection it stays enabled even
    // if a later file is refused.
    IplaukuFormavBtn->setEnabled(true);
    showStaged();
}

void TfImportLotus::IplaukuFormavBtnClick() {
    // Asks the model itself and does not rely on the button being disabled, as the method can be
    // called without a click.
    if (!model_->selected()) return;
    LotusForming f;
    {
        // The inner block ends the progress window before the grids are refreshed and a message
        // appears.
        core::ProgressWindowProgress progress;
        f = model_->IplaukuFormavBtnClick(pdbPath_, &progress, beforeCommit);
    }
    // Comes before the outcome is examined, so the grids are also refreshed after a cancelled or
    // failed run.
    showStaged();
    // Cancelling is the user's own choice and gets no message. It is tested first, so an error
    // text that came along with it is not shown either.
    if (f.cancelled) return;
    if (!f.error.isEmpty()) {
        core::ShowErrorByCode(0, f.error);
        return;
    }
    // Reached when the run was neither cancelled nor ended with an error text.
    core::ShowErrorByCode(35);
}

void TfImportLotus::settingsChanges(ini::IniFile::Changes &c) {
    // The path is stored as it stands in the edit when the window is destroyed, whether or not a
    // selection was made with it.
    c.writeString(QString::fromLatin1(kLotusSection), QStringLiteral("Adresas"), EditFailas->text());
}

void registerLotusImportWindow(core::FormRegistry &registry) {
    // The lambda passes no parent, so the window is created as a top-level one.
    registerImportWindow(registry, QStringLiteral("TfImportLotus"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfImportLotus(data, pdb); });
}

}  // namespace exchange
