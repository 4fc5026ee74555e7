// The shared pick list of the dictionaries: '+' or '*' in a control holding a
// dictionary code opens the list of that dictionary beside it, and the chosen
// code (or, for a control with tag 2, the name) is written back into the
// control. A control's tag is its "tag" property (int): 1 inserts the value at
// the caret of an edit, 2 takes the name.
#pragma once

#include "core/ui/widgets_forward.h"
#include "platform/forward.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;

namespace core {

class GridModel;
class TDBSortGrid;
struct GridColumn;

// Data-aware controls (a data edit, a data grid) take picked values through
// this interface; plain labels, edits and string grids need nothing.
class PickReceiver {
public:
    enum class Kind { DataEdit, DataGrid };
    virtual ~PickReceiver() = default;
    virtual Kind pickReceiverKind() const = 0;
    // Data edit: neither it nor its field is read-only. Data grid: not read-only.
    virtual bool canReceivePick() const = 0;
    // Puts the record into edit unless it is being edited or inserted.
    virtual void editRecord() = 0;
    // Data edit: sets its text and calls its change handler. Data grid: sets
    // the field of the selected column.
    virtual void setPickedText(const QString &value) = 0;
    // Data grid only.
    virtual QString selectedFieldName() const { return {}; }
    virtual bool hasField(const QString &) const { return false; }
    virtual void setFieldValue(const QString &, const QVariant &) {}
    virtual void columnExit() {}
    // Data edit only: text and caret for inserting at the caret.
    virtual QString text() const { return {}; }
    virtual int cursorPosition() const { return 0; }
    virtual void setTextAtEnd(const QString &) {}
};

PickReceiver *pickReceiverOf(QWidget *w);
// The control's tag ("tag" property), 0 when none.
int controlTag(const QWidget *w);

bool CanReceivePick(QWidget *target);
// Writes a value into a control that CanReceivePick accepts; nothing otherwise.
void PutPickedValue(QWidget *target, const QString &value);

// Program-wide values of the pick list.
struct PickState {
    QString PickedCode;
    QString PickedName;
    QString PickFilterValue;  // kind 30 and caption kind 12
    std::array<int, 55> PickSortColumns{};  // per kind; filled from the .pdb at first show
    bool sortColumnsRead = false;
};
PickState &pickState();
void resetPickState();  // tests

// The pick-list window (one for the program, hidden between uses).
class TPoFPasirink : public QWidget {
    Q_OBJECT
public:
    TPoFPasirink();
    ~TPoFPasirink() override;

    void setKind(int kind) { kind_ = kind; }
    int kind() const { return kind_; }
    void setTarget(QWidget *target) { target_ = target; }
    QWidget *target() const { return target_; }
    void setCallback(std::function<void(const QString &)> cb) { callback_ = std::move(cb); }

    // Fills the window for its kind and shows it.
    void showForKind();
    // The choice of the current row (Enter, double click).
    void chooseCurrent();
    // Orders the list by a column as a click on its title does.
    void sortByColumn(int column);
    int sortColumn() const { return sortColumn_; }
    // Writes the sort columns of every kind into the .pdb.
    void saveSortColumns();

    TDBSortGrid *grid() const { return grid_; }
    GridModel *model() const { return model_; }
    QPushButton *newButton() const { return naujas_; }
    QLineEdit *searchEdit() const { return search_; }
    db::Table *table() const { return table_.get(); }
    // Moves to the first row whose value in the sort column starts with the text.
    void searchFor(const QString &text);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool fill();
    void layoutColumns();
    void newEntry();
    void readSortColumns();

    int kind_ = 0;
    QPointer<QWidget> target_;
    std::function<void(const QString &)> callback_;
    QString savedText_;
    int savedCaret_ = 0;
    QString keyField_, nameField_;
    QStringList columnOrders_;
    int sortColumn_ = 1;
    int nameWidth_ = 383;
    bool busy_ = false;  // a message of its own is up: keep the window

    TDBSortGrid *grid_ = nullptr;
    GridModel *model_ = nullptr;
    QLineEdit *search_ = nullptr;
    QPushButton *naujas_ = nullptr;
    std::unique_ptr<db::Table> table_;
};

// The window, created on first use.
TPoFPasirink &pickListWindow();
// Writes the sort columns and frees the window (program end, tests).
void destroyPickListWindow();

// Empties the target and shows the list for it (unless it cannot take a value).
void ShowPickList(int kind, QWidget *target);
// '+' and '*' are swallowed (key set to the null character) and open the list
// for a target that can take a value; other keys pass. True when swallowed.
bool PickOnKey(int kind, QWidget *target, QChar &key);
// The same from a key event; true when the event is to be swallowed.
bool PickOnKey(int kind, QWidget *target, QKeyEvent *event);
void ShowPickFormWithCallback(int kind, std::function<void(const QString &)> callback);
// The main window's pick-list request: kind and target, without the checks.
void OpenPicker(int kind, QWidget *target);

// The keys a pick window's grid answers: Enter chooses the current row,
// Escape hides the window. True when the key was one of them.
bool pickGridKey(QWidget *window, const QKeyEvent *key, const std::function<void()> &choose);

// Captions "code name" of report filters.
void OpenCaptionQuery();
void ShowCodeWithName(int kind, const QString &code, QLabel *label);
void CloseCaptionQuery();

// The hidden hand-over note of the goods windows: "0" after creation.
QString &TPasFormText();

}  // namespace core
