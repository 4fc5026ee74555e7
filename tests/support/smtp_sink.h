// A small SMTP server for tests: listens on 127.0.0.1 at a free port in a
// thread of its own, records every mail, and can refuse a recipient or drop
// the line.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace testsupport {

struct SinkMail {
    QString from;          // envelope sender
    QStringList rcpt;      // envelope recipients
    QByteArray data;       // the message as received (dot-unstuffed)

    QString header(const QString &name) const;  // first header of that name, unfolded
    // The MIME parts decoded: file name ("" for the text part) and content.
    struct Part {
        QString fileName;
        QByteArray content;
    };
    QList<Part> parts() const;
    QString body() const;           // the text part
    QStringList attachmentNames() const;
};

// Decodes RFC 2047 encoded words.
QString decodeWords(const QString &text);

class SmtpSink {
public:
    SmtpSink();
    ~SmtpSink();
    quint16 port() const;
    QString address() const;  // "127.0.0.1:<port>"

    // A recipient (compared without case) answered with 550.
    void refuse(const QString &recipient);
    // The connection is closed after the greeting.
    void setDropLine(bool drop);
    // EHLO offers STARTTLS; the sink then answers the command and closes
    // the line (it speaks no TLS).
    void setOfferStartTls(bool offer);
    // Connections are taken but never answered.
    void setSilent(bool silent);
    // The data of a mail is taken, its end never answered (the mail is not
    // recorded).
    void setSilentAfterData(bool silent);
    // Every command line received, in order, over all connections.
    QList<QByteArray> commands() const;
    int startTlsRequests() const;

    QList<SinkMail> mails() const;
    int connections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace testsupport
