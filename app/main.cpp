// Tarvel: the program entry. Refuses narrow screens, keeps one copy per user,
// registers the window classes, shows the splash while the main window is
// made, and runs the message loop; the database is chosen and opened at the
// main window's first activation.
#include "app/module_hooks.h"
#include "core/dates.h"
#include "core/dialogs.h"
#include "core/error_messages.h"
#include "core/form_registry.h"
#include "core/messages.h"
#include "core/widgets/modules_panel.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "core/main_window.h"
#include "core/prompter.h"
#include "core/startup.h"
#include "platform/db/db.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {

// Errors thrown out of an event handler end here instead of ending the program.
class TarvelApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            core::HandleApplicationError(e);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char **argv) {
    TarvelApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen && !core::screenWidthAccepted(screen->geometry().width())) {
        core::prompter().message(core::MessageKind::Error, QStringLiteral("Rozarera"),
                                 core::narrowScreenText());
        return 0;
    }

    core::SingleInstanceGuard guard;
    if (core::singleInstanceWanted(arguments) && !guard.acquire())
        return 0;

    core::DialogPrompter dialogPrompter;
    core::setPrompter(&dialogPrompter);
    core::registerStandardFormNames();
    installModuleHooks();

    auto *splash = new core::TfrmSplash;
    splash->lblVersion->setText(QStringLiteral("v. 4.48"));
    splash->show();
    splash->setProgress(0);
    QApplication::setApplicationName(QStringLiteral("Rozarera"));

    core::TPforma mainWindow;
    core::createSharedDialogs();
    core::dialogHooks().normalizeDate = core::NormalizeDateToDotFormat;
    core::messageHooks().activeWindowCaption = [&mainWindow] {
        return core::mdiChildCaption(mainWindow.mdiArea());
    };
    mainWindow.setArguments(arguments);
    for (int progress : {10, 20, 30, 40, 50, 60, 70, 90, 100})
        splash->setProgress(progress);
    delete splash;

    QObject::connect(&guard, &core::SingleInstanceGuard::activateRequested, &mainWindow, [&] {
        core::bringToFront(&mainWindow);
    });
    QObject::connect(&mainWindow, &core::TPforma::noDatabaseChosen, &app, &QApplication::quit,
                     Qt::QueuedConnection);

    mainWindow.show();
    // Shown where the database's settings put it when the database opens.
    if (core::createModulePanel(&mainWindow))
        core::installModulePanelDoubleClick(&mainWindow);
    // Without a window manager the window may never be activated.
    QTimer::singleShot(0, &mainWindow, [&] { mainWindow.activateGuarded(); });
    const int rc = app.exec();
    core::destroyPickListWindow();
    core::destroyPickerWindows();
    core::destroyModulePanel();
    db::shutdown();
    return rc;
}
