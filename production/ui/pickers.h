// The production pickers: accounts or clients (TGamSas1), stocked goods
// (TGamMedAt), goods groups leading to their goods (TGamlent) and the chart of
// accounts (TGamSasAt). Each hands its choice back to the asking window as
// production::ProductionPickResult (a cancel hands back Picked false).
#pragma once

#include "core/ui/form_registry.h"
#include "core/widgets/pickers.h"
#include "production/pick_result.h"
#include "core/ui/widgets_forward.h"
#include "platform/forward.h"

#include <memory>

namespace production {

// A picker over one table of the data folder in one of its orders.
class ProductionPicker : public core::PickerWindowBase, public core::ReopenableWindow {
    Q_OBJECT
public:
    ProductionPicker(const QString &objectName, const QString &caption);
    ~ProductionPicker() override;
    // "Nutraukti": Picked false handed back.
    void cancel();

protected:
    void handBack(const ProductionPickResult &result);
    // The table shown in the index's order (empty: the primary).
    void showTable(const QString &table, const QString &index, const QList<core::GridColumn> &columns,
                   const QStringList &extraFields = {});
    db::Table *table() const { return table_.get(); }
    void fill() override {}
    void releaseData() override {}
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

    int kind_ = 0;
    std::unique_ptr<db::Table> table_;
    bool handed_ = false;
};

class TGamSas1 : public ProductionPicker {
    Q_OBJECT
public:
    TGamSas1();
    void reopen(const core::OpenRequest &request) override;
    void chooseCurrent() override;
    // Sort 1 by code, 6 by name (SetPickerSortOrder); FindNearestByText.
    void SetPickerSortOrder(int sort);
    void FindNearestByText(const QString &text);
    QLineEdit *searchEdit() const { return search_; }

private:
    int mode_ = 1;
    QLineEdit *search_ = nullptr;
};

class TGamMedAt : public ProductionPicker {
    Q_OBJECT
public:
    TGamMedAt();
    void reopen(const core::OpenRequest &request) override;
    void chooseCurrent() override;
};

class TGamlent : public ProductionPicker {
    Q_OBJECT
public:
    TGamlent();
    // A pick request of its own (the first) or the materials picker's choice.
    void reopen(const core::OpenRequest &request) override;
    void chooseCurrent() override;

private:
    QPointer<QWidget> caller_;
};

class TGamSasAt : public ProductionPicker {
    Q_OBJECT
public:
    TGamSasAt();
    void reopen(const core::OpenRequest &request) override;
    void chooseCurrent() override;
};

void registerPickerWindows(core::FormRegistry &registry);

}  // namespace production
