/*
 * Turns the pay amounts kept on the debt rows into supplier payments, and holds the functions that
 * set those amounts and their confirm marks by hand or from a workbook. FormSupplierPayments
 * checks the method, its account and the date, then passes the rows supplier by supplier to a
 * PaymentRun, which spreads each amount over the supplier's open purchase entries and writes the
 * payment's records. A formed row has its pay amount set to zero, and the number counters are
 * stored once at the end. All of this shares one transaction, so a cancel or a reported failure
 * leaves no payment behind. The settings functions at the side only read and write an ini section.
 */
#include "bank/orders/supplier_payments.h"

#include "bank/orders/supplier_debts.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/ledger/ledger_posting.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "ddf/rows/ipl2.h"
#include "ddf/rows/mok1.h"
#include "ddf/rows/mok3.h"
#include "documents/numbering.h"
#include "payments/paid_amounts.h"
#include "payments/payment_numbers.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook_reader.h"
#include "platform/ini/ini_file.h"

#include <QDate>

#include <cmath>

namespace bank {

namespace {

constexpr int kSupplierPaymentOperation = 5;
const char kEkstraSection[] = "EkstraPavedimai";

QString spTable(const char *name) { return QString::fromLatin1(name); }
double spMoney(double v) { return core::RoundToDecimals(2, v); }
// Amounts are rounded to cents, so this means less than one cent: 0.01 already counts. The sign is
// ignored, and a caller that needs a positive amount has to test for it.
bool spZero(double v) { return std::fabs(v) <= 0.009 + 1e-9; }  // 0.009 and less, whatever the binary rounding

// A working copy of one unpaid purchase-book entry. Its open amount shrinks as rows are placed on
// it, so two rows of the same account can't pay the same money twice.
struct OpenBookEntry {
    int FaktNr = 0;
    QString FaktD;
    QString TFaktNr;
    QString Bsask;
    QString IStraipsnis;
    double open = 0;
};

// One paid entry of a row: the amount that pays it and what the row pays
// beyond the open entries (kept on the last line only).
struct EntryPlacement {
    // Points into the entries list of formSupplier, so it is valid only while that list lives and
    // isn't appended to.
    OpenBookEntry *entry = nullptr;
    double paid = 0;
    double over = 0;
};

// One debt row as the run needs it: pay comes from MokSuma and confirm from Pozymis.
struct PayRow {
    qint64 supplier = 0;
    QString account;
    double pay = 0;
    bool confirm = false;
    QString name;
};

// Writes the payments of one run, one for each supplier with something to pay. Call open() once,
// then formSupplier for each supplier, and read the counters afterwards. The numbers carry over
// from supplier to supplier, while the confirm state and the gathered account and ledger lines
// belong to the payment being formed. It commits nothing itself, so it has to live inside the
// caller's transaction.
class PaymentRun {
public:
    PaymentRun(const QString &folder, int method, const QString &moneyAccount, const QString &date)
        : folder_(folder), method_(method), money_(moneyAccount), date_(date), posting_(folder),
          headers_(folder, spTable(ddf::mok1::table_)), paid_(folder, spTable(ddf::mok2::table_)),
          lines_(folder, spTable(ddf::mok3::table_)), bankAccounts_(folder, spTable(ddf::tieksask::table_)),
          paidAmounts_(folder) {}

    void open(const QString &methodAsask, double methodIsuma, qint64 lastNum) {
        headers_.open();
        paid_.open();
        lines_.open();
        bankAccounts_.open(db::OpenMode::ReadOnly);
        asask_ = methodAsask;
        isuma_ = methodIsuma;
        lastNum_ = lastNum;
    }

    qint64 lastNum() const { return lastNum_; }
    // Stays 0 until a payment is formed, and after a refused supplier still gives the earlier
    // payment, so ask only when formSupplier returned rows.
    qint64 lastPayment() const { return last_; }

    // Forms the rows of one supplier; the rows formed come back, the others
    // are listed in refused.
    QList<int> formSupplier(const QList<PayRow> &rows, QStringList *refused) {
        // The rows must not be empty and must all belong to one supplier. Placement comes first
        // and writing second, so a supplier whose rows are all refused uses up no number. The
        // indexes returned refer to this rows list.
        const qint64 supplier = rows.first().supplier;
        QList<OpenBookEntry> entries = openEntries(supplier);
        QList<int> formed;
        QList<QList<EntryPlacement>> placed;
        for (int i = 0; i < rows.size(); ++i) {
            const PayRow &q = rows.at(i);
            double rest = q.pay;
            QList<EntryPlacement> lines;
            // Entries come oldest first. Paying 60 on open amounts of 30 and 50 makes lines of 30
            // and 30 and leaves 20 open for the next row. Paying 100 makes lines of 30 and 50 with
            // 20 left over.
            for (OpenBookEntry &e : entries) {
                if (e.Bsask.trimmed() != q.account.trimmed()) continue;
                double p = e.open;
                // An entry with a negative open amount is taken whole and raises the rest. Paying
                // 100 on entries of -20 and 150 gives lines of -20 and 120, which still add up to
                // 100.
                if (rest < p) p = rest;
                if (!spZero(p)) {
                    lines << EntryPlacement{&e, spMoney(p), 0};
                    rest = spMoney(rest - p);
                    e.open = spMoney(e.open - p);
                }
                if (std::fabs(rest) < 0.01) break;
            }
            if (lines.isEmpty()) {
                // Money that pays nothing would stand in the header alone.
                *refused << QStringLiteral("Tiekėjas %1, skolos sąskaita %2, suma %3: nėra neapmokėtų dokumentų")
                                .arg(q.supplier)
                                .arg(q.account.trimmed())
                                .arg(q.pay, 0, 'f', 2);
                continue;
            }
            // The last line carries the excess, so the row's lines add up to its pay amount and
            // the header total agrees with them.
            if (!spZero(rest)) lines.last().over = rest;
            formed << i;
            placed << lines;
        }
        if (formed.isEmpty()) return formed;

        // A payment has a single header, so its first formed row decides the confirm state, the
        // supplier's name and which debt account the bank account is looked up for.
        const PayRow &first = rows.at(formed.first());
        confirmed_ = first.confirm;
        // Only the first payment of the run asks for a number, passing the highest stored Mnum
        // plus one; later ones count on from it. FormSupplierPayments brings the Moknr counter up
        // to the last one.
        number_ = last_ > 0 ? last_ + 1
                            : payments::takeDocumentNumber(folder_, payments::NumberedKind::Payment, highest() + 1);
        // Counted up only after the refusal check, so refused suppliers leave no gap in the
        // method's numbers.
        ++lastNum_;
        // Lines left from the previous supplier would be written again with this payment.
        operation_.clear();
        accountLines_.clear();

        ddf::rows::mok1 h;
        h.Mnum = int(number_);
        h.Mdata = h.Odata = date_;
        h.Tpkodas = int(supplier);
        h.Tpav = first.name;
        h.Mbud = method_;
        h.Asask = asask_;
        // Refused rows stay out of the total, as they have no lines.
        for (int i : formed) h.Suma = spMoney(h.Suma + rows.at(i).pay);
        h.VSuma = h.Suma;
        h.Vkursas = 1;
        h.Isuma = isuma_;
        h.Pnum = QString::number(lastNum_);
        h.TSask = bankAccount(supplier, first.account);
        h.Ipoz = QStringLiteral("T");
        // An unconfirmed payment keeps its header, paid lines and account lines, but changes
        // neither the entries' paid amounts nor the ledger.
        if (confirmed_) {
            h.Tpoz = QStringLiteral("T");
            h.BuhPoz = true;
        }
        {
            db::EditGuard e(headers_, db::EditGuard::Start::Insert);
            h.write(headers_);
            e.post();
        }
        payments::PaidDocument doc;
        doc.side = payments::PaidSide::Payment;
        doc.number = number_;
        doc.client = supplier;
        for (int k = 0; k < formed.size(); ++k) {
            // placed runs parallel to formed, not to rows. If row 1 of 0, 1 and 2 is refused,
            // formed holds 0 and 2, and k = 1 means row 2 with the second list of placements.
            const PayRow &q = rows.at(formed.at(k));
            for (const EntryPlacement &pl : placed.at(k)) {
                payments::PaidLine l;
                l.Mnum = int(number_);
                l.Mbud = method_;
                l.Pnum = QString::number(lastNum_);
                l.Gkodas = int(supplier);
                l.FaktNr = pl.entry->FaktNr;
                l.Faktd = pl.entry->FaktD;
                l.TfaktNr = pl.entry->TFaktNr;
                l.Mdata = date_;
                l.Bsask = pl.entry->Bsask;
                l.Istraipsnis = pl.entry->IStraipsnis;
                l.Tpoz = confirmed_ ? QStringLiteral("T") : QString();
                // The stored line includes the excess. With 50 paid and 20 over it says 70, while
                // the entry's paid amount further down grows by 50 only.
                l.Suma = l.VSuma = l.SumDokVal = spMoney(pl.paid + pl.over);
                {
                    db::EditGuard e(paid_, db::EditGuard::Start::Insert);
                    l.write(paid_);
                    e.post();
                }
                if (confirmed_) {
                    // The excess is the payment's, not the entry's: its paid amount stays.
                    payments::PaidLine paying = l;
                    paying.Suma = paying.VSuma = paying.SumDokVal = pl.paid;
                    paidAmounts_.add(doc, paying);
                }
                // Each placement is added to the debt account on side 1 and to the money account
                // on side 2, so the two sides stay equal.
                AddPaymentAccountLine(q.account.trimmed(), money_, 1, pl.paid + pl.over);
                AddPaymentAccountLine(money_, QString(), 2, pl.paid + pl.over);
            }
        }
        // Written only now because the amounts keep growing until the last placement.
        for (const ddf::rows::mok3 &l : accountLines_) {
            db::EditGuard e(lines_, db::EditGuard::Start::Insert);
            l.write(lines_);
            e.post();
        }
        if (confirmed_) {
            core::OperationHeader oh;
            oh.Dtip = kSupplierPaymentOperation;
            oh.Dnum = int(number_);
            oh.Odata = oh.Rdata = date_;
            oh.Koment = QString::number(supplier) + QStringLiteral("  ") + first.name;
            oh.Dokumentas = QString::number(lastNum_);
            posting_.ReplaceOperation(oh, operation_, core::HeaderFields::Posting);
        }
        // Set only once everything is written; the next supplier's number builds on it.
        last_ = number_;
        return formed;
    }

private:
    // Adds the amount to the payment's account line of the account and side,
    // and, for a confirmed payment, to its ledger line.
    void AddPaymentAccountLine(const QString &account, const QString &text, int side, double amount) {
        // Payment account lines are matched by account and side, ledger lines by their text as
        // well. Placements of 30 and 50 on account A and 20 on account B, paid from M, end as A 80
        // and B 20 on side 1 and M 100 on side 2.
        ddf::rows::mok3 *line = nullptr;
        for (ddf::rows::mok3 &l : accountLines_)
            if (l.Bsask == account && l.Sapoz == side) line = &l;
        if (!line) {
            ddf::rows::mok3 l;
            l.Mnum = int(number_);
            l.Bsask = account;
            l.Sapoz = side;
            accountLines_ << l;
            // The pointer is taken after the append and used at once, since a later append may
            // move the list's elements.
            line = &accountLines_.last();
        }
        line->Suma = spMoney(line->Suma + amount);
        if (!confirmed_) return;
        for (core::OperationLine &o : operation_)
            if (o.Bsask == account && o.Sapoz == side && o.Tekstas == text) {
                o.Suma = spMoney(o.Suma + amount);
                return;
            }
        core::OperationLine o;
        o.Bsask = account;
        o.Tekstas = text;
        o.Sapoz = side;
        o.Suma = spMoney(amount);
        o.Rdata = date_;
        operation_ << o;
    }

    qint64 highest() {
        db::Query q(folder_);
        const db::SqlTable h(folder_, spTable(ddf::mok1::table_), QStringLiteral("h"));
        q.exec(QStringLiteral("SELECT max(%1) FROM %2").arg(h.field(QStringLiteral("Mnum")), h.from()));
        // On an empty table max() returns one row holding null, which reads as 0, so the number
        // proposed is 1.
        return q.eof() ? 0 : q.value(0).toLongLong();
    }

    QList<OpenBookEntry> openEntries(qint64 supplier) {
        db::Query &q = entries_;
        // The statement is prepared for the first supplier and kept in a member; later suppliers
        // only bind a new code.
        if (!prepared_) {
            const db::SqlTable p(folder_, spTable(ddf::pirknyg1::table_), QStringLiteral("p"));
            q.setFolder(folder_);
            // The order decides which debts are paid first: by FaktD, with FaktNr settling entries
            // of the same date.
            q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE %9 AND %10 AND %11 IS NULL ORDER BY %12, %13")
                          .arg(p.field(QStringLiteral("FaktNr")), p.field(QStringLiteral("FaktD")), p.field(QStringLiteral("TFaktNr")),
                               p.field(QStringLiteral("BSask")), p.field(QStringLiteral("Suma")), p.field(QStringLiteral("ASuma")),
                               p.field(QStringLiteral("IStraipsnis")), p.from(),
                               p.where(QStringLiteral("TpKodas"), QStringLiteral("="), QStringLiteral(":s")))
                          .arg(p.where(QStringLiteral("TPoz"), QStringLiteral("="), QStringLiteral("'T'")), p.field(QStringLiteral("APoz")),
                               p.key(QStringLiteral("FaktD")), p.key(QStringLiteral("FaktNr"))));
            prepared_ = true;
        }
        q.bind(QStringLiteral(":s"), supplier);
        QList<OpenBookEntry> out;
        // The values follow the field order of OpenBookEntry, so column 6 comes before the
        // difference of columns 4 and 5. A null ASuma reads as 0 and leaves the whole sum open.
        for (q.exec(); !q.eof(); q.next())
            out << OpenBookEntry{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                             q.value(6).toString(), spMoney(q.value(4).toDouble() - q.value(5).toDouble())};
        return out;
    }

    QString bankAccount(qint64 supplier, const QString &account) {
        db::Table &t = bankAccounts_;
        const QVariantList key{supplier};
        // The key given is the supplier alone, so the walk covers the supplier's bank accounts and
        // stops at the next supplier. The first one tied to the debt account wins; without a match
        // the payment's TSask stays empty.
        for (t.findNearest(key); !t.eof() && t.keyMatches(key); t.next())
            if (t.field(QStringLiteral("SkoluSask")).asString().trimmed() == account.trimmed())
                return t.field(QStringLiteral("Saskaita")).asString();
        return {};
    }

    QString folder_;
    int method_ = 0;
    QString money_;
    QString date_;
    QString asask_;
    double isuma_ = 0;
    core::LedgerPosting posting_;
    db::Table headers_;
    db::Table paid_;
    db::Table lines_;
    db::Table bankAccounts_;
    db::Query entries_;
    bool prepared_ = false;
    payments::PaidAmounts paidAmounts_;
    // The payment method's own running number, written as text to Pnum and Dokumentas. It is
    // separate from number_, which goes to Mnum.
    qint64 lastNum_ = 0;
    qint64 number_ = 0;
    // 0 means that the run has formed nothing yet, which makes formSupplier ask for a document
    // number.
    qint64 last_ = 0;
    bool confirmed_ = false;
    QList<ddf::rows::mok3> accountLines_;
    QList<core::OperationLine> operation_;
};

// Keeps the order of ReadSupplierDebts, by supplier and then account. FormSupplierPayments depends
// on it, since it groups neighbouring rows only.
QList<PayRow> readPayRows(const QString &dataFolder, const QString &account) {
    QList<PayRow> rows;
    for (const SupplierDebt &d : ReadSupplierDebts(dataFolder, account))
        rows << PayRow{d.Tpkodas, d.SkolSask, d.MokSuma, d.Pozymis, d.name};
    return rows;
}

// Edits the rows of the debt table the condition shows, in one transaction.
template <typename Edit>
void editDebtRows(const QString &dataFolder, const db::Condition &c, Edit edit) {
    // The edit must not change a field the filter or the row order depends on, or the walk could
    // lose its place. The edits passed in here set only MokSuma or Pozymis.
    db::Transaction tx;
    db::Table t(dataFolder, spTable(kSupplierDebtTable));
    t.open();
    t.setFilter(c);
    for (t.first(); !t.eof(); t.next()) {
        db::EditGuard e(t);
        edit(t);
        e.post();
    }
    tx.commit();
}

// A blank account gives the empty condition, which shows the rows of all accounts.
db::Condition debtAccountCondition(const QString &account) {
    return account.trimmed().isEmpty() ? db::Condition() : db::Condition::eq(QStringLiteral("SkolSask"), account.trimmed());
}

// When no row matches, the edit loop runs zero times and the caller isn't told.
db::Condition debtRowCondition(qint64 supplier, const QString &account) {
    return db::Condition::all({db::Condition::eq(QStringLiteral("Tpkodas"), supplier),
                               db::Condition::eq(QStringLiteral("SkolSask"), account.trimmed())});
}

}  // namespace

EkstraSettings ReadEkstraSettings(const QString &pdbPath) {
    ini::IniFile f(pdbPath);
    const QString s = QString::fromLatin1(kEkstraSection);
    EkstraSettings out;
    // Without a stored date the settings start from today.
    out.date = f.readString(s, QStringLiteral("Data"), core::systemDateText(core::today()));
    out.method = f.readString(s, QStringLiteral("MokBudas"));
    out.comment = f.readString(s, QStringLiteral("Komentaras"));
    out.invoiceNumbers = f.readBool(s, QStringLiteral("FakturosNr"), false);
    out.excelExport = f.readBool(s, QStringLiteral("ExcelEksport"), false);
    out.debtAccountName = f.readBool(s, QStringLiteral("KlientKort"), false);
    return out;
}

bool SaveEkstraSettings(const QString &pdbPath, const EkstraSettings &v) {
    ini::IniFile f(pdbPath);
    const QString s = QString::fromLatin1(kEkstraSection);
    ini::IniFile::Changes c;
    // The section is erased and rebuilt in the same update, so a key not written below disappears
    // from it. The key names have to match those in ReadEkstraSettings.
    c.eraseSection(s);
    c.writeString(s, QStringLiteral("Data"), v.date);
    c.writeString(s, QStringLiteral("MokBudas"), v.method);
    c.writeString(s, QStringLiteral("Komentaras"), v.comment);
    c.writeBool(s, QStringLiteral("FakturosNr"), v.invoiceNumbers);
    c.writeBool(s, QStringLiteral("ExcelEksport"), v.excelExport);
    c.writeBool(s, QStringLiteral("KlientKort"), v.debtAccountName);
    return f.update(c) == ini::IniFile::UpdateResult::Done;
}

// The checks before the transaction end with status Stopped, a cancel with Cancelled and a caught
// error with Failed. Rows that pay nothing don't stop the run: they are listed in refused and
// added to the final message.
SupplierPaymentOutcome FormSupplierPayments(const QString &dataFolder, const QString &account, const QString &methodText,
                                            const QString &dateText, core::WorkProgress *progress) {
    SupplierPaymentOutcome out;
    bool numeric = false;
    const int method = methodText.trimmed().toInt(&numeric);
    QString moneyAccount, asask;
    double isuma = 0;
    qint64 lastNum = 0;
    {
        db::Table m(dataFolder, spTable(ddf::mokejim::table_));
        m.open(db::OpenMode::ReadOnly);
        // The parse result is tested first, because a failed toInt gives 0 and must not be looked
        // up as a method.
        if (!numeric || !m.findKey({method})) {
            out.status = SupplierPaymentOutcome::Status::Stopped;
            out.message = QStringLiteral("Klaidingas mokėjimo būdas! Mokėjimai nebus formuojami.");
            return out;
        }
        moneyAccount = m.field(QStringLiteral("bsask")).asString().trimmed();
        asask = m.field(QStringLiteral("asask")).asString();
        isuma = m.field(QStringLiteral("Isuma")).asFloat();
    }
    if (moneyAccount.isEmpty()) {
        out.status = SupplierPaymentOutcome::Status::Stopped;
        out.message = QStringLiteral("Klaidinga mokėjimo būdo sąskaita!Mokėjimai nebus formuojami.");
        return out;
    }
    const QString date = dateText.trimmed();
    // The text itself is stored as the payment's date, so it must already be a real date in this
    // form; it isn't reformatted later.
    if (!QDate::fromString(date, QStringLiteral("yyyy.MM.dd")).isValid()) {
        out.status = SupplierPaymentOutcome::Status::Stopped;
        out.message = QStringLiteral("Klaidinga data! Mokėjimai nebus formuojami.");
        return out;
    }
    try {
        db::Transaction tx;
        // Read inside the transaction, so the amounts paid and the rows set to zero afterwards
        // belong to the same state of the table.
        const QList<PayRow> rows = readPayRows(dataFolder, account);
        {
            // Read again inside the run: another station's run counts.
            db::Table m(dataFolder, spTable(ddf::mokejim::table_));
            m.open(db::OpenMode::ReadOnly);
            if (m.findKey({method})) lastNum = m.field(QStringLiteral("LastNum")).asInteger();
        }
        PaymentRun run(dataFolder, method, moneyAccount, date);
        run.open(asask, isuma, lastNum);
        core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - formuoju mokėjimus..."), rows.size());
        db::Table debts(dataFolder, spTable(kSupplierDebtTable));
        debts.open();
        qint64 done = 0;
        // There is no increment here because the inner loop moves i past the supplier's rows.
        // Suppliers 7, 7 and 9 make one pass over rows 0 and 1 and another over row 2.
        for (qsizetype i = 0; i < rows.size();) {
            QList<PayRow> group;
            const qint64 supplier = rows.at(i).supplier;
            for (; i < rows.size() && rows.at(i).supplier == supplier; ++i) {
                if (scope.stepAndCancelled(++done)) {
                    // Starting from an empty outcome drops the payments and refusals gathered so
                    // far, as none of them will be stored.
                    out = SupplierPaymentOutcome();
                    out.status = SupplierPaymentOutcome::Status::Cancelled;
                    out.message = QStringLiteral("Mokėjimų formavimas nutrauktas: nė vienas mokėjimas neįrašytas.");
                    return out;  // rolled back
                }
                // The second test is needed because spZero ignores the sign: -5 isn't zero, yet
                // must not form a payment.
                if (!spZero(rows.at(i).pay) && rows.at(i).pay > 0) group << rows.at(i);
            }
            if (group.isEmpty()) continue;
            const QList<int> formed = run.formSupplier(group, &out.refused);
            if (formed.isEmpty()) continue;
            out.payments << run.lastPayment();
            // The indexes count within group, which leaves out the rows with nothing to pay, so
            // they can't be used on rows.
            for (int k : formed) {
                // Formed once: a second run finds nothing to pay on the row.
                if (!debts.findKey({group.at(k).supplier, group.at(k).account})) continue;
                db::EditGuard e(debts);
                debts.field(QStringLiteral("MokSuma")).setAsFloat(0);
                e.post();
                ++out.formedRows;
            }
        }
        // With no payment formed, both counters stay as they are.
        if (!out.payments.isEmpty()) {
            db::Table m(dataFolder, spTable(ddf::mokejim::table_));
            m.open();
            if (m.findKey({method})) {
                db::EditGuard e(m);
                m.field(QStringLiteral("LastNum")).setAsInteger(run.lastNum());
                e.post();
            }
            // Payments after the first took their numbers by counting on inside the run, so the
            // shared counter has to be raised to the last one.
            documents::raiseTableCounter(dataFolder, spTable(ddf::PIRKSASK::table_), QStringLiteral("Moknr"),
                                         run.lastPayment());
        }
        // The commit follows the counters, so payments and the numbers they used are stored
        // together or not at all.
        tx.commit();
    } catch (const db::DbError &error) {
        // Clears the payments collected before the error, so that the caller isn't given numbers
        // that were rolled back.
        out = SupplierPaymentOutcome();
        out.status = SupplierPaymentOutcome::Status::Failed;
        out.message = error.message() + QStringLiteral("\nNė vienas mokėjimas neįrašytas.");
        return out;
    } catch (const payments::PaidDocumentMissing &missing) {
        out = SupplierPaymentOutcome();
        out.status = SupplierPaymentOutcome::Status::Failed;
        out.message = QStringLiteral("Klaidingas apmokamas dokumentas: ") + QString::number(missing.number) +
                      QStringLiteral("\nNė vienas mokėjimas neįrašytas.");
        return out;
    }
    QStringList notes;
    notes << QStringLiteral("Suformuota mokėjimų: %1").arg(out.payments.size());
    if (!out.refused.isEmpty()) notes << QStringLiteral("Nesuformuota:") << out.refused;
    out.message = notes.join(QLatin1Char('\n'));
    return out;
}

// Text that isn't a number and a code without a record both give an empty name.
QString PaymentMethodName(const QString &dataFolder, const QString &code) {
    bool ok = false;
    const int method = code.trimmed().toInt(&ok);
    if (!ok) return {};
    db::Table m(dataFolder, spTable(ddf::mokejim::table_));
    m.open(db::OpenMode::ReadOnly);
    return m.findKey({method}) ? m.field(QStringLiteral("Koment")).asString() : QString();
}

// Proposes paying every shown debt in full, overwriting pay amounts set earlier on those rows.
void CopyDebtsToPayAmounts(const QString &dataFolder, const QString &account) {
    editDebtRows(dataFolder, debtAccountCondition(account), [](db::Table &t) {
        t.field(QStringLiteral("MokSuma")).setAsFloat(t.field(QStringLiteral("Skola")).asFloat());
    });
}

// The amount is rounded to cents but its sign isn't checked; FormSupplierPayments passes over rows
// that aren't above zero.
void SetPayAmount(const QString &dataFolder, qint64 supplier, const QString &account, double amount) {
    editDebtRows(dataFolder, debtRowCondition(supplier, account),
             [amount](db::Table &t) { t.field(QStringLiteral("MokSuma")).setAsFloat(spMoney(amount)); });
}

// The mark takes effect when payments are formed, where the supplier's first formed row decides
// for the whole payment.
void SetConfirm(const QString &dataFolder, qint64 supplier, const QString &account, bool confirm) {
    editDebtRows(dataFolder, debtRowCondition(supplier, account),
             [confirm](db::Table &t) { t.field(QStringLiteral("Pozymis")).setAsBoolean(confirm); });
}

void SetAllConfirm(const QString &dataFolder, const QString &account, bool confirm) {
    editDebtRows(dataFolder, debtAccountCondition(account),
             [confirm](db::Table &t) { t.field(QStringLiteral("Pozymis")).setAsBoolean(confirm); });
}

// Works in two phases: the sheet is read and checked in full, then the amounts are stored. One
// unreadable amount therefore refuses the import before any row is changed. The layout is the one
// WriteDebtList produces.
PayAmountsImport ReadPayAmountsFromWorkbook(const QString &dataFolder, const QString &path) {
    PayAmountsImport out;
    excel::SheetCells sheet;
    try {
        sheet = excel::ReadActiveSheet(path);
    } catch (const excel::WorkbookReadError &e) {
        out.ok = false;
        out.message = QStringLiteral("Excel bylos ") + path + QStringLiteral(" nuskaityti nepavyko: ") + e.reason();
        return out;
    }
    struct Amount {
        qint64 supplier;
        QString account;
        double amount;
    };
    QList<Amount> amounts;
    for (int r = 5; r <= sheet.lastRow() + 1; ++r) {
        double read = 0;
        const qint64 code =
            core::ReadFileField(sheet.text(r, 1), core::FileNumberRule(core::FileNumberForm::Cell).upTo(999999999999999.0), &read)
                ? qint64(read) : 0;
        // A row without a usable code ends the list, so rows below a gap aren't read.
        if (code == 0) break;
        const QString text = sheet.text(r, 5).trimmed();
        double amount = 0;
        // An empty cell passes as 0, while text that isn't a number refuses the import and names
        // the row.
        if (!text.isEmpty() && !core::ReadFileNumber(text, &amount)) {
            out.ok = false;
            out.message = core::FileNumberRefusal(r, QStringLiteral("5"), text);
            return out;
        }
        // Zero and empty amounts are left out, so they don't clear a pay amount already stored for
        // that debt.
        if (!spZero(amount)) amounts << Amount{code, sheet.text(r, 3).trimmed(), amount};
    }
    db::Transaction tx;
    db::Table t(dataFolder, spTable(kSupplierDebtTable));
    t.open();
    for (const Amount &a : amounts) {
        // Rows without a stored debt are passed over and not counted in set. If a pair appears
        // twice, the later amount stays and both count.
        if (!t.findKey({a.supplier, a.account})) continue;
        db::EditGuard e(t);
        t.field(QStringLiteral("MokSuma")).setAsFloat(spMoney(a.amount));
        e.post();
        ++out.set;
    }
    tx.commit();
    out.message = QStringLiteral("Tiekėjų skolos perkeltos !");
    return out;
}

}  // namespace bank
