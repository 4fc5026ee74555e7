/*
 * Copies inventory accounting from another company's data folder into the current one for a typed
 * period, goods code and VAT code. The constructor restores the two codes from the settings, and
 * ReadPeriod keeps from_ and to_ in step with the period edit. Pressing the import button gathers
 * these values into one options object, runs the copy under a wait cursor and progress window, and
 * then shows the outcome. A stopped run leaves the window open; any other result closes it, and
 * closing stores the codes.
 */
#include "exchange/ui/inventory_copy_window.h"

#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/work_progress_window.h"
#include "exchange/imports/inventory_copy.h"
#include "exchange/open_requests.h"
#include "platform/ini/ini_file.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace exchange {

namespace {

const QString kInventorySection = QString::fromLatin1(kInventoryCopySection);

// A goods code as typed; "not set" for anything but a whole number.
int typedCode(const QLineEdit *edit) {
    // Surrounding blanks are dropped, so " 15 " gives 15. An empty edit, "1.5" or a number too
    // large for int leaves ok false.
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    return ok ? v : kInventoryCodeNotSet;
}

}  // namespace

// The other company's folder is fixed for the life of the window; the user cannot change it here.
TfAtsarguBuhImport::TfAtsarguBuhImport(const QString &dataFolder, const QString &pdbPath, const QString &otherFolder,
                                       QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent), otherFolder_(otherFolder) {
    setObjectName(QStringLiteral("fAtsarguBuhImport"));
    setWindowTitle(QStringLiteral("Atsargų buhalterijos importas"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(namedLabel("Label1", "Laikotarpis"), 0, 0);
    EditLaikotarpis = filteredEdit("EditLaikotarpis");
    grid->addWidget(EditLaikotarpis, 0, 1, 1, 2);
    grid->addWidget(namedLabel("Label2", "Prekės kodas"), 1, 0);
    EditPrekesKodas = filteredEdit("EditPrekesKodas");
    grid->addWidget(EditPrekesKodas, 1, 1);
    grid->addWidget(namedLabel("Label3", "PVM kodas"), 2, 0);
    EditPVMKodas = filteredEdit("EditPVMKodas");
    grid->addWidget(EditPVMKodas, 2, 1);
    ButtonImp = makeImportButton();
    // Replaces the default object name ImportuotiButton that makeImportButton gave it.
    ButtonImp->setObjectName(QStringLiteral("ButtonImp"));
    grid->addWidget(ButtonImp, 3, 0, 1, 2, Qt::AlignLeft);
    ButtonNutraukti = namedButton("ButtonNutraukti", "Nutraukti");
    grid->addWidget(ButtonNutraukti, 3, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    resize(420, 150);
    setTabOrder(EditLaikotarpis, EditPrekesKodas);
    setTabOrder(EditPrekesKodas, EditPVMKodas);
    setTabOrder(EditPVMKodas, ButtonImp);
    setTabOrder(ButtonImp, ButtonNutraukti);

    const ini::IniFile pdb(pdbPath_);
    // Shows the stored "not set" number as an empty edit. This mirrors settingsChanges, where an
    // empty edit is stored as that number, so a blank code is still blank at the next opening.
    const auto code = [&pdb](const char *key) {
        const QString v = pdb.readString(kInventorySection, QString::fromLatin1(key));
        return v.isEmpty() || v.toInt() == kInventoryCodeNotSet ? QString() : v;
    };
    EditPrekesKodas->setText(code("PrekesKodas"));
    EditPVMKodas->setText(code("PVMKodas"));
    // Gives from_ and to_ their first values; later ones come from editingFinished, Enter and the
    // import button.
    ReadPeriod();
    connect(EditLaikotarpis, &QLineEdit::editingFinished, this, [this] { ReadPeriod(); });
    connect(ButtonImp, &QPushButton::clicked, this, [this] { ButtonImpClick(); });
    connect(ButtonNutraukti, &QPushButton::clicked, this, [this] { close(); });
}

// Called here while this class's settingsChanges and the edits still exist. After a normal close
// the settings are already written and the call does nothing.
TfAtsarguBuhImport::~TfAtsarguBuhImport() { writeSettings(); }

void TfAtsarguBuhImport::ReadPeriod() { normalizePeriodEdit(EditLaikotarpis, &from_, &to_); }

// The period picker gets the key first, and a key it has used goes no further. Enter is then
// handled for the three edits; other events take the default path.
bool TfAtsarguBuhImport::eventFilter(QObject *o, QEvent *e) {
    if (o == EditLaikotarpis && periodEditKey(EditLaikotarpis, e)) return true;
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Enter moves on from edit to edit, then to "Importuoti".
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QWidget *next = o == EditLaikotarpis   ? static_cast<QWidget *>(EditPrekesKodas)
                            : o == EditPrekesKodas ? static_cast<QWidget *>(EditPVMKodas)
                            : o == EditPVMKodas    ? static_cast<QWidget *>(ButtonImp)
                                                   : nullptr;
            if (next) {
                // Enter is taken before the edit sees it, so the period is normalized here and not
                // left to the edit's own Return handling.
                if (o == EditLaikotarpis) ReadPeriod();
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfAtsarguBuhImport::ButtonImpClick() {
    // Read again so the run uses the dates of the text now in the edit, even if the edit has not
    // lost the focus.
    ReadPeriod();
    InventoryCopyOptions o;
    o.from = from_;
    o.to = to_;
    o.goodsCode = typedCode(EditPrekesKodas);
    o.vatCode = typedCode(EditPVMKodas);
    InventoryCopyResult r;
    {
        // The block ends the wait cursor and the progress window before a message is shown.
        // o.progress points at a local of this block, so o must not be used for another run after
        // it.
        core::WaitCursor wait;
        core::ProgressWindowProgress progress;
        o.progress = &progress;
        r = ImportInventoryAccounting(dataFolder_, otherFolder_, o);
    }
    // A stop returns without closing, so the user can correct the input and try again.
    if (r.stopped()) {
        core::ShowErrorByCode(r.stopCode, r.stopText);
        return;
    }
    // Refusals and a final error share one message, one per line: two refused entries and an error
    // make three lines. The window closes afterwards even when there were some.
    QStringList lines = r.refused;
    if (!r.error.isEmpty()) lines << r.error;
    if (!lines.isEmpty()) core::ShowErrorByCode(0, lines.join(QLatin1Char('\n')));
    close();
}

// The codes are stored as parsed, not as typed, so text that is not a whole number is saved as
// "not set".
void TfAtsarguBuhImport::settingsChanges(ini::IniFile::Changes &c) {
    const auto code = [](const QLineEdit *e) { return QString::number(typedCode(e)); };
    c.writeString(kInventorySection, QStringLiteral("PrekesKodas"), code(EditPrekesKodas));
    c.writeString(kInventorySection, QStringLiteral("PVMKodas"), code(EditPVMKodas));
}

void registerInventoryCopyWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfAtsarguBuhImport"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // Opened only by the hub's other-database choice, over the folder it checked.
                              const QString folder = r.payloadOr<OtherDatabaseRequest>().dataFolder;
                              // Without a folder to copy from no window is made, and the opener
                              // gets a null pointer.
                              if (folder.isEmpty()) return nullptr;
                              QWidget *w = new TfAtsarguBuhImport(core::session().dataFolder, core::session().pdbPath, folder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace exchange
