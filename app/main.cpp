// Tarvel: the program entry. A batch command on the command line runs
// without windows and ends the program (core/batch.h). Otherwise refuses
// narrow screens, keeps one copy per user, removes what a run that did not
// end normally left in the cache folder, registers the window classes,
// shows the splash while the main window is made, and runs the message loop;
// the database is chosen and opened at the main window's first activation.
#include "app/modules/subsystem_modules.h"
#include "core/batch.h"
#include "core/big_buffer.h"
#include "core/ui/asking_child.h"
#include "core/ui/dialogs.h"
#include "core/ui/frame_module.h"
#include "core/ui/message_box_prompter.h"
#include "core/error_messages.h"
#include "core/ui/form_registry.h"
#include "core/messages.h"
#include "core/widgets/modules_panel.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "core/ui/main_window.h"
#include "core/prompter.h"
#include "core/ui/startup.h"
#include "core/ui/window_teardown.h"
#include "maintenance/structure_file.h"
#include "platform/db/engine.h"

#include <QApplication>
#include <QCoreApplication>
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

QStringList commandLine(int argc, char **argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Before any window or display: no screen check, and the single-instance
// guard is neither taken nor obeyed (a copy that gave way would report a job
// that never ran as done). The window layer's module is left out, so no
// service reaches a window through its hooks.
int runBatch(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    core::BatchPrompter batchPrompter;
    core::setDefaultPrompter(&batchPrompter);
    maintenance::RemoveStaleStructureFolders();
    app::registerSubsystemModules();
    core::registerBatchJobs();
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const int rc = core::RunBatchCommand(arguments);
    db::shutdown();
    core::setDefaultPrompter(nullptr);
    return rc;
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);
    if (core::findBatchCommand(commandLine(argc, argv)))
        return runBatch(argc, argv);
    TarvelApplication app(argc, argv);
    // Qt's own dialogs and buttons in Lithuanian, before any window.
    core::installQtTranslation(app);
    // No window's slots run once its own part is destroyed.
    core::guardWindowTeardowns();
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    core::installMessageBoxPrompter();

    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen && !core::screenWidthAccepted(screen->geometry().width())) {
        core::prompter().message(core::MessageKind::Error, QStringLiteral("Rozarera"),
                                 core::narrowScreenText());
        return 0;
    }

    core::SingleInstanceGuard guard;
    if (core::singleInstanceWanted(arguments) && !guard.acquire())
        return 0;
    // What a run that did not end normally left in the cache folder.
    maintenance::RemoveStaleStructureFolders();

    core::DialogPrompter dialogPrompter;
    core::setPrompter(&dialogPrompter);
    core::registerStandardFormNames();
    // The window layer first, then the subsystems.
    core::registerModule(std::make_unique<core::FrameModule>());
    app::registerSubsystemModules();
    core::startModules();

    auto *splash = new core::TfrmSplash;
    splash->lblVersion->setText(QStringLiteral("v. 4.48"));
    splash->show();
    splash->setProgress(0);
    QApplication::setApplicationName(QStringLiteral("Rozarera"));

    core::TPforma mainWindow;
    core::createSharedDialogs();
    core::messageHooks().activeWindowCaption = [&mainWindow] {
        return core::askingChildCaption(mainWindow.mdiArea());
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
