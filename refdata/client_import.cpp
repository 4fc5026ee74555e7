/*
 * Adds clients from a worksheet to the client table and counts those added, skipped and refused.
 * RunClientImport reads the workbook, hands its cells to ImportClientsFromSheet and turns failures
 * into messages. All rows of one sheet are added inside one transaction, committed after the last
 * row.
 */
#include "refdata/client_import.h"

#include "core/error_messages.h"
#include "core/messages.h"
#include "core/pdb_write.h"
#include "core/prompts.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook_reader.h"
#include "platform/ini/ini_file.h"
#include "refdata/client_rules.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace refdata {

namespace {

QString importField(const char *name) { return QString::fromLatin1(name); }

}  // namespace

ClientImportResult ImportClientsFromSheet(const QString &dataFolder, const excel::SheetCells &cells) {
    namespace P = ddf::Pirktiek;
    ClientImportResult result;
    db::Transaction transaction;
    // Two views of the same table: this one finds clients by company code, the other stands in
    // code order for the highest code, the check of a new code and the inserts.
    db::Table byCompany(dataFolder, importField(P::table_));
    byCompany.open(db::OpenMode::ReadOnly);
    byCompany.setIndexFields(importField(P::Ikodas));
    db::Table clients(dataFolder, importField(P::table_));
    clients.open();
    clients.setIndex(QString());
    clients.last();
    qint64 highest = clients.isEmpty() ? 0 : clients.field(importField(P::Tpkodas)).asInteger();

    // Row 1 is not read. The first row with an empty company code in column 4 ends the import, so
    // rows below a gap are not reached.
    for (int row = 2;; ++row) {
        const QString companyCode = cells.text(row, 4).trimmed();
        if (companyCode.isEmpty()) break;
        if (byCompany.findKey({companyCode})) {
            ++result.skipped;
            continue;
        }
        const qint64 code = ImportedClientCode(companyCode, highest);
        // The code must fit 32 bits: 2147483647 is still accepted, 2147483648 is refused. A
        // refused row leaves the highest code unchanged, and the following rows are still tried.
        if (code > std::numeric_limits<qint32>::max()) {
            result.refused << companyCode;
            continue;
        }
        // A free company code can still lead to a client code already in use; the row is then
        // skipped and the stored client stays as it is.
        if (clients.findKey({code})) {
            ++result.skipped;
            continue;
        }
        clients.insert();
        clients.field(importField(P::Tpkodas)).setAsInteger(code);
        clients.field(importField(P::Ikodas)).setValue(companyCode);
        clients.field(importField(P::TPav)).setValue(cells.text(row, 3));
        clients.field(importField(P::PVMMokKodas)).setValue(cells.text(row, 5));
        clients.field(importField(P::Adres)).setValue(cells.text(row, 6));
        clients.field(importField(P::Telef)).setValue(cells.text(row, 7));
        clients.field(importField(P::Kontakt)).setValue(cells.text(row, 1) + QStringLiteral("  ") + cells.text(row, 2));
        clients.post();
        // Later rows of the sheet must count from the codes just given, not only from those
        // present at the start.
        highest = std::max(highest, code);
        ++result.added;
    }
    transaction.commit();
    return result;
}

// Read and database errors pass on to the caller; RunClientImport is the one that shows them.
ClientImportResult ImportClientsFromWorkbook(const QString &dataFolder, const QString &path,
                                             const excel::ReadProgress &progress) {
    return ImportClientsFromSheet(dataFolder, excel::ReadActiveSheet(path, excel::kMaxWorkbookPartBytes, progress));
}

std::optional<ClientImportResult> RunClientImport(const QString &dataFolder, const QString &pdbPath,
                                                  const QString &workbookPath, const ClientImportProgress &progress) {
    ClientImportResult result;
    // Its destructor reports the end of reading both after success and when reading throws. The
    // inner block makes this happen before the import begins and before any error message appears.
    struct ReadingDone {
        const ClientImportProgress &p;
        ~ReadingDone() {
            if (p.readingDone) p.readingDone();
        }
    };
    try {
        excel::SheetCells cells;
        {
            ReadingDone done{progress};
            cells = excel::ReadActiveSheet(workbookPath, excel::kMaxWorkbookPartBytes, progress.reading);
        }
        result = ImportClientsFromSheet(dataFolder, cells);
    } catch (const excel::WorkbookReadError &e) {
        // A cancelled reading ends without a message. A missing workbook gives message 22 without
        // a reason, other read errors give it with theirs.
        if (e.kind() == excel::WorkbookReadError::Kind::Cancelled)
            return std::nullopt;
        core::ShowErrorByCode(22, e.kind() == excel::WorkbookReadError::Kind::Missing ? QString() : e.reason());
        return std::nullopt;
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return std::nullopt;
    }
    if (!result.refused.isEmpty())
        core::ShowMessageBox(2, QStringLiteral("Nebeliko laisvų klientų kodų: neįkelti klientai, kurių įmonės kodai ") +
                                    result.refused.join(QStringLiteral(", ")) + QLatin1Char('.'));
    // Reached only after a completed import, even one with refused rows, so a failed or cancelled
    // run leaves the remembered folder alone. For /data/in/list.xlsx the folder /data/in is
    // stored.
    ini::IniFile::Changes c;
    c.writeString(QStringLiteral("SYSTEM"), QStringLiteral("KlientaiEXCEL"), QFileInfo(workbookPath).absolutePath());
    core::SavePdbChanges(pdbPath, c);
    return result;
}

}  // namespace refdata
