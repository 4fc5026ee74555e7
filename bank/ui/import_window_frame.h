// What the bank's file import windows share toward the record toolbar:
// "Nutraukti" their only action, closing the window; and the file chooser and
// progress window the tests put in place of the dialogs.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QString>

#include <functional>
#include <memory>

namespace bank {

class ImportWindowFrame : public core::RecordWindow {
public:
    ImportWindowFrame(QWidget *window, const char *formName, const QString &dataFolder, const QString &pdbPath);

    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QString::fromLatin1(formName_); }

    std::function<QString(const QString &start)> chooseFile;
    // The progress window by default.
    std::function<std::unique_ptr<core::WorkProgress>()> progress;

protected:
    // The browse button's work: the file chosen from the edit's text, or
    // from the folder of the edit's file, into the edit.
    void browseFrom(QLineEdit *file);
    void browseInFolderOf(QLineEdit *file);

    const QString dataFolder_;
    const QString pdbPath_;  // the settings file

private:
    QWidget *window_;
    const char *formName_;
};

}  // namespace bank
