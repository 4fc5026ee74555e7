/*
 * Turns the ticked rows of a staging table into receipts: a header, paid lines, account lines and,
 * for confirmed receipts, a ledger operation and raised paid amounts on the invoices. FormReceipts
 * checks the method and its money account, then drives one Forming object inside one transaction.
 * Its tables are opened and the existing receipts and invoices read before the walk; the counters
 * are raised and the postings flushed after it, ahead of the commit. For each row form() prepares
 * the shared row state, formFee or formMatched fills the lines in memory, and write() stores them.
 * A RowRefused undoes the whole run, a RowSkipped leaves out its own row.
 */
#include "bank/receipts/receipt_forming.h"

#include "bank/receipts/tuition_invoices.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/posting_batch.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "documents/numbering.h"
#include "ddf/names.h"
#include "ddf/rows/ipl1.h"
#include "ddf/rows/ipl2.h"
#include "ddf/rows/ipl3.h"
#include "payments/paid_amounts.h"
#include "payments/payment_numbers.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <optional>

namespace bank {

namespace {

constexpr int kReceiptOperation = 3;
constexpr int kAdvancesReceived = 107;  // the sales settings' advances received
const char kMissingAccount[] = "Nesutvarkytos pardavimo sąskaitos.Klientas:";

QString tableOf(const char *name) { return QString::fromLatin1(name); }
double money(double v) { return core::RoundToDecimals(2, v); }
bool isZero(double v) { return std::fabs(v) <= 0.009 + 1e-9; }  // 0.009 and less, whatever the binary rounding

// A row that cannot be formed: the run is rolled back and this is shown.
struct RowRefused {
    QString message;
};
// A row that is not formed for a reason of its own: listed, the run goes on.
struct RowSkipped {
    QString message;
};

// What a paid line needs to know of an invoice. The open amount is the sum less what is paid, and
// it may be negative. The department Pkodas is filled by openInvoices() alone and stays 0 for
// invoices found by document number or made for tuition.
struct OpenInvoice {
    int FaktNr = 0;
    QString FaktD;
    QString Bsask;
    double open = 0;
    int Pkodas = 0;
};

// The key of a receipt that exists: method, document number, date, client, cents.
using ReceiptKey = QString;
// The sum goes in as whole cents, so two doubles that differ in their last bits still give the
// same key: 12.5 becomes 1250. The 0x1f separator keeps neighbouring fields from running together.
ReceiptKey receiptKey(int method, const QString &pnum, const QString &date, qint64 client, double sum) {
    return QStringLiteral("%1\x1f%2\x1f%3\x1f%4\x1f%5")
        .arg(method)
        .arg(pnum.trimmed(), date)
        .arg(client)
        .arg(qint64(std::llround(money(sum) * 100)));
}

// The state of one run. The account answers, the receipts found and the last number serve all its
// rows, while row_, header_, paid_, lines_ and operation_ belong to the row being formed. After a
// rollback the object must not be used again, because last_ and paidInRun_ would describe receipts
// that were never saved.
class Forming {
public:
    // tuition_ is given posting_ and a callback into this object, so posting_ has to stay declared
    // before it, and the object must not be copied or moved once built.
    Forming(const QString &folder, const FormingOptions &options, int method, const QString &moneyAccount)
        : folder_(folder), options_(options), method_(method), moneyAccount_(moneyAccount), posting_(folder),
          headers_(folder, tableOf(ddf::ipl1::table_)), paidRows_(folder, tableOf(ddf::ipl2::table_)),
          accountRows_(folder, tableOf(ddf::ipl3::table_)), clients_(folder, tableOf(ddf::Pirktiek::table_)),
          invoices_(folder), documents_(folder), paidAmounts_(folder),
          tuition_(folder, posting_, [this](const QString &a) { return accountExists(a); }) {}

    // The tables of the run, opened once inside its transaction.
    void open() {
        headers_.open();
        paidRows_.open();
        accountRows_.open();
        clients_.open(db::OpenMode::ReadOnly);
    }

    // The receipt counter of the sales settings raised to the last number formed.
    void raiseCounter() {
        // A run that formed no receipt, or made no invoice, leaves the counter in question
        // untouched.
        if (last_ > 0) documents::raiseTableCounter(folder_, tableOf(ddf::PARDSASK::table_), QStringLiteral("Moknr"), last_);
        if (tuition_.lastCreated() > 0)
            documents::raiseTableCounter(folder_, tableOf(ddf::PARDSASK::table_), QStringLiteral("Faktnr"), tuition_.lastCreated());
    }

    // Both answers, found and not found, are kept for the run under the trimmed upper-case
    // account, so a missing account is searched for once too. An empty account counts as missing.
    bool accountExists(const QString &account) {
        const QString key = account.trimmed().toUpper();
        if (key.isEmpty()) return false;
        const auto it = accounts_.constFind(key);
        if (it != accounts_.constEnd()) return *it;
        db::Table t(folder_, tableOf(ddf::SASK::table_));
        t.open(db::OpenMode::ReadOnly);
        const bool found = t.findKey({account.trimmed()});
        accounts_.insert(key, found);
        return found;
    }

    // Receipts that exist for the staged dates, read once inside the run's
    // transaction.
    void readExisting(const QList<StagedPayment> &rows) {
        // The dates are compared as text, which follows the calendar because they are written
        // yyyy.mm.dd. One range from the earliest to the latest may take in days no row has; that
        // does no harm, since the keys carry the date.
        QString from, to;
        for (const StagedPayment &r : rows) {
            if (from.isEmpty() || r.MData < from) from = r.MData;
            if (to.isEmpty() || r.MData > to) to = r.MData;
        }
        if (from.isEmpty()) return;
        db::Query q(folder_);
        const db::SqlTable h(folder_, tableOf(ddf::ipl1::table_), QStringLiteral("h"));
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7")
                      .arg(h.field(QStringLiteral("Mbud")), h.field(QStringLiteral("Pnum")), h.field(QStringLiteral("Mdata")),
                           h.field(QStringLiteral("Tpkodas")), h.field(QStringLiteral("Suma")), h.from(),
                           h.between(QStringLiteral("Mdata"), QStringLiteral(":a"), QStringLiteral(":b"))));
        q.bind(QStringLiteral(":a"), from);
        q.bind(QStringLiteral(":b"), to);
        for (q.exec(); !q.eof(); q.next()) {
            existing_.insert(receiptKey(q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                        q.value(3).toLongLong(), q.value(4).toDouble()));
            // Filled from every receipt in the range, whatever it was formed from, because the
            // table read here does not tell which came from a tuition row. Only tuition rows are
            // checked against this set.
            tuitionFormed_.insert(tuitionKey(q.value(3).toLongLong(), q.value(2).toString(), q.value(1).toString()));
        }
    }

    // The confirmed invoices of the staged document numbers, read before the
    // walk a few hundred numbers a statement on the number's index. An
    // invoice a receipt of the run pays is read again when asked for (its
    // paid amount changed); tuition rows make invoices, so their runs ask
    // the table each time.
    void readDocuments(const QList<StagedPayment> &rows) {
        if (options_.style != FormingStyle::Document) return;
        QSet<QString> seen;
        QVariantList keys;
        for (const StagedPayment &r : rows) {
            if (r.Pozymis == 1) return;
            const QString d = r.Paskirtis.trimmed();
            if (r.Pozymis == 0 && !seen.contains(d)) {
                seen.insert(d);
                keys << d;
            }
        }
        constexpr qsizetype kKeysPerStatement = 500;
        db::Query q(folder_);
        const db::SqlTable p(folder_, tableOf(ddf::pard1::table_), QStringLiteral("p"));
        // 1200 different numbers are read in three statements of 500, 500 and 200. The marks are
        // numbered from ?1 again in each, and the binding below follows that numbering.
        for (qsizetype start = 0; start < keys.size(); start += kKeysPerStatement) {
            const QVariantList part = keys.mid(start, kKeysPerStatement);
            QStringList marks;
            for (qsizetype i = 0; i < part.size(); ++i) marks << QStringLiteral("?%1").arg(i + 1);
            q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE %9 AND %10 = 'T' ORDER BY %11, %12")
                          .arg(p.field(QStringLiteral("DokumentoNr")), p.field(QStringLiteral("Tpkodas")),
                               p.field(QStringLiteral("FaktNr")), p.field(QStringLiteral("FaktD")), p.field(QStringLiteral("Bsask")),
                               p.field(QStringLiteral("Suma")), p.field(QStringLiteral("Asuma")), p.from(),
                               p.in(QStringLiteral("DokumentoNr"), marks.join(QLatin1Char(','))))
                          .arg(p.field(QStringLiteral("Tpoz")), p.key(QStringLiteral("DokumentoNr")), p.key(QStringLiteral("FaktNr"))));
            for (qsizetype i = 0; i < part.size(); ++i) q.bind(int(i) + 1, part.at(i));
            // A blank client or number is never equal to the one looked for.
            for (q.exec(); !q.eof(); q.next()) {
                if (q.value(0).isNull() || q.value(1).isNull()) continue;
                // The rows come ordered by document number and then invoice number, so each list
                // keeps the order in which formByDocument places the money.
                documentsRead_[documentKey(q.value(0).toString(), q.value(1).toLongLong())]
                    << OpenInvoice{q.value(2).toInt(), q.value(3).toString(), q.value(4).toString(),
                                   q.value(5).toDouble() - q.value(6).toDouble()};
            }
        }
        // Set only after the last statement has run. From here on a key absent from documentsRead_
        // means that the client has no such confirmed invoice, and the payment becomes an advance
        // without another query.
        documentsReadOnce_ = true;
    }

    // Without the separator, document 12 of client 34 and document 123 of client 4 would share the
    // key 1234, and a payment could land on another client's invoice.
    static QString documentKey(const QString &document, qint64 client) {
        return document + QChar(0x1f) + QString::number(client);
    }

    // The run's operations are new: their postings go by the batch, the
    // turnovers written once at the end. Tuition rows post their invoices one
    // by one, so their runs post everything that way.
    void postInBatch(const QList<StagedPayment> &rows) {
        for (const StagedPayment &r : rows)
            if (r.Pozymis == 1) return;
        // batch_ stays empty in a run with a tuition row; write() and flushPostings() decide by
        // that.
        batch_.emplace(folder_);
    }

    // Before the commit.
    void flushPostings() {
        if (batch_) batch_->flush();
    }

    // A tuition payment is formed once per client, date and document number.
    static QString tuitionKey(qint64 client, const QString &date, const QString &pnum) {
        return QStringLiteral("%1\x1f%2\x1f%3").arg(client).arg(date, pnum.trimmed());
    }

    // A tuition row counts as formed when the client, date and document number agree, even if the
    // sum or method differs. Other rows must agree in the method and the cents as well, and a row
    // with Pozymis 2 is compared under its own method. existing_ holds what was there before the
    // run, so two equal rows of one statement do not exclude each other.
    bool exists(const StagedPayment &r) const {
        if (r.Pozymis == 1 && tuitionFormed_.contains(tuitionKey(r.TpKodas, r.MData, r.Mnum))) return true;
        const int method = r.Pozymis == 2 ? r.MokBudas : method_;
        return existing_.contains(receiptKey(method, r.Mnum, r.MData, r.TpKodas, r.Suma));
    }

    QList<int> createdInvoices() const { return created_; }

    // Forms one row and returns the receipt's number. The lines are built in memory first, so that
    // a missing account, which may show only while they are built, is refused before any row of
    // the receipt is inserted. The helpers reach the row through row_ and report a missing account
    // through missingAccount_ instead of throwing.
    qint64 form(const StagedPayment &row) {
        row_ = &row;
        confirmed_ = FormsConfirmed(options_, row);
        paid_.clear();
        lines_.clear();
        operation_.clear();
        missingAccount_ = false;
        // A tuition payment's invoice first: a row refused here writes nothing.
        std::optional<OpenInvoice> given;
        if (row.Pozymis == 1) {
            const ContractInvoice inv = tuition_.FindOrCreateContractInvoice(row);
            if (inv.outcome == ContractInvoice::Outcome::MissingAccount)
                throw RowRefused{QString::fromUtf8(kMissingAccount) + QString::number(row.TpKodas)};
            // Thrown before a receipt number is taken, so a skipped row leaves no gap in the
            // numbering.
            if (inv.outcome == ContractInvoice::Outcome::Refused) throw RowSkipped{inv.reason};
            if (inv.outcome == ContractInvoice::Outcome::Created) created_ << inv.FaktNr;
            // The open amount is left at 0 because formMatched puts the whole payment on this
            // invoice without comparing.
            given = OpenInvoice{inv.FaktNr, inv.FaktD, inv.Bsask, 0, 0};
        }
        // Inside the run's write transaction nobody else numbers receipts: after
        // the first, taken as the receipts take theirs, the next are free.
        number_ = last_ > 0 ? last_ + 1
                            : payments::takeDocumentNumber(folder_, payments::NumberedKind::Receipt, highest() + 1);
        // The file's order number as the receipt's, when it is a number.
        double pnum = 0;
        // An order number such as A-17 is no whole number, so the receipt's own number is used in
        // its place. The limit of fifteen digits keeps the value exact in a double, and the
        // conversion to qint64 loses nothing.
        const bool ok = core::ReadFileField(row.Mnum, core::FileNumberRule::whole().upTo(999999999999999.0), &pnum);
        pnum_ = QString::number(ok ? qint64(pnum) : number_);
        header_ = ddf::rows::ipl1();
        header_.Mnum = int(number_);
        header_.Mdata = header_.Odata = row.MData;
        header_.Tpoz = confirmed_ ? QStringLiteral("T") : QString();
        header_.Tpkodas = int(row.TpKodas);
        header_.Tpav = row.TPav;
        const bool sheet = options_.style == FormingStyle::Sheet;
        const bool communal = options_.style == FormingStyle::Communal;
        // The communal receipts name the receipt itself on their paid lines.
        if (communal) pnum_ = QString::number(number_);
        header_.Mbud = row.Pozymis == 2 ? row.MokBudas : method_;
        if (row.Pozymis != 2 && !sheet && !communal) header_.Asask = options_.bankAccount;
        // Suma is the amount after the rate, VSuma the amount as paid. They differ in the sheet
        // style alone; elsewhere baseAmount returns its argument.
        header_.Suma = money(baseAmount(row.Suma));
        header_.VSuma = money(row.Suma);
        // The rate the amounts were computed with, not a rounded one.
        header_.Vkursas = sheet ? row.Vkursas : 1;
        header_.Vkiekis = sheet ? row.Vkiekis : 1;
        header_.Vkodas = sheet ? row.Vkodas : 0;
        // The condition groups as (communal or accounts) ? confirmed_ : true. In those two styles
        // the mark follows the confirmation; in the others it is set even on an unconfirmed
        // receipt.
        header_.BuhPoz = communal || options_.style == FormingStyle::Accounts ? confirmed_ : true;
        if (options_.style == FormingStyle::Accounts) header_.Tekstas = row.Paskirtis.left(100);
        header_.Kdata = db::dateToText(core::today());
        if (!sheet) header_.Pnum = row.Mnum;
        if (row.Pozymis == 2 && row.accountMissing) missingAccount_ = true;
        else if (row.Pozymis == 2) formFee();
        else formMatched(given);
        if (missingAccount_)
            throw RowRefused{QString::fromUtf8(kMissingAccount) + QString::number(row.TpKodas)};
        write();
        // Moved on only after the receipt is written; the next row takes this number plus one and
        // raiseCounter() uses the last.
        last_ = number_;
        if (row.Pozymis == 1) tuitionFormed_.insert(tuitionKey(row.TpKodas, row.MData, row.Mnum));
        return number_;
    }

private:
    // Vkursas is the rate for Vkiekis units: 400 at 2.5 for 100 units gives 400 * 2.5 / 100 = 10.
    // A Vkiekis of 0 returns the amount unchanged, which avoids the division.
    double baseAmount(double amount) const {
        if (options_.style != FormingStyle::Sheet || row_->Vkiekis == 0) return amount;
        return amount * row_->Vkursas / row_->Vkiekis;
    }

    qint64 highest() {
        if (last_ > 0) return last_;
        db::Query q(folder_);
        const db::SqlTable h(folder_, tableOf(ddf::ipl1::table_), QStringLiteral("h"));
        q.exec(QStringLiteral("SELECT max(%1) FROM %2").arg(h.field(QStringLiteral("Mnum")), h.from()));
        return q.eof() ? 0 : q.value(0).toLongLong();
    }

    // The client's confirmed invoices, oldest first and by number within a day. The sheet style
    // keeps those with the row's Vkodas and measures what is open by VSuma and VApsuma; the others
    // use Suma and Asuma, so 100 with 40 paid is 60 open. Fully paid and overpaid invoices are
    // listed too, and the callers decide which of them to pass over.
    QList<OpenInvoice> openInvoices() {
        db::Query &q = invoices_;
        // The statement is made once a run; its table's names read with it.
        if (!invoicesPrepared_) {
            const db::SqlTable p(folder_, tableOf(ddf::pard1::table_), QStringLiteral("p"));
            // The first arg() call fills %1 to %9 and the second the six places left, %10 to %15,
            // so the order of the names in both calls has to match the text. The coalesce makes an
            // invoice without VKodas match a row whose Vkodas is 0.
            q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, coalesce(%9, 0), coalesce(%10, 0) FROM %11 WHERE %12 AND %13 = 'T' ORDER BY %14, %15")
                      .arg(p.field(QStringLiteral("FaktNr")), p.field(QStringLiteral("FaktD")), p.field(QStringLiteral("Bsask")),
                           p.field(QStringLiteral("Suma")), p.field(QStringLiteral("Asuma")), p.field(QStringLiteral("Tipas")),
                           p.field(QStringLiteral("VSuma")), p.field(QStringLiteral("VApsuma")), p.field(QStringLiteral("VKodas")))
                      .arg(p.field(QStringLiteral("PKodas")), p.from(), p.where(QStringLiteral("Tpkodas"), QStringLiteral("="), QStringLiteral(":c")),
                           p.field(QStringLiteral("Tpoz")), p.key(QStringLiteral("FaktD")), p.key(QStringLiteral("FaktNr"))));
        }
        invoicesPrepared_ = true;
        q.bind(QStringLiteral(":c"), row_->TpKodas);
        QList<OpenInvoice> out;
        const bool sheet = options_.style == FormingStyle::Sheet;
        const bool communal = options_.style == FormingStyle::Communal;
        for (q.exec(); !q.eof(); q.next()) {
            // Communal payments pay every kind of invoice that is open.
            if (!communal && q.value(5).toString().trimmed() == QLatin1String("G")) continue;
            if (sheet && q.value(8).toInt() != row_->Vkodas) continue;
            const double open = sheet ? q.value(6).toDouble() - q.value(7).toDouble()
                                      : q.value(3).toDouble() - q.value(4).toDouble();
            out << OpenInvoice{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), open,
                               q.value(9).toInt()};
        }
        return out;
    }

    // The client's own Ksask3 comes first, then the advances account of the settings, entry 107 -
    // 101 = 6 of the list; either has to exist among the accounts. When neither does, the flag is
    // set and the name is still returned, so the line gets built, but form() throws before it is
    // written.
    QString advanceAccount() {
        db::Table &c = clients_;
        const QString own = c.findKey({row_->TpKodas}) ? c.field(QStringLiteral("Ksask3")).asString().trimmed() : QString();
        if (accountExists(own)) return own;
        const QString settings = core::companySettings().salesAccounts[kAdvancesReceived - 101].trimmed();
        if (accountExists(settings)) return settings;
        missingAccount_ = true;
        return settings;
    }

    // The client's confirmed invoices of the row's document number, in the
    // document number's order; every kind of invoice takes part.
    QList<OpenInvoice> documentInvoices() {
        // The lists read ahead hold the paid amounts from the start of the run. If a confirmed
        // receipt has since paid 60 of an invoice of 100, the list still says 100 open, so once
        // one of its invoices was touched the table is asked again and gives 40.
        if (documentsReadOnce_) {
            const QList<OpenInvoice> read = documentsRead_.value(documentKey(row_->Paskirtis.trimmed(), row_->TpKodas));
            bool paidInRun = false;
            for (const OpenInvoice &inv : read) paidInRun = paidInRun || paidInRun_.contains(inv.FaktNr);
            if (!paidInRun) return read;
        }
        db::Query &q = documents_;
        if (!documentsPrepared_) {
            const db::SqlTable p(folder_, tableOf(ddf::pard1::table_), QStringLiteral("p"));
            q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 AND %8 AND %9 = 'T' ORDER BY %10, %11")
                          .arg(p.field(QStringLiteral("FaktNr")), p.field(QStringLiteral("FaktD")), p.field(QStringLiteral("Bsask")),
                               p.field(QStringLiteral("Suma")), p.field(QStringLiteral("Asuma")), p.from(),
                               p.where(QStringLiteral("DokumentoNr"), QStringLiteral("="), QStringLiteral(":d")),
                               p.where(QStringLiteral("Tpkodas"), QStringLiteral("="), QStringLiteral(":c")),
                               p.field(QStringLiteral("Tpoz")))
                          .arg(p.key(QStringLiteral("DokumentoNr")), p.key(QStringLiteral("FaktNr"))));
        }
        documentsPrepared_ = true;
        q.bind(QStringLiteral(":d"), row_->Paskirtis.trimmed());
        q.bind(QStringLiteral(":c"), row_->TpKodas);
        QList<OpenInvoice> out;
        for (q.exec(); !q.eof(); q.next())
            out << OpenInvoice{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toDouble() - q.value(4).toDouble()};
        return out;
    }

    // An invoice with a negative open amount adds to the money left: 100 paid against -20 and 120
    // places -20, leaves 120 and covers the second invoice in full. What is left after the walk
    // goes on the last invoice that was not settled. With no such invoice the whole payment is an
    // advance.
    void formByDocument() {
        const StagedPayment &r = *row_;
        double rest = r.Suma;
        std::optional<OpenInvoice> paying;
        for (const OpenInvoice &inv : documentInvoices()) {
            if (isZero(inv.open)) continue;
            paying = inv;
            const double placed = rest > inv.open ? inv.open : rest;
            rest -= placed;
            // A line of nothing pays nothing: none is written.
            if (!isZero(placed)) addPaidInvoiceRow(inv.FaktNr, inv.FaktD, inv.Bsask, placed);
        }
        if (!paying) {
            header_.Avans = 1;
            addPaidInvoiceRow(0, r.MData, advanceAccount(), r.Suma, true);
        } else if (!isZero(rest)) {
            addPaidInvoiceRow(paying->FaktNr, paying->FaktD, paying->Bsask, rest);
        }
    }

    // Communal payments: the open (positive) confirmed invoices oldest first
    // with their departments, the walk ending once the money is placed, the
    // excess on the last one paid; all advances when the window says so.
    void formCommunal() {
        // 50 against two invoices of 30 places 30 and 20 and ends with nothing left. 70 places 30
        // and 30, and the last 10 joins the second line, making it 40. With allAdvances the walk
        // is left out, so paying stays empty and the sum becomes one advance line without a date.
        const StagedPayment &r = *row_;
        double rest = r.Suma;
        std::optional<OpenInvoice> paying;
        if (!options_.allAdvances) {
            for (const OpenInvoice &inv : openInvoices()) {
                if (inv.open <= 0.009 + 1e-9) continue;
                paying = inv;
                const double placed = rest > inv.open ? inv.open : rest;
                // Rounded at each step so that binary remainders of the subtraction do not pass
                // for money still to be placed.
                rest = money(rest - placed);
                addPaidInvoiceRow(inv.FaktNr, inv.FaktD, inv.Bsask, placed, false, inv.Pkodas);
                if (std::fabs(rest) < 0.01 - 1e-9) break;
            }
        }
        if (!paying) {
            header_.Avans = 1;
            addPaidInvoiceRow(0, QString(), advanceAccount(), r.Suma, true);
        } else if (!isZero(rest)) {
            addPaidInvoiceRow(paying->FaktNr, paying->FaktD, paying->Bsask, rest, false, paying->Pkodas);
        }
    }

    // The first case that fits wins: the tuition invoice already found, then the communal and
    // document styles, then an invoice named on the row itself, and last the client's open
    // invoices, oldest first.
    void formMatched(const std::optional<OpenInvoice> &given) {
        const StagedPayment &r = *row_;
        if (given) {
            addPaidInvoiceRow(given->FaktNr, given->FaktD, given->Bsask, r.Suma);
            return;
        }
        if (options_.style == FormingStyle::Communal) {
            formCommunal();
            return;
        }
        if (options_.style == FormingStyle::Document) {
            formByDocument();
            return;
        }
        // An invoice of -1 with an empty date and account means that the row names none. If one of
        // the three is set, the whole sum goes on that invoice, without a look at what is open on
        // it.
        if (r.invoice != -1 || !r.invoiceDate.isEmpty() || !r.invoiceAccount.isEmpty()) {
            addPaidInvoiceRow(int(r.invoice), r.invoiceDate, r.invoiceAccount, r.Suma);
            return;
        }
        double rest = r.Suma;
        bool allAdvance = true;
        const OpenInvoice *paying = nullptr;
        // paying points into this list, so the list has to outlive the loop; the other two walks
        // keep a copy of the invoice instead.
        const QList<OpenInvoice> invoices = openInvoices();
        for (const OpenInvoice &inv : invoices) {
            if (isZero(inv.open)) continue;
            allAdvance = false;
            paying = &inv;
            const double placed = rest > inv.open ? inv.open : rest;
            rest -= placed;
            if (!isZero(placed)) addPaidInvoiceRow(inv.FaktNr, inv.FaktD, inv.Bsask, placed);
        }
        if (allAdvance) {
            // An advance names no document: its line carries the advance
            // mark as the receipt's own save writes it, and no number, so
            // neither the save's rules nor the debt recalculation ever take
            // it for a payment of invoice 1 or prepayment invoice 1.
            header_.Avans = 1;
            addPaidInvoiceRow(0, r.MData, advanceAccount(), r.Suma, true);
        } else if (!isZero(rest)) {
            addPaidInvoiceRow(paying->FaktNr, paying->FaktD, paying->Bsask, rest);
        }
    }

    // A receipt has one paid line for an invoice number, so the excess placed on an invoice
    // already paid raises its line: 100 and then 20 make one line of 120. Each call also books the
    // amount twice, on side 1 of the money account and side 2 of the invoice's account, which
    // keeps both sides equal.
    void addPaidInvoiceRow(int faktNr, const QString &faktD, const QString &account, double amount, bool advance = false,
                           int department = 0) {
        ddf::rows::ipl2 *line = nullptr;
        for (ddf::rows::ipl2 &l : paid_)
            if (l.FaktNr == faktNr) line = &l;
        if (!line) {
            ddf::rows::ipl2 l;
            l.Mnum = int(number_);
            l.Mbud = method_;
            l.Pnum = pnum_;
            l.Gkodas = int(row_->TpKodas);
            l.FaktNr = faktNr;
            l.Faktd = faktD;
            l.Mdata = row_->MData;
            l.Tpoz = confirmed_ ? QStringLiteral("T") : QString();
            l.Bsask = account;
            l.Pkodas = department;
            if (advance) l.Avans = 1;
            else l.TfaktNr = QString::number(faktNr);
            paid_ << l;
            advances_ << advance;
            // Taken after the append, because adding to the list may move its elements.
            line = &paid_.last();
        }
        line->Suma = money(line->Suma + baseAmount(amount));
        line->VSuma = money(line->VSuma + amount);
        line->SumDokVal = money(line->SumDokVal + amount);
        addAccountLine(moneyAccount_, 1, amount, department);
        addAccountLine(account, 2, amount, department);
    }

    // A row with Pozymis 2 brings its own method, both accounts, department and Istraipsnis, so
    // neither the method's money account nor the open invoices are looked at. It gives one paid
    // line marked M and a pair of account lines of the same amount.
    void formFee() {
        const StagedPayment &r = *row_;
        ddf::rows::ipl2 l;
        l.Mnum = int(number_);
        l.Mbud = r.MokBudas;
        l.Pnum = pnum_;
        l.Gkodas = int(r.TpKodas);
        // The file's receipts name no document.
        const bool accounts = options_.style == FormingStyle::Accounts;
        l.FaktNr = accounts ? 0 : 1;
        l.Mdata = r.MData;
        l.Tpoz = confirmed_ ? QStringLiteral("T") : QString();
        l.Bsask = r.Ksask;
        l.TfaktNr = r.MokKodas;
        l.Mpoz = QStringLiteral("M");
        l.Pkodas = r.Pkodas;
        l.Istraipsnis = r.Istraipsnis;
        l.Suma = l.VSuma = l.SumDokVal = money(r.Suma);
        paid_ << l;
        // advances_ needs one entry for each line of paid_, as write() reads both by the same
        // index.
        advances_ << false;
        if (accounts) {
            // The credit line carries the debit account as its text.
            addAccountLine(r.Ksask, 2, r.Suma, r.Pkodas, r.Dsask);
            addAccountLine(r.Dsask, 1, r.Suma, r.Pkodas);
        } else {
            addAccountLine(r.Dsask, 1, r.Suma, r.Pkodas);
            addAccountLine(r.Ksask, 2, r.Suma, r.Pkodas);
        }
    }

    // The stored account lines are merged by account, side and department, while the ledger
    // operation keeps each amount apart. Two invoices of 100 and 50 on one account and department
    // give one stored line of 150 but two operation lines. The text goes to the ledger alone, and
    // an unconfirmed receipt gets no operation lines.
    void addAccountLine(const QString &account, int side, double amount, int department, const QString &text = QString()) {
        ddf::rows::ipl3 *line = nullptr;
        for (ddf::rows::ipl3 &l : lines_)
            if (l.Bsask == account && l.Sapoz == side && l.Pkodas == department) line = &l;
        if (!line) {
            ddf::rows::ipl3 l;
            l.Mnum = int(number_);
            l.Bsask = account;
            l.Sapoz = side;
            l.Pkodas = department;
            lines_ << l;
            line = &lines_.last();
        }
        line->Suma = money(line->Suma + amount);
        if (!confirmed_) return;
        core::OperationLine o;
        o.Bsask = account;
        o.Sapoz = side;
        o.Suma = money(amount);
        o.Tekstas = text;
        o.Pkodas = department != 0 ? QString::number(department) : QString();
        o.Rdata = row_->MData;
        operation_ << o;
    }

    void write() {
        {
            db::EditGuard e(headers_, db::EditGuard::Start::Insert);
            header_.write(headers_);
            e.post();
        }
        payments::PaidDocument doc;
        doc.side = payments::PaidSide::Receipt;
        doc.number = number_;
        doc.client = row_->TpKodas;
        {
            db::Table &t = paidRows_;
            for (qsizetype i = 0; i < paid_.size(); ++i) {
                // Noted for unconfirmed receipts too; that costs documentInvoices() a query but
                // cannot leave it with an old open amount.
                paidInRun_.insert(paid_.at(i).FaktNr);
                db::EditGuard e(t, db::EditGuard::Start::Insert);
                paid_.at(i).write(t);
                e.post();
                // An unconfirmed receipt or an advance leaves the invoices' paid amounts alone.
                if (!confirmed_ || advances_.at(i)) continue;
                try {
                    paidAmounts_.add(doc, paid_.at(i));
                } catch (const payments::PaidDocumentMissing &missing) {
                    // An invoice that cannot be found for its paid amount ends the run, as part of
                    // this receipt has been inserted by now and only the rollback takes it out.
                    throw RowRefused{QStringLiteral("Klaidinga apmokama sąskaita: ") + QString::number(missing.number)};
                }
            }
        }
        {
            db::Table &t = accountRows_;
            for (const ddf::rows::ipl3 &l : lines_) {
                db::EditGuard e(t, db::EditGuard::Start::Insert);
                l.write(t);
                e.post();
            }
        }
        // form() clears paid_ at its start but not this list, so it has to be emptied here; flags
        // left over would shift against the next receipt's lines.
        advances_.clear();
        if (!confirmed_) return;
        core::OperationHeader h;
        h.Dtip = kReceiptOperation;
        h.Dnum = int(number_);
        h.Odata = h.Rdata = row_->MData;
        h.Koment = QString::number(row_->TpKodas) + QStringLiteral("  ") + row_->TPav;
        h.Dokumentas = row_->Mnum;
        // Without the batch, the operation is posted at once, in the order of the rows.
        if (batch_) batch_->ReplaceOperation(h, operation_);
        else posting_.ReplaceOperation(h, operation_, core::HeaderFields::Posting);
    }

    QString folder_;
    FormingOptions options_;
    int method_ = 0;
    QString moneyAccount_;
    core::LedgerPosting posting_;
    std::optional<core::PostingBatch> batch_;
    db::Table headers_;
    db::Table paidRows_;
    db::Table accountRows_;
    db::Table clients_;
    db::Query invoices_;
    db::Query documents_;
    payments::PaidAmounts paidAmounts_;
    ContractInvoices tuition_;
    QSet<QString> tuitionFormed_;
    QList<int> created_;
    bool invoicesPrepared_ = false;
    bool documentsPrepared_ = false;
    bool documentsReadOnce_ = false;
    QHash<QString, QList<OpenInvoice>> documentsRead_;
    // Invoice numbers on the paid lines written so far. Advances put 0 here.
    QSet<int> paidInRun_;
    QHash<QString, bool> accounts_;
    QSet<ReceiptKey> existing_;
    // Points at the caller's row and is meant for the time form() runs; the private helpers read
    // the payment through it.
    const StagedPayment *row_ = nullptr;
    bool confirmed_ = false;
    bool missingAccount_ = false;
    qint64 number_ = 0;
    // 0 until the first receipt is written, which is how form() knows that it must still take a
    // number.
    qint64 last_ = 0;
    QString pnum_;
    ddf::rows::ipl1 header_;
    QList<ddf::rows::ipl2> paid_;
    QList<bool> advances_;
    QList<ddf::rows::ipl3> lines_;
    QList<core::OperationLine> operation_;
};

QString rowText(const StagedPayment &r) {
    return QStringLiteral("Eilutė %1, klientas %2, suma %3").arg(r.line).arg(r.TpKodas).arg(money(r.Suma), 0, 'f', 2);
}

QString linesText(const QList<int> &lines) {
    QStringList out;
    for (int l : lines) out << QString::number(l);
    return out.join(QStringLiteral(", "));
}

}  // namespace

// confirmAll reaches the rows whose Pozymis1 is 0, confirmMarked those with Tvirtinti set. With
// both options on, a row with another Pozymis1 is still confirmed if it is marked.
bool FormsConfirmed(const FormingOptions &options, const StagedPayment &row) {
    return (options.confirmAll && row.Pozymis1 == 0) || (options.confirmMarked && row.Tvirtinti);
}

// Stopped is returned before the transaction begins; Cancelled and Failed come from inside it and
// report no receipts, since the outcome gathered so far is replaced by a new one. Rows skipped or
// found to exist do not fail the run and are listed in the message.
FormingOutcome FormReceipts(const QString &dataFolder, const QList<StagedPayment> &rows,
                            const FormingOptions &options, core::WorkProgress *progress) {
    FormingOutcome out;
    bool numeric = false;
    const int method = options.methodText.trimmed().toInt(&numeric);
    QString moneyAccount;
    // The file's receipts carry their own methods and accounts.
    const bool ownAccounts = options.style == FormingStyle::Accounts;
    if (!ownAccounts) {
        db::Table m(dataFolder, tableOf(ddf::mokejim::table_));
        m.open(db::OpenMode::ReadOnly);
        if (!numeric || !m.findKey({method})) {
            out.status = FormingOutcome::Status::Stopped;
            out.message = QStringLiteral("Kodo ") + options.methodText + QStringLiteral(" nėra žodynuose!");
            return out;
        }
        moneyAccount = m.field(QStringLiteral("bsask")).asString().trimmed();
    }
    Forming forming(dataFolder, options, method, moneyAccount);
    if (!ownAccounts && !forming.accountExists(moneyAccount)) {
        out.status = FormingOutcome::Status::Stopped;
        out.message = QStringLiteral("Sąskaitos ") + moneyAccount + QStringLiteral(" nėra žodynuose!");
        return out;
    }
    // The reading ahead looks at the ticked rows alone, while the walk below goes over all of them
    // to match the total given to the progress.
    QList<StagedPayment> marked;
    for (const StagedPayment &r : rows)
        if (r.Formuoti) marked << r;

    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), rows.size());
    const StagedPayment *current = nullptr;
    try {
        db::Transaction tx;
        forming.open();
        // Read under the write lock: a station that formed the same statement
        // while this one waited for the lock has its receipts seen here.
        forming.readExisting(marked);
        forming.readDocuments(marked);
        forming.postInBatch(marked);
        qint64 done = 0;
        for (const StagedPayment &r : rows) {
            if (scope.stepAndCancelled(++done)) {
                out = FormingOutcome();
                out.status = FormingOutcome::Status::Cancelled;
                out.message = QStringLiteral("Įplaukų formavimas nutrauktas: nė viena įplauka neįrašyta.");
                return out;  // the transaction rolls back
            }
            if (!r.Formuoti) continue;
            // A ticked row with any other Pozymis is passed over without a note.
            if (r.Pozymis != 0 && r.Pozymis != 1 && r.Pozymis != 2) continue;
            if (forming.exists(r)) {
                out.duplicateLines << r.line;
                continue;
            }
            // Kept after the row is done, so a database error in the closing steps is reported
            // with the last row tried.
            current = &r;
            try {
                out.receipts << forming.form(r);
                // Reached only when form() returned, so receipts and formedLines stay in step, one
                // entry each for a formed row.
                out.formedLines << r.line;
            } catch (const RowSkipped &skipped) {
                out.refusedLines << r.line;
                out.refusals << QStringLiteral("Eilutė %1: ").arg(r.line) + skipped.message;
            }
        }
        // The counters and the batch's postings belong to the same transaction as the receipts:
        // after the commit, a failure here could no longer undo them together.
        forming.raiseCounter();
        forming.flushPostings();
        tx.commit();
        // Asked for after the commit, so the invoices reported are ones that were saved.
        out.invoices = forming.createdInvoices();
    } catch (const RowRefused &refused) {
        out = FormingOutcome();
        out.status = FormingOutcome::Status::Failed;
        out.failedLine = current ? current->line : 0;
        out.message = refused.message + QLatin1Char('\n') + (current ? rowText(*current) : QString()) +
                      QStringLiteral("\nNė viena įplauka neįrašyta.");
        return out;
    } catch (const db::DbError &error) {
        out = FormingOutcome();
        out.status = FormingOutcome::Status::Failed;
        out.failedLine = current ? current->line : 0;
        out.message = error.message() + QLatin1Char('\n') + (current ? rowText(*current) : QString()) +
                      QStringLiteral("\nNė viena įplauka neįrašyta.");
        return out;
    }
    QStringList notes;
    if (!out.duplicateLines.isEmpty())
        notes << QStringLiteral("Šių eilučių įplaukos jau suformuotos, jos praleistos: ") + linesText(out.duplicateLines);
    if (!out.refusals.isEmpty())
        notes << QStringLiteral("Nesuformuotos eilutės:\n") + out.refusals.join(QLatin1Char('\n'));
    out.message = notes.join(QLatin1Char('\n'));
    return out;
}

}  // namespace bank
