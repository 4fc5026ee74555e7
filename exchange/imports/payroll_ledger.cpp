/*
 * Posts one month of payroll rows to the ledger. ImportPayroll checks the month table and the
 * options, then stageRows translates the rows' codes and sums rows with equal keys in a map. Only
 * when nothing was rejected does one transaction remove the month's earlier payroll operations and
 * let Writer post each sum, as a purchase when a client and a goods item were found and as a plain
 * operation otherwise. The result object gathers counters and protocol lines along the way, and
 * the protocol is written to the payroll folder whether or not the posting succeeded.
 */
#include "exchange/imports/payroll_ledger.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/ledger/ledger_posting.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/numbering.h"
#include "exchange/imports/import_writer.h"
#include "exchange/imports/payroll_codes.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/output/output_file.h"
#include "platform/paradox/paradox_table.h"
#include "stock/lot.h"
#include "stock/lot_engine.h"

#include <QHash>
#include <QSet>

#include <map>
#include <optional>
#include <tuple>

namespace exchange {

namespace {

QString nm(const char *name) { return QString::fromLatin1(name); }

// Trimmed because the value is next compared with the empty text or used as a look-up code.
QString text(const paradox::Table &t, const char *field) { return t.value(nm(field)).toString().trimmed(); }

// The key of a staged sum; texts compare without regard to case, as the
// staging table's index did.
struct StageKey {
    // The ledger's codes after translation, so two payroll codes that lead to the same ledger code
    // fall into one sum. Project stays 0 when the row names none.
    qint64 department = 0;
    QString debit, credit;
    qint64 project = 0, object = 0, mokr = 0;
    // Accounts that differ only in case compare as equal, so "60a" and "60A" share one sum. The
    // order also sets the order of posting, and with it the numbers given out: department first,
    // then debit, credit, project, object and Mokr.
    bool operator<(const StageKey &o) const {
        if (department != o.department) return department < o.department;
        if (int c = debit.compare(o.debit, Qt::CaseInsensitive)) return c < 0;
        if (int c = credit.compare(o.credit, Qt::CaseInsensitive)) return c < 0;
        return std::tie(project, object, mokr) < std::tie(o.project, o.object, o.mokr);
    }
};

// Everything but the sum and the record numbers comes from the first row with the key. The client
// and goods fields have meaning only when purchase is true.
struct Staged {
    QString date, name;
    double sum = 0;
    bool purchase = false;
    int client = 0;
    QString clientName;
    int goods = 0;
    bool stocked = false;
    QString expenseItem;
    QList<int> records;  // the month table's rows summed into it, 1-based
};

// A goods item together with its group's stock mark; the mark decides whether a purchase also
// receives a lot.
struct Goods {
    int code = 0;
    bool stocked = false;
};

// The look-ups of the client rows, each value once.
class ClientLookups {
public:
    explicit ClientLookups(const QString &folder) : folder_(folder) {}

    // Looks the client up by company code. An unknown code is remembered as an empty optional, so
    // it is searched once however many rows carry it.
    std::optional<std::pair<int, QString>> client(const QString &companyCode) {
        if (auto it = clients_.constFind(companyCode.toUpper()); it != clients_.constEnd()) return *it;
        std::optional<std::pair<int, QString>> found;
        db::Table t(folder_, nm(ddf::Pirktiek::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setIndex(nm(ddf::Pirktiek::Ikodas));
        if (t.findKey({companyCode}))
            found = std::make_pair(int(t.field(nm(ddf::Pirktiek::Tpkodas)).asInteger()),
                                   t.field(nm(ddf::Pirktiek::TPav)).asString());
        clients_.insert(companyCode.toUpper(), found);
        return found;
    }

    // The first goods item of the first group (in number order) whose
    // purchase account is the account; the protocol's reason when none.
    std::optional<Goods> goods(const QString &account, QString *why) {
        // The reason is kept beside the result so that a repeated miss gives the same protocol
        // text as the first.
        if (auto it = goods_.constFind(account.toUpper()); it != goods_.constEnd()) {
            *why = why_.value(account.toUpper());
            return *it;
        }
        std::optional<Goods> found;
        QString reason;
        db::Table groups(folder_, nm(ddf::Lentyna::table_));
        groups.open(db::OpenMode::ReadOnly);
        // No index is set, so first() gives the first matching group in the table's own order.
        groups.setFilter(db::Condition::eq(nm(ddf::Lentyna::PirkSa), account));
        groups.first();
        if (groups.eof()) {
            reason = QStringLiteral("    Nėra prekės grupės su deb.sask.:  ") + account;
        } else {
            const qint64 group = groups.field(nm(ddf::Lentyna::Lnr)).asInteger();
            const bool stocked =
                groups.field(nm(ddf::Lentyna::Poz)).asString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
            db::Table goods(folder_, nm(ddf::prekes::table_));
            goods.open(db::OpenMode::ReadOnly);
            goods.setIndex(QStringLiteral("LNr"));
            // The index is on the group number, so the key found is the group's first item. A
            // group without goods is a miss with a reason of its own.
            if (goods.findKey({group})) found = Goods{int(goods.field(nm(ddf::prekes::PrKodas)).asInteger()), stocked};
            else reason = QStringLiteral("    Nėra prekės su deb.sask.:  ") + account;
        }
        goods_.insert(account.toUpper(), found);
        why_.insert(account.toUpper(), reason);
        *why = reason;
        return found;
    }

private:
    QString folder_;
    QHash<QString, std::optional<std::pair<int, QString>>> clients_;
    QHash<QString, std::optional<Goods>> goods_;
    QHash<QString, QString> why_;
};

// Thrown when a row of the month table cannot be read; ImportPayroll turns it into the stop
// message, before anything is posted.
struct MonthReadError {
    QString message;
};

// Reads and translates every row; the staged sums in key order.
std::map<StageKey, Staged> stageRows(paradox::Table &month, const QString &dataFolder, const QString &payrollFolder,
                                     PayrollMonthResult &out) {
    PayrollCodes codes(payrollFolder);
    ClientLookups lookups(dataFolder);
    // The client field may be absent from the month table; all rows then become plain operations.
    const bool clientField = month.fieldIndex(QStringLiteral("K_TKODAS")) >= 0;
    std::map<StageKey, Staged> staged;
    for (int i = 0; i < month.recordCount(); ++i) {
        if (!month.read(i)) throw MonthReadError{month.error()};
        // Records are read from 0 but named from 1, so the row read with i = 0 appears as "Įrašo
        // Nr:1".
        const QString prefix = QStringLiteral("Įrašo Nr:") + QString::number(i + 1);
        auto protocol = [&](const QString &message, const QString &value) { out.protocol << prefix + message + value; };
        // Unlike protocol, this also counts the row, and a single rejected row keeps the whole
        // month from being posted. Reading goes on, so one run lists the refused rows together,
        // each with its first fault.
        auto reject = [&](const QString &message, const QString &value) {
            protocol(message, value);
            ++out.rejected;
        };
        StageKey key;
        const QString department = text(month, "Dvieta");
        const auto dep = codes.translate(PayrollCode::Department, department);
        if (!dep) {
            reject(QStringLiteral("    Nerastas padalinys:  "), department);
            continue;
        }
        key.department = dep->toLongLong();
        const QString debit = text(month, "Dsask");
        const auto deb = codes.translate(PayrollCode::Debit, debit);
        if (!deb) {
            reject(QStringLiteral("    Nerasta debeto sąskaita:  "), debit);
            continue;
        }
        key.debit = deb->toString();
        const QString credit = text(month, "Krsask");
        const auto cred = codes.translate(PayrollCode::Credit, credit);
        if (!cred) {
            reject(QStringLiteral("    Nerasta kredito sąskaita:  "), credit);
            continue;
        }
        key.credit = cred->toString();
        const QString project = text(month, "Projekt");
        // An empty project is allowed and leaves the key at 0; only a project that is named has to
        // be found.
        if (!project.isEmpty()) {
            const auto p = codes.translate(PayrollCode::Project, project);
            if (!p) {
                reject(QStringLiteral("    Nerastas projektas:  "), project);
                continue;
            }
            key.project = p->toLongLong();
        }
        const QString means = text(month, "Priemone");
        // Looked up even when empty. The payroll code of this table is a number, so an empty text
        // is not found and the row is refused.
        const auto obj = codes.translate(PayrollCode::Object, means);
        if (!obj) {
            reject(QStringLiteral("    Nerastas objektas(priemone):  "), means);
            continue;
        }
        key.object = obj->toLongLong();
        QString expenseItem = text(month, "Straip");
        if (!expenseItem.isEmpty()) {
            // An unknown expense item does not refuse the row: it is noted in the protocol, and
            // the item keeps the payroll program's own code.
            if (const auto e = codes.translate(PayrollCode::ExpenseItem, expenseItem)) expenseItem = e->toString();
            else protocol(QStringLiteral("    Nerastas islaidu straipsnis:  "), expenseItem);
        }
        // A row without a date would post an operation of no month.
        const QString date = text(month, "Data");
        if (date.isEmpty()) {
            reject(QStringLiteral("    Nenurodyta data:  "), QString());
            continue;
        }
        key.mokr = month.value(QStringLiteral("Mokr")).toLongLong();
        // The amount through the file-number reader: a NaN, an infinity or one
        // above what an amount keeps refuses the row.
        double sum = 0;
        const QString sumText = month.value(QStringLiteral("Suma")).toString();
        // An empty amount reads as zero and is accepted; a text that the rule refuses rejects the
        // row and is named in the protocol.
        if (!core::ReadFileField(sumText, core::FileNumberRule(core::FileNumberForm::Cell).zeroWhenEmpty(), &sum)) {
            reject(QStringLiteral("    ") + core::FileNumberRefusal(i + 1, QStringLiteral("Suma"), sumText), QString());
            continue;
        }

        Staged row;
        row.date = date;
        // The name becomes the comment of the operation and is cut to 40 characters.
        row.name = text(month, "Pavad").left(40);
        row.expenseItem = expenseItem;
        const QString companyCode = clientField ? text(month, "K_TKODAS") : QString();
        if (!companyCode.isEmpty()) {
            const auto client = lookups.client(companyCode);
            if (!client) protocol(QStringLiteral("    Nerastas klientas:  "), companyCode);
            QString why;
            const auto goods = lookups.goods(key.debit, &why);
            if (!goods) protocol(why, QString());
            // Both the client and the goods item are needed for a purchase. If either is missing,
            // the protocol says so and the row is still posted, as a plain operation.
            if (client && goods) {
                row.purchase = true;
                row.client = client->first;
                row.clientName = client->second;
                row.goods = goods->code;
                row.stocked = goods->stocked;
            }
        }
        // try_emplace adds the row only when its key is new and otherwise leaves the staged one as
        // it is. Its sum starts at 0 in both cases, so the amount is added here: 100 and 50 under
        // one key give 150 with two record numbers.
        auto [it, added] = staged.try_emplace(key, row);
        it->second.sum += sum;
        it->second.records << i + 1;
    }
    // A stocked group's purchase receives its amount as a lot: a negative sum
    // cannot be received, so its month is refused here, its rows named.
    for (const auto &[key, row] : staged) {
        // Judged on the finished sum, not row by row: rows of 100 and -30 give 70 and pass, while
        // 30 and -100 give -70 and are refused. Purchases of goods that are not stocked may be
        // negative, since they receive no lot.
        if (!row.purchase || !row.stocked || documents::round2(row.sum) >= 0) continue;
        QStringList records;
        for (int r : row.records) records << QString::number(r);
        out.protocol << QStringLiteral("Įrašo Nr:%1    Neigiama sandėliuojamos prekės %2 pirkimo suma (klientas %3):  %4")
                            .arg(records.join(QLatin1Char(',')))
                            .arg(row.goods)
                            .arg(row.client)
                            .arg(documents::round2(row.sum), 0, 'f', 2);
        ++out.rejected;
    }
    return staged;
}

// The numbers of the type's operations entered in the month, by the
// type-and-entry-date index.
QList<int> monthOperations(const QString &folder, int type, const QString &from, const QString &to) {
    // The numbers are gathered into a list first because the caller removes these operations,
    // which would change the table under the range being read.
    QList<int> out;
    db::Table t(folder, nm(ddf::Buh1::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndex(QStringLiteral("DtipRdata"));
    t.setRange({type, from}, {type, to});
    for (t.first(); !t.eof(); t.next()) out << int(t.field(nm(ddf::Buh1::Dnum)).asInteger());
    return out;
}

// Writes the staged sums inside the caller's transaction and opens none of its own, so the sums
// are kept or lost together. It holds a reference to the result, which must outlive it.
class Writer {
public:
    Writer(const QString &folder, PayrollMonthResult &out) : folder_(folder), out_(out) {}

    void operation(const StageKey &k, const Staged &s) {
        const documents::NumberSeries ops{folder_, nm(ddf::Buh1::table_), QString(), {kPayrollLedgerType},
                                          nm(ddf::Buh1::Dnum)};
        // Read anew for each operation, because the one posted just before has taken its number.
        const int number = int(documents::lastNumber(ops)) + 1;
        core::OperationHeader h;
        h.Dtip = kPayrollLedgerType;
        h.Dnum = number;
        // The entry date is what monthOperations searches by, so a later run for the same month
        // finds this operation and replaces it.
        h.Odata = h.Rdata = s.date;
        h.Koment = s.name;
        h.Dokumentas = QString::number(k.mokr);
        const int dep = int(k.department), project = int(k.project), object = int(k.object);
        // One debit line (side 1) and one credit line (side 2) with the same sum, so the operation
        // balances.
        posting_.ReplaceOperation(h,
                                  {postingLine(k.debit, 1, s.sum, QString(), dep, project, object),
                                   postingLine(k.credit, 2, s.sum, QString(), dep, project, object)},
                                  core::HeaderFields::Posting);
        ++out_.operations;
    }

    // Enters one purchase in all its places: the purchase book with its account row, the invoice
    // with its goods line and two account rows, the ledger operation, the lot of stocked goods and
    // the number counters. The parts refer to each other by the book and invoice numbers, so both
    // numbers are settled before the first row is written.
    void purchase(const StageKey &k, const Staged &s) {
        namespace B = ddf::pirknyg1;
        namespace I = ddf::pirkim1;
        namespace L = ddf::pirkim2;
        // Mokr and department make up the supplier's number: Mokr 15 and department 3 give "15-3".
        // Together with the client and the date it is how a later run recognises the purchase.
        const QString supplierNumber = QString::number(k.mokr) + QLatin1Char('-') + QString::number(k.department);
        // A purchase already entered is counted and left untouched, whereas the plain operations
        // of the month are removed and posted again.
        if (present(s.client, supplierNumber, s.date)) {
            ++out_.purchasesPresent;
            return;
        }
        // Rounded once here, so that the headers, account rows, ledger lines and lot carry the
        // same amount.
        const double amount = documents::round2(s.sum);
        const int dep = int(k.department), project = int(k.project), object = int(k.object);
        const documents::NumberSeries books{folder_, nm(B::table_), QString(), {}, nm(B::FaktNr)};
        const qint64 wantedBook = documents::lastNumber(books) + 1;
        bool moved = false;
        // The book number also becomes the number of the type 4 ledger operation below, which is
        // why 4 is passed along. When the wanted number cannot be used, another is taken and the
        // change is noted in the protocol.
        const int book = int(freeDocumentNumber(folder_, books, wantedBook, 4, &moved));
        if (moved)
            out_.protocol << QStringLiteral("Pirkimų knygos numeris %1 užimtas, įrašyta %2: %3")
                                 .arg(wantedBook)
                                 .arg(book)
                                 .arg(supplierNumber);
        const documents::NumberSeries invoices{folder_, nm(I::table_), QString(), {}, nm(I::FaktNr)};
        // The invoice number comes from its own series, so it may differ from the book number. A
        // shift is not reported here.
        const int invoice = int(freeDocumentNumber(folder_, invoices, documents::lastNumber(invoices) + 1, 0, nullptr));
        const QString today = core::systemDateText(core::today());
        // The book and the invoice share most header fields, so one lambda fills them. The
        // callback adds the fields in which the two tables differ, before the row is posted.
        auto header = [&](const char *table, int number, auto &&more) {
            db::Table t(folder_, nm(table));
            t.open();
            db::EditGuard e(t, db::EditGuard::Start::Insert);
            auto set = [&](const char *name, const QVariant &v) { t.field(nm(name)).setValue(v); };
            set("FaktNr", number);
            set("FaktD", s.date);
            set("TPoz", QStringLiteral("T"));
            set("TpKodas", s.client);
            set("TPav", s.clientName);
            set("PKodas", dep);
            set("TFaktNr", supplierNumber);
            set("VKodas", 0);
            set("BSask", k.credit);
            set("KData", today);
            set("Vkursas", 1);
            set("Vkiekis", 1);
            set("BuhPoz", true);
            set("Suma", amount);
            set("Vsuma", amount);
            more(set);
            e.post();
        };
        header(B::table_, book, [&](auto &set) {
            set(B::OData, s.date);
            set(B::PVMSu, 0);
        });
        // PKnyga holds the book number, which ties the invoice to its entry in the purchase book.
        header(I::table_, invoice, [&](auto &set) {
            set(I::Odata, s.date);
            set(I::PVMsu, 0);
            set(I::PKnyg, QStringLiteral("T"));
            set(I::PKnyga, book);
        });
        addAccountRow(folder_, ddf::pirknyg2::table_,
                      {{nm(ddf::pirknyg2::Faktnr), book}, {nm(ddf::pirknyg2::Bsask), k.debit}, {nm(ddf::pirknyg2::Pkodas), dep},
                       {nm(ddf::pirknyg2::Projekt), project}, {nm(ddf::pirknyg2::Objekt), object},
                       {nm(ddf::pirknyg2::Istraipsnis), s.expenseItem}},
                      {{nm(ddf::pirknyg2::Sapoz), 1}, {nm(ddf::pirknyg2::Odata), s.date}}, amount, true);
        {
            // The amount stands as the quantity because a payroll sum has no pieces: 123.45
            // becomes 123.45 units at price 1, so quantity times price still gives the sum.
            db::Table t(folder_, nm(L::table_));
            t.open();
            db::EditGuard e(t, db::EditGuard::Start::Insert);
            auto set = [&](const char *name, const QVariant &v) { t.field(nm(name)).setValue(v); };
            // The amount as a quantity at price 1.
            set(L::FaktNr, invoice);
            set(L::EilNr, 1);
            set(L::PrKodas, s.goods);
            set(L::FaktD, s.date);
            set(L::TPoz, QStringLiteral("T"));
            set(L::PrKiekis, amount);
            set(L::PrKaina, 1);
            set(L::PrSuma, amount);
            set(L::Vkaina, 1);
            set(L::Vsuma, amount);
            set(L::PVMsuma, 0);
            set(L::Pkodas, dep);
            set(L::Projekt, project);
            set(L::Objekt, object);
            set(L::Istraipsnis, s.expenseItem);
            e.post();
        }
        // The invoice gets a debit row (side 1) and a credit row (side 2), while the purchase book
        // above got the debit row alone.
        for (const auto &[account, side] : {std::pair{k.debit, 1}, std::pair{k.credit, 2}})
            addAccountRow(folder_, ddf::pirkim3::table_,
                          {{nm(ddf::pirkim3::Faktnr), invoice}, {nm(ddf::pirkim3::Bsask), account},
                           {nm(ddf::pirkim3::Sapoz), side}, {nm(ddf::pirkim3::Pkodas), dep},
                           {nm(ddf::pirkim3::Projekt), project}, {nm(ddf::pirkim3::Objekt), object}},
                          {{nm(ddf::pirkim3::Faktd), s.date}}, amount, true);
        core::OperationHeader h;
        h.Dtip = 4;
        h.Dnum = book;
        h.Odata = h.Rdata = s.date;
        h.Koment = QString::number(s.client) + QStringLiteral("  ") + s.clientName;
        h.Dokumentas = supplierNumber;
        // The debit line names the credit account as its counterpart; the credit line leaves it
        // empty.
        posting_.ReplaceOperation(h,
                                  {postingLine(k.debit, 1, amount, k.credit, dep, project, object),
                                   postingLine(k.credit, 2, amount, QString(), dep, project, object)},
                                  core::HeaderFields::Posting);
        // Stocked goods get their lot, as a saved purchase invoice's line does.
        if (s.stocked) {
            // Document and line point to the goods line written above, and quantity and price
            // repeat its values, so the lot's worth equals the invoice's. The amount cannot be
            // negative here, as stageRows has refused such months.
            stock::NewLot lot;
            lot.kind = stock::kPurchaseLots;
            lot.document = invoice;
            lot.line = 1;
            lot.department = dep;
            lot.goods = s.goods;
            lot.date = s.date;
            lot.quantity = amount;
            lot.quantityAsGiven = true;
            lot.price = 1;
            lot.sum = amount;
            stock::LotEngine(folder_, stock::Formats::company()).receive(lot);
        }
        // The counters are raised to the numbers just used, inside the same transaction, so they
        // follow the documents if these are undone.
        documents::raiseTableCounter(folder_, nm(ddf::PIRKSASK::table_), nm(ddf::PIRKSASK::Knygnr), book);
        documents::raiseTableCounter(folder_, nm(ddf::PIRKSASK::table_), nm(ddf::PIRKSASK::Faktnr), invoice);
        ++out_.purchases;
    }

private:
    // A purchase of this client and supplier's number on this date is there (an earlier run).
    bool present(int client, const QString &supplierNumber, const QString &date) {
        db::Table t(folder_, nm(ddf::pirknyg1::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setIndex(nm(ddf::pirknyg1::TpKodas));
        // The index is ranged by client and supplier's number together; the date is not part of
        // the range and is compared row by row.
        t.setRange({client, supplierNumber}, {client, supplierNumber});
        for (t.first(); !t.eof(); t.next())
            if (t.field(nm(ddf::pirknyg1::FaktD)).asString() == date) return true;
        return false;
    }

    QString folder_;
    PayrollMonthResult &out_;
    // Built from folder_, so it has to stay declared after it: members are initialised in the
    // order of declaration.
    core::LedgerPosting posting_{folder_};
};

// The lines are joined with Windows line ends and written as UTF-8. The outcome of the writing is
// dropped on purpose, so a protocol that cannot be saved does not change the result of the import.
void writeProtocol(const QString &payrollFolder, const QStringList &lines) {
    QString text;
    for (const QString &l : lines) text += l + QStringLiteral("\r\n");
    (void)output::writeFile(payrollFolder + QStringLiteral("/UzmImportoKlaidos.TXT"), text.toUtf8());
}

}  // namespace

// A one-digit month gets a leading zero: "3" gives "Uzm03.db" and "11" gives "Uzm11.db". The month
// is not checked here; ImportPayroll does that later.
QString payrollMonthTableName(const QString &month) {
    QString m = month.trimmed();
    if (m.size() == 1) m.prepend(QLatin1Char('0'));
    return QStringLiteral("Uzm") + m + QStringLiteral(".db");
}

// The checks run from the file to its contents to the options, and each one that fails returns
// with a stop message before anything is posted. Once the rows are staged, faults are told through
// the protocol, the rejected count and the error text.
PayrollMonthResult ImportPayroll(const QString &dataFolder, const QString &payrollFolder,
                                 const PayrollMonthOptions &options) {
    PayrollMonthResult out;
    const QString path = paradox::FindTableFile(payrollFolder, payrollMonthTableName(options.month));
    if (path.isEmpty()) {
        out.stopCode = 22;
        out.stopMessage = QStringLiteral("Nurodytu adresu importo failo nėra. ");
        return out;
    }
    paradox::Table month;
    if (!month.open(path)) {
        out.stopMessage = month.error();
        return out;
    }
    // The needed fields are checked up front, so a table of another layout is stopped by name and
    // not read as empty values. K_TKODAS is left out because it is optional.
    for (const char *f : {"Data", "Dvieta", "Mokr", "Dsask", "Krsask", "Straip", "Projekt", "Priemone", "Pavad", "Suma"}) {
        if (month.fieldIndex(nm(f)) < 0) {
            out.stopMessage = QStringLiteral("Importo faile nėra lauko: ") + nm(f);
            return out;
        }
    }
    if (month.recordCount() == 0) {
        out.stopMessage = QStringLiteral("Importo faile duomenų nėra.");
        return out;
    }
    if (!month.read(0)) {
        out.stopMessage = month.error();
        return out;
    }
    // The file name holds only the month, so the year is checked against the first four characters
    // of the first row's date.
    const QString firstYear = text(month, "Data").left(4);
    if (firstYear != options.year.trimmed()) {
        out.stopMessage = QStringLiteral("Ne tų metų duomenys:") + firstYear;
        return out;
    }
    bool monthOk = false;
    // The number is needed for the date range below, so anything outside 1 to 12 stops the import
    // before the payroll folder is touched.
    const int monthNumber = options.month.trimmed().toInt(&monthOk);
    if (!monthOk || monthNumber < 1 || monthNumber > 12) {
        out.stopMessage = QStringLiteral("Klaidingas mėnuo: ") + options.month;
        return out;
    }
    try {
        // Must come before stageRows, whose look-ups open these tables.
        OpenRecodingTables(payrollFolder, options.ownFolders);
    } catch (const PayrollFolderError &e) {
        out.stopMessage = e.message();
        return out;
    }

    std::map<StageKey, Staged> staged;
    try {
        staged = stageRows(month, dataFolder, payrollFolder, out);
    } catch (const MonthReadError &e) {
        out.stopMessage = e.message;
        return out;
    }
    // One rejected row or sum leaves the whole month unposted, because posting first removes what
    // an earlier run wrote.
    if (out.rejected == 0) {
        // Dates are compared as text: month 3 of 2024 gives "2024.03.01" to "2024.03.31". Day 31
        // serves for shorter months too, since no later date of such a month exists.
        const QString from = QStringLiteral("%1.%2.01").arg(options.year.trimmed()).arg(monthNumber, 2, 10, QLatin1Char('0'));
        const QString to = QStringLiteral("%1.%2.31").arg(options.year.trimmed()).arg(monthNumber, 2, 10, QLatin1Char('0'));
        try {
            db::Transaction tx;
            Writer writer(dataFolder, out);
            core::LedgerPosting posting(dataFolder);
            // The old operations go first, in the same transaction as the new ones, so a repeated
            // run replaces the month without doubling it and a failure keeps the earlier posting.
            for (int number : monthOperations(dataFolder, kPayrollLedgerType, from, to))
                if (posting.RemoveOperation(kPayrollLedgerType, number)) ++out.removed;
            for (const auto &[key, row] : staged) {
                if (row.purchase) writer.purchase(key, row);
                else writer.operation(key, row);
            }
            // Runs while the transaction is still open; an exception thrown here is caught below
            // like any failure of the posting.
            if (options.beforeCommit) options.beforeCommit();
            tx.commit();
        } catch (const db::DbError &e) {
            out.error = e.message();
            // The transaction ended without its commit, so the counts of things done are set back
            // to zero to match the data.
            out.removed = out.operations = out.purchases = out.purchasesPresent = 0;
        } catch (const std::exception &e) {
            out.error = core::translatedExceptionText(e);
            out.removed = out.operations = out.purchases = out.purchasesPresent = 0;
        }
        if (out.error.isEmpty()) {
            // Reported only after a successful commit. The list names the tables whether or not
            // this run had purchases.
            for (const char *t : {ddf::Buh1::table_, ddf::buh2::table_, ddf::pirknyg1::table_, ddf::pirknyg2::table_,
                                  ddf::pirkim1::table_, ddf::pirkim2::table_, ddf::pirkim3::table_, ddf::PIRKSASK::table_})
                core::noteTableWritten(nm(t));
        }
    }
    // Also reached when the month was rejected or the posting failed, as that is when the protocol
    // is most needed; with no lines an empty text is written.
    writeProtocol(payrollFolder, out.protocol);
    return out;
}

}  // namespace exchange
