/*
 * Reads a tab-separated payment file and fills the window's staging table with the payments whose
 * payer is known. ParseItellaLine turns one line into a payment or an error text, ReadItellaFile
 * gathers both for the whole stream, and StageItellaFile checks the method, its account and the
 * file before it matches payers and drops payments received before. Problems of single lines go to
 * the error list and the work goes on, while a wrong method, account or file sets stop and leaves
 * the table as it was.
 */
#include "bank/receipts/itella_import.h"

#include "bank/receipts/receipt_forming.h"
#include "bank/receipts/statement_layouts.h"
#include "bank/receipts/statement_staging.h"
#include "bank/receipts/text_lines.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/input/outside_file.h"
#include "platform/text/cp1257.h"

#include <QBuffer>
#include <QHash>
#include <QSet>

#include <cmath>

namespace bank {

namespace {

QString itTable(const char *name) { return QString::fromLatin1(name); }

}  // namespace

// Fields are counted from 1 in the text after the first '>', once the raw line has been cut to 255
// characters. A line too short for a field reads it as empty; an empty amount is no error and
// stays 0, which the staging passes over. *out is written only when the whole line reads.
bool ParseItellaLine(const QString &raw, int line, ItellaPayment *out, QString *error) {
    QString text = raw.left(255);
    const int mark = text.indexOf(QLatin1Char('>'));
    if (mark >= 0) text = text.mid(mark + 1);
    const QStringList f = text.split(QLatin1Char('\t'));
    const auto field = [&f](int n) { return n <= f.size() ? f.at(n - 1) : QString(); };
    ItellaPayment p;
    p.line = line;
    const QString date = field(3).trimmed();
    p.date = ReadFileDate(date);
    if (p.date.isEmpty()) {
        *error = core::FileFieldRefusal(line, QStringLiteral("3"), date, QStringLiteral("ne data"));
        return false;
    }
    // The first three characters of field 4 are dropped: ABC1234 gives 1234, and a field of three
    // characters or fewer gives an empty number.
    p.documentNumber = field(4).mid(3).trimmed();
    const QString amount = field(7).trimmed();
    if (!amount.isEmpty() && !core::ReadFileNumber(amount, &p.amount)) {
        *error = core::FileNumberRefusal(line, QStringLiteral("7"), amount);
        return false;
    }
    p.amount = core::RoundToDecimals(2, p.amount);
    p.paymentNumber = field(10).trimmed();
    // Field 14 to the end of the line: everything after the 13th TAB.
    p.payerCode = f.size() > 13 ? QStringList(f.mid(13)).join(QLatin1Char('\t')).trimmed() : QString();
    *out = p;
    return true;
}

ItellaRead ReadItellaFile(QIODevice &in, core::WorkProgress *progress) {
    ItellaRead out;
    const bool read = ReadTextLines(in, progress, [&out](int line, const QString &text) {
        ItellaPayment p;
        QString error;
        if (ParseItellaLine(text, line, &p, &error)) out.payments << p;
        else out.errors << error;
    });
    // When the reader reports that it did not finish, the payments gathered so far are dropped and
    // the line errors give way to one message, so half a file is never staged.
    if (!read) {
        out.payments.clear();
        out.errors = QStringList{QStringLiteral("Skaitymas nutrauktas.")};
    }
    return out;
}

ItellaStaging StageItellaFile(const QString &dataFolder, const QString &methodText, const QString &path,
                              StatementTable &table, core::WorkProgress *progress) {
    ItellaStaging out;
    // A file that is no plain file or too large is refused before anything
    // else is looked at; a missing one after the method.
    input::OutsideFile file = input::ReadOutsideFile(path);
    if (file.refusal == input::Refusal::NotAFile || file.refusal == input::Refusal::TooLarge) {
        out.stop = file.message;
        return out;
    }
    bool numeric = false;
    const int method = methodText.trimmed().toInt(&numeric);
    QString moneyAccount;
    {
        db::Table m(dataFolder, itTable(ddf::mokejim::table_));
        m.open(db::OpenMode::ReadOnly);
        if (!numeric || !m.findKey({method})) {
            out.stop = QStringLiteral("Klaidingas mokėjimo kodas: ") + methodText.trimmed();
            return out;
        }
        // bsask only has to name an existing account here, as the forming looks the method up
        // again for itself; asask goes back to the caller in bankAccount.
        moneyAccount = m.field(QStringLiteral("bsask")).asString().trimmed();
        out.bankAccount = m.field(QStringLiteral("asask")).asString();
    }
    {
        db::Table s(dataFolder, itTable(ddf::SASK::table_));
        s.open(db::OpenMode::ReadOnly);
        if (moneyAccount.isEmpty() || !s.findKey({moneyAccount})) {
            out.stop = core::errorTextByCode(8, moneyAccount);
            return out;
        }
    }
    if (path.trimmed().isEmpty() || !file.ok()) {
        out.stop = core::errorTextByCode(22, QString());
        return out;
    }
    // The buffer reads file.bytes in place, so file has to live until the reading is done.
    QBuffer in(&file.bytes);
    in.open(QIODevice::ReadOnly);
    const ItellaRead read = ReadItellaFile(in, progress);
    out.errors = read.errors;
    // The method's payment numbers received before, read once.
    QSet<QString> received;
    {
        db::Query q(dataFolder);
        const db::SqlTable h(dataFolder, itTable(ddf::ipl1::table_), QStringLiteral("h"));
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(h.field(QStringLiteral("Pnum")), h.from(),
                           h.where(QStringLiteral("Mbud"), QStringLiteral("="), QStringLiteral(":m"))));
        q.bind(QStringLiteral(":m"), method);
        for (q.exec(); !q.eof(); q.next()) received.insert(q.value(0).toString().trimmed());
    }
    db::Table clients(dataFolder, itTable(ddf::Pirktiek::table_));
    clients.open(db::OpenMode::ReadOnly);
    clients.setIndexFields(QStringLiteral("Ikodas"));
    // Client code and name by payer code, with client 0 kept for a code that was not found. Three
    // non-zero payments of one unknown payer cost one search but still give three error lines.
    QHash<QString, QPair<qint64, QString>> byCode;
    QList<StagedPayment> rows;
    for (const ItellaPayment &p : read.payments) {
        if (std::fabs(p.amount) <= 0.0001) continue;
        auto it = byCode.constFind(p.payerCode);
        if (it == byCode.constEnd()) {
            QPair<qint64, QString> client{0, QString()};
            if (!p.payerCode.isEmpty() && clients.findKey({p.payerCode}))
                client = {clients.field(QStringLiteral("Tpkodas")).asInteger(), clients.field(QStringLiteral("TPav")).asString()};
            it = byCode.insert(p.payerCode, client);
        }
        if (it->first == 0) {
            out.errors << QStringLiteral("Nerasta klientas :") + p.payerCode;
            continue;
        }
        if (received.contains(p.paymentNumber)) {
            out.errors << QStringLiteral("Įplauka jau yra :") + p.paymentNumber;
            continue;
        }
        if (std::fabs(p.amount) <= 0.009 + 1e-9) continue;
        StagedPayment r;
        r.Mnum = p.paymentNumber;
        r.MData = p.date;
        r.TpKodas = it->first;
        r.TPav = it->second;
        r.Suma = p.amount;
        r.Formuoti = true;
        // The document style of the forming finds the invoices to pay by this text.
        r.Paskirtis = p.documentNumber;
        rows << r;
    }
    // Emptied only after the checks above have passed, so a stop keeps the rows staged earlier. A
    // broken-off reading does come this far, without payments, and leaves the table empty.
    table.clear();
    table.append(rows);
    out.staged = int(rows.size());
    return out;
}

}  // namespace bank
