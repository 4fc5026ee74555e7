/*
 * Turns a bank statement file into work-table rows that a user can edit, and then into receipts.
 * StageStatement parses the file, asks Recognition which client each payment belongs to, and
 * appends the recognised payments to a StatementTable; what it can't place comes back as error
 * lines. StatementTable wraps a work table that lasts as long as the object, and each row is known
 * by the number it got on insertion. FormStagedReceipts reads those rows back, passes them to
 * FormReceipts and marks the formed ones by that number. So staging has to come before forming,
 * and a new staging replaces the rows of the one before.
 */
#include "bank/receipts/statement_staging.h"

#include "bank/receipts/statement_layouts.h"
#include "core/rounding.h"
#include "bank/work_tables.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/input/outside_file.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>
#include <optional>

namespace bank {

namespace {

QString tbl(const char *name) { return QString::fromLatin1(name); }
// Always two decimals, so 1234.5 becomes "1234.50"; it serves the error lines, while the stored
// amounts stay numbers.
QString amountText(double v) { return QString::number(v, 'f', 2); }

// The look-ups of one reading, each on an index (the client accounts and the
// contract holders, tables without an index for the question, read once).
class Recognition {
public:
    // The client table is opened three times because each handle keeps its own index: by account
    // (Sasknr1), by Ikodas, and by client number. One shared handle would need its index switched
    // between look-ups.
    explicit Recognition(const QString &folder)
        : folder_(folder), byAccount_(folder, tbl(ddf::Pirktiek::table_)), byCode_(folder, tbl(ddf::Pirktiek::table_)),
          byNumber_(folder, tbl(ddf::Pirktiek::table_)) {
        byAccount_.open(db::OpenMode::ReadOnly);
        byAccount_.setIndexFields(QStringLiteral("Sasknr1"));
        byCode_.open(db::OpenMode::ReadOnly);
        byCode_.setIndexFields(QStringLiteral("Ikodas"));
        byNumber_.open(db::OpenMode::ReadOnly);
    }

    // The account in the client's own record wins; only when it isn't there are the further
    // accounts of tieksask asked.
    std::optional<qint64> clientOfAccount(const QString &account) {
        if (byAccount_.findKey({account})) return byAccount_.field(QStringLiteral("Tpkodas")).asInteger();
        if (!clientAccounts_) {
            // Filled at the first miss and kept for the rest of the reading. The optional tells
            // "not read yet" from "read and empty", so an empty table isn't read again. If an
            // account occurs twice, the later row wins, because insert replaces the earlier value.
            clientAccounts_.emplace();
            db::Table t(folder_, tbl(ddf::tieksask::table_));
            t.open(db::OpenMode::ReadOnly);
            for (t.first(); !t.eof(); t.next())
                clientAccounts_->insert(t.field(QStringLiteral("Saskaita")).asString().trimmed(),
                                        t.field(QStringLiteral("Tiekejas")).asInteger());
        }
        // The keys were trimmed when the hash was filled, so the question has to be trimmed as
        // well.
        const auto it = clientAccounts_->constFind(account.trimmed());
        if (it == clientAccounts_->constEnd()) return std::nullopt;
        return *it;
    }
    std::optional<qint64> clientOfCode(const QString &code) {
        if (!byCode_.findKey({code})) return std::nullopt;
        return byCode_.field(QStringLiteral("Tpkodas")).asInteger();
    }
    bool clientExists(qint64 code) { return byNumber_.findKey({code}); }
    QString clientName(qint64 code) {
        return byNumber_.findKey({code}) ? byNumber_.field(QStringLiteral("TPav")).asString() : QString();
    }
    QString clientAccount(qint64 code) {
        return byNumber_.findKey({code}) ? byNumber_.field(QStringLiteral("Sasknr1")).asString() : QString();
    }
    // Finds the client through the contract whose number is the payer's reference. The key has two
    // parts, a fixed 0 and the number; a reference that doesn't read as a whole number is looked
    // up as -999.
    std::optional<qint64> contractClient(const QString &reference) {
        double read = 0;
        const bool ok = core::ReadFileField(reference, core::FileNumberRule::whole(), &read);
        const int number = int(read);
        db::Table t(folder_, tbl(ddf::sutart1::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({0, ok ? number : -999})) return std::nullopt;
        return t.field(QStringLiteral("Klientas")).asInteger();
    }
    // Loads the distinct clients of all contracts at the first call and answers later calls from
    // the set, so a long file costs one query.
    bool hasContract(qint64 client) {
        if (!contractHolders_) {
            contractHolders_.emplace();
            db::Query q(folder_);
            const db::SqlTable s(folder_, tbl(ddf::sutart1::table_), QStringLiteral("s"));
            q.exec(QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(s.field(QStringLiteral("Klientas")), s.from()));
            for (; !q.eof(); q.next()) contractHolders_->insert(q.value(0).toLongLong());
        }
        return contractHolders_->contains(client);
    }
    // Suma - Asuma of the client's sales invoices but returns.
    double debt(qint64 client) {
        // The sum is kept per client for the whole reading: stage asks for it twice per payment,
        // and a client may pay several times in one file.
        const auto it = debts_.constFind(client);
        if (it != debts_.constEnd()) return *it;
        db::Query &q = debtQuery_;
        const db::SqlTable p(folder_, tbl(ddf::pard1::table_), QStringLiteral("p"));
        // The coalesce calls matter: a NULL Asuma would make the whole difference NULL and drop
        // that invoice from the sum. The IS NULL test keeps invoices without a Tipas, since NULL
        // <> 'G' is not true in SQL. For example, Suma 100 with Asuma NULL adds 100, and a row of
        // Tipas 'G' adds nothing.
        if (!debtPrepared_) q.prepare(QStringLiteral("SELECT sum(coalesce(%1, 0) - coalesce(%2, 0)) FROM %3 WHERE %4 AND (%5 IS NULL OR %5 <> 'G')")
                      .arg(p.field(QStringLiteral("Suma")), p.field(QStringLiteral("Asuma")), p.from(),
                           p.where(QStringLiteral("Tpkodas"), QStringLiteral("="), QStringLiteral(":c")),
                           p.field(QStringLiteral("Tipas"))));
        // The statement is prepared once and later calls only bind another client, which is why
        // the query is a member and not a local.
        debtPrepared_ = true;
        q.bind(QStringLiteral(":c"), client);
        q.exec();
        const double d = q.eof() ? 0 : q.value(0).toDouble();
        debts_.insert(client, d);
        return d;
    }
    bool accountExists(const QString &account) {
        // A blank account never counts as existing, so callers can pass on the empty result of
        // feeAccount or an empty bsask and get a refusal.
        if (account.trimmed().isEmpty()) return false;
        db::Table t(folder_, tbl(ddf::SASK::table_));
        t.open(db::OpenMode::ReadOnly);
        return t.findKey({account.trimmed()});
    }
    bool departmentExists(int code) {
        db::Table t(folder_, tbl(ddf::Padal::table_));
        t.open(db::OpenMode::ReadOnly);
        return t.findKey({code});
    }
    // The first method from `code` on whose code shares the first three
    // characters and whose bank is `bankCode`: (method, its account).
    std::optional<std::pair<int, QString>> voucherMethod(int code, const QString &paymentCode, const QString &bankCode) {
        db::Table t(folder_, tbl(ddf::mokejim::table_));
        t.open(db::OpenMode::ReadOnly);
        // findNearest need not hit the code itself, so the walk may begin at a higher one. With
        // payment code "1201..." it starts at 1201, may go on to 1202 and 1209, and stops at 1210,
        // whose first three characters are "121". The early break relies on the rows coming in
        // code order.
        for (t.findNearest({code}); !t.eof(); t.next()) {
            const QString method = t.field(QStringLiteral("mkod")).asString();
            if (method.left(3) != paymentCode.left(3)) break;
            if (t.field(QStringLiteral("BankoKodas")).asString().trimmed() == bankCode.trimmed())
                return std::make_pair(int(t.field(QStringLiteral("mkod")).asInteger()),
                                      t.field(QStringLiteral("bsask")).asString().trimmed());
        }
        return std::nullopt;
    }
    // The account (Lauk1) of the fee code among the parameters 300 to 450;
    // none when parameter 300 is missing.
    QString feeAccount(const QString &feeCode) {
        db::Table t(folder_, tbl(ddf::param::table_));
        t.open(db::OpenMode::ReadOnly);
        // Parameter 300 is the starting point of the walk, not just a check: findKey places the
        // table there and the loop reads on from it until Kodas passes 450. The first row whose
        // Pav2 equals the fee code gives the account.
        if (!t.findKey({300})) return QString();
        for (; !t.eof() && t.field(QStringLiteral("Kodas")).asInteger() <= 450; t.next())
            if (t.field(QStringLiteral("Pav2")).asString().trimmed() == feeCode)
                return t.field(QStringLiteral("Lauk1")).asString().trimmed();
        return QString();
    }

private:
    // Has to be declared before debtQuery_, whose initialiser reads it; members are initialised in
    // the order of their declaration.
    QString folder_;
    db::Table byAccount_;
    db::Table byCode_;
    db::Table byNumber_;
    std::optional<QHash<QString, qint64>> clientAccounts_;
    std::optional<QSet<qint64>> contractHolders_;
    QHash<qint64, double> debts_;
    db::Query debtQuery_{folder_};
    bool debtPrepared_ = false;
};

// ---- the work table


db::TableDef stagingDef() {
    using db::FieldType;
    // A new column has to be added here, in the writing functions and in readStagedRow, or its
    // value is lost between staging and forming. Nr numbers itself on insertion and is the key by
    // which update and markFormed find a row.
    db::TableDef d;
    d.fields = {workField("Nr", FieldType::AutoInc),      workField("MNum", FieldType::Alpha, 15),    workField("MData", FieldType::Date),
                workField("TpKodas", FieldType::Integer), workField("Vkodas", FieldType::Short),      workField("Suma", FieldType::Number),
                workField("ASask", FieldType::Alpha, 25), workField("BankoKodas", FieldType::Alpha, 20), workField("Formuoti", FieldType::Logical),
                workField("Paskirtis", FieldType::Alpha, 180), workField("Pozymis", FieldType::Short), workField("Pkodas", FieldType::Short),
                workField("MokKodas", FieldType::Alpha, 20), workField("MokBudas", FieldType::Short),  workField("Dsask", FieldType::Alpha, 10),
                workField("Ksask", FieldType::Alpha, 10), workField("Pozymis1", FieldType::Short),    workField("Skola", FieldType::Number),
                workField("Tvirtinti", FieldType::Logical), workField("TPav", FieldType::Alpha, 60),   workField("Suformuota", FieldType::Logical),
                workField("Istraipsnis", FieldType::Alpha, 10), workField("Vkursas", FieldType::Number), workField("Vkiekis", FieldType::Integer)};
    d.indexes = {rowNumberIndex()};
    return d;
}

// The fields that may change after staging. Both the insertion and StatementTable::update go
// through here, so a field added here becomes one that update overwrites.
void writeEditable(db::Table &t, const StagedPayment &r) {
    t.field(tbl("Formuoti")).setAsBoolean(r.Formuoti);
    t.field(tbl("Tvirtinti")).setAsBoolean(r.Tvirtinti);
    t.field(tbl("Pkodas")).setAsInteger(r.Pkodas);
    setTextField(t, "MokKodas", r.MokKodas);
    t.field(tbl("MokBudas")).setAsInteger(r.MokBudas);
    setTextField(t, "Istraipsnis", r.Istraipsnis);
}

// Writes a whole new row except Nr, which the table assigns itself; the editable fields are left
// to writeEditable so that their list exists once.
void writeStagedRow(db::Table &t, const StagedPayment &r) {
    setTextField(t, "MNum", r.Mnum);
    setTextField(t, "MData", r.MData);
    t.field(tbl("TpKodas")).setAsInteger(r.TpKodas);
    t.field(tbl("Vkodas")).setAsInteger(r.Vkodas);
    t.field(tbl("Suma")).setAsFloat(r.Suma);
    setTextField(t, "ASask", r.ASask);
    setTextField(t, "BankoKodas", r.BankoKodas);
    setTextField(t, "Paskirtis", r.Paskirtis);
    t.field(tbl("Pozymis")).setAsInteger(r.Pozymis);
    setTextField(t, "Dsask", r.Dsask);
    setTextField(t, "Ksask", r.Ksask);
    t.field(tbl("Pozymis1")).setAsInteger(r.Pozymis1);
    t.field(tbl("Skola")).setAsFloat(r.Skola);
    setTextField(t, "TPav", r.TPav);
    t.field(tbl("Suformuota")).setAsBoolean(r.formed);
    t.field(tbl("Vkursas")).setAsFloat(r.Vkursas);
    t.field(tbl("Vkiekis")).setAsInteger(r.Vkiekis);
    writeEditable(t, r);
}

// The counterpart of writeStagedRow, plus the row number: Nr becomes line, and the column
// Suformuota becomes formed.
StagedPayment readStagedRow(db::Table &t) {
    StagedPayment r;
    r.line = int(t.field(tbl("Nr")).asInteger());
    r.Mnum = t.field(tbl("MNum")).asString();
    r.MData = t.field(tbl("MData")).asString();
    r.TpKodas = t.field(tbl("TpKodas")).asInteger();
    r.Vkodas = int(t.field(tbl("Vkodas")).asInteger());
    r.Suma = t.field(tbl("Suma")).asFloat();
    r.ASask = t.field(tbl("ASask")).asString();
    r.BankoKodas = t.field(tbl("BankoKodas")).asString();
    r.Formuoti = t.field(tbl("Formuoti")).asBoolean();
    r.Paskirtis = t.field(tbl("Paskirtis")).asString();
    r.Pozymis = int(t.field(tbl("Pozymis")).asInteger());
    r.Pkodas = int(t.field(tbl("Pkodas")).asInteger());
    r.MokKodas = t.field(tbl("MokKodas")).asString();
    r.MokBudas = int(t.field(tbl("MokBudas")).asInteger());
    r.Dsask = t.field(tbl("Dsask")).asString();
    r.Ksask = t.field(tbl("Ksask")).asString();
    r.Pozymis1 = int(t.field(tbl("Pozymis1")).asInteger());
    r.Skola = t.field(tbl("Skola")).asFloat();
    r.Tvirtinti = t.field(tbl("Tvirtinti")).asBoolean();
    r.TPav = t.field(tbl("TPav")).asString();
    r.formed = t.field(tbl("Suformuota")).asBoolean();
    r.Istraipsnis = t.field(tbl("Istraipsnis")).asString();
    r.Vkursas = t.field(tbl("Vkursas")).asFloat();
    r.Vkiekis = int(t.field(tbl("Vkiekis")).asInteger());
    return r;
}

}  // namespace

// Creates the work table and keeps the name that createWorkTable returns; the other methods open
// the table by that name.
StatementTable::StatementTable(const QString &workFolder, const QString &baseName) : folder_(workFolder) {
    table_ = createWorkTable(folder_, baseName, stagingDef());
}

// The rows go with the object, so they have to be formed while it still lives.
StatementTable::~StatementTable() {
    dropWorkTable(folder_, table_);
}

void StatementTable::clear() { db::Folder::emptyTable(folder_, table_); }

// The list holds a copy of the row, so the number assigned to the copy has to be carried back to
// the caller's row.
void StatementTable::append(StagedPayment &row) {
    QList<StagedPayment> rows{row};
    append(rows);
    row.line = rows.first().line;
}

// Inserts all rows in one transaction and puts the assigned number into each caller's row. An
// empty list adds nothing.
void StatementTable::append(QList<StagedPayment> &rows) {
    db::Transaction tx{db::Transaction::Deferred{}};
    db::Table t(folder_, table_);
    t.open();
    for (StagedPayment &row : rows) {
        db::EditGuard e(t, db::EditGuard::Start::Insert);
        writeStagedRow(t, row);
        e.post();
        // Read after the post, from the row just inserted; Nr isn't among the fields written
        // above.
        row.line = int(t.field(tbl("Nr")).asInteger());
    }
    tx.commit();
}

QList<StagedPayment> StatementTable::rows() const {
    db::Table t(folder_, table_);
    t.open(db::OpenMode::ReadOnly);
    QList<StagedPayment> out;
    for (t.first(); !t.eof(); t.next()) out << readStagedRow(t);
    return out;
}

bool StatementTable::update(const StagedPayment &row) {
    db::Table t(folder_, table_);
    t.open();
    if (row.line <= 0 || !t.findKey({row.line})) return false;
    db::EditGuard e(t);
    writeEditable(t, row);
    e.post();
    return true;
}

// Sets Suformuota and takes Formuoti off together, so that a formed row isn't offered for forming
// again. Numbers that are no longer in the table are skipped.
void StatementTable::markFormed(const QList<int> &lines) {
    db::Transaction tx{db::Transaction::Deferred{}};
    db::Table t(folder_, table_);
    t.open();
    for (int line : lines) {
        if (!t.findKey({line})) continue;
        db::EditGuard e(t);
        t.field(tbl("Suformuota")).setAsBoolean(true);
        t.field(tbl("Formuoti")).setAsBoolean(false);
        e.post();
    }
    tx.commit();
}

StagingResult StageStatement(const QString &dataFolder, StatementTable &table, const StagingRequest &request) {
    StagingResult out;
    const input::OutsideFile file = input::ReadOutsideFile(request.filePath);
    // A blank path is refused even if the read reported no error.
    if (request.filePath.trimmed().isEmpty() || !file.ok()) {
        out.message = file.messageOr(QStringLiteral("Duomenų perkėlimas neįmanomas!"));
        return out;
    }
    const QByteArray &bytes = file.bytes;
    StatementFile parsed;
    switch (request.kind) {
    // With creditOnly true, lines not marked "C" are left out unread, so a bad amount in one of
    // them can't refuse the file.
    case StatementKind::ClientPayments: parsed = ReadStatementLayoutA(bytes, true); break;
    case StatementKind::Tuition: parsed = ReadStatementLayoutB(bytes, request.codeSign); break;
    case StatementKind::Vouchers: parsed = ReadStatementLayoutC(bytes, request.voucherSeparator); break;
    }
    if (!parsed.error.isEmpty()) {
        out.message = parsed.error;
        return out;
    }
    // Emptied only once the file has been read and parsed: a refused file leaves the rows staged
    // before untouched. A file that reads but has no recognisable payment leaves the table empty.
    table.clear();
    Recognition find(dataFolder);
    std::optional<qint64> defaultClient;
    {
        bool ok = false;
        // A default client counts only if the text is a number and that client exists; empty or
        // unreadable text means there is none. This also decides below whether references are
        // looked at.
        const qint64 code = request.defaultClientText.trimmed().toLongLong(&ok);
        if (ok && find.clientExists(code)) defaultClient = code;
    }
    const QString fileName = QFileInfo(request.filePath).fileName();
    const int dot = int(fileName.indexOf(QLatin1Char('.')));
    // The document number for tuition and voucher rows is the file name up to its first dot:
    // "0412.1.txt" gives "0412", and a name without a dot gives an empty number.
    const QString fileDocument = dot < 0 ? QString() : fileName.left(dot);

    QList<StagedPayment> staged;
    // Fills the fields common to all three kinds. The row comes by value and may already hold what
    // only its kind knows: vouchers set the accounts, method, department and fee code beforehand.
    const auto stage = [&](const StatementRecord &rec, qint64 client, int kind, const QString &document, int defaultUsed,
                           StagedPayment row) {
        row.Mnum = document;
        row.MData = rec.date;
        row.TpKodas = client;
        row.TPav = find.clientName(client);
        // Only an account not set by the caller is taken from the file; vouchers bring the one
        // from the client's record.
        if (row.ASask.isEmpty()) row.ASask = rec.payerAccount;
        // Currency 1 is stored as 0; other codes are stored as read.
        row.Vkodas = rec.currency == 1 ? 0 : rec.currency;
        row.BankoKodas = rec.bankCode;
        row.Suma = core::RoundToDecimals(2, rec.amount);
        row.Skola = core::RoundToDecimals(2, find.debt(client));
        row.Paskirtis = rec.purpose;
        row.Formuoti = true;
        // Records the kind of statement: 0 for client payments, 1 for tuition, 2 for vouchers.
        row.Pozymis = kind;
        // 1 when the client is the default one and wasn't recognised from the payment, else 0.
        row.Pozymis1 = defaultUsed;
        // True when the client's debt covers the payment, with 0.001 of slack for binary
        // fractions. A debt of 100 and a payment of 100 give 0, so true; a payment of 100.01 gives
        // -0.01, so false.
        row.Tvirtinti = find.debt(client) - rec.amount >= -0.001;
        staged << row;
    };

    for (const StatementRecord &rec : parsed.records) {
        switch (request.kind) {
        case StatementKind::ClientPayments: {
            // Payments of practically zero are dropped without an error line.
            if (!rec.credit || std::fabs(rec.amount) <= 0.0001) continue;
            const QString account = rec.payerAccount.trimmed();
            const QString noAccount = QStringLiteral("Nerasta kliento a/s") + rec.payerAccount + QStringLiteral(" - ") +
                                      rec.bankCode + QStringLiteral(" - ") + amountText(rec.amount) +
                                      QStringLiteral(" - ") + rec.purpose;
            std::optional<qint64> client;
            int defaultUsed = 0;
            // The last resort when recognition fails: takes the default client and marks the row
            // as such, or else reports the error. An empty error text drops the payment without a
            // line.
            const auto orDefault = [&](const QString &error) {
                if (defaultClient) {
                    client = defaultClient;
                    defaultUsed = 1;
                } else if (!error.isEmpty()) {
                    out.errorLines << error;
                }
            };
            // References are tried only when there is a default client. The order is then
            // contract, account, default client; the payer code isn't asked, and since the default
            // always remains, this branch gives no error lines.
            if (defaultClient && !rec.reference.trimmed().isEmpty()) {
                client = find.contractClient(rec.reference);
                if (!client) {
                    if (!account.isEmpty()) client = find.clientOfAccount(account);
                    if (!client) {
                        client = defaultClient;
                        defaultUsed = 1;
                    }
                }
            } else if (!rec.payerCode.trimmed().isEmpty()) {
                // Without a usable reference the payer code comes first and the account second.
                // The account is asked only when the code finds nobody, and the error then names
                // the account, or the code if there is no account.
                client = find.clientOfCode(rec.payerCode.trimmed());
                if (!client) {
                    if (!account.isEmpty()) {
                        client = find.clientOfAccount(account);
                        if (!client) orDefault(noAccount);
                    } else {
                        orDefault(QStringLiteral("Nerasta klientas :") + rec.payerCode);
                    }
                }
            } else if (!account.isEmpty()) {
                client = find.clientOfAccount(account);
                if (!client) orDefault(noAccount);
            } else {
                // Nothing identifies the payer: the default client takes the payment, and without
                // one it is left out silently.
                orDefault(QString());
            }
            if (!client) continue;
            stage(rec, *client, 0, rec.documentNumber, defaultUsed, StagedPayment());
            break;
        }
        case StatementKind::Tuition: {
            if (rec.payerCode.trimmed().isEmpty()) continue;
            const std::optional<qint64> client = find.clientOfCode(rec.payerCode.trimmed());
            // Being a known client isn't enough for tuition, the client also needs a contract;
            // both failures give the same error line.
            if (!client || !find.hasContract(*client)) {
                out.errorLines << rec.payerAccount + QStringLiteral(" - ") + amountText(rec.amount) + QStringLiteral(" - ") +
                                      rec.purpose;
                continue;
            }
            stage(rec, *client, 1, fileDocument, 0, StagedPayment());
            break;
        }
        case StatementKind::Vouchers: {
            const std::optional<qint64> client = find.clientOfCode(rec.payerCode);
            if (!client) {
                out.errorLines << rec.payerCode + QStringLiteral(" - ") + amountText(rec.amount) + QStringLiteral(" - ") +
                                      rec.purpose;
                continue;
            }
            double read = 0;
            // The payment code is cut by position. "120100450012" gives method 1201, department 45
            // and fee code "0012"; the first two are read as numbers, while the fee code stays
            // text, so its leading zeros count.
            bool ok = core::ReadFileField(rec.paymentCode.left(4), core::FileNumberRule::whole(), &read);
            const int methodCode = int(read);
            if (!ok) {
                out.errorLines << QStringLiteral("Nerastas mokėjimo būdas - -1");
                continue;
            }
            // The method found may have a higher code than the one in the file, so from here on
            // method->first is used and not methodCode.
            const auto method = find.voucherMethod(methodCode, rec.paymentCode, request.bankCode);
            if (!method) {
                out.errorLines << QStringLiteral("Nerastas mokėjimo būdas - ") + QString::number(methodCode);
                continue;
            }
            // The method's account becomes Dsask, so it has to exist in the chart table before the
            // row is staged; the fee account, which becomes Ksask, gets the same check below.
            if (!find.accountExists(method->second)) {
                out.errorLines << QStringLiteral("Klaidinga sąskaita, mokėjimo būdas - ") + QString::number(method->first);
                continue;
            }
            ok = core::ReadFileField(rec.paymentCode.mid(4, 4), core::FileNumberRule::whole(), &read);
            const int department = int(read);
            // The read is tested first, so a department that isn't a number is reported as -1 and
            // isn't looked up.
            if (!ok || !find.departmentExists(department)) {
                out.errorLines << QStringLiteral("Nerastas padalinys - ") + QString::number(ok ? department : -1);
                continue;
            }
            const QString feeCode = rec.paymentCode.mid(8, 4).trimmed();
            const QString feeAccount = find.feeAccount(feeCode);
            if (!find.accountExists(feeAccount)) {
                out.errorLines << QStringLiteral("Klaidinga sąskaita, mokėjimo kodas - ") + feeCode;
                continue;
            }
            StagedPayment row;
            // If the client's record has no account this stays empty, and stage then falls back to
            // the payer's account from the file.
            row.ASask = find.clientAccount(*client);
            row.MokBudas = method->first;
            row.Pkodas = department;
            row.MokKodas = feeCode;
            row.Dsask = method->second;
            row.Ksask = feeAccount;
            // Works on a copy because the parsed record is const; voucher rows are stored with
            // currency 0 and an empty bank code.
            StatementRecord base = rec;
            base.currency = 0;
            base.bankCode.clear();
            stage(base, *client, 2, fileDocument, 0, row);
            break;
        }
        }
    }
    // Appended in one go after the loop, so the rows of a file enter the table in a single
    // transaction. The count covers the staged rows only; refused payments are found in
    // errorLines.
    table.append(staged);
    out.staged = int(staged.size());
    return out;
}

// Hands every row to FormReceipts, including those with Formuoti off, and leaves the choice to
// that flag.
FormingOutcome FormStagedReceipts(const QString &dataFolder, StatementTable &table, const FormingOptions &options,
                                  core::WorkProgress *progress) {
    QList<StagedPayment> rows;
    for (StagedPayment &r : table.rows()) {
        // Guards against forming a row twice: update can switch Formuoti back on for a row already
        // formed. Only the copy read from the table is changed here, not the table.
        if (r.formed) r.Formuoti = false;
        rows << r;
    }
    FormingOutcome out = FormReceipts(dataFolder, rows, options, progress);
    // Rows are marked only when the outcome is Formed; after any other outcome they keep their
    // flags and can be tried again.
    if (out.status == FormingOutcome::Status::Formed) table.markFormed(out.formedLines);
    return out;
}

}  // namespace bank
