// The frame of a small document window (the returns, the purchase bill, the
// prepayment invoices): captioned edits in rows under their system names,
// labels and boxes, one or more row grids over a model's buffer (RowsGrid),
// Enter and Down to the next control, Escape and Up to the previous one
// (not inside a grid), an edit's exit rule run when the focus leaves it
// after a change or on demand, '+' or '*' in an edit opening its pick list,
// and the record toolbar bound through RecordWindow. The subsystem's window
// fills the parts and talks to its model; the frame knows no document.
#pragma once

#include "core/open_request.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/pick_list.h"
#include "core/ui/widgets_forward.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QTableView>
#include <QWidget>

#include <functional>

class QComboBox;

namespace core {

struct Answers;

// ---------------------------------------------------------------- grid

struct RowsGridColumn {
    QString field;
    QString title;
    int decimals = -1;  // numbers shown with this many decimals; -1: as they come
    bool readOnly = false;
    int pickKind = 0;   // '+' opens this pick list; 0 none
};

// A grid over rows the owner keeps: it asks for their count, a cell's value
// and the typing of a cell's text (which runs the column's rule).
class RowsGridModel : public QAbstractTableModel {
public:
    explicit RowsGridModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    std::function<int()> rows;
    std::function<QVariant(int row, const QString &field)> value;
    // False keeps the cell as it was (the owner showed why).
    std::function<bool(int row, const QString &field, const QString &text)> setText;
    std::function<bool()> editable;

    void setColumns(const QList<RowsGridColumn> &columns);
    const QList<RowsGridColumn> &columns() const { return columns_; }
    // The rows read again: as changed values while their count stays (an
    // open cell editor lives on), else a reset.
    void reload();
    QString text(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<RowsGridColumn> columns_;
    int shownRows_ = 0;
};

// The view: Enter and Tab go to the next editable cell, past the last one of
// the last row a new row is asked for (appendRow), Escape leaves the grid,
// '+' on a column with a pick list opens it for the cell.
class RowsGridView : public QTableView, public PickReceiver {
public:
    explicit RowsGridView(RowsGridModel *model, QWidget *parent = nullptr);
    RowsGridModel *rowsModel() const { return model_; }

    std::function<int()> appendRow;  // the new row's index; -1: none
    std::function<void()> onEscape;
    // A picker key on a column; the owner opens what it opens. True: handled.
    std::function<bool(int row, const QString &field, QChar key)> onPickerKey;

    // PickReceiver
    Kind pickReceiverKind() const override { return Kind::DataGrid; }
    bool canReceivePick() const override;
    void editRecord() override {}
    void setPickedText(const QString &value) override;
    QString selectedFieldName() const override;
    void columnExit() override {}

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    void moveOn();
    RowsGridModel *model_;
};

// ---------------------------------------------------------------- form

class DocumentForm : public QWidget, public RecordWindow {
public:
    explicit DocumentForm(QWidget *parent = nullptr);
    ~DocumentForm() override;

    // A captioned edit on the form's next place (two to a row); its exit
    // rule runs when the focus leaves it after a change (returns false to
    // keep the focus there). pickKind: '+' and '*' open that pick list.
    QLineEdit *addEdit(const char *name, const QString &caption, std::function<bool()> onExit = {},
                       int pickKind = 0);
    QLabel *addLabel(const char *name, const QString &text = QString());
    QCheckBox *addBox(const char *name, const QString &caption, std::function<void(bool)> clicked);
    QPushButton *addButton(const char *name, const QString &caption, std::function<void()> clicked);
    // A captioned choice among the items; chosen runs with the index the
    // user picked (not when the form sets it).
    QComboBox *addCombo(const char *name, const QString &caption, const QStringList &items,
                        std::function<void(int)> chosen);
    // A grid below the header, over the model's rows.
    RowsGridView *addGrid(const char *name, RowsGridModel *model);
    // Starts a new row of the header's places.
    void breakRow();

    // Runs the exit rule of the edit that has the focus now (before a record
    // command): false when it kept the focus.
    bool leaveFocusedEdit();
    // A value a picker wrote into an edit: its exit rule runs now.
    void pickedInto(QLineEdit *e);
    // Whether an edit's text changed since the focus came to it.
    bool editChanged(QLineEdit *e) const;

    // The window's record toolbar state pushed to the toolbar.
    void refreshToolbar();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    QVBoxLayout *mainLayout() const { return main_; }

    bool loading = false;  // showing the model: edits change nothing

private:
    bool runExit(QLineEdit *e);

    QVBoxLayout *main_ = nullptr;
    QGridLayout *header_ = nullptr;
    int row_ = 0, column_ = 0;
    QHash<QLineEdit *, std::function<bool()>> exits_;
    QHash<QLineEdit *, int> pickKinds_;
    QHash<QLineEdit *, QString> entered_;
};

// Opens a window by its request through the main window (or the registry
// without one).
QWidget *openDocumentWindow(const OpenRequest &request);

// Sets an edit's text without its change counting as typed.
void setEditText(QLineEdit *e, const QString &text);
// A typed whole number; 0 when it is none.
int editNumber(QLineEdit *e);
// An amount typed into a grid cell: blank is 0; no number gives message 5
// through answers and false.
bool typedAmount(const Answers &answers, const QString &text, double *value);

}  // namespace core
