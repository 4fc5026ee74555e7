/*
 * Shows one side's rows of a database table in a read-only grid and turns the user's choice into a
 * request to open a document. The constructor fixes the side from the module name, narrows the
 * table to it and joins table, data source and grid. Enter, a double click and the toolbar
 * commands end in open(), which passes a number, or 0 for a new document, to the opener callback.
 * Coming back to the window reads the rows again.
 */
#include "payments/ui/revaluation_list_window.h"

#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "core/widgets/data_controls.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "payments/revaluation_list.h"
#include "platform/db/table.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QVBoxLayout>

namespace payments {

namespace {

QMdiArea *mainArea() { return core::TPforma::instance() ? core::TPforma::instance()->mdiArea() : nullptr; }

}  // namespace

TfSkolValiutPersk::TfSkolValiutPersk(const QString &dataFolder, const QString &moduleName, QMdiArea *area,
                                     QWidget *parent)
    : QWidget(parent), side_(revaluationListSide(moduleName)), area_(area) {
    setObjectName(QStringLiteral("fSkolValiutPersk"));
    setWindowTitle(revaluationListCaption(side_));
    table_ = std::make_unique<db::Table>(dataFolder, QString::fromLatin1(ddf::kursoitaka1::table_));
    table_->open(db::OpenMode::ReadOnly);
    // Equal bounds at both ends keep just the rows whose first key value is side_: for side 2 the
    // range runs from 2 to 2.
    table_->setRange({side_}, {side_});
    table_->first();
    source_ = new core::TDataSource(this);
    source_->setTable(table_.get());
    grid_ = new core::TDBSortGrid(this);
    grid_->setObjectName(QStringLiteral("DBSortGrid1"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    using namespace ddf::kursoitaka1;
    grid_->setDataSource(source_, {{QString::fromLatin1(Nr), QStringLiteral("Numeris")},
                                   {QString::fromLatin1(Data), QStringLiteral("Data")},
                                   {QString::fromLatin1(Tpoz), QStringLiteral("Tpoz")}});
    grid_->installEventFilter(this);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { OpenDocument(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    // Both areas are looked up when a request is sent, not now; area_ wins, and the main window's
    // area serves when none was given.
    opener = [this](const core::OpenRequest &r) { core::FormRegistry::instance().open(r, area_ ? area_ : mainArea()); };
}

TfSkolValiutPersk::~TfSkolValiutPersk() {
    // table_ is destroyed before QWidget deletes its children, so grid and source must let go of
    // it first.
    grid_->setDataSource(nullptr);
    source_->setTable(nullptr);
}

int TfSkolValiutPersk::rowCount() const { return grid_->gridModel() ? grid_->gridModel()->rowCount() : 0; }

void TfSkolValiutPersk::reload() {
    if (grid_->gridModel())
        grid_->gridModel()->reload();
    source_->notifyDataSetChanged();
}

void TfSkolValiutPersk::open(bool newDocument) {
    int number = 0;
    if (!newDocument) {
        // Without a current row the first one is meant. In an empty list that gives 0 >= 0, so
        // nothing opens.
        const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
        if (row >= rowCount())
            return;
        number = grid_->gridModel()->value(row, QString::fromLatin1(ddf::kursoitaka1::Nr)).toInt();
    }
    if (opener)
        opener(revaluationOpenRequest(side_, number, newDocument, windowTitle()));
}

void TfSkolValiutPersk::OpenDocument() { open(false); }

void TfSkolValiutPersk::NewDocument() { open(true); }

std::array<bool, core::RecordActionCount> TfSkolValiutPersk::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    // Says which commands the window has at all; toolbarState() says which can be used now, so
    // "Gerai" is off while the list is empty.
    a[core::ActionGerai] = a[core::ActionNaujas] = true;
    return a;
}

core::ToolbarState TfSkolValiutPersk::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionNaujas] = 1;
    s[core::ActionGerai] = rowCount() > 0 ? 1 : 0;
    return s;
}

bool TfSkolValiutPersk::event(QEvent *e) {
    // Documents saved in the revaluation window appear on return.
    if (e->type() == QEvent::WindowActivate)
        reload();
    return QWidget::event(e);
}

bool TfSkolValiutPersk::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            OpenDocument();
            // Returning true stops the key here, so the grid does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void registerRevaluationListWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfSkolValiutPersk"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // The side comes from the module active at this moment; a later
                              // change of module leaves an open list on its old side.
                              auto *w = new TfSkolValiutPersk(core::session().dataFolder,
                                                              core::session().CurrentModuleName, area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace payments
