/*
 * Settles which sales invoice a tuition payment goes on. The lookup takes the client's
 * lowest-numbered sales contract in the version that fits the payment date, then the contract's
 * oldest confirmed invoice with more than a cent open. Failing that, a new invoice is made:
 * accounts, closing date, goods and VAT are settled first, and each refusal returns before a
 * number is taken or a row written. The rows then go to pard3, pard2 and pard1, and the same lines
 * are posted to the ledger under the invoice number.
 */
#include "bank/receipts/tuition_invoices.h"

#include "bank/receipts/receipt_forming.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/closing_date.h"
#include "core/ledger/ledger_posting.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "documents/numbering.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "sales/invoice/invoice_numbers.h"

#include <algorithm>
#include <cmath>

namespace bank {

namespace {

constexpr int kTiInvoiceOperation = 2;
QString tiTable(const char *name) { return QString::fromLatin1(name); }
double tiMoney(double v) { return core::RoundToDecimals(2, v); }
// Open amounts are compared in whole cents because differences of doubles are inexact: 100.00 less
// 99.99 is not exactly 0.01, but gives 1 here and counts as paid, while 100.00 less 99.98 gives 2
// and counts as open.
qint64 tiCents(double v) { return std::llround(v * 100); }

// A sales settings account by its number (101 debtors ... 107 advances).
QString tiSalesAccount(int number) { return core::companySettings().salesAccounts[number - 101].trimmed(); }

// One ledger line of the new invoice. Side 2 takes the sales and VAT amounts and side 1 the debt,
// so the amounts of the two sides must come out equal.
struct TiInvoiceLine {
    QString account;
    QString text;  // the correspondent account
    int side = 1;
    double amount = 0;
};

}  // namespace

// What the invoice needs from the chosen contract version. A department of 0 means the contract
// has none, and then no account suffix is applied.
struct ContractInvoices::Contract {
    int Numeris = 0;
    int version = 0;
    int department = 0;
    QString Mter;
};

ContractInvoices::ContractInvoices(const QString &folder, core::LedgerPosting &posting, AccountExists accountExists)
    : folder_(folder), posting_(posting), accountExists_(std::move(accountExists)) {}

ContractInvoices::~ContractInvoices() = default;

// Works in two steps: the lowest contract number of the client with PirkPard 0, then the version
// of that number. Returns false when the client has no such contract, and the caller then refuses
// the row.
bool ContractInvoices::findContract(qint64 client, const QString &date, Contract *out) {
    db::Query q(folder_);
    const db::SqlTable s(folder_, tiTable(ddf::sutart1::table_), QStringLiteral("s"));
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 ORDER BY %1 LIMIT 1")
                  .arg(s.field(QStringLiteral("Numeris")), s.from(),
                       s.where(QStringLiteral("Klientas"), QStringLiteral("="), QStringLiteral(":c")),
                       s.where(QStringLiteral("PirkPard"), QStringLiteral("="), QStringLiteral("0"))));
    q.bind(QStringLiteral(":c"), client);
    q.exec();
    if (q.eof()) return false;
    out->Numeris = q.value(0).toInt();
    // The version valid at the date: the newest one that starts by then (the
    // first version has no start of its own).
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 AND %7 ORDER BY %1")
                  .arg(s.field(QStringLiteral("Pakeitimas")), s.field(QStringLiteral("NuoData")),
                       s.field(QStringLiteral("Padalinys")), s.field(QStringLiteral("MTer")), s.from(),
                       s.where(QStringLiteral("PirkPard"), QStringLiteral("="), QStringLiteral("0")),
                       s.where(QStringLiteral("Numeris"), QStringLiteral("="), QStringLiteral(":n"))));
    q.bind(QStringLiteral(":n"), out->Numeris);
    bool any = false;
    // Versions come in ascending order and each one that fits overwrites the one before. With
    // version 0, version 1 from 2024-01-01 and version 2 from 2024-09-01, a payment of 2024-05-10
    // takes 0, replaces it with 1 and skips 2.
    for (q.exec(); !q.eof(); q.next()) {
        const int version = q.value(0).toInt();
        const QString from = q.value(1).toString();
        // The first row is accepted whatever its start, so a contract with rows always yields a
        // version. The dates are compared as text, which orders them properly only if both are
        // written year first in the same form.
        if (any && version > 0 && !from.isEmpty() && from > date) continue;
        any = true;
        out->version = version;
        out->department = q.value(2).toInt();
        out->Mter = q.value(3).toString().trimmed();
    }
    return any;
}

ContractInvoice ContractInvoices::FindOrCreateContractInvoice(const StagedPayment &row) {
    ContractInvoice out;
    Contract contract;
    if (!findContract(row.TpKodas, row.MData, &contract)) {
        // The outcome is Refused from the start, so setting the reason is enough.
        out.reason = QStringLiteral("Klientas neturi pardavimo sutarties: ") + QString::number(row.TpKodas);
        return out;
    }
    // An open confirmed invoice of the contract, oldest first: the payment
    // goes on it whatever its size.
    {
        db::Query q(folder_);
        const db::SqlTable p(folder_, tiTable(ddf::pard1::table_), QStringLiteral("p"));
        // The open amount is Suma less ASuma, with an empty value read as 0, so an invoice that
        // has had no payment counts as fully open. Invoices of the same date are taken in number
        // order.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, coalesce(%4, 0) - coalesce(%5, 0) FROM %6 WHERE %7 AND %8 AND %9 = 'T' "
                                 "ORDER BY %10, %1")
                      .arg(p.field(QStringLiteral("FaktNr")), p.field(QStringLiteral("FaktD")), p.field(QStringLiteral("BSask")),
                           p.field(QStringLiteral("Suma")), p.field(QStringLiteral("ASuma")), p.from(),
                           p.where(QStringLiteral("Sutartis"), QStringLiteral("="), QStringLiteral(":n")),
                           p.where(QStringLiteral("TpKodas"), QStringLiteral("="), QStringLiteral(":c")),
                           p.field(QStringLiteral("TPoz")))
                      .arg(p.key(QStringLiteral("FaktD"))));
        q.bind(QStringLiteral(":n"), contract.Numeris);
        q.bind(QStringLiteral(":c"), row.TpKodas);
        for (q.exec(); !q.eof(); q.next()) {
            if (tiCents(q.value(3).toDouble()) <= 1) continue;  // more than 0.01 open
            out.outcome = ContractInvoice::Outcome::Found;
            out.FaktNr = q.value(0).toInt();
            out.FaktD = q.value(1).toString();
            out.Bsask = q.value(2).toString().trimmed();
            return out;
        }
    }
    return CreateContractInvoice(row, contract);
}

ContractInvoice ContractInvoices::CreateContractInvoice(const StagedPayment &row, const Contract &contract) {
    ContractInvoice out;
    // Leaves the reason empty: the outcome alone tells the caller that an account and its fallback
    // are both absent from the chart.
    const auto missing = [&out] {
        out.outcome = ContractInvoice::Outcome::MissingAccount;
        return out;
    };
    core::ReferenceLookups look(folder_);
    QString subsask;
    // The suffix stays empty without a department or when the department is not found, and the
    // accounts below are then used as they stand.
    if (contract.department != 0) {
        if (const auto d = look.findDepartment(contract.department)) subsask = d->Subsask.trimmed();
    }
    // The debt account: the client's, else the settings' debtors; with a
    // department suffix the longer account when the chart has it. The one
    // chosen must be in the chart (else the debtors account, else none).
    QString debt;
    if (const auto c = look.findClient(int(row.TpKodas))) debt = c->Ksask1.trimmed();
    if (!accountExists_(debt)) debt = tiSalesAccount(101);
    // The suffix is added only if the longer account exists, so it cannot turn a good account into
    // an unknown one. With 2410 and suffix 05 the debt goes on 241005 if the chart has it,
    // otherwise on 2410.
    if (!subsask.isEmpty() && accountExists_(debt + subsask)) debt += subsask;
    if (!accountExists_(debt)) {
        debt = tiSalesAccount(101);
        if (!accountExists_(debt)) return missing();
    }
    // Checked before a number is taken, so a payment dated in a closed period leaves no trace. A
    // non-empty result is the closing date, which goes into the message.
    if (const QString closing = core::journalClosedBefore(row.MData); !closing.isEmpty()) {
        out.reason = core::errorTextByCode(1, closing);
        return out;
    }
    // The first goods line of the version (a line without goods is passed over).
    int lineNo = 0, goods = 0;
    // Stays null when the goods line has no VAT code. The VAT is then 0, no VAT account is looked
    // for and the PVM field of the invoice line is left unset.
    QVariant vatCode;
    {
        db::Query q(folder_);
        const db::SqlTable g(folder_, tiTable(ddf::sutart3::table_), QStringLiteral("g"));
        q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 AND %6 AND %7 ORDER BY %1")
                      .arg(g.field(QStringLiteral("EilNr")), g.field(QStringLiteral("PrKodas")), g.field(QStringLiteral("PVMKodas")),
                           g.from(), g.where(QStringLiteral("PirkPard"), QStringLiteral("="), QStringLiteral("0")),
                           g.where(QStringLiteral("Numeris"), QStringLiteral("="), QStringLiteral(":n")),
                           g.where(QStringLiteral("Pakeitimas"), QStringLiteral("="), QStringLiteral(":v"))));
        q.bind(QStringLiteral(":n"), contract.Numeris);
        q.bind(QStringLiteral(":v"), contract.version);
        for (q.exec(); !q.eof(); q.next()) {
            if (q.value(1).toInt() == 0) continue;
            // The contract's own line number is kept and becomes EilNr of the invoice line, so it
            // need not be 1.
            lineNo = q.value(0).toInt();
            goods = q.value(1).toInt();
            vatCode = q.value(2);
            break;
        }
    }
    if (goods == 0) {
        // An invoice of nothing would only carry the payment as an overpayment.
        out.reason = QStringLiteral("Sutartis Nr. %1 neturi prekių eilutės").arg(contract.Numeris);
        return out;
    }
    double net = row.Suma, vat = 0;
    QString sales;
    // Here the suffix is always part of the account tried. If that account is not in the chart,
    // the choice goes straight to settings account 105, without trying the item's account alone.
    if (const auto item = look.findGoodsItem(goods)) sales = item->PardSa.trimmed() + subsask;
    if (!accountExists_(sales)) {
        sales = tiSalesAccount(105);
        if (!accountExists_(sales)) return missing();
    }
    QString vatAccount;
    if (!vatCode.isNull()) {
        db::Table pvm(folder_, tiTable(ddf::pvm::table_));
        pvm.open(db::OpenMode::ReadOnly);
        if (pvm.findKey({vatCode.toInt()})) {
            vatAccount = pvm.field(QStringLiteral("Pvmpard")).asString().trimmed();
            if (!accountExists_(vatAccount)) {
                vatAccount = tiSalesAccount(102);
                if (!accountExists_(vatAccount)) return missing();
            }
            const double rate1 = pvm.field(QStringLiteral("PVMPr1")).asFloat();
            const double rate2 = pvm.field(QStringLiteral("PVMPr2")).asFloat();
            // PVMPr1 is tried first and PVMPr2 only when it is 0. With PVMPr1 at 21 and 100 paid,
            // net is 100, VAT 21 and the total 121. With PVMPr2 at 21 and 121 paid, VAT is 21 *
            // 121 / 121 = 21 and net 100.
            if (rate1 != 0) {
                // The payment is the amount without VAT.
                vat = core::RoundToDecimals(2, rate1 * net * 0.01);
            } else {
                // The payment holds the VAT.
                vat = core::RoundToDecimals(2, rate2 * net / (rate2 + 100));
                // Net is what remains after the rounded VAT, not a rounding of its own, so the two
                // add up to the payment. For 100 paid at 21, VAT is 17.36 and net 82.64.
                net = row.Suma - vat;
            }
        }
    }
    net = tiMoney(net);
    // The debt line takes this sum of the rounded parts, which keeps both sides of the posting
    // equal to the cent.
    const double total = tiMoney(net + vat);

    // Taken only after the last possible refusal, so a refused row uses up no number.
    const int number = int(documents::takeNextNumber(sales::invoiceNumberSeries(folder_)));
    const QString date = row.MData;
    // Lines a failed run may have left under the new number.
    for (const char *table : {ddf::pard2::table_, ddf::pard3::table_}) {
        db::Table t(folder_, tiTable(table));
        t.open();
        t.setRange({number}, {number});
        // There is no next() in this loop: it relies on remove() leaving the cursor on the
        // following row until the range is empty.
        for (t.first(); !t.eof();) t.remove();
    }
    // The ledger lines take an empty text when there is no department, while the invoice tables
    // below store the number 0.
    const QString department = contract.department != 0 ? QString::number(contract.department) : QString();
    QList<TiInvoiceLine> lines;
    // A VAT below one cent gets no line. This also keeps an empty VAT account out of the posting,
    // since the account is empty only when the VAT is 0.
    if (std::fabs(vat) > 0.009) lines << TiInvoiceLine{vatAccount, debt, 2, vat};
    // For net 100 and VAT 21 the lines are VAT 21 and sales 100 on side 2, and debt 121 on side 1.
    lines << TiInvoiceLine{sales, debt, 2, net} << TiInvoiceLine{debt, QString(), 1, total};
    QList<core::OperationLine> operation;
    {
        // One pard3 line per account and side (equal ones added up).
        QList<TiInvoiceLine> merged;
        // Lines coincide when, for example, VAT and sales fall on the same account: 21 and 100 on
        // side 2 then become one pard3 line of 121.
        for (const TiInvoiceLine &l : lines) {
            auto it = std::find_if(merged.begin(), merged.end(),
                                   [&l](const TiInvoiceLine &m) { return m.account == l.account && m.side == l.side; });
            if (it == merged.end()) merged << l;
            else it->amount += l.amount;
        }
        db::Table t(folder_, tiTable(ddf::pard3::table_));
        t.open();
        for (const TiInvoiceLine &l : merged) {
            db::EditGuard e(t, db::EditGuard::Start::Insert);
            t.field(QStringLiteral("FaktNr")).setAsInteger(number);
            t.field(QStringLiteral("Bsask")).setAsString(l.account);
            t.field(QStringLiteral("Sapoz")).setAsInteger(l.side);
            t.field(QStringLiteral("Pkodas")).setAsInteger(contract.department);
            t.field(QStringLiteral("FaktD")).setAsString(date);
            t.field(QStringLiteral("Suma")).setAsFloat(tiMoney(l.amount));
            e.post();
        }
        // The ledger gets the lines before merging, because each carries its correspondent
        // account, which pard3 is not given.
        for (const TiInvoiceLine &l : lines) {
            core::OperationLine o;
            o.Bsask = l.account;
            o.Tekstas = l.text;
            o.Pkodas = department;
            o.Sapoz = l.side;
            o.Suma = tiMoney(l.amount);
            o.Rdata = date;
            operation << o;
        }
    }
    {
        db::Table t(folder_, tiTable(ddf::pard2::table_));
        t.open();
        db::EditGuard e(t, db::EditGuard::Start::Insert);
        t.field(QStringLiteral("FaktNr")).setAsInteger(number);
        t.field(QStringLiteral("EilNr")).setAsInteger(lineNo);
        t.field(QStringLiteral("PrKodas")).setAsInteger(goods);
        t.field(QStringLiteral("FaktD")).setAsString(date);
        t.field(QStringLiteral("TPoz")).setAsString(QStringLiteral("T"));
        // Both amounts of the goods line are without VAT, whereas Suma and Vsuma of the invoice
        // header include it.
        t.field(QStringLiteral("PrSuma")).setAsFloat(net);
        t.field(QStringLiteral("Vsuma")).setAsFloat(net);
        if (!vatCode.isNull()) t.field(QStringLiteral("PVM")).setAsInteger(vatCode.toInt());
        t.field(QStringLiteral("PVMsuma")).setAsFloat(vat);
        t.field(QStringLiteral("PKodas")).setAsInteger(contract.department);
        t.field(QStringLiteral("Sutartis")).setAsInteger(contract.Numeris);
        e.post();
    }
    {
        // Unpaid as written: a confirmed receipt raises the paid amounts
        // through the one paid-amount path.
        db::Table t(folder_, tiTable(ddf::pard1::table_));
        t.open();
        db::EditGuard e(t, db::EditGuard::Start::Insert);
        t.field(QStringLiteral("FaktNr")).setAsInteger(number);
        t.field(QStringLiteral("FaktD")).setAsString(date);
        t.field(QStringLiteral("OData")).setAsString(date);
        // With the contract and client numbers, this mark lets FindOrCreateContractInvoice find
        // the invoice for a later payment as long as more than a cent is open.
        t.field(QStringLiteral("TPoz")).setAsString(QStringLiteral("T"));
        t.field(QStringLiteral("TpKodas")).setAsInteger(row.TpKodas);
        if (!row.TPav.isEmpty()) t.field(QStringLiteral("TPav")).setAsString(row.TPav);
        t.field(QStringLiteral("PKodas")).setAsInteger(contract.department);
        if (!contract.Mter.isEmpty()) t.field(QStringLiteral("MTerm")).setAsString(contract.Mter);
        t.field(QStringLiteral("Suma")).setAsFloat(total);
        t.field(QStringLiteral("Vsuma")).setAsFloat(total);
        t.field(QStringLiteral("PVMSu")).setAsFloat(vat);
        t.field(QStringLiteral("VKodas")).setAsInteger(0);
        t.field(QStringLiteral("Vkursas")).setAsFloat(1);
        t.field(QStringLiteral("Vkiekis")).setAsInteger(1);
        t.field(QStringLiteral("BSask")).setAsString(debt);
        // The only date here taken from the clock; the others are the payment's date.
        t.field(QStringLiteral("KData")).setAsString(db::dateToText(core::today()));
        t.field(QStringLiteral("BuhPoz")).setAsBoolean(true);
        t.field(QStringLiteral("Sutartis")).setAsInteger(contract.Numeris);
        // The invoice keeps at most 15 characters of the payment's document number, while the
        // ledger header below receives it uncut.
        if (!row.Mnum.trimmed().isEmpty()) t.field(QStringLiteral("DokumentoNr")).setAsString(row.Mnum.trimmed().left(15));
        e.post();
    }
    core::OperationHeader h;
    h.Dtip = kTiInvoiceOperation;
    h.Dnum = number;
    h.Odata = h.Rdata = date;
    h.Koment = QString::number(row.TpKodas) + QStringLiteral("  ") + row.TPav;
    h.Dokumentas = row.Mnum;
    // Posted last, under type 2 and the invoice's number, so the operation and the invoice can be
    // matched by number.
    posting_.ReplaceOperation(h, operation, core::HeaderFields::Posting);
    lastCreated_ = std::max(lastCreated_, number);
    out.outcome = ContractInvoice::Outcome::Created;
    out.FaktNr = number;
    out.FaktD = date;
    out.Bsask = debt;
    return out;
}

}  // namespace bank
