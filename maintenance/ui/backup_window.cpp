/*
 * Shows one window for both backup and restore and leaves the work to a BackupRestore model, which
 * calls back through the BackupView methods to show its state and gauge. The constructor builds
 * the widgets, starts the model and then words and hides them by its mode. User actions go to the
 * model first, and showModel() copies the result back to the screen with syncing_ raised so that
 * its own changes are not taken for the user's. "Gerai" runs the work, and closing passes the
 * model the steps that may follow a restore.
 */
#include "maintenance/ui/backup_window.h"

#include "maintenance/open_requests.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "maintenance/index_rebuild.h"
#include "maintenance/ui/database_choice_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace maintenance {

namespace {

// The index is the radio button's number and the one handed to the model, so both arrays must keep
// the same order: 2 is the named folder in each.
const char *const kBackupCaptions[4] = {"A diskelyje", "B diskelyje", "Nurodytoje direktorijoje", "Kietame diske"};
const char *const kRestoreCaptions[4] = {"A diskelio", "B diskelio", "Nurodytos direktorijos", "Kieto disko"};

}  // namespace

// The model receives this window as its view before any widget exists, so it can be started only
// after the widgets are built, further down.
TArxForm::TArxForm(const core::OpenRequest &request, const BackupRestore::Setup &setup, QWidget *parent)
    : QWidget(parent), model_(setup, this), formName_(setup.activeFormName) {
    setObjectName(QStringLiteral("ArxForm"));
    auto *layout = new QVBoxLayout(this);
    RadioGroup1_ = new QGroupBox(this);
    RadioGroup1_->setObjectName(QStringLiteral("RadioGroup1"));
    auto *choices = new QVBoxLayout(RadioGroup1_);
    for (int i = 0; i < 4; ++i) {
        choices_[i] = new QRadioButton(RadioGroup1_);
        choices_[i]->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        choices->addWidget(choices_[i]);
        // clicked, not toggled: setChecked() in showModel() does not emit it, so showing the
        // model's choice does not come back as a new choice.
        connect(choices_[i], &QRadioButton::clicked, this, [this, i] { RadioGroup1Click(i); });
    }
    layout->addWidget(RadioGroup1_);
    Label1_ = new QLabel(QStringLiteral("Patikslinkite šiandienos datą"), this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Edit1_ = new QLineEdit(this);
    Edit1_->setObjectName(QStringLiteral("Edit1"));
    connect(Edit1_, &QLineEdit::textChanged, this, [this](const QString &t) { model_.Edit1 = t; });
    layout->addWidget(Label1_);
    layout->addWidget(Edit1_);
    ListBox1_ = new QListWidget(this);
    ListBox1_->setObjectName(QStringLiteral("ListBox1"));
    connect(ListBox1_, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
    lbFullArxName_ = new QListWidget(this);
    lbFullArxName_->setObjectName(QStringLiteral("lbFullArxName"));
    // Stays hidden; its row n holds the full path of the archive in row n of ListBox1.
    lbFullArxName_->hide();
    lbInfo_ = new QListWidget(this);
    lbInfo_->setObjectName(QStringLiteral("lbInfo"));
    lbInfo_->setMaximumHeight(90);
    layout->addWidget(ListBox1_);
    layout->addWidget(lbInfo_);
    laCopyDirectory_ = new QLabel(QStringLiteral("Patikslinkite direktoriją"), this);
    laCopyDirectory_->setObjectName(QStringLiteral("laCopyDirectory"));
    edCopyDirectory_ = new QLineEdit(this);
    edCopyDirectory_->setObjectName(QStringLiteral("edCopyDirectory"));
    edCopyDirectory_->installEventFilter(this);
    // Typing may change what the model offers, so the whole window is shown again. The syncing_
    // test stops showModel()'s own setText() from coming back here as typed text.
    connect(edCopyDirectory_, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (syncing_)
            return;
        model_.edCopyDirectoryChange(t);
        showModel();
    });
    layout->addWidget(laCopyDirectory_);
    layout->addWidget(edCopyDirectory_);
    laINFO_ = new QLabel(this);
    laINFO_->setObjectName(QStringLiteral("laINFO"));
    QFont bold = laINFO_->font();
    bold.setBold(true);
    laINFO_->setFont(bold);
    Gauge1_ = new QProgressBar(this);
    Gauge1_->setObjectName(QStringLiteral("Gauge1"));
    Gauge1_->setRange(0, 100);
    layout->addWidget(laINFO_);
    layout->addWidget(Gauge1_);
    bbSablonai_ = new QPushButton(QStringLiteral("Šablonai"), this);
    bbSablonai_->setObjectName(QStringLiteral("bbSablonai"));
    connect(bbSablonai_, &QPushButton::clicked, this, &TArxForm::bbSablonaiClick);
    layout->addWidget(bbSablonai_, 0, Qt::AlignLeft);
    layout->addStretch();

    (void)request;
    // The mode is asked for after this call, and the result is kept in created_ so that the opener
    // can drop a window that could not start.
    created_ = model_.FormCreate();
    const bool restore = model_.mode() == BackupRestore::Mode::Restore;
    setWindowTitle(restore ? QStringLiteral("Duomenų atkūrimas") : QStringLiteral("Duomenų kopijavimas"));
    RadioGroup1_->setTitle(restore ? QStringLiteral("Atkūrimas vyks iš:") : QStringLiteral("Kopiją saugosite:"));
    for (int i = 0; i < 4; ++i)
        choices_[i]->setText(QString::fromUtf8(restore ? kRestoreCaptions[i] : kBackupCaptions[i]));
    Label1_->setVisible(!restore);
    Edit1_->setVisible(!restore);
    ListBox1_->setVisible(restore);
    lbInfo_->setVisible(restore);
    bbSablonai_->setVisible(!restore);
    syncing_ = true;
    Edit1_->setText(model_.Edit1);
    syncing_ = false;
    showModel();
    resize(420, restore ? 460 : 300);
}

TArxForm::~TArxForm() = default;

// Copies the model to the widgets. Clearing and filling the lists and setting the folder text emit
// the same signals as the user's actions, so syncing_ stays up until the end.
void TArxForm::showModel() {
    syncing_ = true;
    // Used directly as an array index, so the model must keep it within 0 to 3.
    const int index = model_.itemIndex();
    choices_[index]->setChecked(true);
    // Set only when different: this also runs on each keystroke in the box, and setText() would
    // move the cursor to the end while the user edits the middle.
    if (edCopyDirectory_->text() != model_.edCopyDirectory)
        edCopyDirectory_->setText(model_.edCopyDirectory);
    edCopyDirectory_->setEnabled(model_.folderBoxEnabled());
    laCopyDirectory_->setEnabled(model_.folderBoxEnabled());
    ListBox1_->clear();
    lbFullArxName_->clear();
    for (const ArchiveItem &it : model_.items()) {
        ListBox1_->addItem(it.entry);
        lbFullArxName_->addItem(it.fullPath);
    }
    lbInfo_->clear();
    lbInfo_->addItems(model_.lbInfo);
    syncing_ = false;
}

void TArxForm::RadioGroup1Click(int index) {
    model_.RadioGroup1Click(index);
    showModel();
}

void TArxForm::ListBox1Click() {
    // Clearing the list in showModel() changes the current row too; that is not a choice of an
    // archive.
    if (syncing_)
        return;
    model_.ListBox1Click(ListBox1_->currentRow());
    lbInfo_->clear();
    lbInfo_->addItems(model_.lbInfo);
}

// The model answers whether the window should close. If a backup does not close it and a date text
// is present, the focus returns to the date box for correction. isHidden() tells whether the box
// itself was hidden, whatever its parents' state.
void TArxForm::RunBackupOrRestore() {
    model_.Edit1 = Edit1_->text();
    const bool close = model_.RunBackupOrRestore();
    if (!close && model_.mode() == BackupRestore::Mode::Backup && !Edit1_->isHidden() &&
        !model_.Edit1.isEmpty())
        Edit1_->setFocus();
    if (close)
        closeWindow();
}

void TArxForm::bbSablonaiClick() {
    QMdiArea *area = nullptr;
    // The window sits inside a frame within the area, so the parents are climbed until the area is
    // met. Outside any area the templates window is created with a null one.
    for (QWidget *w = parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QMdiArea *>(w);
    core::FormRegistry::instance().create(QStringLiteral("TfrmSablonai"), area);
}

std::array<bool, core::RecordActionCount> TArxForm::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = true;
    return a;
}

core::ToolbarState TArxForm::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = 1;
    return s;
}

void TArxForm::showState(const QString &text) {
    laINFO_->setText(text);
    laINFO_->setVisible(!text.isEmpty());
}

// Shown from 1 to 99 only: both 0 and 100 hide the gauge, so a finished or unstarted job leaves
// none on screen.
void TArxForm::showGauge(int percent) {
    Gauge1_->setValue(percent);
    Gauge1_->setVisible(percent < 100 && percent > 0);
}

void TArxForm::showInfo(bool visible) { lbInfo_->setVisible(visible); }

// Lets the window repaint during long work, while clicks and keys wait, so the user cannot start a
// second run from inside the first.
void TArxForm::processEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

bool TArxForm::eventFilter(QObject *watched, QEvent *event) {
    // A "+" typed in the folder box opens the folder dialog. The key is swallowed even on cancel,
    // so no plus enters the path; a chosen folder reaches the model through textChanged.
    if (watched == edCopyDirectory_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->text() == QLatin1String("+")) {
        const QString dir = QFileDialog::getExistingDirectory(this, QString(), edCopyDirectory_->text());
        if (!dir.isEmpty())
            edCopyDirectory_->setText(dir);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TArxForm::closeWindow() {
    core::closeWithFrame(this);
}

void TArxForm::closeEvent(QCloseEvent *event) {
    // Works on a copy: steps set beforehand are kept and the empty ones get the real work. Both
    // must be filled before FormClose() receives them.
    AfterRestoreSteps steps = afterRestore;
    if (!steps.rebuildIndexes) {
        steps.rebuildIndexes = [this](const QString &folder) {
            TDbaz progress(this);
            RebuildIndexes(folder, nullptr, &progress);
        };
    }
    if (!steps.readCompanyAgain) {
        steps.readCompanyAgain = [] {
            if (core::TPforma *main = core::TPforma::instance())
                main->OpenDatabase();
        };
    }
    model_.FormClose(steps);
    core::SetToolbarState(0, 0, 0, 0, 0, 0, 0, 0);
    QWidget::closeEvent(event);
}

void TArxForm::registerWindow(core::FormRegistry &registry) {
    registry.registerForm(
        QStringLiteral("TArxForm"), core::FormKind::F,
        [](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
            BackupRestore::Setup setup;
            setup.activeFormName = request.payloadOr<BackupRequest>().ActiveFormName;
            setup.dataFolder = core::session().dataFolder;
            setup.pdbPath = core::session().pdbPath;
            setup.workFolder = core::session().workFolder;
            setup.programFile = QCoreApplication::applicationFilePath();
            setup.companyTitle = core::companySettings().companyTitle;
            auto *w = new TArxForm(request, setup);
            // Deleted rather than closed, so closeEvent() and the model's FormClose() do not run
            // for a window that never started.
            if (!w->created()) {
                delete w;
                return nullptr;
            }
            // Taken before showing, as placing the window in the area can resize it. A backup
            // window of 420 by 300 gets a frame of 432 by 332.
            const QSize want = w->size();
            if (QMdiSubWindow *sub = core::showWindow(w, area, {}, true))
                sub->resize(want + QSize(12, 32));  // room for the frame and caption
            return w;
        });
}

}  // namespace maintenance
