/*
 * Lets the user select sales rows from a workbook and then form documents from them, in two steps
 * that share one import model. Selecting copies the fields into an input structure for the model;
 * forming passes only options and relies on what the model already holds. Before either step the
 * staged data on screen is released, and afterwards it is shown again from the work folder. The
 * number fields are then refreshed from the model's counter and the data folder's numbering.
 */
#include "exchange/ui/contract_sales_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "exchange/imports/contract_sales.h"
#include "platform/ini/ini_file.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>

namespace exchange {

// The base constructor runs first and provides boxes_, section_ and the common fields used here.
// The model is created before the fields because the start number and the staged data come from
// it.
TfImportEksKom::TfImportEksKom(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : SalesWorkbookWindow(dataFolder, pdbPath, QString::fromLatin1(kContractSalesSection), parent) {
    setObjectName(QStringLiteral("fImportEksKom"));
    import_ = std::make_unique<ContractSalesImport>(dataFolder_, core::session().workFolder);
    const ini::IniFile pdb(pdbPath_);
    boxes_->addWidget(new QLabel(QStringLiteral("Prekės (paslaugos) kodas"), this), 0, 0);
    EditPreke = serviceBox("EditPreke");
    EditPreke->setText(pdb.readString(section_, QStringLiteral("Preke")));
    boxes_->addWidget(EditPreke, 0, 1);
    boxes_->addWidget(new QLabel(QStringLiteral("Dokumento Nr."), this), 1, 0);
    EditDokumentoNr = filteredEdit("EditDokumentoNr");
    boxes_->addWidget(EditDokumentoNr, 1, 1);
    boxes_->addWidget(new QLabel(QStringLiteral("Faktūrų data"), this), 2, 0);
    EditData = filteredEdit("EditData");
    boxes_->addWidget(EditData, 2, 1);
    boxes_->addWidget(new QLabel(QStringLiteral("Mėnuo"), this), 3, 0);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(contractSalesMonths());
    // A missing month reads as 1, and a stored index outside 0 to 12 is pulled to the nearest end:
    // 15 becomes 12, -3 becomes 0.
    ComboBox1->setCurrentIndex(std::clamp(pdb.readInteger(section_, QStringLiteral("Menuo"), 1), 0, 12));
    boxes_->addWidget(ComboBox1, 3, 1);
    boxes_->setColumnStretch(2, 1);
    moveOnEnter_ << EditDokumentoNr << EditData;
    QWidget *order[] = {EditFailas, EditPadal, EditPreke, EditDokumentoNr, EditData, ComboBox1,
                        AtrinktiButton, EditNumeris, DokumentuFormavBtn, CheckBox1};
    // Links neighbours pairwise, so the ten widgets need nine calls; a new field must be placed in
    // the array to join the chain.
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
    EditData->setText(core::systemDateText(core::today()));
    EditNumeris->setText(QString::number(import_->counter()));
    EditDokumentoNr->setText(salesDocumentNumbering(dataFolder_).proposed);
    showStaged(import_->workFolder(), import_->headers());
}

// Settings are written here because settingsChanges is virtual: once this destructor has finished,
// a call would no longer reach this class's override.
TfImportEksKom::~TfImportEksKom() { writeSettings(); }

bool TfImportEksKom::eventFilter(QObject *o, QEvent *e) {
    if (o == EditData && core::leavesField(e, o)) EditDataExit();
    return SalesWorkbookWindow::eventFilter(o, e);
}

// Blank text is left alone, and so is text that AcceptTypedDate does not recognise; an accepted
// date replaces what was typed.
void TfImportEksKom::EditDataExit() {
    const QString typed = EditData->text().trimmed();
    if (typed.isEmpty()) return;
    if (const std::optional<QString> d = core::AcceptTypedDate(typed)) EditData->setText(*d);
}

void TfImportEksKom::AtrinktiButtonClick() {
    ContractSalesInput in;
    in.path = EditFailas->text();
    in.service = EditPreke->text();
    in.department = EditPadal->text();
    in.month = ComboBox1->currentText();
    in.startNumber = EditNumeris->text();
    in.documentNumber = EditDokumentoNr->text();
    in.date = EditData->text();
    ContractSalesSelection s;
    releaseStaged();
    {
        // The inner block ends the progress window before the data is shown again and messages
        // appear.
        core::ProgressWindowProgress progress;
        s = import_->AtrinktiButtonClick(in, &progress);
    }
    showStaged(import_->workFolder(), import_->headers());
    for (const QString &n : std::as_const(s.notices)) core::ShowErrorByCode(0, n);
    // A stopped selection keeps the start number as typed, so the user can correct the input and
    // repeat.
    if (!s.stopped()) EditNumeris->setText(QString::number(s.counter));
    selectionDone(s.fileErrorCode, s.stops, s.report);
}

void TfImportEksKom::DokumentuFormavBtnClick() {
    excelsales::FormingOptions o;
    o.confirm = CheckBox1->isChecked();
    o.beforeCommit = beforeCommit;
    excelsales::SalesForming f;
    releaseStaged();
    {
        core::ProgressWindowProgress progress;
        o.progress = &progress;
        f = import_->DokumentuFormavBtnClick(o);
    }
    showStaged(import_->workFolder(), import_->headers());
    EditNumeris->setText(QString::number(import_->counter()));
    // A new document number is proposed only if something was formed; with formed at 0 the typed
    // number stays.
    if (f.formed > 0) EditDokumentoNr->setText(salesDocumentNumbering(dataFolder_).proposed);
    formingDone(f);
}

// The date and both numbers are not stored, since the constructor works them out afresh.
void TfImportEksKom::settingsChanges(ini::IniFile::Changes &c) {
    writeCommonSettings(c);
    c.writeString(section_, QStringLiteral("Preke"), EditPreke->text());
    c.writeInteger(section_, QStringLiteral("Menuo"), ComboBox1->currentIndex());
}

void registerContractSalesWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfImportEksKom"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfImportEksKom(data, pdb); });
}

}  // namespace exchange
