/*
 * Turns a bank file or a workbook into staged payment rows, and later turns those rows into
 * receipts. Staging matches each payment to a client, by the payer's account in bank mode or by
 * the code in column A in sheet mode, then attaches a currency rate where the method has a
 * currency, and replaces the staging table's contents as its last step. Forming works from what
 * the table holds by then, including the income accounts typed on its rows, so staging has to come
 * first. Both steps read the payment method afresh from its typed text, and the receipts
 * themselves are written by FormReceipts.
 */
#include "bank/receipts/receipt_import.h"

#include "bank/receipts/statement_layouts.h"
#include "bank/receipts/statement_staging.h"
#include "core/currency_rates.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook_reader.h"
#include "platform/input/outside_file.h"

#include <QFile>

#include <cmath>

namespace bank {

namespace {

QString tn(const char *name) { return QString::fromLatin1(name); }

// What the import needs of a payment method. While found is false, currency and account hold their
// defaults and mean nothing. Currency 0 needs no rate; any other value makes staging look one up
// for each payment.
struct Method {
    bool found = false;
    int code = 0;
    int currency = 0;
    QString account;
};

Method readMethod(const QString &folder, const QString &text) {
    Method m;
    bool ok = false;
    // Text that is no whole number, the empty text included, becomes code -9 and goes through the
    // same key lookup as a typed code, so the callers have one test, found, for both kinds of
    // wrong input.
    m.code = text.trimmed().toInt(&ok);
    if (!ok) m.code = -9;
    db::Table t(folder, tn(ddf::mokejim::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({m.code})) return m;
    m.found = true;
    m.currency = int(t.field(QStringLiteral("Vkodas")).asInteger());
    m.account = t.field(QStringLiteral("bsask")).asString().trimmed();
    return m;
}

bool accountExists(const QString &folder, const QString &account) {
    // A blank account is refused without a lookup, so a method or fee parameter that has no
    // account fails the same way as one naming an unknown account.
    if (account.trimmed().isEmpty()) return false;
    db::Table t(folder, tn(ddf::SASK::table_));
    t.open(db::OpenMode::ReadOnly);
    return t.findKey({account.trimmed()});
}

QString importAmountText(double v) { return QString::number(v, 'f', 2); }

}  // namespace

QString SheetDate(const QString &cell) {
    // Date texts are tried before serial numbers, so a cell of six or eight digits that makes a
    // valid date is taken as that date: 240315 gives 2024.03.15, not day number 240315.
    const QString t = cell.trimmed();
    const QString d = ReadFileDate(t);
    if (!d.isEmpty()) return d;
    // A date cell read as its serial number.
    double days = 0;
    // Excel counts days from a base that works out as 1899-12-30 for dates from March 1900 on:
    // 45366 gives 2024.03.15. The upper bound keeps the year to four digits, as 2958465 is
    // 9999-12-31.
    if (core::ReadFileField(t, core::FileNumberRule::whole(), &days) && days > 0 && days < 2958466)
        return QDate(1899, 12, 30).addDays(days).toString(QStringLiteral("yyyy.MM.dd"));
    return QString();
}

ImportResult StageImport(const QString &dataFolder, StatementTable &table, const ImportRequest &request,
                         const RateLookup &rate) {
    // Everything that can refuse the import returns before table.clear() below, so after a refusal
    // the rows staged earlier are still in the table. A payment that merely cannot be matched or
    // has no rate goes to errorLines, and the rest carry on.
    ImportResult out;
    if (request.filePath.trimmed().isEmpty() || !QFile::exists(request.filePath)) {
        out.message = QStringLiteral("Duomenų perkėlimas neįmanomas!");
        return out;
    }
    // A statement is read here (a workbook by its reader below): one that is
    // no plain file or too large is refused before the method is looked at.
    input::OutsideFile statement;
    if (request.mode == ImportMode::Bank) {
        statement = input::ReadOutsideFile(request.filePath);
        if (!statement.ok()) {
            out.message = statement.messageOr(QStringLiteral("Duomenų perkėlimas neįmanomas!"));
            return out;
        }
    }
    const Method method = readMethod(dataFolder, request.methodText);
    if (!method.found) {
        out.message = QStringLiteral("Klaidingas mokėjimo būdas.");
        return out;
    }
    out.currency = method.currency;

    // A payment whose client is known. The account is the payer's from the file in bank mode, and
    // the one kept on the client's record in sheet mode.
    struct Payment {
        StatementRecord record;
        qint64 client = 0;
        QString account;
    };
    QList<Payment> payments;
    db::Table clients(dataFolder, tn(ddf::Pirktiek::table_));
    clients.open(db::OpenMode::ReadOnly);
    if (request.mode == ImportMode::Bank) {
        const QByteArray &bytes = statement.bytes;
        const StatementFile file = request.newFormat ? ReadStatementLayoutA(bytes, false) : ReadFixedColumnFile(bytes);
        if (!file.error.isEmpty()) {
            out.message = file.error;
            return out;
        }
        // Chooses the field that findKey searches from here on: the payer's account in this
        // branch, the client code in the sheet branch.
        clients.setIndexFields(QStringLiteral("Sasknr1"));
        for (const StatementRecord &r : file.records) {
            // The empty test comes first so that a payment without an account cannot match a
            // client whose own account is blank; it is listed as an error line instead.
            if (!r.payerAccount.isEmpty() && clients.findKey({r.payerAccount})) {
                payments << Payment{r, clients.field(QStringLiteral("Tpkodas")).asInteger(), r.payerAccount};
            } else {
                out.errorLines << r.payerAccount + QStringLiteral(" - ") + r.bankCode + QStringLiteral(" - ") +
                                      importAmountText(r.amount) + QStringLiteral(" - ") + r.purpose;
            }
        }
    } else {
        excel::SheetCells cells;
        try {
            cells = excel::ReadActiveSheet(request.filePath);
        } catch (const excel::WorkbookReadError &e) {
            out.message = QStringLiteral("Failo %1 nepavyko atidaryti: %2").arg(request.filePath, e.reason());
            return out;
        }
        clients.setIndexFields(QStringLiteral("Ikodas"));
        // Data starts on row 2, and the first row with a blank column A ends the sheet; rows below
        // such a gap are not read.
        for (int row = 2; !cells.text(row, 1).trimmed().isEmpty(); ++row) {
            const QString code = cells.text(row, 1).trimmed();
            StatementRecord r;
            r.lineNumber = row;
            r.date = SheetDate(cells.text(row, 2));
            if (r.date.isEmpty()) {
                // A bad date or amount refuses the whole sheet, so the result is reset: error
                // lines gathered from earlier rows and the currency are dropped, and the caller
                // gets the message alone. Both cells are checked before the client, so even a row
                // with an unknown client can stop the import.
                out = ImportResult();
                out.message = QStringLiteral("Eilutė %1, stulpelis B: „%2“ – ne data").arg(row).arg(cells.text(row, 2));
                return out;
            }
            if (!core::ReadFileNumber(cells.text(row, 4), &r.amount)) {
                out = ImportResult();
                out.message = QStringLiteral("Eilutė %1, stulpelis D: „%2“ – ne skaičius").arg(row).arg(cells.text(row, 4));
                return out;
            }
            r.amount = core::RoundToDecimals(2, r.amount);
            if (clients.findKey({code}))
                payments << Payment{r, clients.field(QStringLiteral("Tpkodas")).asInteger(),
                                    clients.field(QStringLiteral("Sasknr1")).asString()};
            else
                out.errorLines << QStringLiteral("Klaidingas klientas: ") + code;
        }
    }

    // The rates first: a question to the user comes before anything is written.
    QList<StagedPayment> rows;
    // A second handle on the same table: clients has been switched to another index, while this
    // one keeps the default and is searched by client number.
    db::Table names(dataFolder, tn(ddf::Pirktiek::table_));
    names.open(db::OpenMode::ReadOnly);
    for (const Payment &p : payments) {
        // Amounts that come to zero are passed over without an error line: 0.00 is dropped, 0.01
        // is kept. The test is on the absolute value, so -0.01 is kept too. The tiny addition
        // absorbs binary rounding at the limit.
        if (std::fabs(p.record.amount) <= 0.009 + 1e-9) continue;
        StagedPayment s;
        s.Mnum = request.mode == ImportMode::Bank ? p.record.documentNumber : QString();
        s.MData = p.record.date;
        s.TpKodas = p.client;
        s.TPav = names.findKey({p.client}) ? names.field(QStringLiteral("TPav")).asString() : QString();
        s.ASask = p.account;
        s.Vkodas = method.currency;
        s.BankoKodas = p.record.bankCode;
        s.Suma = p.record.amount;
        s.Paskirtis = p.record.purpose;
        s.Formuoti = true;
        if (method.currency != 0) {
            double value = 0;
            int units = 1;
            bool known = false;
            // A caller's rate function replaces the stored rates altogether: when it returns
            // nothing, the payment goes to errorLines and FindCurrencyRate is not tried.
            if (rate) {
                if (const std::optional<std::pair<double, int>> r = rate(method.currency, s.MData)) {
                    value = r->first;
                    units = r->second;
                    known = true;
                }
            } else if (core::FindCurrencyRate(dataFolder, method.currency, s.MData, true)) {
                // FindCurrencyRate hands its result over through the shared currency state, so the
                // values are copied out at once, before the next payment's lookup.
                value = core::currencyState().CurrencyRate;
                units = core::currencyState().RateUnits;
                known = true;
            }
            if (!known) {
                out.errorLines << QStringLiteral("Nėra valiutos kurso %1 dienai: ").arg(s.MData) + importAmountText(s.Suma);
                continue;
            }
            // The rate is stored beside the amount, and Suma stays as read. With Suma 200, rate
            // 3.5 and 10 units, the base amount would be 200 x 3.5 / 10 = 70.
            s.Vkursas = value;
            s.Vkiekis = units;
        }
        rows << s;
    }
    table.clear();
    db::Transaction tx{db::Transaction::Deferred{}};
    for (StagedPayment &s : rows) {
        table.append(s);
        ++out.staged;
    }
    tx.commit();
    return out;
}

FormingOutcome FormImportReceipts(const QString &dataFolder, StatementTable &table, ImportMode mode,
                                  const QString &methodText, bool confirm, core::WorkProgress *progress,
                                  bool *confirmUsed) {
    FormingOutcome out;
    const Method method = readMethod(dataFolder, methodText);
    if (!method.found) {
        out.status = FormingOutcome::Status::Stopped;
        out.message = QStringLiteral("Klaidingas  mokėjimo būdo  kodas!");
        return out;
    }
    if (!accountExists(dataFolder, method.account)) {
        out.status = FormingOutcome::Status::Stopped;
        out.message = QStringLiteral("Sąskaitos ") + method.account + QStringLiteral(" nėra žodynuose!");
        return out;
    }
    FormingOptions o;
    // Passes on the parsed number, not the typed text, so " 07 " reaches the forming as "7".
    o.methodText = QString::number(method.code);
    // Confirmation is switched off for one combination, sheet mode with a method in a currency;
    // bank mode keeps the caller's choice whatever the currency. The caller's confirmUsed is set
    // here, so a run stopped above leaves it untouched.
    o.confirmAll = confirm && !(mode == ImportMode::Sheet && method.currency != 0);
    o.style = mode == ImportMode::Sheet ? FormingStyle::Sheet : FormingStyle::Statement;
    if (confirmUsed) *confirmUsed = o.confirmAll;

    // The income accounts of the bank mode: the fee parameters 300 to 450
    // (parameter 300 must exist), read once.
    QHash<QString, std::pair<QString, QString>> fees;  // Lauk1 -> (account, fee code)
    if (mode == ImportMode::Bank) {
        db::Table t(dataFolder, tn(ddf::param::table_));
        t.open(db::OpenMode::ReadOnly);
        // The lookup places the cursor on 300 and the loop walks on from there. Without parameter
        // 300 the map stays empty, and every bank row is then marked accountMissing.
        if (t.findKey({300}))
            for (; !t.eof() && t.field(QStringLiteral("Kodas")).asInteger() <= 450; t.next()) {
                const QString account = t.field(QStringLiteral("Lauk1")).asString().trimmed();
                // The first parameter met with an account wins. If 300 and 310 both name the same
                // account, the fee code of 300 is used.
                if (!fees.contains(account))
                    fees.insert(account, {account, t.field(QStringLiteral("Pav2")).asString().trimmed()});
            }
    }
    QList<StagedPayment> rows;
    // Each row is a copy, so the values filled in below reach FormReceipts without changing the
    // staging table.
    for (StagedPayment r : table.rows()) {
        // Rows formed by an earlier run stay in the list with Formuoti off, so that running again
        // does not ask for a second receipt.
        if (r.formed) r.Formuoti = false;
        if (mode == ImportMode::Bank) {
            const auto fee = fees.constFind(r.Istraipsnis.trimmed());
            r.Pozymis = 2;
            r.MokBudas = method.code;
            r.Dsask = method.account;
            // The order matters: the end test must come first, because fee is dereferenced in the
            // last condition. The blank test is needed as well, since a parameter with an empty
            // Lauk1 puts an empty key in the map.
            r.accountMissing = fee == fees.constEnd() || r.Istraipsnis.trimmed().isEmpty() ||
                               !accountExists(dataFolder, fee->first);
            if (!r.accountMissing) {
                r.Ksask = fee->first;
                r.MokKodas = fee->second;
            }
        } else {
            r.Pozymis = 0;
        }
        rows << r;
    }
    out = FormReceipts(dataFolder, rows, o, progress);
    // Rows are marked after a Formed outcome alone; after any other they stay unmarked and can be
    // formed in a later run.
    if (out.status == FormingOutcome::Status::Formed) table.markFormed(out.formedLines);
    return out;
}

}  // namespace bank
