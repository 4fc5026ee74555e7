// TPoFPasirSutart: the contract and order picker. The newest unsettled
// versions of a kind (and those marked for both sides), for the calling
// document's client when one is given; Enter or a double click writes the
// chosen number into the caller's edit or grid cell. It closes itself when
// it loses the focus.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/forward.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;

namespace contracts {

class ContractLookups;

class TPoFPasirSutart : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TPoFPasirSutart(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TPoFPasirSutart() override;

    core::TDBSortGrid *grid() const { return grid_; }
    QCheckBox *allRecords() const { return all_; }
    // Pasirinkti: the current row's number into the target; the picker closes.
    void Pasirinkti();

    void recordOk() override { Pasirinkti(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void applyFilter();
    int kind_ = 0;
    int client_ = 0;
    bool hasClient_ = false;
    QPointer<QObject> target_;
    std::unique_ptr<db::Table> table_;
    std::unique_ptr<ContractLookups> lookups_;
    core::TDataSource *source_ = nullptr;
    core::TDBSortGrid *grid_ = nullptr;
    QCheckBox *all_ = nullptr;
    bool chosen_ = false;
    bool wasActive_ = false;
};

// The picker's title by kind; "Klaida" outside 0-3.
QString contractPickerTitle(int kind);

void registerContractPicker(core::FormRegistry &registry);

}  // namespace contracts
