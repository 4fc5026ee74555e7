// One mail over SMTP (libcurl): no login, STARTTLS when the server offers it
// (certificate checked), plain otherwise.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

namespace mailer {

struct Attachment {
    QString path;  // the file sent
    QString name;  // the name the recipient sees
};

struct Mail {
    QString server;  // "host" (port 25) or "host:port"
    QString fromName;
    QString from;
    QStringList recipients;  // all plain recipients
    QString subject;
    QString body;
    QList<Attachment> attachments;
};

struct SmtpTimeouts {
    int connectSeconds = 30;
    int totalSeconds = 600;
    // The longest wait for one answer of the server (also the one after the
    // data); never longer than the total.
    int responseSeconds = 60;
};

// The subject or a display name as RFC 2047 encoded words (UTF-8, base64).
QByteArray encodedWords(const QString &text);

// True when the server took the mail; else *error says why: the server's
// answer when it refused, else what failed. A set cancel flag ends the
// transfer at once.
bool sendMail(const Mail &mail, const SmtpTimeouts &timeouts, QString *error,
              const std::atomic<bool> *cancel = nullptr);

}  // namespace mailer
