// What the file import windows share: the company's folder and settings file,
// the settings written once when the window closes (or goes away unclosed),
// and their registration by class name.
#pragma once

#include "core/ui/record_toolbar.h"
#include "platform/ini/ini_file.h"

#include <QWidget>

class QMdiArea;

namespace core {
class FormRegistry;
}

namespace exchange {

class ImportWindow : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    core::ToolbarState toolbarState() const override { return {}; }

protected:
    ImportWindow(const QString &dataFolder, const QString &pdbPath, QWidget *parent);

    // The window's remembered controls, as changes to the settings file.
    virtual void settingsChanges(ini::IniFile::Changes &c) = 0;
    // Writes them once; the derived window's destructor calls it too (a
    // window closed without a close event still keeps its settings).
    void writeSettings();
    void closeEvent(QCloseEvent *e) override;

    QString dataFolder_;
    QString pdbPath_;

private:
    bool settingsWritten_ = false;
};

// Registers an import window opened by its class name over the session's company.
void registerImportWindow(core::FormRegistry &registry, const QString &className,
                          ImportWindow *(*make)(const QString &dataFolder, const QString &pdbPath));

}  // namespace exchange
