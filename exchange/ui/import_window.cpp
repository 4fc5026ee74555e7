#include "exchange/ui/import_window.h"

#include "core/session_state.h"
#include "core/ui/form_registry.h"

#include <QCloseEvent>

namespace exchange {

ImportWindow::ImportWindow(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : QWidget(parent), dataFolder_(dataFolder), pdbPath_(pdbPath) {}

void ImportWindow::writeSettings() {
    if (settingsWritten_ || pdbPath_.isEmpty()) return;
    settingsWritten_ = true;
    ini::IniFile::Changes c;
    settingsChanges(c);
    ini::IniFile f(pdbPath_);
    (void)f.update(c);
}

void ImportWindow::closeEvent(QCloseEvent *e) {
    writeSettings();
    QWidget::closeEvent(e);
}

void registerImportWindow(core::FormRegistry &registry, const QString &className,
                          ImportWindow *(*make)(const QString &dataFolder, const QString &pdbPath)) {
    registry.registerForm(className, core::FormKind::F,
                          [make](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = make(core::session().dataFolder, core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace exchange
