/*
 * Turns '~'-separated records into clients, payment methods and receipts. ImportAivaFile drives
 * the run: ReadAivaFile sorts the lines into cards and receipts, AivaRun adds missing clients and
 * checks the receipts, and the staged rows go to the window's table and on to FormReceipts.
 * AivaRun::open() comes first because it fills the lookups, and addCards comes before
 * checkReceipts so that a receipt finds a client whose card is in the same file. A faulty record
 * is listed and the rest carry on; a failed or cancelled forming, or a database error, undoes the
 * whole run.
 */
#include "bank/receipts/aiva_import.h"

#include "bank/receipts/statement_layouts.h"
#include "bank/receipts/statement_staging.h"
#include "bank/receipts/text_lines.h"
#include "core/clock.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/input/outside_file.h"
#include "platform/text/cp1257.h"

#include <QBuffer>
#include <QHash>
#include <QSet>

#include <cmath>

namespace bank {

namespace {

QString avTable(const char *name) { return QString::fromLatin1(name); }
QString avQuoted(const QString &text) { return QStringLiteral("„") + text + QStringLiteral("“"); }

// A text field of a new client card, cut to the field's size.
void avText(db::Table &t, const char *field, const QString &value, int size) {
    // Trimmed before the cut, so leading blanks do not use up the field's size. An empty value
    // leaves the field of the new record unset.
    const QString v = value.trimmed().left(size);
    if (!v.isEmpty()) t.field(QString::fromLatin1(field)).setAsString(v);
}

// A number of a card (field n), read before anything of the card is written.
struct AvNumber {
    const char *field;
    int n;
    core::FileNumberRule rule;
    double value = 0;
    // Tells an empty field from a written 0: an absent number is neither checked nor stored.
    bool present = false;
};

// Identity of a receipt for the duplicate check. The \x1f separators keep neighbouring parts from
// running together, and the document number is trimmed here so that stored and file values compare
// alike. Both texts go through one arg call, so a '%' sequence in one is not taken for a
// placeholder.
QString avKey(qint64 client, const QString &date, const QString &pnum) {
    return QStringLiteral("%1\x1f%2\x1f%3").arg(client).arg(date, pnum.trimmed());
}

}  // namespace

QStringList SplitAivaLine(const QString &line) {
    QStringList f = line.split(QLatin1Char('~'));
    // "4~a~b" splits into three parts and gives {"4", "a"}. An empty line still splits into one
    // empty part, so there is something to remove and the result is an empty list.
    f.removeLast();  // no '~' after it
    return f;
}

AivaFile ReadAivaFile(QIODevice &in, core::WorkProgress *progress) {
    AivaFile out;
    const bool read = ReadTextLines(in, progress, [&out](int line, const QString &whole) {
        // The cut comes before the split, so a field crossing character 255 loses its closing '~'
        // and drops out. A receipt left with fewer than 16 fields by this is refused in
        // checkReceipts.
        const QString text = whole.left(255);
        AivaRecord r;
        r.line = line;
        r.fields = SplitAivaLine(text);
        const QString type = r.field(1).trimmed();
        // Lines of other types are passed over without a protocol entry.
        if (type != QLatin1String("99") && type != QLatin1String("4")) return;
        int at = -1;
        // Walks to the fourth '~'. For "4~a~b~c~d~e" it stops at index 7 and rest4 becomes "d~e";
        // with fewer than four separators at ends as -1 and rest4 stays empty.
        for (int i = 0; i < 4 && (at = int(text.indexOf(QLatin1Char('~'), at + 1))) >= 0;) ++i;
        r.rest4 = at >= 0 ? text.mid(at + 1) : QString();
        (type == QLatin1String("99") ? out.cards : out.receipts) << r;
    });
    if (!read) {
        // The records gathered so far are dropped, so a half-read file cannot be imported.
        out = AivaFile();
        out.stop = QStringLiteral("Skaitymas nutrauktas.");
    }
    return out;
}

namespace {

// One import's open tables and lookups. The client table is opened twice: clients_ searches by
// client code and takes the inserts, byCompany_ only searches by company code, so neither lookup
// needs the other's index. Counts and refusals go straight into the caller's AivaImport, which has
// to outlive this object.
class AivaRun {
public:
    AivaRun(const QString &folder, AivaImport &out)
        : folder_(folder), out_(out), clients_(folder, avTable(ddf::Pirktiek::table_)),
          byCompany_(folder, avTable(ddf::Pirktiek::table_)), methods_(folder, avTable(ddf::mokejim::table_)),
          accounts_(folder, avTable(ddf::SASK::table_)), departments_(folder, avTable(ddf::Padal::table_)) {}

    void open() {
        clients_.open();
        byCompany_.open(db::OpenMode::ReadOnly);
        byCompany_.setIndexFields(QStringLiteral("Ikodas"));
        methods_.open();
        accounts_.open(db::OpenMode::ReadOnly);
        departments_.open(db::OpenMode::ReadOnly);
        db::Query q(folder_);
        const db::SqlTable p(folder_, avTable(ddf::Pirktiek::table_), QStringLiteral("p"));
        q.exec(QStringLiteral("SELECT max(%1) FROM %2").arg(p.field(QStringLiteral("Tpkodas")), p.from()));
        // max() over an empty table gives one null row, which reads as 0, so the first client
        // numbered from highest_ gets 1.
        highest_ = q.eof() ? 0 : q.value(0).toLongLong();
        // The standing receipts by their account (the first of each).
        db::Table s(folder_, avTable(ddf::pastmok::table_));
        s.open(db::OpenMode::ReadOnly);
        s.setRange({2}, {2});
        for (s.first(); !s.eof(); s.next()) {
            const QString account = s.field(QStringLiteral("Bsask")).asString().trimmed();
            // The contains test matters because QHash::insert would replace the first code with a
            // later one.
            if (!standing_.contains(account)) standing_.insert(account, s.field(QStringLiteral("Kodas")).asString().trimmed());
        }
    }

    // Adds a client for each card that passes the checks and is not known yet. The checks and
    // lookups all come before the insert, so a refused card writes nothing.
    void addCards(const QList<AivaRecord> &cards) {
        for (const AivaRecord &c : cards) {
            const QString company = c.field(4).trimmed();
            // A card cut short or shifted would make a client without its
            // name, or with its name for a code: refused and listed.
            if (c.field(3).trimmed().isEmpty()) {
                refuse(QStringLiteral("Eilutė %1, laukas 3: kliento kortelė be pavadinimo").arg(c.line));
                continue;
            }
            double read = 0;
            // The limit is 15 digits, which a double holds exactly and which fits the 15
            // characters stored in Ikodas. The test against 0 refuses a code such as "0", which
            // reads well but names no company.
            if (!core::ReadFileField(company, core::FileNumberRule::whole().upTo(999999999999999.0), &read) || read <= 0) {
                refuse(core::FileNumberRefusal(c.line, QStringLiteral("4"), company));
                continue;
            }
            core::FileLineNumbers numbers(c.line);
            AvNumber fields[] = {{"Pnuol", 9, core::FileNumberRule()},
                                 {"Poztp", 12, core::FileNumberRule::whole()},
                                 {"Vkodas", 13, core::FileNumberRule::whole()},
                                 {"PTKat", 21, core::FileNumberRule::whole().upTo(32767)}};
            for (AvNumber &f : fields) {
                f.present = !c.field(f.n).trimmed().isEmpty();
                if (f.present) f.value = numbers.read(f.n, c.field(f.n), f.rule);
            }
            if (numbers.refused()) {
                refuse(numbers.refusal());
                continue;
            }
            // Placed after the number checks, so a faulty card of a known client is still listed
            // as refused, while a good one is passed over with no entry and no count.
            if (byCompany_.findKey({company})) continue;  // a known card stays as it is
            // The company code is the client's code when it is one.
            qint64 code = qint64(read);
            // A code above the signed 32-bit limit cannot serve as client code. Company 123456789
            // becomes client 123456789, but 12345678901 with highest_ at 5000 becomes client 5001.
            if (code > 2147483647) code = highest_ + 1;
            // The company code was not found above, so a client already holding this number is a
            // different one. The lookup leaves clients_ on that client, whose name goes into the
            // message.
            if (clients_.findKey({code})) {
                refuse(QStringLiteral("Kliento kodas %1 jau užimtas kito kliento: %2 %3")
                           .arg(code)
                           .arg(clients_.field(QStringLiteral("TPav")).asString().trimmed(), c.field(3).trimmed()));
                continue;
            }
            db::EditGuard e(clients_, db::EditGuard::Start::Insert);
            clients_.field(QStringLiteral("Tpkodas")).setAsInteger(code);
            avText(clients_, "TPav", c.field(3), 60);
            avText(clients_, "Ikodas", company, 15);
            avText(clients_, "Adres", c.field(5), 40);
            avText(clients_, "Kontakt", c.field(6), 40);
            avText(clients_, "Telef", c.field(7), 20);
            avText(clients_, "Fax", c.field(8), 20);
            for (const AvNumber &f : fields)
                if (f.present) clients_.field(QString::fromLatin1(f.field)).setValue(f.value);
            avText(clients_, "Banki", c.field(14), 15);
            avText(clients_, "Boadr", c.field(15), 40);
            avText(clients_, "Sasknr1", c.field(16), 35);
            avText(clients_, "Ksask1", c.field(17), 10);
            avText(clients_, "Ksask2", c.field(18), 10);
            avText(clients_, "Sutart", c.field(19), 9);
            const QString signedOn = ReadFileDate(c.field(20));
            // An unreadable contract date is left out and the card is still added, unlike a
            // receipt's date, which refuses the receipt.
            if (!signedOn.isEmpty()) clients_.field(QStringLiteral("Sutad")).setAsString(signedOn);
            clients_.field(QStringLiteral("DataT")).setAsString(db::dateToText(core::today()));
            e.post();
            // Kept current so that the next card with an oversized code gets a fresh number: 5002
            // after 5001.
            highest_ = std::max(highest_, code);
            ++out_.clientsAdded;
        }
    }

    // Checks the receipts against the tables and returns the rows to form. A receipt's faults are
    // all collected before it is given up, and a new client or payment method is inserted only
    // once its receipt has none.
    QList<StagedPayment> checkReceipts(const QList<AivaRecord> &receipts) {
        readExisting(receipts);
        QList<StagedPayment> rows;
        for (const AivaRecord &r : receipts) {
            const QString doc = r.field(3).trimmed();
            const QString payer = r.field(4).trimmed();
            const QString name = r.field(13).trimmed();
            const QString tail = QStringLiteral(" - ") + doc + QStringLiteral(" - ") + name;
            bool failed = false;
            // Lists every fault but counts the record once: two wrong accounts give two protocol
            // lines and raise refused by 1.
            const auto fail = [&](const QString &line) {
                out_.protocol << line;
                if (!failed) ++out_.refused;
                failed = true;
            };
            if (r.fields.size() < 16) {
                // Cut short before its payment method.
                fail(core::FileLineShortRefusal(r.line, int(r.fields.size()), 16));
                continue;
            }
            qint64 client = 0;
            if (payer.isEmpty()) {
                fail(QStringLiteral("Nenurodytas kliento kodas: ") + doc + QStringLiteral("  ") + r.rest4);
            } else {
                double read = 0;
                const bool numeric = core::ReadFileField(payer, core::FileNumberRule::whole().upTo(999999999999999.0), &read);
                const qint64 code = qint64(read);
                const bool valid = numeric && code > 0 && code <= 2147483647;
                // The payer is tried as a client code first, then as a company code, and last
                // taken as the code of a new client. A payer that is not a valid client code, such
                // as one with letters, can therefore match only by company code. On failure client
                // stays 0, which also switches off the duplicate check below.
                if (valid && clients_.findKey({code})) client = code;
                else if (byCompany_.findKey({payer})) client = byCompany_.field(QStringLiteral("Tpkodas")).asInteger();
                else if (valid) client = code;  // a new client, added below
                else fail(QStringLiteral("Klaidingas kliento kodas: ") + payer);
            }
            double read = 0;
            bool ok = core::ReadFileField(r.field(16), core::FileNumberRule::whole(), &read);
            const int method = int(read);
            if (!ok) fail(QStringLiteral("Klaidingas mokėjimo būdas: ") + r.field(16) + tail);
            // Field 18 may be missing or empty and then means department 0, which still has to
            // exist in the department table.
            ok = core::ReadFileField(r.field(18), core::FileNumberRule::whole().zeroWhenEmpty(), &read);
            const int department = int(read);
            if (!ok || !departments_.findKey({department}))
                fail(QStringLiteral("Klaidingas padalinio kodas: ") + r.field(18) + tail);
            const QString debit = r.field(7).trimmed();
            const QString credit = r.field(5).trimmed();
            if (debit.isEmpty() || !accounts_.findKey({debit})) fail(QStringLiteral("Klaidinga debeto sąskaita: ") + r.field(7) + tail);
            if (credit.isEmpty() || !accounts_.findKey({credit})) fail(QStringLiteral("Klaidinga kredito sąskaita: ") + r.field(5) + tail);
            // A date or amount that does not read would form a wrong receipt.
            const QString date = ReadFileDate(r.field(2));
            if (date.isEmpty())
                fail(QStringLiteral("Eilutė %1, laukas 2: %2 – ne data").arg(r.line).arg(avQuoted(r.field(2).trimmed())));
            double amount = 0;
            const QString amountText = r.field(6).trimmed();
            // An empty amount is no fault. It stays 0 and the receipt ends at the near-zero test
            // below.
            if (!amountText.isEmpty() && !core::ReadFileNumber(amountText, &amount))
                fail(core::FileNumberRefusal(r.line, QStringLiteral("6"), amountText));
            // existing_ holds what was stored before this run, so two equal lines of one file both
            // pass here. Duplicates that FormReceipts finds are listed afterwards by
            // ImportAivaFile.
            if (client != 0 && !date.isEmpty() && existing_.contains(avKey(client, date, doc)))
                fail(QStringLiteral("Įplauka jau yra: ") + doc + QStringLiteral(" - ") + name);
            if (failed) continue;
            if (!clients_.findKey({client})) {
                db::EditGuard e(clients_, db::EditGuard::Start::Insert);
                clients_.field(QStringLiteral("Tpkodas")).setAsInteger(client);
                avText(clients_, "TPav", name, 60);
                clients_.field(QStringLiteral("DataT")).setAsString(db::dateToText(core::today()));
                e.post();
                highest_ = std::max(highest_, client);
                ++out_.clientsAdded;
            }
            // Read back from the table, so a known client keeps its stored name whatever field 13
            // says. Field 13 itself goes into Paskirtis.
            const QString clientName = clients_.findKey({client}) ? clients_.field(QStringLiteral("TPav")).asString() : QString();
            // A new method takes the debit account of the first good receipt that uses it; later
            // receipts with another account do not change it.
            if (!methods_.findKey({method})) {
                db::EditGuard e(methods_, db::EditGuard::Start::Insert);
                methods_.field(QStringLiteral("mkod")).setAsInteger(method);
                methods_.field(QStringLiteral("bsask")).setAsString(debit);
                e.post();
                ++out_.methodsAdded;
            }
            // 1e-9 absorbs binary error, so 0.009 counts as zero and 0.01 does not; the sign is
            // ignored. Such a receipt is neither listed nor counted as refused, and a client or
            // method added for it above stays.
            if (std::fabs(amount) <= 0.009 + 1e-9) continue;  // checked, not formed
            amount = core::RoundToDecimals(2, amount);
            StagedPayment s;
            s.line = r.line;
            s.Mnum = doc.left(15);
            s.MData = date;
            s.TpKodas = client;
            s.TPav = clientName;
            s.Suma = amount;
            s.Formuoti = true;
            s.Pozymis = 2;
            s.MokBudas = method;
            s.Pkodas = department;
            s.Dsask = debit;
            s.Ksask = credit;
            // Empty when the credit account has no standing receipt. The keys were trimmed in
            // open() just as credit is here.
            s.MokKodas = standing_.value(credit);
            s.Paskirtis = name;
            rows << s;
        }
        return rows;
    }

private:
    // A card refused: listed, and counted with the refused records.
    void refuse(const QString &why) {
        out_.protocol << why;
        ++out_.refused;
    }

    // The receipts stored for the dates of the file, read once.
    void readExisting(const QList<AivaRecord> &receipts) {
        QString from, to;
        for (const AivaRecord &r : receipts) {
            const QString d = ReadFileDate(r.field(2));
            if (d.isEmpty()) continue;
            // Compared as text, which gives the date order only while ReadFileDate returns
            // year-first dates of fixed width. The stored Mdata must read back in the same form,
            // or the keys would not match.
            if (from.isEmpty() || d < from) from = d;
            if (to.isEmpty() || d > to) to = d;
        }
        // With no readable date there is nothing to compare: those receipts are refused for their
        // date anyway.
        if (from.isEmpty()) return;
        db::Query q(folder_);
        const db::SqlTable h(folder_, avTable(ddf::ipl1::table_), QStringLiteral("h"));
        q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5")
                      .arg(h.field(QStringLiteral("Tpkodas")), h.field(QStringLiteral("Mdata")), h.field(QStringLiteral("Pnum")),
                           h.from(), h.between(QStringLiteral("Mdata"), QStringLiteral(":a"), QStringLiteral(":b"))));
        q.bind(QStringLiteral(":a"), from);
        q.bind(QStringLiteral(":b"), to);
        // The range also brings in days between the first and last date that the file does not
        // use. They do no harm, as the date is part of the key.
        for (q.exec(); !q.eof(); q.next())
            existing_.insert(avKey(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()));
    }

    QString folder_;
    AivaImport &out_;
    db::Table clients_;
    db::Table byCompany_;
    db::Table methods_;
    db::Table accounts_;
    db::Table departments_;
    // Highest client code in use, counting the clients added in this run.
    qint64 highest_ = 0;
    // Kodas of the first standing receipt by its trimmed Bsask.
    QHash<QString, QString> standing_;
    QSet<QString> existing_;
};

}  // namespace

// Reads the file completely before the transaction starts, so a stopped or cancelled read touches
// no database table of the import. Status stays Imported even when records were refused; the
// protocol and the refused count tell about those.
AivaImport ImportAivaFile(const QString &dataFolder, const QString &path, bool confirm, StatementTable &table,
                          core::WorkProgress *progress) {
    AivaImport out;
    if (path.trimmed().isEmpty()) {
        out.status = AivaImport::Status::Stopped;
        out.message = core::errorTextByCode(22, QString());
        return out;
    }
    AivaFile file;
    {
        input::OutsideFile read = input::ReadOutsideFile(path);
        if (!read.ok()) {
            out.status = AivaImport::Status::Stopped;
            out.message = read.messageOr(core::errorTextByCode(22, QString()));
            return out;
        }
        // Cleared only once the file's bytes are in hand, so a missing or unreadable file leaves
        // the window's earlier rows in place. A read cancelled after this point leaves the table
        // empty.
        table.clear();
        QBuffer f(&read.bytes);
        f.open(QIODevice::ReadOnly);
        file = ReadAivaFile(f, progress);
    }
    if (!file.stop.isEmpty()) {
        out.status = AivaImport::Status::Cancelled;
        out.message = file.stop;
        return out;
    }
    try {
        // Opened before AivaRun, so the lookups, the inserts and the forming all belong to one
        // transaction. Any way out before commit() gives up the changes.
        db::Transaction tx;
        AivaRun run(dataFolder, out);
        run.open();
        run.addCards(file.cards);
        QList<StagedPayment> rows = run.checkReceipts(file.receipts);
        table.append(rows);
        FormingOptions o;
        o.style = FormingStyle::Accounts;
        o.confirmAll = confirm;
        const FormingOutcome formed = FormReceipts(dataFolder, rows, o, progress);
        if (formed.status != FormingOutcome::Status::Formed) {
            // The counts of added clients and methods describe work that is being undone, so the
            // result is reset. The protocol is saved across the reset because its refusals still
            // hold.
            const QStringList protocol = out.protocol;
            out = AivaImport();
            out.protocol = protocol;
            out.status = formed.status == FormingOutcome::Status::Cancelled ? AivaImport::Status::Cancelled
                                                                              : AivaImport::Status::Failed;
            out.message = formed.message;
            return out;  // everything rolls back, the cards and methods too
        }
        // Duplicates found while forming do not fail the import. They are reported by the file
        // line that checkReceipts put into the staged row.
        for (int line : formed.duplicateLines) out.protocol << QStringLiteral("Įplauka jau yra: eilutė %1").arg(line);
        out.refused += int(formed.duplicateLines.size());
        out.receipts = formed.receipts;
        tx.commit();
    } catch (const db::DbError &e) {
        out.status = AivaImport::Status::Failed;
        out.message = e.message() + QStringLiteral("\nNieko neimportuota.");
        // Receipts, clients and methods were rolled back, so their results are emptied, while the
        // protocol and the refused count remain.
        out.receipts.clear();
        out.clientsAdded = out.methodsAdded = 0;
        return out;
    }
    out.message = core::errorTextByCode(out.protocol.isEmpty() ? 35 : 36, QString()) +
                  core::ImportCountsText(int(out.receipts.size()), out.refused);
    return out;
}

}  // namespace bank
