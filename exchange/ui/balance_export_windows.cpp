/*
 * Drives two export windows, one for goods balances in XML and one for the Michelin balances. Both
 * fill their fields from the ini file when built, run the export on the button click and store the
 * folder or file when destroyed. The goods export reports a status and shows progress; the
 * Michelin export goes through ExportWritten and a written flag. In both, a failure leaves the
 * window open, while a finished run puts the path into lastFile_, shows a message and closes the
 * window.
 */
#include "exchange/ui/balance_export_windows.h"

#include "core/app_paths.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "exchange/exports/goods_balance_xml.h"
#include "exchange/exports/michelin_export.h"
#include "platform/db/db_types.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace exchange {

namespace {

// Each section name serves both the read in the constructor and the write in settingsChanges(), so
// the two cannot drift apart. "EksportMichelin" is also a key under SYSTEM, read below into
// separator_.
const QString kGoodsSection = QStringLiteral("EksportPrekLikutXML");
const QString kMichelinSection = QStringLiteral("EksportMichelin");

// Auto-default lets Enter press the button while it has the focus; QPushButton turns this on by
// itself only under a QDialog parent.
QPushButton *exportButtonIn(QWidget *parent, const char *name) {
    auto *b = new QPushButton(QStringLiteral("Eksportuoti"), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(true);
    return b;
}

}  // namespace

TfEksportPrekLikutXML::TfEksportPrekLikutXML(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fEksportPrekLikutXML"));
    setWindowTitle(QStringLiteral("Prekių likučių eksportas į XML"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Failo katalogas"), this), 0, 0);
    EditFailas = namedEdit("EditFailas");
    grid->addWidget(EditFailas, 0, 1);
    SpeedButton1 = browseButton("SpeedButton1");
    grid->addWidget(SpeedButton1, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Padalinys"), this), 1, 0);
    EditPadal = namedEdit("EditPadal");
    // eventFilter() sees the keys of this edit only because the filter is installed here.
    EditPadal->installEventFilter(this);
    grid->addWidget(EditPadal, 1, 1);
    auto *box = new QGroupBox(QStringLiteral("Kaina"), this);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    auto *boxLayout = new QVBoxLayout(box);
    RadioPardavimo = new QRadioButton(QStringLiteral("Pardavimo"), box);
    RadioPardavimo->setObjectName(QStringLiteral("RadioPardavimo"));
    RadioSavikaina = new QRadioButton(QStringLiteral("Savikaina"), box);
    RadioSavikaina->setObjectName(QStringLiteral("RadioSavikaina"));
    // The price choice is not kept in the ini file, so each opening starts with the sale price.
    // The two radio buttons share one parent and so exclude each other, which lets the export ask
    // only about RadioSavikaina.
    RadioPardavimo->setChecked(true);
    boxLayout->addWidget(RadioPardavimo);
    boxLayout->addWidget(RadioSavikaina);
    grid->addWidget(box, 2, 1);
    ImportuotiButton = exportButtonIn(this, "ImportuotiButton");
    grid->addWidget(ImportuotiButton, 3, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    resize(460, 210);
    setTabOrder(EditFailas, SpeedButton1);
    setTabOrder(SpeedButton1, EditPadal);
    setTabOrder(EditPadal, RadioPardavimo);
    setTabOrder(RadioPardavimo, ImportuotiButton);

    const ini::IniFile pdb(pdbPath_);
    EditFailas->setText(pdb.readString(kGoodsSection, QStringLiteral("Adresas")));
    EditPadal->setText(pdb.readString(kGoodsSection, QStringLiteral("Padalinyss")));
    // A default that can be replaced after construction; getExistingDirectory returns an empty
    // string on cancel.
    chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Failo katalogas"), start);
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(ImportuotiButton, &QPushButton::clicked, this, [this] { ImportuotiButtonClick(); });
}

// The folder is saved even when no export was run.
TfEksportPrekLikutXML::~TfEksportPrekLikutXML() { writeSettings(); }

bool TfEksportPrekLikutXML::eventFilter(QObject *o, QEvent *e) {
    // The order of the tests matters: the cast is reached only for a key press in the department
    // edit.
    if (o == EditPadal && e->type() == QEvent::KeyPress && core::PickOnKey(16, EditPadal, static_cast<QKeyEvent *>(e)))
        return true;
    return QWidget::eventFilter(o, e);
}

void TfEksportPrekLikutXML::SpeedButton1Click() {
    // The chooser starts in the program folder, whatever the field holds.
    const QString chosen = chooseFolder ? chooseFolder(core::programFolder()) : QString();
    // The folder is written with native separators and a closing one: on Windows "C:/out" becomes
    // "C:\out\". A cancelled choice leaves the field alone.
    if (!chosen.isEmpty()) EditFailas->setText(QDir::toNativeSeparators(QDir(chosen).absolutePath()) + QDir::separator());
}

void TfEksportPrekLikutXML::ImportuotiButtonClick() {
    const core::CompanyRecord &company = core::companySettings().company;
    GoodsBalanceExportResult r;
    {
        core::ProgressWindowProgress progress;
        try {
            r = ExportGoodsBalances(dataFolder_, EditFailas->text(), EditPadal->text(),
                                    RadioSavikaina->isChecked() ? GoodsBalancePrice::Cost : GoodsBalancePrice::Sale,
                                    company.Pard_Kain, company.Pr_Kiek, &progress);
        } catch (const db::DbError &e) {
            // A database error is shown and the click ends there, with the window open and the
            // fields kept. Other exceptions are not caught here.
            core::ShowTranslatedException(e);
            return;
        }
    }
    using Status = GoodsBalanceExportResult::Status;
    switch (r.status) {
    case Status::Cancelled:
        return;  // the window stays open
    // After these two the window stays open, so that the folder can be corrected and the export
    // tried again.
    case Status::BadFolder:
    case Status::Failed:
        core::ShowErrorByCode(0, r.message);
        return;
    // Finding no data also counts as finished: the message is shown and the window closes, just as
    // after a written file.
    case Status::NoData:
    case Status::Written:
        lastFile_ = r.file;
        core::ShowErrorByCode(0, r.message);
        core::closeWithFrame(this);
        return;
    }
}

void TfEksportPrekLikutXML::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(kGoodsSection, QStringLiteral("Adresas"), EditFailas->text());
}

TfEksportMichelin::TfEksportMichelin(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fEksportMichelin"));
    setWindowTitle(QStringLiteral("Eksportas į Michelin"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Eksporto failo adresas"), this), 0, 0);
    EditAdresas = namedEdit("EditAdresas");
    grid->addWidget(EditAdresas, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data"), this), 1, 0);
    // The date is not stored, so each opening starts with today.
    EditData = namedEdit("EditData", core::systemDateText(core::today()));
    grid->addWidget(EditData, 1, 1);
    AtrinktiButton = exportButtonIn(this, "AtrinktiButton");
    grid->addWidget(AtrinktiButton, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    resize(460, 130);
    setTabOrder(EditAdresas, EditData);
    setTabOrder(EditData, AtrinktiButton);

    const ini::IniFile pdb(pdbPath_);
    EditAdresas->setText(pdb.readString(kMichelinSection, QStringLiteral("Adresas")));
    // Read once, at opening: a change in the ini file reaches the export only when the window is
    // opened again. There is no field for it here.
    separator_ = pdb.readString(QStringLiteral("SYSTEM"), QStringLiteral("EksportMichelin"));
    // editingFinished comes on Enter and when the edit loses the focus, so a short date is written
    // out before the user moves on.
    connect(EditData, &QLineEdit::editingFinished, this, [this] { normalizeDate(); });
    connect(AtrinktiButton, &QPushButton::clicked, this, [this] { AtrinktiButtonClick(); });
}

TfEksportMichelin::~TfEksportMichelin() { writeSettings(); }

// A date that is not accepted stays as typed, so the user can correct it.
void TfEksportMichelin::normalizeDate() {
    if (const auto d = core::AcceptTypedDate(EditData->text())) EditData->setText(*d);
}

void TfEksportMichelin::AtrinktiButtonClick() {
    // Expanded again here, because the button can be pressed without the edit having finished.
    // Without a date nothing is exported and the window stays open.
    const auto date = core::ExpandTypedDate(EditData->text());
    if (!date) {
        normalizeDate();  // says what is wrong with it
        return;
    }
    // The field now shows exactly the date that is exported.
    EditData->setText(*date);
    MichelinExportResult r;
    // r is captured by reference, and the arguments below are bound before run has filled it.
    // ExportWritten can therefore learn the outcome only through references to r.written and
    // r.message, read after the run.
    const auto run = [&] {
        r = ExportMichelin(dataFolder_, EditAdresas->text(), *date, separator_);
    };
    if (!ExportWritten(run, r.written, r.message)) return;
    lastFile_ = r.file;
    core::ShowErrorByCode(0, QStringLiteral("Duomenų eksportas baigtas."));
    core::closeWithFrame(this);
}

// Only the file path is stored; separator_ is read but not written back.
void TfEksportMichelin::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(kMichelinSection, QStringLiteral("Adresas"), EditAdresas->text());
}

// Both factories build the window without a parent, under the name its recordFormName() returns.
void registerBalanceExportWindows(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfEksportPrekLikutXML"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * {
                             return new TfEksportPrekLikutXML(data, pdb);
                         });
    registerImportWindow(registry, QStringLiteral("TfEksportMichelin"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * {
                             return new TfEksportMichelin(data, pdb);
                         });
}

}  // namespace exchange
