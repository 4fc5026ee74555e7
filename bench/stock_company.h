// The company the stock and closing benchmarks run on: "make" generates
// (fixed seed) 2,000 stocked goods in 4 departments, 1,000 clients and one
// year (2024.02.01-2025.01.31) of 100,000 documents with 1,000,000 document
// lines: purchase invoices of 25 lines with their lots and purchase-book
// entries, sales invoices of 13 lines issued from the lots first in first
// out (lot links, one account line with a project, an advance used on every
// tenth), receipts paying them (two invoices each, one of them in part) and
// advance receipts, payments of the purchase-book entries, write-offs of 4
// lines and movements of 5 linked to lots; each document with its ledger
// operation; then the lots and the turnovers rebuilt. Included by one
// benchmark program each.
#pragma once

#include "bench/bench_database.h"
#include "bench/process_median.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "ledger/turnover_rebuild.h"
#include "maintenance/closing/stock_lot_rebuild.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

namespace {

// Client codes 1 to 200 are the suppliers and 201 to 1000 the buyers; nothing but the range tells
// them apart. The line counts fit the turn of twenty documents in run(): 2 purchases of 25, 10
// sales of 13, 4 receipts of 2, an advance of 1, a payment of 2, a write-off of 4 and a movement
// of 5 make 200 lines, so 100,000 documents give about 1,000,000 lines.
constexpr int kGoods = 2000, kDepartments = 4, kSuppliers = 200, kBuyers = 800;
constexpr int kDocuments = 100000, kPurchaseLines = 25, kSalesLines = 13, kWriteOffLines = 4, kMovementLines = 5;

QString cb(const QString &folder, const char *table) { return db::Folder::sqlName(folder, QString::fromLatin1(table)); }

// Amounts in cents while generating, so that sums stay exact.
double money(qint64 cents) { return double(cents) / 100.0; }

// One lot still in stock. The kind, number and line name the document line that brought it in:
// kind 1 is a purchase, kind 2 a movement. Sales, write-offs and movements copy these three into
// their own rows, and that is the link back to the lot. What is left falls as take() draws on it;
// the price stays as bought, also after a movement.
struct Lot {
    int kind, number, line, goods;
    int left;
    qint64 priceCents;
};

// A prepared insert of named values, bound in order.
class Insert {
public:
    // The statement is built and prepared once, with one question mark per field, so that each
    // later row costs only binding and execution.
    Insert(const QString &folder, const char *table, const QStringList &fields) : q_(folder), n_(int(fields.size())) {
        QStringList marks;
        for (int i = 0; i < n_; ++i) marks << QStringLiteral("?");
        q_.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(cb(folder, table), fields.join(u','), marks.join(u',')));
    }
    // Binding is by position, counted from 1, so a call must give exactly one value per field, in
    // the order of the field list given to the constructor. For most tables that list stands in
    // run() while the call stands in a document method, so the two must be changed together.
    void operator()(std::initializer_list<QVariant> values) {
        int i = 1;
        for (const QVariant &v : values) q_.bind(i++, v);
        q_.exec();
        ++rows;
    }
    qint64 rows = 0;

private:
    db::Query q_;
    int n_;
};

// An issued invoice kept in memory until its header can be written. The paid amount, in cents,
// takes in both the advance used when the invoice was issued and what a receipt paid later.
struct Sale {
    int number;
    QString date;
    int buyer;
    qint64 total;
    qint64 paid = 0;
};

struct Advance {
    int number;
    QString date;
    int buyer;
    qint64 used = 0;
};

// The debt to a supplier from one purchase, in cents. Its row is written only after the last
// document, when the paid amount is final.
struct Book {
    int number;
    QString date;
    int supplier;
    qint64 total;
    qint64 paid = 0;
};

// Writes the company's documents in date order while keeping the stock and the open debts in
// memory. Purchases add lots, and sales, write-offs and movements draw on them through take();
// receipts and payments walk the lists of sales and purchase debts. Sales invoice headers, advance
// headers and purchase-book rows wait until the loop in run() has ended, because their paid or
// used amounts change until then. The methods share one random sequence, so one more or one fewer
// draw changes every later document that depends on it.
class Generator {
public:
    explicit Generator(const QString &folder) : f_(folder) {}
    void run();
    qint64 documents = 0, lines = 0, ledgerLines = 0;

private:
    // Gives 0 to n - 1, and n must be above zero. The plain remainder is used on the generator's
    // output because that output is fixed by the C++ standard, while the results of the standard
    // distributions may differ between libraries; the same seed thus gives the same company.
    int pick(int n) { return int(random_() % unsigned(n)); }
    void reference();
    void operation(int dtip, int dnum, const QString &date, int dept,
                   std::initializer_list<std::tuple<int, const char *, qint64>> postings);
    void purchase(const QString &date);
    void sale(const QString &date, bool usesAdvance);
    void receipt(const QString &date, bool advance);
    void payment(const QString &date);
    void writeOff(const QString &date);
    void movement(const QString &date);
    // Takes up to `want` of the goods from its lots, oldest first; the lots
    // taken from and the quantities.
    std::vector<std::pair<Lot, int>> take(int goods, int want, bool oneLot = false);

    QString f_;
    std::mt19937 random_{41};
    // Indexed by the goods code itself, hence one element more than there are goods; element 0
    // stays empty. Within a queue the front is the lot that arrived first.
    std::vector<std::deque<Lot>> lots_ = std::vector<std::deque<Lot>>(kGoods + 1);
    std::vector<Sale> sales_;
    std::vector<Book> books_;
    std::vector<Advance> advances_;
    std::deque<int> recentGoods_;  // goods of the last purchases
    // These positions only move forward. An invoice or book entry that has had its turn is not
    // visited again, so the ones paid in half stay open for good.
    size_t nextUnpaidSale_ = 0, nextUnpaidBook_ = 0;
    int purchases_ = 0, receipts_ = 0, payments_ = 0, writeOffs_ = 0, movements_ = 0;
    // Zero means that no advance has been received yet. The three values always describe the last
    // element of advances_, as receipt() sets them together with adding it.
    int lastAdvance_ = 0, lastAdvanceBuyer_ = 0;
    qint64 advanceLeft_ = 0;
    std::unique_ptr<Insert> buh1_, buh2_, pirkim1_, pirkim2_, book_, pard2_, pard3_, pard4_, pard5_, ipl1_, ipl2_,
        mok1_, mok2_, atsnur1_, atsnur2_, pvid1_, pvid2_;
};

void Generator::reference() {
    db::Query q(f_);
    for (int d = 1; d <= kDepartments; ++d)
        q.exec(QStringLiteral("INSERT INTO %1 (Kodas, Pava) VALUES (%2, 'Padalinys %2')").arg(cb(f_, ddf::Padal::table_)).arg(d));
    q.exec(QStringLiteral("INSERT INTO %1 (Lnr, LPav, Poz) VALUES (1, 'Prekės', 'S')").arg(cb(f_, ddf::Lentyna::table_)));
    q.exec(QStringLiteral("INSERT INTO %1 (Kodas, Tipas, Dienos) VALUES ('30', 'N', 30)").arg(cb(f_, ddf::Mter::table_)));
    q.exec(QStringLiteral("INSERT INTO %1 (mkod, bsask) VALUES (1, '2710')").arg(cb(f_, ddf::mokejim::table_)));
    // These are all the accounts that the postings and document rows below name. A posting to
    // another account needs its code added here as well.
    for (const char *a : {"2040", "2410", "2441", "2710", "4430", "4492", "5000", "6000", "6209", "4480"})
        q.exec(QStringLiteral("INSERT INTO %1 (BSASK, SAPAV) VALUES ('%2', 'Sąskaita %2')").arg(cb(f_, ddf::SASK::table_), QLatin1String(a)));
    Insert goods(f_, ddf::prekes::table_, {"PrKodas", "PrPav", "Vienet", "LNr"});
    for (int g = 1; g <= kGoods; ++g) goods({g, QStringLiteral("Prekė %1").arg(g), QStringLiteral("vnt"), 1});
    Insert clients(f_, ddf::Pirktiek::table_, {"Tpkodas", "TPav", "Poztp"});
    for (int c = 1; c <= kSuppliers + kBuyers; ++c) clients({c, QStringLiteral("Klientas %1").arg(c), 1});
}

// Each posting is a side (1 or 2), an account and an amount in cents. Callers must pass amounts
// whose side 1 sum equals the side 2 sum; a purchase, for example, puts net and VAT on side 1 and
// their total on side 2. Document numbers start from 1 for each kind of document, so only dtip and
// dnum together identify an operation.
void Generator::operation(int dtip, int dnum, const QString &date, int dept,
                          std::initializer_list<std::tuple<int, const char *, qint64>> postings) {
    (*buh1_)({dtip, dnum, date, date, QStringLiteral("Dokumentas %1").arg(dnum)});
    int i = 0;
    for (const auto &[side, account, cents] : postings) {
        (*buh2_)({dtip, dnum, side, QString::fromLatin1(account), dept, QString::number(++i), date, money(cents)});
        ++ledgerLines;
    }
}

// May return less than was wanted, or nothing when the goods have run out, and callers must handle
// both. With lots of 3 and 10 left and 5 wanted it returns 3 from the first and 2 from the second;
// with oneLot it stops after the first and returns only 3. The returned lots are copies, so a
// caller may add to the same queue while using them.
std::vector<std::pair<Lot, int>> Generator::take(int goods, int want, bool oneLot) {
    std::vector<std::pair<Lot, int>> out;
    std::deque<Lot> &pool = lots_[size_t(goods)];
    for (size_t i = 0; i < pool.size() && want > 0; ++i) {
        Lot &l = pool[i];
        if (l.left == 0)
            continue;
        // The reference into the queue makes the reduction permanent: a quantity taken once can't
        // be taken by a later document.
        const int q = std::min(want, l.left);
        l.left -= q;
        want -= q;
        out.emplace_back(l, q);
        if (oneLot)
            break;
    }
    while (!pool.empty() && pool.front().left == 0 && pool.size() > 1) pool.pop_front();
    return out;
}

void Generator::purchase(const QString &date) {
    // Supplier and department follow from the number, so they rotate evenly and use up no random
    // draws. Purchase 200 gets supplier 1 and department 1.
    const int n = ++purchases_, supplier = 1 + n % kSuppliers, dept = 1 + n % kDepartments;
    qint64 net = 0;
    for (int e = 1; e <= kPurchaseLines; ++e) {
        const int goods = 1 + pick(kGoods), q = 5 + pick(11);
        // Prices run from 1.00 to 20.95 in steps of 0.05: the highest draw, 399, gives 100 + 1995
        // cents.
        const qint64 price = 100 + 5 * pick(400);
        (*pirkim2_)({n, e, goods, date, QStringLiteral("T"), money(price), q, money(price * q), dept});
        // The same goods may come up twice in one purchase; the line number keeps their lots
        // apart.
        lots_[size_t(goods)].push_back({1, n, e, goods, q, price});
        recentGoods_.push_back(goods);
        // Keeping the last 500 lines, that is 20 purchases, gives sale() goods that are likely to
        // be in stock still.
        if (recentGoods_.size() > 500)
            recentGoods_.pop_front();
        net += price * q;
    }
    // The VAT is cut down to whole cents, and the total is made from the cut amount, so net, VAT
    // and total agree exactly in the ledger.
    const qint64 vat = net * 21 / 100, total = net + vat;
    (*pirkim1_)({n, date, date, supplier, QStringLiteral("30"), QStringLiteral("T-%1").arg(n), dept, money(total),
                 money(vat), money(total), QStringLiteral("T"), n, QStringLiteral("4430")});
    books_.push_back({n, date, supplier, total});
    operation(4, n, date, dept, {{1, "2040", net}, {1, "2441", vat}, {2, "4430", total}});
    lines += kPurchaseLines;
}

void Generator::sale(const QString &date, bool usesAdvance) {
    // An invoice that uses an advance must go to the buyer who paid it. Before the first advance
    // the flag has no effect and the buyer is drawn as usual.
    const int n = int(sales_.size()) + 1, buyer = usesAdvance && lastAdvance_ ? lastAdvanceBuyer_ : kSuppliers + 1 + pick(kBuyers);
    const int dept = 1 + n % kDepartments;
    std::vector<int> chosen;
    qint64 net = 0, cost = 0;
    int e = 0;
    // The limit of 104 tries keeps the search from running on when stock is short; the invoice
    // then simply has fewer lines, which is why the lines are counted by e at the end. Odd tries
    // draw from recentGoods_, which must not be empty, so a purchase has to come before the first
    // sale.
    for (int tries = 0; e < kSalesLines && tries < 8 * kSalesLines; ++tries) {
        // Random goods, or those bought lately when the random ones have
        // nothing left (early in the year).
        const int goods = tries % 2 == 0 ? 1 + pick(kGoods) : recentGoods_[size_t(pick(int(recentGoods_.size())))];
        // Each goods item appears at most once on an invoice. The check comes before take(), since
        // taking first would remove stock that no line accounts for.
        if (std::find(chosen.begin(), chosen.end(), goods) != chosen.end())
            continue;
        const auto taken = take(goods, 1 + pick(5));
        if (taken.empty())
            continue;
        chosen.push_back(goods);
        ++e;
        int q = 0;
        qint64 lineCost = 0;
        // One invoice line may draw on several lots. Each part gets its own link row, tied to the
        // line by e, and the parts add up to the line's quantity and cost.
        for (const auto &[lot, part] : taken) {
            (*pard4_)({n, lot.number, lot.line, goods, part, money(lot.priceCents * part), lot.kind, e});
            q += part;
            lineCost += lot.priceCents * part;
        }
        // The selling price is the first lot's price plus 30 percent, cut to whole cents, while
        // the cost covers all the lots. With 3 taken at 1.00 and 2 at 2.00, the price is 1.30, the
        // sum 6.50 and the cost 7.00, so the line's profit is -0.50.
        const qint64 price = taken.front().first.priceCents * 13 / 10, sum = price * q;
        (*pard2_)({n, e, goods, dept, date, money(price), q, money(sum), money(lineCost), money(sum - lineCost),
                   QStringLiteral("T")});
        net += sum;
        cost += lineCost;
    }
    const qint64 vat = net * 21 / 100, total = net + vat;
    (*pard3_)({n, QStringLiteral("2410"), 1, QString::number(1 + n % 3), date, money(total)});
    sales_.push_back({n, date, buyer, total});
    if (usesAdvance && lastAdvance_ && advanceLeft_ > 0) {
        // At most 200.00 of an advance goes to one invoice, and never more than the invoice total
        // or what is left. An advance of 500.00 against an invoice of 300.00 gives 200.00 and
        // keeps 300.00.
        const qint64 used = std::min({advanceLeft_, total, qint64(20000)});
        (*pard5_)({n, lastAdvance_, money(used), money(used), money(used)});
        advanceLeft_ -= used;
        advances_.back().used += used;
        // The amount counts as already paid, so the receipt that comes to this invoice later
        // collects only the rest.
        sales_.back().paid = used;
    }
    operation(2, n, date, dept,
              {{1, "2410", total}, {2, "5000", net}, {2, "4492", vat}, {1, "6000", cost}, {2, "2040", cost}});
    lines += e;
}

// Pays the two oldest invoices not yet paid: the first in full, the second
// in half (its rest stays open); an advance receipt of 500.00 instead.
void Generator::receipt(const QString &date, bool advance) {
    const int n = ++receipts_;
    if (advance) {
        const int buyer = kSuppliers + 1 + pick(kBuyers);
        // Only the line of the advance receipt is written now. Its header needs the amount used by
        // later sales, so run() writes it from advances_ after the last document.
        advances_.push_back({n, date, buyer});
        (*ipl2_)({n, 1, QStringLiteral("1"), buyer, 0, date, date, 1, QStringLiteral("T"), 500.0, 500.0, 500.0,
                  QStringLiteral("4480")});
        lastAdvance_ = n;
        lastAdvanceBuyer_ = buyer;
        advanceLeft_ = 50000;
        operation(3, n, date, 0, {{1, "2710", 50000}, {2, "4480", 50000}});
        lines += 1;
        return;
    }
    qint64 total = 0;
    int line = 0, buyer = 0;
    for (int k = 0; k < 2 && nextUnpaidSale_ < sales_.size(); ++k) {
        Sale &s = sales_[nextUnpaidSale_++];
        // Both amounts start from what the advance left unpaid. An odd number of cents is cut down
        // when halved: 121.01 open gives a payment of 60.50.
        const qint64 amount = k == 0 ? s.total - s.paid : (s.total - s.paid) / 2;
        if (amount <= 0)
            continue;
        s.paid += amount;
        total += amount;
        // The two invoices may belong to different buyers; each line names its own, and the header
        // takes the one of the last line.
        buyer = s.buyer;
        (*ipl2_)({n, 1, QString::number(++line), s.buyer, s.number, s.date, date, 0, QStringLiteral("T"), money(amount),
                  money(amount), money(amount), QStringLiteral("2410")});
    }
    (*ipl1_)({n, 1, date, date, buyer, QStringLiteral("T"), money(total), 0, 0.0, 0.0});
    operation(3, n, date, 0, {{1, "2710", total}, {2, "2410", total}});
    lines += line;
}

void Generator::payment(const QString &date) {
    const int n = ++payments_;
    qint64 total = 0;
    int line = 0, supplier = 0;
    for (int k = 0; k < 2 && nextUnpaidBook_ < books_.size(); ++k) {
        Book &b = books_[nextUnpaidBook_++];
        // The whole total is still owed here, because payment() visits each book entry once and
        // nothing else pays it.
        const qint64 amount = k == 0 ? b.total : b.total / 2;
        b.paid += amount;
        total += amount;
        supplier = b.supplier;
        (*mok2_)({n, 1, QString::number(++line), b.supplier, b.number, QStringLiteral("T-%1").arg(b.number), b.date,
                  date, 0, QStringLiteral("T"), money(amount), money(amount), money(amount), QStringLiteral("4430")});
    }
    (*mok1_)({n, 1, date, date, supplier, QStringLiteral("T"), money(total), 0, 0.0, 0.0});
    operation(5, n, date, 0, {{1, "4430", total}, {2, "2710", total}});
    lines += line;
}

void Generator::writeOff(const QString &date) {
    const int n = ++writeOffs_, dept = 1 + n % kDepartments;
    qint64 total = 0;
    // The line number grows only when something was taken, so the document always has four lines.
    // There is no limit on the tries: some goods must still be in stock when this is called.
    for (int e = 1; e <= kWriteOffLines;) {
        const int goods = 1 + pick(kGoods);
        // A write-off row has room for one lot only, hence the single-lot request. The quantity
        // may come out smaller than the 1 to 3 asked for, so the sum uses what was really taken.
        const auto taken = take(goods, 1 + pick(3), true);
        if (taken.empty())
            continue;
        const auto &[lot, q] = taken.front();
        const qint64 sum = lot.priceCents * q;
        (*atsnur2_)({n, date, e, goods, q, money(lot.priceCents), money(sum), QStringLiteral("T"), lot.number, lot.line,
                     lot.kind});
        total += sum;
        ++e;
    }
    (*atsnur1_)({n, date, QStringLiteral("T"), dept, money(total)});
    operation(8, n, date, dept, {{1, "6209", total}, {2, "2040", total}});
    lines += kWriteOffLines;
}

// Each line moves part of one lot to the next department; the receiving
// lots can be sold later.
void Generator::movement(const QString &date) {
    // Sender and receiver are neighbours in a ring of four, so they always differ: movement 3 goes
    // from department 4 to department 1.
    const int n = ++movements_, from = 1 + n % kDepartments, to = 1 + (n + 1) % kDepartments;
    qint64 total = 0;
    std::vector<int> chosen;
    for (int e = 1; e <= kMovementLines;) {
        const int goods = 1 + pick(kGoods);
        if (std::find(chosen.begin(), chosen.end(), goods) != chosen.end())
            continue;
        const auto taken = take(goods, 1 + pick(5), true);
        if (taken.empty())
            continue;
        chosen.push_back(goods);
        const auto &[lot, q] = taken.front();
        const qint64 sum = lot.priceCents * q;
        (*pvid2_)({n, e, goods, date, money(lot.priceCents), q, money(sum), QStringLiteral("T"), lot.number,
                   lot.line, lot.kind});
        // The quantity just taken comes back as a new lot of kind 2, so the stock in total stays
        // the same. It joins the end of the queue with its old price, and whatever later draws on
        // it links to this movement line and not to the purchase.
        lots_[size_t(goods)].push_back({2, n, e, goods, q, lot.priceCents});
        total += sum;
        ++e;
    }
    (*pvid1_)({n, date, QStringLiteral("T"), money(total), 0, to, from});
    // Both sides post to the same account, since a movement changes neither the value of the stock
    // nor any debt.
    operation(6, n, date, 0, {{1, "2040", total}, {2, "2040", total}});
    lines += kMovementLines;
}

void Generator::run() {
    // One transaction spans the reference data, all documents and the late headers; the commit
    // comes after the last of them.
    db::Transaction tx;
    reference();
    using L = QStringList;
    // The field lists below set the order in which the document methods pass their values. A
    // column added, removed or moved here needs the same change in each call of that insert.
    buh1_ = std::make_unique<Insert>(f_, ddf::Buh1::table_, L{"Dtip", "Dnum", "Odata", "Rdata", "Koment"});
    buh2_ = std::make_unique<Insert>(f_, ddf::buh2::table_, L{"Dtip", "Dnum", "Sapoz", "Bsask", "Pkodas", "Tekstas", "Rdata", "Suma"});
    pirkim1_ = std::make_unique<Insert>(f_, ddf::pirkim1::table_,
                                        L{"FaktNr", "FaktD", "Odata", "TpKodas", "MTerm", "TFaktNr", "PKodas", "Suma",
                                          "PVMsu", "Vsuma", "TPoz", "PKnyga", "BSask"});
    pirkim2_ = std::make_unique<Insert>(f_, ddf::pirkim2::table_,
                                        L{"FaktNr", "EilNr", "PrKodas", "FaktD", "TPoz", "PrKaina", "PrKiekis", "PrSuma", "Pkodas"});
    book_ = std::make_unique<Insert>(f_, ddf::pirknyg1::table_,
                                     L{"FaktNr", "FaktD", "OData", "TpKodas", "TFaktNr", "BSask", "Suma", "PVMSu", "Vsuma",
                                       "MTerm", "ASuma", "Vapsuma", "APoz", "TPoz", "PKodas"});
    pard2_ = std::make_unique<Insert>(f_, ddf::pard2::table_,
                                      L{"FaktNr", "EilNr", "PrKodas", "PKodas", "FaktD", "Kaina", "PrKiekis", "PrSuma",
                                        "Savik", "Pelnas", "TPoz"});
    pard3_ = std::make_unique<Insert>(f_, ddf::pard3::table_, L{"FaktNr", "Bsask", "Sapoz", "Projekt", "FaktD", "Suma"});
    pard4_ = std::make_unique<Insert>(f_, ddf::pard4::table_,
                                      L{"Faktnr", "Pirknr", "Eilnr", "Prkodas", "Prkiekis", "Prsuma", "Dtipas", "EilNr2"});
    pard5_ = std::make_unique<Insert>(f_, ddf::pard5::table_, L{"FaktNr", "MokNr", "Suma", "Vsuma", "SumMokVal"});
    ipl1_ = std::make_unique<Insert>(f_, ddf::ipl1::table_,
                                     L{"Mnum", "Mbud", "Mdata", "Odata", "Tpkodas", "Tpoz", "Suma", "Avans", "ASuma", "AVsuma"});
    ipl2_ = std::make_unique<Insert>(f_, ddf::ipl2::table_,
                                     L{"Mnum", "Mbud", "Pnum", "Gkodas", "FaktNr", "Faktd", "Mdata", "Avans", "Tpoz", "Suma",
                                       "VSuma", "SumDokVal", "Bsask"});
    mok1_ = std::make_unique<Insert>(f_, ddf::mok1::table_,
                                     L{"Mnum", "Mbud", "Mdata", "Odata", "Tpkodas", "Tpoz", "Suma", "Avans", "ASuma", "AVsuma"});
    mok2_ = std::make_unique<Insert>(f_, ddf::mok2::table_,
                                     L{"Mnum", "Mbud", "Pnum", "Gkodas", "FaktNr", "TfaktNr", "Faktd", "Mdata", "Avans", "Tpoz",
                                       "Suma", "VSuma", "SumDokVal", "Bsask"});
    atsnur1_ = std::make_unique<Insert>(f_, ddf::Atsnur1::table_, L{"Nr", "Data", "Tpoz", "Pkodas", "Suma"});
    atsnur2_ = std::make_unique<Insert>(f_, ddf::atsnur2::table_,
                                        L{"Nr", "Data", "EilNr", "Prkodas", "Prkiekis", "PrKaina", "PrSuma", "Tpoz", "FaktNr",
                                          "FaktEilNr", "Dtipas"});
    pvid1_ = std::make_unique<Insert>(f_, ddf::Pvid1::table_, L{"Nr", "Data", "Tpoz", "Suma", "Rpoz", "Gavejas", "Siuntejas"});
    pvid2_ = std::make_unique<Insert>(f_, ddf::pvid2::table_,
                                      L{"Nr", "Eilnr", "Prkodas", "Data", "Kaina", "Prkiekis", "Prsuma", "Tpoz", "FaktNr",
                                        "FaktEilnr", "Dtipas"});
    // Twenty documents in turn: 2 purchases, 10 sales (every tenth using
    // the last advance), 5 receipts (one an advance), a payment, a write-off
    // and a movement.
    static const char kTurn[] = "PSSRSRSSRSPSRSSRSYWM";
    const QDate start(2024, 2, 1);
    int sales = 0;
    // The self-check's company: 2,000 documents over the same year.
    const int count = bench::Sized(kDocuments, 2000);
    for (int i = 0; i < count; ++i) {
        // Spreads the documents evenly over the 366 days from 2024.02.01 to 2025.01.31, whatever
        // their count. Of 100,000 documents, number 50,000 falls on day 183, 2024.08.02, and the
        // last on day 365. Dates never go back, so the lots and open invoices queue up in date
        // order.
        const QString date = db::dateToText(start.addDays(int(qint64(i) * 366 / count)));
        const int slot = i % 20;
        switch (kTurn[slot]) {
        case 'P': purchase(date); break;
        // The tenth sale falls at slot 16 of each turn and the advance at slot 3, so every advance
        // is used by a sale of the same turn before the next one replaces it.
        case 'S': sale(date, ++sales % 10 == 0); break;
        case 'R': receipt(date, slot == 3); break;
        case 'Y': payment(date); break;
        case 'W': writeOff(date); break;
        case 'M': movement(date); break;
        }
        ++documents;
    }
    // The paid amounts as the receipts and payments left them.
    Insert pard1(f_, ddf::pard1::table_,
                 {"FaktNr", "FaktD", "OData", "TpKodas", "BSask", "MTerm", "Suma", "Vsuma", "PVMSu", "ASuma", "Vapsuma",
                  "APoz", "TPoz", "Avans"});
    // The VAT is worked back from the total as 21/121 and comes out the same as at issue: a net of
    // 1.01 had VAT 0.21 and total 1.22, and 122 * 21 / 121 gives 21 cents again. The mark "A" is
    // set only on invoices paid in full; the others get a null.
    for (const Sale &s : sales_)
        pard1({s.number, s.date, s.date, s.buyer, QStringLiteral("2410"), QStringLiteral("30"), money(s.total),
               money(s.total), money(s.total * 21 / 121), money(s.paid), money(s.paid),
               s.paid >= s.total ? QVariant(QStringLiteral("A")) : QVariant(), QStringLiteral("T"), 0});
    // Advances share the number sequence of the ordinary receipts, whose headers receipt() wrote
    // itself, so these rows fill the numbers it left out.
    for (const Advance &a : advances_)
        (*ipl1_)({a.number, 1, a.date, a.date, a.buyer, QStringLiteral("T"), 500.0, 1, money(a.used), money(a.used)});
    // The department is derived from the number by the same formula as in purchase(), and the two
    // must stay alike.
    for (const Book &b : books_)
        (*book_)({b.number, b.date, b.date, b.supplier, QStringLiteral("T-%1").arg(b.number), QStringLiteral("4430"),
                  money(b.total), money(b.total * 21 / 121), money(b.total), QStringLiteral("30"), money(b.paid),
                  money(b.paid), b.paid >= b.total ? QVariant(QStringLiteral("A")) : QVariant(), QStringLiteral("T"),
                  1 + b.number % kDepartments});
    tx.commit();
    std::printf("%d purchases, %zu sales, %d receipts, %d payments, %d write-offs, %d movements\n", purchases_,
                sales_.size(), receipts_, payments_, writeOffs_, movements_);
}

int make(const QString &root) {
    QDir().mkpath(root);
    core::ScriptedPrompter quiet;
    const QString folder = bench::CreateCompanyInProgramFolder(root, quiet);
    QElapsedTimer clock;
    clock.start();
    Generator g(folder);
    g.run();
    std::printf("documents written in %.1f s: %lld documents, %lld document lines, %lld ledger lines\n",
                clock.nsecsElapsed() / 1e9, g.documents, g.lines, g.ledgerLines);
    QTemporaryDir work;
    clock.restart();
    // The generator kept its lots only in memory, so the stock lots are built here from the
    // committed documents. Each stage restarts the clock and is timed on its own.
    const closing::StockLotRebuildResult lots = closing::RecalculateStockLots({folder, work.path(), QString()});
    std::printf("lots rebuilt in %.1f s: %lld lots, %lld problems\n", clock.nsecsElapsed() / 1e9, lots.lots,
                qint64(lots.problems.size()));
    clock.restart();
    ledger::RecalculateLedgerBalances(nullptr, folder);
    std::printf("turnovers rebuilt in %.1f s\n", clock.nsecsElapsed() / 1e9);
    return 0;
}

}  // namespace
