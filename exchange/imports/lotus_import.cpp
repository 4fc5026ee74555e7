/*
 * Takes purchase and sales invoices from a ";"-cut text file in two steps. Atrinkti checks the
 * lines against the dictionaries and replaces the four staging work tables, writing nothing to the
 * company's own tables. IplaukuFormavBtnClick reads the staged rows back and, in one save, writes
 * invoices, account rows and ledger operations for the flagged documents; an error or a cancel
 * undoes the whole forming. It does nothing until a selection has run to its end, and it clears
 * the flags only after the commit. SaleWriter writes one sale inside a transaction that its caller
 * holds.
 */
#include "exchange/imports/lotus_import.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/posting_batch.h"
#include "core/rounding.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/work_table.h"
#include "exchange/imports/import_writer.h"
#include "exchange/imports/staging_def.h"
#include "exchange/imports/text_records.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace exchange {

// Named, not anonymous: the unity batch holds the other imports' helpers.
namespace lotus {

QString nm(const char *name) { return QString::fromLatin1(name); }

using namespace staging;

}  // namespace lotus

namespace staging {

// Staged rows are plain lists addressed through the h constants, so the order of the fields and
// those constants belong together. Purchases and sales share the layout, which lets the selection
// treat both kinds with one piece of code.
QList<db::FieldDef> headerFields() {
    using T = db::FieldType;
    using documents::WorkField;
    return {WorkField("Nr", T::AutoInc),        WorkField("FaktNr", T::Integer),
            WorkField("Data", T::Date),         WorkField("TpKodas", T::Integer),
            WorkField("Pavadinimas", T::Alpha, 35), WorkField("DokumentoNr", T::Alpha, 15),
            WorkField("Vkodas", T::Short),      WorkField("Suma", T::Number),
            WorkField("PVMSuma", T::Number),    WorkField("Formuoti", T::Logical),
            WorkField("Komentaras", T::Alpha, 100), WorkField("Pkodas", T::Short),
            WorkField("VSuma", T::Number),      WorkField("Bsask", T::Alpha, 10),
            WorkField("VKursas", T::Number)};
}

// Mterm is the client's term, read at the selection and staged, so the forming does not have to
// open the client dictionary.
db::TableDef headerDef() {
    return StagingDef(headerFields() << documents::WorkField("Mterm", db::FieldType::Alpha, 10));
}

// A line carries its goods account and its VAT account already resolved. The forming posts to them
// as they stand, so whatever fills these rows has to check both accounts first. FaktNr ties the
// line to its header.
db::TableDef lineDef() {
    using T = db::FieldType;
    using documents::WorkField;
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc),      WorkField("FaktNr", T::Integer), WorkField("PrKodas", T::Integer),
                WorkField("Kaina", T::Number),    WorkField("Kiekis", T::Number),  WorkField("Suma", T::Number),
                WorkField("PVM", T::Integer),     WorkField("VKaina", T::Number),  WorkField("VSuma", T::Number),
                WorkField("Pkodas", T::Short),    WorkField("PVMSuma", T::Number), WorkField("Bsask", T::Alpha, 10),
                WorkField("PVMsask", T::Alpha, 10)};
    db::IndexDef byNumber;
    byNumber.name = QStringLiteral("FaktNr");
    byNumber.fields = {QStringLiteral("FaktNr")};
    byNumber.caseInsensitive = true;
    d.indexes = {documents::WorkKey(), byNumber};
    return d;
}

namespace {
QString name(const char *n) { return QString::fromLatin1(n); }
}  // namespace

// The declaration order matters: members are constructed in that order, and rows3 is built on
// rows, so rows has to stand before it. Both invoice tables are opened for writing once and then
// serve all the sales of the run.
struct SaleWriter::Tables {
    explicit Tables(const QString &folder)
        : pard1(folder, name(ddf::pard1::table_)), pard2(folder, name(ddf::pard2::table_)), rows(folder),
          rows3(rows), posting(folder) {
        pard1.open();
        pard2.open();
    }
    db::Table pard1, pard2;
    AccountRowTables rows;
    AccountRowBatch rows3;
    core::PostingBatch posting;
};

// With heldTurnovers true, write() leaves the turnovers gathered in posting and the caller has to
// call flushTurnovers() before its commit. With false, each write() flushes its own.
SaleWriter::SaleWriter(const QString &folder, bool heldTurnovers)
    : folder_(folder), held_(heldTurnovers), t_(std::make_unique<Tables>(folder)) {}
// Defined here, where Tables is a complete type, because std::unique_ptr needs the full type to
// delete it.
SaleWriter::~SaleWriter() = default;

// Needed once after the last write() of a run with held turnovers, inside the same transaction as
// the sales, so that invoices and turnovers are kept or undone together.
void SaleWriter::flushTurnovers() { t_->posting.flush(); }

// Writes the header, the lines, the account rows and the ledger operation of one sale. It opens no
// transaction and does not check that the number is free; both are left to the caller. The lines
// are numbered from 1 in the order given, so they have to come in document order.
void SaleWriter::write(int invoice, const QVariantList &h, const QList<QVariantList> &lines) {
    const QString date = h[hData].toString();
    const int dept = h[hPkodas].toInt();
    const QString buyer = h[hBsask].toString();
    const double sum = h[hSuma].toDouble(), vat = h[hPVMSuma].toDouble();
    try {
        {
            namespace S = ddf::pard1;
            // Suma holds the total with VAT, while the VAT also stands alone in PVMSu: a sum of
            // 100.00 and VAT of 21.00 are written as 121.00 and 21.00.
            appendRow(t_->pard1, {{S::FaktNr, invoice},
                                  {S::FaktD, date},
                                  {S::TPoz, QStringLiteral("T")},
                                  {S::TpKodas, h[hTpKodas]},
                                  {S::TPav, h[hPavadinimas]},
                                  {S::OData, date},
                                  {S::MTerm, h[hMterm]},
                                  {S::PKodas, dept},
                                  {S::DokumentoNr, h[hDokumentoNr]},
                                  {S::VKodas, h[hVkodas]},
                                  {S::BSask, buyer},
                                  {S::KData, core::systemDateText(core::today())},
                                  {S::Vkursas, h[hVKursas]},
                                  {S::Vkiekis, 1},
                                  {S::BuhPoz, true},
                                  {S::Suma, documents::round2(sum + vat)},
                                  {S::Vsuma, h[hVSuma]},
                                  {S::PVMSu, vat}});
        }
        QList<core::OperationLine> ledger;
        int n = 0;
        for (const QVariantList &l : lines) {
            ++n;
            const QString a = l[lBsask].toString(), v = l[lPVMsask].toString();
            const int d = l[lPkodas].toInt();
            const double lineSum = l[lSuma].toDouble(), lineVat = l[lPVMSuma].toDouble();
            {
                namespace P = ddf::pard2;
                appendRow(t_->pard2, {{P::FaktNr, invoice},
                                      {P::EilNr, n},
                                      {P::PrKodas, l[lPrKodas]},
                                      {P::FaktD, date},
                                      {P::TPoz, QStringLiteral("T")},
                                      {P::PrKiekis, l[lKiekis]},
                                      {P::Kaina, l[lKaina]},
                                      {P::PrSuma, lineSum},
                                      {P::Vkaina, l[lVKaina]},
                                      {P::Vsuma, l[lVSuma]},
                                      {P::PVM, l[lPVM]},
                                      {P::PVMsuma, lineVat},
                                      {P::PKodas, d}});
            }
            // Collects one account row under invoice, account, side and department. Nothing
            // reaches the table until the flush after the last line, and discard() drops what is
            // gathered when the sale fails.
            auto row3 = [&](const QString &account, int side, double amount) {
                t_->rows3.add(ddf::pard3::table_,
                              {{name(ddf::pard3::FaktNr), invoice}, {name(ddf::pard3::Bsask), account},
                               {name(ddf::pard3::Sapoz), side}, {name(ddf::pard3::Pkodas), d}},
                              {{name(ddf::pard3::FaktD), date}}, amount, false);
            };
            // The income account is credited (2) and the buyer debited (1) by the same amount,
            // once as account rows and once as ledger lines. The two calls go together: changing
            // one alone would make the invoice's accounts differ from the ledger.
            row3(a, 2, lineSum);
            row3(buyer, 1, lineSum);
            ledger << postingLine(a, 2, lineSum, buyer, d) << postingLine(buyer, 1, lineSum, QString(), d);
            // The test works on amounts in cents: 0.01 is posted and a zero is not, whatever the
            // sign. It also keeps an unchecked account out of the ledger, since the selection lets
            // a line without VAT through even when its VAT account does not exist. A line of
            // 100.00 with VAT 21.00 debits the buyer 121.00 in two parts.
            if (std::fabs(lineVat) > 0.009) {
                row3(v, 2, lineVat);
                row3(buyer, 1, lineVat);
                ledger << postingLine(v, 2, lineVat, buyer, d) << postingLine(buyer, 1, lineVat, QString(), d);
            }
        }
        t_->rows3.flush();
        core::OperationHeader oh;
        oh.Dtip = 2;
        // A sale's operation bears the invoice's own number under type 2. That is the key by which
        // saleTaken() and the forming look for an operation left without an invoice.
        oh.Dnum = invoice;
        oh.Odata = oh.Rdata = date;
        // Client code, two spaces and name, as in "125  Name", cut to 255 characters.
        oh.Koment = (h[hTpKodas].toString() + QStringLiteral("  ") + h[hPavadinimas].toString()).left(255);
        oh.Dokumentas = h[hDokumentoNr].toString();
        // An operation already there under this type and number would be replaced, so the caller
        // has to refuse taken numbers before it comes here.
        t_->posting.ReplaceOperation(oh, ledger);
        if (!held_) t_->posting.flush();
    } catch (...) {
        // The caller rolls back: nothing gathered outlives it.
        t_->rows3.discard();
        t_->posting.discard();
        throw;
    }
}

}  // namespace staging

namespace lotus {

using namespace staging;


// A whole-number code of the file; -9 for what is none, as the look-ups take it.
int code(const QString &text) { return integerOr(text, -9); }

// The dictionaries of the selection, each read once per key.
class Lookups {
public:
    // All the tables are opened for reading only and stay open for one selection. The purchase
    // table is opened twice, because purchaseThere() searches it by two different keys.
    explicit Lookups(const QString &folder)
        : folder_(folder), accounts_(folder, nm(ddf::SASK::table_)), clients_(folder, nm(ddf::Pirktiek::table_)),
          goods_(folder, nm(ddf::prekes::table_)), groups_(folder, nm(ddf::Lentyna::table_)),
          vat_(folder, nm(ddf::pvm::table_)), departments_(folder, nm(ddf::Padal::table_)),
          purchases_(folder, nm(ddf::pirkim1::table_)), purchaseNumbers_(folder, nm(ddf::pirkim1::table_)),
          sales_(folder, nm(ddf::pard1::table_)), operations_(folder, nm(ddf::Buh1::table_)) {
        for (db::Table *t : {&accounts_, &clients_, &goods_, &groups_, &vat_, &departments_, &purchases_,
                             &purchaseNumbers_, &sales_, &operations_})
            t->open(db::OpenMode::ReadOnly);
        // This handle searches by client and supplier's document number, while purchaseNumbers_
        // keeps the key of the invoice number. With two handles neither search has to switch the
        // index.
        purchases_.setIndex(nm(ddf::pirkim1::TpKodas));
        // The currencies, read from the start: the first of a sign counts.
        db::Table cur(folder, nm(ddf::valiuta::table_));
        cur.open(db::OpenMode::ReadOnly);
        for (cur.first(); !cur.eof(); cur.next()) {
            const QString sign = cur.field(nm(ddf::valiuta::Zenklas)).asString();
            if (!currencies_.contains(sign)) currencies_.insert(sign, int(cur.field(nm(ddf::valiuta::Kodas)).asInteger()));
        }
    }
    // A blank account is answered without a search. The cache keeps misses as well as hits, under
    // the text exactly as given.
    bool account(const QString &a) {
        if (a.trimmed().isEmpty()) return false;
        auto it = accountCache_.constFind(a);
        if (it != accountCache_.cend()) return *it;
        const bool found = accounts_.findKey({a});
        accountCache_.insert(a, found);
        return found;
    }
    // Filled by position in client(), so the order of the members counts: the purchase account
    // comes from Ksask2 and the sales account from Ksask1. All four are strings, and the compiler
    // would not notice a swap.
    struct Client {
        QString name, term, purchaseAccount, salesAccount;
    };
    // An unknown code is cached as an empty result, so a wrong client repeated through the file
    // costs one search.
    std::optional<Client> client(int c) {
        auto it = clientCache_.constFind(c);
        if (it != clientCache_.cend()) return *it;
        std::optional<Client> out;
        namespace F = ddf::Pirktiek;
        if (clients_.findKey({c}))
            out = Client{clients_.field(nm(F::TPav)).asString(), clients_.field(nm(F::Mterm)).asString(),
                         clients_.field(nm(F::Ksask2)).asString(), clients_.field(nm(F::Ksask1)).asString()};
        clientCache_.insert(c, out);
        return out;
    }
    bool department(int d) {
        auto it = departmentCache_.constFind(d);
        if (it != departmentCache_.cend()) return *it;
        const bool found = departments_.findKey({d});
        departmentCache_.insert(d, found);
        return found;
    }
    // A purchase counts as present in either of two cases: the client already has an invoice with
    // this supplier's number, or our own invoice number is used. The answer is not cached.
    bool purchaseThere(int client, const QString &supplierNumber, int number) {
        return purchases_.findKey({client, supplierNumber}) || purchaseNumbers_.findKey({number});
    }
    // Why a sale of this number cannot be formed: its invoice is there, or
    // its number's ledger operation without one; empty when free.
    QString saleTaken(int number, const QString &text) {
        if (sales_.findKey({number})) return QStringLiteral("Pardavimo faktūra jau yra: ") + text;
        if (operations_.findKey({2, number}))
            return QStringLiteral("Didžiojoje knygoje jau yra pardavimo operacija be faktūros: ") + text;
        return QString();
    }
    // The sign has to match as written; it is not trimmed or changed in case. The whole dictionary
    // was read in the constructor, so no table is asked here.
    std::optional<int> currency(const QString &sign) {
        auto it = currencies_.constFind(sign);
        if (it == currencies_.cend()) return std::nullopt;
        return *it;
    }
    // The three flags tell apart goods that do not exist, goods without a group, and goods whose
    // group is kept in stock. The accounts are filled only when hasGroup is set.
    struct Goods {
        bool found = false, stocked = false, hasGroup = false;
        QString purchase, sales;
    };
    Goods goods(int g) {
        auto it = goodsCache_.constFind(g);
        if (it != goodsCache_.cend()) return *it;
        const Goods out = readGoods(g);
        goodsCache_.insert(g, out);
        return out;
    }
    struct Vat {
        QString purchase, sales;
    };
    // An unknown code gives no value at all, which differs from a known code whose accounts are
    // empty: the first refuses the line, the second does so only when the line has a VAT amount.
    std::optional<Vat> vat(int c) {
        auto it = vatCache_.constFind(c);
        if (it != vatCache_.cend()) return *it;
        std::optional<Vat> out;
        if (vat_.findKey({c})) out = Vat{vat_.field(nm(ddf::pvm::Pvmpirk)).asString(), vat_.field(nm(ddf::pvm::Pvmpard)).asString()};
        vatCache_.insert(c, out);
        return out;
    }

private:
    Goods readGoods(int g) {
        Goods out;
        // The goods row leads to its group by LNr, and the group gives the accounts and the stock
        // mark. Goods whose group is missing come back found but not stocked, and the selection
        // then takes the company's accounts.
        if (!goods_.findKey({g})) return out;
        out.found = true;
        const int group = int(goods_.field(nm(ddf::prekes::LNr)).asInteger());
        if (groups_.findKey({group})) {
            out.hasGroup = true;
            out.purchase = groups_.field(nm(ddf::Lentyna::PirkSa)).asString();
            out.sales = groups_.field(nm(ddf::Lentyna::PardSa)).asString();
            // The mark is compared without spaces or case, so " s" counts as stocked too.
            out.stocked = groups_.field(nm(ddf::Lentyna::Poz)).asString().trimmed().compare(QLatin1String("S"),
                                                                                           Qt::CaseInsensitive) == 0;
        }
        return out;
    }
    QString folder_;
    db::Table accounts_, clients_, goods_, groups_, vat_, departments_, purchases_, purchaseNumbers_, sales_, operations_;
    QHash<QString, int> currencies_;
    QHash<QString, bool> accountCache_;
    // The selection writes none of these: each code is read once.
    QHash<int, std::optional<Client>> clientCache_;
    QHash<int, bool> departmentCache_;
    QHash<int, Goods> goodsCache_;
    QHash<int, std::optional<Vat>> vatCache_;
};

// The ";"-cut fields of a line: fields 1..count-1 at each ";", the last one
// all that follows (its own ";" included).
QStringList cut(const QString &line, int count) {
    // The result has exactly count fields, so callers may index it without checking. "a;b" cut
    // into 4 gives "a", "b" and two empty strings; "a;b;c" cut into 2 gives "a" and "b;c".
    QStringList out;
    qsizetype from = 0;
    for (int i = 1; i < count; ++i) {
        const qsizetype at = line.indexOf(QLatin1Char(';'), from);
        if (at < 0) {
            out << line.mid(from);
            // Moving to the end makes the remaining fields empty instead of repeating the last
            // text.
            from = line.size();
            continue;
        }
        out << line.mid(from, at - from);
        from = at + 1;
    }
    out << line.mid(from);
    return out;
}

QString money(double v) { return QString::number(v, 'f', 2); }

}  // namespace lotus

// The four work tables are created at once in the same folder. Headers share one definition and
// lines another, so position 0 for purchases and 1 for sales is the only difference further on.
LotusImport::LotusImport(const QString &dataFolder, const QString &workFolder) : dataFolder_(dataFolder) {
    pirkim1_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportPirkim1"), lotus::headerDef());
    pirkim2_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportPirkim2"), lotus::lineDef());
    pard1_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportPard1"), lotus::headerDef());
    pard2_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportPard2"), lotus::lineDef());
}

LotusImport::~LotusImport() = default;

QString LotusImport::workFolder() const { return pirkim1_->folder(); }
QString LotusImport::purchaseHeaders() const { return pirkim1_->name(); }
QString LotusImport::purchaseLines() const { return pirkim2_->name(); }
QString LotusImport::salesHeaders() const { return pard1_->name(); }
QString LotusImport::salesLines() const { return pard2_->name(); }

// Walks the file once, keeping the document read last as its state: a header line opens it and the
// lines after it belong to it. Rows gather in memory, and the work tables are replaced only after
// the whole file was read. A run that returns earlier leaves the previous selection as it was,
// still ready to be formed.
LotusSelection LotusImport::Atrinkti(const QString &path, QChar decimalSeparator) {
    using namespace lotus;
    Q_UNUSED(decimalSeparator);  // the numbers read with either separator (core::ReadFileNumber)
    LotusSelection out;
    const TextFile file = readImportText(path);
    // Code 22 is handed on as a code and other read failures as text; both leave before the work
    // tables are touched.
    if (file.errorCode == 22) {
        out.fileErrorCode = 22;
        return out;
    }
    if (!file.error.isEmpty()) {
        out.fileError = file.error;
        return out;
    }
    const core::CompanySettings &cs = core::companySettings();
    Lookups lk(dataFolder_);
    QList<QVariantList> headers[2], lines[2];  // [0] purchases, [1] sales
    int kind = -1;                // of the document read last
    // One wrong line clears this for the whole document, so an invoice is never formed from only
    // part of its lines.
    bool accepted = true;
    bool appended = false;        // the document read last has a staged header
    QString current;              // its number as written
    int number = 0, department = 0;
    double totals[2] = {0, 0};

    // The document read last is finished: its staged header takes the flag.
    auto finish = [&] {
        // Before the first header there is nothing to finish. After a refused header there is no
        // row of its own either, and last() would then be an earlier document, whose flag and sums
        // would be overwritten.
        if (kind < 0 || !appended) return;
        QVariantList &h = headers[kind].last();
        h[hFormuoti] = accepted;
        // A document with a wrong line stays staged, unflagged and with zero sums. It is counted
        // but adds nothing to the total: one invoice of 121.00 and one refused give a count of 2
        // and a total of 121.00.
        if (!accepted) h[hSuma] = h[hPVMSuma] = 0.0;
        totals[kind] += h[hSuma].toDouble() + h[hPVMSuma].toDouble();
    };
    for (int i = 0; i < file.lines.size() && !out.report.stopped(); ++i) {
        const QString &line = file.lines.at(i);
        const int lineNo = i + 1;
        if (line.isEmpty()) continue;
        const QChar first = line.at(0);
        // The first character decides the kind: 1 opens a purchase and 2 a sale. Other lines are
        // taken as lines of the document that is open.
        if (first == QLatin1Char('1') || first == QLatin1Char('2')) {
            // Has to come before the resets below, because finish() judges the previous document
            // by accepted, appended and kind.
            finish();
            accepted = true;
            appended = false;
            kind = first == QLatin1Char('1') ? 0 : 1;
            const QStringList f = cut(line.mid(2), 11);  // fields 2..12; the second character is the separator
            const QString fNumber = f.at(0), fDate = f.at(1), fClient = f.at(2), fDept = f.at(3), fDoc = f.at(4);
            // Set before the checks, so the lines of a refused header are still known as its own
            // and are reported as rejected with it, not as stray lines.
            current = fNumber;
            // Reasons are gathered and not returned one by one, so a header with a wrong date and
            // a wrong client reports both in one run.
            QStringList why;
            double read = 0;
            const bool ok = core::ReadFileField(fNumber, core::FileNumberRule::whole(), &read);
            number = int(read);
            if (!ok) why << QStringLiteral("Klaidingas faktūros numeris: ") + fNumber;
            const std::optional<QString> date = readDate(fDate);
            if (!date) why << QStringLiteral("Klaidinga data: ") + fDate;
            // Text that is no number becomes -9 and takes the same path as an unknown code: the
            // look-up finds nothing and the message shows the text from the file.
            const int client = code(fClient);
            QString account;
            const std::optional<Lookups::Client> c = lk.client(client);
            if (!c) {
                why << QStringLiteral("Klaidingas kliento kodas: ") + fClient;
            } else {
                account = kind == 0 ? c->purchaseAccount : c->salesAccount;
                // The client's own account goes first. When it is empty or not in the chart of
                // accounts, the company's default takes its place, and only if that one is missing
                // too is the header refused.
                if (!lk.account(account)) account = kind == 0 ? cs.purchaseAccounts[0] : cs.salesAccounts[0];
                if (!lk.account(account)) why << QStringLiteral("Klaidinga kredito sąskaita: ") + account;
            }
            department = code(fDept);
            if (!lk.department(department)) why << QStringLiteral("Klaidingas padalinio kodas: ") + fDept;
            // A number already used is refused here rather than failing the forming.
            if (ok && kind == 0 && lk.purchaseThere(client, fDoc, number))
                why << QStringLiteral("Pirkimo faktūra jau yra: ") + fNumber;
            if (ok && kind == 1)
                if (const QString taken = lk.saleTaken(number, fNumber); !taken.isEmpty()) why << taken;
            const std::optional<int> currency = lk.currency(f.at(7));
            if (!currency) why << QStringLiteral("Klaidingas valiutos kodas: ") + f.at(7);
            // The numbers (fields 7, 8, 10, 12; empty ones 0).
            core::FileLineNumbers numbers(lineNo);
            const core::FileNumberRule amount = core::FileNumberRule().zeroWhenEmpty();
            // The first argument is the field's place in the line, for the refusal text. It is two
            // above the index in f, because the leading "1;" was dropped before the cut: f.at(5)
            // is field 7.
            const double sum = documents::round2(numbers.read(7, f.at(5), amount));
            const double vat = documents::round2(numbers.read(8, f.at(6), amount));
            const double currencySum = documents::round2(numbers.read(12, f.at(10), amount));
            // The rate keeps four decimals, while the money sums beside it are rounded to cents.
            const double rate = core::RoundToDecimals(4, numbers.read(10, f.at(8), amount));
            if (numbers.refused()) why << numbers.refusal();
            // Leaves appended false, so no header is staged and the lines that follow are refused
            // with it.
            if (!why.isEmpty()) {
                for (const QString &w : why) out.report.refused(lineNo, w);
                accepted = false;
                continue;
            }
            QVariantList h(hCount);
            h[hFaktNr] = number;
            h[hData] = *date;
            h[hTpKodas] = client;
            // The cuts to 35, 15 and 100 characters match the widths in headerFields().
            h[hPavadinimas] = c->name.left(35);
            h[hDokumentoNr] = fDoc.left(15);
            h[hVkodas] = *currency;
            h[hSuma] = sum;
            h[hPVMSuma] = vat;
            h[hFormuoti] = true;
            h[hKomentaras] = f.at(9).left(100);
            h[hPkodas] = department;
            h[hVSuma] = currencySum;
            h[hBsask] = account;
            h[hVKursas] = rate;
            h[hMterm] = c->term;
            headers[kind] << h;
            // Set only once the row is in headers, since finish() relies on it to find the
            // document's own row at the end of the list.
            appended = true;
            out.report.imported(lineNo, (kind == 0 ? QStringLiteral("Pirkimo faktūra atrinkta: ")
                                                    : QStringLiteral("Pardavimo faktūra atrinkta: ")) + fNumber);
            continue;
        }
        const QStringList f = cut(line, 10);
        // A line before the first header, or with another number than the open document's, is
        // reported and also spoils the open document: a misplaced line makes it doubtful which
        // lines the invoice has. The number is compared as text, so "07" does not match "7".
        if (kind < 0 || f.at(0) != current) {
            out.report.refused(lineNo, QStringLiteral("Klaidinga eilutė: ") + line);
            accepted = false;
            continue;
        }
        // The lines of a refused header go with it.
        if (!appended) {
            out.report.refused(lineNo, QStringLiteral("Faktūra atmesta, eilutė neimportuota: ") + line);
            continue;
        }
        QStringList why;
        const int goodsCode = code(f.at(1));
        const Lookups::Goods g = lk.goods(goodsCode);
        QString lineAccount;
        if (!g.found) {
            why << QStringLiteral("Klaidingas prekės kodas: ") + f.at(1);
        } else if (g.stocked) {
            // Only services pass, since the forming writes invoices and ledger entries but no
            // stock movements.
            why << QStringLiteral("Galima importuoti tik paslaugas. Prekė yra sandėliuojama: ") + f.at(1);
        } else {
            // Goods with a group use the group's account for purchases or sales. Without a group
            // the company's default for the kind is used. Either way the account has to exist, for
            // the forming does not check it again.
            lineAccount = g.hasGroup ? (kind == 0 ? g.purchase : g.sales)
                                     : (kind == 0 ? cs.purchaseAccounts[2] : cs.salesAccounts[4]);
            if (!lk.account(lineAccount)) why << QStringLiteral("Klaidinga prekės sąskaita: ") + f.at(1);
        }
        const int vatCode = code(f.at(5));
        // The numbers (fields 3 to 5, 7, 8, 10; empty ones 0).
        core::FileLineNumbers numbers(lineNo);
        const core::FileNumberRule amount = core::FileNumberRule().zeroWhenEmpty();
        // The whole line was cut here, so the field's place is its index plus one: f.at(9) is
        // field 10.
        const double vatSum = documents::round2(numbers.read(10, f.at(9), amount));
        // Prices are rounded to the company's setting for purchases or for sales, and the quantity
        // to a setting of its own. With three decimals 1.23456 is kept as 1.235.
        const int priceDecimals = kind == 0 ? cs.company.Pirk_Kain : cs.company.Pard_Kain;
        const double price = core::RoundToDecimals(priceDecimals, numbers.read(3, f.at(2), amount));
        const double currencyPrice = core::RoundToDecimals(priceDecimals, numbers.read(7, f.at(6), amount));
        const double quantity = core::RoundToDecimals(cs.company.Pr_Kiek, numbers.read(4, f.at(3), amount));
        // The sum is the file's own, rounded to cents; it is not worked out from price and
        // quantity.
        const double sum = documents::round2(numbers.read(5, f.at(4), amount));
        const double currencySum = documents::round2(numbers.read(8, f.at(7), amount));
        if (numbers.refused()) why << numbers.refusal();
        QString vatAccount;
        if (const std::optional<Lookups::Vat> v = lk.vat(vatCode)) {
            vatAccount = kind == 0 ? v->purchase : v->sales;
            // A VAT code without an account is accepted as long as the line has no VAT amount,
            // because then nothing is posted to that account.
            if (std::fabs(vatSum) > 0.001 && !lk.account(vatAccount))
                why << QStringLiteral("Klaidinga prekės PVM sąskaita: ") + f.at(5);
        } else {
            why << QStringLiteral("Klaidingas PVM kodas: ") + f.at(5);
        }
        // The header stays staged here, unlike after a wrong header, but finish() will take its
        // flag away.
        if (!why.isEmpty()) {
            for (const QString &w : why) out.report.refused(lineNo, w);
            accepted = false;
            continue;
        }
        QVariantList l(lCount);
        l[lFaktNr] = number;
        l[lPrKodas] = goodsCode;
        l[lKaina] = price;
        l[lVKaina] = currencyPrice;
        l[lKiekis] = quantity;
        l[lSuma] = sum;
        l[lVSuma] = currencySum;
        l[lPVMSuma] = vatSum;
        l[lPVM] = vatCode;
        // The line has no department of its own in the file and takes the one of its header.
        l[lPkodas] = department;
        l[lBsask] = lineAccount;
        l[lPVMsask] = vatAccount;
        lines[kind] << l;
    }
    // A report that stopped ended the loop early, so the rows gathered are incomplete. They are
    // dropped here and the work tables keep the earlier selection.
    if (out.report.stopInto(out.fileError)) return out;
    // The last document has no following header to finish it. This has to come before the
    // replacing below, which stores its flag and sums.
    finish();
    pirkim1_->replace(headers[0]);
    pirkim2_->replace(lines[0]);
    pard1_->replace(headers[1]);
    pard2_->replace(lines[1]);
    // Opens the way for the forming; set only when all four tables hold the same selection.
    selected_ = true;
    // Counts the staged headers, those with a refused line included, while the totals cover only
    // the accepted ones.
    out.purchases = int(headers[0].size());
    out.sales = int(headers[1].size());
    out.purchaseTotal = totals[0];
    out.salesTotal = totals[1];
    out.label1 = QStringLiteral("Iš viso pirkimo faktūrų:      ") + QString::number(out.purchases) +
                 QStringLiteral("   Pirkimų suma:          ") + money(totals[0]);
    out.label2 = QStringLiteral("Iš viso pardavimo faktūrų:  ") + QString::number(out.sales) +
                 QStringLiteral("   Pardavimų suma:     ") + money(totals[1]);
    return out;
}

// Forms the flagged purchases first and the flagged sales after them in one save, so either all of
// them are kept or none. Problems, cancelling included, travel as exceptions to the single catch
// at the end. Until the commit the work tables are not changed, and after a failure the same
// selection can be formed again.
LotusForming LotusImport::IplaukuFormavBtnClick(const QString &pdbPath, core::WorkProgress *progress,
                                                const std::function<void()> &beforeCommit) {
    using namespace lotus;
    LotusForming out;
    if (!selected_) return out;
    // Read back from the work tables, so the flags and values they hold now are what counts.
    QList<QVariantList> headers[2] = {pirkim1_->rows(), pard1_->rows()};
    // Lines are grouped by invoice number, with purchases and sales kept apart because both may
    // use the same number.
    QMultiMap<int, QVariantList> lines[2];
    for (int k = 0; k < 2; ++k)
        for (const QVariantList &l : (k == 0 ? pirkim2_ : pard2_)->rows()) lines[k].insert(l[lFaktNr].toInt(), l);
    const QString folder = dataFolder_;
    const QString today = core::systemDateText(core::today());
    // Names are only collected here and announced after the commit, so a forming that was undone
    // announces no change.
    QSet<QString> touched;
    QList<int> formed[2];  // positions of the headers formed
    try {
        // The save begins before the tables below are opened and written, and it covers every
        // write up to commit().
        documents::DocumentSave save(pdbPath);
        // Holds the turnovers of the purchases over the whole run. SaleWriter has a batch of its
        // own, and both have to be flushed before the commit.
        core::PostingBatch posting(folder);
        AccountRowTables rows(folder);
        AccountRowBatch accountRows(rows);
        db::Table book(folder, nm(ddf::pirknyg1::table_)), pirkim1(folder, nm(ddf::pirkim1::table_)),
            pirkim2(folder, nm(ddf::pirkim2::table_)), pard1(folder, nm(ddf::pard1::table_));
        for (db::Table *t : {&book, &pirkim1, &pirkim2}) t->open();
        // Serves only to check that a sale's number is free; the sales are written through the
        // tables inside SaleWriter.
        pard1.open(db::OpenMode::ReadOnly);
        SaleWriter sales(folder, true);
        DocumentNumbers bookNumbers(folder, {folder, nm(ddf::pirknyg1::table_), QString(), {}, nm(ddf::pirknyg1::FaktNr)});
        db::Table operations2(folder, nm(ddf::Buh1::table_));
        // The last book number used, from the first row of PIRKSASK. With the table empty it stays
        // 0 and the search for a number starts at 1.
        qint64 bookCounter = 0;
        {
            db::Table s(folder, nm(ddf::PIRKSASK::table_));
            s.open(db::OpenMode::ReadOnly);
            s.first();
            if (!s.eof()) bookCounter = s.field(nm(ddf::PIRKSASK::Knygnr)).asInteger();
        }
        // Builds the header in the same way as SaleWriter::write(), with the document's date as
        // both dates, and leaves the turnovers in posting.
        auto operation = [&](int type, int number, const QVariantList &h, const QList<core::OperationLine> &ledger) {
            core::OperationHeader oh;
            oh.Dtip = type;
            oh.Dnum = number;
            oh.Odata = oh.Rdata = h[hData].toString();
            oh.Koment = (h[hTpKodas].toString() + QStringLiteral("  ") + h[hPavadinimas].toString()).left(255);
            oh.Dokumentas = h[hDokumentoNr].toString();
            posting.ReplaceOperation(oh, ledger);
        };

        {
            core::WorkProgressScope p(progress, QStringLiteral("Prašom palaukti - formuoju pirkimus..."),
                                      headers[0].size());
            for (int i = 0; i < headers[0].size(); ++i) {
                // Leaving by an exception undoes the documents already written. The text "cancel"
                // is not shown as long as the progress object confirms the request, which the
                // catch below asks.
                if (p.stepAndCancelled(i + 1)) throw std::runtime_error("cancel");
                const QVariantList &h = headers[0].at(i);
                // Skips documents refused at the selection and those formed by an earlier press.
                if (!h[hFormuoti].toBool()) continue;
                const int invoice = h[hFaktNr].toInt();
                // A number taken since the selection rolls the forming back.
                if (pirkim1.findKey({invoice}))
                    throw std::runtime_error(("Pirkimo faktūra jau yra: " + QString::number(invoice)).toStdString());
                // The purchase book has its own numbering: with the counter at 17 the search
                // starts at 18. The counter then moves to the number found, so the next purchase
                // starts after it.
                const int bookNo = int(bookNumbers.free(bookCounter + 1, 4));
                bookCounter = bookNo;
                const QString date = h[hData].toString();
                const int dept = h[hPkodas].toInt();
                const QString supplier = h[hBsask].toString();
                const double sum = h[hSuma].toDouble(), vat = h[hPVMSuma].toDouble();
                {
                    namespace B = ddf::pirknyg1;
                    // In the book Suma includes VAT: 100.00 and 21.00 are written as 121.00.
                    appendRow(book, {{B::FaktNr, bookNo},
                                     {B::FaktD, date},
                                     {B::TPoz, QStringLiteral("T")},
                                     {B::TpKodas, h[hTpKodas]},
                                     {B::TPav, h[hPavadinimas]},
                                     {B::OData, date},
                                     {B::PKodas, dept},
                                     {B::TFaktNr, h[hDokumentoNr]},
                                     {B::VKodas, h[hVkodas]},
                                     {B::BSask, supplier},
                                     {B::MTerm, h[hMterm]},
                                     {B::KData, today},
                                     {B::Vkursas, h[hVKursas]},
                                     {B::Vkiekis, 1},
                                     {B::BuhPoz, true},
                                     {B::Suma, documents::round2(sum + vat)},
                                     {B::Vsuma, h[hVSuma]},
                                     {B::PVMSu, vat}});
                }
                {
                    namespace I = ddf::pirkim1;
                    // PKnyga links the invoice to its book row. Unlike the book, Suma here is the
                    // sum without VAT, with the VAT beside it in PVMsu: 100.00 and 21.00.
                    appendRow(pirkim1, {{I::FaktNr, invoice},
                                        {I::FaktD, date},
                                        {I::TPoz, QStringLiteral("T")},
                                        {I::TpKodas, h[hTpKodas]},
                                        {I::TPav, h[hPavadinimas]},
                                        {I::Odata, date},
                                        {I::PKodas, dept},
                                        {I::TFaktNr, h[hDokumentoNr]},
                                        {I::VKodas, h[hVkodas]},
                                        {I::MTerm, h[hMterm]},
                                        {I::PKnyg, QStringLiteral("T")},
                                        {I::PKnyga, bookNo},
                                        {I::BSask, supplier},
                                        {I::KData, today},
                                        {I::Vkursas, h[hVKursas]},
                                        {I::Vkiekis, 1},
                                        {I::BuhPoz, true},
                                        {I::Suma, sum},
                                        {I::Vsuma, h[hVSuma]},
                                        {I::PVMsu, vat}});
                }
                QList<core::OperationLine> ledger;
                QList<QVariantList> docLines = lines[0].values(invoice);
                std::reverse(docLines.begin(), docLines.end());  // QMultiMap gives the last inserted first
                int n = 0;
                for (const QVariantList &l : docLines) {
                    ++n;
                    const QString a = l[lBsask].toString(), v = l[lPVMsask].toString();
                    const int d = l[lPkodas].toInt();
                    const double lineSum = l[lSuma].toDouble(), lineVat = l[lPVMSuma].toDouble();
                    // The book's account rows take only the lines' sums without VAT, under the
                    // book number. The rows added to pirkim3 below go under the invoice number and
                    // also cover the supplier and the VAT.
                    accountRows.add(ddf::pirknyg2::table_,
                                    {{nm(ddf::pirknyg2::Faktnr), bookNo}, {nm(ddf::pirknyg2::Bsask), a},
                                     {nm(ddf::pirknyg2::Pkodas), dept}},
                                    {{nm(ddf::pirknyg2::Sapoz), 1}, {nm(ddf::pirknyg2::Odata), date}}, lineSum, true);
                    {
                        namespace P = ddf::pirkim2;
                        appendRow(pirkim2, {{P::FaktNr, invoice},
                                            {P::EilNr, n},
                                            {P::PrKodas, l[lPrKodas]},
                                            {P::FaktD, date},
                                            {P::TPoz, QStringLiteral("T")},
                                            {P::PrKiekis, l[lKiekis]},
                                            {P::PrKaina, l[lKaina]},
                                            {P::PrSuma, lineSum},
                                            {P::Vkaina, l[lVKaina]},
                                            {P::Vsuma, l[lVSuma]},
                                            {P::PVM, l[lPVM]},
                                            {P::PVMsuma, lineVat},
                                            {P::Pkodas, d}});
                    }
                    auto row3 = [&](const QString &account, int side, double amount) {
                        accountRows.add(ddf::pirkim3::table_,
                                      {{nm(ddf::pirkim3::Faktnr), invoice}, {nm(ddf::pirkim3::Bsask), account},
                                       {nm(ddf::pirkim3::Sapoz), side}, {nm(ddf::pirkim3::Pkodas), d}},
                                      {{nm(ddf::pirkim3::Faktd), date}}, amount, false);
                    };
                    // The mirror of a sale: the goods account is debited (1) and the supplier
                    // credited (2). A line of 100.00 with VAT 21.00 credits the supplier 121.00 in
                    // two parts.
                    row3(a, 1, lineSum);
                    row3(supplier, 2, lineSum);
                    ledger << postingLine(a, 1, lineSum, supplier, d) << postingLine(supplier, 2, lineSum, QString(), d);
                    // The same limit as for sales: 0.01 is posted, and without VAT the account,
                    // which may not exist, is left alone.
                    if (std::fabs(lineVat) > 0.009) {
                        row3(v, 1, lineVat);
                        row3(supplier, 2, lineVat);
                        ledger << postingLine(v, 1, lineVat, supplier, d) << postingLine(supplier, 2, lineVat, QString(), d);
                    }
                }
                // Writes the gathered rows of pirknyg2 and pirkim3 while they belong to a single
                // invoice.
                accountRows.flush();
                // The purchase operation is of type 4 and bears the book number, not the invoice
                // number as a sale does.
                operation(4, bookNo, h, ledger);
                // Keeps the position and not the number, because the flag is later cleared in the
                // same list.
                formed[0] << i;
            }
        }
        {
            core::WorkProgressScope p(progress, QStringLiteral("Prašom palaukti - formuoju pardavimus..."),
                                      headers[1].size());
            for (int i = 0; i < headers[1].size(); ++i) {
                if (p.stepAndCancelled(i + 1)) throw std::runtime_error("cancel");
                const QVariantList &h = headers[1].at(i);
                if (!h[hFormuoti].toBool()) continue;
                const int invoice = h[hFaktNr].toInt();
                // Neither an invoice nor an operation the run did not make is replaced.
                if (!operations2.isOpen()) operations2.open(db::OpenMode::ReadOnly);
                if (pard1.findKey({invoice}))
                    throw std::runtime_error(("Pardavimo faktūra jau yra: " + QString::number(invoice)).toStdString());
                // Checked apart from the invoice, because write() replaces the operation of type 2
                // with this number and would overwrite one that has no invoice.
                if (operations2.findKey({2, invoice}))
                    throw std::runtime_error(
                        ("Didžiojoje knygoje jau yra pardavimo operacija be faktūros: " + QString::number(invoice)).toStdString());
                QList<QVariantList> docLines = lines[1].values(invoice);
                std::reverse(docLines.begin(), docLines.end());  // QMultiMap gives the last inserted first
                // May be called now that both checks found the number free. The turnovers stay
                // held until flushTurnovers() below.
                sales.write(invoice, h, docLines);
                formed[1] << i;
            }
        }
        // Both batches go out once after the last document and still inside the save; a commit
        // without them would keep operations whose turnovers are missing.
        posting.flush();
        sales.flushTurnovers();
        if (!formed[0].isEmpty()) {
            // The counter is stored once with the last book number taken, in the same save as the
            // purchases, so it does not move when they are undone. A run with sales only leaves it
            // alone.
            documents::raiseTableCounter(folder, nm(ddf::PIRKSASK::table_), nm(ddf::PIRKSASK::Knygnr), bookCounter);
            touched << nm(ddf::pirknyg1::table_) << nm(ddf::pirknyg2::table_) << nm(ddf::pirkim1::table_)
                    << nm(ddf::pirkim2::table_) << nm(ddf::pirkim3::table_) << nm(ddf::PIRKSASK::table_);
        }
        if (!formed[1].isEmpty())
            touched << nm(ddf::pard1::table_) << nm(ddf::pard2::table_) << nm(ddf::pard3::table_);
        if (!formed[0].isEmpty() || !formed[1].isEmpty()) touched << nm(ddf::Buh1::table_) << nm(ddf::buh2::table_);
        // The hook runs as part of the save, so an exception from it undoes the forming like the
        // ones above.
        save.commit(beforeCommit);
    } catch (const std::exception &e) {
        // An error that comes after the user asked to cancel is also reported as a cancel. In both
        // cases the counts stay 0 and the flags in the work tables stay set.
        if (progress && progress->cancelRequested()) out.cancelled = true;
        else out.error = core::exceptionOwnText(e);
        return out;
    }
    // Committed: only now the formed headers are marked done.
    for (int k = 0; k < 2; ++k) {
        if (formed[k].isEmpty()) continue;
        // With the flag off, another press passes these documents over; left on, it would fail
        // because their numbers are taken.
        for (int i : std::as_const(formed[k])) headers[k][i][hFormuoti] = false;
        (k == 0 ? pirkim1_ : pard1_)->replace(headers[k]);
    }
    out.purchases = int(formed[0].size());
    out.sales = int(formed[1].size());
    for (const QString &t : std::as_const(touched)) core::noteTableWritten(t);
    return out;
}

}  // namespace exchange
