/*
 * Covers the file work of an e-mail run: building and checking names, clearing old output, writing
 * files and composing the XML index. PageFileName() checks nothing itself, so addresses are to
 * pass through SplitAddresses() and IsUsableAddress() first. ClearRunFiles() recognises files by
 * the same shape that PageFileName() builds, so the two must change together. Nothing is kept
 * between calls, and results go back to the caller as values.
 */
#include "sales/email/email_files.h"

#include "core/messages.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/output/output_file.h"
#include "sales/container/fill_common.h"
#include "sales/email/xml_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace sales::email {

// Jpeg and Jpg share one extension, so clearing for either format also removes the other's files.
QString FileExtension(FileFormat format) {
    switch (format) {
    case FileFormat::Htm: return QStringLiteral(".htm");
    case FileFormat::Jpeg:
    case FileFormat::Jpg: return QStringLiteral(".jpeg");
    case FileFormat::Bmp: return QStringLiteral(".bmp");
    case FileFormat::Gif: return QStringLiteral(".gif");
    case FileFormat::Emf: return QStringLiteral(".emf");
    case FileFormat::Wmf: return QStringLiteral(".wmf");
    case FileFormat::Xml: return QStringLiteral(".xml");
    }
    return QString();
}

// Only the first semicolon splits the field: "a;b;c" gives "a" and "b;c", and ";b" gives just "b".
QStringList SplitAddresses(const QString &field) {
    QStringList out;
    const qsizetype semi = field.indexOf(u';');
    const QString first = (semi < 0 ? field : field.left(semi)).trimmed();
    const QString second = semi < 0 ? QString() : field.mid(semi + 1).trimmed();
    if (!first.isEmpty())
        out << first;
    if (!second.isEmpty())
        out << second;
    return out;
}

// This checks only whether the text can stand in a file name. No "@" is looked for, so true does
// not mean a well-formed address.
bool IsUsableAddress(const QString &address) {
    if (address.isEmpty() || address.contains(QLatin1String("..")))
        return false;
    for (const QChar ch : address) {
        const char16_t c = ch.unicode();
        // Refuses both control ranges, below 0x20 and 0x80 to 0x9f, as well as 0x7f.
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0))
            return false;
        // Path characters, and the markers the mail sender reads in a name.
        if (c == u'/' || c == u'\\' || c == u'(' || c == u')' || c == u'[' || c == u']')
            return false;
    }
    return true;
}

QString UnusableAddressText(const QString &address) {
    return core::errorTextByCode(core::kMsgBadEmailAddress, address);
}

// Address "a", invoice 57, page 1 and Htm give "a(57)0001.htm". The address goes in as it is.
QString PageFileName(const QString &address, int invoiceNumber, FileFormat format, int page) {
    return address + u'(' + QString::number(invoiceNumber) + u')' +
           QStringLiteral("%1").arg(page, 4, 10, QLatin1Char('0')) + FileExtension(format);
}

QString IndexFileNameEntry(const QString &emailField, int invoiceNumber, FileFormat format) {
    if (format == FileFormat::Xml)
        return QStringLiteral("INVOICE%1.XML").arg(invoiceNumber);
    // The field is not split here: "a;b" gives the entry "a;b(57)0001.htm", while the page files
    // are named for one address each.
    return PageFileName(emailField, invoiceNumber, format, 1);
}

// Marked rows of clients 5, 5, 7, 5 give the groups [0, 1], [2] and [3]. A group is created
// together with its first row, so none is empty.
QList<QList<int>> GroupMarkedRows(const QList<RunRow> &rows) {
    QList<QList<int>> groups;
    bool open = false;
    int client = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const RunRow &r = rows[i];
        // Tested before the mark, so an unmarked row of another client also ends the group. An
        // unmarked row of the same client is skipped and leaves it open.
        if (open && r.client != client)
            open = false;
        if (!r.marked)
            continue;
        if (!open) {
            groups.append(QList<int>());
            open = true;
            client = r.client;
        }
        groups.last().append(i);
    }
    return groups;
}

// Builds the whole document as text and encodes it once at the end. Clients and their documents
// keep the order of the lists, and the debts follow in a block of their own that does not depend
// on the clients.
QByteArray WriteIndex(const QString &password, EmailMode mode, const QList<IndexClient> &clients,
                      const QList<IndexDebt> &debts) {
    QString xml = XmlDeclaration();
    xmltext::Stream w(&xml);
    const QString salesType = QStringLiteral("Pardavimo faktūra");
    const QString type = mode == EmailMode::Sales ? salesType : QStringLiteral("Sąskaita išankstiniam apmokėjimui");
    w.writeStartElement(QStringLiteral("kvd"));
    w.writeTextElement(QStringLiteral("slaptazodis"), password);
    for (const IndexClient &c : clients) {
        w.writeStartElement(QStringLiteral("klientas"));
        w.writeTextElement(QStringLiteral("pirminis_slaptazodis"), QString());
        w.writeTextElement(QStringLiteral("imones_kodas"), c.companyCode);
        w.writeTextElement(QStringLiteral("imones_pavadinimas"), c.name);
        w.writeTextElement(QStringLiteral("email"), c.email);
        for (const IndexDocument &d : c.documents) {
            w.writeStartElement(QStringLiteral("dokumentas"));
            w.writeTextElement(QStringLiteral("tipas"), type);
            w.writeTextElement(QStringLiteral("numeris"), QString::number(d.invoiceNumber));
            w.writeTextElement(QStringLiteral("data"), d.date);
            w.writeTextElement(QStringLiteral("apmoketi_iki_data"), d.dueDate);
            w.writeTextElement(QStringLiteral("pavadinimas"), QString());
            w.writeTextElement(QStringLiteral("komentaras"), d.comment);
            w.writeTextElement(QStringLiteral("suma_valiuta"), fill::money(d.sum));
            w.writeTextElement(QStringLiteral("failo_vardas"), d.fileName);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeStartElement(QStringLiteral("skolos"));
    for (const IndexDebt &d : debts) {
        w.writeStartElement(QStringLiteral("dokumentas"));
        // Debts are sales invoices in either mode, so they take the sales type even in a
        // prepayment run.
        w.writeTextElement(QStringLiteral("tipas"), salesType);
        w.writeTextElement(QStringLiteral("numeris"), QString::number(d.invoiceNumber));
        w.writeTextElement(QStringLiteral("skola_valiuta"), fill::money(d.debt));
        w.writeEndElement();
    }
    w.writeEndElement();  // skolos
    w.writeEndElement();  // kvd
    xml.append(u'\n');
    return EncodeLatin7(xml);
}

// A null amount counts as 0, so a sum of 100 with nothing recorded as paid is a debt of 100.
// Because of abs(), an overpaid invoice is listed too, with a negative debt: 50 less 60 gives -10.
// The 0.009 limit drops rounding remains but keeps a difference of one cent.
QList<IndexDebt> LoadOpenInvoiceDebts(const QString &folder) {
    QList<IndexDebt> out;
    db::Query q(folder);
    const QString number = fill::keyColumn(folder, ddf::pard1::table_, ddf::pard1::FaktNr);
    q.prepare(QStringLiteral("SELECT %1, ifnull(%2, 0) - ifnull(%3, 0) AS d FROM %4 "
                             "WHERE %5 = 'T' AND abs(ifnull(%2, 0) - ifnull(%3, 0)) > 0.009 ORDER BY %1")
                  .arg(number, QLatin1String(ddf::pard1::Suma), QLatin1String(ddf::pard1::ASuma),
                       db::Folder::sqlName(folder, ddf::pard1::table_), QLatin1String(ddf::pard1::TPoz)));
    q.exec();
    // The row is read before next() is called, so the loop relies on exec() leaving the query on
    // the first row.
    for (; !q.eof(); q.next())
        out.append({q.value(0).toInt(), q.value(1).toDouble()});
    return out;
}

bool IsUsableFolder(const QString &folder) {
    // The blank test is needed because QDir takes an empty path as the current directory, which
    // exists.
    return !folder.trimmed().isEmpty() && QDir(folder).exists();
}

// A blank or missing folder returns an empty list, the same as a clean sweep, so the caller has to
// check the folder beforehand.
QStringList ClearRunFiles(const QString &folder, FileFormat format) {
    QStringList failed;
    const QDir dir(folder);
    if (folder.trimmed().isEmpty() || !dir.exists())
        return failed;
    // For Htm this matches "a(57)0001.htm" but not "notes.htm", so other files in the folder are
    // left alone. Page files with another extension stay too.
    const QRegularExpression own(
        format == FileFormat::Xml
            ? QStringLiteral("^INVOICE\\d+\\.XML$")
            : QStringLiteral("^[^()\\[\\]/\\\\]+\\(\\d+\\)\\d{4}%1$")
                  .arg(QRegularExpression::escape(FileExtension(format))));
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        // The index is removed whatever the format.
        if (name != QLatin1String(kIndexFileName) && !own.match(name).hasMatch())
            continue;
        // A file that has meanwhile disappeared does not count as failed, since the aim was only
        // to have it gone.
        if (!QFile::remove(dir.filePath(name)) && QFileInfo::exists(dir.filePath(name)))
            failed << name;
    }
    return failed;
}

WriteResult WriteNewFile(const QString &path, const QByteArray &bytes, bool ownerOnly) {
    output::OutputFile out(path, ownerOnly ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           : QFileDevice::Permissions());
    // A folder under the wanted name is reported as Locked and any other refusal as Failed.
    if (!out.open())
        return out.refusal() == output::Refusal::Directory ? WriteResult::Locked : WriteResult::Failed;
    // The commit is reached only after a full write, and both must succeed for Written.
    return out.write(bytes) && out.commit() ? WriteResult::Written : WriteResult::Failed;
}

// Pages are numbered from 1 in list order. On failure the files already written stay in the
// folder, and an empty list succeeds without writing. Both output pointers may be null.
WriteResult WritePageFiles(const QString &folder, const QString &address, int invoiceNumber,
                           FileFormat format, const QList<QByteArray> &pages, QStringList *written,
                           QString *failedFile) {
    const QDir dir(folder);
    for (int i = 0; i < pages.size(); ++i) {
        const QString name = PageFileName(address, invoiceNumber, format, i + 1);
        const WriteResult r = WriteNewFile(dir.filePath(name), pages[i]);
        if (r != WriteResult::Written) {
            if (failedFile)
                *failedFile = name;
            return r;
        }
        if (written)
            written->append(name);
    }
    return WriteResult::Written;
}

}  // namespace sales::email
