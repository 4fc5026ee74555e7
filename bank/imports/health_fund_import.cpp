/*
 * Turns a health fund file into supplier payments in two stages. ImportTlkFile parses the lines,
 * finds clients, accounts and documents, and stages rows in a TlkTable. FormTlkPayments then
 * groups those rows and lets a FundFormingRun spread each amount over the client's open purchase
 * documents, with the remainder as an advance, all in one transaction. Two file layouts exist,
 * distribution and statement, and the layout also decides how the documents are picked.
 * RunTlkPaymentImport does both stages in a row for the command line.
 */
#include "bank/imports/health_fund_import.h"

#include "bank/imports/payment_imports.h"

#include "bank/receipts/statement_layouts.h"
#include "bank/work_tables.h"
#include "core/batch.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/posting_batch.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "ddf/rows/mok1.h"
#include "ddf/rows/mok2.h"
#include "ddf/rows/mok3.h"
#include "documents/numbering.h"
#include "payments/paid_amounts.h"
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
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace bank {

namespace {

// The operation type of these payments in the ledger. readNumbering looks for leftovers of this
// type and closeHeader posts under it, so the two must stay the same.
constexpr int kTlkPaymentOperation = 5;
// Written to Projekt of the payment lines and account lines, and passed on with the ledger
// amounts.
constexpr int kFundProject = 2;
// Both parsers cut a line to this many characters before splitting it, so a field beyond the cut
// reads as empty.
constexpr int kMaxLine = 255;

QString hfTable(const char *name) { return QString::fromLatin1(name); }
// Amounts are rounded after each addition or subtraction, so that binary remainders do not build
// up and upset the comparisons with a cent.
double hfMoney(double v) { return core::RoundToDecimals(2, v); }
bool hfZero(double v) { return std::fabs(v) <= 0.009 + 1e-9; }  // 0.009 and less, whatever the binary rounding

// Field n (from 1) of a separated line: it counts only when a separator
// follows it.
QString tlkField(const QStringList &parts, int n) { return n < parts.size() ? parts.at(n - 1) : QString(); }


// Describes the staging table. Numeris identifies a row for update() and remove(), while the other
// two indexes are not unique and exist for the order in which rows() returns the rows. That order
// matters beyond display: forming joins neighbouring rows into groups, and both indexes start with
// TpKodas to keep a client's rows together.
db::TableDef tlkTableDef() {
    using T = db::FieldType;
    db::TableDef def;
    def.fields = {workField("Numeris", T::Integer),     workField("Mbudas", T::Short),
                  workField("TpKodas", T::Integer),     workField("Pavadinimas", T::Alpha, 60),
                  workField("Tsask", T::Alpha, 35),     workField("Istraipsnis", T::Alpha, 10),
                  workField("Suma", T::Number),         workField("Data", T::Date),
                  workField("Tekstas", T::Alpha, 60),   workField("DokumentoNr", T::Alpha, 20),
                  workField("DokData", T::Alpha, 10),   workField("Pnum", T::Alpha, 20)};
    db::IndexDef primary;
    primary.name = QStringLiteral("Numeris");
    primary.fields = {QStringLiteral("Numeris")};
    primary.primary = primary.unique = true;
    db::IndexDef byAccount;
    // rows() selects this index and the next by name, so a renamed index must be renamed there as
    // well.
    byAccount.name = QStringLiteral("Tpkodas;Tsask;Istraipsnis");
    byAccount.fields = {QStringLiteral("TpKodas"), QStringLiteral("Tsask"), QStringLiteral("Istraipsnis"),
                        QStringLiteral("Mbudas")};
    byAccount.caseInsensitive = true;
    db::IndexDef byDocument;
    byDocument.name = QStringLiteral("Tpkodas;DokumentoNr");
    byDocument.fields = {QStringLiteral("TpKodas"), QStringLiteral("DokumentoNr"), QStringLiteral("DokData")};
    byDocument.caseInsensitive = true;
    def.indexes = {primary, byAccount, byDocument};
    return def;
}

// Takes the record the table stands on. A column added to tlkTableDef needs a line here and in
// writeTlkRow, or an edit through update() would not carry it.
TlkRow readTlkRow(db::Table &t) {
    TlkRow r;
    r.Numeris = t.field(QStringLiteral("Numeris")).asInteger();
    r.Mbudas = int(t.field(QStringLiteral("Mbudas")).asInteger());
    r.TpKodas = t.field(QStringLiteral("TpKodas")).asInteger();
    r.Pavadinimas = t.field(QStringLiteral("Pavadinimas")).asString();
    r.Tsask = t.field(QStringLiteral("Tsask")).asString();
    r.Istraipsnis = t.field(QStringLiteral("Istraipsnis")).asString();
    r.Suma = t.field(QStringLiteral("Suma")).asFloat();
    r.Data = t.field(QStringLiteral("Data")).asString();
    r.Tekstas = t.field(QStringLiteral("Tekstas")).asString();
    r.DokumentoNr = t.field(QStringLiteral("DokumentoNr")).asString();
    r.DokData = t.field(QStringLiteral("DokData")).asString();
    r.Pnum = t.field(QStringLiteral("Pnum")).asString();
    return r;
}

// Sets the fields of a record the caller has already put into insert or edit state; append() and
// update() both come through here, so rows are rounded to cents either way.
void writeTlkRow(db::Table &t, const TlkRow &r) {
    t.field(QStringLiteral("Numeris")).setAsInteger(r.Numeris);
    t.field(QStringLiteral("Mbudas")).setAsInteger(r.Mbudas);
    t.field(QStringLiteral("TpKodas")).setAsInteger(r.TpKodas);
    setTextField(t, "Pavadinimas", r.Pavadinimas);
    setTextField(t, "Tsask", r.Tsask);
    setTextField(t, "Istraipsnis", r.Istraipsnis);
    t.field(QStringLiteral("Suma")).setAsFloat(hfMoney(r.Suma));
    setTextField(t, "Data", r.Data);
    setTextField(t, "Tekstas", r.Tekstas);
    setTextField(t, "DokumentoNr", r.DokumentoNr);
    setTextField(t, "DokData", r.DokData);
    setTextField(t, "Pnum", r.Pnum);
}

// found stays false for a client that does not exist. Such cards are remembered too, so an unknown
// code repeated in the file costs one search.
struct ClientCard {
    bool found = false;
    QString name;
    QString account;  // SaskNr1
    qint64 code = 0;
};

// The look-ups of one reading, each code sought once on its index.
class ImportLookups {
public:
    // Pirktiek is opened three times and tieksask twice, because each object stands on its own
    // index and record. A search by account therefore does not move the one used for codes.
    explicit ImportLookups(const QString &folder)
        : folder_(folder), clients_(folder, hfTable(ddf::Pirktiek::table_)),
          byCompany_(folder, hfTable(ddf::Pirktiek::table_)), byAccount_(folder, hfTable(ddf::Pirktiek::table_)),
          bankAccounts_(folder, hfTable(ddf::tieksask::table_)), byBankAccount_(folder, hfTable(ddf::tieksask::table_)),
          methods_(folder, hfTable(ddf::mokejim::table_)) {
        clients_.open(db::OpenMode::ReadOnly);
        byCompany_.open(db::OpenMode::ReadOnly);
        byCompany_.setIndex(QStringLiteral("Ikodas"));
        byAccount_.open(db::OpenMode::ReadOnly);
        byAccount_.setIndex(QStringLiteral("Sasknr1"));
        bankAccounts_.open(db::OpenMode::ReadOnly);
        byBankAccount_.open(db::OpenMode::ReadOnly);
        methods_.open(db::OpenMode::ReadOnly);
    }

    bool method(int code) {
        const auto it = methods.constFind(code);
        if (it != methods.constEnd()) return *it;
        // The answer is remembered whether the method exists or not.
        const bool found = methods_.findKey({code});
        methods.insert(code, found);
        return found;
    }

    ClientCard client(qint64 code) {
        const auto it = byCode.constFind(code);
        if (it != byCode.constEnd()) return *it;
        ClientCard c;
        if (clients_.findKey({code})) c = card(clients_);
        byCode.insert(code, c);
        return c;
    }

    ClientCard clientByCompanyCode(const QString &code) {
        const auto it = byCompanyCode.constFind(code);
        if (it != byCompanyCode.constEnd()) return *it;
        ClientCard c;
        if (byCompany_.findKey({code})) c = card(byCompany_);
        byCompanyCode.insert(code, c);
        return c;
    }

    // The client whose SaskNr1 is the account, else the supplier of the
    // bank account row.
    ClientCard clientByAccount(const QString &account) {
        const auto it = byAccountText.constFind(account);
        if (it != byAccountText.constEnd()) return *it;
        ClientCard c;
        if (byAccount_.findKey({account})) {
            c = card(byAccount_);
        } else {
            // The second way goes through the bank account rows and then through client(), so the
            // card lands in the cache by code as well. If the row names a client that does not
            // exist, the card stays not found.
            db::Table &t = byBankAccount_;
            t.setFilter(db::Condition::eq(QStringLiteral("Saskaita"), account));
            t.first();
            if (!t.eof()) c = client(t.field(QStringLiteral("Tiekejas")).asInteger());
            // The filter belongs to this one search; it is removed so the table does not stay
            // narrowed to one account.
            t.setFilter(db::Condition());
        }
        byAccountText.insert(account, c);
        return c;
    }

    // The first bank account of the client kept for the debt account.
    QString bankAccountFor(qint64 client, const QString &debtAccount) {
        const QPair<qint64, QString> key(client, debtAccount);
        const auto it = accounts.constFind(key);
        if (it != accounts.constEnd()) return *it;
        QString found;
        db::Table &t = bankAccounts_;
        const QVariantList k{client};
        // The key given is only the first part of the index, so the search stops at the client's
        // first row and the loop runs while the client is the same. With no match the result is
        // empty and the caller falls back to the client's main account.
        for (t.findNearest(k); !t.eof() && t.keyMatches(k); t.next())
            if (t.field(QStringLiteral("SkoluSask")).asString() == debtAccount) {
                found = t.field(QStringLiteral("Saskaita")).asString();
                break;
            }
        accounts.insert(key, found);
        return found;
    }

    // The client's oldest open confirmed purchase-book document.
    QPair<QString, QString> oldestOpenDocument(qint64 client) {
        const auto it = oldest.constFind(client);
        if (it != oldest.constEnd()) return *it;
        if (!oldestPrepared_) {
            const db::SqlTable p(folder_, hfTable(ddf::pirknyg1::table_), QStringLiteral("p"));
            oldestQuery_.setFolder(folder_);
            // The markers run on across the two arg() calls: the first fills %1 to %8 and the
            // second the lowest ones left, %9 and %10. The sort is by APoz first, then FaktD and
            // FaktNr, so the date decides among documents with equal APoz. A missing amount counts
            // as zero: Suma 100 with no ASuma is 100 open.
            oldestQuery_.prepare(
                QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 AND %5 AND coalesce(%6, 0) - coalesce(%7, 0) > 0.01"
                               " ORDER BY %8, %9, %10 LIMIT 1")
                    .arg(p.field(QStringLiteral("TFaktNr")), p.field(QStringLiteral("FaktD")), p.from(),
                         p.where(QStringLiteral("TpKodas"), QStringLiteral("="), QStringLiteral(":c")),
                         p.where(QStringLiteral("TPoz"), QStringLiteral("="), QStringLiteral("'T'")),
                         p.field(QStringLiteral("Suma")), p.field(QStringLiteral("ASuma")), p.key(QStringLiteral("APoz")))
                    .arg(p.field(QStringLiteral("FaktD")), p.field(QStringLiteral("FaktNr"))));
            oldestPrepared_ = true;
        }
        oldestQuery_.bind(QStringLiteral(":c"), client);
        oldestQuery_.exec();
        QPair<QString, QString> doc;
        // With no open document the pair stays empty and is remembered as such; the staged row
        // then names no document.
        if (!oldestQuery_.eof()) doc = {oldestQuery_.value(0).toString(), oldestQuery_.value(1).toString()};
        oldest.insert(client, doc);
        return doc;
    }

private:
    ClientCard card(db::Table &t) {
        ClientCard c;
        c.found = true;
        c.code = t.field(QStringLiteral("Tpkodas")).asInteger();
        c.name = t.field(QStringLiteral("TPav")).asString();
        c.account = t.field(QStringLiteral("Sasknr1")).asString();
        return c;
    }

    QString folder_;
    db::Table clients_, byCompany_, byAccount_, bankAccounts_, byBankAccount_, methods_;
    db::Query oldestQuery_;
    bool oldestPrepared_ = false;
    QHash<int, bool> methods;
    QHash<qint64, ClientCard> byCode;
    QHash<QString, ClientCard> byCompanyCode;
    QHash<QString, ClientCard> byAccountText;
    QHash<QPair<qint64, QString>, QString> accounts;
    QHash<qint64, QPair<QString, QString>> oldest;
};

// The payments of the dates the file names, read once per date: the
// distribution texts per client and the bank order numbers.
class FormedBefore {
public:
    explicit FormedBefore(const QString &folder) : folder_(folder) {}

    // Client and text are joined with the date into one key, such as date|12|Skirstymas Nr. 7,
    // since one set serves all the dates loaded.
    bool distribution(const QString &date, qint64 client, const QString &text) {
        load(date);
        return texts_.contains(date + QLatin1Char('|') + QString::number(client) + QLatin1Char('|') + text);
    }
    bool order(const QString &date, const QString &orderNumber) {
        load(date);
        return orders_.contains(date + QLatin1Char('|') + orderNumber);
    }

private:
    void load(const QString &date) {
        if (dates_.contains(date)) return;
        // The date is marked before the query, so a date without payments is not asked for again.
        // The sets show the payments as they were at that moment, which is enough because reading
        // a file writes none.
        dates_.insert(date);
        if (!prepared_) {
            const db::SqlTable h(folder_, hfTable(ddf::mok1::table_), QStringLiteral("h"));
            query_.setFolder(folder_);
            query_.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5")
                               .arg(h.field(QStringLiteral("Tpkodas")), h.field(QStringLiteral("Tekstas")),
                                    h.field(QStringLiteral("Pnum")), h.from(),
                                    h.where(QStringLiteral("Mdata"), QStringLiteral("="), QStringLiteral(":d"))));
            prepared_ = true;
        }
        query_.bind(QStringLiteral(":d"), date);
        for (query_.exec(); !query_.eof(); query_.next()) {
            texts_.insert(date + QLatin1Char('|') + QString::number(query_.value(0).toLongLong()) + QLatin1Char('|') +
                          query_.value(1).toString());
            orders_.insert(date + QLatin1Char('|') + query_.value(2).toString().trimmed());
        }
    }

    QString folder_;
    db::Query query_;
    bool prepared_ = false;
    QSet<QString> dates_, texts_, orders_;
};

// On an empty table max() yields one row holding null, which reads as 0, so numbering starts from
// 1.
qint64 highestPayment(const QString &folder) {
    db::Query q(folder);
    const db::SqlTable h(folder, hfTable(ddf::mok1::table_), QStringLiteral("h"));
    q.exec(QStringLiteral("SELECT max(%1) FROM %2").arg(h.field(QStringLiteral("Mnum")), h.from()));
    return q.eof() ? 0 : q.value(0).toLongLong();
}

}  // namespace

// ---------------------------------------------------------------- readers

bool ParseDistributionLine(const QString &raw, int line, DistributionLine *out, QString *error) {
    // Splits one line into its parts and checks the date and the amount; method and client stay
    // text for the import to check. On a refusal *error is set and *out is left as it was.
    const QString text = raw.left(kMaxLine);
    DistributionLine d;
    d.line = line;
    const QStringList parts = text.split(QLatin1Char('|'));
    d.number = tlkField(parts, 1).trimmed();
    const QString date = tlkField(parts, 2).trimmed();
    d.date = ReadFileDate(date);
    if (d.date.isEmpty()) {
        *error = core::FileFieldRefusal(line, QStringLiteral("2"), date, QStringLiteral("ne data"));
        return false;
    }
    d.method = tlkField(parts, 3).trimmed();
    d.client = tlkField(parts, 4).trimmed();
    d.item = tlkField(parts, 5).trimmed();
    // The amount takes the rest of the line after the fifth separator.
    const QString amount = parts.size() > 5 ? QStringList(parts.mid(5)).join(QLatin1Char('|')).trimmed() : QString();
    if (!ReadCommaAmount(amount, &d.amount)) {
        *error = core::FileNumberRefusal(line, QStringLiteral("6"), amount);
        return false;
    }
    *out = d;
    return true;
}

bool ParseTlkStatementLine(const QString &raw, int line, TlkStatementLine *out, QString *error) {
    const QString text = raw.left(kMaxLine);
    const QStringList parts = text.split(QLatin1Char('\t'));
    // A line of another kind returns false with *error untouched. The import tells it from a
    // refused line by the empty error and passes over it silently.
    if (tlkField(parts, 1) != QLatin1String("010")) return false;
    TlkStatementLine s;
    s.line = line;
    s.kind = tlkField(parts, 2).trimmed();
    const QString date = tlkField(parts, 3).trimmed();
    s.date = ReadFileDate(date);
    if (s.date.isEmpty()) {
        *error = core::FileFieldRefusal(line, QStringLiteral("3"), date, QStringLiteral("ne data"));
        return false;
    }
    const QString cents = tlkField(parts, 5).trimmed();
    double value = 0;
    // An empty amount is accepted and counts as zero; text that is no whole number is refused.
    if (!cents.isEmpty() && !core::ReadFileNumber(cents, &value, core::FileNumberForm::Whole)) {
        *error = core::FileNumberRefusal(line, QStringLiteral("5"), cents);
        return false;
    }
    // The file gives cents: 12345 becomes 123.45.
    s.amount = hfMoney(value / 100.0);
    s.side = tlkField(parts, 7).trimmed();
    s.orderNumber = tlkField(parts, 10).trimmed();
    s.text = tlkField(parts, 14).trimmed();
    s.account = tlkField(parts, 17).trimmed();
    s.code = tlkField(parts, 19).trimmed();
    // Field 20 is the second choice, used when field 19 holds nothing.
    if (s.code.isEmpty()) s.code = tlkField(parts, 20).trimmed();
    *out = s;
    return true;
}

// ---------------------------------------------------------------- table

TlkTable::TlkTable(const QString &workFolder) : work_(workFolder, QStringLiteral("PavedimaiTLK"), tlkTableDef()) {}

void TlkTable::append(const QList<TlkRow> &rows) {
    work_.insertRows(int(rows.size()), [&](db::Table &t, int i) { writeTlkRow(t, rows.at(i)); });
}

// The order of the result is part of the contract with FormTlkPayments, which asks for the layout
// it is about to form and joins neighbours. Another index here would change which rows share a
// payment.
QList<TlkRow> TlkTable::rows(TlkLayout layout) const {
    db::Table t(work_.folder(), work_.table());
    t.open(db::OpenMode::ReadOnly);
    t.setIndex(layout == TlkLayout::Distribution ? QStringLiteral("Tpkodas;Tsask;Istraipsnis")
                                                 : QStringLiteral("Tpkodas;DokumentoNr"));
    QList<TlkRow> out;
    for (t.first(); !t.eof(); t.next()) out << readTlkRow(t);
    return out;
}

int TlkTable::rowCount() const {
    db::Table t(work_.folder(), work_.table());
    t.open(db::OpenMode::ReadOnly);
    return int(t.recordCount());
}

bool TlkTable::update(const TlkRow &row) {
    return work_.editRow({row.Numeris}, [&](db::Table &t) { writeTlkRow(t, row); });
}

void TlkTable::remove(qint64 numeris) {
    // The deletion has a transaction of its own, and a row that is already gone is no error.
    db::Transaction tx;
    db::Table t(work_.folder(), work_.table());
    t.open();
    if (t.findKey({numeris})) t.remove();
    tx.commit();
}

// ---------------------------------------------------------------- import

TlkImportResult ImportTlkFile(const QString &dataFolder, TlkTable &table, const TlkImportRequest &request,
                              core::WorkProgress *progress) {
    // Reads the file to its end and gathers the rows in memory. A faulty line adds to out.errors
    // and is left out while the reading goes on; out.stop is set here when there is no file to
    // read at all.
    TlkImportResult out;
    input::OutsideFile read = input::ReadOutsideFile(request.path);
    if (request.path.trimmed().isEmpty() || !read.ok()) {
        out.stop = read.messageOr(core::errorTextByCode(22, QString()));
        return out;
    }
    // The buffer reads straight from read.bytes, so that object has to stay alive and unchanged
    // until the loop ends.
    QBuffer file(&read.bytes);
    file.open(QIODevice::ReadOnly);
    // A batch run takes the file as a distribution whatever layout the request carries.
    const bool distribution = request.mode == TlkMode::Batch || request.layout == TlkLayout::Distribution;
    bool numeric = false;
    const int typedMethod = request.methodText.trimmed().toInt(&numeric);
    // Text that is no number gives method 0. It goes into statement rows alone; distribution lines
    // bring their own method.
    const int statementMethod = numeric ? typedMethod : 0;

    ImportLookups look(dataFolder);
    FormedBefore formed(dataFolder);
    // Staged rows are numbered on from the highest stored payment: with 120 stored, the first row
    // is 121. The number only identifies the row in the work table, since forming takes payment
    // numbers of its own.
    qint64 counter = highestPayment(dataFolder);
    QList<TlkRow> rows;
    QHash<QString, int> merged;  // client|account|item|method -> row
    ImportFileLines lines(file, progress);
    bool anyLine = false;
    QByteArray bytes;
    while (lines.next(&bytes)) {
        const int line = lines.number();
        // An empty line ends the file; blank lines before the first are passed over.
        if (bytes.trimmed().isEmpty() && !anyLine) continue;
        if (bytes.isEmpty()) break;
        anyLine = true;
        // The file may come in either encoding, so each line is decoded by itself.
        const QString text = ::text::decodeUtf8OrCp1257(bytes);
        QString error;
        if (distribution) {
            DistributionLine d;
            if (!ParseDistributionLine(text, line, &d, &error)) {
                out.errors << error;
                continue;
            }
            // The method and the client are both checked before the line is dropped, so one
            // reading reports both faults of a line.
            bool taken = true;
            double read = 0;
            bool whole = core::ReadFileField(d.method, core::FileNumberRule::whole(), &read);
            const int method = int(read);
            if (!whole || !look.method(method)) {
                out.errors << QStringLiteral("Klaidingas mokėjimo būdas: ") + d.method;
                taken = false;
            }
            // Fifteen digits is the limit up to which the value is exact in a double; a longer
            // code is treated as an unknown client.
            whole = core::ReadFileField(d.client, core::FileNumberRule::whole().upTo(999999999999999.0), &read);
            const qint64 code = qint64(read);
            const ClientCard c = whole ? look.client(code) : ClientCard();
            if (!c.found) {
                out.errors << QStringLiteral("Klaidingas kliento įmonės kodas: ") + d.client;
                taken = false;
            }
            if (!taken) continue;
            // This text is the mark by which a distribution is recognised later. Forming stores it
            // in the payment's Tekstas, and the check below looks for it with the same date and
            // client, so a change of wording would let distributions already paid be staged again.
            // Lines of the same file do not block each other, because staged rows are not payments
            // yet.
            const QString tekstas = QStringLiteral("Skirstymas Nr. ") + d.number;
            if (formed.distribution(d.date, c.code, tekstas)) {
                out.errors << QStringLiteral("Mokėjimo pavedimas jau yra: ") + tekstas + QStringLiteral("  ") + d.date +
                                  QStringLiteral("   ") + QString::number(c.code);
                continue;
            }
            // Amounts below a cent make no row and are not reported.
            if (std::fabs(d.amount) < 0.01) continue;
            // The account kept for this item comes first, then the client's main account; if both
            // are empty the row goes on without one.
            QString account = look.bankAccountFor(c.code, d.item);
            if (account.isEmpty()) account = c.account;
            // Lines that agree in client, account, item and method become one row: 10.00 and 5.50
            // are staged as a single 15.50. The date and text are those of the first line.
            const QString key = QString::number(c.code) + QLatin1Char('|') + account + QLatin1Char('|') + d.item +
                                QLatin1Char('|') + QString::number(method);
            const auto it = merged.constFind(key);
            if (it != merged.constEnd()) {
                TlkRow &r = rows[*it];
                r.Suma = hfMoney(r.Suma + d.amount);
            } else {
                TlkRow r;
                r.Numeris = ++counter;
                r.Mbudas = method;
                r.TpKodas = c.code;
                r.Data = d.date;
                r.Pavadinimas = c.name;
                r.Istraipsnis = d.item;
                r.Tsask = account;
                r.Tekstas = tekstas;
                r.Suma = hfMoney(d.amount);
                // The index is taken before the row is added, so it is the place the row is about
                // to get. Indexes are kept rather than pointers because the list may move its
                // elements as it grows.
                merged.insert(key, int(rows.size()));
                rows << r;
            }
            out.total = hfMoney(out.total + d.amount);
            continue;
        }
        TlkStatementLine s;
        if (!ParseTlkStatementLine(text, line, &s, &error)) {
            if (!error.isEmpty()) out.errors << error;
            continue;
        }
        // An import list takes MK lines alone; the statement mode does not look at the kind.
        if (request.mode == TlkMode::ImportList && s.kind != QLatin1String("MK")) continue;
        // For statements the date and the order number recognise a payment made earlier, where a
        // distribution uses its text.
        if (formed.order(s.date, s.orderNumber)) {
            out.errors << QStringLiteral("Mokėjimo pavedimas jau yra: ") + s.orderNumber + QStringLiteral("  ") + s.date +
                              QStringLiteral("   ") + s.text;
            continue;
        }
        if (s.side != QLatin1String("D")) continue;
        ClientCard c;
        // A company code in the line decides alone: when it is unknown the line is refused and the
        // account is not tried. The account is searched only when both code fields were empty.
        if (!s.code.isEmpty()) {
            c = look.clientByCompanyCode(s.code);
            if (!c.found) {
                out.errors << QStringLiteral("Klaidingas kliento įmonės kodas: ") + s.code + QStringLiteral("   ") + s.text;
                continue;
            }
        } else {
            if (!s.account.isEmpty()) c = look.clientByAccount(s.account);
            if (!c.found) {
                out.errors << QStringLiteral("Nerastas klientas pagal sąskaitą: ") + s.account + QStringLiteral("   ") +
                                  s.text;
                continue;
            }
        }
        TlkRow r;
        r.Numeris = ++counter;
        r.Mbudas = statementMethod;
        r.TpKodas = c.code;
        r.Data = s.date;
        r.Pavadinimas = c.name;
        r.Tsask = s.account;
        r.Tekstas = s.text;
        r.Pnum = s.orderNumber;
        r.Suma = s.amount;
        if (request.mode == TlkMode::Statement) {
            // Every line of a client gets the same document here, its first open one. That is only
            // the starting point, as planRow goes on to the following documents once this one is
            // paid.
            const QPair<QString, QString> doc = look.oldestOpenDocument(c.code);
            r.DokumentoNr = doc.first;
            r.DokData = doc.second;
        } else {
            // "number;yyyy-mm-dd;" in the payment text.
            const int first = s.text.indexOf(QLatin1Char(';'));
            if (first >= 0) {
                // The text AB-17;2024-03-05; has its separators at 5 and 16. The document is
                // AB-17, and the ten characters between them are passed to ReadFileDate as
                // 20240305. With one separator the number is kept and the date stays empty.
                r.DokumentoNr = s.text.left(first).trimmed();
                const int second = s.text.indexOf(QLatin1Char(';'), first + 1);
                if (second >= 0) {
                    const QString d = s.text.mid(first + 1, second - first - 1);
                    // Characters 1-4, 6-7 and 9-10; a date that is none stays empty.
                    r.DokData = ReadFileDate(d.mid(0, 4) + d.mid(5, 2) + d.mid(8, 2));
                }
            }
        }
        rows << r;
        out.total = hfMoney(out.total + s.amount);
    }
    // Nothing has gone into the work table up to this point, so an error thrown while reading
    // leaves the table as it was.
    return StagedReading(out, lines, table, rows);
}

// ---------------------------------------------------------------- forming

namespace {

// One purchase document in memory. open is the whole document's balance, while what is owed under
// a single item is worked out by due(); payDocument asks for both to be positive.
struct BookDocument {
    int FaktNr = 0;
    QString FaktD;
    QString TFaktNr;
    QString Bsask;
    int Pkodas = 0;
    double open = 0;  // Suma - Asuma
    bool confirmed = false;
    bool settled = false;  // APoz set
};

// The purchase-book documents of one client and the sums the due amounts
// are worked from, kept current through the run.
struct ClientBook {
    qint64 client = -1;
    QList<BookDocument> byNumber;  // TFaktNr order
    // The map has to be a sorted one: planRow uses lowerBound to find the first item of a
    // document.
    QMap<QPair<int, QString>, double> lines;  // (FaktNr, item) -> goods lines, item order
    QHash<QPair<int, QString>, double> paid;  // confirmed payments and advances applied
};

// One payment or advance decided on but not yet written. doc is an index and not a pointer, so it
// stays valid when the plan is copied over book_. For an advance it is -1 and must not be used.
struct PlannedLine {
    bool advance = false;
    int doc = -1;  // in byNumber
    double pay = 0;
    QString account;
    QString item;
    int department = 0;
};

struct PlannedRow {
    // Borrowed from the row list in FormTlkPayments, which outlives the run.
    const TlkRow *row = nullptr;
    QList<PlannedLine> lines;
};

// Does the writing of one forming, inside the caller's transaction. formGroup is called per group
// and first plans everything in memory, then writes headers, lines and ledger operations; finish
// must follow once before the commit, or the method numbers, the payment counter and the collected
// postings are not stored. The book of the current client and the last numbers used carry over
// from group to group.
class FundFormingRun {
public:
    FundFormingRun(const QString &folder, bool confirm, TlkLayout layout)
        : folder_(folder), confirm_(confirm), layout_(layout), posting_(folder), headers_(folder, hfTable(ddf::mok1::table_)),
          paidLines_(folder, hfTable(ddf::mok2::table_)), accountLines_(folder, hfTable(ddf::mok3::table_)),
          clients_(folder, hfTable(ddf::Pirktiek::table_)),
          methods_(folder, hfTable(ddf::mokejim::table_)), paidAmounts_(folder) {
        headers_.open();
        paidLines_.open();
        accountLines_.open();
        clients_.open(db::OpenMode::ReadOnly);
        // Opened for writing, unlike the clients, because finish() stores the new LastNum.
        methods_.open();
        advanceDefault_ = defaultAdvanceAccount();
        // With this setting on, the item itself serves as the account of an advance and the
        // client's card is not consulted.
        itemIsAccount_ = core::companySettings().PanevezioTLK;
    }

    struct Method {
        bool found = false;
        QString money;
        QString asask;
        qint64 lastNum = 0;
    };

    Method method(int code) {
        // Once read, the remembered entry is the current one: formGroup raises LastNum there, and
        // the table gets it in finish(). Reading the table again in between would give an old
        // number.
        auto it = methodsSeen_.find(code);
        if (it != methodsSeen_.end()) return *it;
        Method m;
        if (methods_.findKey({code})) {
            m.found = true;
            m.money = methods_.field(QStringLiteral("bsask")).asString().trimmed();
            m.asask = methods_.field(QStringLiteral("asask")).asString();
            m.lastNum = methods_.field(QStringLiteral("LastNum")).asInteger();
        }
        methodsSeen_.insert(code, m);
        return m;
    }

    // Forms one group; false with *why when it is refused (nothing written).
    bool formGroup(const QList<const TlkRow *> &group, int methodCode, const QString &orderNumber, bool statementNumber,
                   QString *why) {
        // The group must hold at least one row. Client and account come from its rows, which the
        // caller has made sure are equal in both.
        const TlkRow &first = *group.first();
        Method m = method(methodCode);
        if (!m.found || m.money.isEmpty()) {
            *why = QStringLiteral("nėra mokėjimo būdo %1").arg(methodCode);
            return false;
        }
        loadClient(first.TpKodas);
        // Planning works on a copy. If a row is refused halfway, the copy is thrown away and book_
        // still shows only what was really formed, so the client's next group does not find
        // documents paid by a group that never was.
        ClientBook plan = book_;
        QList<PlannedRow> rows;
        for (const TlkRow *r : group) {
            PlannedRow pr;
            pr.row = r;
            if (!planRow(plan, *r, &pr, why)) return false;
            rows << pr;
        }
        // From here on nothing is refused, and the lines written below look up their documents in
        // book_, which keeps the same order.
        book_ = plan;

        qint64 number = 0;
        if (statementNumber) {
            // The statement's order number (a number of the file; 0 when it is none).
            double read = 0;
            number = core::ReadFileField(orderNumber, core::FileNumberRule::whole(), &read) ? qint64(read) : 0;
        } else {
            // Without a number from the statement the method's own series goes on: LastNum 40
            // gives 41.
            number = m.lastNum + 1;
        }
        // The series only rises. After 41 a statement number 57 moves it to 57 and the next own
        // number is 58, whereas a statement number 12 leaves it alone.
        if (m.lastNum < number) m.lastNum = number;
        methodsSeen_[methodCode] = m;
        changedMethods_.insert(methodCode);

        // Document lines share a header and each advance gets one of its own. Planned lines
        // document, document, advance, document give three payments: the first two together, the
        // advance, then the last. All of them carry the same order number.
        int headerCount = 0;
        for (const PlannedRow &pr : rows) {
            for (const PlannedLine &l : pr.lines) {
                if (l.advance) headerCount = 0;
                if (++headerCount == 1) openHeader(*pr.row, methodCode, m, number, l.advance);
                paymentLine(*pr.row, methodCode, number, l, m.money);
                if (l.advance) headerCount = 0;
            }
        }
        closeHeader();
        return true;
    }

    // Stores what the groups kept in memory. Each method used is written once, however many groups
    // raised its number.
    void finish() {
        closeHeader();
        for (int code : changedMethods_) {
            if (!methods_.findKey({code})) continue;
            db::EditGuard e(methods_);
            methods_.field(QStringLiteral("LastNum")).setAsInteger(methodsSeen_.value(code).lastNum);
            e.post();
        }
        // last_ is 0 when no payment was formed, and then the counter is left alone.
        if (last_ > 0)
            documents::raiseTableCounter(folder_, hfTable(ddf::PIRKSASK::table_), QStringLiteral("Moknr"), last_);
        posting_.flush();
    }

    QList<qint64> payments;

private:
    // The account of purchase position 105 (advances paid), which the
    // settings already fall back to position 101's (creditors).
    static QString defaultAdvanceAccount() { return core::companySettings().purchaseAccounts[4].trimmed(); }

    void loadClient(qint64 client) {
        // Groups of one client follow each other, as both orders of rows() begin with the client,
        // so its book is loaded once. Reloading between its groups would also lose the sums of an
        // unconfirmed run, because the queries count confirmed payments alone.
        if (book_.client == client) return;
        book_ = ClientBook();
        book_.client = client;
        if (!prepared_) {
            const db::SqlTable p(folder_, hfTable(ddf::pirknyg1::table_), QStringLiteral("p"));
            const db::SqlTable l(folder_, hfTable(ddf::pirknyg2::table_), QStringLiteral("l"));
            const db::SqlTable m(folder_, hfTable(ddf::mok2::table_), QStringLiteral("m"));
            const db::SqlTable a(folder_, hfTable(ddf::pirkim5::table_), QStringLiteral("a"));
            for (db::Query *q : {&docs_, &lineSums_, &paidSums_, &appliedSums_}) q->setFolder(folder_);
            // The nine columns are read back by position below, so their order must match value(0)
            // to value(8). Markers %10 to %13 are filled by the second arg() call. Sorting by
            // TFaktNr sets the order in which a statement goes from one document to the next.
            docs_.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 WHERE %11 ORDER BY %12, %13")
                              .arg(p.field(QStringLiteral("FaktNr")), p.field(QStringLiteral("FaktD")),
                                   p.field(QStringLiteral("TFaktNr")), p.field(QStringLiteral("BSask")),
                                   p.field(QStringLiteral("PKodas")), p.field(QStringLiteral("Suma")),
                                   p.field(QStringLiteral("ASuma")), p.field(QStringLiteral("TPoz")), p.field(QStringLiteral("APoz")))
                              .arg(p.from(), p.where(QStringLiteral("TpKodas"), QStringLiteral("="), QStringLiteral(":c")),
                                   p.key(QStringLiteral("TFaktNr")), p.field(QStringLiteral("FaktNr"))));
            lineSums_.prepare(QStringLiteral("SELECT %1, %2, sum(%3) FROM %4 JOIN %5 ON %6 WHERE %7 AND %8 = 't' GROUP BY %1, %2")
                                  .arg(l.field(QStringLiteral("Faktnr")), l.field(QStringLiteral("Istraipsnis")),
                                       l.field(QStringLiteral("Suma")), p.from(), l.from(),
                                       l.where(QStringLiteral("Faktnr"), QStringLiteral("="), p.field(QStringLiteral("FaktNr"))),
                                       p.where(QStringLiteral("TpKodas"), QStringLiteral("="), QStringLiteral(":c")),
                                       l.field(QStringLiteral("Otipas"))));
            // Counts payment lines that are confirmed, are no advances and have an empty Mpoz.
            // Advances set against a document come from the next query.
            paidSums_.prepare(QStringLiteral("SELECT %1, %2, sum(%3) FROM %4 WHERE %5 AND %6 AND coalesce(%7, 0) = 0 AND %8 IS NULL"
                                             " GROUP BY %1, %2")
                                  .arg(m.field(QStringLiteral("FaktNr")), m.field(QStringLiteral("Istraipsnis")),
                                       m.field(QStringLiteral("Suma")), m.from(),
                                       m.where(QStringLiteral("Gkodas"), QStringLiteral("="), QStringLiteral(":c")),
                                       m.where(QStringLiteral("Tpoz"), QStringLiteral("="), QStringLiteral("'T'")),
                                       m.field(QStringLiteral("Avans")), m.field(QStringLiteral("Mpoz"))));
            appliedSums_.prepare(QStringLiteral("SELECT %1, %2, sum(%3) FROM %4 JOIN %5 ON %6 WHERE %7 GROUP BY %1, %2")
                                     .arg(a.field(QStringLiteral("SaskNr")), a.field(QStringLiteral("Istraipsnis")),
                                          a.field(QStringLiteral("Suma")), p.from(), a.from(),
                                          a.where(QStringLiteral("SaskNr"), QStringLiteral("="), p.field(QStringLiteral("FaktNr"))),
                                          p.where(QStringLiteral("TpKodas"), QStringLiteral("="), QStringLiteral(":c"))));
            prepared_ = true;
        }
        docs_.bind(QStringLiteral(":c"), client);
        for (docs_.exec(); !docs_.eof(); docs_.next()) {
            BookDocument d;
            d.FaktNr = docs_.value(0).toInt();
            d.FaktD = docs_.value(1).toString();
            d.TFaktNr = docs_.value(2).toString();
            d.Bsask = docs_.value(3).toString();
            d.Pkodas = docs_.value(4).toInt();
            d.open = hfMoney(docs_.value(5).toDouble() - docs_.value(6).toDouble());
            d.confirmed = docs_.value(7).toString() == QLatin1String("T");
            d.settled = !docs_.value(8).toString().trimmed().isEmpty();
            book_.byNumber << d;
        }
        lineSums_.bind(QStringLiteral(":c"), client);
        for (lineSums_.exec(); !lineSums_.eof(); lineSums_.next())
            book_.lines.insert({lineSums_.value(0).toInt(), lineSums_.value(1).toString()}, lineSums_.value(2).toDouble());
        // Both queries add to the same map, since a document's item can have payments and applied
        // advances at once; plain insertion would keep only the latter.
        paidSums_.bind(QStringLiteral(":c"), client);
        for (paidSums_.exec(); !paidSums_.eof(); paidSums_.next())
            book_.paid[{paidSums_.value(0).toInt(), paidSums_.value(1).toString()}] += paidSums_.value(2).toDouble();
        appliedSums_.bind(QStringLiteral(":c"), client);
        for (appliedSums_.exec(); !appliedSums_.eof(); appliedSums_.next())
            book_.paid[{appliedSums_.value(0).toInt(), appliedSums_.value(1).toString()}] += appliedSums_.value(2).toDouble();
    }

    // What the document still owes under the item.
    static double due(const ClientBook &b, int faktNr, const QString &item) {
        // A missing entry counts as zero, and the result is negative when more was paid than the
        // lines come to.
        return b.lines.value({faktNr, item}, 0.0) - b.paid.value({faktNr, item}, 0.0);
    }

    // Pays the document: a planned line, the run's sums kept current.
    void payDocument(ClientBook &b, int index, const QString &item, double *remaining, PlannedRow *pr, int *department) {
        // The department is handed back before the checks below. An advance made after the
        // documents therefore takes the department of the last one looked at, even if nothing was
        // paid on it.
        BookDocument &d = b.byNumber[index];
        *department = d.Pkodas;
        if (d.open <= 0.009 + 1e-9) return;
        const double owed = hfMoney(due(b, d.FaktNr, item));
        if (owed <= 0.009 + 1e-9) return;
        // Pays what is owed or what is left, whichever is less: with 80 owed and 100 left it pays
        // 80 and leaves 20.
        const double pay = std::min(owed, *remaining);
        *remaining = hfMoney(*remaining - pay);
        // Recorded in every run, so a later row with the same item does not pay the same debt
        // twice. The document's balance on the next line goes down only when payments are
        // confirmed.
        b.paid[{d.FaktNr, item}] += pay;
        if (confirm_) d.open = hfMoney(d.open - pay);
        pr->lines << PlannedLine{false, index, hfMoney(pay), d.Bsask, item, d.Pkodas};
    }

    // Spreads one row over the client's documents and puts the rest into an advance. For example,
    // 100 against documents owing 60 and 25 gives lines of 60 and 25 and an advance of 15. It
    // fails when an advance is needed and no account for it is found.
    bool planRow(ClientBook &b, const TlkRow &r, PlannedRow *pr, QString *why) {
        double remaining = hfMoney(r.Suma);
        int department = 0;
        QString item = r.Istraipsnis;
        if (layout_ == TlkLayout::Distribution) {
            // Confirmed documents not settled, oldest first.
            QList<int> order;
            for (int i = 0; i < b.byNumber.size(); ++i)
                if (b.byNumber.at(i).confirmed && !b.byNumber.at(i).settled) order << i;
            // Dates are compared as text, and FaktNr settles equal ones, so the same data is paid
            // in the same order each time.
            std::stable_sort(order.begin(), order.end(), [&b](int x, int y) {
                const BookDocument &a = b.byNumber.at(x), &c = b.byNumber.at(y);
                return a.FaktD != c.FaktD ? a.FaktD < c.FaktD : a.FaktNr < c.FaktNr;
            });
            for (int i : order) {
                payDocument(b, i, item, &remaining, pr, &department);
                if (std::fabs(remaining) < 0.01) break;
            }
        } else {
            // Starts at the document the row names and goes on through those after it in TFaktNr
            // order. If the row names none, or one the client does not have, start stays -1 and
            // the whole amount becomes an advance.
            int start = -1;
            for (int i = 0; i < b.byNumber.size() && start < 0; ++i)
                if (!r.DokumentoNr.isEmpty() && b.byNumber.at(i).TFaktNr == r.DokumentoNr) start = i;
            for (int i = start; start >= 0 && i < b.byNumber.size(); ++i) {
                const BookDocument &d = b.byNumber.at(i);
                // A confirmed payment pays confirmed documents only.
                if (confirm_ && !d.confirmed) continue;
                if (d.open > 0.009 + 1e-9) {
                    // Searching with the number and an empty item lands on the first item of that
                    // document, if it has goods lines. A statement row brings no item, so this one
                    // is used for the payment; a document without lines keeps the item found
                    // before.
                    const auto it = b.lines.lowerBound({d.FaktNr, QString()});
                    if (it != b.lines.constEnd() && it.key().first == d.FaktNr) item = it.key().second;
                }
                payDocument(b, i, item, &remaining, pr, &department);
                if (std::fabs(remaining) < 0.01) break;
            }
            if (start >= 0 && pr->lines.isEmpty() && hfZero(r.Suma)) {
                // A zero row naming an open document still gives its line.
                const BookDocument &d = b.byNumber.at(start);
                pr->lines << PlannedLine{false, start, 0.0, d.Bsask, item, d.Pkodas};
            }
        }
        if (remaining > 0.009 + 1e-9) {
            QString account;
            if (itemIsAccount_) {
                account = item;
            } else {
                // The client's Ksask4 comes first and the default from the settings second; if
                // both are empty the group is refused.
                if (clients_.findKey({r.TpKodas})) account = clients_.field(QStringLiteral("Ksask4")).asString().trimmed();
                if (account.isEmpty()) account = advanceDefault_;
            }
            if (account.isEmpty()) {
                *why = QStringLiteral("nėra avansų sąskaitos");
                return false;
            }
            // The advance carries the item and department reached in the walk above, not
            // necessarily those the row came with.
            pr->lines << PlannedLine{true, -1, hfMoney(remaining), account, item, department};
        }
        return true;
    }

    // The run holds the write transaction: no other station numbers
    // payments meanwhile, so every number after the highest stored payment
    // is free in mok1.db, and the type-5 operations left above it are read
    // once. PIRKSASK's counter is raised once, at the end of the run.
    void readNumbering() {
        if (numberingRead_) return;
        numberingRead_ = true;
        highest_ = highestPayment(folder_);
        const db::SqlTable o(folder_, hfTable(ddf::Buh1::table_), QStringLiteral("o"));
        db::Query q(folder_);
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4")
                      .arg(o.field(QStringLiteral("Dnum")), o.from(),
                           o.where(QStringLiteral("Dtip"), QStringLiteral("="), QStringLiteral(":t")),
                           o.where(QStringLiteral("Dnum"), QStringLiteral(">"), QStringLiteral(":n"))));
        q.bind(QStringLiteral(":t"), kTlkPaymentOperation);
        q.bind(QStringLiteral(":n"), highest_);
        for (q.exec(); !q.eof(); q.next()) leftOperations_.insert(q.value(0).toLongLong());
    }

    qint64 nextPaymentNumber() {
        readNumbering();
        // With 120 as the highest payment and operations left under 121 and 122, the first payment
        // is 123 and the next 124.
        qint64 n = (last_ > 0 ? last_ : highest_) + 1;
        // An operation left under the number is not ours to replace.
        while (leftOperations_.contains(n)) ++n;
        return n;
    }

    void openHeader(const TlkRow &r, int methodCode, const Method &m, qint64 number, bool advance) {
        // One payment at a time is held in memory, so the previous one has to be written before
        // its header and lines are replaced.
        closeHeader();
        header_ = ddf::rows::mok1();
        header_.Mnum = int(nextPaymentNumber());
        header_.Mdata = header_.Odata = r.Data;
        header_.Tpkodas = int(r.TpKodas);
        header_.Tpav = r.Pavadinimas;
        header_.Mbud = methodCode;
        header_.Asask = m.asask;
        header_.Tekstas = r.Tekstas;
        header_.Vkursas = 1;
        header_.Avans = advance ? 1 : 0;
        header_.Pnum = QString::number(number);
        header_.TSask = r.Tsask;
        // The confirmation marks go on here and on the lines; an unconfirmed payment is stored
        // without them and without a ledger operation.
        if (confirm_) header_.Ipoz = header_.Tpoz = QStringLiteral("T");
        header_.BuhPoz = true;
        open_ = true;
        last_ = header_.Mnum;
        lines_.clear();
        accounts_.clear();
        operation_.clear();
    }

    // Adds a planned line to the open payment. Lines for the same document and item are summed
    // into one, so two staged rows paying one document give a single stored line. openHeader must
    // have run before it.
    void paymentLine(const TlkRow &r, int methodCode, qint64 number, const PlannedLine &l, const QString &money) {
        ddf::rows::mok2 *line = nullptr;
        const int faktNr = l.advance ? 0 : book_.byNumber.at(l.doc).FaktNr;
        for (ddf::rows::mok2 &x : lines_)
            if (x.FaktNr == faktNr && x.Istraipsnis == l.item && x.Avans == (l.advance ? 1 : 0)) line = &x;
        if (!line) {
            ddf::rows::mok2 x;
            x.Mnum = header_.Mnum;
            x.Mbud = methodCode;
            x.Pnum = QString::number(number);
            x.Gkodas = int(r.TpKodas);
            if (l.advance) {
                x.Avans = 1;
            } else {
                const BookDocument &d = book_.byNumber.at(l.doc);
                x.FaktNr = d.FaktNr;
                x.Faktd = d.FaktD;
                x.TfaktNr = d.TFaktNr;
                x.Pkodas = d.Pkodas;
            }
            x.Mdata = r.Data;
            x.Bsask = l.account;
            x.Projekt = kFundProject;
            x.Istraipsnis = l.item;
            if (confirm_) x.Tpoz = QStringLiteral("T");
            lines_ << x;
            line = &lines_.last();
        }
        // The three amounts are kept equal, in keeping with the rate of 1 set in the header.
        line->Suma = line->VSuma = line->SumDokVal = hfMoney(line->Suma + l.pay);
        // The amount is entered twice, on side 1 for the document's or advance's account and on
        // side 2 for the money account, so both sides of the payment come to the same sum.
        AddPaymentAccountLine(l.account, money, 1, l.department, l.pay);
        AddPaymentAccountLine(money, QString(), 2, l.department, l.pay);
        // Only a confirmed payment of a document changes the paid amounts. An advance belongs to
        // no document, and a zero line has nothing to add.
        if (confirm_ && !l.advance && !hfZero(l.pay)) {
            payments::PaidDocument doc;
            doc.side = payments::PaidSide::Payment;
            doc.number = header_.Mnum;
            doc.client = r.TpKodas;
            payments::PaidLine paying;
            paying.FaktNr = faktNr;
            paying.Gkodas = int(r.TpKodas);
            paying.Suma = paying.VSuma = paying.SumDokVal = l.pay;
            paidAmounts_.add(doc, paying);
        }
        header_.Suma = header_.VSuma = hfMoney(header_.Suma + l.pay);
    }

    // Sums amounts per account, side and department. The account lines are stored for each
    // payment, but the ledger operation is built up only when confirming.
    void AddPaymentAccountLine(const QString &account, const QString &text, int side, int department, double amount) {
        ddf::rows::mok3 *line = nullptr;
        for (ddf::rows::mok3 &l : accounts_)
            if (l.Bsask == account && l.Sapoz == side && l.Pkodas == department) line = &l;
        if (!line) {
            ddf::rows::mok3 l;
            l.Mnum = header_.Mnum;
            l.Bsask = account;
            l.Sapoz = side;
            l.Pkodas = department;
            l.Projekt = kFundProject;
            accounts_ << l;
            line = &accounts_.last();
        }
        line->Suma = hfMoney(line->Suma + amount);
        if (!confirm_) return;
        // Department 0 means none and is passed as empty text, not as the digit.
        AddOperationAmount(operation_, account, text, side, department ? QString::number(department) : QString(),
                           QString::number(kFundProject), QString(), header_.Mdata, amount);
    }

    // Writes the payment held in memory: header, payment lines, account lines and, when confirmed,
    // the ledger operation. Calling it with nothing open does nothing, which lets openHeader,
    // formGroup and finish call it freely.
    void closeHeader() {
        if (!open_) return;
        open_ = false;
        {
            db::EditGuard e(headers_, db::EditGuard::Start::Insert);
            header_.write(headers_);
            e.post();
        }
        for (const ddf::rows::mok2 &l : lines_) {
            db::EditGuard e(paidLines_, db::EditGuard::Start::Insert);
            l.write(paidLines_);
            e.post();
        }
        for (const ddf::rows::mok3 &l : accounts_) {
            db::EditGuard e(accountLines_, db::EditGuard::Start::Insert);
            l.write(accountLines_);
            e.post();
        }
        if (confirm_) {
            posting_.ReplaceOperation(FormedPaymentHeader(kTlkPaymentOperation, header_.Mnum, header_.Mdata,
                                                          header_.Tpkodas, header_.Tpav, header_.Pnum),
                                      operation_);
        }
        // The number is listed only after all its records are written.
        payments << header_.Mnum;
    }

    QString folder_;
    bool confirm_ = false;
    TlkLayout layout_;
    // The run's payments are new operations: posted by the batch, the
    // turnovers written once in finish().
    core::PostingBatch posting_;
    db::Table headers_, paidLines_, accountLines_, clients_, methods_;
    payments::PaidAmounts paidAmounts_;
    db::Query docs_, lineSums_, paidSums_, appliedSums_;
    bool prepared_ = false;
    bool numberingRead_ = false;
    qint64 highest_ = 0;
    QSet<qint64> leftOperations_;
    QString advanceDefault_;
    bool itemIsAccount_ = false;
    QHash<int, Method> methodsSeen_;
    // Numbers of the methods that formed at least one group; finish() updates these and no others.
    QSet<int> changedMethods_;
    ClientBook book_;
    bool open_ = false;
    ddf::rows::mok1 header_;
    QList<ddf::rows::mok2> lines_;
    QList<ddf::rows::mok3> accounts_;
    QList<core::OperationLine> operation_;
    // Number of the latest payment opened, 0 before the first. Later numbers go on from it and not
    // from highest_.
    qint64 last_ = 0;
};

}  // namespace

TlkFormingOutcome FormTlkPayments(const QString &dataFolder, const TlkTable &table, const TlkFormingRequest &request,
                                  core::WorkProgress *progress) {
    TlkFormingOutcome out;
    // Batch and statement runs fix the layout themselves; the request's own layout counts for an
    // import list.
    const TlkLayout layout = request.mode == TlkMode::Batch ? TlkLayout::Distribution
                             : request.mode == TlkMode::Statement ? TlkLayout::Statement
                                                                  : request.layout;
    // At -1 each group uses the method of its rows. A statement run replaces it with the one typed
    // in, checked here so that a wrong method stops the run before anything is written.
    int fixedMethod = -1;
    if (request.mode == TlkMode::Statement) {
        if (request.methodText.trimmed().isEmpty()) {
            out.status = TlkFormingOutcome::Status::Stopped;
            out.message = QStringLiteral("Nenurodytas mokėjimo būdas.");
            return out;
        }
        bool ok = false;
        fixedMethod = request.methodText.trimmed().toInt(&ok);
        db::Table m(dataFolder, hfTable(ddf::mokejim::table_));
        m.open(db::OpenMode::ReadOnly);
        if (!ok || !m.findKey({fixedMethod})) {
            out.status = TlkFormingOutcome::Status::Stopped;
            out.message = QStringLiteral("Klaidingas mokėjimo būdas.");
            return out;
        }
    }
    // Groups and plans hold pointers into this list, so it must not change while the run lasts.
    const QList<TlkRow> rows = table.rows(layout);
    try {
        // Opened before the run object, so the numbers and balances the run reads belong to the
        // same transaction as its writes.
        db::Transaction tx;
        FundFormingRun run(dataFolder, request.confirm, layout);
        core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - formuoju mokėjimus..."), rows.size());
        for (qsizetype i = 0; i < rows.size();) {
            // A group: the same client, account, method and order number.
            const TlkRow &head = rows.at(i);
            QList<const TlkRow *> group;
            for (; i < rows.size(); ++i) {
                const TlkRow &r = rows.at(i);
                if (r.TpKodas != head.TpKodas || r.Tsask != head.Tsask || r.Mbudas != head.Mbudas || r.Pnum != head.Pnum)
                    break;
                group << &r;
            }
            // Cancelling leaves without a commit. The outcome is reset first, since totals and
            // refusals of groups already formed would describe payments that no longer exist.
            if (scope.stepAndCancelled(i)) {
                out = TlkFormingOutcome();
                out.status = TlkFormingOutcome::Status::Cancelled;
                out.message = QStringLiteral("Mokėjimų formavimas nutrauktas: nė vienas mokėjimas neįrašytas.");
                return out;  // rolled back
            }
            const int method = fixedMethod >= 0 ? fixedMethod : head.Mbudas;
            // A statement row without an order number takes the next number of the method.
            const bool statementNumber = request.mode == TlkMode::Statement && !head.Pnum.trimmed().isEmpty();
            QString why;
            // A refused group has written nothing, so the others go on and are committed; its rows
            // are listed with the reason.
            if (!run.formGroup(group, method, head.Pnum, statementNumber, &why)) {
                for (const TlkRow *r : group)
                    out.refused << QStringLiteral("Klientas %1 %2, suma %3: %4")
                                       .arg(r->TpKodas)
                                       .arg(r->Pavadinimas)
                                       .arg(r->Suma, 0, 'f', 2)
                                       .arg(why);
                continue;
            }
            // Counts the full amount of the rows, advances included.
            for (const TlkRow *r : group) out.total = hfMoney(out.total + r->Suma);
        }
        // Has to come before the commit, as it writes the last numbers and the collected postings.
        run.finish();
        out.payments = run.payments;
        tx.commit();
    } catch (...) {
        // By now the transaction object has gone out of scope uncommitted, so the message that
        // nothing was written holds.
        return FailedForming<TlkFormingOutcome>(QStringLiteral("Nė vienas mokėjimas neįrašytas."));
    }
    QStringList notes;
    notes << QStringLiteral("Suformuotų mokėjimų suma:") + QString::number(out.total, 'f', 2);
    if (!out.refused.isEmpty()) notes << QStringLiteral("Nesuformuota:") << out.refused;
    out.message = notes.join(QLatin1Char('\n'));
    return out;
}

// Reads and forms in confirmed mode with no one to ask, so each failure leaves as a BatchError.
void RunTlkPaymentImport(const QString &dataFolder, const QString &workFolder, const QString &path) {
    QString refused;
    {
        TlkTable table(workFolder);
        TlkImportRequest request;
        request.mode = TlkMode::Batch;
        request.layout = TlkLayout::Distribution;
        request.path = path;
        const TlkImportResult read = ImportTlkFile(dataFolder, table, request);
        if (!read.stop.isEmpty()) throw core::BatchError(read.stop);
        TlkFormingRequest forming;
        forming.mode = TlkMode::Batch;
        forming.layout = TlkLayout::Distribution;
        forming.confirm = true;
        const TlkFormingOutcome formed = FormTlkPayments(dataFolder, table, forming);
        if (formed.status != TlkFormingOutcome::Status::Formed) throw core::BatchError(formed.message);
        // By this point the payments are committed. Lines refused in reading or forming still make
        // the job end in an error that lists them, but the payments that could be formed stay
        // stored.
        QStringList lines = read.errors;
        lines << formed.refused;
        if (lines.isEmpty()) {
            core::prompter().message(core::MessageKind::Information, QStringLiteral("Informacija"),
                                     QStringLiteral("Suformuotų mokėjimų suma:") + QString::number(formed.total, 'f', 2));
            return;
        }
        refused = core::errorTextByCode(36, QString()) + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    }
    // Thrown after the inner block, when the work table object has already been destroyed.
    throw core::BatchError(refused);
}

}  // namespace bank
