/*
 * Reads a semicolon-separated file of purchase and sale invoices and forms them as documents in
 * the database tables. ReadDocumentsCsv checks the lines and gathers accepted headers and their
 * lines into documents; ImportDocumentsCsv runs that reading first and forms nothing if it ends in
 * a file error. One Former then serves the whole run, finding or creating clients, goods and
 * currencies through Lookups, taking numbers, and writing lines, account sums, headers and, for
 * confirmed purchases, book entries and ledger operations. Each document is saved through
 * BatchedSaves, whose callbacks report success or failure, so look-up memory and pending postings
 * must be dropped whenever a document or batch is rolled back.
 */
#include "exchange/imports/csv_documents.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/posting_batch.h"
#include "core/rounding.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/batched_saves.h"
#include "documents/numbering.h"
#include "exchange/imports/import_writer.h"
#include "exchange/imports/text_records.h"
#include "platform/db/table.h"
#include "stock/lot.h"
#include "stock/lot_engine.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <map>
#include <optional>

namespace exchange {

namespace {

// Turns the Latin-1 table and field name constants into the QString that the table calls take.
QString n(const char *name) { return QString::fromLatin1(name); }

// The base currency's sign in the files of this format.
const QString kBaseSign = QStringLiteral("LTL");

// The dictionaries a run looks things up in, by their indexes, opened once.
// What they found is remembered only inside one write transaction (a batch
// of documents, holding the write lock): forget() drops it when the batch
// ends, committed or lost, and when a document rolls back alone, so nothing
// a lost document made is ever reused.
class Lookups {
public:
    // Clients, goods and currencies are searched by company code, article and sign, so each is
    // switched to that index once it is open. Groups, accounts and VAT rates stay in their default
    // order, because they are searched by their own key or scanned.
    explicit Lookups(const QString &folder)
        : clients_(folder, n(ddf::Pirktiek::table_)), goods_(folder, n(ddf::prekes::table_)),
          groups_(folder, n(ddf::Lentyna::table_)), accounts_(folder, n(ddf::SASK::table_)),
          vat_(folder, n(ddf::pvm::table_)), currencies_(folder, n(ddf::valiuta::table_)) {
        clients_.open();
        clients_.setIndex(n(ddf::Pirktiek::Ikodas));
        goods_.open();
        goods_.setIndex(n(ddf::prekes::Artikulas));
        groups_.open();
        accounts_.open();
        vat_.open();
        currencies_.open();
        currencies_.setIndex(n(ddf::valiuta::Zenklas));
    }

    // Every remembered map has to be emptied here; one added to the class and left out would keep
    // answering with records of a rolled back document.
    void forget() {
        knownClients_.clear();
        knownGoods_.clear();
        knownGroups_.clear();
        knownAccounts_.clear();
        knownVat_.clear();
        knownCurrencies_.clear();
    }

    struct Client {
        int code = 0;
        QString name, salesAccount, purchaseAccount;
    };
    // A company code that is not found gives nullopt and is not remembered, so the next call
    // searches the table again. The caller that then creates the client hands it over through
    // madeClient.
    std::optional<Client> client(const QString &companyCode) {
        if (auto it = knownClients_.constFind(companyCode); it != knownClients_.cend()) return *it;
        if (!clients_.findKey({companyCode})) return std::nullopt;
        const Client c{int(clients_.field(n(ddf::Pirktiek::Tpkodas)).asInteger()),
                       clients_.field(n(ddf::Pirktiek::TPav)).asString(),
                       clients_.field(n(ddf::Pirktiek::Ksask1)).asString(),
                       clients_.field(n(ddf::Pirktiek::Ksask2)).asString()};
        knownClients_.insert(companyCode, c);
        return c;
    }
    // A client the open document made.
    void madeClient(const QString &companyCode, const Client &c) { knownClients_.insert(companyCode, c); }
    struct Goods {
        int code = 0;
        int group = 0;
    };
    // Works like client(): a hit is remembered by article, a miss is not. The group comes back
    // with the code because the group decides the account and whether the line brings a lot.
    std::optional<Goods> goods(const QString &article) {
        if (auto it = knownGoods_.constFind(article); it != knownGoods_.cend()) return *it;
        if (!goods_.findKey({article})) return std::nullopt;
        const Goods g{int(goods_.field(n(ddf::prekes::PrKodas)).asInteger()),
                      int(goods_.field(n(ddf::prekes::LNr)).asInteger())};
        knownGoods_.insert(article, g);
        return g;
    }
    void madeGoods(const QString &article, const Goods &g) { knownGoods_.insert(article, g); }
    struct Group {
        QString sales, purchase;
        bool stocked = false;
    };
    // Code 0 means the goods have no group and gives empty accounts and stocked = false without a
    // search. A code missing from the table gives the same empty result, but that one is
    // remembered.
    Group group(int code) {
        if (code == 0) return Group();
        if (auto it = knownGroups_.constFind(code); it != knownGroups_.cend()) return *it;
        Group g;
        if (groups_.findKey({code})) {
            g.sales = groups_.field(n(ddf::Lentyna::PardSa)).asString();
            g.purchase = groups_.field(n(ddf::Lentyna::PirkSa)).asString();
            // Only the mark S marks the group as stocked; spaces around it and its case do not
            // matter, so " s " counts too.
            g.stocked = groups_.field(n(ddf::Lentyna::Poz)).asString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
        }
        knownGroups_.insert(code, g);
        return g;
    }
    // Both answers are remembered, so an account that does not exist is searched once per batch. A
    // blank account is answered before the map and the table are touched.
    bool accountExists(const QString &account) {
        if (account.trimmed().isEmpty()) return false;
        if (auto it = knownAccounts_.constFind(account); it != knownAccounts_.cend()) return *it;
        const bool there = accounts_.findKey({account});
        knownAccounts_.insert(account, there);
        return there;
    }
    // The first rate whose percent reads as the line's at two decimals.
    struct Vat {
        int code = 0;
        QString purchase, sales;
    };
    Vat vat(double percent) {
        // The percent is compared as text with two decimals, so small differences of the floating
        // numbers do not matter: 21 and 21.004 both become "21.00" and find the same rate. The
        // text is also the key under which the result is remembered.
        const QString wanted = QString::number(percent, 'f', 2);
        if (auto it = knownVat_.constFind(wanted); it != knownVat_.cend()) return *it;
        Vat found;
        // The scan follows the table's order and ends at the first match, so with two rates of the
        // same percent the earlier row supplies the code and the accounts.
        for (vat_.first(); !vat_.eof(); vat_.next())
            if (QString::number(vat_.field(n(ddf::pvm::PVMPr1)).asFloat(), 'f', 2) == wanted) {
                found = Vat{int(vat_.field(n(ddf::pvm::PVMKod)).asInteger()), vat_.field(n(ddf::pvm::Pvmpirk)).asString(),
                            vat_.field(n(ddf::pvm::Pvmpard)).asString()};
                break;
            }
        // A percent without a rate is remembered too, as code 0 with no accounts. The line is then
        // stored with VAT code 0 and accountOr gives it the company's VAT account.
        knownVat_.insert(wanted, found);
        return found;
    }
    // The defaults describe the base currency: code 0, one unit, known. They are returned
    // unchanged for a blank sign or the base sign.
    struct Currency {
        int code = 0;
        int units = 1;
        bool known = true;
    };
    Currency currency(const QString &sign) {
        Currency c;
        if (sign.trimmed().isEmpty() || sign == kBaseSign) return c;
        if (auto it = knownCurrencies_.constFind(sign); it != knownCurrencies_.cend()) return *it;
        // An unknown sign is flagged rather than remembered; Former::currency creates the currency
        // on seeing known = false and then stores it through madeCurrency.
        if (!currencies_.findKey({sign})) {
            c.known = false;
            return c;
        }
        c.code = int(currencies_.field(n(ddf::valiuta::Kodas)).asInteger());
        // The number of units is the whole part of the stored value and at least 1: 100 gives 100,
        // while 0 or 0.5 gives 1. The rate is multiplied by it later, so it must not be 0.
        c.units = std::max(1, int(currencies_.field(n(ddf::valiuta::Kursas)).asFloat()));
        knownCurrencies_.insert(sign, c);
        return c;
    }
    void madeCurrency(const QString &sign, const Currency &c) { knownCurrencies_.insert(sign, c); }

private:
    db::Table clients_, goods_, groups_, accounts_, vat_, currencies_;
    QHash<QString, Client> knownClients_;
    QHash<QString, Goods> knownGoods_;
    QHash<int, Group> knownGroups_;
    QHash<QString, bool> knownAccounts_;
    QHash<QString, Vat> knownVat_;
    QHash<QString, Currency> knownCurrencies_;
};

// The account is used only if it exists in the chart of accounts. The fallback is returned as it
// is, without being looked up.
QString accountOr(Lookups &lk, const QString &account, const QString &fallback) {
    return lk.accountExists(account) ? account : fallback;
}

// What the forming writes, per (number, account, side).
using AccountSums = std::map<std::pair<QString, int>, double>;

// Writes one row per account and side of the document. Amounts are rounded here, after adding up,
// and a row already stored under the same key is increased instead of being doubled.
void addAccountLines(db::Table &t, int number, const QString &date, const AccountSums &sums, bool withIstraipsnis) {
    for (const auto &[key, amount] : sums) {
        // The search key must have as many parts as the table's key: the sales account table has
        // one more text part than the purchase one, which withIstraipsnis adds.
        QVariantList k{number, key.first, key.second, 0, 0, 0};
        if (withIstraipsnis) k << QString();
        if (t.findKey(k)) {
            db::EditGuard e(t);
            // The stored sum is added to before rounding: 100.00 in the row and 21.00 in the map
            // leave 121.00.
            t.field(QStringLiteral("Suma")).setValue(documents::round2(t.field(QStringLiteral("Suma")).asFloat() + amount));
            e.post();
            continue;
        }
        QVariantList row(t.fieldCount());
        // The document number goes in by position, so it has to be the first field of every table
        // passed here; the other fields are placed by name.
        row[0] = number;
        row[t.fieldPos(QStringLiteral("Bsask"))] = key.first;
        row[t.fieldPos(QStringLiteral("Sapoz"))] = key.second;
        row[t.fieldPos(QStringLiteral("Pkodas"))] = 0;
        row[t.fieldPos(QStringLiteral("Projekt"))] = 0;
        row[t.fieldPos(QStringLiteral("Objekt"))] = 0;
        row[t.fieldPos(QStringLiteral("Faktd"))] = date;
        row[t.fieldPos(QStringLiteral("Suma"))] = documents::round2(amount);
        t.appendRecord(row);
    }
}

// A table of the run, opened at its first use and kept open over the
// documents' transactions (an open prepares the cursor's statements).
class RunTable {
public:
    RunTable(const QString &folder, const char *name) : folder_(folder), name_(n(name)) {}
    // Opens the table at the first access, so a run with only sales never opens the purchase
    // tables. Later calls return the same open table, with its cursor wherever the last user left
    // it.
    db::Table &operator*() {
        if (!t_.isOpen()) {
            t_.setFolder(folder_);
            t_.setTableName(name_);
            t_.open();
        }
        return t_;
    }
    db::Table *operator->() { return &**this; }

private:
    QString folder_, name_;
    db::Table t_;
};

// Forms one document at a time inside the savepoint its caller holds. It never commits or rolls
// back itself: after a failure the caller has to call discardPostings() and forget() before the
// next document is formed.
class Former {
public:
    Former(const QString &folder, const CsvImportOptions &options)
        : folder_(folder), options_(options), lk_(folder),
          bookNumbers_(folder, {folder, n(ddf::pirknyg1::table_), QString(), {}, n(ddf::pirknyg1::FaktNr)}),
          purchaseNumbers_(folder, {folder, n(ddf::pirkim1::table_), QString(), {}, n(ddf::pirkim1::FaktNr)}),
          saleNumbers_(folder, {folder, n(ddf::pard1::table_), QString(), {}, n(ddf::pard1::FaktNr)}),
          bookCounter_(folder, n(ddf::PIRKSASK::table_), n(ddf::PIRKSASK::Knygnr)),
          purchaseCounter_(folder, n(ddf::PIRKSASK::table_), n(ddf::PIRKSASK::Faktnr)),
          saleCounter_(folder, n(ddf::PARDSASK::table_), n(ddf::PARDSASK::Faktnr)), posting_(folder) {}

    // What the run remembers of the dictionaries is dropped (the batch ended,
    // or the document rolled back).
    void forget() { lk_.forget(); }
    // The document's turnovers written (inside its savepoint, before its
    // commit), or forgotten with a document rolled back.
    void flushPostings() { posting_.flush(); }
    // The pending turnovers live in memory, so rolling back the database does not remove them.
    // Without this call the next flush would write those of a document that no longer exists.
    void discardPostings() { posting_.discard(); }

    // Creates what the document needs and is missing, remembered for the
    // next documents of its batch.
    int clientCode(const CsvDocument &d, Lookups::Client *out) {
        // A client already stored is used as it is; the address, phone and other details in the
        // file are written only when the client is created.
        if (auto c = lk_.client(d.companyCode)) {
            *out = *c;
            return c->code;
        }
        const int code = appendClient(folder_, {d.companyCode, d.clientName, d.vatPayerCode, d.street, d.address,
                                                 d.phone, d.fax, d.email});
        touched_ << n(ddf::Pirktiek::table_);
        *out = Lookups::Client{code, d.clientName, QString(), QString()};
        // The created client has no accounts of its own, so accountOr gives its documents the
        // company's accounts. Remembering it lets the next document of the batch with the same
        // company code use it without a second append.
        lk_.madeClient(d.companyCode, *out);
        return code;
    }

    // Finds the goods by article or appends them with the line's name and unit. New goods get
    // group 0, so their lines use the company's default accounts and bring no lot.
    int goodsCode(const CsvLine &l, int *group) {
        if (auto g = lk_.goods(l.article)) {
            *group = g->group;
            return g->code;
        }
        db::Table &t = *goods_;
        t.last();
        // The next code is one above that of the last row: 57 gives 58, and an empty table, where
        // eof and bof hold together, gives 1. This relies on the table's default order ending at
        // the highest code, so no other index may be set on this cursor.
        const int code = t.eof() && t.bof() ? 1 : int(t.field(n(ddf::prekes::PrKodas)).asInteger()) + 1;
        QVariantList row(t.fieldCount());
        row[t.fieldPos(n(ddf::prekes::PrKodas))] = code;
        row[t.fieldPos(n(ddf::prekes::PrPav))] = l.name;
        row[t.fieldPos(n(ddf::prekes::Artikulas))] = l.article;
        row[t.fieldPos(n(ddf::prekes::Vienet))] = l.unit;
        t.appendRecord(row);
        touched_ << n(ddf::prekes::table_);
        *group = 0;
        lk_.madeGoods(l.article, {code, 0});
        return code;
    }

    // Code, units and the rate per those units.
    Lookups::Currency currency(const CsvDocument &d, double *rate) {
        Lookups::Currency c = lk_.currency(d.currencySign);
        *rate = (d.currencySign.trimmed().isEmpty() || d.currencySign == kBaseSign) ? 1 : d.rate;
        // A sign not in the table is appended with the next free code and one unit. The rate stays
        // as the file gave it, since there are no units to multiply by.
        if (!c.known) {
            db::Table &t = *currencies_;
            t.last();
            const int code = t.eof() && t.bof() ? 1 : int(t.field(n(ddf::valiuta::Kodas)).asInteger()) + 1;
            t.appendRecord([&] {
                QVariantList row(t.fieldCount());
                row[t.fieldPos(n(ddf::valiuta::Kodas))] = code;
                row[t.fieldPos(n(ddf::valiuta::Zenklas))] = d.currencySign;
                row[t.fieldPos(n(ddf::valiuta::Kursas))] = 1;
                return row;
            }());
            touched_ << n(ddf::valiuta::table_);
            const Lookups::Currency made{code, 1, true};
            lk_.madeCurrency(d.currencySign, made);
            return made;
        }
        // The file's rate is for one unit of currency while the document stores it per the
        // currency's units: 0.02 with 100 units becomes 2.
        if (c.units >= 2) *rate *= c.units;
        return c;
    }

    // notes: what the report says of the document once it is committed.
    void formPurchase(CsvDocument &d, QStringList &notes) {
        // The company's purchase accounts are taken by position: 0 for the supplier, 1 for VAT and
        // 2 for the goods line. Each is used when the client, rate or group has no existing
        // account of its own.
        const core::CompanySettings &cs = core::companySettings();
        const bool confirm = options_.confirmPurchases;
        Lookups::Client client;
        const int clientCode = this->clientCode(d, &client);
        const QString header = accountOr(lk_, client.purchaseAccount, cs.purchaseAccounts[0]);
        double rate = 1;
        const Lookups::Currency cur = currency(d, &rate);

        // The settings are read again for every document, because raise() at the end of the
        // previous one may have moved the last numbers. With no settings row the numbering starts
        // from 1.
        db::Table &settings = *purchaseSettings_;
        settings.first();
        // Only confirmed purchases dated on or after this day go to the ledger: with "2014.01.01"
        // here, "2014.03.05" is posted and "2013.12.31" is not. A blank value sorts before every
        // date, so all confirmed purchases are then posted.
        const QString postFrom = settings.eof() ? QString() : settings.field(n(ddf::PIRKSASK::Fdata)).asString().trimmed();
        const qint64 lastInvoice = settings.eof() ? 0 : settings.field(n(ddf::PIRKSASK::Faktnr)).asInteger();
        const qint64 lastBook = settings.eof() ? 0 : settings.field(n(ddf::PIRKSASK::Knygnr)).asInteger();
        // Dates compare as their yyyy.mm.dd texts.
        const bool post = confirm && postFrom <= d.date;

        bool moved = false;
        int book = 0;
        if (confirm) {
            // The search for a free book number starts one after the last used. The 4 is passed
            // only for a document that will be posted, and is the same value its ledger operation
            // gets as Dtip.
            book = int(bookNumbers_.free(lastBook + 1, post ? 4 : 0, &moved));
            // The note tells the user that the expected number was taken: with 41 as the last
            // number and 42 occupied, it names 42 and the number written instead. It reaches the
            // report only after the commit.
            if (moved && lastBook + 1 != book)
                notes << (QStringLiteral("Pirkimų knygos numeris %1 užimtas, įrašyta %2: %3")
                                .arg(lastBook + 1).arg(book).arg(d.number));
        }
        const int invoice = int(purchaseNumbers_.free(lastInvoice + 1, 0));
        const QString today = core::systemDateText(core::today());

        // The lines first: their sums make the header's.
        std::optional<stock::LotEngine> lots;
        // The sums are keyed by account and side, so lines sharing an account fall into one row.
        // Side 1 takes the goods and VAT, side 2 the supplier; the book's sums hold the goods
        // accounts only.
        AccountSums accountSums, bookSums;
        QList<core::OperationLine> ledger;
        double net = 0, vat = 0, currencyTotal = 0;
        db::Table &lines = *purchaseLines_;
        int lineNo = 0;
        for (const CsvLine &l : d.lines) {
            ++lineNo;
            int groupCode = 0;
            // The goods must be found or created first, because this call also yields the group on
            // which the account and the lot depend.
            const int goods = goodsCode(l, &groupCode);
            const Lookups::Group group = lk_.group(groupCode);
            const QString lineAccount = accountOr(lk_, group.purchase, cs.purchaseAccounts[2]);
            const Lookups::Vat rateRow = lk_.vat(l.vatPercent);
            const QString vatAccount = accountOr(lk_, rateRow.purchase, cs.purchaseAccounts[1]);
            // Amounts are rounded per line and the header adds up the rounded values, so it agrees
            // with the stored lines: two lines of 1.004 are stored as 1.00 each and give 2.00, not
            // 2.01.
            const double netSum = documents::round2(l.netSum), vatSum = documents::round2(l.vatSum);
            // The price is made from the sum and the quantity, not read from the file: 100 for 3
            // gives 33.3333... A quantity of practically zero gives price 0 instead of a division
            // by zero.
            const double price = std::fabs(l.quantity) > 0.0000009 ? l.netSum / l.quantity : 0;
            // This rounded price is for the invoice line only; the lot below receives the
            // unrounded one together with the line's exact sum.
            const double priceShown = core::RoundToDecimals(cs.company.Pirk_Kain, price);
            QVariantList row(lines.fieldCount());
            auto set = [&](const char *f, const QVariant &v) { row[lines.fieldPos(n(f))] = v; };
            set(ddf::pirkim2::FaktNr, invoice);
            set(ddf::pirkim2::EilNr, lineNo);
            set(ddf::pirkim2::PrKodas, goods);
            set(ddf::pirkim2::FaktD, d.date);
            if (confirm) set(ddf::pirkim2::TPoz, QStringLiteral("T"));
            set(ddf::pirkim2::PrKiekis, core::RoundToDecimals(cs.company.Pr_Kiek, l.quantity));
            set(ddf::pirkim2::PrKaina, priceShown);
            set(ddf::pirkim2::PrSuma, netSum);
            set(ddf::pirkim2::PVM, rateRow.code);
            set(ddf::pirkim2::PVMsuma, vatSum);
            set(ddf::pirkim2::Vkaina, core::RoundToDecimals(cs.company.Pirk_Kain, l.currencyPrice));
            set(ddf::pirkim2::Vsuma, documents::round2(l.currencySum));
            lines.appendRecord(row);
            net += netSum;
            vat += vatSum;
            currencyTotal += documents::round2(l.currencySum);
            // A line of 100.00 net and 21.00 VAT adds 100.00 to the goods account and 21.00 to the
            // VAT account on side 1, and 121.00 to the supplier on side 2.
            accountSums[{lineAccount, 1}] += netSum;
            accountSums[{header, 2}] += netSum + vatSum;
            // The amount is already rounded to cents, so the limit lets 0.01 through and drops
            // only zero, which would make an empty row. The absolute value keeps negative VAT of
            // returned goods.
            if (std::fabs(vatSum) > 0.009) accountSums[{vatAccount, 1}] += vatSum;
            if (confirm) bookSums[{lineAccount, 1}] += netSum;
            if (post) {
                // Each invoice line gives its own balanced group: net and VAT on side 1, their
                // total on side 2. The operation therefore balances however many lines it has.
                ledger << core::OperationLine{lineAccount, header, QString(), 1, netSum, {}, {}, {}};
                if (std::fabs(vatSum) > 0.009)
                    ledger << core::OperationLine{vatAccount, QString(), QString(), 1, vatSum, {}, {}, {}};
                ledger << core::OperationLine{header, QString(), QString(), 2, netSum + vatSum, {}, {}, {}};
            }
            // A confirmed purchase of stocked goods brings its lot, as the
            // purchase invoice's save does.
            if (confirm && group.stocked) {
                // The lot points to its invoice line through document and line, so both must equal
                // the numbers written to the line above. Its quantity is rounded the same way as
                // the line's.
                stock::NewLot lot;
                lot.kind = stock::kPurchaseLots;
                lot.document = invoice;
                lot.line = lineNo;
                lot.goods = goods;
                lot.date = d.date;
                lot.quantity = core::RoundToDecimals(cs.company.Pr_Kiek, l.quantity);
                lot.quantityAsGiven = true;
                lot.price = price;
                lot.sum = netSum;
                // The engine is made at the first stocked line and serves the rest of the
                // document; a purchase without stocked goods never creates one.
                if (!lots) lots.emplace(folder_, stock::Formats::company());
                lots->receive(lot);
            }
        }
        touched_ << n(ddf::pirkim2::table_);
        // Rows of the account table follow the lines because their sums are complete only after
        // the loop.
        addAccountLines(*purchaseAccounts_, invoice, d.date, accountSums, false);
        touched_ << n(ddf::pirkim3::table_);

        db::Table &inv = *purchases_;
        QVariantList row(inv.fieldCount());
        auto set = [&](const char *f, const QVariant &v) { row[inv.fieldPos(n(f))] = v; };
        set(ddf::pirkim1::FaktNr, invoice);
        set(ddf::pirkim1::FaktD, d.date);
        set(ddf::pirkim1::Odata, d.date);
        set(ddf::pirkim1::TpKodas, clientCode);
        set(ddf::pirkim1::TPav, client.name);
        set(ddf::pirkim1::TFaktNr, d.number);
        set(ddf::pirkim1::VKodas, cur.code);
        set(ddf::pirkim1::BSask, header);
        set(ddf::pirkim1::KData, today);
        set(ddf::pirkim1::Vkursas, core::RoundToDecimals(4, rate));
        set(ddf::pirkim1::Vkiekis, cur.units);
        set(ddf::pirkim1::Suma, documents::round2(net));
        set(ddf::pirkim1::PVMsu, documents::round2(vat));
        set(ddf::pirkim1::Vsuma, documents::round2(currencyTotal));
        // The confirmation marks and the book number are set only here, so an unconfirmed purchase
        // keeps those fields unset and has no book entry.
        if (confirm) {
            set(ddf::pirkim1::TPoz, QStringLiteral("T"));
            set(ddf::pirkim1::PKnyg, QStringLiteral("T"));
            set(ddf::pirkim1::PKnyga, book);
            set(ddf::pirkim1::BuhPoz, post);
        }
        inv.appendRecord(row);
        touched_ << n(ddf::pirkim1::table_);

        // The book entry repeats the invoice under its own number, which the header above already
        // carries. Both are written in the same savepoint, so neither can remain without the
        // other.
        if (confirm) {
            db::Table &bk = *book_;
            QVariantList b(bk.fieldCount());
            auto bset = [&](const char *f, const QVariant &v) { b[bk.fieldPos(n(f))] = v; };
            bset(ddf::pirknyg1::FaktNr, book);
            bset(ddf::pirknyg1::FaktD, d.date);
            bset(ddf::pirknyg1::TPoz, QStringLiteral("T"));
            bset(ddf::pirknyg1::TpKodas, clientCode);
            bset(ddf::pirknyg1::TPav, client.name);
            bset(ddf::pirknyg1::OData, d.date);
            bset(ddf::pirknyg1::TFaktNr, d.number);
            bset(ddf::pirknyg1::VKodas, cur.code);
            bset(ddf::pirknyg1::BSask, header);
            bset(ddf::pirknyg1::KData, today);
            bset(ddf::pirknyg1::Vkursas, core::RoundToDecimals(4, rate));
            bset(ddf::pirknyg1::Vkiekis, cur.units);
            bset(ddf::pirknyg1::BuhPoz, post);
            // The book's sum includes VAT while the invoice header's does not: for 100.00 net and
            // 21.00 VAT the invoice stores 100.00 and the book 121.00.
            bset(ddf::pirknyg1::Suma, documents::round2(net + vat));
            bset(ddf::pirknyg1::PVMSu, documents::round2(vat));
            bset(ddf::pirknyg1::Vsuma, documents::round2(currencyTotal + vat));
            bk.appendRecord(b);
            db::Table &bk2 = *bookAccounts_;
            // One row per goods account, on side 1. The supplier's account and the VAT sum are in
            // the book's header row, so they get no rows here.
            for (const auto &[key, amount] : bookSums) {
                QVariantList r(bk2.fieldCount());
                r[bk2.fieldPos(n(ddf::pirknyg2::Faktnr))] = book;
                r[bk2.fieldPos(n(ddf::pirknyg2::Bsask))] = key.first;
                r[bk2.fieldPos(n(ddf::pirknyg2::Sapoz))] = 1;
                r[bk2.fieldPos(n(ddf::pirknyg2::Odata))] = d.date;
                r[bk2.fieldPos(n(ddf::pirknyg2::Pkodas))] = 0;
                r[bk2.fieldPos(n(ddf::pirknyg2::Projekt))] = 0;
                r[bk2.fieldPos(n(ddf::pirknyg2::Objekt))] = 0;
                r[bk2.fieldPos(n(ddf::pirknyg2::Suma))] = documents::round2(amount);
                bk2.appendRecord(r);
            }
            touched_ << n(ddf::pirknyg1::table_) << n(ddf::pirknyg2::table_);
            // Raised only when a book number was taken; an unconfirmed purchase leaves the book's
            // numbering where it was.
            bookCounter_.raise(book);
        }
        if (post) {
            core::OperationHeader h;
            // Dtip and Dnum tie the operation to the purchase by its book number, not its invoice
            // number, so posting needs the book entry; post being true guarantees it, as it
            // requires confirm.
            h.Dtip = 4;
            h.Dnum = book;
            h.Odata = d.date;
            h.Rdata = d.date;
            h.Koment = QString::number(clientCode) + QStringLiteral("  ") + client.name;
            h.Dokumentas = d.number;
            // The operation only joins the pending turnovers here; the caller's flushPostings()
            // writes them and has to run before the savepoint ends.
            posting_.ReplaceOperation(h, ledger);
            touched_ << n(ddf::Buh1::table_) << n(ddf::buh2::table_);
        }
        purchaseCounter_.raise(invoice);
        touched_ << n(ddf::PIRKSASK::table_);
        // The numbers are set before the commit, so the caller puts them back to 0 if the document
        // is refused. An unconfirmed purchase has book number 0.
        d.formedNumber = invoice;
        d.formedBookNumber = book;
    }

    // Forms a sale as an unposted invoice: lines, account sums and header. Unlike a purchase it
    // makes no ledger operation, touches no lots and does not depend on the confirm option.
    void formSale(CsvDocument &d) {
        const core::CompanySettings &cs = core::companySettings();
        Lookups::Client client;
        const int clientCode = this->clientCode(d, &client);
        const QString header = accountOr(lk_, client.salesAccount, cs.salesAccounts[0]);
        double rate = 1;
        const Lookups::Currency cur = currency(d, &rate);
        db::Table &settings = *saleSettings_;
        settings.first();
        // Read again for each document, since the previous sale raised this number in the same
        // batch.
        const qint64 last = settings.eof() ? 0 : settings.field(n(ddf::PARDSASK::Faktnr)).asInteger();
        const int number = int(saleNumbers_.free(last + 1, 0));
        AccountSums sums;
        double net = 0, vat = 0, currencyTotal = 0;
        db::Table &lines = *saleLines_;
        int lineNo = 0;
        for (const CsvLine &l : d.lines) {
            ++lineNo;
            int groupCode = 0;
            const int goods = goodsCode(l, &groupCode);
            const Lookups::Group group = lk_.group(groupCode);
            // The sales accounts have positions of their own: 0 for the customer, 1 for VAT and 4
            // for the goods line.
            const QString lineAccount = accountOr(lk_, group.sales, cs.salesAccounts[4]);
            const Lookups::Vat rateRow = lk_.vat(l.vatPercent);
            const QString vatAccount = accountOr(lk_, rateRow.sales, cs.salesAccounts[1]);
            const double netSum = documents::round2(l.netSum), vatSum = documents::round2(l.vatSum);
            const double price = std::fabs(l.quantity) > 0.0000009 ? l.netSum / l.quantity : 0;
            QVariantList row(lines.fieldCount());
            auto set = [&](const char *f, const QVariant &v) { row[lines.fieldPos(n(f))] = v; };
            set(ddf::pard2::FaktNr, number);
            set(ddf::pard2::EilNr, lineNo);
            set(ddf::pard2::PrKodas, goods);
            set(ddf::pard2::PKodas, 0);
            set(ddf::pard2::FaktD, d.date);
            set(ddf::pard2::PrKiekis, core::RoundToDecimals(cs.company.Pr_Kiek, l.quantity));
            set(ddf::pard2::Kaina, core::RoundToDecimals(cs.company.Pard_Kain, price));
            set(ddf::pard2::PrSuma, netSum);
            set(ddf::pard2::Vkaina, core::RoundToDecimals(cs.company.Pard_Kain, l.currencyPrice));
            set(ddf::pard2::Vsuma, documents::round2(l.currencySum));
            set(ddf::pard2::PVMsuma, vatSum);
            set(ddf::pard2::PVM, rateRow.code);
            lines.appendRecord(row);
            net += netSum;
            vat += vatSum;
            // The currency total of a sale adds the lines' amounts with VAT, whereas a purchase
            // adds the currency sums of its lines.
            currencyTotal += documents::round2(l.withVat);
            // The sides are opposite to a purchase: for 100.00 net and 21.00 VAT, side 2 gets
            // 100.00 on the goods account and 21.00 on the VAT account, and side 1 gets 121.00 on
            // the customer's.
            sums[{lineAccount, 2}] += netSum;
            sums[{header, 1}] += netSum;
            if (std::fabs(vatSum) > 0.009) {
                sums[{vatAccount, 2}] += vatSum;
                sums[{header, 1}] += vatSum;
            }
        }
        // The last argument adds the extra key part that the sales account table has and the
        // purchase one lacks.
        addAccountLines(*saleAccounts_, number, d.date, sums, true);
        db::Table &inv = *sales_;
        QVariantList row(inv.fieldCount());
        auto set = [&](const char *f, const QVariant &v) { row[inv.fieldPos(n(f))] = v; };
        set(ddf::pard1::FaktNr, number);
        set(ddf::pard1::FaktD, d.date);
        set(ddf::pard1::OData, d.date);
        set(ddf::pard1::TpKodas, clientCode);
        set(ddf::pard1::TPav, client.name);
        set(ddf::pard1::DokumentoNr, d.number);
        set(ddf::pard1::VKodas, cur.code);
        set(ddf::pard1::BSask, header);
        set(ddf::pard1::APirk, d.freeText1);
        set(ddf::pard1::APard, d.freeText2);
        set(ddf::pard1::KData, core::systemDateText(core::today()));
        set(ddf::pard1::Vkursas, core::RoundToDecimals(4, rate));
        set(ddf::pard1::Vkiekis, cur.units);
        set(ddf::pard1::BuhPoz, false);
        set(ddf::pard1::PVMSu, documents::round2(vat));
        set(ddf::pard1::Suma, documents::round2(net + vat));
        set(ddf::pard1::Vsuma, documents::round2(currencyTotal));
        inv.appendRecord(row);
        saleCounter_.raise(number);
        touched_ << n(ddf::pard1::table_) << n(ddf::pard2::table_) << n(ddf::pard3::table_) << n(ddf::PARDSASK::table_);
        d.formedNumber = number;
    }

    // The set grows over the whole run and is not cleared between documents; the caller takes it
    // over only when a document is committed.
    const QSet<QString> &touched() const { return touched_; }

private:
    // Has to stay declared before the run tables: their initializers below read folder_, and
    // members are initialized in the order of declaration.
    QString folder_;
    CsvImportOptions options_;
    Lookups lk_;
    // Three searches for free numbers, one per numbered table. The book and the purchase invoice
    // have separate series, so one purchase may get book number 12 and invoice number 40.
    DocumentNumbers bookNumbers_, purchaseNumbers_, saleNumbers_;
    TableCounter bookCounter_, purchaseCounter_, saleCounter_;
    core::PostingBatch posting_;
    RunTable purchaseSettings_{folder_, ddf::PIRKSASK::table_}, saleSettings_{folder_, ddf::PARDSASK::table_},
        goods_{folder_, ddf::prekes::table_}, currencies_{folder_, ddf::valiuta::table_},
        purchases_{folder_, ddf::pirkim1::table_}, purchaseLines_{folder_, ddf::pirkim2::table_},
        purchaseAccounts_{folder_, ddf::pirkim3::table_}, book_{folder_, ddf::pirknyg1::table_},
        bookAccounts_{folder_, ddf::pirknyg2::table_}, sales_{folder_, ddf::pard1::table_},
        saleLines_{folder_, ddf::pard2::table_}, saleAccounts_{folder_, ddf::pard3::table_};
    QSet<QString> touched_;
};

}  // namespace

// Only reads: it checks the file against the database and against itself and returns the accepted
// documents without writing anything. Refused lines go into the report with their line numbers
// while the rest of the file is still read.
CsvImportResult ReadDocumentsCsv(const QString &dataFolder, const QString &path, const CsvImportOptions &options) {
    CsvImportResult out;
    const TextFile file = readImportText(path);
    if (!file.error.isEmpty()) {
        // A read error without a code of its own is reported as 22, so a caller testing only the
        // code still sees the failure.
        out.fileErrorCode = file.errorCode ? file.errorCode : 22;
        out.fileError = file.error;
        return out;
    }
    // Separate from the look-ups of the Former, so what is remembered while reading never reaches
    // the forming, which searches again inside its transaction.
    Lookups lk(dataFolder);
    db::Table book(dataFolder, n(ddf::pirknyg1::table_));
    book.open();
    book.setIndex(n(ddf::pirknyg1::TpKodas));
    db::Table sales(dataFolder, n(ddf::pard1::table_));
    sales.open();
    sales.setIndex(n(ddf::pard1::DokumentoNr));
    QSet<QString> purchasesInFile, salesInFile;
    // The document lines join: the last header read, when it is of their kind.
    int current = -1;         // index into out.documents
    int lastHeaderKind = 0;   // 1 or 3; 0 none
    bool lastAccepted = false;
    double documentNet = 0, documentWithVat = 0;  // the current document's line sums so far
    for (int i = 0; i < file.lines.size() && !out.report.stopped(); ++i) {
        const int lineNo = i + 1;
        const QStringList f = splitFields(file.lines.at(i), QLatin1Char(';'));
        const QString type = fieldAt(f, 1).trimmed();
        if (type == QLatin1String("1") || type == QLatin1String("3")) {
            const bool purchase = type == QLatin1String("1");
            lastHeaderKind = purchase ? 1 : 3;
            // The state is reset before the header is checked. Whichever check refuses it, the
            // lines below find a header of their kind that was not accepted and are skipped, and
            // cannot join the previous document.
            lastAccepted = false;
            current = -1;
            documentNet = documentWithVat = 0;
            CsvDocument d;
            d.purchase = purchase;
            d.sourceLine = lineNo;
            // The number is two fields joined and cut to 15 characters: "ABC" and "0001234567890"
            // give "ABC000123456789". Duplicates are looked for with the cut number, while the
            // messages show the full one.
            d.number = (fieldAt(f, 3) + fieldAt(f, 4)).left(15);
            const QString fullNumber = fieldAt(f, 3) + fieldAt(f, 4);
            core::FileLineNumbers numbers(lineNo);
            const core::FileNumberRule amount = core::FileNumberRule().zeroWhenEmpty();
            numbers.needFields(int(f.size()), 28);
            d.department = int(numbers.read(7, fieldAt(f, 7), core::FileNumberRule::whole().zeroWhenEmpty()));
            if (!purchase) {
                d.freeText1 = fieldAt(f, 9);
                d.freeText2 = fieldAt(f, 10);
            }
            // Field 12 has priority; field 11 is used only when 12 is empty.
            d.companyCode = fieldAt(f, 12).isEmpty() ? fieldAt(f, 11) : fieldAt(f, 12);
            d.vatPayerCode = fieldAt(f, 13);
            d.clientName = fieldAt(f, 14);
            d.street = fieldAt(f, 15);
            d.address = fieldAt(f, 16);
            d.phone = fieldAt(f, 17);
            d.fax = fieldAt(f, 18);
            d.email = fieldAt(f, 19);
            d.currencySign = fieldAt(f, 21).trimmed();
            // A blank rate counts as 1 without going through the number check. For the base
            // currency the forming uses 1 whatever is read here.
            d.rate = fieldAt(f, 23).trimmed().isEmpty() ? 1.0 : numbers.read(23, fieldAt(f, 23), core::FileNumberRule().notNegative());
            d.documentSum = numbers.read(28, fieldAt(f, 28), amount);
            // All numbers of the header are read before this test, and a refused header is left
            // before its number enters the set of those seen in the file.
            if (numbers.refused()) {
                out.report.refused(lineNo, numbers.refusal());
                continue;
            }
            if (d.companyCode.isEmpty())
                out.report.refused(lineNo, QStringLiteral("Nenurodytas kliento kodas faktūroje: ") + fullNumber);
            const std::optional<QString> date = readDate(fieldAt(f, 5));
            if (!date) {
                out.report.refused(lineNo, QStringLiteral("Klaidinga data: ") + fullNumber);
                continue;
            }
            d.date = *date;
            const auto client = lk.client(d.companyCode);
            if (purchase) {
                // Suppliers number their invoices independently, so a purchase is a duplicate only
                // with the same company code and number. The line break keeps the parts apart:
                // "12" with "3" and "1" with "23" would otherwise give the same key.
                const QString key = d.companyCode + QLatin1Char('\n') + d.number;
                // A client not yet in the database cannot have a stored invoice, so only the file
                // itself is searched then.
                if ((client && book.findKey({client->code, d.number})) || purchasesInFile.contains(key)) {
                    out.report.refused(lineNo, QStringLiteral("Pirkimo faktūrą jau yra: ") + fullNumber);
                    continue;
                }
                purchasesInFile.insert(key);
            } else {
                // Sales are numbered by the company itself, so the number alone decides, whoever
                // the buyer is.
                if (sales.findKey({d.number}) || salesInFile.contains(d.number)) {
                    out.report.refused(lineNo, QStringLiteral("Pardavimo faktūrą jau yra: ") + fullNumber);
                    continue;
                }
                salesInFile.insert(d.number);
            }
            // For a known client the stored name replaces the one in the file, so the result shows
            // the name the documents will carry.
            if (client) d.clientName = client->name;
            out.documents << d;
            current = int(out.documents.size()) - 1;
            lastAccepted = true;
        } else if (type == QLatin1String("11") || type == QLatin1String("31")) {
            const int kind = type == QLatin1String("11") ? 1 : 3;
            // Lines before the first header, or under a refused header of their kind, are passed
            // over silently, as the header's refusal has already been reported.
            if (lastHeaderKind == 0 || (lastHeaderKind == kind && !lastAccepted)) continue;
            if (lastHeaderKind != kind) {
                out.report.refused(lineNo, QStringLiteral("Klaidinga eilutė: ") + QString::number(lineNo));
                continue;
            }
            CsvLine l;
            l.sourceLine = lineNo;
            core::FileLineNumbers numbers(lineNo);
            const core::FileNumberRule amount = core::FileNumberRule().zeroWhenEmpty();
            numbers.needFields(int(f.size()), 16);
            l.article = fieldAt(f, 3);
            l.name = fieldAt(f, 4);
            l.quantity = numbers.read(8, fieldAt(f, 8), amount);
            l.unit = fieldAt(f, 9);
            l.currencyPrice = numbers.read(10, fieldAt(f, 10), amount);
            l.currencySum = numbers.read(11, fieldAt(f, 11), amount);
            l.netSum = numbers.read(12, fieldAt(f, 12), amount);
            l.vatPercent = numbers.read(13, fieldAt(f, 13), amount);
            l.vatSum = numbers.read(15, fieldAt(f, 15), amount);
            l.withVat = numbers.read(16, fieldAt(f, 16), amount);
            // The price the line's sum makes, and the document's sums with it.
            if (std::fabs(l.quantity) > 0.0000009) numbers.amount(12, l.netSum / l.quantity);
            // The totals are checked with this line included before it is accepted, so a document
            // whose lines are fine one by one can still be refused for their sum.
            numbers.amount(12, documentNet + l.netSum + l.vatSum);
            numbers.amount(16, documentWithVat + l.withVat);
            if (!numbers.refused()) {
                documentNet += l.netSum + l.vatSum;
                documentWithVat += l.withVat;
            }
            if (numbers.refused()) {
                // A line that cannot be read refuses its document: nothing of it is formed.
                out.report.refused(lineNo, numbers.refusal());
                // The open document is always the last in the list, so removing it shifts no other
                // index. Clearing lastAccepted makes its remaining lines be skipped.
                out.documents.removeAt(current);
                current = -1;
                lastAccepted = false;
                continue;
            }
            // Reached only with an accepted header of the same kind, which guarantees that current
            // is a valid index.
            out.documents[current].lines << l;
        }
    }
    out.report.stopInto(out.fileError);
    return out;
}

CsvImportResult ImportDocumentsCsv(const QString &dataFolder, const QString &pdbPath, const QString &path,
                                   const CsvImportOptions &options) {
    // The whole file is read and checked before the first write, so a file error leaves the
    // database untouched.
    CsvImportResult out = ReadDocumentsCsv(dataFolder, path, options);
    if (out.fileErrorCode || !out.fileError.isEmpty()) return out;
    core::WorkProgress *progress = options.progress;
    if (progress) progress->start(QStringLiteral("Prašom palaukti - formuoju dokumentus..."), out.documents.size());
    QSet<QString> touched;
    qint64 done = 0;
    // One former for the run: its look-up cursors are opened once, not per document.
    Former former(dataFolder, options);
    // Each document in a savepoint of its own, the documents committed in
    // batches: a document counts (in the report, its numbers, what the run
    // remembers of it) only once its batch is committed.
    // The forming raises no .pdb counter: its numbers are the settings
    // tables', raised inside the batch and lost with it.
    Q_UNUSED(pdbPath);
    documents::BatchedSaves batches(options.batchDocuments);
    batches.setBeforeCommit([&] {
        // Dropped before the commit, because once the write lock is gone another user may change
        // or delete the records remembered. The caller's hook runs after that, still before the
        // commit.
        former.forget();
        if (options.beforeBatchCommit) options.beforeBatchCommit();
    });
    // A lost batch is formed again: nothing it made is remembered.
    batches.setRolledBack([&] {
        // Turnovers still pending belong to the lost documents and would otherwise be written when
        // the batch is formed again.
        former.discardPostings();
        former.forget();
    });
    // Notes wait here by document index until the commit is known. A document formed a second time
    // overwrites its earlier notes, so none appears twice.
    QHash<qsizetype, QStringList> notesOf;
    for (qsizetype i = 0; i < out.documents.size(); ++i) {
        CsvDocument &d = out.documents[i];
        // A cancel forms nothing more (what is formed is kept); each document
        // left is refused so the run ends with the protocol, never as a
        // finished import.
        if (out.cancelled || (progress && progress->cancelRequested())) {
            // At the first sight of a cancel the open batch is committed, which settles the
            // documents already formed; the flag keeps this from being repeated for the remaining
            // ones.
            if (!out.cancelled) batches.commit();
            out.cancelled = true;
            d.formedNumber = d.formedBookNumber = 0;
            out.report.refused(d.sourceLine, d.number + QStringLiteral(": importas nutrauktas"));
            continue;
        }
        // The first function forms the document, the second runs once it is committed, the third
        // when it is refused. The last two may run after the loop has moved on, so the index is
        // captured by value.
        batches.save(
            [&, i] {
                CsvDocument &doc = out.documents[i];
                QStringList notes;
                try {
                    if (doc.purchase) former.formPurchase(doc, notes);
                    else former.formSale(doc);
                    // The hook below runs after the turnovers are written, so an exception from
                    // either undoes the whole document.
                    former.flushPostings();
                    if (options.beforeCommit) options.beforeCommit(doc);
                } catch (...) {
                    // Rolled back alone; what it made is forgotten with it.
                    former.discardPostings();
                    former.forget();
                    // Thrown on so that the failure reaches BatchedSaves; swallowing it here would
                    // let a half-formed document count as saved.
                    throw;
                }
                notesOf.insert(i, notes);
            },
            [&out, &former, &touched, &notesOf, i] {
                const CsvDocument &c = out.documents.at(i);
                // take() removes the notes as they are reported, so the map holds only documents
                // whose outcome is still open.
                for (const QString &note : notesOf.take(i)) out.report.note(note);
                touched.unite(former.touched());
                out.report.imported(c.sourceLine, (c.purchase ? QStringLiteral("Pirkimo faktūra ") : QStringLiteral("Pardavimo faktūra ")) +
                                                      c.number + QStringLiteral(" importuota: ") + QString::number(c.formedNumber));
            },
            [&out, i](const QString &why, bool) {
                CsvDocument &c = out.documents[i];
                // The forming may already have set these numbers; back at 0 they show that the
                // document does not exist.
                c.formedNumber = c.formedBookNumber = 0;
                out.report.refused(c.sourceLine, c.number + QStringLiteral(": ") + why);
            });
        // Counts documents handled, whether formed or refused, and can run ahead of the commits by
        // as much as one batch.
        if (progress) progress->step(++done);
    }
    // Commits the last batch, which may not be full. It has to come before the loop over touched,
    // which is filled only by the functions run on commit.
    batches.commit();
    if (progress) progress->finish();
    // Each table is announced once after the run, and only if some document was committed; a run
    // with every document refused announces none.
    for (const QString &t : touched) core::noteTableWritten(t);
    return out;
}

}  // namespace exchange
