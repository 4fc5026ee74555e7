/*
 * Lists the report definitions of one family and passes the chosen, new or copied one to the
 * viewer window. The store does the table work; the grid is a picture of it that refresh()
 * rebuilds after changes and at each showing. Actions take their target from the grid's current
 * row, so a row has to be made current before an action is called. Between windows a definition is
 * identified by its one-character code.
 */
#include "tax/ui/definition_list_window.h"

#include "core/error_messages.h"
#include "core/messages.h"
#include "core/ui/form_registry.h"
#include "platform/db/db_types.h"
#include "tax/open_requests.h"
#include "core/ui/mdi_area.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tax {

namespace {


}  // namespace

// The mode code in the request fixes the family for the window's whole life; the title, the store
// and the viewer requests follow from it.
TFinRod::TFinRod(const core::OpenRequest &request, QWidget *parent)
    : QWidget(parent), store_(familyOfMode(request.DefinitionListCode)), grid_(new QTableWidget(this)) {
    setObjectName(QStringLiteral("TFinRod"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(store_.family() == DefinitionFamily::Indicators ? QStringLiteral("Finansiniai rodikliai")
                                                                   : QStringLiteral("Vartotojo ataskaitos"));
    auto *layout = new QVBoxLayout(this);
    grid_->setColumnCount(2);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Bylos kodas"), QStringLiteral("Pavadinimas")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid_->installEventFilter(this);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        // recordOk works on the current row, so the clicked one is made current first.
        grid_->setCurrentCell(row, 0);
        recordOk();
    });
    layout->addWidget(grid_);
    // Comes before the first refresh, which reads the definitions.
    store_.ensureListTable();
    refresh();
}

void TFinRod::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // Reads the list again at each showing, to pick up definitions changed while the window was
    // hidden.
    refresh();
}

void TFinRod::refresh() {
    // The selection is remembered by code, not by row number, since added or deleted definitions
    // shift the rows. It must be read before the grid is refilled.
    const QChar keep = currentCode();
    const std::vector<DefinitionRow> rows = store_.definitions();
    grid_->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        grid_->setItem(i, 0, new QTableWidgetItem(rows[size_t(i)].Bylos_kodas));
        grid_->setItem(i, 1, new QTableWidgetItem(rows[size_t(i)].Pavadinimas));
    }
    if (!keep.isNull()) select(keep);
    // When the remembered code is gone and no row is current, the first becomes current, so that
    // the actions have a target.
    if (grid_->currentRow() < 0 && !rows.empty()) grid_->setCurrentCell(0, 0);
    // The same eight values as in toolbarState(); the two have to be changed together.
    core::SetToolbarState(rows.empty() ? 0 : 1, 1, 1, 1, 1, 0, 0, 0);
}

void TFinRod::select(QChar code) {
    for (int i = 0; i < grid_->rowCount(); ++i)
        if (grid_->item(i, 0)->text() == QString(code)) grid_->setCurrentCell(i, 0);
}

QChar TFinRod::currentCode() const {
    const int row = grid_->currentRow();
    if (row < 0 || !grid_->item(row, 0)) return QChar();
    const QString code = grid_->item(row, 0)->text();
    // An empty code is given as a space, because a null QChar already means that there is no
    // current row.
    return code.isEmpty() ? QLatin1Char(' ') : code.at(0);
}

bool TFinRod::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            recordOk();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TFinRod::openViewer(QChar code, bool isNew) {
    core::OpenRequest r(QStringLiteral("TFFinList"));
    DefinitionViewRequest p;
    p.family = store_.family();
    p.code = code;
    p.newDefinition = isNew;
    r.carry(p);
    core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
}

void TFinRod::recordOk() {
    const QChar code = currentCode();
    // Null means no current row, as in an empty list: there is nothing to open.
    if (code.isNull()) return;
    openViewer(code, false);
}

void TFinRod::recordNew() {
    try {
        const QChar code = store_.New();
        // The new row must be in the grid before select() can find it, and it is current by the
        // time the viewer opens. If New throws, these steps are skipped and the handler rereads
        // the list.
        refresh();
        select(code);
        openViewer(code, true);
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        refresh();
    }
}

void TFinRod::recordCopy() {
    const QChar from = currentCode();
    if (from.isNull()) return;
    try {
        const QChar code = store_.Copy(from);
        refresh();
        select(code);
        openViewer(code, true);
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        refresh();
    }
}

void TFinRod::recordDelete() {
    const QChar code = currentCode();
    if (code.isNull()) return;
    if (core::AskByCode(3) != core::Answer::Yes) return;
    try {
        store_.Delete(code);
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
    }
    // Outside the try block, so the list is reread after a failed deletion too and shows what the
    // table really holds.
    refresh();
}

std::array<bool, core::RecordActionCount> TFinRod::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionKopija] = a[core::ActionPasalinti] = true;
    a[core::ActionSpausdinti] = true;
    return a;
}

core::ToolbarState TFinRod::toolbarState() const {
    return {grid_->rowCount() > 0 ? 1 : 0, 1, 1, 1, 1, 0, 0, 0};
}

}  // namespace tax
