/*
 * Turns the records read by ImportDvtClientsAndRecords into purchase invoices, sales invoices,
 * payments and receipts with their account rows, ledger operations and stock lots. ImportDvt asks
 * Present whether a record is in the data already, then Former::form checks it, and takes numbers
 * and writes rows once no reason against it is left. After form come flush and documentKept, or
 * documentRefused or documentDropped when it fails; batchEnding must run before a batch's commit
 * and batchDropped after its rollback. New counter values follow the same path: they wait with the
 * document, join the batch when it is kept, and reach the settings tables at the batch's end.
 */
#include "exchange/imports/dvt_documents.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/posting_batch.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "ddf/rows/ipl1.h"
#include "ddf/rows/ipl2.h"
#include "ddf/rows/mok1.h"
#include "documents/amounts.h"
#include "documents/batched_saves.h"
#include "documents/numbering.h"
#include "exchange/imports/import_writer.h"
#include "exchange/imports/text_records.h"
#include "payments/paid_amounts.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "stock/lot.h"
#include "stock/lot_engine.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <cmath>
#include <optional>

namespace exchange {

// Named, not anonymous: the unity batch holds the other imports' helpers.
namespace dvtdoc {

QString nm(const char *name) { return QString::fromLatin1(name); }

// The field's position in a row appended by the table's fast path (the row
// a post would store, without moving the cursor onto it); a field the table
// lacks throws as its assignment would.
int fieldAt(db::Table &t, const char *name) {
    const int at = t.fieldPos(nm(name));
    if (at < 0) t.field(nm(name));
    return at;
}

// Field positions in the run's open tables, each name looked up once.
class FieldPositions {
public:
    int at(db::Table &t, const char *name) {
        // The key is two addresses, not the text of the name. So a table must stay at its address
        // while this object is used, and names should be lasting constants; the same name at
        // another address is just looked up again.
        const std::pair<const db::Table *, const char *> key{&t, name};
        const auto known = at_.find(key);
        if (known != at_.end()) return known->second;
        const int pos = fieldAt(t, name);
        at_.emplace(key, pos);
        return pos;
    }

private:
    std::map<std::pair<const db::Table *, const char *>, int> at_;
};

// The reasons a record is refused; thrown only before anything of the
// record is written (a batch's documents are written without a savepoint
// each until one fails).
struct Refusal {
    // Not derived from std::exception, so ImportDvt can tell it by type from a failure in the
    // middle of writing and treat the two differently.
    QStringList reasons;
};

// The dictionaries of the run, opened once on their look-up indexes. What
// was looked up is remembered inside one write transaction only (forget()
// before its commit: another program may change the dictionaries between
// batches); the forming writes none of these tables.
class Lookups {
public:
    explicit Lookups(const QString &folder)
        : accounts_(folder, nm(ddf::SASK::table_)), clients_(folder, nm(ddf::Pirktiek::table_)),
          goods_(folder, nm(ddf::prekes::table_)), groups_(folder, nm(ddf::Lentyna::table_)),
          codes_(folder, nm(ddf::ImportDVTPrekKod::table_)), methods_(folder, nm(ddf::mokejim::table_)) {
        for (db::Table *t : {&accounts_, &clients_, &goods_, &groups_, &codes_, &methods_}) t->open(db::OpenMode::ReadOnly);
    }
    bool account(const QString &a) {
        // A blank account counts as missing without a look-up, which lets callers pass on whatever
        // clientAccount returned.
        if (a.trimmed().isEmpty()) return false;
        const auto known = knownAccounts_.constFind(a);
        if (known != knownAccounts_.cend()) return *known;
        const bool there = accounts_.findKey({a});
        knownAccounts_.insert(a, there);
        return there;
    }
    // Gives an empty text both for a missing client and for a client without the account. The
    // callers test the result with account() and then fall back to the company's account.
    QString clientAccount(int client, const char *field) {
        // The field name is part of the key because one client gives Ksask1 for sales and receipts
        // and Ksask2 for purchases and payments.
        const QString key = QString::number(client) + QLatin1Char('|') + QLatin1String(field);
        const auto known = knownClientAccounts_.constFind(key);
        if (known != knownClientAccounts_.cend()) return *known;
        const QString account = clients_.findKey({client}) ? clients_.field(nm(field)).asString() : QString();
        knownClientAccounts_.insert(key, account);
        return account;
    }
    std::optional<DvtCode> code(const QString &source) {
        const auto known = knownCodes_.constFind(source);
        if (known != knownCodes_.cend()) return *known;
        // A miss is remembered too, so an unknown code repeated through the file is searched for
        // once in a transaction.
        const std::optional<DvtCode> c = readCode(source);
        knownCodes_.insert(source, c);
        return c;
    }
    // The goods' group, or none when the goods are missing.
    struct Group {
        QString purchase, sales;
        bool stocked = false;
    };
    std::optional<Group> goodsGroup(int goods) {
        const auto known = knownGroups_.constFind(goods);
        if (known != knownGroups_.cend()) return *known;
        const std::optional<Group> g = readGoodsGroup(goods);
        knownGroups_.insert(goods, g);
        return g;
    }
    struct Method {
        QString money, header;
    };
    std::optional<Method> method(const QString &code) {
        double read = 0;
        // Text that is no whole number is no payment method; the rest works on the number, which
        // is also the key of the table and of the memory.
        if (!core::ReadFileField(code, core::FileNumberRule::whole(), &read)) return std::nullopt;
        const int m = int(read);
        const auto known = knownMethods_.constFind(m);
        if (known != knownMethods_.cend()) return *known;
        std::optional<Method> found;
        // The first account is the one the money moves on in the account rows and the ledger; the
        // second goes into the document's header.
        if (methods_.findKey({m}))
            found = Method{methods_.field(nm(ddf::mokejim::bsask)).asString(), methods_.field(nm(ddf::mokejim::asask)).asString()};
        knownMethods_.insert(m, found);
        return found;
    }
    void forget() {
        knownAccounts_.clear();
        knownClientAccounts_.clear();
        knownCodes_.clear();
        knownGroups_.clear();
        knownMethods_.clear();
    }

private:
    std::optional<DvtCode> readCode(const QString &source) {
        namespace F = ddf::ImportDVTPrekKod;
        if (source.isEmpty() || !codes_.findKey({source})) return std::nullopt;
        DvtCode c;
        c.goods = int(codes_.field(nm(F::PrKodas)).asInteger());
        c.Dsask1 = codes_.field(nm(F::Dsask1)).asString();
        c.Ksask1 = codes_.field(nm(F::Ksask1)).asString();
        c.Dsask2 = codes_.field(nm(F::Dsask2)).asString();
        c.Ksask2 = codes_.field(nm(F::Ksask2)).asString();
        c.Istraipsnis = codes_.field(nm(F::Istraipsnis)).asString();
        c.Projekt = int(codes_.field(nm(F::Projekt)).asInteger());
        c.Objekt = int(codes_.field(nm(F::Objekt)).asInteger());
        return c;
    }
    std::optional<Group> readGoodsGroup(int goods) {
        // No value means that the goods are missing. Goods whose group is missing give a Group
        // with empty accounts instead, which checkAccount refuses later unless a purchase code
        // brings its own account.
        if (!goods_.findKey({goods})) return std::nullopt;
        Group g;
        const int group = int(goods_.field(nm(ddf::prekes::LNr)).asInteger());
        if (groups_.findKey({group})) {
            g.purchase = groups_.field(nm(ddf::Lentyna::PirkSa)).asString();
            g.sales = groups_.field(nm(ddf::Lentyna::PardSa)).asString();
            // The group is stocked when its Poz is the letter S, in either case and with blanks
            // around it ignored. A purchase of such goods also receives a lot.
            g.stocked = groups_.field(nm(ddf::Lentyna::Poz)).asString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
        }
        return g;
    }

    db::Table accounts_, clients_, goods_, groups_, codes_, methods_;
    QHash<QString, bool> knownAccounts_;
    QHash<QString, QString> knownClientAccounts_;
    QHash<QString, std::optional<DvtCode>> knownCodes_;
    QHash<int, std::optional<Group>> knownGroups_;
    QHash<int, std::optional<Method>> knownMethods_;
};

// A settings record's posting start and counters.
struct Counters {
    QString postFrom;
    qint64 invoice = 0, book = 0, payment = 0;
};
// t: the run's cursor on PIRKSASK.DB or PARDSASK.DB.
Counters readCounters(db::Table &t, bool purchases) {
    Counters c;
    t.first();
    // An empty settings table leaves the counters at 0, so numbering starts from 1, and leaves
    // postFrom empty, which sorts before any date, so documents of every date are posted.
    if (t.eof()) return c;
    c.postFrom = t.field(QStringLiteral("Fdata")).asString().trimmed();
    c.invoice = t.field(QStringLiteral("Faktnr")).asInteger();
    c.payment = t.field(QStringLiteral("Moknr")).asInteger();
    // The book counter is read for purchases alone; for sales it stays 0 and is not used.
    if (purchases) c.book = t.field(nm(ddf::PIRKSASK::Knygnr)).asInteger();
    return c;
}

// Hands one operation to the posting batch. The types are 4 for a purchase, 2 for a sale, 5 for a
// payment and 3 for a receipt, the same values the forming gives to free() when the document
// posts.
void post(core::PostingBatch &posting, int type, int number, const QString &date, const DvtDocumentRecord &r,
          const QList<core::OperationLine> &lines) {
    core::OperationHeader h;
    h.Dtip = type;
    h.Dnum = number;
    h.Odata = date;
    h.Rdata = date;
    // Client 12 named "Alfa" gives the comment "12  Alfa", cut to 255 characters.
    h.Koment = (QString::number(r.client) + QStringLiteral("  ") + r.clientName).left(255);
    h.Dokumentas = r.fields.at(2);
    posting.ReplaceOperation(h, lines);
}

// Lives for the whole run and across its transactions: open tables and field positions are kept,
// while counters, numbers and dictionary answers are dropped with each batch. Each document is
// checked completely before its first row is written.
class Former {
public:
    Former(const QString &folder, const DvtOptions &options)
        : folder_(folder), options_(options), lk_(folder), rows_(folder), posting_(folder),
          bookNumbers_(folder, {folder, nm(ddf::pirknyg1::table_), QString(), {}, nm(ddf::pirknyg1::FaktNr)}),
          purchaseNumbers_(folder, {folder, nm(ddf::pirkim1::table_), QString(), {}, nm(ddf::pirkim1::FaktNr)}),
          saleNumbers_(folder, {folder, nm(ddf::pard1::table_), QString(), {}, nm(ddf::pard1::FaktNr)}),
          paymentNumbers_(folder, {folder, nm(ddf::mok1::table_), QString(), {}, nm(ddf::mok1::Mnum)}),
          receiptNumbers_(folder, {folder, nm(ddf::ipl1::table_), QString(), {}, nm(ddf::ipl1::Mnum)}),
          bookCounter_(folder, nm(ddf::PIRKSASK::table_), nm(ddf::PIRKSASK::Knygnr)),
          purchaseCounter_(folder, nm(ddf::PIRKSASK::table_), nm(ddf::PIRKSASK::Faktnr)),
          paymentCounter_(folder, nm(ddf::PIRKSASK::table_), nm(ddf::PIRKSASK::Moknr)),
          saleCounter_(folder, nm(ddf::PARDSASK::table_), nm(ddf::PARDSASK::Faktnr)),
          receiptCounter_(folder, nm(ddf::PARDSASK::table_), nm(ddf::PARDSASK::Moknr)), accountRows_(rows_) {
        for (DocumentNumbers *n : {&bookNumbers_, &purchaseNumbers_, &saleNumbers_, &paymentNumbers_, &receiptNumbers_})
            n->keepHighest();
    }

    // Names of the tables written, announced by ImportDvt after the last commit. A rollback does
    // not take names out again, so a table may be announced though its changes were undone.
    QSet<QString> touched;

    // Checks the record and writes its document inside the open save; a
    // Refusal before anything is written.
    void form(DvtDocumentRecord &r, QString *formed) {
        const QString kind = r.fields.at(0);
        // The date is read once here, and the forming methods get the converted text; they do not
        // go back to the field of the record.
        const std::optional<QString> date = readDate(r.fields.at(1));
        if (!date) throw Refusal{{QStringLiteral("Klaidinga data: ") + r.fields.at(1)}};
        // Kinds 1, 3 and 2 are named and whatever else comes is formed as a receipt, so the
        // records must arrive with the kinds 1 to 4.
        if (kind == QLatin1String("1")) *formed = purchase(r, *date);
        else if (kind == QLatin1String("3")) *formed = sale(r, *date);
        else if (kind == QLatin1String("2")) *formed = payment(r, *date);
        else *formed = receipt(r, *date);
    }
    // The document's account rows written, and with a savepoint of its own
    // its turnovers (else they wait for the batch's end: one write a
    // turnover row for the whole batch).
    void flush(bool savepoint) {
        // Runs for every document, with or without a savepoint, because accountRows_ holds the
        // rows of a single document.
        accountRows_.flush();
        if (savepoint) posting_.flush();
    }
    // The document's savepoint released: its counters count for the batch.
    void documentKept() {
        for (const Raise &r : documentRaises_) {
            // The optional is filled at this point, since each forming method calls counters() for
            // its side before it raises anything.
            Counters &held = *(r.purchases ? purchaseCounters_ : saleCounters_);
            // The next document of the batch starts searching from this value: after a kept number
            // 11 the held counter is 11 and the next search begins at 12, though the settings
            // table is still unchanged.
            held.*r.field = std::max(held.*r.field, r.number);
            // One entry for each counter with its highest number, so the batch's end raises a
            // counter once however many documents used it.
            auto top = std::find_if(raised_.begin(), raised_.end(), [&r](const auto &c) { return c.first == r.counter; });
            if (top == raised_.end()) raised_.push_back({r.counter, r.number});
            else top->second = std::max(top->second, r.number);
        }
        documentRaises_.clear();
    }
    // The document refused before anything of it was written.
    void documentRefused() {
        // posting_ is left alone on purpose: it may hold turnovers of earlier documents of this
        // batch that wait for its end, and a document refused at this stage has added nothing to
        // it.
        accountRows_.discard();
        documentRaises_.clear();
    }
    // The document rolled back (in its own savepoint): nothing of it is held.
    void documentDropped() {
        accountRows_.discard();
        // Here the waiting turnovers can go. With savepoints the earlier documents have flushed
        // theirs already, and without them the whole batch is lost and formed again.
        posting_.discard();
        documentRaises_.clear();
    }
    // The batch rolled back unfinished: nothing of it is held.
    void batchDropped() {
        documentDropped();
        forget();
    }
    // Inside the batch's transaction before its commit: the counters its
    // documents raised written once; whatever happens, everything the batch
    // remembered is forgotten (a lost batch leaves nothing to later ones).
    void batchEnding() {
        // The destructor forgets even when the flush or a counter write below throws, so no
        // remembered value of a failed batch reaches the next one.
        struct Forget {
            Former &f;
            ~Forget() { f.forget(); }
        } forget{*this};
        posting_.flush();
        // Written inside the transaction, so the counters and the documents that used the numbers
        // are committed or lost together.
        for (const auto &[counter, number] : raised_) counter->raise(number);
    }

private:
    void forget() {
        raised_.clear();
        documentRaises_.clear();
        purchaseCounters_.reset();
        saleCounters_.reset();
        lk_.forget();
        // Numbers taken by a lost batch are free again, and other programs may take numbers
        // between two batches, so the search must start afresh.
        for (DocumentNumbers *n : {&bookNumbers_, &purchaseNumbers_, &saleNumbers_, &paymentNumbers_, &receiptNumbers_})
            n->forget();
    }
    // The settings record's counters as the batch stands: read once in its
    // transaction, raised by the documents it kept.
    const Counters &counters(bool purchases) {
        // The callers copy the result, which keeps the value they started from even after
        // documentKept has raised the held one.
        std::optional<Counters> &held = purchases ? purchaseCounters_ : saleCounters_;
        if (!held) held = readCounters(table(purchases ? ddf::PIRKSASK::table_ : ddf::PARDSASK::table_), purchases);
        return *held;
    }
    // The counter raised to the number once the document is kept.
    void raise(TableCounter &counter, bool purchases, qint64 Counters::*field, qint64 number) {
        // Nothing changes yet: a document that fails after this call leaves the batch's counters
        // as they were.
        documentRaises_.push_back({&counter, purchases, field, number});
    }

    // The numbers of a record (line and field named when refused); an empty one is 0.
    static double plainAmount(int line, int field, const QString &text, QStringList &why) {
        return number(line, field, text, core::FileNumberRule().zeroWhenEmpty(), why);
    }
    double purchaseAmount(int line, int field, const QString &text, QStringList &why) const {
        // Purchases follow the decimal separator chosen in the options; sales, payments and
        // receipts use plainAmount and the default rule.
        return number(line, field, text, dvtPurchaseRule(options_.decimalSeparator).zeroWhenEmpty(), why);
    }
    static int wholeNumber(int line, int field, const QString &text, QStringList &why) {
        return int(number(line, field, text, core::FileNumberRule::whole().zeroWhenEmpty(), why));
    }
    static double number(int line, int field, const QString &text, const core::FileNumberRule &rule, QStringList &why) {
        double v = 0;
        if (core::ReadFileField(text, rule, &v)) return v;
        // A bad value adds its reason and gives 0, so the checks go on and one refusal lists all
        // bad numbers. The 0 must not be used, which is why the callers test the reasons before
        // writing.
        why << core::FileNumberRefusal(line, QString::number(field), text);
        return 0;
    }
    // "Klaidinga sąskaita: " when the account is not in the chart.
    bool checkAccount(const QString &account, QStringList &why) {
        // Returns the outcome as well as noting the reason, so that callers can leave out the
        // second account of a pair when the first has failed.
        if (lk_.account(account)) return true;
        why << QStringLiteral("Klaidinga sąskaita: ") + account;
        return false;
    }

    QString purchase(const DvtDocumentRecord &r, const QString &date) {
        namespace B = ddf::pirknyg1;
        namespace I = ddf::pirkim1;
        const QStringList &f = r.fields;
        const core::CompanySettings &cs = core::companySettings();
        QStringList why;
        QString credit = f.at(4), vatAccount = f.at(8), debit;
        // The supplier's account comes from the record, else from the client's Ksask2, else from
        // the company settings. An account set in the purchase code replaces that choice below.
        if (!lk_.account(credit)) credit = lk_.clientAccount(r.client, ddf::Pirktiek::Ksask2);
        if (!lk_.account(vatAccount)) vatAccount = cs.purchaseAccounts[1];
        if (!lk_.account(credit)) credit = cs.purchaseAccounts[0];
        DvtCode code;
        bool stocked = false;
        if (const std::optional<DvtCode> c = lk_.code(f.at(6))) {
            code = *c;
            if (const auto g = lk_.goodsGroup(code.goods)) {
                // The goods' group gives the debit account for the moment; a code with its own
                // Dsask1 overrides it, which also covers a group without an account.
                debit = g->purchase;
                stocked = g->stocked;
            } else {
                why << QStringLiteral("Klaidingas prekės kodas: ") + QString::number(code.goods);
            }
        } else {
            why << QStringLiteral("Sąskaitos kodui: ") + f.at(6) + QStringLiteral(" nenurodytas prekės kodas.");
        }
        if (!code.Ksask1.isEmpty()) credit = code.Ksask1;
        if (!code.Dsask1.isEmpty()) debit = code.Dsask1;
        // Accounts are checked when the code and the goods were found, and the debit account when
        // the credit one held. A wrong code is thus reported as such, without further messages
        // about accounts that follow from it.
        if (why.isEmpty() && checkAccount(credit, why)) checkAccount(debit, why);
        // The additional pair of accounts counts when both are given; one of them alone is
        // ignored.
        const bool extra = !code.Dsask2.isEmpty() && !code.Ksask2.isEmpty();
        if (why.isEmpty() && extra && checkAccount(code.Ksask2, why)) checkAccount(code.Dsask2, why);
        // Messages number the fields from 1 and the list from 0, so field 8 is f.at(7). The two
        // numbers must be changed together.
        const double amount = documents::round2(purchaseAmount(r.line, 8, f.at(7), why));
        const double vat = documents::round2(purchaseAmount(r.line, 10, f.at(9), why));
        const int department = wholeNumber(r.line, 18, f.at(17), why);
        // The last place for a refusal. Numbers are taken and rows written below, and ImportDvt
        // handles a Refusal as a document that wrote nothing.
        if (!why.isEmpty()) throw Refusal{why};

        const Counters c = counters(true);
        // A comparison of texts, which orders days correctly because dates are held as yyyy.mm.dd.
        // A document dated on the starting day itself is posted.
        const bool posts = c.postFrom <= date;
        bool moved = false;
        // The ledger operation is filed under the book number, so the operation type is given here
        // when the document posts.
        const int book = int(bookNumbers_.free(c.book + 1, posts ? 4 : 0, &moved));
        // The invoice number names no ledger operation, hence type 0 whether the document posts or
        // not.
        const int invoice = int(purchaseNumbers_.free(c.invoice + 1, 0));
        const QString today = core::systemDateText(core::today());
        // Both parts are rounded before they are added, so the credit side equals the sum of the
        // debit rows to the cent: 100.00 and 21.00 give 121.00.
        const double total = documents::round2(amount + vat);
        {
            db::Table &t = table(B::table_);
            // One slot for each field of the table; fields not named below stay invalid variants.
            // The lambda finds a slot by the table and the name, so each block needs its own.
            QVariantList row(t.fieldCount());
            auto set = [&](const char *name, const QVariant &v) { row[positions_.at(t, name)] = v; };
            set(B::FaktNr, book);
            set(B::FaktD, date);
            set(B::TPoz, QStringLiteral("T"));
            set(B::TpKodas, r.client);
            set(B::TPav, r.clientName);
            set(B::OData, date);
            set(B::TFaktNr, f.at(2));
            set(B::VKodas, 0);
            set(B::BSask, credit);
            set(B::KData, today);
            set(B::Vkursas, 1);
            set(B::Vkiekis, 1);
            set(B::PKodas, department);
            set(B::BuhPoz, posts);
            set(B::Suma, total);
            set(B::PVMSu, vat);
            set(B::Vsuma, total);
            t.appendRecord(row);
        }
        {
            // The invoice stores the amount without VAT in Suma and Vsuma, while the purchase book
            // row above stores the total. PKnyga ties the two together.
            db::Table &t = table(I::table_);
            QVariantList row(t.fieldCount());
            auto set = [&](const char *name, const QVariant &v) { row[positions_.at(t, name)] = v; };
            set(I::FaktNr, invoice);
            set(I::FaktD, date);
            set(I::TPoz, QStringLiteral("T"));
            set(I::TpKodas, r.client);
            set(I::TPav, r.clientName);
            set(I::Odata, date);
            set(I::TFaktNr, f.at(2));
            set(I::Tekstas, f.at(12));
            set(I::VKodas, 0);
            set(I::PKnyg, QStringLiteral("T"));
            set(I::PKnyga, book);
            set(I::BSask, credit);
            set(I::PKodas, department);
            set(I::KData, today);
            set(I::Vkursas, 1);
            set(I::Vkiekis, 1);
            set(I::BuhPoz, posts);
            set(I::PVMsu, vat);
            set(I::Suma, amount);
            set(I::Vsuma, amount);
            t.appendRecord(row);
        }
        // The book's account row holds the debit side with the net amount; the credit and VAT
        // sides go to the invoice's account rows further down.
        accountRows_.add(ddf::pirknyg2::table_,
                      {{nm(ddf::pirknyg2::Faktnr), book}, {nm(ddf::pirknyg2::Bsask), debit},
                       {nm(ddf::pirknyg2::Pkodas), department}, {nm(ddf::pirknyg2::Projekt), code.Projekt},
                       {nm(ddf::pirknyg2::Objekt), code.Objekt}, {nm(ddf::pirknyg2::Istraipsnis), code.Istraipsnis}},
                      {{nm(ddf::pirknyg2::Sapoz), 1}, {nm(ddf::pirknyg2::Odata), date}, {nm(ddf::pirknyg2::Otipas), QStringLiteral("t")}},
                      amount, true);
        {
            namespace L = ddf::pirkim2;
            // The invoice gets a single line: quantity 1 with the whole net amount as its price.
            // Its line number 1 is used again for the stock lot.
            db::Table &t = table(L::table_);
            QVariantList row(t.fieldCount());
            auto set = [&](const char *name, const QVariant &v) { row[positions_.at(t, name)] = v; };
            set(L::FaktNr, invoice);
            set(L::EilNr, 1);
            set(L::PrKodas, code.goods);
            set(L::FaktD, date);
            set(L::TPoz, QStringLiteral("T"));
            set(L::PrKaina, amount);
            set(L::PrKiekis, 1);
            set(L::PrSuma, amount);
            set(L::Vkaina, amount);
            set(L::Vsuma, amount);
            set(L::PVMsuma, vat);
            set(L::Projekt, code.Projekt);
            set(L::Objekt, code.Objekt);
            set(L::Istraipsnis, code.Istraipsnis);
            set(L::Pkodas, department);
            t.appendRecord(row);
        }
        // Side 1 is debit and 2 is credit, here and in the ledger lines.
        auto accountRow = [&](const QString &account, int side, double sum) {
            accountRows_.add(ddf::pirkim3::table_,
                          {{nm(ddf::pirkim3::Faktnr), invoice}, {nm(ddf::pirkim3::Bsask), account},
                           {nm(ddf::pirkim3::Sapoz), side}, {nm(ddf::pirkim3::Pkodas), department},
                           {nm(ddf::pirkim3::Projekt), code.Projekt}, {nm(ddf::pirkim3::Objekt), code.Objekt}},
                          {{nm(ddf::pirkim3::Faktd), date}}, sum, true);
        };
        // With 100.00 net and 21.00 VAT the rows are 100.00 on the debit account, 121.00 on the
        // credit account and 21.00 on the VAT account, so both sides come to 121.00.
        accountRow(debit, 1, amount);
        accountRow(credit, 2, total);
        // The limit lies just under one cent: VAT of 0.01 gets a row and zero gets none. The
        // absolute value lets a negative amount through too.
        if (std::fabs(vat) > 0.009) accountRow(vatAccount, 1, vat);
        QList<core::OperationLine> ledger;
        // The additional pair carries the total on both of its sides, so it balances by itself and
        // does not disturb the main entry.
        if (extra) {
            accountRow(code.Dsask2, 1, total);
            accountRow(code.Ksask2, 2, total);
            ledger << postingLine(code.Dsask2, 1, total, code.Ksask2, department, code.Projekt, code.Objekt)
                   << postingLine(code.Ksask2, 2, total, QString(), department, code.Projekt, code.Objekt);
        }
        // The first line names the account on the other side; the lines that complete the entry
        // leave that place empty.
        ledger << postingLine(debit, 1, amount, credit, department, code.Projekt, code.Objekt);
        if (std::fabs(vat) > 0.009) ledger << postingLine(vatAccount, 1, vat, QString(), department, code.Projekt, code.Objekt);
        ledger << postingLine(credit, 2, total, QString(), department, code.Projekt, code.Objekt);
        if (posts) {
            // Filed under the book number, the one that was searched with type 4, and not under
            // the invoice number.
            post(posting_, 4, book, date, r, ledger);
            touched << nm(ddf::Buh1::table_) << nm(ddf::buh2::table_);
        }
        // A purchase of stocked goods brings its lot, as the purchase
        // invoice's save does.
        if (stocked) {
            // Document and line must match the invoice line written above. Its quantity of 1 and
            // its price are repeated, so the lot's sum is the net amount.
            stock::NewLot lot;
            lot.kind = stock::kPurchaseLots;
            lot.document = invoice;
            lot.line = 1;
            lot.department = department;
            lot.goods = code.goods;
            lot.date = date;
            lot.quantity = 1;
            lot.quantityAsGiven = true;
            lot.price = amount;
            lot.sum = amount;
            stock::LotEngine(folder_, stock::Formats::company()).receive(lot);
        }
        // A purchase uses up two numbers, so both counters are raised; the raises take effect when
        // the document is kept.
        raise(bookCounter_, true, &Counters::book, book);
        raise(purchaseCounter_, true, &Counters::invoice, invoice);
        touched << nm(B::table_) << nm(I::table_) << nm(ddf::pirknyg2::table_) << nm(ddf::pirkim2::table_)
                << nm(ddf::pirkim3::table_) << nm(ddf::PIRKSASK::table_);
        QString text = QStringLiteral("Pirkimo faktūra %1 importuota: %2").arg(f.at(2)).arg(invoice);
        // With the counter at 40 and number 41 taken, the text names 41 as taken and the number
        // written instead, for example 42.
        if (moved) text += QStringLiteral(" (pirkimų knygos numeris %1 užimtas, įrašyta %2)").arg(c.book + 1).arg(book);
        return text;
    }

    QString sale(const DvtDocumentRecord &r, const QString &date) {
        namespace S = ddf::pard1;
        const QStringList &f = r.fields;
        const core::CompanySettings &cs = core::companySettings();
        QStringList why;
        QString revenue, buyer = f.at(4), vatAccount = f.at(8);
        if (!lk_.account(vatAccount)) vatAccount = cs.salesAccounts[1];
        // The buyer's account is looked for in the same steps as a purchase's supplier account,
        // but with the client's Ksask1 and the company's sales accounts.
        if (!lk_.account(buyer)) {
            buyer = lk_.clientAccount(r.client, ddf::Pirktiek::Ksask1);
            if (!lk_.account(buyer)) buyer = cs.salesAccounts[0];
        }
        int goods = 0;
        if (const std::optional<DvtCode> c = lk_.code(f.at(6))) {
            // A sale takes just the goods from the code. The code's own accounts, project and
            // object are used for purchases.
            goods = c->goods;
            if (const auto g = lk_.goodsGroup(goods)) revenue = g->sales;
            else why << QStringLiteral("Klaidingas prekės kodas: ") + QString::number(goods);
        } else {
            why << QStringLiteral("Sąskaitai: ") + f.at(6) + QStringLiteral(" nenurodytas prekės kodas.");
        }
        if (why.isEmpty() && checkAccount(revenue, why)) checkAccount(buyer, why);
        // Kept as read, unlike in a purchase; the header and the line round the amounts where they
        // store them.
        const double amount = plainAmount(r.line, 8, f.at(7), why);
        const double vat = plainAmount(r.line, 10, f.at(9), why);
        if (!why.isEmpty()) throw Refusal{why};

        const Counters c = counters(false);
        const bool posts = c.postFrom <= date;
        // One number serves the header, the line, the account rows and the ledger operation, so
        // here the type belongs to the document's own number.
        const int number = int(saleNumbers_.free(c.invoice + 1, posts ? 2 : 0));
        const double total = documents::round2(amount + vat);
        {
            db::Table &t = table(S::table_);
            QVariantList row(t.fieldCount());
            auto set = [&](const char *name, const QVariant &v) { row[positions_.at(t, name)] = v; };
            set(S::FaktNr, number);
            set(S::FaktD, date);
            set(S::TPoz, QStringLiteral("T"));
            set(S::TpKodas, r.client);
            set(S::TPav, r.clientName);
            set(S::OData, date);
            set(S::DokumentoNr, f.at(2));
            set(S::Tekstas, f.at(12));
            set(S::VKodas, 0);
            set(S::BSask, buyer);
            set(S::KData, core::systemDateText(core::today()));
            set(S::Vkursas, 1);
            set(S::Vkiekis, 1);
            set(S::BuhPoz, posts);
            set(S::Suma, total);
            set(S::PVMSu, documents::round2(vat));
            set(S::Vsuma, total);
            t.appendRecord(row);
        }
        {
            namespace L = ddf::pard2;
            // The line refers to its header by the number alone, and with a single line EilNr is
            // 1.
            db::Table &t = table(L::table_);
            QVariantList row(t.fieldCount());
            auto set = [&](const char *name, const QVariant &v) { row[positions_.at(t, name)] = v; };
            set(L::FaktNr, number);
            set(L::EilNr, 1);
            set(L::PrKodas, goods);
            set(L::FaktD, date);
            set(L::TPoz, QStringLiteral("T"));
            // The amount is the quantity and the price 1, as the source program keeps it.
            set(L::PrKiekis, documents::round2(amount));
            set(L::Kaina, 1);
            set(L::PrSuma, documents::round2(amount));
            set(L::Vkaina, 1);
            set(L::Vsuma, documents::round2(amount));
            set(L::PVMsuma, documents::round2(vat));
            t.appendRecord(row);
        }
        auto accountRow = [&](const QString &account, int side, double sum) {
            accountRows_.add(ddf::pard3::table_,
                          {{nm(ddf::pard3::FaktNr), number}, {nm(ddf::pard3::Bsask), account}, {nm(ddf::pard3::Sapoz), side}},
                          {{nm(ddf::pard3::FaktD), date}}, sum, false);
        };
        // For 100.00 and 21.00 the buyer gets 121.00 on the debit side, and revenue and VAT get
        // 100.00 and 21.00 on the credit side.
        accountRow(buyer, 1, amount + vat);
        accountRow(revenue, 2, amount);
        // Passed on for zero VAT as well; the 0.009 limit applies to the ledger line below.
        accountRow(vatAccount, 2, vat);
        if (posts) {
            QList<core::OperationLine> ledger{postingLine(buyer, 1, amount + vat, revenue), postingLine(revenue, 2, amount, QString())};
            if (std::fabs(vat) > 0.009) ledger << postingLine(vatAccount, 2, vat, QString());
            post(posting_, 2, number, date, r, ledger);
            touched << nm(ddf::Buh1::table_) << nm(ddf::buh2::table_);
        }
        raise(saleCounter_, false, &Counters::invoice, number);
        touched << nm(S::table_) << nm(ddf::pard2::table_) << nm(ddf::pard3::table_) << nm(ddf::PARDSASK::table_);
        return QStringLiteral("Pardavimo faktūra %1 importuota: %2").arg(f.at(2)).arg(number);
    }

    // The record itself, or its detail lines.
    static QList<QStringList> paidLines(const DvtDocumentRecord &r) {
        // A record without detail lines acts as its own single line. Details must therefore keep
        // the record's layout, at least up to index 15, the highest position the loops read.
        return r.details.isEmpty() ? QList<QStringList>{r.fields} : r.details;
    }

    QString payment(const DvtDocumentRecord &r, const QString &date) {
        namespace H = ddf::mok1;
        const QStringList &f = r.fields;
        const core::CompanySettings &cs = core::companySettings();
        QStringList why;
        // The supplier's account goes from the record to the client's Ksask2 and then to the
        // company settings. It is a starting value that the lines below may replace.
        QString supplier = f.at(6);
        if (!lk_.account(supplier)) {
            supplier = lk_.clientAccount(r.client, ddf::Pirktiek::Ksask2);
            if (!lk_.account(supplier)) supplier = cs.purchaseAccounts[0];
        }
        const std::optional<DvtMethod> method = methodOf(f.at(15), why);
        // The accounts are tested when the method exists, and the supplier's when the money
        // account held, so an unknown method gives no second message.
        if (method && checkAccount(method->money, why)) checkAccount(supplier, why);
        const double amount = plainAmount(r.line, 6, f.at(5), why);
        // The result is dropped: the call is there to refuse an unreadable flag now, since
        // header() later reads the same field with integerOrZero.
        wholeNumber(r.line, 19, f.at(18), why);  // the advance flag
        const QList<QStringList> lines = paidLines(r);
        QList<double> amounts;
        QStringList dates;
        readLines(r, lines, why, &amounts, &dates);
        // From here on method has a value, because a missing one has added a reason; that is why
        // it is used below without a test.
        if (!why.isEmpty()) throw Refusal{why};

        const Counters c = counters(true);
        // One posting decision per document, on its date.
        const bool posts = c.postFrom <= date;
        // The payment number also names the ledger operation, so type 5 goes into the search when
        // the payment posts.
        const int number = int(paymentNumbers_.free(c.payment + 1, posts ? 5 : 0));
        ddf::rows::mok1 h = header<ddf::rows::mok1>(r, number, date, method->header, amount, true, posts);
        h.Ipoz = QStringLiteral("T");
        writeRow(nm(H::table_), h);

        payments::PaidDocument doc{payments::PaidSide::Payment, number, h.Avans, r.client, 0, false};
        QList<core::OperationLine> ledger;
        db::Table &book = bookByClient();
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList &l = lines.at(i);
            payments::PaidLine p;  // mok2.db spells its fields as ipl2.db
            // The client is part of the key because different suppliers may use the same invoice
            // number.
            if (book.findKey({r.client, l.at(13)})) {
                p.FaktNr = int(book.field(nm(ddf::pirknyg1::FaktNr)).asInteger());
                // The paid invoice's account stays for the following lines.
                supplier = book.field(nm(ddf::pirknyg1::BSask)).asString();
            }
            p.Mnum = number;
            p.Mbud = integerOrZero(l.at(15));
            p.Gkodas = r.client;
            p.Mdata = dates.at(i);
            p.Tpoz = QStringLiteral("T");
            p.Bsask = supplier;
            p.TfaktNr = l.at(13);
            // An unreadable invoice date is stored as empty and does not refuse the payment; the
            // line's own payment date was checked in readLines.
            p.Faktd = readDate(l.at(14)).value_or(QString());
            p.Suma = p.VSuma = p.SumDokVal = documents::round2(amounts.at(i));
            writeRow(nm(ddf::mok2::table_), p);
            pay(doc, p);
            // Each line moves its amount from the money account to the supplier: 50.00 paid gives
            // 50.00 on side 1 for the supplier and 50.00 on side 2 for the money account. A
            // receipt has the sides the other way round.
            for (const auto &[account, side] : {std::pair{supplier, 1}, {method->money, 2}})
                accountRows_.add(ddf::mok3::table_,
                              {{nm(ddf::mok3::Mnum), number}, {nm(ddf::mok3::Bsask), account}, {nm(ddf::mok3::Sapoz), side}},
                              {}, amounts.at(i), true);
            ledger << postingLine(supplier, 1, amounts.at(i), method->money) << postingLine(method->money, 2, amounts.at(i), QString());
        }
        if (posts) {
            // One operation for the whole payment with the entries of all its lines, so it goes
            // out after the loop.
            post(posting_, 5, number, date, r, ledger);
            touched << nm(ddf::Buh1::table_) << nm(ddf::buh2::table_);
        }
        raise(paymentCounter_, true, &Counters::payment, number);
        touched << nm(H::table_) << nm(ddf::mok2::table_) << nm(ddf::mok3::table_) << nm(ddf::PIRKSASK::table_);
        return QStringLiteral("Mokėjimas %1 importuotas: %2").arg(f.at(2)).arg(number);
    }

    QString receipt(DvtDocumentRecord &r, const QString &date) {
        namespace H = ddf::ipl1;
        QStringList &f = r.fields;
        const core::CompanySettings &cs = core::companySettings();
        QStringList why;
        QString buyer = f.at(4);
        if (!lk_.account(buyer)) {
            buyer = lk_.clientAccount(r.client, ddf::Pirktiek::Ksask1);
            if (!lk_.account(buyer)) buyer = cs.salesAccounts[0];
        }
        const std::optional<DvtMethod> method = methodOf(f.at(15), why);
        // The method is tested first, so the money account is read from it only when it was found.
        if (method && why.isEmpty() && checkAccount(buyer, why)) checkAccount(method->money, why);
        const double amount = plainAmount(r.line, 6, f.at(5), why);
        wholeNumber(r.line, 19, f.at(18), why);  // the advance flag
        const QList<QStringList> lines = paidLines(r);
        QList<double> amounts;
        QStringList dates;
        readLines(r, lines, why, &amounts, &dates);
        if (!why.isEmpty()) throw Refusal{why};

        const bool confirmed = options_.confirmReceipts;
        const Counters c = counters(false);
        // An unconfirmed receipt is never posted, whatever its date, and so its number is searched
        // for without the operation type.
        const bool posts = confirmed && c.postFrom <= date;
        const int number = int(receiptNumbers_.free(c.payment + 1, posts ? 3 : 0));
        const ddf::rows::ipl1 h = header<ddf::rows::ipl1>(r, number, date, method->header, amount, confirmed, posts);
        writeRow(nm(H::table_), h);

        payments::PaidDocument doc{payments::PaidSide::Receipt, number, h.Avans, r.client, 0, false};
        QList<core::OperationLine> ledger;
        db::Table &invoices = salesByDocument();
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList &l = lines.at(i);
            ddf::rows::ipl2 p;
            p.Faktd = readDate(l.at(14)).value_or(QString());
            // The invoice is found by document number alone, without the client, and an empty
            // number is not looked up. A hit replaces the date given in the file and sets the
            // buyer's account, which stays in force for the following lines.
            if (!l.at(13).isEmpty() && invoices.findKey({l.at(13)})) {
                p.FaktNr = int(invoices.field(nm(ddf::pard1::FaktNr)).asInteger());
                p.Faktd = invoices.field(nm(ddf::pard1::FaktD)).asString();
                buyer = invoices.field(nm(ddf::pard1::BSask)).asString();
            }
            p.Mnum = number;
            p.Mbud = integerOrZero(l.at(15));
            p.Gkodas = r.client;
            p.Mdata = dates.at(i);
            if (confirmed) p.Tpoz = QStringLiteral("T");
            p.Bsask = buyer;
            p.TfaktNr = l.at(13);
            p.Suma = p.VSuma = p.SumDokVal = documents::round2(amounts.at(i));
            writeRow(nm(ddf::ipl2::table_), p);
            // An unconfirmed receipt stops at its stored line: it changes no paid amount and gets
            // no account rows or ledger entries.
            if (!confirmed) continue;
            pay(doc, p);
            for (const auto &[account, side] : {std::pair{method->money, 1}, {buyer, 2}})
                accountRows_.add(ddf::ipl3::table_,
                              {{nm(ddf::ipl3::Mnum), number}, {nm(ddf::ipl3::Bsask), account}, {nm(ddf::ipl3::Sapoz), side}},
                              {}, amounts.at(i), true);
            ledger << postingLine(method->money, 1, amounts.at(i), buyer) << postingLine(buyer, 2, amounts.at(i), QString());
        }
        if (posts) {
            post(posting_, 3, number, date, r, ledger);
            touched << nm(ddf::Buh1::table_) << nm(ddf::buh2::table_);
        }
        raise(receiptCounter_, false, &Counters::payment, number);
        touched << nm(H::table_) << nm(ddf::ipl2::table_) << nm(ddf::ipl3::table_) << nm(ddf::PARDSASK::table_);
        return QStringLiteral("Įplauka %1 importuota: %2").arg(f.at(2)).arg(number);
    }

    using DvtMethod = Lookups::Method;
    std::optional<DvtMethod> methodOf(const QString &code, QStringList &why) {
        std::optional<DvtMethod> m = lk_.method(code);
        // The reason is added exactly when nothing is returned, so callers may rely on the method
        // once they have found the reasons empty.
        if (!m) why << QStringLiteral("Klaidingas mokėjimo būdas: ") + code;
        return m;
    }

    void readLines(const DvtDocumentRecord &r, const QList<QStringList> &lines, QStringList &why, QList<double> *amounts,
                   QStringList *dates) {
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList &l = lines.at(i);
            // A detail line follows its record in the file.
            const int line = r.details.isEmpty() ? r.line : r.line + 1 + i;
            *amounts << plainAmount(line, 6, l.at(5), why);
            wholeNumber(line, 16, l.at(15), why);
            const std::optional<QString> d = readDate(l.at(1));
            if (!d) why << QStringLiteral("Klaidinga data: ") + l.at(1);
            *dates << d.value_or(QString());
        }
    }

public:
    // A receipt without a company code: the first sales invoice, in number
    // order, whose document number from its second character begins with the
    // receipt's invoice number gives the buyer and the whole number.
    void matchInvoice(DvtDocumentRecord &r, QStringList &why) {
        const QString wanted = r.fields.at(13);
        db::Table t(folder_, nm(ddf::pard1::table_));
        t.open(db::OpenMode::ReadOnly);
        // An empty number has to be kept out, since it would match the beginning of the first
        // invoice.
        if (!wanted.isEmpty())
            for (t.first(); !t.eof(); t.next()) {
                const QString doc = t.field(nm(ddf::pard1::DokumentoNr)).asString();
                // Wanted "123" matches "A12345", whose part from the second character begins with
                // 123, but not "12345", where that part begins with 234.
                if (doc.mid(1, wanted.size()) != wanted) continue;
                // The record in the result is changed, not a copy, so when the batch is formed a
                // second time the client found here is already filled in.
                r.client = int(t.field(nm(ddf::pard1::TpKodas)).asInteger());
                r.clientName = t.field(nm(ddf::pard1::TPav)).asString();
                r.fields[13] = doc;
                if (r.details.isEmpty()) return;
                // Details that name the same invoice get the whole number too; details with
                // another number keep their own.
                for (QStringList &d : r.details)
                    if (d.at(13) == wanted) d[13] = doc;
                return;
            }
        why << QStringLiteral("Įplaukoje nurodytas klaidingas fakturos nr.: ") + r.fields.at(2) + QStringLiteral(" - ") + wanted;
    }

private:
    // The header of a payment (mok1) or receipt (ipl1): the two tables spell
    // their fields alike.
    template <typename Row>
    static Row header(const DvtDocumentRecord &r, int number, const QString &date, const QString &account,
                      double amount, bool confirmed, bool posts) {
        const QStringList &f = r.fields;
        Row h;
        h.Mnum = number;
        h.Mdata = date;
        h.Odata = date;
        if (confirmed) h.Tpoz = QStringLiteral("T");
        h.Tpkodas = r.client;
        h.Tpav = r.clientName;
        // The lenient reading is enough here, because methodOf and the advance flag check have
        // passed both fields before.
        h.Mbud = integerOrZero(f.at(15));
        h.Avans = integerOrZero(f.at(18));
        h.Tekstas = f.at(12);
        h.Asask = account;
        // The header takes the record's own amount, while the account rows and the ledger are
        // built from its lines.
        h.Suma = documents::round2(amount);
        h.VSuma = documents::round2(amount);
        h.Vkursas = 1;
        h.Vkiekis = 1;
        h.Vkodas = 0;
        h.BuhPoz = posts;
        h.Kdata = core::systemDateText(core::today());
        h.Pnum = f.at(2);
        return h;
    }

    template <typename Row>
    void writeRow(const QString &name, const Row &row) {
        db::Table &t = table(name);
        db::EditGuard e(t, db::EditGuard::Start::Insert);
        // The row type knows its own fields, so headers and lines of payments and receipts share
        // this method. It goes through an edit that is posted, and not through the appending used
        // for invoices.
        row.write(t);
        e.post();
    }

    // The paid amount of the invoice a line names; a line naming no invoice,
    // or one not confirmed, pays nothing.
    void pay(const payments::PaidDocument &doc, const payments::PaidLine &line) {
        if (line.FaktNr == 0) return;
        try {
            // Just this one exception is swallowed, so the payment itself is still written;
            // another error goes on and fails the document.
            payments::addPaid(folder_, doc, line);
        } catch (const payments::PaidDocumentMissing &) {
        }
        touched << nm(doc.side == payments::PaidSide::Payment ? ddf::pirknyg1::table_ : ddf::pard1::table_);
    }

    // The tables the forming writes, each opened at its first use and kept
    // open over the documents' transactions.
    db::Table &table(const char *name) { return table(nm(name)); }
    db::Table &table(const QString &name) {
        // The tables sit behind pointers, so they keep their address when others are added.
        // FieldPositions uses that address as a key, and callers hold references.
        std::unique_ptr<db::Table> &t = written_[name];
        if (!t) {
            t = std::make_unique<db::Table>(folder_, name);
            t->open();
        }
        return *t;
    }
    db::Table &bookByClient() {
        // A cursor of its own with its own index, so finding a paid invoice does not move the
        // cursor used for writing the same table.
        if (!bookByClient_.isOpen()) {
            bookByClient_.setFolder(folder_);
            bookByClient_.setTableName(nm(ddf::pirknyg1::table_));
            bookByClient_.open(db::OpenMode::ReadOnly);
            bookByClient_.setIndex(nm(ddf::pirknyg1::TpKodas));
        }
        return bookByClient_;
    }
    db::Table &salesByDocument() {
        if (!salesByDocument_.isOpen()) {
            salesByDocument_.setFolder(folder_);
            salesByDocument_.setTableName(nm(ddf::pard1::table_));
            salesByDocument_.open(db::OpenMode::ReadOnly);
            salesByDocument_.setIndex(nm(ddf::pard1::DokumentoNr));
        }
        return salesByDocument_;
    }

    QString folder_;
    DvtOptions options_;
    Lookups lk_;
    AccountRowTables rows_;  // the account rows' tables, open for the run
    core::PostingBatch posting_;
    DocumentNumbers bookNumbers_, purchaseNumbers_, saleNumbers_, paymentNumbers_, receiptNumbers_;
    TableCounter bookCounter_, purchaseCounter_, paymentCounter_, saleCounter_, receiptCounter_;
    // Built on rows_, so it has to stay declared after it: members are constructed in the order of
    // their declaration.
    AccountRowBatch accountRows_;  // the open document's
    FieldPositions positions_;
    // What the open batch holds: the counters as read in its transaction and
    // raised by its kept documents, the highest number each counter got, and
    // the open document's raises.
    std::optional<Counters> purchaseCounters_, saleCounters_;
    std::vector<std::pair<TableCounter *, qint64>> raised_;
    struct Raise {
        TableCounter *counter;
        bool purchases;
        // A pointer to the member, so that book, invoice and payment counters share one piece of
        // code in documentKept.
        qint64 Counters::*field;
        qint64 number;
    };
    std::vector<Raise> documentRaises_;
    std::map<QString, std::unique_ptr<db::Table>> written_;
    db::Table bookByClient_, salesByDocument_;
};

// Whether the document record is in the data already (the reasons of the
// source program's duplicate checks).
class Present {
public:
    explicit Present(const QString &folder)
        : book_(folder, nm(ddf::pirknyg1::table_)), payments_(folder, nm(ddf::mok1::table_)),
          sales_(folder, nm(ddf::pard1::table_)), receipts_(folder, nm(ddf::ipl1::table_)),
          receiptLines_(folder, nm(ddf::ipl2::table_)) {
        for (db::Table *t : {&book_, &payments_, &sales_, &receipts_, &receiptLines_}) t->open(db::OpenMode::ReadOnly);
        book_.setIndex(nm(ddf::pirknyg1::TpKodas));
        payments_.setIndex(nm(ddf::mok1::Mdata));
        sales_.setIndex(nm(ddf::pard1::DokumentoNr));
        receipts_.setIndex(QStringLiteral("MbudPnum"));
    }
    // The protocol text when present, else empty.
    QString check(const DvtDocumentRecord &r) {
        const QStringList &f = r.fields;
        const QString kind = f.at(0);
        // An unreadable date is compared as it stands; form() refuses such a record afterwards.
        const QString date = readDate(f.at(1)).value_or(f.at(1));
        if (kind == QLatin1String("1")) {
            // A purchase is present when client, number and date agree. The walk over equal keys
            // is needed because the same number may stand there with another date first.
            for (bool found = book_.findKey({r.client, f.at(2)}); found && !book_.eof() && book_.keyMatches({r.client, f.at(2)});
                 book_.next())
                if (book_.field(nm(ddf::pirknyg1::FaktD)).asString() == date)
                    return QStringLiteral("Pirkimo faktūra: ") + f.at(2) + QStringLiteral(" jau yra.");
        } else if (kind == QLatin1String("2")) {
            // The index leads to the payments of that day, which are then compared by their
            // document number.
            for (bool found = payments_.findKey({date}); found && !payments_.eof() && payments_.keyMatches({date});
                 payments_.next())
                if (payments_.field(nm(ddf::mok1::Pnum)).asString() == f.at(2))
                    return QStringLiteral("Mokėjimas: ") + f.at(2) + QStringLiteral(" jau yra.");
        } else if (kind == QLatin1String("3")) {
            // For a sale the number alone decides; date and client are not looked at.
            if (sales_.findKey({f.at(2)}))
                return QStringLiteral("Pardavimo faktūra: ") + f.at(2) + QStringLiteral(" jau yra.");
        } else if (kind == QLatin1String("4")) {
            // The same method, number and date are not enough for a receipt: one of its lines must
            // also name the same invoice, as one number may cover receipts for several invoices.
            if (receipts_.findKey({integerOrZero(f.at(15)), f.at(2)}) &&
                receipts_.field(nm(ddf::ipl1::Mdata)).asString() == date) {
                const int number = int(receipts_.field(nm(ddf::ipl1::Mnum)).asInteger());
                for (bool found = receiptLines_.findKey({number}); found && !receiptLines_.eof() &&
                                                                   receiptLines_.keyMatches({number});
                     receiptLines_.next())
                    if (receiptLines_.field(nm(ddf::ipl2::TfaktNr)).asString() == f.at(13))
                        return QStringLiteral("Įplauka: ") + f.at(2) + QStringLiteral(" jau yra.");
            }
        }
        return {};
    }

private:
    db::Table book_, payments_, sales_, receipts_, receiptLines_;
};

}  // namespace dvtdoc

core::FileNumberRule dvtPurchaseRule(QChar decimalSeparator) {
    return core::FileNumberRule::separator(decimalSeparator).commaFallBack(2);
}

std::optional<double> readDvtPurchaseAmount(const QString &text, QChar decimalSeparator) {
    double v = 0;
    // An empty text is judged by the plain rule here; the forming adds zeroWhenEmpty for its own
    // reading.
    if (!core::ReadFileField(text, dvtPurchaseRule(decimalSeparator), &v)) return std::nullopt;
    return v;
}

DvtImportResult ImportDvt(const QString &dataFolder, const QString &pdbPath, const QString &path,
                          const DvtOptions &options) {
    DvtImportResult out = ImportDvtClientsAndRecords(dataFolder, path);
    // When the first stage has written nothing its result is returned as it is, and no document is
    // formed.
    if (!out.written) return out;
    // The forming raises no .pdb counter: its numbers are the settings
    // tables', raised inside the batch and lost with it.
    Q_UNUSED(pdbPath);
    core::WorkProgressScope progress(options.progress, QStringLiteral("Prašom palaukti - formuoju dokumentus..."),
                                     out.documents.size());
    dvtdoc::Former former(dataFolder, options);
    dvtdoc::Present present(dataFolder);
    // The documents committed in batches; a document counts (in the report
    // and the count) only once its batch is committed. A refusal keeps its
    // place among them, so the report keeps the file's order. Each document
    // is written straight into its batch (a savepoint per document costs its
    // statements and a copy of every page it changes); a document that fails
    // after writing loses the batch, which is then formed again with a
    // savepoint for each document, so the failing one rolls back alone.
    documents::BatchedSaves batches(options.batchDocuments);
    batches.setSavepoints(false);
    batches.setBeforeCommit([&former, &options] {
        // The postings and counters go in before the caller's hook, so a throw from the hook takes
        // them back together with the documents.
        former.batchEnding();
        if (options.beforeBatchCommit) options.beforeBatchCommit();
    });
    batches.setRolledBack([&former] { former.batchDropped(); });
    QHash<qsizetype, QString> formedText;  // until its batch is committed
    for (qsizetype i = 0; i < out.documents.size(); ++i) {
        // Asked between documents, so a cancel does not cut one in half; the records not reached
        // get no line in the report from this loop.
        if (progress.cancelRequested()) {
            out.cancelled = true;
            break;
        }
        progress.step(i + 1);
        const int line = out.documents.at(i).line;
        // The first function forms the document and may run twice when its batch is repeated; the
        // second runs after the commit and the third on a refusal or a failure.
        batches.save(
            [&, i] {
                DvtDocumentRecord &r = out.documents[i];
                // Refused before anything is written.
                if (r.fields.at(0) == QLatin1String("4") && r.client == 0) {
                    QStringList why;
                    former.matchInvoice(r, why);
                    if (!why.isEmpty()) throw documents::DocumentRefused{{why.first()}};
                }
                const QString there = present.check(r);
                if (!there.isEmpty()) throw documents::DocumentRefused{{there}};
                try {
                    QString formed;
                    former.form(r, &formed);
                    // With a savepoint the turnovers have to be written now, while a rollback
                    // still covers them; without one they wait for batchEnding.
                    former.flush(batches.savepointEach());
                    if (options.beforeCommit) options.beforeCommit(r);
                    // Placed after the writing and the hook, since a failure in either must not
                    // leave the document's numbers in the batch's counters.
                    former.documentKept();
                    formedText.insert(i, formed);
                } catch (const dvtdoc::Refusal &refusal) {
                    // Nothing was written, so the batch can go on, and the reasons are passed on
                    // as a refusal and not as a failure.
                    former.documentRefused();
                    throw documents::DocumentRefused{refusal.reasons};
                } catch (...) {
                    // Rows may have been written already, so the held ones are dropped and the
                    // exception goes on unchanged to have the writes rolled back.
                    former.documentDropped();
                    throw;
                }
            },
            [&out, &formedText, i, line] {
                // take removes the text as it is reported, so the map holds just the documents
                // still waiting for their commit.
                out.report.imported(line, formedText.take(i));
                ++out.documentsFormed;
            },
            [&out, i, line](const QString &why, bool failed) {
                // The reasons made here already say what they are about, while the text of a
                // failure does not name the document, so its number is put in front.
                out.report.refused(line, failed ? out.documents.at(i).fields.at(2) + QStringLiteral(": ") + why : why);
            });
    }
    // A cancel keeps the documents formed.
    batches.commit();
    // Told once for each table after the last batch has ended, not after each document.
    for (const QString &t : std::as_const(former.touched)) core::noteTableWritten(t);
    return out;
}

}  // namespace exchange
