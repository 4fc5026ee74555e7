// The files of the e-mail run: their names (which the mail sender reads
// back), the index KVD_INFO.XML, the clearing of a run's own files, and the
// start of the mail sender. Window-free; the run shows the messages.
#pragma once

#include "core/mail_handover.h"
#include "sales/email/email_mode.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace sales::email {

// The batch window's "Formatas" items.
enum class FileFormat { Htm = 0, Jpeg = 1, Bmp = 2, Jpg = 3, Gif = 4, Emf = 5, Wmf = 6, Xml = 7 };

// ".htm", ".jpeg" (also for Jpg), ".bmp", ".gif", ".emf", ".wmf", ".xml".
QString FileExtension(FileFormat format);

// The addresses of an e-mail field: the text before the first ";" and the
// rest, each trimmed; empty parts left out.
QStringList SplitAddresses(const QString &field);
// False for an address that cannot name a file the mail sender reads back:
// empty, a path character or "..", a control character, or the name's own
// markers "(", ")", "[", "]".
bool IsUsableAddress(const QString &address);
// "Netinkamas el. pašto adresas: " + address.
QString UnusableAddressText(const QString &address);

// address + "(" + number + ")" + four-digit page counter + extension.
QString PageFileName(const QString &address, int invoiceNumber, FileFormat format, int page = 1);
// The index's file name element: the whole e-mail field for page 1, or the
// UBL file name for the XML format.
QString IndexFileNameEntry(const QString &emailField, int invoiceNumber, FileFormat format);

inline constexpr const char *kIndexFileName = "KVD_INFO.XML";

// ---------------------------------------------------------------- index

struct IndexDocument {
    int invoiceNumber = 0;
    QString date;     // "yyyy.mm.dd"
    QString dueDate;  // date + term days
    QString comment;
    double sum = 0;   // the work list's Suma
    QString fileName;
};

struct IndexClient {
    QString companyCode;  // Ikodas
    QString name;         // TPav
    QString email;        // the whole field
    QList<IndexDocument> documents;
};

struct IndexDebt {
    int invoiceNumber = 0;
    double debt = 0;  // Suma - ASuma
};

// One row of the work list as the grouping sees it.
struct RunRow {
    int client = 0;
    bool marked = false;
};
// The marked rows in client groups: a group runs while the rows keep its
// client; the same client after another starts a new group. Row indexes.
QList<QList<int>> GroupMarkedRows(const QList<RunRow> &rows);

// The index document (ISO-8859-13, line feeds). An empty password gives an
// empty element.
QByteArray WriteIndex(const QString &password, EmailMode mode, const QList<IndexClient> &clients,
                      const QList<IndexDebt> &debts);

// The confirmed sales invoices of every client with more than 0.009 unpaid,
// by number; one query.
QList<IndexDebt> LoadOpenInvoiceDebts(const QString &dataFolder);

// ---------------------------------------------------------------- folder

// A folder the run may write into: set and existing.
bool IsUsableFolder(const QString &folder);

// Removes the folder's files of the run's own shape for the format and the
// index. Returns the names that could not be removed.
QStringList ClearRunFiles(const QString &folder, FileFormat format);

enum class WriteResult { Written, Locked, Failed };
// Writes a file anew, through a new file renamed over an existing one
// (Locked when a folder holds the name). ownerOnly makes it readable by its
// owner only.
WriteResult WriteNewFile(const QString &path, const QByteArray &bytes, bool ownerOnly = false);

// Writes the pages of one invoice for one address, each page's bytes under
// PageFileName with its counter. Stops at the first file not written; the
// names written so far are appended to written.
WriteResult WritePageFiles(const QString &folder, const QString &address, int invoiceNumber,
                           FileFormat format, const QList<QByteArray> &pages, QStringList *written,
                           QString *failedFile = nullptr);

// ---------------------------------------------------------------- mail sender

// The mail sender's hand-over (core/mail_handover.h) for an invoice run:
// the kind is the run's mode ("1" or "2").
using core::MailSenderProgram;
inline QChar mailKind(EmailMode mode) { return QChar(u'0' + int(mode)); }
inline QString MailSenderArgument(EmailMode mode, const QString &dataFolder) {
    return core::MailSenderArgument(mailKind(mode), dataFolder);
}
inline bool StartMailSender(EmailMode mode, const QString &dataFolder) {
    return core::StartMailSender(mailKind(mode), dataFolder);
}
inline bool HandMailFolderToSender(EmailMode mode, const QString &dataFolder, const QString &mailFolder) {
    return core::HandMailFolderToSender(mailKind(mode), dataFolder, mailFolder);
}

}  // namespace sales::email
