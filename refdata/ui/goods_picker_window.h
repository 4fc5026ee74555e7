// The goods picker "TPasGrPrek": groups at the left, the goods of the current
// group at the right; the chosen code goes into the control that asked.
#pragma once

#include "core/ui/form_registry.h"
#include "core/forward.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;

namespace refdata {

// What callers tell the picker before showing it, and what it leaves behind.
struct GoodsPickerState {
    bool stockedOnlyRequest = false;     // the next showing lists "S" groups only
    bool nonStockedOnlyRequest = false;  // ... every group but "S"
    int newGoodsGroup = 0;               // the group a new item starts in
    QString lastPickedCode;
};
GoodsPickerState &goodsPickerState();

class GoodsPickerWindow : public QWidget, public core::ReopenableWindow {
    Q_OBJECT
public:
    explicit GoodsPickerWindow(QWidget *parent = nullptr);
    ~GoodsPickerWindow() override;
    // A later pick shows the open picker for the request's PickTarget.
    void reopen(const core::OpenRequest &request) override;
    // The request's GoodsPickerRequest, for the showing that follows.
    void takeRequest(const core::OpenRequest &request);

    core::TDBSortGrid *groupGrid() const { return groups_; }
    core::TDBSortGrid *goodsGrid() const { return goods_; }
    QCheckBox *allBox() const { return all_; }

    // Shows the picker for the control (activation: requests consumed, tables
    // reopened when the data folder changed).
    void showFor(QWidget *target);
    // Chooses the current goods item; Esc drops the choice.
    void choose();
    void dropChoice();
    // Closes both tables; the next showing reopens them.
    void closeTables();
    // "Nauja" and "Koreguoti": the goods card for the target.
    void newGoodsItem();
    void editGoodsItem();
    // A grid takes the focus: it is drawn flat in a light colour with its
    // search panel, the other raised with its search emptied and hidden.
    void enterGrid(core::TDBSortGrid *grid);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void openTables();
    void groupChanged();
    void applyGoodsFilter();

    QString folder_;
    std::unique_ptr<db::Table> groupTable_;
    std::unique_ptr<db::Table> goodsTable_;
    core::TDataSource *groupSource_ = nullptr;
    core::TDataSource *goodsSource_ = nullptr;
    core::TDBSortGrid *groups_ = nullptr;
    core::TDBSortGrid *goods_ = nullptr;
    core::TSearchPanel *groupSearch_ = nullptr;
    core::TSearchPanel *goodsSearch_ = nullptr;
    QCheckBox *all_ = nullptr;
    QPointer<QWidget> target_;
    int closerId_ = 0;
};

GoodsPickerWindow &goodsPicker();
void registerGoodsPickerWindow(core::FormRegistry &registry);

}  // namespace refdata
