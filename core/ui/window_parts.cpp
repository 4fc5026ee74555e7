/*
 * Builds and runs the common parts of record windows: card edits with their keys, buttons, row
 * grids, a scrolling page and the rules for leaving a field. CardEdits keeps its widgets in maps
 * by field name, filled by add() and read by the lookup, focus and key methods. When an edit loses
 * the focus, leavesField() tells whether it was left inside its own window, and
 * takeFocusInOwnWindow() may then bring the focus back. The button and grid helpers tie their
 * callbacks to a context object, so they end with it.
 */
#include "core/ui/window_parts.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/ui/mdi_area.h"
#include "core/widgets/pick_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTabWidget>
#include <QTableView>

namespace core {

void registerShownForm(FormRegistry &registry, const QString &className, FormKind kind,
                       const std::function<QWidget *(const OpenRequest &)> &make) {
    // The lambda holds its own copy of make, so the factory can run after the caller's function
    // object is gone.
    registry.registerForm(className, kind, [make](const OpenRequest &r, QMdiArea *area) -> QWidget * {
        QWidget *w = make(r);
        showWindow(w, area, {}, true);
        return w;
    });
}

QLineEdit *CardEdits::add(QGridLayout *grid, int row, int column, const QString &label, const QString &field,
                          int pickKind, bool named, QObject *filter) {
    auto *e = new QLineEdit(grid->parentWidget());
    e->setObjectName(field);
    if (!label.isEmpty()) grid->addWidget(new QLabel(label, grid->parentWidget()), row, column);
    grid->addWidget(e, row, column + 1);
    // The field name is the key of all three maps: adding the same field again makes the new edit
    // the one that is found. A pickKind of 0 leaves the field without a pick list, and nameLabel()
    // gives null for a field that was not named.
    edits[field] = e;
    if (pickKind) pickKinds[field] = pickKind;
    if (named) {
        auto *name = new QLabel(grid->parentWidget());
        name->setObjectName(field + QStringLiteral("Pav"));
        grid->addWidget(name, row, column + 2);
        names[field] = name;
    }
    e->installEventFilter(filter);
    return e;
}

QLineEdit *CardEdits::edit(const QString &field) const {
    auto it = edits.find(field);
    return it == edits.end() ? nullptr : it->second;
}

QLabel *CardEdits::nameLabel(const QString &field) const {
    auto it = names.find(field);
    return it == names.end() ? nullptr : it->second;
}

void CardEdits::focus(const QString &field, QTabWidget *pages) const {
    if (QLineEdit *e = edit(field)) {
        // The page comes forward before setFocus(), because an edit on a hidden page cannot take
        // the keyboard at once.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(e)) pages->setCurrentIndex(i);
        e->setFocus();
        e->selectAll();
    }
}

CardEdits::Key CardEdits::key(const QString &field, QLineEdit *line, QKeyEvent *k) const {
    auto it = pickKinds.find(field);
    // The pick list is asked first, so a key it uses, even Enter or Down, does not also step to
    // another edit.
    if (it != pickKinds.end() && PickOnKey(it->second, line, k)) return Key::Taken;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) return Key::Next;
    if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Up) return Key::Previous;
    return Key::Ignored;
}

bool CardEdits::takeKey(const QString &field, QLineEdit *line, QKeyEvent *k,
                        const std::function<void(bool next)> &step) const {
    switch (key(field, line, k)) {
        case Key::Taken: return true;
        case Key::Next: step(true); return true;
        case Key::Previous: step(false); return true;
        case Key::Ignored: break;
    }
    return false;
}

std::array<bool, RecordActionCount> offeredOnly(std::initializer_list<RecordAction> actions) {
    // Starts with every action false; the enum value of an action is its index in the array.
    std::array<bool, RecordActionCount> a{};
    for (RecordAction action : actions) a[action] = true;
    return a;
}

ToolbarState availableOnly(std::initializer_list<RecordAction> actions) {
    ToolbarState s{};
    for (RecordAction action : actions) s[action] = 1;
    return s;
}

namespace {

// A focus-out that leaves the field: not another window (a pick list, a
// message) taking the focus.
bool focusLeaves(const QEvent *e) {
    if (e->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason why = static_cast<const QFocusEvent *>(e)->reason();
    // Both reasons mean that another window or a popup came up over the field, which the user has
    // not finished with.
    return why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason;
}

// The window a field is part of: its sub-window in the work area, else its
// own top window.
const QWidget *ownWindowOf(const QWidget *w) {
    if (const QWidget *sub = enclosingSubWindow(w)) return sub;
    return w->window();
}

}  // namespace

bool leftWithinItsWindow(const QWidget *field) {
    if (!field) return false;
    // A window never shown has no other window to be left for.
    if (!field->window()->isVisible()) return true;
    // Hidden in a program that is shown: its window is closing.
    if (!field->isVisible()) return false;
    // Where the focus went; with the program not active, where it went in
    // the field's top window.
    const QWidget *now = QApplication::focusWidget();
    // QApplication has no focus widget while the program is inactive, but a top window still
    // remembers its own.
    if (!now) now = field->window()->focusWidget();
    if (!now) return false;
    // A window of its own (a pick list, a message) is no leaving of it.
    if (now->window() != field->window()) return true;
    // isAncestorOf() is false for a widget and itself, so focus resting on the window itself needs
    // its own comparison.
    const QWidget *own = ownWindowOf(field);
    return now == own || own->isAncestorOf(now);
}

bool leavesField(const QEvent *e, const QObject *field) {
    // An object that is not a widget casts to null, for which leftWithinItsWindow() answers false.
    return focusLeaves(e) && leftWithinItsWindow(qobject_cast<const QWidget *>(field));
}

void takeFocusInOwnWindow(QWidget *field) {
    if (!field || !field->isVisible() || !field->isEnabled()) return;
    QWidget *now = QApplication::focusWidget();
    if (now == field) return;
    const QWidget *own = ownWindowOf(field);
    // There is no fallback to the top window's remembered focus here, unlike in
    // leftWithinItsWindow(): with the program inactive nothing is moved.
    if (!now || !own->isVisible() || (now != own && !own->isAncestorOf(now))) return;
    field->setFocus(Qt::OtherFocusReason);
}

void showToolbarStateOf(QWidget *window, const RecordWindow &record) {
    if (RecordToolbar *t = RecordToolbar::instance()) {
        // A window in the background may call this freely; its state is dropped unless its
        // sub-window is the active one.
        if (t->area() && t->area()->activeSubWindow() && t->area()->activeSubWindow()->widget() == window)
            t->setState(record.toolbarState());
    }
}

void closeInFrame(QWidget *window) {
    closeWithFrame(window);
}

QPushButton *addPlainButton(QWidget *window, QBoxLayout *to, const QString &caption,
                            const std::function<void()> &onClick) {
    auto *b = new QPushButton(caption, window);
    // In a dialog push buttons are auto-default, and Enter would click this one while it has the
    // focus.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, window, [onClick] { onClick(); });
    to->addWidget(b);
    return b;
}

void removeCurrentRow(GridEditModel &model, QAbstractItemView *view,
                      const std::function<QString(int row)> &question) {
    const int row = view->currentIndex().row();
    // An invalid current index has row -1, so an empty grid or one without a current cell ends
    // here, before the question is asked.
    if (row < 0) return;
    if (prompter().ask(catalogueCaption(), question(row), false) != Answer::Yes) return;
    model.removeRows(row, 1);
}

void appendGridRow(GridEditModel &model, QAbstractItemView *view) {
    model.insertRows(model.rowCount(), 1);
    // The row count is read again after the insertion. With 3 rows the new one goes in at 3, the
    // count becomes 4 and row 3 is made current.
    view->setCurrentIndex(model.index(model.rowCount() - 1, 0));
    view->setFocus();
}

QPushButton *addCardButtons(QWidget *window, QBoxLayout *layout, const std::function<void(int)> &moveTo,
                            const std::function<void()> &save) {
    auto *buttons = new QHBoxLayout;
    const QStringList moves = {QStringLiteral("Pirmas įrašas"), QStringLiteral("Ankstesnis įrašas"),
                               QStringLiteral("Kitas įrašas"), QStringLiteral("Paskutinis įrašas")};
    for (int i = 0; i < moves.size(); ++i) {
        auto *b = new QPushButton(moves.at(i), window);
        // i is captured by value, since each button must keep its own number, 0 to 3, after the
        // loop has ended.
        QObject::connect(b, &QPushButton::clicked, window, [moveTo, i] { moveTo(i); });
        buttons->addWidget(b);
    }
    auto *saveButton = new QPushButton(QStringLiteral("Užrašyti"), window);
    saveButton->setObjectName(QStringLiteral("UzrasytiBtn"));
    QObject::connect(saveButton, &QPushButton::clicked, window, [save] { save(); });
    buttons->addWidget(saveButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    return saveButton;
}

void setUpRowGrid(QTableView *view, QAbstractItemModel *rows) {
    view->setModel(rows);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // A single click only selects the cell; editing starts with typing, a double click or the
    // platform's edit key.
    view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    view->verticalHeader()->setDefaultSectionSize(22);
}

void followGridEdits(QObject *context, GridEditModel *model, const std::function<void()> &changed) {
    // Row insertion is not connected: an added row runs changed only once the model reports data
    // changed in it.
    QObject::connect(model, &QAbstractItemModel::dataChanged, context, [changed] { changed(); });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, context, [changed] { changed(); });
}

namespace {

// As large as its page wants, scroll bar included (a scroll area's own wish
// is bounded to a few lines).
class WholePageScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        // The frame counts on both sides and the scroll bar once, in the width. A page of 600 by
        // 900 with no frame and a bar 16 wide asks for 616 by 900.
        return widget()->sizeHint() +
               QSize(2 * frameWidth() + verticalScrollBar()->sizeHint().width(), 2 * frameWidth());
    }
};

}  // namespace

QWidget *addScrolledPage(QWidget *window) {
    // This becomes the window's own layout, so the window must not have one yet; callers put their
    // controls on the returned page.
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new WholePageScroll(window);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The page grows with the window and scrolls only when the window is smaller than the page's
    // minimum size.
    scroll->setWidgetResizable(true);
    auto *page = new QWidget(scroll);
    scroll->setWidget(page);
    outer->addWidget(scroll);
    return page;
}

}  // namespace core
