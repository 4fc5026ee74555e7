/*
 * Checks, proposes and reassigns the numbers of sales invoices. Questions about taken and free
 * invoice numbers go through one series over FaktNr of pard1, so the check, the search and the
 * move to a blank's number agree on what is taken. Document numbers run in a cycle: a proposal
 * reads the last number and its width from a param row, and KeepDocumentSeries later splits the
 * final text by that same width and writes the number back for the next proposal. A proposed
 * invoice number is only read and reserves nothing, while a document number taken from the .pdb
 * counter is used up by the call.
 */
#include "sales/invoice/invoice_numbers.h"

#include "core/messages.h"
#include "ddf/names.h"
#include "documents/numbering.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"

#include <QFileInfo>

namespace sales {

namespace {

constexpr int kInNumberTries = 9;
// Key of the param row that both the proposal and KeepDocumentSeries use; they must stay on the
// same row, or the stored last number no longer feeds the next proposal.
constexpr int kInSeriesParam = 106;
// Written by the advances of a save; absent from older structures.
constexpr char kInAdvancesUsedTable[] = "pard5.db";

QString inNumSection() { return QStringLiteral("FAKTURA_Nr"); }

// Pads with zeros on the left and never cuts: 7 at width 4 gives "0007", 12345 at width 4 stays
// "12345".
QString inPadNumber(qint64 n, int width) { return QString::number(n).rightJustified(qMax(width, 1), u'0'); }

}  // namespace

documents::NumberSeries invoiceNumberSeries(const QString &dataFolder) {
    return {dataFolder, QString::fromLatin1(ddf::pard1::table_), QString(), {}, QString::fromLatin1(ddf::pard1::FaktNr)};
}

bool invoiceExists(const QString &dataFolder, int number) {
    return documents::numberTaken(invoiceNumberSeries(dataFolder), number);
}

int nextFreeInvoiceNumber(const QString &dataFolder, int taken) {
    return int(documents::freeNumberAfter(invoiceNumberSeries(dataFolder), taken, kInNumberTries));
}

// Both failures can occur in one call: with "12a" typed and 57 as the previous number, notice 3 is
// shown and 57 is put back, then 57 itself is checked and replaced if it is taken. Either failure
// clears lineFound even though a usable number is returned, so the user sees the replaced number
// before saving again.
NumberCheck CheckInvoiceNumber(const QString &dataFolder, const QString &editText, int previousNumber,
                               bool warnTaken, const core::Answers &answers) {
    NumberCheck r;
    bool ok = false;
    const int typed = editText.trimmed().toInt(&ok);
    if (ok) {
        r.number = typed;
        // The text stays as typed, spaces and leading zeros included; only the number is
        // normalized, so " 012 " gives 12.
        r.editText = editText;
    } else {
        answers.show(core::Ask::notice(3, editText));
        r.lineFound = false;
        r.focusEdit = true;
        r.number = previousNumber;
        r.editText = QString::number(previousNumber);
    }
    if (!invoiceExists(dataFolder, r.number)) return r;
    r.lineFound = false;
    r.focusEdit = true;
    // Shown before the number is replaced, so the message names the taken number and not the new
    // one.
    if (warnTaken) answers.show(core::Ask::notice(4, r.editText));
    r.number = nextFreeInvoiceNumber(dataFolder, r.number);
    r.editText = QString::number(r.number);
    return r;
}

int ProposeInvoiceNumber(const QString &dataFolder, const QString &pdbPath, bool useSettingsCounter) {
    if (useSettingsCounter && !pdbPath.isEmpty() && QFileInfo::exists(pdbPath)) {
        ini::IniFile f(pdbPath);
        f.reload();
        // -1 stands both for a missing key and for a counter switched off; either way the pardsask
        // number is used. A counter of 41 proposes 42.
        const int last = f.readInteger(inNumSection(), QStringLiteral("PardFakturosNr"), -1);
        if (last != -1) return last + 1;
    }
    db::Table s(dataFolder, QString::fromLatin1(ddf::PARDSASK::table_));
    s.open(db::OpenMode::ReadOnly);
    // Without a row in pardsask, numbering starts at 1.
    if (s.isEmpty()) return 1;
    return int(s.field(QString::fromLatin1(ddf::PARDSASK::Faktnr)).asInteger()) + 1;
}

QString ProposeDocumentNumber(const QString &dataFolder, const QString &pdbPath) {
    QString proposal;
    int width = 1;
    {
        db::Table p(dataFolder, QString::fromLatin1(ddf::param::table_));
        p.open(db::OpenMode::ReadOnly);
        if (p.findKey({kInSeriesParam})) {
            const QString series = p.field(QString::fromLatin1(ddf::param::Lauk1)).asString();
            const QString last = p.field(QString::fromLatin1(ddf::param::Lauk2)).asString().trimmed();
            if (!last.isEmpty()) {
                bool ok = false;
                const int w = p.field(QString::fromLatin1(ddf::param::Pav2)).asString().trimmed().toInt(&ok);
                width = ok && w > 0 ? w : 1;
                // Lauk2 "0099" with Pav2 "4" gives 100, padded to "0100" after the series.
                const qint64 next = last.toLongLong() + 1;  // not a number counts as 0
                proposal = series + inPadNumber(next, width);
            }
        }
    }
    // The counter is taken at once under the file's lock, with its series.
    const documents::TakenCounter c = documents::takePdbCounter(pdbPath, inNumSection(), QStringLiteral("PardDokNr"),
                                                                {QStringLiteral("PardDokSerija")});
    // The counter's value wins over the param proposal but is padded to the width read from the
    // param row, or to 1 when that row has no last number.
    return c.taken ? c.also.value(0) + inPadNumber(c.value, width) : proposal;
}

BlankNumberResult TakeBlankNumber(const QString &dataFolder, int current, int blank) {
    if (blank == 0 || blank == current) return BlankNumberResult::Kept;
    db::Transaction tr;
    // Probed inside the transaction: no other station saves the number meanwhile.
    if (invoiceExists(dataFolder, blank)) {
        // Rolled back before the message, so the transaction does not stay open while the user
        // reads it.
        tr.rollback();
        core::ShowErrorByCode(4, QString::number(blank));
        return BlankNumberResult::Taken;
    }
    // The invoice's rows are found through the index on its number.
    const auto move = [&](const QString &table, const QString &field) {
        db::Query q(dataFolder);
        const db::SqlTable t(dataFolder, table, QString());
        q.prepare(QStringLiteral("UPDATE %1 SET \"%2\" = :to WHERE %3")
                      .arg(t.sqlName(), field, t.where(field, QStringLiteral("="), QStringLiteral(":from"))));
        q.bind(QStringLiteral(":to"), blank);
        q.bind(QStringLiteral(":from"), current);
        q.exec();
    };
    // All the moves share the transaction, so the header and its dependent rows change number
    // together.
    move(QString::fromLatin1(ddf::pard1::table_), QString::fromLatin1(ddf::pard1::FaktNr));
    move(QString::fromLatin1(ddf::pard2::table_), QString::fromLatin1(ddf::pard2::FaktNr));
    move(QString::fromLatin1(ddf::pard3::table_), QString::fromLatin1(ddf::pard3::FaktNr));
    // An UPDATE of a table that does not exist would fail, so older data folders skip this move.
    if (db::Folder::tableExists(dataFolder, QString::fromLatin1(kInAdvancesUsedTable)))
        move(QString::fromLatin1(kInAdvancesUsedTable), QStringLiteral("FaktNr"));
    tr.commit();
    return BlankNumberResult::Moved;
}

// Splits the number from the right by the series' width: "AB0123" at width 4 gives the prefix "AB"
// and the number "0123". A text no longer than the width is all number, with an empty prefix.
void KeepDocumentSeries(const QString &folder, const QString &documentNumber) {
    if (documentNumber.trimmed().isEmpty()) return;
    // The series' width: param.db 106 Pav2 (1 when empty or not a number).
    QString seriesName;
    int width = 1;
    bool seriesKnown = false;
    {
        db::Table p(folder, QString::fromLatin1(ddf::param::table_));
        p.open();
        if (p.findKey({kInSeriesParam})) {
            seriesKnown = true;
            seriesName = p.field(ddf::param::Lauk1).asString();
            bool ok = false;
            const int w = p.field(ddf::param::Pav2).asString().trimmed().toInt(&ok);
            width = ok && w > 0 ? w : 1;
        }
    }
    const QString text = documentNumber.trimmed();
    const QString prefix = text.size() <= width ? QString() : text.left(text.size() - width);
    const QString numberText = text.size() <= width ? text : text.right(width);
    if (numberText.isEmpty()) return;
    // A number typed under another prefix must not become the last number of this series.
    if (seriesKnown && seriesName == prefix) {
        db::Table p(folder, QString::fromLatin1(ddf::param::table_));
        p.open();
        if (p.findKey({kInSeriesParam})) {
            db::EditGuard row(p);
            // Stored as text, so leading zeros are kept.
            p.field(ddf::param::Lauk2).setAsString(numberText);
            row.post();
        }
    }
    bool ok = false;
    const qint64 number = numberText.toLongLong(&ok);
    // Digits are needed only for the numeric counter below; Lauk2 may already have been written at
    // this point.
    if (!ok) return;
    db::Table d(folder, QString::fromLatin1(ddf::DokumentNr::table_));
    d.open();
    // The counter only rises, so saving an older, smaller number does not set it back. A prefix
    // without a row gets none.
    if (d.findKey({prefix}) && d.field(ddf::DokumentNr::Numeris).asInteger() < number) {
        db::EditGuard row(d);
        d.field(ddf::DokumentNr::Numeris).setAsInteger(number);
        row.post();
    }
}

}  // namespace sales
