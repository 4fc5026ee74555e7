/*
 * Carries the products found in a cash register's sales file into the product list that asked for
 * them. TGamDoKa asks for the file and scans it just to learn whether it opens. It then has the
 * form registry create TGamKasF, passing the path and the target list in a RegisterFileRequest.
 * TGamKasF scans the file itself, shows the codes it could not use, and on OK gives the usable
 * products to the target's addProducts callback. TGamDoKa is disabled meanwhile and closes once
 * the transfer window is destroyed.
 */
#include "production/ui/register_windows.h"

#include "core/asks.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "production/ui/window_parts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QVBoxLayout>

namespace production {

namespace {

// The folder a register file was last chosen in, for the next dialog.
QString &lastRegisterFolder() {
    // Starts as the home folder and lasts until the program ends. The reference returned lets
    // Choose write the new folder straight into it.
    static QString folder = QDir::homePath();
    return folder;
}

}  // namespace

TGamDoKa::TGamDoKa(const QString &dataFolder, const ProductTransferRequest &target, QWidget *parent)
    : QWidget(parent), folder_(dataFolder), target_(target) {
    setObjectName(QStringLiteral("GamDoKa"));
    setWindowTitle(QStringLiteral("Duomenų perkėlimas iš"));
    auto *layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    list_->addItem(QStringLiteral("Kasos DATECS MP-500T"));
    list_->setCurrentRow(0);
    // The filter sees a key before the list does, so Enter can start Choose from the keyboard.
    list_->installEventFilter(this);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Choose(); });
    layout->addWidget(list_);
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Atidaryti"), start,
                                            QStringLiteral("dBase (*.dbf);;Visi failai (*)"));
    };
    resize(320, 160);
}

// Row 0 is the one source there is; with no row selected currentRow is -1, and nothing happens
// either.
void TGamDoKa::Choose() {
    if (list_->currentRow() != 0) return;
    const QString path = chooseFile(lastRegisterFolder());
    if (path.isEmpty()) return;  // no file: the list stays
    // Remembered before the file is tried, so after a file that fails to open the next dialog
    // still starts beside it.
    lastRegisterFolder() = QFileInfo(path).absolutePath();
    // Just a probe: its products are dropped, since TGamKasF makes a scan of its own. A refusal
    // here leaves the list enabled for another choice.
    const RegisterSalesScan probe = ScanRegisterFile(folder_, path);
    if (!probe.opened) {
        core::promptAnswers().show(core::Ask::refusal(0, probe.error));
        return;
    }
    core::OpenRequest r(QStringLiteral("TGamKasF"));
    RegisterFileRequest file;
    file.path = path;
    file.target = target_;
    r.carry(file);
    QWidget *w = core::FormRegistry::instance().create(r, areaOf(this));
    // Checked before the list is disabled, so when no window comes back the list stays usable.
    if (!w) return;
    // The list waits for the transfer, then goes.
    setEnabled(false);
    QPointer<TGamDoKa> self(this);
    // Fires however the transfer window ends, after OK as well as after a cancel.
    connect(w, &QObject::destroyed, this, [self] {
        if (self) core::closeInFrame(self);
    });
}

void TGamDoKa::recordCancel() { core::closeInFrame(this); }

std::array<bool, core::RecordActionCount> TGamDoKa::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNutraukti});
}

core::ToolbarState TGamDoKa::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionNutraukti});
}

bool TGamDoKa::eventFilter(QObject *o, QEvent *e) {
    if (o == list_ && e->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(e))) {
        Choose();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// The scan runs in the initializer list, so scan_ is complete before the two lists are filled from
// it.
TGamKasF::TGamKasF(const QString &dataFolder, const QString &path, const ProductTransferRequest &target, QWidget *parent)
    : QWidget(parent), scan_(ScanRegisterFile(dataFolder, path)), target_(target) {
    setObjectName(QStringLiteral("GamKasF"));
    setWindowTitle(QStringLiteral("Kasa.Prijungimas. ") + path);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Klaidingas prekės kodas"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Nėra recptūros"), this), 0, 1);
    wrong_ = new QListWidget(this);
    wrong_->setObjectName(QStringLiteral("ListBox1"));
    wrong_->addItems(scan_.wrongCodes);
    noRecipe_ = new QListWidget(this);
    noRecipe_->setObjectName(QStringLiteral("ListBox2"));
    noRecipe_->addItems(scan_.withoutRecipe);
    layout->addWidget(wrong_, 1, 0);
    layout->addWidget(noRecipe_, 1, 1);
    resize(480, 300);
}

// An empty scan leaves the target list untouched. The callback is tested here because TGamKasF's
// factory does not test it.
void TGamKasF::TransferToProducts() {
    if (target_.addProducts && !scan_.products.empty()) target_.addProducts(scan_.products);
}

// The products are handed over first, while this window and its scan_ surely still exist.
void TGamKasF::recordOk() {
    TransferToProducts();
    core::closeInFrame(this);
}

void TGamKasF::recordCancel() { core::closeInFrame(this); }

std::array<bool, core::RecordActionCount> TGamKasF::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNutraukti});
}

core::ToolbarState TGamKasF::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionNutraukti});
}

void registerRegisterWindows(core::FormRegistry &registry) {
    // Both open only for a list that asked (Ctrl+Insert), never alone.
    registry.registerForm(QString::fromLatin1(kProductTransferWindow), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              const auto *target = r.payloadAs<ProductTransferRequest>();
                              // Without a list to deliver to, the factory returns null and no
                              // window is made.
                              if (!target || !target->addProducts) return nullptr;
                              auto *w = new TGamDoKa(core::session().dataFolder, *target);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TGamKasF"), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              const auto *file = r.payloadAs<RegisterFileRequest>();
                              if (!file) return nullptr;
                              auto *w = new TGamKasF(core::session().dataFolder, file->path, file->target);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace production
