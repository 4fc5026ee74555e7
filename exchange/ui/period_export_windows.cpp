/*
 * Runs the period CSV exports: a shared base builds the form, keeps the period and the folder and
 * drives the export, while three subclasses supply the captions, the settings section and the call
 * that writes the file. A click settles the period, calls the subclass's exportPeriod, stops at
 * the first error or keeps the file name, and ends in written(). The period lives twice, as text
 * in the edit and as from_ and to_, so normalizePeriod has to run before the bounds are used. The
 * folder is read from the section in the constructor and written back from the destructor.
 */
#include "exchange/ui/period_export_windows.h"

#include "core/app_paths.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/ui/form_registry.h"
#include "exchange/exports/expenses_csv_export.h"
#include "exchange/exports/payments_csv_export.h"
#include "exchange/exports/writeoffs_csv_export.h"
#include "core/lookups/reference_lookups.h"
#include "core/ui/mdi_area.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "platform/db/db_types.h"
#include "platform/ini/ini_file.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace exchange {

PeriodExportWindow::PeriodExportWindow(const QString &dataFolder, const QString &pdbPath, const QString &caption,
                                       const QString &periodLabel, const QString &section, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent), section_(section) {
    setWindowTitle(caption);
    auto *grid = grid_ = new QGridLayout(this);
    grid->addWidget(new QLabel(periodLabel, this), 0, 0);
    const QString today = core::systemDateText(core::today());
    // The bounds start equal to the text set below: today on both sides of the dash.
    from_ = to_ = today;
    EditLaikotarpis = namedEdit("EditLaikotarpis", today + QLatin1Char('-') + today);
    EditLaikotarpis->installEventFilter(this);
    grid->addWidget(EditLaikotarpis, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Failų katalogas"), this), 1, 0);
    EditKatalogas = namedEdit("EditKatalogas");
    grid->addWidget(EditKatalogas, 1, 1);
    SpeedButton1 = browseButton("SpeedButton1");
    grid->addWidget(SpeedButton1, 1, 2);
    ButtonEksportuoti = namedButton("ButtonEksportuoti", "Eksportuoti");
    grid->addWidget(ButtonEksportuoti, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    // Rows 0 to 2 are filled above and row 4 takes the spare height, which leaves row 3 free for a
    // subclass; TfEksportTransport puts its department there.
    grid->setRowStretch(4, 1);
    resize(480, 140);
    setTabOrder(EditLaikotarpis, EditKatalogas);
    setTabOrder(EditKatalogas, SpeedButton1);
    setTabOrder(SpeedButton1, ButtonEksportuoti);

    const ini::IniFile pdb(pdbPath_);
    EditKatalogas->setText(pdb.readString(section_, QStringLiteral("Adresas")));
    chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Failų katalogas"), start);
    };
    connect(EditLaikotarpis, &QLineEdit::editingFinished, this, [this] { normalizePeriod(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(ButtonEksportuoti, &QPushButton::clicked, this, [this] { ButtonEksportuotiClick(); });
}

// Saved here and not left to the base destructor, where the override of settingsChanges could no
// longer be reached; the edits it reads are child widgets and still exist at this point.
PeriodExportWindow::~PeriodExportWindow() { writeSettings(); }

bool PeriodExportWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == EditLaikotarpis && periodEditKey(EditLaikotarpis, e)) return true;
    return QWidget::eventFilter(o, e);
}

void PeriodExportWindow::normalizePeriod() { normalizePeriodEdit(EditLaikotarpis, &from_, &to_); }

void PeriodExportWindow::SpeedButton1Click() {
    // An empty field starts the chooser in the program folder; an empty answer means cancelled and
    // leaves the field as it was.
    const QString start = EditKatalogas->text().isEmpty() ? core::programFolder() : EditKatalogas->text();
    const QString chosen = chooseFolder ? chooseFolder(start) : QString();
    if (!chosen.isEmpty()) EditKatalogas->setText(chosen);
}

void PeriodExportWindow::ButtonEksportuotiClick() {
    // exportPeriod gets the bounds beside the text, so a period just typed is settled before
    // either is read.
    normalizePeriod();
    Written r;
    try {
        r = exportPeriod(EditKatalogas->text(), EditLaikotarpis->text(), from_, to_);
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return;
    }
    // An error code wins over a plain error text, and both return before lastFile_ is set, so
    // after a failure it still names the file of the last successful run.
    if (r.errorCode) {
        core::ShowErrorByCode(r.errorCode, r.errorText);
        return;
    }
    if (!r.error.isEmpty()) {
        core::ShowErrorByCode(0, r.error);
        return;
    }
    lastFile_ = r.file;
    // An empty period is not a failure: the notice is shown and the closing message of written()
    // follows it. Keep written() as the last call, because TfEksportTransport closes the window in
    // it.
    if (r.empty) core::ShowErrorByCode(0, QStringLiteral("Už nurodytą laikotarpį duomenų nėra."));
    written();
}

void PeriodExportWindow::written() { core::ShowErrorByCode(35); }

void PeriodExportWindow::settingsChanges(ini::IniFile::Changes &c) {
    // Each subclass passes its own section name, so the three windows remember separate folders.
    c.writeString(section_, QStringLiteral("Adresas"), EditKatalogas->text());
}

TfEksportMok::TfEksportMok(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : PeriodExportWindow(dataFolder, pdbPath, QStringLiteral("Mokėjimų ir įplaukų eksportas į CSV formatą"),
                         QStringLiteral("Laikotarpis"), QStringLiteral("EksportMok"), parent) {
    setObjectName(QStringLiteral("fEksportMok"));
}

PeriodExportWindow::Written TfEksportMok::exportPeriod(const QString &folder, const QString &, const QString &from,
                                                       const QString &to) {
    const PaymentsCsvExportResult r = ExportPaymentsCsv(dataFolder_, folder, from, to);
    // No text for the catalogue message and empty fixed at false, so this window does not give the
    // "no data" notice.
    return {r.errorCode, r.error, r.file, QString(), false};
}

TfEksportKFIslaid::TfEksportKFIslaid(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : PeriodExportWindow(dataFolder, pdbPath, QStringLiteral("Kasinių ir faktinių išlaidų eksportas"),
                         QStringLiteral("Ataskaitinis laikotarpis"), QStringLiteral("EksportKFIslaid"), parent) {
    setObjectName(QStringLiteral("fEksportKFIslaid"));
}

PeriodExportWindow::Written TfEksportKFIslaid::exportPeriod(const QString &folder, const QString &periodText,
                                                            const QString &from, const QString &to) {
    // Here the period is handed on as typed as well, beside its two bounds.
    const ExpensesCsvExportResult r = ExportExpensesCsv(dataFolder_, folder, periodText, from, to);
    return {r.errorCode, r.error, r.file, QString(), false};
}

TfEksportTransport::TfEksportTransport(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : PeriodExportWindow(dataFolder, pdbPath, QStringLiteral("Atsargų nurašymų eksportas"), QStringLiteral("Laikotarpis"),
                         QStringLiteral("EksportTransport"), parent) {
    setObjectName(QStringLiteral("fEksportTransport"));
    grid_->addWidget(new QLabel(QStringLiteral("Padalinys"), this), 3, 0);
    EditPadalinys = namedEdit("EditPadalinys");
    EditPadalinys->installEventFilter(this);
    grid_->addWidget(EditPadalinys, 3, 1);
    LabelPadalinys = new QLabel(this);
    LabelPadalinys->setObjectName(QStringLiteral("LabelPadalinys"));
    grid_->addWidget(LabelPadalinys, 3, 2);
    // The department stands below the button in the grid but comes between the period and the
    // folder in the tab order.
    setTabOrder(periodEdit(), EditPadalinys);
    setTabOrder(EditPadalinys, folderEdit());
    connect(EditPadalinys, &QLineEdit::editingFinished, this, [this] { showDepartmentName(); });
}

bool TfEksportTransport::eventFilter(QObject *o, QEvent *e) {
    // The department's key is tried first; what it does not take goes to the base filter, which
    // serves the period edit.
    if (o == EditPadalinys && e->type() == QEvent::KeyPress &&
        core::PickOnKey(16, EditPadalinys, static_cast<QKeyEvent *>(e)))
        return true;
    return PeriodExportWindow::eventFilter(o, e);
}

void TfEksportTransport::showDepartmentName() {
    bool ok = false;
    const int code = EditPadalinys->text().trimmed().toInt(&ok);
    // A text that is no whole number, such as "7a", or a code that is not found blanks the label,
    // so no earlier name stays beside a new code.
    const auto d = ok ? core::referenceLookups().findDepartment(code) : std::nullopt;
    LabelPadalinys->setText(d ? d->Pava : QString());
}

PeriodExportWindow::Written TfEksportTransport::exportPeriod(const QString &folder, const QString &, const QString &from,
                                                             const QString &to) {
    core::ProgressWindowProgress progress;
    const WriteOffsCsvExportResult r = ExportWriteOffsCsv(dataFolder_, folder, EditPadalinys->text(), from, to, &progress);
    // Zero lines set empty, which brings the notice and then the closing message. A failed run may
    // have zero lines too, but the caller returns on its error before it looks at empty.
    Written w{r.errorCode, r.error, r.file, r.errorText, r.lines == 0};
    return w;
}

void TfEksportTransport::written() {
    core::ShowErrorByCode(0, QStringLiteral("Duomenų eksportas baigtas."));
    core::closeWithFrame(this);
}

void registerPeriodExportWindows(core::FormRegistry &registry) {
    // The name registered here is the one recordFormName returns for the class.
    registerImportWindow(registry, QStringLiteral("TfEksportTransport"), [](const QString &data, const QString &pdb) -> ImportWindow * {
        return new TfEksportTransport(data, pdb);
    });
    registerImportWindow(registry, QStringLiteral("TfEksportMok"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfEksportMok(data, pdb); });
    registerImportWindow(registry, QStringLiteral("TfEksportKFIslaid"), [](const QString &data, const QString &pdb) -> ImportWindow * {
        return new TfEksportKFIslaid(data, pdb);
    });
}

}  // namespace exchange
