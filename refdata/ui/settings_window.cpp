/*
 * Closes a settings window either through a successful save or through the question about unsaved
 * edits.
 */
#include "refdata/ui/settings_window.h"

#include "core/dictionary/pending_changes.h"
#include "refdata/ui/window_parts.h"

#include <QCloseEvent>

namespace refdata {

void SettingsWindow::GeraiClick() {
    if (!save()) return;
    // Set before close(), because closeEvent() runs inside it and would otherwise ask about edits
    // while modified_ is still true.
    closing_ = true;
    close();
}

std::array<bool, core::RecordActionCount> SettingsWindow::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNutraukti});
}

core::ToolbarState SettingsWindow::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionNutraukti});
}

void SettingsWindow::closeEvent(QCloseEvent *event) {
    // An unmodified window closes without a question.
    if (!closing_ && modified_ && !core::resolvePendingChanges(6, [this] { return save(); })) {
        event->ignore();  // "Atsisakyti", or a refused save, stays
        return;
    }
    closing_ = true;
    event->accept();
}

}  // namespace refdata
