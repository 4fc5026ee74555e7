#include "core/ui/grid_dictionary_window.h"

#include "core/dictionary/grid_edit_model.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace core {

GridDictionaryWindow::GridDictionaryWindow(const GridDictionarySpec &spec, QWidget *parent)
    : QWidget(parent), spec_(spec) {
    setObjectName(spec.className);
    setWindowTitle(spec.caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    view_ = new GridEditView(spec.grid, this);
    view_->setObjectName(QStringLiteral("DBGrid1"));
    view_->columnExitCheck = spec.columnCheck;
    view_->pickKinds = spec.pickKinds;
    layout->addWidget(view_);
    resize(640, 360);
}

GridDictionaryWindow::~GridDictionaryWindow() = default;

void GridDictionaryWindow::closeWindow() {
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) sub->close(); else close();
}

void GridDictionaryWindow::recordOk() {
    const QModelIndex i = view_->currentIndex();
    if (i.isValid() && spec_.columnCheck) spec_.columnCheck(i.row(), i.column());
    if (!spec_.save()) return;  // refused: the window stays with its edits
    closeWithoutQuestion_ = true;
    closeWindow();
}

void GridDictionaryWindow::recordNew() {
    GridEditModel *m = spec_.grid;
    const int row = m->rowCount();
    m->insertRows(row, 1);
    view_->setCurrentIndex(m->index(row, 0));
    view_->setFocus();
}

void GridDictionaryWindow::recordDelete() {
    const QModelIndex i = view_->currentIndex();
    if (i.isValid()) spec_.deleteRow(i.row());
}

void GridDictionaryWindow::recordCancel() {
    closeWithoutQuestion_ = true;
    closeWindow();
}

std::array<bool, RecordActionCount> GridDictionaryWindow::offeredActions() const {
    std::array<bool, RecordActionCount> a{};
    a[ActionGerai] = a[ActionNaujas] = a[ActionPasalinti] = a[ActionNutraukti] = a[ActionSpausdinti] = true;
    return a;
}

ToolbarState GridDictionaryWindow::toolbarState() const {
    ToolbarState s{};
    s[ActionGerai] = s[ActionNaujas] = s[ActionNutraukti] = s[ActionSpausdinti] = s[ActionPasalinti] = 1;
    return s;
}

void GridDictionaryWindow::closeEvent(QCloseEvent *e) {
    if (!closeWithoutQuestion_ && !spec_.confirmClose()) {
        e->ignore();
        return;
    }
    closeWithoutQuestion_ = false;
    e->accept();
}

}  // namespace core
