/*
 * Turns one Mail into a libcurl SMTP transfer, and its outcome into a bool with an error text.
 * sendMail checks addresses and attachment files first, then sets envelope, headers and MIME parts
 * on one easy handle and performs it, blocking the calling thread. Two callbacks share the
 * Transfer on its stack: one keeps the server's last refusal for the error text, the other polls
 * the cancel flag. The lists, the MIME tree and that Transfer are read by curl during the
 * transfer, so they are locals that outlive curl_easy_perform.
 */
#include "mailer/smtp_client.h"

#include "mailer/file_names.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFile>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace mailer {

namespace {

// Global initialisation may not be thread-safe and mails can run on threads of their own, so
// call_once lets one caller do it while others wait.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter {
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};
struct ListDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

class SList {
public:
    void append(const QByteArray &text) {
        // On failure curl_slist_append returns null and leaves the old list intact, so the owner
        // changes only on success. For a non-empty list it returns the same head, which reset
        // would free if release had not let go of it first.
        curl_slist *next = curl_slist_append(list_.get(), text.constData());
        if (next) {
            (void)list_.release();
            list_.reset(next);
        }
    }
    curl_slist *get() const { return list_.get(); }

private:
    std::unique_ptr<curl_slist, ListDeleter> list_;
};

QByteArray angle(const QString &address) {
    return "<" + address.trimmed().toUtf8() + ">";
}

// Header values must not break the header block.
QString oneLine(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QByteArray rfc2822Date() {
    return QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1();
}

// What the transfer heard and whether it is to stop.
struct Transfer {
    QByteArray refusal;  // the server's last answer of refusal (4xx, 5xx)
    const std::atomic<bool> *cancel = nullptr;
};

// Received SMTP answers arrive as HEADER_IN, without a terminating zero, hence the explicit size.
// "550 No such user" is kept for its leading 5, "250 OK" is passed over, and a later refusal
// replaces an earlier one.
int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user) {
    if (type == CURLINFO_HEADER_IN && size > 0 && (data[0] == '4' || data[0] == '5'))
        static_cast<Transfer *>(user)->refusal = QByteArray(data, qsizetype(size)).trimmed();
    return 0;
}

// A non-zero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which sendMail
// reports as cancelled.
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto *t = static_cast<const Transfer *>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

QByteArray smtpUrl(const QString &server) {
    QString s = server.trimmed();
    if (!s.contains(QLatin1Char(':')))
        s += QLatin1String(":25");
    return "smtp://" + s.toUtf8();
}

}  // namespace

QByteArray encodedWords(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    // 45 bytes give 60 base64 characters: each word stays under 76.
    QByteArray out;
    qsizetype start = 0;
    while (start < utf8.size()) {
        // Continuation bytes look like 10xxxxxx, so the end steps back to the start of a
        // character. With 30 two-byte letters (60 bytes) the end falls on 45, the second half of a
        // letter, and moves to 44; the words then carry 44 and 16 bytes.
        qsizetype end = qMin<qsizetype>(start + 45, utf8.size());
        // Never split a UTF-8 sequence.
        while (end < utf8.size() && end > start && (uchar(utf8[end]) & 0xC0) == 0x80)
            --end;
        // A folded header line must begin with a blank; readers drop that white space between
        // neighbouring encoded words, so the text joins up again.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(start, end - start).toBase64() + "?=";
        start = end;
    }
    return out;
}

bool sendMail(const Mail &mail, const SmtpTimeouts &timeouts, QString *error, const std::atomic<bool> *cancel) {
    initCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        *error = QStringLiteral("curl_easy_init");
        return false;
    }
    // An address that could end a command is never put on the line.
    QStringList envelope = mail.recipients;
    envelope << mail.from;
    for (const QString &address : std::as_const(envelope)) {
        if (!isUsableAddress(address)) {
            *error = QStringLiteral("netinkamas el. pašto adresas");
            return false;
        }
    }
    // Checked before connecting, so a vanished file gives an error with its name instead of a
    // transfer that breaks off.
    for (const Attachment &a : mail.attachments) {
        if (!QFileInfo(a.path).isFile()) {
            *error = QStringLiteral("nėra failo %1").arg(a.name);
            return false;
        }
    }
    CURL *c = curl.get();
    const QByteArray url = smtpUrl(mail.server);
    const QByteArray from = angle(mail.from);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    // curl does not copy this list, so it has to stay alive until the transfer is over.
    SList rcpt;
    for (const QString &r : mail.recipients)
        rcpt.append(angle(r));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    // These two matter once STARTTLS is under way: a certificate or host name that fails the check
    // ends the transfer, with no return to plain.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which a program with several threads cannot
    // have.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(timeouts.connectSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(timeouts.totalSeconds));
    // The total alone does not bound the wait for the answer after the data.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     long(qMax(1, qMin(timeouts.responseSeconds, timeouts.totalSeconds))));
    Transfer transfer;
    transfer.cancel = cancel;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);  // feeds onDebug only (no stderr with a debug function)
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    // Progress calls are off by default; without this line the cancel flag would not be polled.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    SList headers;
    headers.append("Date: " + rfc2822Date());
    QByteArray fromHeader = "From: ";
    if (!mail.fromName.isEmpty())
        fromHeader += encodedWords(oneLine(mail.fromName)) + " ";
    headers.append(fromHeader + angle(oneLine(mail.from)));
    QByteArray to = "To: ";
    for (int i = 0; i < mail.recipients.size(); ++i)
        to += (i ? ", " : "") + angle(oneLine(mail.recipients[i]));
    headers.append(to);
    headers.append("Subject: " + encodedWords(oneLine(mail.subject)));
    headers.append("MIME-Version: 1.0");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    curl_mimepart *text = curl_mime_addpart(mime.get());
    const QByteArray body = mail.body.toUtf8();
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    // Base64 keeps 8-bit text and very long lines within what SMTP servers accept.
    curl_mime_encoder(text, "base64");
    for (const Attachment &a : mail.attachments) {
        curl_mimepart *part = curl_mime_addpart(mime.get());
        const QByteArray local = QFile::encodeName(a.path);
        // This call also sets the shown name from the path, so curl_mime_filename has to come
        // after it. The content is read during the transfer, not here.
        curl_mime_filedata(part, local.constData());
        const QByteArray name = oneLine(a.name).toUtf8();
        curl_mime_filename(part, name.constData());
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK)
        return true;
    // Cancelling is tested first, because a refusal may already have been recorded when the user
    // stopped the transfer.
    if (rc == CURLE_ABORTED_BY_CALLBACK) {
        *error = QStringLiteral("siuntimas nutrauktas");
    } else if (!transfer.refusal.isEmpty()) {
        // The server refused (a recipient, the sender or the data): its words.
        *error = QStringLiteral("serverio atsakymas: ") + QString::fromUtf8(transfer.refusal);
    } else {
        *error = QString::fromUtf8(curl_easy_strerror(rc));
    }
    return false;
}

}  // namespace mailer
