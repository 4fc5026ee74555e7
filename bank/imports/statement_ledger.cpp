/*
 * Posts a bank statement to the ledger in two passes. The first checks the payment method and
 * parses every line, and one bad line stops the run before any write. The second runs in one
 * transaction: each line is compared with the operations already posted, its counterparty is
 * matched to a chart account or given a new one, and a debit and a credit are written. The account
 * and operation counters, the map of names and the set of posted documents last for the whole run,
 * so later lines see what earlier ones added.
 */
#include "bank/imports/statement_ledger.h"

#include "bank/receipts/statement_layouts.h"
#include "core/ledger/ledger_posting.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/input/outside_file.h"
#include "platform/text/cp1257.h"

#include <QBuffer>
#include <QHash>
#include <QSet>

namespace bank {

namespace {

constexpr int kManualOperation = 1;

QString slTable(const char *name) { return QString::fromLatin1(name); }

// Fields count from 1, and one counts only when a tab closes it: "a", tab, "b" gives "a" for field
// 1 and an empty field 2. A field number beyond the line also reads as empty.
QString slField(const QStringList &parts, int n) { return n < parts.size() ? parts.at(n - 1) : QString(); }

// The number after the highest whole-number account of the range "8" to
// "9", 8000 when it holds none.
qint64 highestCounterpartyAccount(const QString &folder) {
    db::Query q(folder);
    const db::SqlTable s(folder, slTable(ddf::SASK::table_), QStringLiteral("s"));
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4")
                  .arg(s.field(QStringLiteral("BSASK")), s.from(),
                       s.where(QStringLiteral("BSASK"), QStringLiteral(">="), QStringLiteral("'8'")),
                       s.where(QStringLiteral("BSASK"), QStringLiteral("<="), QStringLiteral("'9'"))));
    // The number returned is the highest found, not the next free one; the caller adds one before
    // using it. The bounds are text, so codes of any length that begin with 8 fall between them.
    qint64 highest = 8000;
    bool any = false;
    for (q.exec(); !q.eof(); q.next()) {
        bool ok = false;
        const qint64 n = q.value(0).toString().trimmed().toLongLong(&ok);
        if (!ok) continue;
        // The first number found replaces the starting 8000 even when it is lower; after that only
        // a higher one does.
        if (!any || n > highest) highest = n;
        any = true;
    }
    return highest;
}

int lastManualOperation(const QString &folder) {
    db::Query q(folder);
    const db::SqlTable b(folder, slTable(ddf::Buh1::table_), QStringLiteral("b"));
    q.exec(QStringLiteral("SELECT max(%1) FROM %2 WHERE %3")
               .arg(b.field(QStringLiteral("Dnum")), b.from(),
                    b.where(QStringLiteral("Dtip"), QStringLiteral("="), QString::number(kManualOperation))));
    // With no manual operation yet the maximum is null and reads as 0, so the first operation
    // written gets number 1.
    return q.eof() ? 0 : q.value(0).toInt();
}

// The manual operations of a date, by document, read once per date.
class PostedBefore {
public:
    explicit PostedBefore(const QString &folder) : folder_(folder) {}
    // The first question about a date loads the documents of all its manual operations; later ones
    // are answered from memory. Stored numbers are trimmed before they are kept, so the document
    // passed in must be trimmed as well, which the parser does.
    bool contains(const QString &date, const QString &document) {
        if (!dates_.contains(date)) {
            // Noted apart from seen_, so that a date without any operations is not queried again
            // for each line.
            dates_.insert(date);
            if (!prepared_) {
                const db::SqlTable b(folder_, slTable(ddf::Buh1::table_), QStringLiteral("b"));
                q_.setFolder(folder_);
                q_.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4")
                               .arg(b.field(QStringLiteral("Dokumentas")), b.from(),
                                    b.where(QStringLiteral("Dtip"), QStringLiteral("="), QString::number(kManualOperation)),
                                    b.where(QStringLiteral("Rdata"), QStringLiteral("="), QStringLiteral(":d"))));
                prepared_ = true;
            }
            q_.bind(QStringLiteral(":d"), date);
            for (q_.exec(); !q_.eof(); q_.next()) seen_.insert(date + QLatin1Char('|') + q_.value(0).toString().trimmed());
        }
        return seen_.contains(date + QLatin1Char('|') + document);
    }
    // Records what this run has just posted, so a second line of the same file with the same date
    // and document is refused too.
    void add(const QString &date, const QString &document) { seen_.insert(date + QLatin1Char('|') + document); }

private:
    QString folder_;
    db::Query q_;
    bool prepared_ = false;
    QSet<QString> dates_, seen_;
};

}  // namespace

bool ParseLedgerStatementLine(const QString &text, int line, LedgerStatementLine *out, QString *error) {
    if (!text.startsWith(QLatin1String("010"))) return false;
    const QStringList parts = text.split(QLatin1Char('\t'));
    // Filled on the side and copied to *out at the end, so a refused line leaves *out as it was.
    LedgerStatementLine s;
    s.line = line;
    const QString date = slField(parts, 3).trimmed();
    s.date = ReadFileDate(date);
    if (s.date.isEmpty()) {
        *error = core::FileFieldRefusal(line, QStringLiteral("3"), date, QStringLiteral("ne data"));
        return false;
    }
    const QString cents = slField(parts, 5).trimmed();
    double value = 0;
    // An empty amount is accepted and stays 0; any other text must read as a whole number of
    // cents.
    if (!cents.isEmpty() && !core::ReadFileNumber(cents, &value, core::FileNumberForm::Whole)) {
        *error = core::FileNumberRefusal(line, QStringLiteral("5"), cents);
        return false;
    }
    // Cents become currency units here: "12345" gives 123.45.
    s.amount = core::RoundToDecimals(2, value / 100.0);
    s.document = slField(parts, 10).trimmed();
    s.comment = slField(parts, 14).trimmed();
    s.counterparty = slField(parts, 19).trimmed();
    // The name is required because it is the only thing the debit account is found by, or created
    // under.
    if (s.counterparty.isEmpty()) {
        *error = core::FileFieldRefusal(line, QStringLiteral("19"), s.counterparty, QStringLiteral("nėra gavėjo pavadinimo"));
        return false;
    }
    *out = s;
    return true;
}

// Stopped covers bad input found before the posting, Cancelled a user's break in either pass,
// Failed a database error while posting. In all three cases nothing is written. Lines refused as
// already posted still leave the status Posted.
StatementLedgerOutcome ImportStatementToLedger(const QString &dataFolder, const QString &path, const QString &methodText,
                                               core::WorkProgress *progress) {
    StatementLedgerOutcome out;
    const auto stop = [&out](const QString &message) {
        out.status = StatementLedgerOutcome::Status::Stopped;
        out.message = message;
        return out;
    };
    input::OutsideFile read = input::ReadOutsideFile(path);
    if (path.trimmed().isEmpty() || !read.ok()) return stop(read.messageOr(core::errorTextByCode(22, QString())));
    QBuffer file(&read.bytes);
    file.open(QIODevice::ReadOnly);
    if (methodText.trimmed().isEmpty()) return stop(QStringLiteral("Nenurodytas mokėjimo būdas!"));
    QString credit;
    {
        bool ok = false;
        const int method = methodText.trimmed().toInt(&ok);
        db::Table m(dataFolder, slTable(ddf::mokejim::table_));
        m.open(db::OpenMode::ReadOnly);
        // The method text must be a whole number and an existing method. Its bsask is then sought
        // in the chart, since every operation of the run credits that account.
        if (!ok || !m.findKey({method})) return stop(core::errorTextByCode(7, methodText.trimmed()));
        credit = m.field(QStringLiteral("bsask")).asString().trimmed();
        db::Table s(dataFolder, slTable(ddf::SASK::table_));
        s.open(db::OpenMode::ReadOnly);
        if (credit.isEmpty() || !s.findKey({credit})) return stop(QStringLiteral("Klaidinga kredito sąskaita (mokėjimo būdas)!"));
    }

    // The whole file is checked before anything is posted.
    QList<LedgerStatementLine> lines;
    // Errors are gathered to the end of the file rather than stopping at the first, so one run
    // shows all the lines to be corrected.
    QStringList errors;
    {
        core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), file.size());
        int n = 0;
        while (!file.atEnd()) {
            QByteArray bytes = file.readLine();
            ++n;
            if (scope.stepAndCancelled(file.pos())) {
                out.status = StatementLedgerOutcome::Status::Cancelled;
                out.message = QStringLiteral("Importas nutrauktas: nieko neįrašyta.");
                return out;
            }
            while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
            LedgerStatementLine l;
            QString error;
            // A false result with an empty error is a line of another kind and is passed over;
            // only a filled error counts against the file.
            if (ParseLedgerStatementLine(::text::decodeUtf8OrCp1257(bytes), n, &l, &error)) lines << l;
            else if (!error.isEmpty()) errors << error;
        }
    }
    if (!errors.isEmpty()) {
        out.status = StatementLedgerOutcome::Status::Stopped;
        out.refused = errors;
        out.message = QStringLiteral("Failas neimportuotas: klaidingos eilutės.\n") + errors.join(QLatin1Char('\n'));
        return out;
    }

    try {
        // Opened before the counters are read and committed after the last line. Leaving the block
        // any other way undoes the new accounts together with the operations.
        db::Transaction tx;
        qint64 nextAccount = highestCounterpartyAccount(dataFolder);
        int operation = lastManualOperation(dataFolder);
        db::Table chart(dataFolder, slTable(ddf::SASK::table_));
        chart.open();
        // A second handle on the chart: this one is switched to the name index, while the other
        // keeps the key by which free numbers are tested and new accounts inserted.
        db::Table byName(dataFolder, slTable(ddf::SASK::table_));
        byName.open(db::OpenMode::ReadOnly);
        byName.setIndex(QStringLiteral("SAPAV"));
        QHash<QString, QString> accounts;  // name -> account, this run's included
        PostedBefore posted(dataFolder);
        core::LedgerPosting posting(dataFolder);
        core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - formuoju operacijas..."), lines.size());
        qint64 done = 0;
        for (const LedgerStatementLine &l : lines) {
            if (scope.stepAndCancelled(++done)) {
                // The outcome is reset first, so that it does not list accounts and operations
                // which the rollback removes.
                out = StatementLedgerOutcome();
                out.status = StatementLedgerOutcome::Status::Cancelled;
                out.message = QStringLiteral("Importas nutrauktas: nieko neįrašyta.");
                return out;  // rolled back
            }
            // Tested before an account is sought or a number taken, so a refused line neither
            // creates an account nor leaves a gap in the numbering.
            if (posted.contains(l.date, l.document)) {
                out.refused << QStringLiteral("Operacija jau yra: ") + l.document + QStringLiteral("  ") + l.date +
                                   QStringLiteral("   ") + l.comment;
                continue;
            }
            // An empty answer means the name has not come up in this run; the chart is searched
            // only then.
            QString debit = accounts.value(l.counterparty);
            if (debit.isEmpty()) {
                // Sought by its exact name: the index compares without regard to case.
                for (byName.findNearest({l.counterparty}); !byName.eof() && byName.keyMatches({l.counterparty}); byName.next())
                    if (byName.field(QStringLiteral("SAPAV")).asString().trimmed() == l.counterparty) {
                        debit = byName.field(QStringLiteral("BSASK")).asString().trimmed();
                        break;
                    }
            }
            if (debit.isEmpty()) {
                // The next free number: past 8999 too, a code in the chart passed over.
                do {
                    // Raised before the test, so a highest account of 8005 leads to 8006, or to
                    // 8007 when 8006 is taken. The counter is kept between lines, so the next new
                    // name continues from there.
                    ++nextAccount;
                } while (chart.findKey({QString::number(nextAccount)}));
                debit = QString::number(nextAccount);
                db::EditGuard e(chart, db::EditGuard::Start::Insert);
                chart.field(QStringLiteral("BSASK")).setAsString(debit);
                chart.field(QStringLiteral("SAPAV")).setAsString(l.counterparty);
                e.post();
                out.newAccounts << debit + QLatin1Char(' ') + l.counterparty;
            }
            accounts.insert(l.counterparty, debit);
            core::OperationHeader h;
            h.Dtip = kManualOperation;
            h.Dnum = ++operation;
            h.Odata = h.Rdata = l.date;
            h.Koment = l.comment;
            h.Dokumentas = l.document;
            core::OperationLine d;
            d.Bsask = debit;
            d.Sapoz = 1;
            d.Suma = l.amount;
            d.Rdata = l.date;
            // Copied from the debit line so that amount and date agree: 123.45 goes to the
            // counterparty's account on side 1 and to the method's account on side 2.
            core::OperationLine c = d;
            c.Bsask = credit;
            c.Sapoz = 2;
            posting.ReplaceOperation(h, {d, c}, core::HeaderFields::Posting);
            posted.add(l.date, l.document);
            out.operations << h.Dnum;
        }
        tx.commit();
    } catch (const db::DbError &error) {
        // Clears what was gathered before the error, as none of it is stored. Exceptions of other
        // types are not caught here and pass to the caller.
        out = StatementLedgerOutcome();
        out.status = StatementLedgerOutcome::Status::Failed;
        out.message = error.message() + QStringLiteral("\nNė viena operacija neįrašyta.");
        return out;
    }
    // The lists of new accounts and refused lines are added only when they hold something.
    QStringList notes{QStringLiteral("Importas baigtas."), QStringLiteral("Įrašyta operacijų: %1").arg(out.operations.size())};
    if (!out.newAccounts.isEmpty()) notes << QStringLiteral("Naujos sąskaitos:") << out.newAccounts;
    if (!out.refused.isEmpty()) notes << QStringLiteral("Neįrašyta:") << out.refused;
    out.message = notes.join(QLatin1Char('\n'));
    return out;
}

}  // namespace bank
