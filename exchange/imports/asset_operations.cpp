/*
 * Turns a text of asset entries into ledger operations in two stages. readOperations builds the
 * operations in memory by one of two layouts; at the first bad line it gives back no operations
 * and a refusal text, so writing starts after the whole text has passed. ImportAssetOperations
 * then opens one transaction and, operation by operation, removes earlier ones where the form asks
 * for it, takes a number and posts. The number is taken after the removal and inside the loop,
 * because each operation posted raises the highest one. Table changes are announced after the
 * commit.
 */
#include "exchange/imports/asset_operations.h"

#include "core/ledger/ledger_posting.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/numbering.h"
#include "exchange/imports/text_records.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace exchange {

namespace {

QString assetName(const char *name) { return QString::fromLatin1(name); }

// One operation to write, its lines in the file's order.
struct AssetOperation {
    core::OperationHeader header;
    QList<core::OperationLine> lines;
    // Set for the newer form alone; an operation of the older form is added without looking for an
    // earlier one.
    bool replaceEarlier = false;  // the newer form: an earlier import of the document goes
};

// The n-th field (from 1) between separators; empty when the line has fewer.
QString assetField(const QString &line, QChar separator, int n) {
    return fieldAt(line.split(separator), n).trimmed();
}

QString lineRefusal(int line, const QString &what) { return QStringLiteral("%1 eilutė: %2").arg(line).arg(what); }

// The department of an entry: empty or a whole number.
bool departmentOk(const QString &text) {
    // The number read is thrown away: the check is all that matters, and the entry keeps the
    // department as text.
    double code = 0;
    return core::ReadFileField(text, core::FileNumberRule::whole().zeroWhenEmpty(), &code);
}

// Side 1 is the debit and side 2 the credit, as the callers below pass them.
core::OperationLine entry(const QString &account, int side, double amount, const QString &text,
                          const QString &department, const QString &date) {
    core::OperationLine l;
    l.Bsask = account;
    l.Sapoz = side;
    l.Suma = amount;
    l.Tekstas = text;
    l.Pkodas = department;
    l.Rdata = date;
    return l;
}

// Reads the file into operations; a refusal names the first bad line.
std::vector<AssetOperation> readOperations(const QStringList &lines, AssetOperationsForm form, QChar decimal,
                                           QString *refusal) {
    std::vector<AssetOperation> out;
    Q_UNUSED(decimal);  // either separator reads
    // On a bad amount the refusal is filled here and the caller has only to return an empty list.
    // Unlike the department check, the rule does not ask for an empty field to read as 0.
    auto amountOf = [&](const QString &text, int line, int field) -> std::optional<double> {
        double v = 0;
        if (core::ReadFileField(text, core::FileNumberRule(), &v)) return v;
        *refusal = core::FileNumberRefusal(line, QString::number(field), text);
        return std::nullopt;
    };
    // The first line (the head or the headings) after the blank lines before it.
    int first = 0;
    while (first < lines.size() && lines.at(first).trimmed().isEmpty()) ++first;
    if (form == AssetOperationsForm::Older) {
        const QChar sep = QLatin1Char('|');
        // value() gives an empty string when all lines are blank, so such a file goes on to the
        // date check instead of reading past the end.
        const QString head = lines.value(first);
        const std::optional<QString> date = readDate(assetField(head, sep, 1));
        if (!date) {
            *refusal = lineRefusal(first + 1, QStringLiteral("klaidinga data \"%1\"").arg(assetField(head, sep, 1)));
            return {};
        }
        AssetOperation op;
        op.header.Odata = op.header.Rdata = *date;
        op.header.Koment = assetField(head, sep, 2);
        op.header.Dokumentas = assetField(head, sep, 3);
        for (int i = first + 1; i < lines.size(); ++i) {
            const QString &text = lines.at(i);
            if (text.trimmed().isEmpty()) continue;
            // The credit account stands before the debit one in this form; the newer form has the
            // debit first.
            const QString department = assetField(text, sep, 1), credit = assetField(text, sep, 2),
                          debit = assetField(text, sep, 3);
            if (!departmentOk(department)) {
                *refusal = lineRefusal(i + 1, QStringLiteral("klaidingas padalinys \"%1\"").arg(department));
                return {};
            }
            const std::optional<double> amount = amountOf(assetField(text, sep, 4), i + 1, 4);
            if (!amount) return {};
            // One line makes two entries of the same amount, so the operation balances.
            // "5|2710|6100|12.50" gives 6100 on side 1 and 2710 on side 2, both 12.50 in
            // department 5, the credit entry carrying "6100" as its text.
            op.lines << entry(debit, 1, *amount, QString(), department, *date)
                     << entry(credit, 2, *amount, debit, department, *date);
        }
        // Added even when no entry line followed the head, so an older file that passes gives
        // exactly one operation.
        out.push_back(op);
        return out;
    }
    // The newer form: one operation per (date, document, debit department)
    // over the whole file, in the order the keys first come.
    const QChar sep = QLatin1Char(';');
    // Holds positions in the list, not pointers: push_back may move the operations. The map sorts
    // by key, while the list keeps the order of first appearance.
    std::map<std::tuple<QString, QString, QString>, size_t> byKey;
    for (int i = first + 1; i < lines.size(); ++i) {
        const QString &text = lines.at(i);
        const QString dateText = assetField(text, sep, 3);
        // A line without a date is passed over whatever else it holds; blank lines leave here too.
        if (dateText.isEmpty()) continue;
        const std::optional<QString> date = readDate(dateText);
        if (!date) {
            *refusal = lineRefusal(i + 1, QStringLiteral("klaidinga data \"%1\"").arg(dateText));
            return {};
        }
        const QString document = assetField(text, sep, 2), debitDepartment = assetField(text, sep, 4),
                      debit = assetField(text, sep, 5), creditDepartment = assetField(text, sep, 6),
                      credit = assetField(text, sep, 7);
        // Debit and credit may lie in different departments here, so both are checked; the older
        // form has one for the two.
        for (const QString &d : {debitDepartment, creditDepartment}) {
            if (!departmentOk(d)) {
                *refusal = lineRefusal(i + 1, QStringLiteral("klaidingas padalinys \"%1\"").arg(d));
                return {};
            }
        }
        const std::optional<double> amount = amountOf(assetField(text, sep, 9), i + 1, 9);
        if (!amount) return {};
        // The key takes the date as written, not as read, so it is made of the same three texts as
        // the comment below. One day written in two ways gives two operations.
        const auto key = std::make_tuple(dateText, document, debitDepartment);
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            AssetOperation op;
            op.replaceEarlier = true;
            op.header.Odata = op.header.Rdata = *date;
            // A later import finds the operation again by this comment, so its make-up must stay
            // the same: changed, earlier operations would no longer be found and would stay beside
            // the new ones.
            op.header.Koment = document + QStringLiteral(" - ") + dateText + QStringLiteral(" - ") + debitDepartment;
            op.header.Dokumentas = document;
            it = byKey.emplace(key, out.size()).first;
            out.push_back(op);
        }
        // Lines of one key meet in one operation wherever they stand in the file: two lines of 10
        // and 5 give four entries, 15 on each side.
        out[it->second].lines << entry(debit, 1, *amount, QString(), debitDepartment, *date)
                              << entry(credit, 2, *amount, debit, creditDepartment, *date);
    }
    return out;
}

// The highest type-10 number of the headers and of the lines (a header may
// have no lines, lines may outlive a header).
int highestNumber(const QString &folder) {
    // Starting from 0, the first operation in a folder without any of this type gets number 1.
    qint64 highest = 0;
    for (const char *table : {ddf::Buh1::table_, ddf::buh2::table_})
        highest = std::max(highest, documents::lastNumber({folder, assetName(table), QString(), {kAssetOperationType},
                                                           assetName(ddf::Buh1::Dnum)}));
    return int(highest);
}

}  // namespace

AssetOperationsResult ImportAssetOperations(const QString &dataFolder, const QString &path, AssetOperationsForm form,
                                            QChar decimalSeparator, const std::function<void()> &beforeCommit) {
    AssetOperationsResult out;
    const TextFile file = readImportText(path);
    if (!file.error.isEmpty()) {
        out.fileErrorCode = file.errorCode;
        out.fileError = file.error;
        return out;
    }
    QString refusal;
    std::vector<AssetOperation> operations = readOperations(file.lines, form, decimalSeparator, &refusal);
    // A refused line leaves fileErrorCode at 0 and speaks through fileError alone; an unreadable
    // file sets both from the reader.
    if (!refusal.isEmpty()) {
        out.fileError = refusal;
        return out;
    }
    try {
        db::Transaction tx;
        core::LedgerPosting posting(dataFolder);
        db::Table byComment(dataFolder, assetName(ddf::Buh1::table_));
        byComment.open(db::OpenMode::ReadOnly);
        byComment.setIndex(assetName(ddf::Buh1::Koment));
        for (AssetOperation &op : operations) {
            if (op.replaceEarlier) {
                // Only an operation this import made: type 10, the same comment and reference.
                QList<int> earlier;
                // The range goes by the comment only, so it may bring operations of other types or
                // references; the three comparisons in the loop leave those alone.
                byComment.setRange({op.header.Koment}, {op.header.Koment});
                for (byComment.first(); !byComment.eof(); byComment.next()) {
                    if (byComment.field(assetName(ddf::Buh1::Dtip)).asInteger() == kAssetOperationType &&
                        byComment.field(assetName(ddf::Buh1::Koment)).asString() == op.header.Koment &&
                        byComment.field(assetName(ddf::Buh1::Dokumentas)).asString() == op.header.Dokumentas)
                        earlier << int(byComment.field(assetName(ddf::Buh1::Dnum)).asInteger());
                }
                // The numbers are collected first and removed afterwards, so the table is not
                // walked while its own rows are being deleted.
                for (int number : earlier)
                    if (posting.RemoveOperation(kAssetOperationType, number)) ++out.replaced;
            }
            op.header.Dtip = kAssetOperationType;
            // Asked anew for each operation. With 41 the highest, the first gets 42 and the next
            // 43; when the removed operation had the highest number, that number is used again.
            op.header.Dnum = highestNumber(dataFolder) + 1;
            posting.ReplaceOperation(op.header, op.lines, core::HeaderFields::Posting);
            ++out.operations;
        }
        // Runs once, with all operations posted and nothing committed yet; a DbError thrown from
        // it takes the rollback path.
        if (beforeCommit) beforeCommit();
        tx.commit();
    } catch (const db::DbError &e) {
        out.error = e.message();
        // The loop had already counted operations that are now undone, so both counters go back to
        // 0.
        out.operations = out.replaced = 0;
        return out;
    }
    // Reached only after the commit, so no change is announced for work that was rolled back.
    for (const char *t : {ddf::Buh1::table_, ddf::buh2::table_, ddf::dkapm::table_, ddf::bh1::table_, ddf::bh2::table_})
        core::noteTableWritten(assetName(t));
    return out;
}

}  // namespace exchange
