// A view of the purchase invoice's goods lines: one of the five column sets
// of LineGridModel, numbers with the company's decimals, cells typed as text;
// Enter walks the stops of NextLineStop, Down past the last line and Insert
// begin a line, the picker keys open the pickers and the picked value lands
// in the current cell (a data grid to the pickers).
#pragma once

#include "core/widgets/pick_list.h"
#include "purchases/invoice/line_grid_model.h"

#include <QTableView>

#include <functional>

namespace purchases {

class LineGridView : public QTableView, public core::PickReceiver {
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
    // Escape: the focus goes back to the department edit.
    std::function<void()> onEscape;
    // Ctrl+Insert in an editable grid: the line transfer window.
    std::function<void()> onTransfer;

    // core::PickReceiver
    Kind pickReceiverKind() const override { return Kind::DataGrid; }
    bool canReceivePick() const override;
    void editRecord() override {}
    void setPickedText(const QString &value) override;
    QString selectedFieldName() const override;
    bool hasField(const QString &name) const override;
    void setFieldValue(const QString &name, const QVariant &value) override;
    void columnExit() override {}

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool pickerKey(QKeyEvent *e);
    void moveByStop();
    int beginNewLine();

    LineGridModel *model_;
    LineGrid grid_;
    QList<LineField> fields_;
    bool firstKey_ = false;
};

}  // namespace purchases
