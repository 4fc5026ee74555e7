/*
 * Runs a scripted SMTP conversation on a loopback socket and takes the received mails apart for a
 * test's checks. The constructor starts a thread that listens and waits until it reports its port;
 * from then on the server and its sockets live in that thread. The test's thread sets switches and
 * reads records through the public methods, sharing them with the server under one mutex. The
 * second half works on the stored bytes of a mail alone: it splits head from body, finds headers
 * and cuts out the MIME parts.
 */
#include "support/smtp_sink.h"

#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <future>

namespace testsupport {

// The fields down to the connection count are shared between the test's thread and the server's
// and are touched under the mutex. The port is handed over through the promise instead.
struct SmtpSink::Impl : QThread {
    mutable QMutex mutex;
    QList<SinkMail> mails;
    QSet<QString> refused;
    bool dropLine = false;
    bool offerTls = false;
    bool silent = false;
    bool silentAfterData = false;
    QList<QByteArray> commands;
    int tlsRequests = 0;
    int connections = 0;
    quint16 port = 0;
    std::promise<quint16> ready;

    void run() override {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            // Port 0 reports the failure; without a value here the constructor would wait forever.
            ready.set_value(0);
            return;
        }
        // The server is the context object, not this: the QThread object belongs to the thread
        // that created it, and the handler has to run in the thread of the sockets.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket *s = server.nextPendingConnection())
                serve(s);
        });
        ready.set_value(server.serverPort());
        exec();
    }

    void serve(QTcpSocket *socket) {
        bool drop;
        {
            QMutexLocker lock(&mutex);
            ++connections;
            // Read once as the connection arrives, so a later setDropLine affects new connections
            // only.
            drop = dropLine;
            if (silent)
                return;  // the server deletes the socket at the end
        }
        socket->write("220 sink ESMTP\r\n");
        if (drop) {
            socket->flush();
            socket->disconnectFromHost();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            return;
        }
        struct State {
            QByteArray buffer;
            bool inData = false;
            SinkMail mail;
        };
        // Shared with the readyRead handler, which keeps it alive as long as the connection; each
        // connection so builds its own mail.
        auto state = std::make_shared<State>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, state] {
            state->buffer += socket->readAll();
            // One readyRead may bring several lines or a piece of one. "NOOP\r\nQU" answers NOOP
            // and keeps "QU" in the buffer until the rest arrives.
            for (;;) {
                const qsizetype eol = state->buffer.indexOf("\r\n");
                if (eol < 0)
                    return;
                QByteArray line = state->buffer.left(eol);
                state->buffer.remove(0, eol + 2);
                if (state->inData) {
                    // Tested before the dot is unstuffed, as a text line consisting of one dot
                    // arrives as "..".
                    if (line == ".") {
                        state->inData = false;
                        {
                            QMutexLocker lock(&mutex);
                            if (silentAfterData)
                                return;  // the end of the data is never answered
                            // Recorded before the 250 is written, so a client that has seen the
                            // reply finds its mail in mails().
                            mails.append(state->mail);
                        }
                        state->mail = SinkMail();
                        socket->write("250 OK queued\r\n");
                    } else {
                        // The sender doubles a leading dot: "..x" is stored as ".x".
                        if (line.startsWith('.'))
                            line.remove(0, 1);
                        state->mail.data += line + "\r\n";
                    }
                    continue;
                }
                {
                    QMutexLocker lock(&mutex);
                    commands.append(line);
                }
                const QByteArray verb = line.left(4).toUpper();
                // The address between the angle brackets, without parameters after it: "MAIL
                // FROM:<x> SIZE=10" gives "x". An empty "<>" or missing brackets give an empty
                // string.
                const auto angle = [&line] {
                    const qsizetype a = line.indexOf('<');
                    const qsizetype b = line.lastIndexOf('>');
                    return a >= 0 && b > a ? QString::fromUtf8(line.mid(a + 1, b - a - 1)) : QString();
                };
                if (verb == "EHLO") {
                    bool tls;
                    {
                        QMutexLocker lock(&mutex);
                        tls = offerTls;
                    }
                    // A hyphen after the code announces another line and a space marks the last,
                    // so the SIZE line has to stay at the end.
                    socket->write(tls ? "250-sink\r\n250-STARTTLS\r\n250 SIZE 100000000\r\n"
                                      : "250-sink\r\n250-8BITMIME\r\n250 SIZE 100000000\r\n");
                } else if (line.toUpper() == "STARTTLS") {
                    {
                        // Counted whether or not EHLO offered it, so a client that tries STARTTLS
                        // unasked shows too.
                        QMutexLocker lock(&mutex);
                        ++tlsRequests;
                    }
                    socket->write("220 Ready to start TLS\r\n");
                    socket->flush();
                    socket->disconnectFromHost();
                    return;
                } else if (verb == "HELO" || verb == "NOOP") {
                    socket->write("250 OK\r\n");
                } else if (verb == "RSET") {
                    state->mail = SinkMail();
                    socket->write("250 OK\r\n");
                } else if (verb == "MAIL") {
                    // A new MAIL discards whatever an unfinished one had collected.
                    state->mail = SinkMail();
                    state->mail.from = angle();
                    socket->write("250 OK\r\n");
                } else if (verb == "RCPT") {
                    const QString to = angle();
                    bool refuse;
                    {
                        QMutexLocker lock(&mutex);
                        // The set holds lower case, so the lookup does too. A refused recipient
                        // stays out of rcpt, while the mail can go on with the others.
                        refuse = refused.contains(to.toLower());
                    }
                    if (refuse) {
                        socket->write("550 No such user\r\n");
                    } else {
                        state->mail.rcpt.append(to);
                        socket->write("250 OK\r\n");
                    }
                } else if (verb == "DATA") {
                    state->inData = true;
                    socket->write("354 Go ahead\r\n");
                } else if (verb == "QUIT") {
                    socket->write("221 Bye\r\n");
                    socket->disconnectFromHost();
                    return;
                } else {
                    socket->write("502 Not implemented\r\n");
                }
            }
        });
    }
};

// Returns only once the server is listening or has failed, so port() is final from the start and
// needs no lock.
SmtpSink::SmtpSink() : d(std::make_unique<Impl>()) {
    auto f = d->ready.get_future();
    d->start();
    d->port = f.get();
}

// The wait keeps Impl alive until run() has returned and its local server has been destroyed in
// its own thread.
SmtpSink::~SmtpSink() {
    d->quit();
    d->wait();
}

quint16 SmtpSink::port() const { return d->port; }
QString SmtpSink::address() const { return QStringLiteral("127.0.0.1:%1").arg(d->port); }

void SmtpSink::refuse(const QString &recipient) {
    QMutexLocker lock(&d->mutex);
    d->refused.insert(recipient.toLower());
}

void SmtpSink::setDropLine(bool drop) {
    QMutexLocker lock(&d->mutex);
    d->dropLine = drop;
}

void SmtpSink::setOfferStartTls(bool offer) {
    QMutexLocker lock(&d->mutex);
    d->offerTls = offer;
}

void SmtpSink::setSilent(bool silent) {
    QMutexLocker lock(&d->mutex);
    d->silent = silent;
}

void SmtpSink::setSilentAfterData(bool silent) {
    QMutexLocker lock(&d->mutex);
    d->silentAfterData = silent;
}

// The copy is made under the lock, so the caller can go through it while the server goes on
// recording.
QList<QByteArray> SmtpSink::commands() const {
    QMutexLocker lock(&d->mutex);
    return d->commands;
}

int SmtpSink::startTlsRequests() const {
    QMutexLocker lock(&d->mutex);
    return d->tlsRequests;
}

QList<SinkMail> SmtpSink::mails() const {
    QMutexLocker lock(&d->mutex);
    return d->mails;
}

int SmtpSink::connections() const {
    QMutexLocker lock(&d->mutex);
    return d->connections;
}

// ---------------------------------------------------------------- parsing

namespace {

// Header block and body of a message or part.
std::pair<QByteArray, QByteArray> splitHead(const QByteArray &data) {
    // Without a blank line everything counts as head and the body is empty.
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return {data, QByteArray()};
    return {data.left(end), data.mid(end + 4)};
}

QString headerOf(const QByteArray &head, const QString &name) {
    // A folded header goes on in a line starting with a blank or tab; joining these first lets the
    // loop take one line per header.
    QByteArray unfolded = head;
    unfolded.replace("\r\n ", " ").replace("\r\n\t", " ");
    for (const QByteArray &line : unfolded.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        const qsizetype colon = l.indexOf(':');
        if (colon > 0 && QString::fromLatin1(l.left(colon)).compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(l.mid(colon + 1)).trimmed();
    }
    return QString();
}

// The value with or without quotes, up to a quote or semicolon: boundary="b1" gives b1.
QString parameter(const QString &header, const QString &name) {
    const QRegularExpression re(name + QStringLiteral("=\"?([^\";]*)\"?"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(header);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

// Bytes are gathered over the whole text and decoded as UTF-8 once at the end, so a character
// split between two encoded words comes out whole. The charset named in a word is not consulted.
// "=?UTF-8?Q?a_b?= =?UTF-8?Q?=21?=" gives "a b!".
QString decodeWords(const QString &text) {
    static const QRegularExpression word(QStringLiteral("=\\?([^?]+)\\?([BbQq])\\?([^?]*)\\?="));
    // Blanks between adjacent encoded words are not part of the text.
    QString joined = text;
    joined.replace(QRegularExpression(QStringLiteral("\\?=\\s+=\\?")), QStringLiteral("?==?"));
    QByteArray out;
    qsizetype pos = 0;
    auto it = word.globalMatch(joined);
    while (it.hasNext()) {
        const auto m = it.next();
        out += joined.mid(pos, m.capturedStart() - pos).toUtf8();
        const QByteArray payload = m.captured(3).toLatin1();
        // Q encoding is percent encoding with '=' as the escape. Underscores become blanks before
        // decoding, so that an encoded "=5F" stays an underscore.
        if (m.captured(2).toUpper() == QLatin1String("B"))
            out += QByteArray::fromBase64(payload);
        else
            out += QByteArray::fromPercentEncoding(QByteArray(payload).replace('_', ' '), '=');
        pos = m.capturedEnd();
    }
    out += joined.mid(pos).toUtf8();
    return QString::fromUtf8(out);
}

// Encoded words are returned as they stand; decodeWords turns them into text.
QString SinkMail::header(const QString &name) const { return headerOf(splitHead(data).first, name); }

// A mail without a boundary gives no parts, and so an empty body() too. Text ahead of the first
// marker is skipped.
QList<SinkMail::Part> SinkMail::parts() const {
    QList<Part> out;
    const auto [head, body] = splitHead(data);
    const QString boundary = parameter(headerOf(head, QStringLiteral("Content-Type")), QStringLiteral("boundary"));
    if (boundary.isEmpty())
        return out;
    const QByteArray marker = "--" + boundary.toLatin1();
    QList<QByteArray> chunks;
    qsizetype pos = body.indexOf(marker);
    while (pos >= 0) {
        const qsizetype start = pos + marker.size();
        // Two hyphens after the marker close the last part.
        if (body.mid(start, 2) == "--")
            break;
        const qsizetype next = body.indexOf(marker, start);
        if (next < 0)
            break;
        // With marker "--b" and body "--b\r\nX\r\n--b--", start is 3 and next is 8, so one byte
        // from position 5 is taken: "X".
        chunks.append(body.mid(start + 2, next - start - 2 - 2));  // less the CR LF around
        pos = next;
    }
    for (const QByteArray &chunk : chunks) {
        const auto [ph, pb] = splitHead(chunk);
        Part part;
        part.fileName = parameter(headerOf(ph, QStringLiteral("Content-Disposition")), QStringLiteral("filename"));
        const QString encoding = headerOf(ph, QStringLiteral("Content-Transfer-Encoding")).toLower();
        // Base64 comes in lines, whose breaks are removed before decoding; a part in another
        // encoding keeps its bytes as received.
        if (encoding == QLatin1String("base64"))
            part.content = QByteArray::fromBase64(QByteArray(pb).replace("\r\n", ""));
        else
            part.content = pb;
        out.append(part);
    }
    return out;
}

QString SinkMail::body() const {
    for (const Part &p : parts())
        if (p.fileName.isEmpty())
            return QString::fromUtf8(p.content);
    return QString();
}

QStringList SinkMail::attachmentNames() const {
    QStringList names;
    for (const Part &p : parts())
        if (!p.fileName.isEmpty())
            names.append(p.fileName);
    return names;
}

}  // namespace testsupport
