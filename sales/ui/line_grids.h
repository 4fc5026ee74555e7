// The views of the sales invoice's line pages and of its advances page:
// each line page is a table over the one LineGridModel showing its layout's
// columns, formatting numbers with the company's decimals; the keys and the
// column exits go to the model. The advances view sends its keys to
// AdvanceOffsets.
#pragma once

#include "core/ui/line_grid_keys.h"
#include "sales/invoice/line_grid_model.h"

#include <QTableView>

#include <functional>

namespace sales {

class AdvanceOffsets;

// Pickers write into the grid as into a data grid: the value goes to the
// current line's field and the column's exit runs.
class LineGridView : public core::LineGridKeys {
public:
    LineGridView(LineGridModel *model, GridLayout layout, QWidget *parent = nullptr);

    // Shows the layout's columns in its order with its widths and titles.
    void applyLayout(const GridOptions &options);
    GridLayout layout() const { return layout_; }
    QList<LineField> shownFields() const { return fields_; }
    LineGridModel *lineModel() const { return model_; }

    TabStopSettings tabSettings;
    PickerSettings pickerSettings;
    // Opens a picker for the current line; the pickers live elsewhere.
    std::function<void(int row, LineField field, LinePicker picker)> onPicker;
    // The keys the window acts on (LineKeyFor) for the current line.
    std::function<void(int row, LineKey key)> onLineKey;

    // The text a cell shows (numbers with their kind's decimals).
    QString displayText(int row, LineField field) const;
    // Opens the shared pick list or picker of a picker key for the current
    // line; false for the pickers that are windows of their own (the lots).
    bool openPicker(int row, LinePicker picker, const QString &headerDepartment);

    // core::PickReceiver
    bool canReceivePick() const override;
    void setPickedText(const QString &value) override;
    QString selectedFieldName() const override;
    bool hasField(const QString &name) const override;
    void setFieldValue(const QString &name, const QVariant &value) override;
    void columnExit() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void moveByStop() override;
    // Appends a new line (or takes the blank one at the end) and selects its
    // first column; its row.
    int beginNewLine();
    bool isBlankLine(int row) const;
    // A picker key typed in the grid or in its open cell editor; true when taken.
    bool pickerKey(QKeyEvent *e);
    // A key of LineKeyFor typed in the grid or its cell editor; true when taken.
    bool lineKey(QKeyEvent *e);

    LineGridModel *model_;
    GridLayout layout_;
    QList<LineField> fields_;
    bool closingEditor_ = false;  // the focus coming back from a cell editor
};

// Key handling of the advances grid (DBGrid4KeyUp) and its buttons.
class AdvanceGridHandlers {
public:
    // A missing rate is asked for in the currency dialog unless the offsets
    // already have their own way to ask.
    AdvanceGridHandlers(AdvanceOffsets &offsets, QTableView *grid, std::function<void()> refresh);
    // Column indexes of the grid's MokSuma and MokSuma2 columns.
    int usedColumn = 7;
    int coveredColumn = 8;
    int sumColumn = 6;
    // True when the key was handled.
    bool keyUp(int key, bool keypad);
    void SBLyguClick();
    void SpeedButton3Click();

    // The page "Avansai": the grid, "Sulyginti avansus su faktūros suma" and
    // "Pašalinti deng.avansų eilutę"; the grid's key releases come here.
    QWidget *makePage(QWidget *parent = nullptr);

private:
    AdvanceOffsets &offsets_;
    QTableView *grid_;
    std::function<void()> refresh_;
};

}  // namespace sales
