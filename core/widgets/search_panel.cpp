/*
 * A search bar for a sortable grid. Enter in the edit passes the text to the grid's searchFor, and
 * the button then repeats the search through the grid's search. Panel and grid point at each
 * other: setDBSortGrid makes the link and the destructor removes the grid's side of it.
 */
#include "core/widgets/search_panel.h"

#include "core/error_messages.h"
#include "core/widgets/sort_grid.h"
#include "platform/db/table.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace core {

TSearchPanel::TSearchPanel(QWidget *parent)
    : QFrame(parent),
      label_(new QLabel(QStringLiteral("Rasti"), this)),
      edit_(new QLineEdit(this)),
      button_(new QPushButton(this)),
      labelCoords_(label_),
      editCoords_(edit_),
      buttonCoords_(button_) {
    resize(333, 33);
    setFrameShape(QFrame::NoFrame);
    label_->setObjectName(QStringLiteral("LabelRasti"));
    edit_->setObjectName(QStringLiteral("EditRasti"));
    button_->setObjectName(QStringLiteral("ButtonRasti"));
    label_->setGeometry(26, 10, 24, 13);
    // As wide as its text in the font in use, up to the edit.
    label_->resize(qBound(24, label_->sizeHint().width(), 31), label_->sizeHint().height());
    edit_->setGeometry(59, 6, 121, 21);
    button_->setGeometry(184, 3, 145, 26);
    button_->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    button_->hide();
    edit_->installEventFilter(this);
    connect(button_, &QPushButton::clicked, this, &TSearchPanel::buttonClick);
}

TSearchPanel::~TSearchPanel() {
    // The grid may have been given another panel since, and that link must survive.
    if (grid_ && grid_->searchPanel() == this)
        grid_->setSearchPanel(nullptr);
}

void TSearchPanel::setDBSortGrid(TDBSortGrid *g) {
    grid_ = g;
    if (g)
        g->setSearchPanel(this);
}

QSize TSearchPanel::sizeHint() const { return QSize(333, 33); }

// Room for the label and the edit; the find-next button may be cut.
QSize TSearchPanel::minimumSizeHint() const { return QSize(184, 33); }

void TSearchPanel::clear() {
    edit_->clear();
    // The button's caption is the earlier search text, so it goes away with it.
    button_->hide();
}

bool TSearchPanel::eventFilter(QObject *o, QEvent *e) {
    if (o == edit_ && e->type() == QEvent::KeyRelease)
        editKeyUp(static_cast<QKeyEvent *>(e)->key());
    return QFrame::eventFilter(o, e);
}

void TSearchPanel::editKeyUp(int key) {
    // A negative index column means there is no column to search in.
    if (!grid_ || grid_->indexColumn() < 0 || (key != Qt::Key_Return && key != Qt::Key_Enter))
        return;
    const QString text = edit_->text();
    try {
        grid_->searchFor(text);
    } catch (const std::exception &e) {
        HandleApplicationError(e);
        // Leaves early so that the text and the focus stay in the edit for another try.
        return;
    }
    // A text column shows what was searched on the find-next button.
    db::Table *t = grid_->dataSource() ? grid_->dataSource()->table() : nullptr;
    const QList<GridColumn> cols = grid_->gridModel()->columns();
    if (t && grid_->indexColumn() < cols.size()) {
        const int p = t->fieldPos(cols[grid_->indexColumn()].field);
        // A negative position means the grid column has no field in the table; it must be ruled
        // out before indexing the definitions.
        if (p >= 0 && t->def().fields[p].type == db::FieldType::Alpha) {
            button_->setText(text);
            button_->show();
        }
    }
    grid_->setFocus();
    // Emptied only after a search that raised no error; the button's caption is set from the copy
    // taken above.
    edit_->clear();
}

void TSearchPanel::buttonClick() {
    if (!grid_)
        return;
    try {
        grid_->search();
    } catch (const std::exception &e) {
        HandleApplicationError(e);
    }
    // Reached after an error too, so the keyboard returns to the grid either way.
    grid_->setFocus();
}

}  // namespace core
