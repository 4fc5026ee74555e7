/*
 * Builds the three-page editor for the report's definition and ties it to a PsdfDefinitionEditor.
 * The constructor loads the definition first and then hands its item and method models to the two
 * grids, while the two spin boxes pass their text on at each change. Saving, deleting a row and
 * closing all commit the open cell editors first, so that the model works on what the user sees.
 * Closing lets the model settle pending changes and is refused when it does not. A database error
 * while the window is built ends in a message and no window.
 */
#include "budget/ui/psdf_definition_window.h"

#include "budget/psdf/psdf_definition.h"
#include "core/asks.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/window_parts.h"
#include "platform/db/db_types.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace budget {

namespace {

constexpr int kPaymentMethodPick = 13;

// A grid page: the grid and, below it, its delete button.
QWidget *gridPage(core::GridEditView **grid, core::GridEditModel &model, QToolButton **button,
                  const QString &gridName, const QString &panelName, const QString &buttonName) {
    // The page starts without a parent; addTab reparents it when the constructor adds it to the
    // tab widget.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    *grid = new core::GridEditView(&model, page);
    (*grid)->setObjectName(gridName);
    // The grid has to stay a direct child of the page: recordOk finds the tab to show through the
    // grid's parentWidget().
    layout->addWidget(*grid, 1);
    auto *panel = new QWidget(page);
    panel->setObjectName(panelName);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    *button = new QToolButton(panel);
    (*button)->setObjectName(buttonName);
    (*button)->setText(QStringLiteral("−"));
    (*button)->setToolTip(QStringLiteral("Pašalinti eilutę"));
    (*button)->setFocusPolicy(Qt::NoFocus);  // the grid keeps its current row
    row->addWidget(*button);
    row->addStretch(1);
    layout->addWidget(panel);
    return page;
}

// The range is set before any value, and QSpinBox clamps to it: 0, which toInt gives for an empty
// text, shows as 1, and 12 shows as 9.
QSpinBox *spin(QWidget *parent, const QString &name) {
    auto *s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(1, 9);
    return s;
}

}  // namespace

TfPSDFapyskaitosAp::TfPSDFapyskaitosAp(const QString &dataFolder, const QString &workFolder, QWidget *parent)
    : QWidget(parent), model_(std::make_unique<PsdfDefinitionEditor>(dataFolder, workFolder)) {
    setObjectName(QStringLiteral("TfPSDFapyskaitosAp"));
    setWindowTitle(QStringLiteral("PSDFbiudžeto išlaidų vykdymo apyskaitos apibrėžimas"));
    // May throw, which is why it comes before any page is built; the grids below also need the
    // loaded item and method models.
    model_->load();
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    QWidget *items = gridPage(&DBGridIslaidos, model_->items(), &DelBtn, QStringLiteral("DBGridIslaidos"),
                              QStringLiteral("Panel1"), QStringLiteral("DelBtn"));
    items->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(items, QStringLiteral("Straipsnių pavadinimai"));
    QWidget *methods = gridPage(&DBGrid1, model_->methods(), &SpeedButton1, QStringLiteral("DBGrid1"),
                                QStringLiteral("Panel2"), QStringLiteral("SpeedButton1"));
    methods->setObjectName(QStringLiteral("TabSheet2"));
    // Column 0 of the methods' grid, the code, gets a pick list; the items' grid has none set
    // here.
    DBGrid1->pickKinds = {{0, kPaymentMethodPick}};
    PageControl1->addTab(methods, QStringLiteral("Mokėjimo būdai"));
    auto *other = new QWidget;
    other->setObjectName(QStringLiteral("TabSheet3"));
    auto *form = new QGridLayout(other);
    Edit9 = spin(other, QStringLiteral("Edit9"));
    Edit10 = spin(other, QStringLiteral("Edit10"));
    auto *label1 = new QLabel(QStringLiteral("Straipsniai sąskaitoje nuo "), other);
    label1->setObjectName(QStringLiteral("Label1"));
    auto *label2 = new QLabel(QStringLiteral("Straipsnių ilgis"), other);
    label2->setObjectName(QStringLiteral("Label2"));
    form->addWidget(label1, 0, 0);
    form->addWidget(Edit9, 0, 1);
    form->addWidget(label2, 1, 0);
    form->addWidget(Edit10, 1, 1);
    form->setColumnStretch(2, 1);
    form->setRowStretch(2, 1);
    PageControl1->addTab(other, QStringLiteral("Kita"));
    // A stored text outside 1..9 shows the nearest the spin edit keeps.
    Edit9->setValue(model_->positionText().trimmed().toInt());
    Edit10->setValue(model_->lengthText().trimmed().toInt());
    // Connected only after the values are set. A stored text such as 12, shown as 9, thus stays as
    // it is in the model until the user changes the spin edit, and opening the window alone writes
    // nothing to the model.
    connect(Edit9, &QSpinBox::textChanged, this, [this](const QString &t) { model_->setPositionText(t); });
    connect(Edit10, &QSpinBox::textChanged, this, [this](const QString &t) { model_->setLengthText(t); });
    connect(DelBtn, &QToolButton::clicked, this, [this] { DelBtnClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    DBGridIslaidos->setColumnWidth(1, 320);
    DBGrid1->setColumnWidth(1, 280);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1);
    resize(620, 420);
}

// Defined here because the header only forward-declares PsdfDefinitionEditor, and unique_ptr needs
// the complete type to delete it.
TfPSDFapyskaitosAp::~TfPSDFapyskaitosAp() = default;

// The button takes no focus, so currentIndex() still names the row the user was on. With no
// current row, row() is -1 and that is what deleteItem receives.
void TfPSDFapyskaitosAp::DelBtnClick() {
    core::commitOpenCellEditors(this);
    model_->deleteItem(DBGridIslaidos->currentIndex().row(), core::promptAnswers());
}

void TfPSDFapyskaitosAp::SpeedButton1Click() {
    core::commitOpenCellEditors(this);
    model_->deleteMethod(DBGrid1->currentIndex().row(), core::promptAnswers());
}

// Returns true in every case, so neither saving nor closing is held back here; its work is to move
// text from open editors into the models.
bool TfPSDFapyskaitosAp::leaveFocusedControl() {
    core::commitOpenCellEditors(this);
    return true;
}

void TfPSDFapyskaitosAp::recordOk() {
    if (!leaveFocusedControl()) return;
    if (model_->SaveDefinition(core::promptAnswers())) return;
    // A code typed twice: its grid's page shown with the row.
    for (core::GridEditView *grid : {DBGridIslaidos, DBGrid1}) {
        // A negative row means this grid had no failed code. The items' grid is asked first, so
        // when both have one, the user is led to the items.
        const int row = grid->editModel()->failedRow();
        if (row < 0) continue;
        // The page is brought up before the grid gets the focus, since a widget on a hidden page
        // cannot be worked in.
        PageControl1->setCurrentWidget(grid->parentWidget());
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, 0));
        return;
    }
}

std::array<bool, core::RecordActionCount> TfPSDFapyskaitosAp::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionPasalinti});
}

core::ToolbarState TfPSDFapyskaitosAp::toolbarState() const {
    core::ToolbarState s{};
    // "Pašalinti" is on and does nothing here: the pages have their own buttons.
    s[core::ActionGerai] = s[core::ActionPasalinti] = 1;
    return s;
}

void TfPSDFapyskaitosAp::keyPressEvent(QKeyEvent *e) {
    // Enter on the "Kita" page moves on as Tab does (the grids move by themselves).
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfPSDFapyskaitosAp::closeEvent(QCloseEvent *e) {
    // Once a close has been accepted, a further close event passes without asking again. An
    // ignored event leaves closing_ false, so the next attempt asks anew.
    if (!closing_) {
        leaveFocusedControl();
        if (!model_->resolvePending(core::promptAnswers())) {
            e->ignore();
            return;
        }
    }
    closing_ = true;
    e->accept();
}

void registerPsdfDefinitionWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfPSDFapyskaitosAp"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              TfPSDFapyskaitosAp *w = nullptr;
                              try {
                                  w = new TfPSDFapyskaitosAp(core::session().dataFolder, core::session().workFolder);
                              } catch (const db::DbError &e) {
                                  // A missing definition table: the engine's error, no window.
                                  core::ShowTranslatedException(e);
                                  // The null pointer tells the caller that no window was made; the
                                  // failed object itself was already released when its constructor
                                  // threw.
                                  return nullptr;
                              }
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace budget
