/*
 * Reads payment files in tab-separated, fixed-position or DBF layout, finds each payer among the
 * clients and stages the matches as rows in the window's table. The line parsers turn one line
 * into a payment or an error text, ReadCommunalText picks the parser by layout, and ReadPostDbf
 * reads records directly. StageCommunalFile joins reading and client lookup; FormCommunalReceipts
 * is a separate later step that works on whatever rows the table then holds. Bad lines and unknown
 * payers are collected as errors and do not stop the others.
 */
#include "bank/receipts/communal_import.h"

#include "bank/receipts/statement_layouts.h"

#include "bank/receipts/statement_staging.h"
#include "bank/receipts/text_lines.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/dbf/dbf_table.h"
#include "platform/db/table.h"
#include "platform/input/outside_file.h"
#include "platform/text/cp1257.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace bank {

namespace {

QString kmQuoted(const QString &text) { return QStringLiteral("„") + text + QStringLiteral("“"); }

// A number refused: its field through the catalogue, a fixed-width one by its place.
QString kmNotNumber(int line, const QString &where, const QString &text) {
    // The prefix is 7 characters long, so "laukas 9" passes "9" to the catalogue's message.
    if (where.startsWith(QStringLiteral("laukas "))) return core::FileNumberRefusal(line, where.mid(7), text);
    return QStringLiteral("Eilutė %1, %2: %3 – ne skaičius").arg(line).arg(where, kmQuoted(text));
}

// An amount of a fixed-position layout: empty is 0, text that is no number fails.
bool kmAmount(const QString &text, double *value) {
    return core::ReadFileField(text, core::FileNumberRule().zeroWhenEmpty(), value);
}

// The sign is ignored, and 1e-9 absorbs binary error: 0.009 is near zero, 0.01 is not.
bool kmNearZero(double v) { return std::fabs(v) <= 0.009 + 1e-9; }

}  // namespace

// Fills out only on success and error only on failure. It has no skip result, so a zero amount is
// kept as a payment, unlike in the two fixed-position layouts.
bool ParsePostLine(const QString &raw, int line, CommunalPayment *out, QString *error) {
    const QStringList f = raw.left(255).split(QLatin1Char('\t'));
    // Counts from 1 and gives an empty text for a field beyond the end of a short line.
    const auto field = [&f](int n) { return n <= f.size() ? f.at(n - 1) : QString(); };
    CommunalPayment p;
    p.line = line;
    p.payerCode = field(4).trimmed();
    // An amount written with a decimal comma keeps two decimals after it.
    const QString amount = field(9).trimmed();
    if (!ReadCommaAmount(amount, &p.amount)) {
        *error = kmNotNumber(line, QStringLiteral("laukas 9"), amount);
        return false;
    }
    p.amount = core::RoundToDecimals(2, p.amount);
    // Field 11 without its first and last character, when a TAB follows it.
    if (f.size() > 11) {
        const QString n = f.at(10);
        // "'A123'" gives "A123". With two characters or fewer nothing lies between the ends, so
        // the number is empty.
        p.number = n.size() > 2 ? n.mid(1, n.size() - 2).trimmed() : QString();
    }
    *out = p;
    return true;
}

// The payer code is in the first 11 characters and the amount runs from the 19th to the end; what
// stands between is not read. skip marks a well-read line whose amount is near zero.
bool ParseFlatLine(const QString &raw, int line, CommunalPayment *out, QString *error, bool *skip) {
    *skip = false;
    const QString text = raw.left(255);
    CommunalPayment p;
    p.line = line;
    QString code = text.left(11).trimmed();
    // Only the last 7 characters count: "12345678901" becomes "5678901".
    if (code.size() > 7) code = code.right(7).trimmed();
    p.payerCode = code;
    const QString amount = text.mid(18).trimmed();
    if (!kmAmount(amount, &p.amount)) {
        *error = kmNotNumber(line, QStringLiteral("suma nuo 19 pozicijos"), amount);
        return false;
    }
    *skip = kmNearZero(p.amount);
    // Rounded after the near-zero test, since 0.009 would otherwise become 0.01 and pass it.
    p.amount = core::RoundToDecimals(2, p.amount);
    *out = p;
    return true;
}

bool ParseVersmeLine(const QString &raw, int line, CommunalPayment *out, QString *error, bool *skip) {
    *skip = false;
    const QString text = raw.left(255);
    CommunalPayment p;
    p.line = line;
    p.number = text.left(10).trimmed();
    // The payer code's length by the first blank's position (counted from 1).
    const int blank = int(text.indexOf(QLatin1Char(' '))) + 1;
    // With a 10-character number, code "12345", a blank and "7.50", the first blank is at position
    // 16, the length is 5 and the amount is read from the blank on. A line without a blank takes 9
    // characters as the code; a blank within the first 11 positions gives its own position as the
    // length.
    const int length = blank == 0 ? 9 : blank > 11 ? blank - 11 : blank;
    p.payerCode = text.mid(10, length).trimmed();
    const QString amount = text.mid(10 + length).trimmed();
    if (!kmAmount(amount, &p.amount)) {
        *error = kmNotNumber(line, QStringLiteral("suma"), amount);
        return false;
    }
    *skip = kmNearZero(p.amount);
    p.amount = core::RoundToDecimals(2, p.amount);
    *out = p;
    return true;
}

CommunalRead ReadCommunalText(QIODevice &in, CommunalLayout layout, core::WorkProgress *progress) {
    CommunalRead out;
    const bool read = ReadTextLines(in, progress, [&out, layout](int line, const QString &text) {
        CommunalPayment p;
        QString error;
        bool skip = false, ok = false;
        switch (layout) {
        case CommunalLayout::PostText: ok = ParsePostLine(text, line, &p, &error); break;
        case CommunalLayout::Flat: ok = ParseFlatLine(text, line, &p, &error, &skip); break;
        case CommunalLayout::Versme: ok = ParseVersmeLine(text, line, &p, &error, &skip); break;
        // Not a text layout: StageCommunalFile sends it to ReadPostDbf.
        case CommunalLayout::PostDbf: break;
        }
        if (!ok) out.errors << error;
        else if (!skip) out.payments << p;
    });
    if (!read) {
        // A cancelled read keeps none of its payments or errors.
        out = CommunalRead();
        out.stop = QStringLiteral("Skaitymas nutrauktas.");
    }
    return out;
}

CommunalRead ReadPostDbf(const QString &path) {
    CommunalRead out;
    dbf::Table t;
    if (!t.open(path)) {
        out.stop = t.error();
        return out;
    }
    const int number = t.fieldIndex(QStringLiteral("Mok_Data"));
    const int amount = t.fieldIndex(QStringLiteral("Suma"));
    // Without the amount column no record could be read, so the file is stopped as a whole and not
    // record by record.
    if (t.fieldNames().isEmpty() || amount < 0) {
        out.stop = QStringLiteral("Faile nėra lauko „Suma“: ") + QFileInfo(path).fileName();
        return out;
    }
    for (int r = 0; r < t.recordCount(); ++r) {
        if (t.isDeleted(r)) continue;
        CommunalPayment p;
        // Deleted records are passed over but still counted, so the number matches the record's
        // place in the file.
        p.line = r + 1;
        // The payer code is taken from the first column, whatever its name.
        p.payerCode = t.text(r, 0);
        p.number = t.text(r, number);
        if (!core::ReadFileField(t.text(r, amount), core::FileNumberRule(core::FileNumberForm::Point).zeroWhenEmpty().keep(2),
                                 &p.amount)) {
            out.errors << core::FileNumberRefusal(r + 1, QStringLiteral("Suma"), t.text(r, amount));
            continue;
        }
        out.payments << p;
    }
    return out;
}

// Stages one file for the window. A stop returns before the table is cleared, so the rows staged
// earlier survive a missing, unreadable or cancelled file.
CommunalStaging StageCommunalFile(const QString &dataFolder, const CommunalRequest &request, StatementTable &table,
                                  core::WorkProgress *progress) {
    CommunalStaging out;
    if (request.path.trimmed().isEmpty() || !QFileInfo(request.path).isFile()) {
        out.stop = QStringLiteral("Nerastas failas: ") + QFileInfo(request.path).fileName() + QLatin1Char('.');
        return out;
    }
    CommunalRead read;
    if (request.layout == CommunalLayout::PostDbf) {
        read = ReadPostDbf(request.path);
    } else {
        input::OutsideFile file = input::ReadOutsideFile(request.path);
        if (!file.ok()) {
            out.stop = file.messageOr(core::errorTextByCode(22, QString()));
            return out;
        }
        QBuffer in(&file.bytes);
        in.open(QIODevice::ReadOnly);
        read = ReadCommunalText(in, request.layout, progress);
    }
    if (!read.stop.isEmpty()) {
        out.stop = read.stop;
        return out;
    }
    out.errors = read.errors;
    bool numeric = false;
    const int method = request.methodText.trimmed().toInt(&numeric);
    // Each distinct payer looked up once, on the company code's or the account's index.
    db::Table clients(dataFolder, QString::fromLatin1(ddf::Pirktiek::table_));
    clients.open(db::OpenMode::ReadOnly);
    // byAccount has effect in the Flat layout only; the others search by company code.
    const bool byAccount = request.layout == CommunalLayout::Flat && request.byAccount;
    clients.setIndexFields(byAccount ? QStringLiteral("Sasknr1") : QStringLiteral("Ikodas"));
    QHash<QString, QPair<qint64, QString>> found;
    const QString notFound = request.layout == CommunalLayout::PostText ? QStringLiteral("Nerastas klientas: ")
                                                                        : QStringLiteral("Nerastas kliento kodas: ");
    QList<StagedPayment> rows;
    for (const CommunalPayment &p : read.payments) {
        auto it = found.constFind(p.payerCode);
        if (it == found.constEnd()) {
            QPair<qint64, QString> client{0, QString()};
            // An empty code is not looked up, so it cannot match a client whose own code is blank.
            // The 0 of a failed lookup is remembered too, which saves repeating it.
            if (!p.payerCode.isEmpty() && clients.findKey({p.payerCode}))
                client = {clients.field(QStringLiteral("Tpkodas")).asInteger(), clients.field(QStringLiteral("TPav")).asString()};
            it = found.insert(p.payerCode, client);
        }
        if (it->first == 0) {
            out.errors << notFound + p.payerCode;
            // Counts payments, not payers: three payments with the same unknown code add 3 and
            // give three error lines.
            ++out.notFound;
            continue;
        }
        StagedPayment r;
        r.Mnum = p.number.left(15);
        // All rows take the date of the request, not one from the file.
        r.MData = request.date;
        r.TpKodas = it->first;
        r.TPav = it->second;
        r.ASask = p.payerCode.left(25);
        r.Suma = p.amount;
        r.Formuoti = true;
        r.MokBudas = numeric ? method : 0;
        rows << r;
    }
    table.clear();
    table.append(rows);
    out.staged = int(rows.size());
    return out;
}

// Forms receipts from the rows now in the table, so StageCommunalFile has to run first. An empty
// table returns a default outcome without starting the forming.
FormingOutcome FormCommunalReceipts(const QString &dataFolder, StatementTable &table, const CommunalForming &forming,
                                    core::WorkProgress *progress) {
    FormingOptions o;
    o.style = FormingStyle::Communal;
    o.methodText = forming.methodText;
    o.confirmAll = forming.confirm;
    o.allAdvances = forming.allAdvances;
    if (table.rows().isEmpty()) return {};
    return FormStagedReceipts(dataFolder, table, o, progress);
}

}  // namespace bank
