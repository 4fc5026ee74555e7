// The commands behind the menu items of the main window (core/menu_entries.h).
// Most open a window by class name through FormRegistry, handing it the
// request the module gave; the others run an action of the main window or a
// command of the module that owns the work (core/commands.h). A command no
// module provides shows the "not available yet" message.
#pragma once

#include "core/menu_entries.h"
#include "core/open_request.h"
#include "core/ui/widgets_forward.h"

#include <QString>

#include <functional>

namespace core {

// Runs the commands for one main window.
class MenuCommands {
public:
    explicit MenuCommands(QMdiArea *area) : area_(area) {}

    void run(const MenuCommand &c);

    // Opening by class name: one window per class, brought to the front when
    // open; or a new window each time.
    QWidget *OpenFormByClassName(const OpenRequest &request);
    QWidget *CreateFormByClassName(const OpenRequest &request);
    QWidget *OpenFormByClassName(const QString &className) {
        return OpenFormByClassName(OpenRequest(className));
    }
    QWidget *CreateFormByClassName(const QString &className) {
        return CreateFormByClassName(OpenRequest(className));
    }

    // Main-window work that the commands call.
    std::function<void()> databaseSwitch;
    std::function<void()> programSettings;
    std::function<void()> closeAll;
    std::function<void()> cascade;
    std::function<void()> tileHorizontally;
    std::function<void()> tileVertically;
    std::function<void()> quit;

private:
    void runAction(const QString &id);
    void open(const MenuCommand &c);
    void runCommand(const MenuCommand &c);
    bool runModal(const QString &className, int helpContext, const QString &callerFormName = QString());
    void recalculateAll();
    void printFont();
    void helpForActiveWindow();
    int openChildCount() const;

    QMdiArea *area_;
};

}  // namespace core
