/*
 * Turns unused supplier advances into payments of one purchase-book entry, in two steps that meet
 * in proposals_. BuildProposals works out what each expense item of the entry still owes and hands
 * that debt to advances in date order. Uzrasyti reads the entry and each advance again, then
 * either relabels the advance as the payment or splits it in two, keeping headers, lines, account
 * lines, paid amounts and ledger operations in step. Without a prior BuildProposals there is
 * nothing to write. The list is cleared only after the commit.
 */
#include "payments/settlement/advance_corrections.h"

#include "core/ledger/ledger_posting.h"
#include "core/ledger/source_records.h"
#include "documents/document_save.h"
#include "payments/paid_amounts.h"
#include "payments/payment_internal.h"
#include "payments/settlement/settlement_common.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <QHash>

#include <cmath>

namespace payments {

using namespace detail;

namespace {

// One line of an advance, reduced to the expense item that matches it to the entry and the amount
// it can give.
struct CorrectedLine {
    QString item;
    double sum = 0;
};

// Sums per expense item of one statement's (item, amount) rows.
QHash<QString, double> sumsByItem(Rows &r) {
    // The caller must have prepared and bound the query. Keys are trimmed because the item names
    // they are looked up with are trimmed too, and repeated items add up: rows of 10 and 5 for one
    // item give 15.
    QHash<QString, double> out;
    for (r.q.exec(); !r.q.eof(); r.q.next()) out[r.s(0).trimmed()] += r.d(1);
    return out;
}

// The operation header as stored, for a replacement that keeps it.
core::OperationHeader storedHeader(db::Table &buh1, int dtip, int dnum) {
    // When no operation is stored, the header comes back with only its key filled. The caller
    // recognises that by the empty Odata and supplies the dates itself.
    core::OperationHeader h;
    h.Dtip = dtip;
    h.Dnum = dnum;
    if (!buh1.findKey({dtip, dnum})) return h;
    h.Otip = int(buh1.field(QStringLiteral("Otip")).asInteger());
    h.Odata = buh1.field(QStringLiteral("Odata")).asString();
    h.Rdata = buh1.field(QStringLiteral("Rdata")).asString();
    h.Koment = buh1.field(QStringLiteral("Koment")).asString();
    h.Dokumentas = buh1.field(QStringLiteral("Dokumentas")).asString();
    return h;
}

}  // namespace

AdvanceCorrections::AdvanceCorrections(const QString &dataFolder, int supplier, int bookNumber,
                                       const QString &invoiceDate)
    : folder_(dataFolder), supplier_(supplier), book_(bookNumber), invoiceDate_(invoiceDate) {}

QString AdvanceCorrections::caption() { return QStringLiteral("Avansinių mokėjimų koregavimas"); }

// Builds the list from scratch on each call. It gathers the sums per item, the links, the earlier
// payments and the candidate advances with separate queries, then matches them in memory, so
// nothing is written here.
void AdvanceCorrections::BuildProposals() {
    proposals_.clear();
    const db::SqlTable items(folder_, tableName(ddf::pirknyg2::table_), QStringLiteral("i"));
    const db::SqlTable links(folder_, tableName(ddf::pirkim5::table_), QStringLiteral("k"));
    const db::SqlTable lines(folder_, tableName(ddf::mok2::table_), QStringLiteral("l"));
    const db::SqlTable heads(folder_, tableName(ddf::mok1::table_), QStringLiteral("h"));

    // The entry's items in item order, with what links and the supplier's payments took.
    QList<QPair<QString, double>> itemSums;
    {
        Rows r(folder_);
        r.q.prepare(QStringLiteral("SELECT %1, sum(%2) FROM %3 WHERE %4 GROUP BY %1 ORDER BY %1")
                        .arg(items.field(QStringLiteral("Istraipsnis")), items.field(QStringLiteral("Suma")),
                             items.from(), items.where(QStringLiteral("Faktnr"), QStringLiteral("="), QStringLiteral(":nr"))));
        r.q.bind(QStringLiteral(":nr"), book_);
        for (r.q.exec(); !r.q.eof(); r.q.next()) itemSums << qMakePair(r.s(0).trimmed(), r.d(1));
    }
    // With no items there is no debt to hand out, so the remaining queries are spared and the list
    // stays empty.
    if (itemSums.isEmpty()) return;
    QHash<QString, double> linked;
    {
        Rows r(folder_);
        // SaskNr carries the purchase-book number in a link; AdvanceCovering fills it when it
        // covers a purchase.
        r.q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                        .arg(links.field(QStringLiteral("Istraipsnis")), links.field(QStringLiteral("Suma")),
                             links.from(), links.where(QStringLiteral("SaskNr"), QStringLiteral("="), QStringLiteral(":nr"))));
        r.q.bind(QStringLiteral(":nr"), book_);
        linked = sumsByItem(r);
    }
    QHash<QString, double> paid;
    {
        Rows r(folder_);
        // Payments count only when both the entry number and the supplier match. A whole advance
        // that Uzrasyti turned over gets the entry number in FaktNr, so the next run finds it here
        // as paid.
        r.q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 AND %5 = :k")
                        .arg(lines.field(QStringLiteral("Istraipsnis")), lines.field(QStringLiteral("Suma")),
                             lines.from(), lines.where(QStringLiteral("FaktNr"), QStringLiteral("="), QStringLiteral(":nr")),
                             lines.field(QStringLiteral("Gkodas"))));
        r.q.bind(QStringLiteral(":nr"), book_);
        r.q.bind(QStringLiteral(":k"), supplier_);
        paid = sumsByItem(r);
    }

    // The supplier's unused advances from the invoice date, with their lines.
    struct Advance {
        int number = 0;
        QString date;
        QList<CorrectedLine> lines;
    };
    QList<Advance> advances;
    {
        Rows r(folder_);
        // The left join keeps an advance that has no lines. The first arg call fills %1 to %9 and
        // the second %10 to %13, because each call takes the lowest markers left. The order by
        // date and number decides which advance is used first and keeps the rows of one advance
        // together.
        r.q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 LEFT JOIN %7 ON %8 WHERE %9 AND %10 = 'T' AND "
                                   "%11 = 1 AND (%12 = 0 OR %12 IS NULL) AND %2 >= :d AND COALESCE(%13, 0) <= 0.01 "
                                   "ORDER BY %2, %1")
                        .arg(heads.field(QStringLiteral("Mnum")), heads.field(QStringLiteral("Mdata")),
                             lines.field(QStringLiteral("Istraipsnis")), lines.field(QStringLiteral("Suma")),
                             lines.field(QStringLiteral("Mnum")), heads.from(), lines.from(),
                             lines.where(QStringLiteral("Mnum"), QStringLiteral("="), heads.field(QStringLiteral("Mnum"))),
                             heads.where(QStringLiteral("Tpkodas"), QStringLiteral("="), QStringLiteral(":k")))
                        .arg(heads.field(QStringLiteral("Tpoz")), heads.field(QStringLiteral("Avans")),
                             heads.field(QStringLiteral("Vkodas")), heads.field(QStringLiteral("ASuma"))));
        r.q.bind(QStringLiteral(":k"), supplier_);
        r.q.bind(QStringLiteral(":d"), invoiceDate_);
        for (r.q.exec(); !r.q.eof(); r.q.next()) {
            const int number = r.i(0);
            // A change of number starts a new advance. This works only because the query returns
            // the rows of one advance next to each other.
            if (advances.isEmpty() || advances.last().number != number) advances.append(Advance{number, r.s(1), {}});
            // Column 4 is the line's own Mnum, so null means the join found no line and the
            // advance keeps an empty list.
            if (!r.v(4).isNull()) advances.last().lines << CorrectedLine{r.s(2).trimmed(), r.d(3)};
        }
    }

    for (const auto &[item, sum] : itemSums) {
        // An item missing from either hash counts as 0. If the item is overpaid, left is negative:
        // at -5, a line of 30 gives an amount of -5, which the check before the proposal rejects.
        double left = sum - linked.value(item) - paid.value(item);
        if (std::fabs(left) < 0.009) continue;
        for (const Advance &a : advances) {
            double amount = 0;
            for (const CorrectedLine &l : a.lines) {
                if (l.item != item) continue;
                // A line that fits is taken whole, a larger one only up to the debt. If an item
                // owes 100 and its advances are 60 and 70, the first gives 60 and leaves 40, and
                // the second gives 40 and leaves 0. Uzrasyti later splits that second advance into
                // 30 and 40.
                if (l.sum <= left) {
                    amount = l.sum;
                    left -= l.sum;
                } else {
                    amount = left;
                    left = 0;
                }
            }
            // An advance of several lines is never proposed, though its lines count.
            if (a.lines.size() == 1 && amount > 0.009)
                proposals_ << AdvanceCorrection{a.number, a.date, item, money(amount)};
            if (left < 0.009) break;
        }
    }
}

// A row outside the list is ignored. The amount set free is not offered to other advances; that
// takes a new BuildProposals.
void AdvanceCorrections::removeProposal(int row) {
    if (row >= 0 && row < proposals_.size()) proposals_.removeAt(row);
}

// Handles the proposals one after another in list order, each going to one of three ends: skipped,
// whole advance relabelled, or advance split. Skipping one does not stop the others.
AdvanceCorrectionResult AdvanceCorrections::Uzrasyti(const std::function<void()> &beforeCommit) {
    AdvanceCorrectionResult result;
    if (proposals_.isEmpty()) return result;
    // Created before the tables are opened, so that the checks below read inside the same
    // transaction that writes.
    documents::DocumentSave save{QString()};
    db::Table heads(folder_, tableName(ddf::mok1::table_));
    heads.open();
    db::Table lines(folder_, tableName(ddf::mok2::table_));
    lines.open();
    db::Table accounts(folder_, tableName(ddf::mok3::table_));
    accounts.open();
    db::Table book(folder_, tableName(ddf::pirknyg1::table_));
    // The entry is only read here. The payment lines made for it are handed to paidAmounts.add
    // instead.
    book.open(db::OpenMode::ReadOnly);
    db::Table methods(folder_, tableName(ddf::mokejim::table_));
    methods.open(db::OpenMode::ReadOnly);
    db::Table buh1(folder_, tableName(ddf::Buh1::table_));
    buh1.open(db::OpenMode::ReadOnly);
    core::LedgerPosting posting(folder_);
    PaidAmounts paidAmounts(folder_);

    // An entry gone or no longer confirmed takes no payment: nothing is written.
    if (!book.findKey({book_}) || !core::sourceMarkIs(book, ddf::pirknyg1::TPoz, "T")) {
        for (const AdvanceCorrection &p : proposals_) result.skipped << p.Mnum;
        return result;
    }
    // What the entry still owes, read here and kept as the run pays it: a
    // payment another station made meanwhile leaves less for the advances.
    std::optional<double> entryLeft =
        money(book.field(QStringLiteral("Suma")).asFloat() - book.field(QStringLiteral("ASuma")).asFloat());
    const QString bookDate = book.field(QStringLiteral("FaktD")).asString();
    const QString bookText = book.field(QStringLiteral("TFaktNr")).asString();
    const QString bookAccount = book.field(QStringLiteral("BSask")).asString().trimmed();
    const int department = int(book.field(QStringLiteral("PKodas")).asInteger());
    // Ledger lines take the department as text while the tables take a number, so department 0 has
    // to become an empty string rather than "0".
    const QString departmentText = department != 0 ? QString::number(department) : QString();
    book.close();

    for (const AdvanceCorrection &p : proposals_) {
        // The lookup comes first so that the fields are read only from a found row. proposalFits
        // is called with true for the sum of the advance and with false for what the entry still
        // owes.
        if (!heads.findKey({p.Mnum}) || heads.field(QStringLiteral("Avans")).asInteger() != 1 ||
            heads.field(QStringLiteral("ASuma")).asFloat() > 0.01 ||
            !proposalFits(true, p.Suma, heads.field(QStringLiteral("Suma")).asFloat()) ||
            !proposalFits(false, p.Suma, entryLeft)) {
            result.skipped << p.Mnum;
            continue;
        }
        // What stays on the advance: 70 with a proposal of 40 leaves 30 and takes the split path,
        // while 40 with a proposal of 40 leaves 0 and is relabelled whole.
        const double rest = money(heads.field(QStringLiteral("Suma")).asFloat() - p.Suma);
        lines.setRange({p.Mnum}, {p.Mnum});
        lines.first();
        if (lines.eof()) {
            lines.cancelRange();
            result.skipped << p.Mnum;
            continue;
        }
        PaidLine first;
        first.read(lines);
        // The bookmark lets both branches return to this line once the range is cancelled.
        const db::Bookmark firstAt = lines.bookmark();
        lines.cancelRange();
        // Lowered only after the last check that can skip, so a skipped advance does not use up
        // debt. With 100 owed, a proposal of 60 leaves 40 for those after it.
        entryLeft = money(*entryLeft - p.Suma);

        PaidDocument doc;
        doc.side = PaidSide::Payment;
        doc.client = supplier_;
        if (std::fabs(rest) < 0.01) {
            // The whole advance becomes the payment of the entry; its
            // operation stays as it was posted.
            core::holdSourceRecord(heads);
            {
                db::EditGuard e(heads);
                // The searches for advances ask for Avans = 1, so clearing it takes this payment
                // out of later proposals.
                heads.field(QStringLiteral("Avans")).setValue(QVariant());
                e.post();
            }
            lines.gotoBookmark(firstAt);
            db::EditGuard e(lines);
            lines.field(QStringLiteral("Avans")).setValue(QVariant());
            lines.field(QStringLiteral("FaktNr")).setAsInteger(book_);
            lines.field(QStringLiteral("Faktd")).setValue(bookDate);
            lines.field(QStringLiteral("TfaktNr")).setValue(bookText);
            lines.field(QStringLiteral("Pkodas")).setAsInteger(department);
            e.post();
            // Read back after the post, so that the line handed to paidAmounts already carries the
            // entry's number.
            PaidLine now;
            now.read(lines);
            doc.number = p.Mnum;
            paidAmounts.add(doc, now);
            continue;
        }

        // The advance keeps the rest; its operation is posted again at it.
        const int method = int(heads.field(QStringLiteral("Mbud")).asInteger());
        const QString moneyAccount =
            methods.findKey({method}) ? methods.field(QStringLiteral("bsask")).asString().trimmed() : QString();
        const QString date = heads.field(QStringLiteral("Mdata")).asString();
        const QString name = heads.field(QStringLiteral("Tpav")).asString();
        const QVariant fromAccount = heads.field(QStringLiteral("Asask")).value();
        const QVariant toAccount = heads.field(QStringLiteral("TSask")).value();
        const QString pnum = heads.field(QStringLiteral("Pnum")).asString();
        core::holdSourceRecord(heads);
        {
            db::EditGuard e(heads);
            heads.field(QStringLiteral("Suma")).setAsFloat(rest);
            heads.field(QStringLiteral("VSuma")).setAsFloat(rest);
            e.post();
        }
        // Only the sums of the line change. It gets no entry number and Avans stays set, so the
        // remainder can be proposed again for another entry.
        lines.gotoBookmark(firstAt);
        {
            db::EditGuard e(lines);
            lines.field(QStringLiteral("Suma")).setAsFloat(rest);
            lines.field(QStringLiteral("VSuma")).setAsFloat(rest);
            lines.field(QStringLiteral("SumDokVal")).setAsFloat(rest);
            e.post();
        }
        {
            QList<core::OperationLine> reposted;
            accounts.setRange({p.Mnum}, {p.Mnum});
            // Each account line takes the full remainder, not a share of it, and the ledger lines
            // are collected in the same pass so both hold the same amount.
            for (accounts.first(); !accounts.eof(); accounts.next()) {
                db::EditGuard e(accounts);
                accounts.field(QStringLiteral("Suma")).setAsFloat(rest);
                e.post();
                core::OperationLine l;
                l.Bsask = accounts.field(QStringLiteral("Bsask")).asString();
                l.Pkodas = departmentText;
                l.Sapoz = int(accounts.field(QStringLiteral("Sapoz")).asInteger());
                l.Rdata = date;
                l.Suma = rest;
                reposted << l;
            }
            accounts.cancelRange();
            core::OperationHeader h = storedHeader(buh1, 5, p.Mnum);
            // Without a stored operation the header has no dates, so the date of the advance is
            // used.
            if (h.Odata.isEmpty()) h.Odata = h.Rdata = date;
            posting.ReplaceOperation(h, reposted, core::HeaderFields::Card);
        }

        // The new payment of the entry.
        const qint64 number = highestNumber(folder_, ddf::mok1::table_) + 1;
        {
            db::EditGuard e(heads, db::EditGuard::Start::Insert);
            heads.field(QStringLiteral("Mnum")).setAsInteger(number);
            // The new payment keeps the date of the advance it came from, not the day of the
            // correction.
            heads.field(QStringLiteral("Mdata")).setValue(date);
            heads.field(QStringLiteral("Odata")).setValue(date);
            heads.field(QStringLiteral("Tpkodas")).setAsInteger(supplier_);
            heads.field(QStringLiteral("Tpav")).setValue(name);
            heads.field(QStringLiteral("Mbud")).setAsInteger(method);
            heads.field(QStringLiteral("Asask")).setValue(fromAccount);
            heads.field(QStringLiteral("Suma")).setAsFloat(p.Suma);
            heads.field(QStringLiteral("VSuma")).setAsFloat(p.Suma);
            heads.field(QStringLiteral("Vkursas")).setAsFloat(1);
            // Nothing of it used yet, as the recalculation writes it.
            heads.field(QStringLiteral("ASuma")).setAsFloat(0);
            heads.field(QStringLiteral("AVsuma")).setAsFloat(0);
            heads.field(QStringLiteral("Pnum")).setValue(pnum);
            heads.field(QStringLiteral("TSask")).setValue(toAccount);
            heads.field(QStringLiteral("Ipoz")).setAsString(QStringLiteral("T"));
            heads.field(QStringLiteral("Tpoz")).setAsString(QStringLiteral("T"));
            heads.field(QStringLiteral("BuhPoz")).setValue(true);
            e.post();
        }
        // One object is both written to the table and passed to paidAmounts, so the two cannot
        // differ.
        PaidLine l;
        l.Mnum = int(number);
        l.Mbud = method;
        l.Gkodas = supplier_;
        l.FaktNr = book_;
        l.Faktd = bookDate;
        l.TfaktNr = bookText;
        l.Pkodas = department;
        l.Mdata = date;
        l.Suma = p.Suma;
        l.VSuma = p.Suma;
        l.SumDokVal = p.Suma;
        l.Bsask = bookAccount;
        l.Istraipsnis = p.Istraipsnis;
        l.Tpoz = QStringLiteral("T");
        {
            db::EditGuard e(lines, db::EditGuard::Start::Insert);
            l.write(lines);
            e.post();
        }
        doc.number = number;
        paidAmounts.add(doc, l);
        QList<core::OperationLine> posted;
        // Both sides carry the same amount, so the operation balances: for 40, the entry's account
        // gets 40 on side 1 and the money account 40 on side 2. The first line also names the
        // money account as its text.
        for (const auto &[account, side, text] :
             {std::tuple<QString, int, QString>{bookAccount, 1, moneyAccount},
              std::tuple<QString, int, QString>{moneyAccount, 2, QString()}}) {
            db::EditGuard e(accounts, db::EditGuard::Start::Insert);
            accounts.field(QStringLiteral("Mnum")).setAsInteger(number);
            accounts.field(QStringLiteral("Bsask")).setAsString(account);
            accounts.field(QStringLiteral("Sapoz")).setAsInteger(side);
            accounts.field(QStringLiteral("Pkodas")).setAsInteger(department);
            accounts.field(QStringLiteral("Suma")).setAsFloat(p.Suma);
            e.post();
            core::OperationLine ol;
            ol.Bsask = account;
            ol.Tekstas = text;
            ol.Pkodas = departmentText;
            ol.Sapoz = side;
            ol.Rdata = date;
            ol.Suma = p.Suma;
            posted << ol;
        }
        core::OperationHeader h;
        h.Dtip = 5;
        h.Dnum = int(number);
        h.Odata = h.Rdata = date;
        // The supplier number, two spaces and the name, cut to 255 characters.
        h.Koment = (QString::number(supplier_) + QStringLiteral("  ") + name).left(255);
        h.Dokumentas = pnum;
        posting.ReplaceOperation(h, posted, core::HeaderFields::Posting);
        // Only splits are listed here. An advance relabelled whole appears in neither list of the
        // result.
        result.newPayments << number;
    }
    save.commit(beforeCommit);
    // Reached only after the commit. A second call then returns at once instead of writing the
    // same payments again.
    proposals_.clear();
    return result;
}

}  // namespace payments
