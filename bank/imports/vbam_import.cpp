/*
 * Turns a file of payment orders into payments and receipts in two steps with a work table between
 * them. StageVbamFile parses each line, finds the client, the document or standing code it settles
 * and the account to book against, and stages a row. FormVbamRows later groups the marked rows by
 * order number and client and writes headers, document lines and account lines in one transaction,
 * posting confirmed document payments to the ledger. Both steps look for an order formed earlier,
 * since time may pass between them. The functions at the end maintain the code translations that
 * the reading uses.
 */
#include "bank/imports/vbam_import.h"

#include "bank/imports/payment_imports.h"

#include "bank/receipts/statement_layouts.h"
#include "bank/work_tables.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/ledger/ledger_posting.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "ddf/rows/ipl1.h"
#include "ddf/rows/ipl2.h"
#include "ddf/rows/ipl3.h"
#include "ddf/rows/mok1.h"
#include "ddf/rows/mok2.h"
#include "ddf/rows/mok3.h"
#include "documents/numbering.h"
#include "payments/paid_amounts.h"
#include "payments/payment_numbers.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/input/outside_file.h"
#include "platform/text/cp1257.h"

#include <QBuffer>
#include <QDate>
#include <QHash>

#include <cmath>

namespace bank {

namespace {

// The ledger operation type of a confirmed payment; the payment's own number serves as the
// operation number.
constexpr int kVbamPaymentOperation = 5;
// A line whose payer code equals this is a receipt, whatever its document number says.
const char kReceiptPayer[] = "09900";

QString vbTable(const char *name) { return QString::fromLatin1(name); }
double vbMoney(double v) { return core::RoundToDecimals(2, v); }

// Field n, counted from 1, is returned only when a separator closes it; the last piece of a line
// therefore always reads as empty.
QString vbField(const QStringList &parts, int n) { return n < parts.size() ? parts.at(n - 1) : QString(); }


// The fields are addressed by these names in append, rows and setFormuoti, so a renamed field must
// be changed there as well. Nr is filled by the table itself and identifies a row for editing.
db::TableDef vbamTableDef() {
    using T = db::FieldType;
    db::TableDef def;
    def.fields = {workField("Nr", T::AutoInc),          workField("MNum", T::Alpha, 15),
                  workField("MData", T::Date),          workField("TpKodas", T::Integer),
                  workField("Vkodas", T::Short),        workField("Suma", T::Number),
                  workField("ASask", T::Alpha, 25),     workField("BankoKodas", T::Alpha, 20),
                  workField("Formuoti", T::Logical),    workField("Pkodas", T::Short),
                  workField("Projekt", T::Short),       workField("Objekt", T::Short),
                  workField("Istraipsnis", T::Alpha, 10), workField("Dsask", T::Alpha, 10),
                  workField("FaktD", T::Date),          workField("FaktNr", T::Integer),
                  workField("TFaktNr", T::Alpha, 20),   workField("Tipas", T::Short)};
    def.indexes = {rowNumberIndex()};
    return def;
}

// The account the item's line moves money between: its first character,
// "3", then its characters 3 to 10.
QString derivedAccount(const QString &item) { return item.left(1) + QLatin1Char('3') + item.mid(2, 8); }

}  // namespace

bool ParseVbamLine(const QString &raw, QChar separator, int line, VbamLine *out, QString *error) {
    // Only the first 255 characters count. A field that runs across the cut loses its closing
    // separator and so reads as empty instead of shortened.
    const QString text = raw.left(255);
    const QStringList parts = text.split(separator);
    // Ten pieces mean nine closed fields, the least that includes the amount. A line with seven
    // separators splits into eight pieces and is reported as having seven fields.
    if (parts.size() < 10) {
        // Cut short before its amount (field 9, closed by its separator).
        *error = core::FileLineShortRefusal(line, int(parts.size()) - 1, 9);
        return false;
    }
    VbamLine v;
    v.line = line;
    // Only the first word is kept, so a code followed by a name, as in "09900 abc", still equals
    // the receipt code and can be sought as a company code.
    v.payer = vbField(parts, 1).trimmed().section(QLatin1Char(' '), 0, 0).trimmed();
    v.orderNumber = vbField(parts, 2).trimmed();
    const QString date = vbField(parts, 3).trimmed();
    // Characters 1-2, 4-5 and 7-8: year, month and day (09.12.31 or 09-12-31).
    v.date = ReadFileDate(date.mid(0, 2) + date.mid(3, 2) + date.mid(6, 2));
    // The length is tested as well because the picked characters alone could mislead: "09.12.3199"
    // would also yield "091231".
    if (date.size() != 8 || v.date.isEmpty()) {
        *error = core::FileFieldRefusal(line, QStringLiteral("3"), date, QStringLiteral("ne data"));
        return false;
    }
    v.bankCode = vbField(parts, 4).trimmed();
    v.account = vbField(parts, 5).trimmed();
    v.invoiceNumber = vbField(parts, 6).trimmed();
    v.requestNumber = vbField(parts, 7).trimmed();
    const QString amount = vbField(parts, 9).trimmed();
    if (!ReadCommaAmount(amount, &v.amount)) {
        *error = core::FileNumberRefusal(line, QStringLiteral("9"), amount);
        return false;
    }
    // Fields 10 and 13 may be missing without the line being refused. They matter only when the
    // line is settled through a standing code.
    v.itemCode = vbField(parts, 10).trimmed();
    v.furtherCode = vbField(parts, 13).trimmed();
    *out = v;
    return true;
}

// ---------------------------------------------------------------- table

VbamTable::VbamTable(const QString &workFolder) : work_(workFolder, QStringLiteral("PavedimVBAM"), vbamTableDef()) {}

// Nr is not set here but left to the AutoInc field. The list's order matters, because forming
// joins only neighbouring rows of an order into one payment.
void VbamTable::append(const QList<VbamRow> &rows) {
    work_.insertRows(int(rows.size()), [&](db::Table &t, int i) {
        const VbamRow &r = rows.at(i);
        setTextField(t, "MNum", r.MNum);
        setTextField(t, "MData", r.MData);
        t.field(QStringLiteral("TpKodas")).setAsInteger(r.TpKodas);
        t.field(QStringLiteral("Suma")).setAsFloat(vbMoney(r.Suma));
        setTextField(t, "ASask", r.ASask);
        setTextField(t, "BankoKodas", r.BankoKodas);
        t.field(QStringLiteral("Formuoti")).setAsBoolean(r.Formuoti);
        t.field(QStringLiteral("Pkodas")).setAsInteger(r.Pkodas);
        t.field(QStringLiteral("Projekt")).setAsInteger(r.Projekt);
        t.field(QStringLiteral("Objekt")).setAsInteger(r.Objekt);
        setTextField(t, "Istraipsnis", r.Istraipsnis);
        setTextField(t, "Dsask", r.Dsask);
        setTextField(t, "FaktD", r.FaktD);
        t.field(QStringLiteral("FaktNr")).setAsInteger(r.FaktNr);
        setTextField(t, "TFaktNr", r.TFaktNr);
        t.field(QStringLiteral("Tipas")).setAsInteger(r.Tipas);
    });
}

// The client's name is not kept in the work table; it is looked up in the data folder at each
// call, so it follows later changes of the client's record.
QList<VbamRow> VbamTable::rows(const QString &dataFolder) const {
    db::Table t(work_.folder(), work_.table());
    t.open(db::OpenMode::ReadOnly);
    db::Table names(dataFolder, vbTable(ddf::Pirktiek::table_));
    names.open(db::OpenMode::ReadOnly);
    QHash<qint64, QString> seen;
    QList<VbamRow> out;
    for (t.first(); !t.eof(); t.next()) {
        VbamRow r;
        r.Nr = int(t.field(QStringLiteral("Nr")).asInteger());
        r.MNum = t.field(QStringLiteral("MNum")).asString();
        r.MData = t.field(QStringLiteral("MData")).asString();
        r.TpKodas = t.field(QStringLiteral("TpKodas")).asInteger();
        r.Suma = t.field(QStringLiteral("Suma")).asFloat();
        r.ASask = t.field(QStringLiteral("ASask")).asString();
        r.BankoKodas = t.field(QStringLiteral("BankoKodas")).asString();
        r.Formuoti = t.field(QStringLiteral("Formuoti")).asBoolean();
        r.Pkodas = int(t.field(QStringLiteral("Pkodas")).asInteger());
        r.Projekt = int(t.field(QStringLiteral("Projekt")).asInteger());
        r.Objekt = int(t.field(QStringLiteral("Objekt")).asInteger());
        r.Istraipsnis = t.field(QStringLiteral("Istraipsnis")).asString();
        r.Dsask = t.field(QStringLiteral("Dsask")).asString();
        r.FaktD = t.field(QStringLiteral("FaktD")).asString();
        r.FaktNr = int(t.field(QStringLiteral("FaktNr")).asInteger());
        r.TFaktNr = t.field(QStringLiteral("TFaktNr")).asString();
        r.Tipas = int(t.field(QStringLiteral("Tipas")).asInteger());
        auto it = seen.find(r.TpKodas);
        // Each client is sought once. One that is not found is remembered with an empty name,
        // which spares a repeated search.
        if (it == seen.end())
            it = seen.insert(r.TpKodas, names.findKey({r.TpKodas}) ? names.field(QStringLiteral("TPav")).asString() : QString());
        r.name = *it;
        out << r;
    }
    return out;
}

void VbamTable::setFormuoti(int nr, bool on) {
    work_.editRow({nr}, [on](db::Table &t) { t.field(QStringLiteral("Formuoti")).setAsBoolean(on); });
}

// ---------------------------------------------------------------- reading

VbamStaging StageVbamFile(const QString &dataFolder, VbamTable &table, const QString &path, QChar separator,
                          bool byInvoiceNumber, core::WorkProgress *progress) {
    // There are two levels of failure. An unreadable file sets stop and returns before the table
    // is touched, so rows staged earlier remain. A line that cannot be staged adds to errors, and
    // the reading goes on with the next.
    VbamStaging out;
    input::OutsideFile read = input::ReadOutsideFile(path);
    if (path.trimmed().isEmpty() || !read.ok()) {
        out.stop = read.messageOr(core::errorTextByCode(22, QString()));
        return out;
    }
    QBuffer file(&read.bytes);
    file.open(QIODevice::ReadOnly);
    // The client table is opened three times, by bank account, by company code and by its key, so
    // that each search keeps its own index and position.
    db::Table byAccount(dataFolder, vbTable(ddf::Pirktiek::table_));
    byAccount.open(db::OpenMode::ReadOnly);
    byAccount.setIndex(QStringLiteral("Sasknr1"));
    db::Table byCompany(dataFolder, vbTable(ddf::Pirktiek::table_));
    byCompany.open(db::OpenMode::ReadOnly);
    byCompany.setIndex(QStringLiteral("Ikodas"));
    db::Table clients(dataFolder, vbTable(ddf::Pirktiek::table_));
    clients.open(db::OpenMode::ReadOnly);
    db::Table bankAccounts(dataFolder, vbTable(ddf::tieksask::table_));
    bankAccounts.open(db::OpenMode::ReadOnly);
    db::Table chart(dataFolder, vbTable(ddf::SASK::table_));
    chart.open(db::OpenMode::ReadOnly);
    db::Table book(dataFolder, vbTable(ddf::pirknyg1::table_));
    book.open(db::OpenMode::ReadOnly);
    book.setIndex(QStringLiteral("TpKodas"));  // TpKodas;TFaktNr
    db::Table bookLines(dataFolder, vbTable(ddf::pirknyg2::table_));
    bookLines.open(db::OpenMode::ReadOnly);
    db::Table standing(dataFolder, vbTable(ddf::pastmok::table_));
    standing.open(db::OpenMode::ReadOnly);
    db::Table codes(dataFolder, vbTable(ddf::VBAMkodai::table_));
    codes.open(db::OpenMode::ReadOnly);
    db::Table payments(dataFolder, vbTable(ddf::mok1::table_));
    payments.open(db::OpenMode::ReadOnly);
    payments.setIndex(QStringLiteral("Tpkodas"));
    db::Table receipts(dataFolder, vbTable(ddf::ipl1::table_));
    receipts.open(db::OpenMode::ReadOnly);
    receipts.setIndex(QStringLiteral("Tpkodas"));
    // The company-wide advance account, used for clients who have no valid one of their own.
    const QString purchaseAdvance = core::companySettings().purchaseAccounts[4];

    // The receipt or payment of the client, date and order number, if any.
    const auto formedBefore = [](db::Table &t, qint64 client, const QString &date, const QString &order) -> qint64 {
        // The key holds the client alone, so the walk passes through that client's entries and
        // ends where the next client begins. A result of 0 means none, which the callers test as
        // false.
        const QVariantList key{client};
        for (t.findNearest(key); !t.eof() && t.keyMatches(key); t.next())
            if (t.field(QStringLiteral("Mdata")).asString() == date && t.field(QStringLiteral("Pnum")).asString().trimmed() == order)
                return t.field(QStringLiteral("Mnum")).asInteger();
        return 0;
    };
    // A code without a translation, or one whose lookup fails, stands for itself. The kind is part
    // of the key, so the same code may translate differently for payments (1) and receipts (2).
    const auto translated = [&codes](int kind, const QString &code) {
        return codes.findKey({kind, code}) ? codes.field(QStringLiteral("MokKodas")).asString().trimmed() : code;
    };

    // Rows are gathered in memory and replace the table's only after the loop, so a cancelled
    // reading leaves the table as it was.
    QList<VbamRow> rows;
    ImportFileLines lines(file, progress);
    bool anyRecord = false;
    QByteArray bytes;
    while (lines.next(&bytes)) {
        const int n = lines.number();
        const QString text = ::text::decodeUtf8OrCp1257(bytes);
        // Blank lines before the first record are passed over (they ended the
        // reading silently); a line without the separator after it ends the file.
        if (text.trimmed().isEmpty() && !anyRecord) continue;
        // This is not a cancel: the rows gathered so far are still staged, and whatever follows in
        // the file is not looked at.
        if (!text.contains(separator)) break;  // ends the file
        anyRecord = true;
        VbamLine v;
        QString error;
        if (!ParseVbamLine(text, separator, n, &v, &error)) {
            out.errors << error;
            continue;
        }
        // The caller chooses which field names the document: 6, the invoice number, or 7, the
        // request number.
        const QString docNumber = byInvoiceNumber ? v.invoiceNumber : v.requestNumber;
        // The later test wins: a line from the receipt payer stays a receipt even if its document
        // number contains the word for an advance.
        VbamKind kind = VbamKind::Document;
        if (docNumber.contains(QLatin1String("AVANSAS"), Qt::CaseInsensitive)) kind = VbamKind::Advance;
        if (v.payer == QLatin1String(kReceiptPayer)) kind = VbamKind::Receipt;

        // The client is sought in three places in turn: the account on the client's own record,
        // the table of further bank accounts, then the payer's company code. A client of 0 means
        // not found yet.
        qint64 client = 0;
        if (!v.account.isEmpty() && byAccount.findKey({v.account})) {
            client = byAccount.field(QStringLiteral("Tpkodas")).asInteger();
        } else if (!v.account.isEmpty()) {
            bankAccounts.setFilter(db::Condition::eq(QStringLiteral("Saskaita"), v.account));
            bankAccounts.first();
            if (!bankAccounts.eof()) client = bankAccounts.field(QStringLiteral("Tiekejas")).asInteger();
            // The filter is lifted at once, so the table is left unrestricted between lines.
            bankAccounts.setFilter(db::Condition());
        }
        if (client == 0 && !v.payer.isEmpty() && byCompany.findKey({v.payer}))
            client = byCompany.field(QStringLiteral("Tpkodas")).asInteger();
        // The client's record is sought by key even when an account pointed to it, since that
        // entry may name a client no longer there. The search also places the table on the record
        // from which the advance account is read next.
        if (client == 0 || !clients.findKey({client})) {
            out.errors << QStringLiteral("Nerastas klientas.Pavedimo nr.:") + v.orderNumber + QStringLiteral(" - ") + v.account +
                              QStringLiteral(" - ") + v.payer;
            continue;
        }
        // Every client's advance account, however it was found.
        QString advance = clients.field(QStringLiteral("Ksask4")).asString().trimmed();
        if (advance.isEmpty() || !chart.findKey({advance})) advance = purchaseAdvance;

        double amount = v.amount;
        if (kind == VbamKind::Receipt) {
            if (const qint64 m = formedBefore(receipts, client, v.date, v.orderNumber)) {
                out.errors << QStringLiteral("Įplauka jau yra.Įplaukos Nr.%1  Pavedimo nr.:").arg(m) + v.orderNumber +
                                  QStringLiteral(" - ") + v.account + QStringLiteral(" - ") + v.bankCode;
                // Setting the amount to 0 makes the test below drop the line, which has just been
                // reported. The branch for payments does the same.
                amount = 0;
            }
        } else if (const qint64 m = formedBefore(payments, client, v.date, v.orderNumber)) {
            out.errors << QStringLiteral("Mokėjimas jau yra.Mokėjimo Nr.%1  Pavedimo nr.:").arg(m) + v.orderNumber +
                              QStringLiteral(" - ") + v.account + QStringLiteral(" - ") + v.bankCode;
            amount = 0;
        }
        // Lines without an amount are left out silently, as are those zeroed above after their
        // message.
        if (std::fabs(amount) <= 0.0001) continue;

        VbamRow r;
        r.MNum = v.orderNumber;
        r.MData = v.date;
        r.TpKodas = client;
        r.ASask = v.account;
        r.BankoKodas = v.bankCode;
        r.Suma = vbMoney(amount);
        r.TFaktNr = docNumber;
        r.Tipas = int(kind);
        bool found = false;
        // Three ways to find the account: a purchase-book document of this client, the advance
        // account, or a standing code. A document number that is empty or not in the book falls
        // through to the last one, where receipts always go.
        if (kind == VbamKind::Document && !docNumber.isEmpty() && book.findKey({client, docNumber})) {
            r.FaktNr = int(book.field(QStringLiteral("FaktNr")).asInteger());
            r.Dsask = book.field(QStringLiteral("BSask")).asString().trimmed();
            r.Pkodas = int(book.field(QStringLiteral("PKodas")).asInteger());
            r.FaktD = book.field(QStringLiteral("FaktD")).asString();
            // One line of the document supplies the item, project and object for the whole row;
            // without any they stay at their defaults.
            if (bookLines.findKey({r.FaktNr})) {
                r.Istraipsnis = bookLines.field(QStringLiteral("Istraipsnis")).asString();
                r.Projekt = int(bookLines.field(QStringLiteral("Projekt")).asInteger());
                r.Objekt = int(bookLines.field(QStringLiteral("Objekt")).asInteger());
            }
            found = true;
        } else if (kind == VbamKind::Advance) {
            r.Dsask = advance;
            found = true;
        } else {
            // Field 13 takes the place of the document number, both for the messages below and
            // until a standing code replaces it.
            r.TFaktNr = v.furtherCode;
            // Both kinds translate the item code before the standing code is sought.
            const int codeKind = kind == VbamKind::Receipt ? 2 : 1;
            const QString code = translated(codeKind, v.itemCode);
            // Only the stored type changes; kind keeps its value, and the tests and messages below
            // still go by it. The new type matters in forming, where such a payment is never
            // posted.
            if (kind != VbamKind::Receipt) r.Tipas = int(VbamKind::StandingPayment);
            if (!code.isEmpty() && standing.findKey({codeKind, code})) {
                r.Dsask = standing.field(QStringLiteral("Bsask")).asString().trimmed();
                r.TFaktNr = standing.field(QStringLiteral("Kodas")).asString().trimmed();
                r.Istraipsnis = standing.field(QStringLiteral("Istraipsnis")).asString().trimmed();
                // A standing code without an account counts as not found and is reported like a
                // missing one.
                found = !r.Dsask.isEmpty();
            }
            if (!found) {
                out.errors << (kind == VbamKind::Receipt
                                   ? QStringLiteral("Nėra kliento:  ") + v.payer + QStringLiteral("  išl.straipsnio: ") + code
                                   : QStringLiteral("Nėra tiekėjo:  %1  faktūros:").arg(client) + r.TFaktNr) +
                                  QStringLiteral(" - Pavedimo nr.") + v.orderNumber + QStringLiteral(" - ") +
                                  QString::number(amount, 'f', 2);
                continue;
            }
        }
        // Catches a purchase-book document without an account and an advance for which neither the
        // client nor the company has one. Forming can therefore rely on a staged row having Dsask
        // filled.
        if (!found || r.Dsask.isEmpty()) {
            out.errors << QStringLiteral("Nėra tiekėjo:  %1  faktūros:").arg(client) + r.TFaktNr +
                              QStringLiteral(" - Pavedimo nr.") + v.orderNumber + QStringLiteral(" - ") +
                              QString::number(amount, 'f', 2);
            continue;
        }
        // Amounts that round to nothing are dropped without a message: 0.004 passes the earlier
        // test, becomes 0.00 and ends here, while 0.01 is kept.
        if (std::fabs(r.Suma) <= 0.009 + 1e-9) continue;
        rows << r;
    }
    return StagedReading(out, lines, table, rows);
}

// ---------------------------------------------------------------- forming

namespace {

// The merged document lines and account lines of one receipt (ipl2/ipl3) or
// payment (mok2/mok3) header.
template <class Row>
void appendRows(db::Table &table, const QList<Row> &rows) {
    // Each row is posted under its own guard; the caller's transaction is what makes them stand or
    // fall together.
    for (const Row &l : rows) {
        db::EditGuard e(table, db::EditGuard::Start::Insert);
        l.write(table);
        e.post();
    }
}

// A receipt (ipl1) or payment (mok1) header of the group led by head.
template <class Header>
Header newVbamHeader(qint64 number, const VbamRow &head, int method, const QString &asask, const QString &today,
                     double total) {
    // Date, client, name and order number come from the group's first row, and Kdata from the day
    // of forming. The two header types share these field names, so one template serves both.
    Header h;
    h.Mnum = int(number);
    h.Mdata = h.Odata = head.MData;
    h.Tpkodas = int(head.TpKodas);
    h.Tpav = head.name;
    h.Mbud = method;
    h.Asask = asask;
    h.Vkursas = 1;
    h.Vkiekis = 1;
    h.Kdata = today;
    h.Pnum = head.MNum;
    h.Suma = h.VSuma = total;
    return h;
}

// A receipt (ipl2) or payment (mok2) line of the row's document.
template <class Line>
Line newVbamLine(int mnum, int method, const QString &pnum, const VbamRow *r) {
    // The amounts are not set here. The caller adds each row's amount afterwards, the first one
    // included, so a new line and a merged line go the same way.
    Line l;
    l.Mnum = mnum;
    l.Mbud = method;
    l.Pnum = pnum;
    l.Gkodas = int(r->TpKodas);
    l.FaktNr = r->FaktNr;
    l.Projekt = r->Projekt;
    l.Objekt = r->Objekt;
    l.Istraipsnis = r->Istraipsnis;
    l.Faktd = r->FaktD;
    l.TfaktNr = r->TFaktNr;
    l.Mdata = r->MData;
    l.Bsask = r->Dsask;
    l.Pkodas = r->Pkodas;
    return l;
}

// The next number of the kind, above the last one this run took (or the
// table's last).
qint64 nextVbamNumber(const QString &dataFolder, db::Table &headers, qint64 &last, payments::NumberedKind kind) {
    // The caller keeps one counter for each kind, 0 meaning that this run has taken no number yet.
    // With 120 as the last header, 121 is asked for. The number actually handed out is remembered,
    // so the next request starts above it.
    qint64 wanted = last;
    if (!wanted) {
        headers.last();
        wanted = headers.eof() ? 0 : headers.field(QStringLiteral("Mnum")).asInteger();
    }
    last = payments::takeDocumentNumber(dataFolder, kind, wanted + 1);
    return last;
}

// The account lines of a header merged by account, side, department,
// project and object.
template <class Row>
void addVbamAccountLine(QList<Row> &lines, decltype(Row::Mnum) mnum, const VbamRow &r, const QString &account, int side,
                        double amount) {
    // Rows of 10.00 and 5.50 with equal account, side, department, project and object end as one
    // line of 15.50. Opposite sides of an account are never set off against each other, as the
    // side is part of the match.
    for (Row &l : lines)
        if (l.Bsask == account && l.Sapoz == side && l.Pkodas == r.Pkodas && l.Projekt == r.Projekt && l.Objekt == r.Objekt) {
            l.Suma = vbMoney(l.Suma + amount);
            return;
        }
    Row l;
    l.Mnum = mnum;
    l.Bsask = account;
    l.Sapoz = side;
    l.Pkodas = r.Pkodas;
    l.Projekt = r.Projekt;
    l.Objekt = r.Objekt;
    l.Suma = vbMoney(amount);
    lines << l;
}

void addVbamPosting(QList<core::OperationLine> &lines, const VbamRow &r, const QString &account, const QString &text, int side,
                double amount) {
    // A code of 0 becomes empty text, so that an unset department, project or object is not posted
    // as "0".
    const QString dept = r.Pkodas ? QString::number(r.Pkodas) : QString();
    const QString projekt = r.Projekt ? QString::number(r.Projekt) : QString();
    const QString objekt = r.Objekt ? QString::number(r.Objekt) : QString();
    AddOperationAmount(lines, account, text, side, dept, projekt, objekt, r.MData, amount);
}

}  // namespace

// Writes the marked rows as payments and receipts, all or nothing. A wrong method or money account
// gives Stopped before the transaction opens. Groups formed earlier are listed in refused while
// the others are still written, and the status stays Formed. The confirm flag affects only
// payments of purchase-book documents.
VbamFormingOutcome FormVbamRows(const QString &dataFolder, const VbamTable &table, const QString &methodText, bool confirm,
                                core::WorkProgress *progress) {
    VbamFormingOutcome out;
    bool numeric = false;
    const int method = methodText.trimmed().toInt(&numeric);
    QString money, asask;
    {
        db::Table m(dataFolder, vbTable(ddf::mokejim::table_));
        m.open(db::OpenMode::ReadOnly);
        if (!numeric || !m.findKey({method})) {
            out.status = VbamFormingOutcome::Status::Stopped;
            out.message = core::errorTextByCode(7, methodText.trimmed());
            return out;
        }
        // The account the money moves through: credited by payments, debited by receipts. It is
        // checked against the chart before anything is written.
        money = m.field(QStringLiteral("bsask")).asString().trimmed();
        asask = m.field(QStringLiteral("asask")).asString();
        db::Table s(dataFolder, vbTable(ddf::SASK::table_));
        s.open(db::OpenMode::ReadOnly);
        if (money.isEmpty() || !s.findKey({money})) {
            out.status = VbamFormingOutcome::Status::Stopped;
            out.message = core::errorTextByCode(8, money);
            return out;
        }
    }
    const QList<VbamRow> rows = table.rows(dataFolder);
    const QString today = core::systemDateText(core::today());
    try {
        db::Transaction tx;
        db::Table mok1(dataFolder, vbTable(ddf::mok1::table_)), mok2(dataFolder, vbTable(ddf::mok2::table_)),
            mok3(dataFolder, vbTable(ddf::mok3::table_)), ipl1(dataFolder, vbTable(ddf::ipl1::table_)),
            ipl2(dataFolder, vbTable(ddf::ipl2::table_)), ipl3(dataFolder, vbTable(ddf::ipl3::table_));
        for (db::Table *t : {&mok1, &mok2, &mok3, &ipl1, &ipl2, &ipl3}) t->open();
        // Separate handles for the search by client, so that mok1 and ipl1 stay in the order in
        // which nextVbamNumber looks for their last number.
        db::Table paidBefore(dataFolder, vbTable(ddf::mok1::table_)), receivedBefore(dataFolder, vbTable(ddf::ipl1::table_));
        paidBefore.open(db::OpenMode::ReadOnly);
        paidBefore.setIndex(QStringLiteral("Tpkodas"));
        receivedBefore.open(db::OpenMode::ReadOnly);
        receivedBefore.setIndex(QStringLiteral("Tpkodas"));
        core::LedgerPosting posting(dataFolder);
        payments::PaidAmounts paid(dataFolder);
        qint64 lastPayment = 0, lastReceipt = 0;
        core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), rows.size());
        // The loop header does not advance i: a skipped row steps by one, a group by its length. A
        // new branch must move i as well, or the loop would not end.
        for (qsizetype i = 0; i < rows.size();) {
            if (scope.stepAndCancelled(i + 1)) {
                out = VbamFormingOutcome();
                out.status = VbamFormingOutcome::Status::Cancelled;
                out.message = QStringLiteral("Formavimas nutrauktas: niekas neįrašyta.");
                return out;  // rolled back
            }
            if (!rows.at(i).Formuoti) {
                ++i;
                continue;
            }
            // The group: this row and the following of the same order number and client.
            const VbamRow &head = rows.at(i);
            QList<const VbamRow *> group;
            // Only neighbours are joined: orders 17, 17, 18 of one client make two groups. The
            // inner loop takes at least the head row, so i always moves on.
            for (; i < rows.size() && rows.at(i).MNum == head.MNum && rows.at(i).TpKodas == head.TpKodas; ++i)
                group << &rows.at(i);
            const bool receipt = head.Tipas == int(VbamKind::Receipt);
            // Formed before, also by another station since the reading.
            db::Table &before = receipt ? receivedBefore : paidBefore;
            // The same test as in the reading: client, date and order number together identify a
            // payment or receipt.
            bool exists = false;
            for (before.findNearest({head.TpKodas}); !before.eof() && before.keyMatches({head.TpKodas}); before.next())
                if (before.field(QStringLiteral("Mdata")).asString() == head.MData &&
                    before.field(QStringLiteral("Pnum")).asString().trimmed() == head.MNum) {
                    exists = true;
                    break;
                }
            if (exists) {
                out.refused << (receipt ? QStringLiteral("Įplauka jau yra: ") : QStringLiteral("Mokėjimas jau yra: ")) +
                                   head.MNum + QStringLiteral("  ") + head.MData + QStringLiteral("   ") +
                                   QString::number(head.TpKodas);
                // i already stands after the group, so the whole group is passed over.
                continue;
            }
            double total = 0;
            // Rounded at each step, as the line sums below are, so that the header total does not
            // drift from them by binary fractions.
            for (const VbamRow *r : group) total = vbMoney(total + r->Suma);
            // The order number of the file as the receipt's number, when it is one.
            double pnumRead = 0;
            // The lines carry the order number when it reads as a whole number. For a text such as
            // "A-17" they take the number of the receipt or payment instead; the header keeps the
            // text of the file either way.
            const bool pnumOk = core::ReadFileField(head.MNum, core::FileNumberRule::whole(), &pnumRead);
            const qint64 pnumNumber = qint64(pnumRead);
            // Receipts get their header, lines and accounts but no ledger operation, whether
            // confirm is set or not.
            if (receipt) {
                const qint64 number = nextVbamNumber(dataFolder, ipl1, lastReceipt, payments::NumberedKind::Receipt);
                const auto h = newVbamHeader<ddf::rows::ipl1>(number, head, method, asask, today, total);
                appendRows(ipl1, QList<ddf::rows::ipl1>{h});
                QList<ddf::rows::ipl2> lines;
                QList<ddf::rows::ipl3> accounts;
                for (const VbamRow *r : group) {
                    ddf::rows::ipl2 *line = nullptr;
                    for (ddf::rows::ipl2 &l : lines)
                        if (l.FaktNr == r->FaktNr && l.Projekt == r->Projekt && l.Objekt == r->Objekt) line = &l;
                    if (!line) {
                        auto l = newVbamLine<ddf::rows::ipl2>(h.Mnum, method, QString::number(pnumOk ? pnumNumber : number), r);
                        l.Mpoz = QStringLiteral("M");
                        lines << l;
                        // The pointer is taken after the append, because appending may move the
                        // list's elements.
                        line = &lines.last();
                    }
                    line->Suma = line->VSuma = line->SumDokVal = vbMoney(line->Suma + r->Suma);
                    // For a receipt of 50.00 the row's account gets 50.00 on side 2 and the money
                    // account 50.00 on side 1, the reverse of a payment.
                    addVbamAccountLine(accounts, h.Mnum, *r, r->Dsask, 2, r->Suma);
                    addVbamAccountLine(accounts, h.Mnum, *r, money, 1, r->Suma);
                }
                appendRows(ipl2, lines);
                appendRows(ipl3, accounts);
                out.receipts << number;
                continue;
            }
            const qint64 number = nextVbamNumber(dataFolder, mok1, lastPayment, payments::NumberedKind::Payment);
            // Needs both the confirmation and a purchase-book document at the head of the group;
            // payments headed by an advance or a standing code are written unposted.
            const bool posted = confirm && head.Tipas == int(VbamKind::Document);
            auto h = newVbamHeader<ddf::rows::mok1>(number, head, method, asask, today, total);
            if (head.Tipas == int(VbamKind::Advance)) h.Avans = 1;
            if (posted) {
                // These marks go with the ledger operation written at the end of the group. Both
                // depend on posted, so the header and the ledger agree.
                h.Ipoz = h.Tpoz = QStringLiteral("T");
                h.BuhPoz = true;
            }
            appendRows(mok1, QList<ddf::rows::mok1>{h});
            payments::PaidDocument doc;
            doc.side = payments::PaidSide::Payment;
            doc.number = number;
            doc.client = head.TpKodas;
            QList<ddf::rows::mok2> lines;
            QList<ddf::rows::mok3> accounts;
            QList<core::OperationLine> operation;
            for (const VbamRow *r : group) {
                // Within a posted payment a row of another type still gets its lines, but raises
                // no paid amount and enters no ledger line.
                const bool rowPosted = posted && r->Tipas == int(VbamKind::Document);
                ddf::rows::mok2 *line = nullptr;
                // Payment lines are also kept apart by item, which the receipt lines above are
                // not.
                for (ddf::rows::mok2 &l : lines)
                    if (l.FaktNr == r->FaktNr && l.Projekt == r->Projekt && l.Objekt == r->Objekt &&
                        l.Istraipsnis == r->Istraipsnis)
                        line = &l;
                if (!line) {
                    auto l = newVbamLine<ddf::rows::mok2>(h.Mnum, method, QString::number(pnumOk ? pnumNumber : number), r);
                    if (r->Tipas == int(VbamKind::Advance)) l.Avans = 1;
                    if (r->Tipas == int(VbamKind::StandingPayment)) l.Mpoz = QStringLiteral("M");
                    if (rowPosted) l.Tpoz = QStringLiteral("T");
                    lines << l;
                    line = &lines.last();
                }
                line->Suma = line->VSuma = line->SumDokVal = vbMoney(line->Suma + r->Suma);
                if (rowPosted && r->FaktNr) {
                    payments::PaidLine paying;
                    paying.FaktNr = r->FaktNr;
                    paying.Gkodas = int(r->TpKodas);
                    // The row's own amount, not the line's running sum: rows of 10.00 and 5.00
                    // give a line of 15.00 and raise the paid amount by 10.00 and then 5.00.
                    // Passing the sum would count the first row twice.
                    paying.Suma = paying.VSuma = paying.SumDokVal = r->Suma;
                    paid.add(doc, paying);
                }
                addVbamAccountLine(accounts, h.Mnum, *r, r->Dsask, 1, r->Suma);
                addVbamAccountLine(accounts, h.Mnum, *r, money, 2, r->Suma);
                if (rowPosted) {
                    // The side 1 line carries the opposite account as its text, and the side 2
                    // line none. The text is part of the match in AddOperationAmount, so lines
                    // with different opposite accounts stay separate.
                    addVbamPosting(operation, *r, r->Dsask, money, 1, r->Suma);
                    addVbamPosting(operation, *r, money, QString(), 2, r->Suma);
                }
                // An item adds a second pair. For 100.00 the row's account is debited and the
                // money account credited, then the money account debited and the derived account
                // credited. The money account comes out even, and the amount rests on the derived
                // one: item 2211030 gives account 2311030.
                if (!r->Istraipsnis.trimmed().isEmpty()) {
                    const QString derived = derivedAccount(r->Istraipsnis.trimmed());
                    addVbamAccountLine(accounts, h.Mnum, *r, money, 1, r->Suma);
                    addVbamAccountLine(accounts, h.Mnum, *r, derived, 2, r->Suma);
                    if (rowPosted) {
                        addVbamPosting(operation, *r, money, derived, 1, r->Suma);
                        addVbamPosting(operation, *r, derived, QString(), 2, r->Suma);
                    }
                }
            }
            appendRows(mok2, lines);
            appendRows(mok3, accounts);
            // The operation is never empty here: the head row is a document, so it has added at
            // least one debit and one credit.
            if (posted) {
                posting.ReplaceOperation(FormedPaymentHeader(kVbamPaymentOperation, h.Mnum, head.MData, head.TpKodas,
                                                             head.name, head.MNum),
                                         operation, core::HeaderFields::Posting);
            }
            out.payments << number;
        }
        tx.commit();
    } catch (...) {
        // The transaction has been left, and so rolled back, before this handler runs, which makes
        // the text about nothing written true. A database error or a missing paid document becomes
        // the outcome; any other exception passes on to the caller.
        return FailedForming<VbamFormingOutcome>(QStringLiteral("Niekas neįrašyta."));
    }
    QStringList notes{core::errorTextByCode(35, QString())};
    if (!out.refused.isEmpty()) notes << QStringLiteral("Nesuformuota:") << out.refused;
    out.message = notes.join(QLatin1Char('\n'));
    return out;
}

// ---------------------------------------------------------------- codes

QList<VbamCode> ReadVbamCodes(const QString &dataFolder, int kind) {
    QList<VbamCode> out;
    db::Table t(dataFolder, vbTable(ddf::VBAMkodai::table_));
    t.open(db::OpenMode::ReadOnly);
    // Only the first part of the key is given, so the walk covers all codes of this kind and stops
    // at the next kind.
    const QVariantList key{kind};
    for (t.findNearest(key); !t.eof() && t.keyMatches(key); t.next())
        out << VbamCode{t.field(QStringLiteral("VBAMkodas")).asString(), t.field(QStringLiteral("MokKodas")).asString()};
    return out;
}

// Inserts the code or changes its translation. The kind and the trimmed code form the key, so
// saving under a changed code adds an entry, and the old one stays until RemoveVbamCode is called.
// A blank code is refused with false before anything is opened.
bool SaveVbamCode(const QString &dataFolder, int kind, const VbamCode &code) {
    const QString vbam = code.vbam.trimmed();
    if (vbam.isEmpty()) return false;
    db::Transaction tx;
    db::Table t(dataFolder, vbTable(ddf::VBAMkodai::table_));
    t.open();
    const bool exists = t.findKey({kind, vbam});
    // Editing relies on the search just made, which left the table on the existing entry.
    db::EditGuard e(t, exists ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
    t.field(QStringLiteral("Tipas")).setAsInteger(kind);
    t.field(QStringLiteral("VBAMkodas")).setAsString(vbam);
    setTextField(t, "MokKodas", code.code.trimmed());
    e.post();
    tx.commit();
    // Announced after the commit, so a save that failed is not reported as a change.
    core::noteTableWritten(vbTable(ddf::VBAMkodai::table_));
    return true;
}

void RemoveVbamCode(const QString &dataFolder, int kind, const QString &vbam) {
    db::Transaction tx;
    db::Table t(dataFolder, vbTable(ddf::VBAMkodai::table_));
    t.open();
    // A code that is not there is no error; nothing is removed.
    if (t.findKey({kind, vbam.trimmed()})) t.remove();
    tx.commit();
}

}  // namespace bank
