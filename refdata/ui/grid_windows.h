// The VAT rates window "TPVMForm" and the currencies window "TValiuta".
#pragma once

#include "core/ui/grid_dictionary_window.h"
#include "refdata/currencies.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

class QPushButton;

namespace refdata {

// The VAT rates window over its model (made in the data folder).
core::GridDictionaryWindow *makeVatRatesWindow(const QString &folder);

// The record actions of the toolbar concern the currency grid alone; rates are deleted with
// deleteRateButton.
class TValiuta : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TValiuta(const QString &folder, QWidget *parent = nullptr);
    ~TValiuta() override;

    // The reference is valid only as long as the window, which owns the model.
    CurrenciesModel &model() { return *model_; }
    core::GridEditView *currencyGrid() const { return currencies_; }
    core::GridEditView *rateGrid() const { return rates_; }
    QPushButton *deleteRateButton() const { return deleteRate_; }

    void recordDelete() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TValiuta"); }

protected:
    void closeEvent(QCloseEvent *e) override;
    // Installed on the rates grid, to post a pending currency row before the rates are used.
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Has to exist before the two views are made, since they are given pointers to the grids
    // inside it.
    std::unique_ptr<CurrenciesModel> model_;
    core::GridEditView *currencies_ = nullptr;
    core::GridEditView *rates_ = nullptr;
    QPushButton *deleteRate_ = nullptr;
};

void registerGridWindows(core::FormRegistry &registry);

}  // namespace refdata
