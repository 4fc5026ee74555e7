/*
 * Turns the marked rows of a work list into files for the mail sender, then reports the outcome
 * and offers to send. RunEmailFiles() checks the format and folder, clears old files, writes
 * invoice by invoice and leaves the index for last. Problems are gathered in EmailRunResult, which
 * FinishEmailRun() turns into messages. Both need the same settings, because the sender is handed
 * the folder the run wrote to.
 */
#include "sales/email/email_run.h"

#include "core/messages.h"
#include "core/session_state.h"
#include "platform/db/date_text.h"

#include <QDir>

namespace sales::email {

namespace {

// Goes through a real date so that months roll over: 30 January plus 5 days is 4 February. Text
// that is no valid date gives an empty due date.
QString runDueDate(const QString &date, int days) {
    const QDate d = db::textToDate(date);
    return d.isValid() ? db::dateToText(d.addDays(days)) : QString();
}

}  // namespace

// A write failure ends the run, while a missing invoice or refused address is noted and the run
// goes on. With a null renderer no page files are written, but the index entries still are.
EmailRunResult RunEmailFiles(const EmailRunSettings &s, const QList<EmailRunRow> &rows, PageRenderer *renderer) {
    EmailRunResult out;
    // No library here writes these two.
    if (s.format == FileFormat::Emf || s.format == FileFormat::Wmf) {
        // Decided before any clearing, so an unsupported format leaves the folder's files
        // untouched.
        out.status = EmailRunResult::Unsupported;
        return out;
    }
    if (!IsUsableFolder(s.folder)) {
        out.status = EmailRunResult::BadFolder;
        return out;
    }
    const QDir dir(s.folder);
    // Old files must be gone before new ones are written, or the two runs would mix in one folder.
    // One stuck file stops the run, and the first is the one named.
    const QStringList stuck = ClearRunFiles(s.folder, s.format);
    if (!stuck.isEmpty()) {
        out.status = EmailRunResult::Locked;
        out.failedFile = dir.filePath(stuck.first());
        return out;
    }

    QList<RunRow> runRows;
    for (const EmailRunRow &r : rows)
        runRows.append({r.client, r.marked});
    QList<IndexClient> clients;
    // Returns a copy of the result with the names written so far. The old index was cleared at the
    // start and the new one comes last, so a failed run leaves the folder without an index.
    const auto fail = [&](WriteResult w, const QString &name) {
        out.status = w == WriteResult::Locked ? EmailRunResult::Locked : EmailRunResult::Failed;
        out.failedFile = dir.filePath(name);
        return out;
    };

    for (const QList<int> &group : GroupMarkedRows(runRows)) {
        // The client's details come from the first marked row of the group. Group indexes fit rows
        // because runRows was copied from it one to one.
        const EmailRunRow &first = rows[group.first()];
        IndexClient client{first.companyCode, first.clientName, first.email, {}};
        for (const int i : group) {
            const EmailRunRow &row = rows[i];
            // Counted before loading, so rows later skipped as missing or without a usable address
            // are included.
            ++out.marked;
            UblRequest req;
            req.dataFolder = s.dataFolder;
            req.mode = s.mode;
            req.invoiceNumber = row.invoiceNumber;
            req.rowDate = row.date;
            req.barcodeRow = row.barcode;
            req.barcodeOption = s.barcodeOption;
            req.barcodeService = s.barcodeService;
            req.showDebt = s.showDebt;
            req.endNotes = s.endNotes;
            req.numberLength = s.numberLength;

            PreparedInvoice prepared;
            if (s.format == FileFormat::Xml) {
                // The XML name holds no address, so the e-mail field is not checked in this
                // branch. The loader also fills prepared, which the index entry below needs for
                // the term and comment.
                const UblInvoice inv = LoadUblInvoice(req, nullptr, &prepared);
                if (!prepared.found) {
                    out.missing << row.invoiceNumber;
                    continue;
                }
                const QString name = UblFileName(row.invoiceNumber);
                const WriteResult w = WriteNewFile(dir.filePath(name), WriteUblInvoice(inv));
                if (w != WriteResult::Written)
                    return fail(w, name);
                out.written << name;
            } else {
                prepared = PrepareInvoice(req);
                if (!prepared.found) {
                    out.missing << row.invoiceNumber;
                    continue;
                }
                const QStringList addresses = SplitAddresses(row.email);
                QStringList usable;
                // For "a;b/c" the pages are written for "a" and "b/c" is noted as refused, so one
                // bad address does not hold back the other.
                for (const QString &a : addresses) {
                    if (IsUsableAddress(a))
                        usable << a;
                    else
                        out.refusedAddresses << a;
                }
                // An invoice with no file gets no index entry either.
                if (usable.isEmpty())
                    continue;
                if (renderer) {
                    // Rendered once and reused for each address: 3 pages for 2 addresses make 6
                    // files.
                    const QList<QByteArray> pages = renderer->render(req, prepared, s.format);
                    for (const QString &a : usable) {
                        QString failed;
                        const WriteResult w =
                            WritePageFiles(s.folder, a, row.invoiceNumber, s.format, pages, &out.written, &failed);
                        if (w != WriteResult::Written)
                            return fail(w, failed);
                    }
                }
            }
            // Reached only after the invoice's files are written, so a skipped row gets no entry.
            client.documents.append({row.invoiceNumber, row.date, runDueDate(row.date, prepared.termDays),
                                     prepared.comment, row.sum,
                                     IndexFileNameEntry(row.email, row.invoiceNumber, s.format)});
        }
        // A client whose rows were all skipped is left out of the index.
        if (!client.documents.isEmpty())
            clients.append(client);
    }

    const QByteArray index = WriteIndex(s.password, s.mode, clients, LoadOpenInvoiceDebts(s.dataFolder));
    // The index carries the password from the settings, so it is made readable by its owner only.
    const WriteResult w = WriteNewFile(dir.filePath(QLatin1String(kIndexFileName)), index, true);
    if (w != WriteResult::Written)
        return fail(w, QLatin1String(kIndexFileName));
    out.written << QLatin1String(kIndexFileName);
    return out;
}

// A run that did not finish shows one message and ends here. Only a finished one goes on to the
// refused addresses, the missing invoices and the question about sending.
void FinishEmailRun(const EmailRunResult &r, const EmailRunSettings &s) {
    switch (r.status) {
    case EmailRunResult::BadFolder:
        core::ShowErrorByCode(42);
        return;
    case EmailRunResult::Locked:
        core::ShowErrorByCode(core::kMsgFileOpen, r.failedFile);
        return;
    case EmailRunResult::Failed:
        core::ShowErrorByCode(core::kMsgFileNotWritten, r.failedFile);
        return;
    case EmailRunResult::Unsupported:
        core::ShowErrorByCode(core::kMsgFormatUnsupported);
        return;
    case EmailRunResult::Done:
        break;
    }
    for (const QString &a : r.refusedAddresses)
        core::ShowErrorByCode(core::kMsgBadEmailAddress, a);
    for (const int n : r.missing)
        core::ShowErrorByCode(core::kMsgNoInvoice, QString::number(n));
    // With any answer but Yes the prepared files stay in the folder and nothing is started.
    if (core::AskByCode(0, QStringLiteral("Failai siuntimui elektroniniu paštu paruošti. Siųsti dabar?")) !=
        core::Answer::Yes)
        return;
    // An empty data folder in the settings falls back to the session's, and both sender calls
    // below use the same choice.
    const QString folder = s.dataFolder.isEmpty() ? core::session().dataFolder : s.dataFolder;
    // The sender lists the folder it is handed, whatever its own setting said.
    if (!HandMailFolderToSender(s.mode, folder, s.folder))
        core::ShowErrorByCode(core::kMsgFileNotWritten, QDir(folder).filePath(QStringLiteral("ini/html.ini")));
    if (!StartMailSender(s.mode, folder))
        core::ShowErrorByCode(core::kMsgSendFailed);
}

}  // namespace sales::email
