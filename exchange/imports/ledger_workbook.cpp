/*
 * Turns the amount grid of a workbook into balanced ledger operations, one for each sheet and date
 * column that passes the checks. The credit account, the workbook, the corner and the dates are
 * checked first, and a failure there ends the run before any write. After that a bad sheet,
 * account or amount only adds to the error list and the run goes on. The look-up caches and the
 * running number are shared by all sheets. Each operation is committed alone, so an engine error
 * leaves the earlier ones in place.
 */
#include "exchange/imports/ledger_workbook.h"

#include "core/dates.h"
#include "core/ledger/ledger_posting.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/numbering.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"

#include <QFileInfo>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace exchange {

namespace {

QString wbName(const char *name) { return QString::fromLatin1(name); }

constexpr int kWorkbookOperationType = 1;

// Whether a code is in a dictionary of short integer codes, each looked up once.
class WorkbookCodes {
public:
    WorkbookCodes(const QString &folder, const char *table) : table_(folder, wbName(table)) {
        table_.open(db::OpenMode::ReadOnly);
    }
    // Cached under the text as written, misses too, so a code repeated on many sheets is searched
    // once. Text that is no whole number, or one below the qint16 minimum, is answered false
    // without a search.
    bool has(const QString &text) {
        if (auto it = known_.constFind(text); it != known_.constEnd()) return *it;
        double read = 0;
        const bool ok = core::ReadFileField(text, core::FileNumberRule::whole().upTo(std::numeric_limits<qint16>::max()), &read);
        const int code = int(read);
        const bool found = ok && code >= std::numeric_limits<qint16>::min() && table_.findKey({code});
        known_.insert(text, found);
        return found;
    }

private:
    db::Table table_;
    QHash<QString, bool> known_;
};

// Accounts are looked up as text. An empty one is refused before the cache and the table are
// asked; other results are kept for the whole run, for the credit account and the debit accounts
// alike.
class WorkbookAccounts {
public:
    explicit WorkbookAccounts(const QString &folder) : table_(folder, wbName(ddf::SASK::table_)) {
        table_.open(db::OpenMode::ReadOnly);
    }
    bool has(const QString &account) {
        if (account.isEmpty()) return false;
        if (auto it = known_.constFind(account); it != known_.constEnd()) return *it;
        const bool found = table_.findKey({account});
        known_.insert(account, found);
        return found;
    }

private:
    db::Table table_;
    QHash<QString, bool> known_;
};

// A date of row 1: a date cell reads "yyyy.mm.dd" already; a text may be
// typed short or written "yyyy-mm-dd".
std::optional<QString> workbookDate(const QString &text) {
    QString t = text.trimmed();
    // Both dashes must stand in place: "2024-03-01" becomes "2024.03.01", while other shapes go to
    // ExpandTypedDate as typed.
    if (t.size() == 10 && t.at(4) == u'-' && t.at(7) == u'-') t.replace(u'-', u'.');
    return core::ExpandTypedDate(t);
}

struct DebitLine {
    QString account;
    double amount = 0;
};

}  // namespace

std::optional<WorkbookCorner> readWorkbookCorner(const QString &typed) {
    const QString t = typed.trimmed().toUpper();
    WorkbookCorner c;
    // The length is tested before the letter, so an empty box or a lone "5" means A1 and is not an
    // error.
    if (t.size() != 2 && t.size() != 3) return c;
    const QChar letter = t.at(0);
    if (letter < u'A' || letter > u'Z') return std::nullopt;
    c.column = letter.unicode() - u'A' + 1;
    // A second character that is no digit settles the row without a number being read: "CX" gives
    // column 3, row 3.
    if (!t.at(1).isDigit()) {
        c.row = c.column;
        return c;
    }
    double read = 0;
    if (!core::ReadFileField(t.mid(1), core::FileNumberRule::whole(), &read) || read < 1) return std::nullopt;
    const int row = int(read);
    c.row = row;
    return c;
}

WorkbookOperationsResult ImportWorkbookOperations(const QString &dataFolder, const QString &workbookPath,
                                                  const WorkbookOperationsOptions &o) {
    WorkbookOperationsResult out;
    WorkbookAccounts accounts(dataFolder);
    const QString credit = o.creditAccount.trimmed();
    if (!accounts.has(credit)) {
        out.stopMessage = QStringLiteral("Klaidinga kredito sąskaita.");
        return out;
    }
    if (!QFileInfo(workbookPath).isFile()) {
        out.stopCode = 22;
        return out;
    }
    const std::optional<WorkbookCorner> corner = readWorkbookCorner(o.corner);
    if (!corner) {
        out.stopMessage = QStringLiteral("Klaidingas pradinis kampas: ") + o.corner.trimmed();
        return out;
    }
    // A row count of 0 or less still reads one row, and 500 reads 200.
    const int rows = std::clamp(o.rows, 1, 200);

    excel::WorkbookCells book;
    try {
        book = excel::ReadWorkbook(workbookPath);
    } catch (const excel::WorkbookReadError &e) {
        out.stopMessage = workbookPath + QStringLiteral(": ") + e.reason();
        return out;
    }

    // The dates, once, from the sheet that was active.
    QStringList dates;
    const excel::SheetCells &active = *book.sheet(book.active);
    // The first empty cell ends the dates. With corner C5 they are sought in C1 to K1, and a
    // date's place in the list is later its column offset on every sheet.
    for (int i = 0; i < kWorkbookMaxDates; ++i) {
        const QString text = active.text(1, corner->column + i).trimmed();
        if (text.isEmpty()) break;
        const std::optional<QString> date = workbookDate(text);
        if (!date) {
            out.stopMessage = QStringLiteral("Klaidinga data: ") + text;
            return out;
        }
        dates << *date;
    }
    if (dates.isEmpty()) {
        out.stopMessage = QStringLiteral("Nenurodyta operacijos data.");
        return out;
    }

    WorkbookCodes departments(dataFolder, ddf::Padal::table_);
    WorkbookCodes projects(dataFolder, ddf::projekt::table_);
    WorkbookCodes objects(dataFolder, ddf::objekt::table_);
    db::Table byComment(dataFolder, wbName(ddf::Buh1::table_));
    byComment.open(db::OpenMode::ReadOnly);
    byComment.setIndex(wbName(ddf::Buh1::Koment));
    // The comment serves as the operation's identity: a range with equal ends holds just the rows
    // with this comment, and one row is enough.
    const auto commentTaken = [&byComment](const QString &comment) {
        byComment.setRange({comment}, {comment});
        byComment.first();
        return !byComment.eof();
    };
    const documents::NumberSeries series{dataFolder, wbName(ddf::Buh1::table_), QString(), {kWorkbookOperationType},
                                         wbName(ddf::Buh1::Dnum)};
    // Counted on in memory over the whole run, since dates without amounts use up numbers that
    // never reach the table.
    qint64 next = documents::lastNumber(series) + 1;
    core::LedgerPosting posting(dataFolder);

    for (qsizetype s = 0; s < book.sheets.size(); ++s) {
        const excel::SheetCells &sheet = book.sheets.at(s);
        const QString department = sheet.text(1, 1).trimmed();
        const QString project = sheet.text(2, 1).trimmed();
        const QString object = sheet.text(3, 1).trimmed();
        // An empty code is allowed; only a filled one has to exist. A wrong one drops the whole
        // sheet, and its dates take no numbers.
        if (!department.isEmpty() && !departments.has(department)) {
            out.errors << QStringLiteral("Klaidingas padalinys: ") + department;
            continue;
        }
        if (!project.isEmpty() && !projects.has(project)) {
            out.errors << QStringLiteral("Klaidingas projektas: ") + project;
            continue;
        }
        if (!object.isEmpty() && !objects.has(object)) {
            out.errors << QStringLiteral("Klaidingas objektas: ") + object;
            continue;
        }
        for (qsizetype d = 0; d < dates.size(); ++d) {
            const QString &date = dates.at(d);
            // Department 5, no project and object 12 give "2024.01.31 - 5 -  - 12". The same
            // workbook imported again builds the same texts and is stopped by commentTaken.
            const QString comment =
                date + QStringLiteral(" - ") + department + QStringLiteral(" - ") + project + QStringLiteral(" - ") + object;
            if (commentTaken(comment)) {
                out.errors << QStringLiteral("Operacija jau yra: ") + comment;
                continue;
            }
            const int column = corner->column + int(d);
            QList<DebitLine> lines;
            bool refused = false;  // an amount that is none: the date's operation is not written
            for (int r = corner->row; r < corner->row + rows; ++r) {
                // A formula is passed over even when it shows an amount, so a total computed on
                // the sheet is not posted beside its parts.
                if (sheet.isFormula(r, column)) continue;
                const QString amountText = sheet.text(r, column).trimmed();
                if (amountText.isEmpty()) continue;
                // In thousands: the amount written (× 1000) stays within what a field keeps.
                double value = 0;
                if (!core::ReadFileField(amountText,
                                         core::FileNumberRule(core::FileNumberForm::Cell).upTo(core::kLargestFileNumber / 1000),
                                         &value)) {
                    out.errors << core::FileNumberRefusal(r, excel::columnName(column), amountText);
                    refused = true;
                    continue;
                }
                if (std::fabs(value) <= 0.009) continue;
                const QString account = sheet.text(r, 1).trimmed();
                // Asked only for rows with an amount, so headings in column A need no account.
                // Milder than a bad amount: just this line is left out and the operation is
                // written from the others.
                if (!accounts.has(account)) {
                    out.errors << QStringLiteral("Klaidinga sąskaita: ") + account;
                    continue;
                }
                // 1.234567 thousand becomes 1234.567 and is kept as 1234.57.
                lines.append({account, std::round(value * 1000 * 100) / 100});
            }
            // A date without amounts (or refused) takes its number all the same.
            if (lines.isEmpty() || refused) {
                ++next;
                continue;
            }
            try {
                db::Transaction tx;
                // Another station may have written this operation, or taken
                // the number, since the run began.
                if (commentTaken(comment)) {
                    out.errors << QStringLiteral("Operacija jau yra: ") + comment;
                    continue;
                }
                // With 40 the last number and one empty date before, next is 42 and is used though
                // the table still ends at 40; had another station reached 45, 46 is taken.
                const qint64 number = std::max(next, documents::lastNumber(series) + 1);
                posting.WriteOperationHeader(kWorkbookOperationType, int(number), date, date, comment,
                                             wbName(kWorkbookOperationReference));
                // Each debit (1) gets its own credit (2) of the same amount, department, project
                // and object, so the operation balances line by line.
                for (const DebitLine &l : lines) {
                    posting.PostOperationLine(kWorkbookOperationType, int(number), l.account, QString(), department, 1,
                                              date, l.amount, project, object);
                    posting.PostOperationLine(kWorkbookOperationType, int(number), credit, QString(), department, 2,
                                              date, l.amount, project, object);
                }
                if (o.beforeCommit) o.beforeCommit();
                tx.commit();
                next = number + 1;
                ++out.written;
            } catch (const db::DbError &e) {
                out.error = e.message();
                break;
            }
        }
        if (!out.error.isEmpty()) break;
    }
    // Also reached after an engine error, because operations committed before it have changed
    // these tables.
    if (out.written > 0) {
        for (const char *t : {ddf::Buh1::table_, ddf::buh2::table_, ddf::dkapm::table_, ddf::bh1::table_, ddf::bh2::table_})
            core::noteTableWritten(wbName(t));
    }
    return out;
}

}  // namespace exchange
