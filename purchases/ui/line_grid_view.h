// A view of the purchase invoice's goods lines: one of the five column sets
// of LineGridModel, numbers with the company's decimals, cells typed as text;
// Enter walks the stops of NextLineStop, Down past the last line and Insert
// begin a line, the picker keys open the pickers and the picked value lands
// in the current cell (a data grid to the pickers).
#pragma once

#include "core/ui/line_grid_keys.h"
#include "purchases/invoice/line_grid_model.h"

#include <QTableView>

#include <functional>

namespace purchases {

class LineGridView : public core::LineGridKeys {
public:
    LineGridView(LineGridModel *model, LineGrid grid, QWidget *parent = nullptr);

    void applyColumns(const LineGridOptions &options);
    LineGrid grid() const { return grid_; }
    QList<LineField> shownFields() const { return fields_; }
    QString displayText(int row, LineField field) const;

    LineStopSettings stopSettings;
    bool projectsByDepartment = false;
    // A picker key on the current line; the window opens it.
    std::function<void(int row, LinePicker picker)> onPicker;
    // Ctrl+Insert in an editable grid: the line transfer window.
    std::function<void()> onTransfer;

    // core::PickReceiver
    bool canReceivePick() const override;
    void setPickedText(const QString &value) override;
    QString selectedFieldName() const override;
    bool hasField(const QString &name) const override;
    void setFieldValue(const QString &name, const QVariant &value) override;
    void columnExit() override {}

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool pickerKey(QKeyEvent *e);
    void moveByStop() override;
    int beginNewLine();

    LineGridModel *model_;
    LineGrid grid_;
    QList<LineField> fields_;
};

}  // namespace purchases
