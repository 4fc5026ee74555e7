/*
 * Gives import windows a shared answer to the record toolbar, with cancelling as the one offered
 * action, and shared file browsing. A derived window sets chooseFile and calls a browse method
 * with its own edit; an empty answer leaves the edit unchanged.
 */
#include "bank/ui/import_window_frame.h"

#include "bank/ui/receipt_window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/work_progress.h"

#include <QFileInfo>
#include <QLineEdit>

namespace bank {

// The form name is kept as a bare pointer, so pass a string literal or other text that outlives
// the window.
ImportWindowFrame::ImportWindowFrame(QWidget *window, const char *formName, const QString &dataFolder,
                                     const QString &pdbPath)
    : dataFolder_(dataFolder), pdbPath_(pdbPath), window_(window), formName_(formName) {
    progress = [] { return std::make_unique<core::ProgressWindowProgress>(); };
}

void ImportWindowFrame::browseFrom(QLineEdit *file) {
    const QString f = chooseFile ? chooseFile(file->text()) : QString();
    if (!f.isEmpty()) file->setText(f);
}

// Starts the chooser in the file's folder: "C:/in/a.txt" gives "C:/in". An empty edit gives an
// empty start.
void ImportWindowFrame::browseInFolderOf(QLineEdit *file) {
    const QString start = file->text().isEmpty() ? QString() : QFileInfo(file->text()).absolutePath();
    const QString chosen = chooseFile ? chooseFile(start) : QString();
    if (!chosen.isEmpty()) file->setText(chosen);
}

void ImportWindowFrame::recordCancel() { CloseWindowOf(window_); }

std::array<bool, core::RecordActionCount> ImportWindowFrame::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionNutraukti] = true;
    return a;
}

core::ToolbarState ImportWindowFrame::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionNutraukti] = 1;
    return s;
}

}  // namespace bank
