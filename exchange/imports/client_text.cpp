/*
 * Splits the lines of a text file at "~" and inserts a client card for each company code not yet
 * in the client table. Reading errors return before the transaction begins; a later exception
 * rolls back the cards and is reported as one refusal. The table is opened twice, so that lookups
 * by company code and by client code each keep their own index and position.
 */
#include "exchange/imports/client_text.h"

#include "core/error_messages.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "exchange/imports/text_records.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace exchange {

ClientImportResult ImportClientsText(const QString &dataFolder, const QString &path, const QString &startCodeText,
                                     const std::function<void()> &beforeCommit) {
    namespace F = ddf::Pirktiek;
    auto n = [](const char *name) { return QString::fromLatin1(name); };
    ClientImportResult out;
    const TextFile file = readImportText(path);
    if (!file.error.isEmpty()) {
        out.fileErrorCode = file.errorCode;
        out.fileError = file.error;
        return out;
    }
    bool ok = false;
    int next = startCodeText.trimmed().toInt(&ok);
    if (!ok) next = 1;
    try {
        db::Transaction tx;
        db::Table byCode(dataFolder, n(F::table_));
        byCode.open();
        db::Table byCompany(dataFolder, n(F::table_));
        byCompany.open();
        byCompany.setIndex(n(F::Ikodas));
        bool anyCard = false;
        for (int i = 0; i < file.lines.size(); ++i) {
            const QString &line = file.lines.at(i);
            // An empty line ends the file; blank lines before the first card
            // are passed over (they would end it before it began).
            if (line.trimmed().isEmpty()) {
                if (!anyCard) continue;
                break;
            }
            anyCard = true;
            const QStringList f = splitFields(line, QLatin1Char('~'));
            const QString company = fieldAt(f, 2);
            if (byCompany.findKey({company}) &&
                byCompany.field(n(F::Ikodas)).asString() == company)
                continue;
            int code = next;
            // Tries next and the codes after it: with 10 and 11 taken the card gets 12, and the
            // following card starts from 13. After 50 taken codes in a row one more is tested, and
            // if that is taken too the highest code plus one is used, which bounds the search.
            for (int step = 0; step < 50 && byCode.findKey({code}); ++step) ++code;
            if (byCode.findKey({code})) {
                byCode.last();
                code = int(byCode.field(n(F::Tpkodas)).asInteger()) + 1;
            }
            byCode.insert();
            byCode.field(n(F::Tpkodas)).setValue(code);
            byCode.field(n(F::TPav)).setValue(fieldAt(f, 1));
            byCode.field(n(F::Ikodas)).setValue(company);
            byCode.field(n(F::Adres)).setValue(fieldAt(f, 3));
            byCode.field(n(F::Telef)).setValue(fieldAt(f, 4));
            byCode.field(n(F::Banki)).setValue(fieldAt(f, 5));
            byCode.field(n(F::Boadr)).setValue(fieldAt(f, 6));
            byCode.field(n(F::Sasknr1)).setValue(fieldAt(f, 7));
            byCode.post();
            out.report.imported(i + 1, QString::number(code));
            ++out.added;
            next = code + 1;
        }
        if (beforeCommit) beforeCommit();
        tx.commit();
    } catch (const std::exception &e) {
        // The transaction was rolled back on leaving the try block, so cards already counted and
        // reported no longer exist.
        out.added = 0;
        out.report = ImportReport();
        out.report.refused(0, core::exceptionOwnText(e));
        return out;
    }
    out.nextCode = out.added ? next : -1;
    // Announced after the commit, and not when every client was known.
    if (out.added) core::noteTableWritten(n(F::table_));
    return out;
}

}  // namespace exchange
