// Start-up of the mail sender: the argument, and where html.ini lives.
#pragma once

#include <QString>
#include <QStringList>

namespace mailer {

// The arguments after the program name joined with one blank and trimmed: a
// data folder with blanks that the caller's command line split arrives whole.
QString joinArguments(const QStringList &arguments);

struct Startup {
    QString suffix;        // document kind: "", "1", "2", ...
    QString dataFolder;    // empty when the argument has one character or none
    QString settingsPath;  // the html.ini in use
};

// Splits the argument and finds html.ini: <data folder>/ini/html.ini (the
// "ini" subfolder made when missing, and then given a copy of the per-user
// html.ini), else html.ini in userConfigFolder.
Startup resolveStartup(const QString &argument, const QString &userConfigFolder);

}  // namespace mailer
