// The view of an editable dictionary grid: Enter acts as Tab, '+' on the
// keypad opens the pick list of a column that has one, leaving a column runs
// its check (false goes back to it), leaving a row writes it where the grid
// writes row by row (false keeps the row current and in edit).
#pragma once

#include "core/widgets/pick_list.h"

#include <QMap>
#include <QTableView>

#include <functional>

namespace core {

class GridEditModel;

class GridEditView : public QTableView, public PickReceiver {
    Q_OBJECT
public:
    explicit GridEditView(GridEditModel *model, QWidget *parent = nullptr);

    GridEditModel *editModel() const { return model_; }
    std::function<bool(int row, int column)> columnExitCheck;
    std::function<bool(int row)> rowExit;
    std::function<void(int row)> rowEntered;
    QMap<int, int> pickKinds;  // column -> pick list kind

    // PickReceiver
    Kind pickReceiverKind() const override { return Kind::DataGrid; }
    bool canReceivePick() const override { return true; }
    void editRecord() override {}
    void setPickedText(const QString &value) override;
    QString selectedFieldName() const override;
    void columnExit() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    GridEditModel *model_;
    bool returning_ = false;
};

}  // namespace core
