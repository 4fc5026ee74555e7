/*
 * Lets the user choose a text file, an account prefix and a date, and runs ImportEstimateText with
 * them. The typed date is completed or rejected by EditDataExit when the edit is left, and checked
 * again when the import starts. The event filter gives the edits their pick list and the Enter key
 * order. The report memo stays hidden unless the run refused some entry. File, account and last
 * folder are restored from the ini file at opening, while the date starts as today.
 */
#include "exchange/ui/estimate_import_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "exchange/imports/estimate_text.h"
#include "platform/ini/ini_file.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace exchange {

namespace {

const QString kSection = QStringLiteral("OperacijosIsCSV");
// The name of a key inside kSection, not of a section of its own, although the two strings look
// alike.
const QString kFolderKey = QStringLiteral("OperacijosIsExcel");

}  // namespace

TfImportSamatOp::TfImportSamatOp(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : OperationsImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fImportSamatOp"));
    setWindowTitle(QStringLiteral("Operacijų importas"));
    QGridLayout *grid = fileAndAccountGrid();
    auto label = [this](const char *name, const char *text) { return namedLabel(name, text); };
    auto edit = [this](const char *name) { return filteredEdit(name); };
    grid->addWidget(label("Label2", "Operacijų data"), 3, 0);
    EditData = edit("EditData");
    grid->addWidget(EditData, 3, 1);
    ImportuotiButton = makeImportButton();
    grid->addWidget(ImportuotiButton, 4, 0, 1, 2, Qt::AlignLeft);
    Memo1 = reportMemo("Memo1", this);
    Memo1->hide();
    grid->addWidget(Memo1, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    resize(480, 300);
    setTabOrder(EditFailas, SpeedButton1);
    setTabOrder(SpeedButton1, EditSaskaita);
    setTabOrder(EditSaskaita, EditData);
    setTabOrder(EditData, ImportuotiButton);

    const ini::IniFile pdb(pdbPath_);
    EditFailas->setText(pdb.readString(kSection, QStringLiteral("Adresas")));
    EditSaskaita->setText(pdb.readString(kSection, QStringLiteral("Saskaita")));
    lastFolder_ = pdb.readString(kSection, kFolderKey);
    // The date is not restored from the ini file, and settingsChanges does not write it.
    EditData->setText(core::systemDateText(core::today()));
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), start,
                                            QStringLiteral("Excelio formatas (*.csv);;Tekstinis failas (*.txt)"));
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(EditData, &QLineEdit::editingFinished, this, [this] { EditDataExit(); });
    connect(ImportuotiButton, &QPushButton::clicked, this, [this] { ImportuotiButtonClick(); });
}

// Called while this class is still whole, because settingsChanges is virtual and a base destructor
// could no longer reach the version below.
TfImportSamatOp::~TfImportSamatOp() { writeSettings(); }

// Runs before the edit itself sees the key. The pick list comes first and may consume the key;
// returning true keeps the key from the edit, so an Enter that moves the focus is not handled a
// second time.
bool TfImportSamatOp::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == EditSaskaita && core::PickOnKey(4, EditSaskaita, k)) return true;
        // Enter moves on from edit to edit, then to "Importuoti".
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QWidget *next = o == EditFailas ? EditSaskaita : o == EditSaskaita ? EditData
                          : o == EditData ? static_cast<QWidget *>(ImportuotiButton) : nullptr;
            if (next) {
                // A date that is no date keeps the focus (its message shown).
                if (o == EditData && !EditDataExit()) return true;
                // Leaving EditData makes Qt emit editingFinished, so EditDataExit runs once more;
                // by then the text is already the accepted form and stays unchanged.
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfImportSamatOp::SpeedButton1Click() {
    takeChosenFile(chooseFile, EditFailas, &lastFolder_, kSection, kFolderKey);
}

bool TfImportSamatOp::EditDataExit() {
    const std::optional<QString> d = core::AcceptTypedDate(EditData->text());
    // The text is replaced only when the accepted form differs from what was typed.
    if (d && *d != EditData->text()) EditData->setText(*d);
    return d.has_value();
}

void TfImportSamatOp::ImportuotiButtonClick() {
    // Checked again although leaving the edit already did so: the editingFinished handler ignores
    // the result of EditDataExit, so a click on the button can arrive with a bad date still in the
    // edit.
    const std::optional<QString> date = core::AcceptTypedDate(EditData->text());
    if (!date) {
        EditData->setFocus();
        return;
    }
    EditData->setText(*date);
    Memo1->clear();
    Memo1->hide();
    EstimateImportOptions o;
    o.accountPrefix = EditSaskaita->text();
    o.date = *date;
    o.decimalSeparator = QLocale().decimalPoint().at(0);
    const EstimateImportResult r = ImportEstimateText(dataFolder_, EditFailas->text().trimmed(), o);
    if (r.stopped()) {
        // Code 22 is shown without extra text; other codes pass on the text of the file error.
        core::ShowErrorByCode(r.fileErrorCode, r.fileErrorCode == 22 ? QString() : r.fileError);
        return;
    }
    if (!r.error.isEmpty()) {
        core::ShowErrorByCode(0, r.error);
        return;
    }
    // Reached only when the run was neither stopped nor ended by an error, so those two cases keep
    // no report.
    keepReport(r.report);
    if (!r.report.anyRefused()) {
        core::ShowErrorByCode(35, r.report.finishingText());
        return;
    }
    // Only the refused entries are listed: of 10 entries with 2 refused, the memo gets 2 lines. No
    // message is shown in this case; the appearing memo is the sign.
    QStringList lines;
    for (const ImportReport::Entry &e : r.report.entries())
        if (!e.imported) lines << e.text;
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Memo1->show();
}

// The folder key is not written here; SpeedButton1Click hands it to takeChosenFile together with
// lastFolder_.
void TfImportSamatOp::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(kSection, QStringLiteral("Adresas"), EditFailas->text());
    c.writeString(kSection, QStringLiteral("Saskaita"), EditSaskaita->text());
}

void registerEstimateImportWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfImportSamatOp"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfImportSamatOp(data, pdb); });
}

}  // namespace exchange
