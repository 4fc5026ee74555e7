/*
 * Shows the backup template model in widgets and passes the user's actions back to it. Most slots
 * take the same path: read the selected row or the typed text, call the model's method of the same
 * name, then redraw with showLists, so the state lives in the model and the widgets are a copy.
 * lbFilesClick and lbSablonasEnter leave the model alone and only switch the two arrow buttons.
 * Button7Click and Button5Click leave the lists as drawn.
 */
#include "maintenance/ui/templates_window.h"

#include "core/session_state.h"
#include "core/ui/form_registry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>

namespace maintenance {

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &text) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

TfrmSablonai::TfrmSablonai(const QString &pdbPath, QWidget *parent) : QWidget(parent), model_(pdbPath) {
    setObjectName(QStringLiteral("frmSablonai"));
    setWindowTitle(QStringLiteral("Šablonai"));
    auto *g = new QGridLayout(this);
    cbSablonai_ = new QComboBox(this);
    cbSablonai_->setObjectName(QStringLiteral("cbSablonai"));
    // activated comes only from a choice by the user. The clear and setCurrentIndex in showLists
    // do not raise it, so a redraw does not call back into the model.
    connect(cbSablonai_, &QComboBox::activated, this, &TfrmSablonai::cbSablonaiChange);
    QPushButton *b1 = button(this, "Button1", QStringLiteral("Nuskaityti šablonus"));
    connect(b1, &QPushButton::clicked, this, &TfrmSablonai::Button1Click);
    QPushButton *b2 = button(this, "Button2", QStringLiteral("Nuskaityti failus"));
    connect(b2, &QPushButton::clicked, this, &TfrmSablonai::Button2Click);
    lbSablonas_ = new QListWidget(this);
    lbSablonas_->setObjectName(QStringLiteral("lbSablonas"));
    // QListWidget has no signal for getting the focus, so eventFilter watches for it and calls
    // lbSablonasEnter.
    lbSablonas_->installEventFilter(this);
    lbFiles_ = new QListWidget(this);
    lbFiles_->setObjectName(QStringLiteral("lbFiles"));
    connect(lbFiles_, &QListWidget::itemClicked, this, &TfrmSablonai::lbFilesClick);
    // Both arrows start enabled; the first use of either list leaves just one of them on.
    btnS_ = button(this, "btnS", QStringLiteral(">>"));
    btnF_ = button(this, "btnF", QStringLiteral("<<"));
    connect(btnS_, &QPushButton::clicked, this, &TfrmSablonai::btnSClick);
    connect(btnF_, &QPushButton::clicked, this, &TfrmSablonai::btnFClick);
    ebNaujas_ = new QLineEdit(this);
    ebNaujas_->setObjectName(QStringLiteral("ebNaujas"));
    QPushButton *b3 = button(this, "Button3", QStringLiteral("Sukurti naują šabloną"));
    QPushButton *b4 = button(this, "Button4", QStringLiteral("Pašalinti šabloną"));
    QPushButton *b6 = button(this, "Button6", QStringLiteral("Pašalinti elementą"));
    QPushButton *b7 = button(this, "Button7", QStringLiteral("Išsaugoti šabloną"));
    QPushButton *b5 = button(this, "Button5", QStringLiteral("Sukurti archyvą"));
    connect(b3, &QPushButton::clicked, this, &TfrmSablonai::Button3Click);
    connect(b4, &QPushButton::clicked, this, &TfrmSablonai::Button4Click);
    connect(b6, &QPushButton::clicked, this, &TfrmSablonai::Button6Click);
    connect(b7, &QPushButton::clicked, this, &TfrmSablonai::Button7Click);
    connect(b5, &QPushButton::clicked, this, &TfrmSablonai::Button5Click);
    pbP_ = new QProgressBar(this);
    pbP_->setObjectName(QStringLiteral("pbP"));
    pbP_->setRange(0, 100);

    g->addWidget(cbSablonai_, 0, 0);
    g->addWidget(b2, 0, 2);
    g->addWidget(b1, 1, 0);
    // Each list spans rows 2 to 5, which leaves column 1 between them for the two arrows.
    g->addWidget(lbSablonas_, 2, 0, 4, 1);
    g->addWidget(btnS_, 2, 1);
    g->addWidget(btnF_, 3, 1);
    g->addWidget(lbFiles_, 2, 2, 4, 1);
    g->addWidget(ebNaujas_, 6, 0);
    g->addWidget(b3, 6, 2);
    g->addWidget(b4, 7, 0);
    g->addWidget(b6, 7, 2);
    g->addWidget(b7, 8, 0);
    g->addWidget(b5, 8, 2);
    g->addWidget(pbP_, 9, 0, 1, 3);
    resize(520, 420);
}

TfrmSablonai::~TfrmSablonai() = default;

// Rebuilds the widgets from the model. Clearing the lists drops their selection, so a slot must
// read its row before calling this.
void TfrmSablonai::showLists() {
    syncing_ = true;
    cbSablonai_->clear();
    cbSablonai_->addItems(model_.cbSablonai);
    // The index refers to the items just added, so it is set after them; -1 shows no template.
    cbSablonai_->setCurrentIndex(model_.current);
    lbSablonas_->clear();
    lbSablonas_->addItems(model_.lbSablonas);
    lbFiles_->clear();
    lbFiles_->addItems(model_.lbFiles);
    // Written only when different, because setText moves the cursor to the end and clears the undo
    // history.
    if (ebNaujas_->text() != model_.ebNaujas)
        ebNaujas_->setText(model_.ebNaujas);
    pbP_->setValue(model_.pbP);
    syncing_ = false;
}

void TfrmSablonai::Button1Click() {
    model_.Button1Click();
    showLists();
}

void TfrmSablonai::cbSablonaiChange(int index) {
    model_.cbSablonaiChange(index);
    showLists();
}

void TfrmSablonai::Button2Click() {
    model_.Button2Click();
    showLists();
}

// Runs on a click in the file list: ">>" becomes the available direction. lbSablonasEnter is the
// mirror case, but it follows the focus, so the Tab key triggers it too.
void TfrmSablonai::lbFilesClick() {
    btnS_->setEnabled(true);
    btnF_->setEnabled(false);
}

void TfrmSablonai::lbSablonasEnter() {
    btnF_->setEnabled(true);
    btnS_->setEnabled(false);
}

void TfrmSablonai::btnSClick() {
    // An item can be current without being selected, for example when the list has just got the
    // focus, so both are checked. The third row selected gives 2; nothing selected gives -1, which
    // the model has to handle.
    const int row = lbFiles_->currentItem() && lbFiles_->currentItem()->isSelected() ? lbFiles_->currentRow() : -1;
    model_.btnSClick(row);
    showLists();
}

void TfrmSablonai::btnFClick() {
    const int row =
        lbSablonas_->currentItem() && lbSablonas_->currentItem()->isSelected() ? lbSablonas_->currentRow() : -1;
    model_.btnFClick(row);
    showLists();
}

void TfrmSablonai::Button3Click() {
    model_.ebNaujas = ebNaujas_->text();
    // Cleared before the call, so a true value afterwards was set by this run of the model.
    model_.ebNaujasFocus = false;
    model_.Button3Click();
    showLists();
    // The model knows no widgets; it asks for the focus through this flag, and the request is
    // carried out after the redraw.
    if (model_.ebNaujasFocus)
        ebNaujas_->setFocus();
}

void TfrmSablonai::Button4Click() {
    model_.Button4Click();
    showLists();
}

void TfrmSablonai::Button6Click() {
    // The row comes from the template's list, not the file list, with the same -1 for no
    // selection.
    const int row =
        lbSablonas_->currentItem() && lbSablonas_->currentItem()->isSelected() ? lbSablonas_->currentRow() : -1;
    model_.Button6Click(row);
    showLists();
}

// No redraw follows, so the lists keep their rows and selection.
void TfrmSablonai::Button7Click() { model_.Button7Click(); }

void TfrmSablonai::Button5Click() {
    // The gauge is emptied first and takes the model's value once the call returns; it does not
    // follow the steps in between.
    pbP_->setValue(0);
    model_.Button5Click();
    pbP_->setValue(model_.pbP);
}

bool TfrmSablonai::eventFilter(QObject *watched, QEvent *event) {
    if (watched == lbSablonas_ && event->type() == QEvent::FocusIn)
        lbSablonasEnter();
    // The filter only watches: the base class result lets the event go on to the list, which still
    // needs its FocusIn.
    return QWidget::eventFilter(watched, event);
}

void TfrmSablonai::closeEvent(QCloseEvent *event) {
    // Resets the shared toolbar before the base class handles the close.
    core::SetToolbarState(0, 0, 0, 0, 0, 0, 0, 0);
    QWidget::closeEvent(event);
}

void TfrmSablonai::registerWindow(core::FormRegistry &registry) {
    registry.registerForm(
        QStringLiteral("TfrmSablonai"), core::FormKind::N, [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
            // The path is read when the window opens, not at registration, so it is that of the
            // database current at that moment. The request itself is not used.
            auto *w = new TfrmSablonai(core::session().pdbPath);
            core::showWindow(w, area, {}, true);
            return w;
        });
}

}  // namespace maintenance
