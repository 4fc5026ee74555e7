/*
 * Runs the import of operations from a workbook with the settings typed in the window. The
 * constructor restores those settings, Enter leads through the edits to the import button, and
 * ImportuotiButtonClick packs the values into options, calls ImportWorkbookOperations and sorts
 * the result into a stop message, an error list or silence. The destructor stores the settings
 * again, whether or not an import was run.
 */
#include "exchange/ui/ledger_workbook_window.h"

#include "core/messages.h"
#include "core/ui/form_registry.h"
#include "core/ui/wait_cursor.h"
#include "core/widgets/pick_list.h"
#include "exchange/imports/ledger_workbook.h"
#include "platform/ini/ini_file.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace exchange {

namespace {

// Used as the section and also as the key of the last folder inside it, hence the doubled argument
// in the constructor and in SpeedButton1Click.
const QString kWorkbookSection = QStringLiteral("OperacijosIsExcel");

}  // namespace

TfOperIsEXCEL::TfOperIsEXCEL(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : OperationsImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fOperIsEXCEL"));
    setWindowTitle(QStringLiteral("Operacijų importas iš EXCEL"));
    QGridLayout *grid = fileAndAccountGrid();
    auto label = [this](const char *name, const char *text) { return namedLabel(name, text); };
    auto edit = [this](const char *name) { return filteredEdit(name); };
    grid->addWidget(label("Label2", "Pradinis kampas"), 3, 0);
    EditKampas = edit("EditKampas");
    grid->addWidget(EditKampas, 3, 1);
    grid->addWidget(label("Label3", "Eilučių skaičius"), 4, 0);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // setValue clamps to this range, so a stored 500 becomes 200 and a stored 0 becomes 1. The
    // range must be set before the saved value is.
    SpinEdit1->setRange(1, 200);
    // The spin box is created directly here, so it needs the filter installed by hand; without it
    // eventFilter would not see its Enter key.
    SpinEdit1->installEventFilter(this);
    grid->addWidget(SpinEdit1, 4, 1, Qt::AlignLeft);
    ImportuotiButton = makeImportButton();
    grid->addWidget(ImportuotiButton, 5, 0, 1, 2, Qt::AlignLeft);
    Memo1 = reportMemo("Memo1", this);
    // The list takes up no space until an import has something to report; row 6 then gets the
    // spare height.
    Memo1->hide();
    grid->addWidget(Memo1, 6, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(6, 1);
    resize(480, 320);
    // Tab follows the same order as Enter in eventFilter, except that Tab also stops at the browse
    // button. Change both when an edit is added.
    setTabOrder(EditFailas, SpeedButton1);
    setTabOrder(SpeedButton1, EditSaskaita);
    setTabOrder(EditSaskaita, EditKampas);
    setTabOrder(EditKampas, SpinEdit1);
    setTabOrder(SpinEdit1, ImportuotiButton);

    const ini::IniFile pdb(pdbPath_);
    lastFolder_ = pdb.readString(kWorkbookSection, kWorkbookSection);
    EditFailas->setText(pdb.readString(kWorkbookSection, QStringLiteral("Adresas")));
    EditSaskaita->setText(pdb.readString(kWorkbookSection, QStringLiteral("Saskaita")));
    EditKampas->setText(pdb.readString(kWorkbookSection, QStringLiteral("PradKampas")));
    bool ok = false;
    // A missing key gives 10 rows through the default text, while text that is not a number gives
    // 1.
    const int rows = pdb.readString(kWorkbookSection, QStringLiteral("EilutSk"), QStringLiteral("10")).toInt(&ok);
    SpinEdit1->setValue(ok ? rows : 1);
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), start,
                                            QStringLiteral("Excelio formatas (*.xls *.xlsx)"));
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(ImportuotiButton, &QPushButton::clicked, this, [this] { ImportuotiButtonClick(); });
}

// Must run in this destructor: once it has finished, the virtual settingsChanges of this class can
// no longer be reached.
TfOperIsEXCEL::~TfOperIsEXCEL() { writeSettings(); }

// The account picker is asked first, so a key it takes is not handled again as a move.
bool TfOperIsEXCEL::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == EditSaskaita && core::PickOnKey(4, EditSaskaita, k)) return true;
        // Enter moves on from edit to edit, then to "Importuoti".
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // An object outside this chain gives nullptr, and its Enter goes on to the normal
            // handling.
            QWidget *next = o == EditFailas     ? static_cast<QWidget *>(EditSaskaita)
                            : o == EditSaskaita ? static_cast<QWidget *>(EditKampas)
                            : o == EditKampas   ? static_cast<QWidget *>(SpinEdit1)
                            : o == SpinEdit1    ? static_cast<QWidget *>(ImportuotiButton)
                                                : nullptr;
            if (next) {
                // Commits the typed digits before the focus leaves the box.
                if (o == SpinEdit1) SpinEdit1->interpretText();
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfOperIsEXCEL::SpeedButton1Click() {
    // The last folder goes by address so that the helper can change it; settingsChanges does not
    // write it.
    takeChosenFile(chooseFile, EditFailas, &lastFolder_, kWorkbookSection, kWorkbookSection);
}

// The old error list is cleared and hidden first, so a run that stops early does not leave the
// errors of the run before on screen.
void TfOperIsEXCEL::ImportuotiButtonClick() {
    Memo1->clear();
    Memo1->hide();
    // Takes over text still being typed, so that o.rows is the number the user means even if the
    // box never lost the focus.
    SpinEdit1->interpretText();
    WorkbookOperationsOptions o;
    o.creditAccount = EditSaskaita->text();
    o.corner = EditKampas->text();
    o.rows = SpinEdit1->value();
    WorkbookOperationsResult r;
    {
        core::WaitCursor wait;
        r = ImportWorkbookOperations(dataFolder_, EditFailas->text().trimmed(), o);
    }
    // A stopped run shows its message and skips the error list. Code 22 is shown without the extra
    // text, other codes with it.
    if (r.stopped()) {
        core::ShowErrorByCode(r.stopCode, r.stopCode == 22 ? QString() : r.stopMessage);
        return;
    }
    // The single error is put after the list: two entries in errors and a text in error give three
    // lines. With neither, the memo stays hidden and no message is shown.
    QStringList lines = r.errors;
    if (!r.error.isEmpty()) lines << r.error;
    if (lines.isEmpty()) return;
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Memo1->show();
}

// The keys match those read in the constructor. The row count is stored as text and parsed back
// there.
void TfOperIsEXCEL::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(kWorkbookSection, QStringLiteral("Adresas"), EditFailas->text());
    c.writeString(kWorkbookSection, QStringLiteral("Saskaita"), EditSaskaita->text());
    c.writeString(kWorkbookSection, QStringLiteral("PradKampas"), EditKampas->text());
    c.writeString(kWorkbookSection, QStringLiteral("EilutSk"), QString::number(SpinEdit1->value()));
}

void registerLedgerWorkbookWindow(core::FormRegistry &registry) {
    // The same text as recordFormName returns; the two have to stay equal.
    registerImportWindow(registry, QStringLiteral("TfOperIsEXCEL"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfOperIsEXCEL(data, pdb); });
}

}  // namespace exchange
