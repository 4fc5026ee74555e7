// The hand-over to the mail sender Kurjos, a program of its own beside this
// one: the e-mail folder (and, for a kind that brings them, its server,
// sender and subject) in the html.ini it reads, and its start with the
// document kind and the data folder. The sales invoices' e-mail (kinds "1"
// and "2") and the debt reminders (kind "3") hand their files over here.
#pragma once

#include <QChar>
#include <QList>
#include <QPair>
#include <QString>

namespace core {

// The mail sender beside the program's own binary, by absolute path.
QString MailSenderProgram();
// The kind followed by the data folder: the one argument it receives.
QString MailSenderArgument(QChar kind, const QString &dataFolder);
// Starts it through the program's launcher; false when it did not start.
bool StartMailSender(QChar kind, const QString &dataFolder);
// Hands the e-mail folder to the mail sender before it starts: its setting
// "Katalogas" in the html.ini it will read (<data folder>/ini, made as the
// sender makes it, from the user's own html.ini), for the document kind, or
// for the kinds not begun yet. smtp: keys of the kind's own "SMTP<kind>"
// section written in the same locked update (a kind with its own server is
// begun). False when html.ini could not be written.
bool HandMailFolderToSender(QChar kind, const QString &dataFolder, const QString &mailFolder,
                            const QList<QPair<QString, QString>> &smtp = {});

}  // namespace core
