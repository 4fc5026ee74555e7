// TPasPirkSask: the clients by bank account, which the receipt window shows
// when '*' of the numeric keypad is released in its client-account edit and
// then reads the chosen client from. Hides when it loses activation.
#pragma once

#include "core/ui/form_registry.h"
#include "core/widgets/pickers.h"

#include <QString>

#include <memory>

namespace payments {

class TPasPirkSask : public core::PickerWindowBase, public core::ReopenableWindow {
    Q_OBJECT
public:
    TPasPirkSask();
    ~TPasPirkSask() override;
    void chooseCurrent() override;
    // Shown again: the clients read afresh.
    void reopen(const core::OpenRequest &) override { open(); }
    // The client code and name of the last choice; the code is emptied when
    // the window is left with Escape or the keypad '-'.
    QString pickedAccountClient() const { return pickedClient_; }
    QString pickedAccountClientName() const { return pickedClientName_; }

protected:
    void fill() override;
    void releaseData() override;
    bool hidesOnDeactivation() const override { return true; }
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    std::unique_ptr<db::Table> table_;
    QString pickedClient_, pickedClientName_;
};

// The window, created on first use; freed at the program's end.
TPasPirkSask &clientAccountPicker();
// Registers it by class name ("F").
void registerClientAccountPicker(core::FormRegistry &registry);

}  // namespace payments
