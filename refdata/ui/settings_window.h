// What the single-record settings windows TImForm, Tpirkforma and Tpardforma
// share: "Gerai" saves and closes, and a close with unsaved edits asks
// question 6 ("Taip" saves; a refused save or "Atsisakyti" keeps the window).
#pragma once

#include "core/ui/record_toolbar.h"

#include <QWidget>

class QCloseEvent;

namespace refdata {

class SettingsWindow : public QWidget, public core::RecordWindow {
public:
    using QWidget::QWidget;

    bool modified() const { return modified_; }

    // "Gerai": saves and closes; a refused save keeps the window and its edits.
    void GeraiClick();

    void recordOk() override { GeraiClick(); }
    // "Gerai" and "Nutraukti".
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    // Takes the edits into the model and saves; false when refused.
    virtual bool save() = 0;
    void closeEvent(QCloseEvent *event) override;

    bool modified_ = false;
    bool closing_ = false;  // closed after a save or a "Ne": no question
};

}  // namespace refdata
