// The window TfPardTvirt over ServiceApproval: the period, the list of the
// period's service invoices with their ticks, the filter and search over it,
// and "Gerai", which approves the ticked ones. The model does the work.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "sales/approval/service_approval.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

namespace sales {

inline constexpr char kApprovalWindowClass[] = "TfPardTvirt";

class TfPardTvirt : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfPardTvirt(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TfPardTvirt() override;

    ServiceApproval &approval() { return approval_; }
    core::TickedListModel *rowsModel() const { return rows_; }

    QLineEdit *EditLaikotarpis = nullptr;
    core::TFilterButton *FilterButton1 = nullptr;
    core::TFindButton *FindButton1 = nullptr;
    QTableView *SMDBGrid1 = nullptr;

    // The period edit was left: the list is built when its text changed.
    void PeriodLeft();
    // "Gerai": approves the ticked invoices; closes the window on success.
    void ApproveInvoices();

    void recordOk() override { ApproveInvoices(); }
    QSize sizeHint() const override { return {680, 420}; }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void build();
    void refreshRows();
    void updateToolbar();
    void showFound();
    ServiceApproval approval_;
    std::unique_ptr<db::Table> view_;  // the filter's and search's cursor on the list
    core::TickedListModel *rows_ = nullptr;
};

void registerApprovalWindow(core::FormRegistry &registry);

}  // namespace sales
