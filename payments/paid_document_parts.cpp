/*
 * Turns typed text and stored rows into the values that receipts and payments share, checks them,
 * and works out what a save spends and which accounts it uses. For spending, the result of
 * storedPaidByDocument goes into spentDocuments as givenBack, and both match documents by the key
 * PaidAmounts finds. They have to run before the write reverses the old version, since they read
 * the open amounts as they are now and would otherwise count the returned part twice. Missing
 * header values only clear the confirmed mark, while a wrong department or a missing paid document
 * throws and ends the save.
 */
#include "payments/paid_document_parts.h"

#include "core/asks.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/ledger/ledger_posting.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "ddf/names.h"
#include "payments/payment_buffers.h"
#include "payments/payment_errors.h"
#include "payments/payment_internal.h"
#include "platform/db/date_text.h"
#include "platform/db/table.h"

#include <algorithm>
#include <utility>

namespace payments::detail {

int codeOf(const QString &text, int empty) {
    bool ok = false;
    // Surrounding spaces are allowed, so " 12 " gives 12, while "12a" or a number too large for
    // int gives the fallback.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : empty;
}

bool accountInChart(const QString &folder, const QString &account) {
    if (account.trimmed().isEmpty()) return false;
    db::Table s(folder, tableName(ddf::SASK::table_));
    s.open(db::OpenMode::ReadOnly);
    return s.findKey({account.trimmed()});
}

bool readAmount(const QString &text, double *value) {
    const QString t = text.trimmed();
    // The value stays as the caller had it here, whereas unreadable text sets it to 0; both cases
    // return false.
    if (t.isEmpty()) return false;
    const bool ok = core::parseRateText(t, value);
    if (!ok) {
        core::ShowErrorByCode(5, text);
        *value = 0;
    }
    return ok;
}

QString newDocumentDate() {
    const QString today = db::dateToText(core::today());
    const QString end = core::companySettings().TIK_DATA_E2.trimmed();
    // The dates are compared as text, which matches calendar order only for a fixed year-first
    // form. A period ending 2024-05-31 gives that date on 2024-06-03; an empty end gives today.
    return !end.isEmpty() && end <= today ? end : today;
}

QList<PaidLine> storedPaidLines(const QString &folder, const char *table, qint64 number) {
    QList<PaidLine> stored;
    db::Table l(folder, tableName(table));
    l.open(db::OpenMode::ReadOnly);
    l.setRange({number}, {number});
    for (l.first(); !l.eof(); l.next()) {
        PaidLine pl;
        pl.read(l);
        stored << pl;
    }
    return stored;
}

QList<AccountRow> storedAccountRows(const QString &folder, const char *table, qint64 number) {
    QList<AccountRow> rows;
    db::Table t(folder, tableName(table));
    t.open(db::OpenMode::ReadOnly);
    t.setRange({number}, {number});
    for (t.first(); !t.eof(); t.next()) {
        AccountRow a;
        a.Saskaita = t.field(QStringLiteral("Bsask")).asString();
        a.Pkodas = int(t.field(QStringLiteral("Pkodas")).asInteger());
        a.Projekt = int(t.field(QStringLiteral("Projekt")).asInteger());
        a.Objekt = int(t.field(QStringLiteral("Objekt")).asInteger());
        // Only 1 is debit; any other stored value is counted as credit.
        const bool debit = t.field(QStringLiteral("Sapoz")).asInteger() == 1;
        const double sum = t.field(QStringLiteral("Suma")).asFloat();
        addToAccountRows(rows, a, debit ? sum : 0, debit ? 0 : sum);
    }
    return rows;
}

// Without a reload the lookup still runs, but for a foreign currency the caller's rate and units
// stay untouched.
void showCurrencyRate(const QString &folder, int currency, const QString &date, bool reload,
                      const std::function<bool(int, const QString &)> &askRate, double &rate, int &units) {
    if (currency == 0) {
        rate = 1;
        units = 1;
        return;
    }
    const bool found = core::FindCurrencyRate(folder, currency, date, reload);
    // The second lookup picks up the rate just entered; a declined question leaves the shared
    // currency state as the first lookup set it.
    if (!found && reload && askRate && askRate(currency, date)) core::FindCurrencyRate(folder, currency, date, true);
    if (reload) {
        const core::CurrencyState &s = core::currencyState();
        rate = s.CurrencyRate;
        // Units below 1 become 1, so the caller does not receive a zero or negative unit count.
        units = s.RateUnits < 1 ? 1 : s.RateUnits;
    }
}

bool askSaveChanges(bool modified, double amount, const core::Answers &answers, const std::function<bool()> &save) {
    // An amount within 0.0001 of zero counts as none, so such a document is left without a
    // question even when modified.
    if (!modified || std::fabs(amount) < 0.0001) return true;
    switch (answers.answer(core::Ask::question(2))) {
    // A save that returns false keeps the user on the document, just as an answer other than Yes
    // or No does.
    case core::Answer::Yes: return save();
    case core::Answer::No: return true;
    default: return false;
    }
}

// The mark is only ever cleared here, never set, and one missing value does not stop the later
// checks, so both notices can come up together.
void checkPaidHeader(core::Checks &c, const PaidHeaderCheck &in, bool &confirmed) {
    if (in.client == 0 && in.employee == 0) {
        c.notice(core::Ask::notice(33));
        confirmed = false;
    }
    if (in.method.trimmed().isEmpty()) {
        c.notice(core::Ask::notice(6, QStringLiteral("mokėjimo būdo")));
        confirmed = false;
    }
    const core::CompanySettings &s = core::companySettings();
    if (s.dateWindow) {
        const QString &from = s.TIK_DATA_E1;
        const QString &to = s.TIK_DATA_E2;
        // Both ends of the window are allowed dates. One question covers both dates, even when
        // only one is outside.
        if (in.paymentDate < from || in.paymentDate > to || in.operationDate < from || in.operationDate > to)
            c.confirm(core::Ask::question(1, in.paymentDate + QStringLiteral(" ; ") + in.operationDate, in.dateMark));
    }
}

void checkFinancialDepartment(const QString &folder, const QString &department) {
    if (department.trimmed().isEmpty()) return;
    core::ReferenceLookups refs(folder);
    // Text that is no whole number is looked up as -1 rather than skipped, so it goes through the
    // same not-found path as an unknown code.
    const bool found = refs.findDepartment(wholeNumber(department).value_or(-1)).has_value();
    refs.CloseLookupTables();
    if (!found) throw EKlaidaKodas(QString::fromUtf8(kWrongFinancialDepartment) + department);
}

void addPaidLine(PaidAmounts &paid, const PaidDocument &doc, const PaidLine &line) {
    try {
        paid.add(doc, line);
    } catch (const PaidDocumentMissing &missing) {
        // Turns the missing document into the error type the save reports, with its number in the
        // text.
        throw EKlaidaKodas(QString::fromUtf8(kWrongPaidDocument) + QString::number(missing.number));
    }
}

QList<std::pair<documents::Spending, double>> spentDocuments(PaidAmounts &paid, const PaidDocument &doc,
                                                             const QList<SpendingLine> &lines,
                                                             const QHash<QString, double> &givenBack) {
    struct Spent {
        QString shown;
        double open = 0, listed = 0, taking = 0;
    };
    // The hash has no order of its own, so this list keeps the documents in the order the lines
    // first name them.
    QList<QString> order;
    QHash<QString, Spent> byDocument;
    for (const SpendingLine &s : lines) {
        const std::optional<PaidAmounts::Found> found = paid.openNow(doc, s.line);
        if (!found) continue;
        auto it = byDocument.find(found->key);
        if (it == byDocument.end()) {
            order << found->key;
            Spent n;
            n.shown = s.line.TfaktNr.trimmed().isEmpty() ? QString::number(s.line.FaktNr) : s.line.TfaktNr.trimmed();
            // Set once per document, at its first line, so several lines to one document do not
            // repeat the amount. If 30 is open now and the stored version took 70, 100 is left to
            // spend.
            n.open = found->open + givenBack.value(found->key);
            it = byDocument.insert(found->key, n);
        }
        // The listed amount is summed over every line found, paying or not, while the taken amount
        // counts paying lines only.
        it->listed += s.listedBase;
        if (s.pays) it->taking += paidBase(doc.side, s.line);
    }
    QList<std::pair<documents::Spending, double>> out;
    for (const QString &key : order) {
        const Spent &d = byDocument.value(key);
        // A line below 0 sets a credit off (a return, an overpaid document);
        // on a debt it takes back what was paid, spending nothing.
        if (d.taking <= 0.009 && (d.taking >= -0.009 || d.listed >= 0)) continue;
        documents::Spending s{key, d.shown, doc.kind == 2 || d.taking < 0, d.listed, d.taking};
        double left = d.open;
        // Credits are passed on with positive amounts: open -80, listed -80 and taking -50 become
        // 80 left, 80 listed and 50 taken. A refund above 0 is a credit too but keeps its signs.
        if (d.taking < 0) {
            s.listed = -d.listed;
            s.taking = -d.taking;
            left = -d.open;
        }
        out.append({s, left});
    }
    return out;
}

QHash<QString, double> storedPaidByDocument(PaidAmounts &paid, const QString &folder, PaidSide side, qint64 number) {
    QHash<QString, double> out;
    const std::optional<StoredPaidLines> stored = storedConfirmedPaid(folder, side, number);
    if (!stored) return out;
    // The stored header is used, not the one being saved, because client or kind may have changed
    // since. Lines of 40 and 60 to one document add up to 100.
    for (const PaidLine &l : stored->lines)
        if (const std::optional<PaidAmounts::Found> found = paid.openNow(stored->doc, l))
            out[found->key] += paidBase(side, l);
    return out;
}

// Side and amount come from the caller; nothing here is derived from the row's own sums.
core::OperationLine operationLineOf(const AccountRow &a, int side, double amount, const QString &date) {
    core::OperationLine o;
    o.Bsask = a.Saskaita;
    o.Tekstas = a.Ksask;
    o.Pkodas = codeText(a.Pkodas);
    o.Sapoz = side;
    o.Suma = amount;
    o.Projekt = codeText(a.Projekt);
    o.Objekt = codeText(a.Objekt);
    o.Rdata = date;
    return o;
}

void addStoredAccountLine(db::Table &t, qint64 number, const AccountRow &a, int side, double amount,
                          DepartmentInKey key) {
    // The values must follow the column order of the table's key; in the wrong order an existing
    // row would be missed and a second one inserted.
    const QVariantList k = key == DepartmentInKey::Last
                               ? QVariantList{number, a.Saskaita, side, a.Projekt, a.Objekt, a.Pkodas}
                               : QVariantList{number, a.Saskaita, side, a.Pkodas, a.Projekt, a.Objekt};
    const bool found = t.findKey(k);
    db::EditGuard row(t, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
    if (!found) {
        t.field(QStringLiteral("Mnum")).setAsInteger(number);
        t.field(QStringLiteral("Bsask")).setAsString(a.Saskaita);
        t.field(QStringLiteral("Sapoz")).setAsInteger(side);
        t.field(QStringLiteral("Pkodas")).setAsInteger(a.Pkodas);
        t.field(QStringLiteral("Projekt")).setAsInteger(a.Projekt);
        t.field(QStringLiteral("Objekt")).setAsInteger(a.Objekt);
    }
    const QString sum = QStringLiteral("Suma");
    // Adds to what the row already holds, so 100 and then 50 for the same key leaves 150; calling
    // again for the same line counts it twice.
    t.field(sum).setAsFloat(money(t.field(sum).asFloat() + amount));
    row.post();
}

QString resolveSideAccount(const QString &folder, const QString &account, int department, bool refund, int refunded,
                           const QString &clientAdvanceAccount, const SideAccounts &side) {
    db::Table sask(folder, tableName(ddf::SASK::table_));
    sask.open(db::OpenMode::ReadOnly);
    QString result = account.trimmed();
    // The fallback is chosen before the department is considered, so a given account that is in
    // the chart still gets the subaccount below.
    if (!accountExists(sask, result)) {
        if (refund) {
            db::Table lines(folder, tableName(side.refundedLines));
            lines.open(db::OpenMode::ReadOnly);
            lines.setRange({refunded}, {refunded});
            lines.first();
            result = lines.eof() ? side.otherAccount : lines.field(QStringLiteral("Bsask")).asString().trimmed();
        } else {
            result = side.ownAccount;
        }
    }
    if (department != 0) {
        db::Table d(folder, tableName(ddf::Padal::table_));
        d.open(db::OpenMode::ReadOnly);
        // The subaccount is appended as text, not added: 2410 with subaccount 1 becomes 24101. An
        // unknown department appends nothing.
        if (d.findKey({department})) result += d.field(ddf::Padal::Subsask).asString().trimmed();
    }
    // The lengthened account is checked again, as it may not be in the chart. The two fallbacks
    // after it are returned without the subaccount, and the last one without a chart check.
    if (accountExists(sask, result)) return result;
    if (accountExists(sask, clientAdvanceAccount)) return clientAdvanceAccount.trimmed();
    return refund && side.lastResortFollowsRefund ? side.otherAccount : side.ownAccount;
}

AdvanceRowAccounts::AdvanceRowAccounts(std::function<QString(int)> sideAccount)
    : sideAccount_(std::move(sideAccount)) {}

QString AdvanceRowAccounts::of(int ownAccount, int department) {
    if (ownAccount != 0) return QString::number(ownAccount);
    auto it = byDepartment_.constFind(department);
    // An empty result is kept as well, so a department without an account is not looked up again.
    // Answers last as long as this object, and a later change of accounts is seen only by a new
    // one.
    if (it == byDepartment_.constEnd()) it = byDepartment_.insert(department, sideAccount_(department));
    return it.value();
}

}  // namespace payments::detail
