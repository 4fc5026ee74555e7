// Parts the record windows of several subsystems share: a factory that
// shows the window it makes, the record actions a window offers, the line
// edits of a card by field with the keys that step between them, the toolbar
// kept in step, plain buttons and grids of rows edited in place.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"

#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <map>

class QAbstractItemModel;
class QEvent;
class QKeyEvent;
class QObject;

namespace core {

class GridEditModel;

// Registers className with a factory that makes the window and shows it
// whole inside the work area.
void registerShownForm(FormRegistry &registry, const QString &className, FormKind kind,
                       const std::function<QWidget *(const OpenRequest &)> &make);

// The line edits of a card by field, with the names shown beside codes and
// the pick lists their keys open.
class CardEdits {
public:
    enum class Key { Ignored, Taken, Next, Previous };

    // The edit of field (its object name) at row and column + 1 of grid, its
    // label (none when empty) at column and, when named, a label for the
    // code's name ("<field>Pav") at column + 2. The edit's events go to filter.
    QLineEdit *add(QGridLayout *grid, int row, int column, const QString &label, const QString &field, int pickKind,
                   bool named, QObject *filter);
    QLineEdit *edit(const QString &field) const;
    QLabel *nameLabel(const QString &field) const;
    // Shows the page of pages holding the edit of field, puts the focus there
    // and selects its text; nothing for a field without an edit.
    void focus(const QString &field, QTabWidget *pages) const;
    // A key typed in the edit of field: its pick list takes it (Taken), or
    // Enter and Down step to the next edit, Escape and Up to the previous one.
    Key key(const QString &field, QLineEdit *line, QKeyEvent *k) const;
    // The same with the step done by step (true: to the next edit); true
    // when the key was used.
    bool takeKey(const QString &field, QLineEdit *line, QKeyEvent *k, const std::function<void(bool next)> &step) const;

    std::map<QString, QLineEdit *> edits;
    std::map<QString, int> pickKinds;
    std::map<QString, QLabel *> names;
};

// The record actions a window offers, and a toolbar state with these
// actions available.
std::array<bool, RecordActionCount> offeredOnly(std::initializer_list<RecordAction> actions);
ToolbarState availableOnly(std::initializer_list<RecordAction> actions);

// A focus-out that leaves the field (not another window, a pick list or a
// message, taking the focus) for another control of its own window
// (leftWithinItsWindow).
bool leavesField(const QEvent *e, const QObject *field);
// True while a field being left gives the focus to another control of its
// own window (or keeps it: Enter, a command): only then is it checked and
// a refusal told. Left for another window, the work area, a message or a
// window that closes, it keeps its text unchecked until it is left in its
// window or its document is saved (which checks it again).
bool leftWithinItsWindow(const QWidget *field);
// A field refused when it is left (a code not in its dictionary, a number
// that is none) keeps its text, says so once (its check's message) and
// takes the focus back only while the focus went on inside the field's own
// window and that window is shown: never from another window, the work
// area, a message or a window that closes, so two windows never hand the
// focus to each other. Every leave check calls it in place of setFocus(),
// for the field it refused or the control a leaving moves on to.
void takeFocusInOwnWindow(QWidget *field);

// The toolbar shows the record window's state while its window is the
// active sub-window.
void showToolbarStateOf(QWidget *window, const RecordWindow &record);
// Closes the window's sub-window, or the window where it has none.
void closeInFrame(QWidget *window);
// A new last row of the grid, made current in its first column.
void appendGridRow(GridEditModel &model, QAbstractItemView *view);
// The current row of the grid goes after question (given the row) is
// answered "Taip"; nothing without a current row.
void removeCurrentRow(GridEditModel &model, QAbstractItemView *view,
                      const std::function<QString(int row)> &question);

// The row of "Pirmas/Ankstesnis/Kitas/Paskutinis įrašas" (moveTo 0..3) and
// "Užrašyti" below a card; returns the save button.
QPushButton *addCardButtons(QWidget *window, QBoxLayout *layout, const std::function<void(int)> &moveTo,
                            const std::function<void()> &save);
// A button that is never the default one, added to the layout; a click runs
// onClick.
QPushButton *addPlainButton(QWidget *window, QBoxLayout *to, const QString &caption,
                            const std::function<void()> &onClick);
// A grid of rows edited in place: one cell selected, typing or a double
// click edits it.
void setUpRowGrid(QTableView *view, QAbstractItemModel *rows);
// Runs changed whenever the grid's data changes or rows go.
void followGridEdits(QObject *context, GridEditModel *model, const std::function<void()> &changed);
// The page a tall window lays its controls out on: it scrolls where the work
// area is lower than they need (a 768 pixels high screen) rather than squeeze
// them; the window asks for the page's whole size.
QWidget *addScrolledPage(QWidget *window);

}  // namespace core
