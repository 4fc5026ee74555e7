// The lot chooser TfPasKain ("Prekės(atsargos) likutis") and the sale-price
// chooser TPoFPasir ("Pasirinkti pardavimo kainą"): one window each, shown
// for the window that asked (the request's PickTarget) and hidden after a
// choice, which goes back to that window as a reopen carrying
// stock::ChosenValues. Nothing is left in shared state.
#pragma once

#include "core/ui/form_registry.h"
#include "core/widgets/pickers.h"
#include "stock/lot_choosers.h"
#include "core/ui/widgets_forward.h"

#include <memory>

namespace stock {

class TfPasKain : public core::PickerWindowBase, public core::ReopenableWindow {
    Q_OBJECT
public:
    TfPasKain();
    LotChooserModel &chooser() { return *chooser_; }
    QLineEdit *EditKiekis = nullptr;  // "Nurašyti:"
    QLabel *TotalLabel = nullptr;     // "Iš viso:"
    // ChooseLot for the request: goods DocumentToOpen, department RecordKey,
    // lot mode for RequestedWindowKind 1.
    void reopen(const core::OpenRequest &request) override;
    void chooseCurrent() override;

protected:
    void fill() override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    bool wasActive_ = false;
    // Made for the open database at a reopen (its work tables live in its work folder).
    std::unique_ptr<LotChooserModel> chooser_;
    bool taking_ = false;
};

class TPoFPasir : public core::PickerWindowBase, public core::ReopenableWindow {
    Q_OBJECT
public:
    TPoFPasir();
    SalePriceChooserModel &chooser() { return chooser_; }
    QLineEdit *EditBasic = nullptr;  // "Pagrindinė kaina:"
    QLabel *BasicLabel = nullptr;
    void reopen(const core::OpenRequest &request) override;
    void chooseCurrent() override;

protected:
    void fill() override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    SalePriceChooserModel chooser_;
    bool basicFocused_ = false;
    bool wasActive_ = false;
};

TfPasKain &lotChooser();
TPoFPasir &salePriceChooser();
void registerChooserWindows(core::FormRegistry &registry);

}  // namespace stock
