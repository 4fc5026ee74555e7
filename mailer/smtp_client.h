// One mail over SMTP (libcurl): no login, STARTTLS when the server offers it
// (certificate checked), plain otherwise.
#pragma once

#include <QString>
#include <QStringList>

namespace mailer {

struct Mail {
    QString server;  // "host" (port 25) or "host:port"
    QString fromName;
    QString from;
    QStringList recipients;  // all plain recipients
    QString subject;
    QString body;
    QStringList attachments;  // full paths
};

struct SmtpTimeouts {
    int connectSeconds = 30;
    int totalSeconds = 600;
};

// The subject or a display name as RFC 2047 encoded words (UTF-8, base64).
QByteArray encodedWords(const QString &text);

// True when the server took the mail; else *error says why.
bool sendMail(const Mail &mail, const SmtpTimeouts &timeouts, QString *error);

}  // namespace mailer
