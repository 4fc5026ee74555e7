// TPoFSutartSar: the list of the contracts or orders of one kind, every
// version a row; it opens the contract or order editor on the current row
// or on a new record, and deletes every shown record after
// TPoFPasalinimasDlg. TPoFSutRusys: the contract and order kinds.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/forward.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class QLineEdit;

namespace contracts {

class ContractLookups;

class TPoFSutartSar : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TPoFSutartSar(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TPoFSutartSar() override;

    int kind() const { return kind_; }
    core::TDBSortGrid *grid() const { return grid_; }
    db::Table *table() const { return table_.get(); }
    // Gerai: the editor on the current row (or a new record).
    void Gerai(bool newRecord = false);
    // "Pašalinti matomus įrašus".
    void SpeedButton1Click();

    void recordOk() override { Gerai(); }
    void recordNew() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void reload();
    int kind_ = 0;
    std::unique_ptr<db::Table> table_;
    std::unique_ptr<ContractLookups> lookups_;
    core::TDataSource *source_ = nullptr;
    core::TDBSortGrid *grid_ = nullptr;
    int listener_ = 0;
};

// "Įrašų šalinimas": confirmed by OK with "taip" typed.
class TPoFPasalinimasDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPoFPasalinimasDlg(QWidget *parent = nullptr);
    QLineEdit *EditTaip = nullptr;
    bool confirmed() const;
};

void registerContractLists(core::FormRegistry &registry);

}  // namespace contracts
