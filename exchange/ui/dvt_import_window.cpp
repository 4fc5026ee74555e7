/*
 * Builds a two-page window that runs an import from a chosen text file and lets the user edit the
 * code table the run relies on. The constructor creates the widgets, restores the file and the
 * check box from the ini file and connects the buttons. Pressing the import button first pushes a
 * pending grid row into the table, then calls ImportDvt, shows its error lines and keeps the
 * report. The settings go back to the ini file when the window is destroyed.
 */
#include "exchange/ui/dvt_import_window.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/field_captions.h"
#include "ddf/names.h"
#include "exchange/imports/dvt_documents.h"
#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace exchange {

namespace {

const QString kDvtSection = QStringLiteral("ImportasDVTPirkimai");

// The order of this list matters outside the function: the constructor's pickKinds map refers to
// the columns by position, so a column inserted or moved here shifts the numbers there. Text
// columns pass a maximum length of 10, integer columns pass 0.
QList<core::GridEditColumn> codeColumns() {
    using K = core::GridEditColumn::Kind;
    namespace F = ddf::ImportDVTPrekKod;
    auto col = [](const char *field, const QString &title, K kind, int length) {
        core::GridEditColumn c;
        c.field = QString::fromLatin1(field);
        c.title = title;
        c.kind = kind;
        c.maxLength = length;
        return c;
    };
    return {col(F::Bsask, QStringLiteral("Kodas"), K::Text, 10),
            col(F::PrKodas, QStringLiteral("Prekės kodas"), K::Integer, 0),
            col(F::Dsask1, core::FieldCaption("Dsask1"), K::Text, 10),
            col(F::Ksask1, core::FieldCaption("Ksask1"), K::Text, 10),
            col(F::Dsask2, core::FieldCaption("Dsask2"), K::Text, 10),
            col(F::Ksask2, core::FieldCaption("Ksask2"), K::Text, 10),
            col(F::Istraipsnis, core::FieldCaption("Istraipsnis"), K::Text, 10),
            col(F::Projekt, QStringLiteral("Projektas"), K::Integer, 0),
            col(F::Objekt, QStringLiteral("Objektas"), K::Integer, 0)};
}

}  // namespace

TfImportDvt::TfImportDvt(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fImportDvt"));
    setWindowTitle(QStringLiteral("Importas iš DVT failo"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto *importPage = new QWidget(PageControl1);
    auto *grid = new QGridLayout(importPage);
    grid->addWidget(new QLabel(QStringLiteral("Importuojamų failų adresas"), importPage), 0, 0);
    EditFailas = new QLineEdit(importPage);
    EditFailas->setObjectName(QStringLiteral("EditFailas"));
    grid->addWidget(EditFailas, 0, 1);
    SpeedButton1 = new QToolButton(importPage);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    grid->addWidget(SpeedButton1, 0, 2);
    CheckBox1 = new QCheckBox(QStringLiteral("Formuoti patvirtintas įplaukas"), importPage);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    grid->addWidget(CheckBox1, 1, 1);
    ImportuotiButton = new QPushButton(QStringLiteral("Importuoti"), importPage);
    ImportuotiButton->setObjectName(QStringLiteral("ImportuotiButton"));
    ImportuotiButton->setAutoDefault(true);
    QFont bold = ImportuotiButton->font();
    bold.setBold(true);
    ImportuotiButton->setFont(bold);
    Memo1 = finishImportPage(PageControl1, importPage, grid, ImportuotiButton);

    // The code table is edited in place: a row is written when the grid leaves it.
    codes_ = new core::GridEditModel(dataFolder_, QString::fromLatin1(ddf::ImportDVTPrekKod::table_),
                                     {QString::fromLatin1(ddf::ImportDVTPrekKod::Bsask)}, codeColumns(),
                                     core::GridEditModel::Writing::PostEachRow, this);
    // The keys of pickKinds are positions in codeColumns(): 0 is Bsask, 2 to 6 are the account
    // columns and Istraipsnis, 7 is Projekt and 8 is Objekt. Column 1, PrKodas, has no entry.
    Grid = new core::GridEditView(codes_, PageControl1);
    Grid->setObjectName(QStringLiteral("Grid"));
    // '+': the chart of accounts for the account columns, projects and objects.
    Grid->pickKinds = {{0, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 22}, {8, 23}};
    // Writes the row being left and answers whether that worked; a failure is shown here, so
    // callers only have to stop. ImportuotiButtonClick calls this same function before a run,
    // which is why it must stay set.
    Grid->rowExit = [this](int row) {
        const core::ChangeCache::ApplyResult r = codes_->leaveRow(row);
        if (!r) core::ShowErrorByCode(0, r.failure.message);
        return bool(r);
    };
    PageControl1->addTab(Grid, QStringLiteral("Prekių kodai"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1);
    resize(640, 420);

    // Read after the widgets exist, because the values go straight into them. The check box is off
    // when its key is absent.
    const ini::IniFile pdb(pdbPath_);
    EditFailas->setText(pdb.readString(kDvtSection, QStringLiteral("Adresas")));
    CheckBox1->setChecked(pdb.readBool(kDvtSection, QStringLiteral("Tvirtinti"), false));
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("Pasirinkti failą"), start,
            QStringLiteral("Tekstiniai failai (*.txt);;Failai DVT (*.dvt);;Visi failai(*.*) (*)"), nullptr,
            QFileDialog::ReadOnly);
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(ImportuotiButton, &QPushButton::clicked, this, [this] { ImportuotiButtonClick(); });
}

// The settings have to be written here and not in a base destructor: by then settingsChanges would
// no longer dispatch to this class. The edits are still alive at this point, since Qt deletes
// child widgets later, in the QWidget destructor.
TfImportDvt::~TfImportDvt() { writeSettings(); }

void TfImportDvt::SpeedButton1Click() {
    const QString current = EditFailas->text();
    // The dialog starts in the folder of the present file: with D:/in/a.dvt typed, start is D:/in.
    // An empty edit passes an empty start, and a cancelled dialog leaves the edit as it was.
    const QString chosen = chooseFile ? chooseFile(current.isEmpty() ? QString() : QFileInfo(current).absolutePath())
                                      : QString();
    if (!chosen.isEmpty()) EditFailas->setText(chosen);
}

void TfImportDvt::ImportuotiButtonClick() {
    // Cleared before anything can stop the run, so the protocol of an earlier import does not stay
    // on screen beside a new refusal.
    Memo1->clear();
    // A code row being typed is written before the run reads the table.
    if (Grid->currentIndex().isValid() && !Grid->rowExit(Grid->currentIndex().row())) return;
    core::ProgressWindowProgress progress;
    DvtOptions o;
    o.confirmReceipts = CheckBox1->isChecked();
    // The separator follows the program's default locale, not the file: a comma under Lithuanian
    // settings, a point under American ones.
    o.decimalSeparator = QLocale().decimalPoint().at(0);
    o.progress = &progress;
    const DvtImportResult r = ImportDvt(dataFolder_, pdbPath_, EditFailas->text(), o);
    // A refused file ends here, before the protocol is filled and the report is kept.
    if (ShowFileRefusal(r.fileErrorCode, r.fileError)) return;
    // The protocol lists the problems; the message says how many documents went in.
    Memo1->setPlainText(r.report.errorLines().join(QLatin1Char('\n')));
    keepReport(r.report);
    core::ShowErrorByCode(r.report.finishingCode(), r.report.finishingText());
}

void TfImportDvt::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(kDvtSection, QStringLiteral("Adresas"), EditFailas->text());
    c.writeBool(kDvtSection, QStringLiteral("Tvirtinti"), CheckBox1->isChecked());
}

void registerDvtImportWindow(core::FormRegistry &registry) {
    // The form is registered under the same string that recordFormName() returns, which differs
    // from the object name fImportDvt.
    registerImportWindow(registry, QStringLiteral("TfImportDvt"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfImportDvt(data, pdb); });
}

}  // namespace exchange
