/*
 * Builds a three-page window around one import: a dBase file with a period and a protocol, a code
 * table edited in place, and a page for a remembered buyer code. The constructor lays out the
 * pages and fills the edits from the ini file. A click on the import button writes the open code
 * row, normalizes the period and hands file and options to model_, whose report then fills Memo1.
 * The code row has to be settled before a run as well as before closing, because grid and run
 * share that table. The destructor saves the edits.
 */
#include "exchange/ui/rkeeper_documents_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/pick_list.h"
#include "ddf/names.h"
#include "exchange/imports/rkeeper_documents.h"
#include "platform/ini/ini_file.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace exchange {

namespace {

const QString kRKeeperSection = QString::fromLatin1(kRKeeperDocumentsSection);

QList<core::GridEditColumn> rkeeperCodeColumns() {
    using K = core::GridEditColumn::Kind;
    core::GridEditColumn account;
    account.field = QString::fromLatin1(ddf::RKeeperPrekKod::Bsask);
    account.title = core::FieldCaption(QStringLiteral("Bsask"));
    account.kind = K::Text;
    account.maxLength = 10;
    core::GridEditColumn goods;
    goods.field = QString::fromLatin1(ddf::RKeeperPrekKod::PrKodas);
    goods.title = QStringLiteral("Prekės kodas");
    goods.kind = K::Integer;
    return {account, goods};
}

}  // namespace

TfRKeeperImport::TfRKeeperImport(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fRKeeperImport"));
    setWindowTitle(QStringLiteral("Importas iš RKeeper programos"));
    model_ = std::make_unique<RKeeperDocumentsImport>(dataFolder_, core::session().workFolder);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto *importPage = new QWidget(PageControl1);
    auto *grid = new QGridLayout(importPage);
    grid->addWidget(namedLabel("Label1", "Importuojamas failas"), 0, 0);
    EditFailas = filteredEdit("EditFailas");
    grid->addWidget(EditFailas, 0, 1);
    SpeedButton1 = new QToolButton(importPage);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    // Without a focus policy the button is passed over by Tab and by focusNextChild, so Enter in
    // EditFailas lands in the period edit.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(SpeedButton1, 0, 2);
    grid->addWidget(namedLabel("Label2", "Laikotarpis"), 1, 0);
    EditLaikotarpis = filteredEdit("EditLaikotarpis");
    grid->addWidget(EditLaikotarpis, 1, 1);
    ImportuotiButton = makeImportButton();
    Memo1 = finishImportPage(PageControl1, importPage, grid, ImportuotiButton);

    // The code table is edited in place: a row is written when the grid leaves it.
    codes_ = new core::GridEditModel(dataFolder_, QString::fromLatin1(ddf::RKeeperPrekKod::table_),
                                     {QString::fromLatin1(ddf::RKeeperPrekKod::Bsask)}, rkeeperCodeColumns(),
                                     core::GridEditModel::Writing::PostEachRow, this);
    codes_->reload();
    Grid = codeTableGrid(codes_, PageControl1);
    PageControl1->addTab(Grid, QStringLiteral("Prekių kodai"));

    auto *other = new QWidget(PageControl1);
    auto *otherGrid = new QGridLayout(other);
    auto *buyerLabel = namedLabel("Label3", "Pardavimų pirkėjo kodas");
    otherGrid->addWidget(buyerLabel, 0, 0);
    EditPirkejas = filteredEdit("EditPirkejas");
    otherGrid->addWidget(EditPirkejas, 0, 1);
    otherGrid->setRowStretch(1, 1);
    otherGrid->setColumnStretch(2, 1);
    // Remembered, but not used by the import: kept out of sight.
    buyerLabel->hide();
    // The hidden edit still carries the value: it is filled from the ini file below and written
    // back by settingsChanges, so the stored code is not lost when the window closes.
    EditPirkejas->hide();
    PageControl1->addTab(other, QStringLiteral("Kita"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1);
    setTabOrder(EditFailas, EditLaikotarpis);
    setTabOrder(EditLaikotarpis, ImportuotiButton);
    resize(620, 400);

    const ini::IniFile pdb(pdbPath_);
    EditFailas->setText(pdb.readString(kRKeeperSection, QStringLiteral("Adresas")));
    EditPirkejas->setText(pdb.readString(kRKeeperSection, QStringLiteral("Pirkejas")));
    const QString today = core::systemDateText(core::today());
    EditLaikotarpis->setText(today + QLatin1Char('-') + today);
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), start,
                                            QStringLiteral("DBF failai (*.dbf)"), nullptr, QFileDialog::ReadOnly);
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(ImportuotiButton, &QPushButton::clicked, this, [this] { ImportuotiButtonClick(); });
}

// The settings are written here and not in a base destructor, because once this body is done a
// virtual call no longer reaches this class's settingsChanges. The edits still exist at this
// point, as child widgets go later.
TfRKeeperImport::~TfRKeeperImport() { writeSettings(); }

// The qualified name is needed, since the plain one would find this method itself. False means the
// row could not be left, and callers stop there.
bool TfRKeeperImport::leaveCodeRow() { return exchange::leaveCodeRow(codes_, Grid); }

void TfRKeeperImport::SpeedButton1Click() {
    const QString current = EditFailas->text();
    // An edit holding a full path such as D:/in/sales.dbf opens the dialog in D:/in; an empty edit
    // gives an empty start. Cancelling, or having no chooseFile, leaves the text alone.
    const QString chosen = chooseFile ? chooseFile(current.isEmpty() ? QString() : QFileInfo(current).absolutePath())
                                      : QString();
    if (!chosen.isEmpty()) EditFailas->setText(chosen);
}

// Period keys are tried first, then the pick list of the buyer edit, then Enter; an event none of
// them takes goes to the base class.
bool TfRKeeperImport::eventFilter(QObject *o, QEvent *e) {
    if (o == EditLaikotarpis && periodEditKey(EditLaikotarpis, e)) return true;
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == EditPirkejas && core::PickOnKey(10, EditPirkejas, k)) return true;
        // Enter moves on to the next control.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (o == EditFailas || o == EditLaikotarpis)) {
            focusNextChild();
            return true;
        }
    }
    return ImportWindow::eventFilter(o, e);
}

// Outcomes are handled in order: a stop text ends the click with the memo still empty, a cancelled
// run shows its report but no closing message, r.errors gives the fixed error text, and after
// these comes the normal finishing message.
void TfRKeeperImport::ImportuotiButtonClick() {
    Memo1->clear();
    // A code row being typed is written before the run reads the table.
    if (!leaveCodeRow()) return;
    RKeeperOptions o;
    normalizePeriodEdit(EditLaikotarpis, &o.from, &o.to);
    if (o.from.isEmpty() || o.to.isEmpty()) return;
    core::ProgressWindowProgress progress;
    // The options hold a bare pointer, so progress has to live through the run; finish is called
    // before any of the messages below.
    o.progress = &progress;
    const RKeeperRun r = model_->ImportuotiButtonClick(pdbPath_, EditFailas->text().trimmed(), o);
    progress.finish();
    if (!r.stop.isEmpty()) {
        core::ShowErrorByCode(0, r.stop);
        return;
    }
    Memo1->setPlainText(r.report.errorLines().join(QLatin1Char('\n')));
    keepReport(r.report);
    if (r.cancelled) return;
    if (r.errors) {
        core::ShowErrorByCode(0, QStringLiteral("Negaliu imporduoti. Nesutvarkyti prekių kodus."));
        return;
    }
    core::ShowErrorByCode(r.report.finishingCode(), r.report.finishingText());
}

void TfRKeeperImport::closeEvent(QCloseEvent *e) {
    if (!leaveCodeRow()) {
        // Page 1 holds the code grid, so the user sees the row that keeps the window from closing.
        PageControl1->setCurrentIndex(1);
        e->ignore();
        return;
    }
    ImportWindow::closeEvent(e);
}

void TfRKeeperImport::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(kRKeeperSection, QStringLiteral("Adresas"), EditFailas->text());
    c.writeString(kRKeeperSection, QStringLiteral("Pirkejas"), EditPirkejas->text());
}

void registerRKeeperDocumentsWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfRKeeperImport"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfRKeeperImport(data, pdb); });
}

}  // namespace exchange
