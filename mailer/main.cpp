// Kurjos: mails the invoice files that Tarvel prepares.
#include "mailer/mailer_model.h"
#include "mailer/startup.h"
#include "mailer/ui/mailer_window.h"
#include "platform/db/engine.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

// Resolves the start-up argument against the per-user config folder, then runs the window over one
// model until the event loop ends. The inner block fixes the end: window, model and messenger are
// destroyed, in that order, before db::shutdown runs.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kurjos"));
    const QString config =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("Kurjos"));
    const QString data =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Kurjos"));
    QDir().mkpath(config);
    const mailer::Startup startup =
        mailer::resolveStartup(mailer::joinArguments(QCoreApplication::arguments().mid(1)), config);
    int rc = 0;
    {
        mailer::BoxMessenger messenger;
        mailer::MailerModel model(startup, messenger, data);
        mailer::MailerWindow window(model);
        // The model needs the messenger and the window needs the model, so the parent can only be
        // set here.
        messenger.setParent(&window);
        window.show();
        rc = app.exec();
    }
    db::shutdown();
    return rc;
}
