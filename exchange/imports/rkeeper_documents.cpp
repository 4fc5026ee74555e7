/*
 * Turns the rows of an outside DBF table into sales and purchase invoices with their account rows
 * and ledger operations. Consecutive rows with one Rid become a Document; the checks then find its
 * client, mark it when it is already entered, and give its rows goods codes and accounts, which go
 * to the staging table for the window. An error counted in out.errors ends the run there, before
 * an invoice is written. Otherwise the documents are formed one by one through BatchedSaves, and
 * the last used numbers go back to their state before the batch when a batch is lost. The order
 * matters: clients before duplicates, duplicates before lines, and checks before forming.
 */
#include "exchange/imports/rkeeper_documents.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/ledger/ledger_posting.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/batched_saves.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/work_table.h"
#include "exchange/imports/import_writer.h"
#include "exchange/imports/text_records.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/dbf/dbf_table.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace exchange {

// Named, not anonymous: the unity batch holds the other imports' helpers.
namespace rkeeper {

QString rkName(const char *name) { return QString::fromLatin1(name); }

// Positions in a staged row. They must follow the order of the fields in stagedDef, because the
// rows are handed over as plain value lists without field names.
enum S { sEilNr, sNr, sData, sTfaktNr, sDsask, sKsask, sTpkodas, sPkodas, sSuma, sTipas, sPrkodas, sCount };

// Layout of the staging table. EilNr numbers the rows itself and is the primary key, so the import
// leaves that value unset.
db::TableDef stagedDef() {
    using T = db::FieldType;
    using documents::WorkField;
    db::TableDef d;
    d.fields = {WorkField("EilNr", T::AutoInc),  WorkField("Nr", T::Integer),      WorkField("Data", T::Date),
                WorkField("TfaktNr", T::Alpha, 15), WorkField("Dsask", T::Alpha, 10), WorkField("Ksask", T::Alpha, 10),
                WorkField("Tpkodas", T::Integer), WorkField("Pkodas", T::Integer),  WorkField("Suma", T::Number),
                WorkField("Tipas", T::Short),    WorkField("Prkodas", T::Integer)};
    db::IndexDef key;
    key.name = QStringLiteral("EilNr");
    key.fields = {QStringLiteral("EilNr")};
    key.primary = key.unique = true;
    d.indexes = {key};
    return d;
}

// One file row as read: its account names are still the file's own and are not yet checked against
// the chart.
struct Row {
    QString debit, credit;  // Debit_Name, Credit_Nam
    double total = 0;
};

// One document on its way through the run. Reading fills the upper fields from its first row and
// collects rows; the checks settle the client and turn rows into lines. Forming takes lines and
// leaves out a document that has none, such as a duplicate or a sale whose rows were all passed
// over.
struct Document {
    int record = 0;  // of the first row, from 1
    qint64 rid = 0;
    QString date, number, type;  // type: DOC_TYPE, empty for a sale
    QString partner, fromName, toName;
    QList<Row> rows;
    // Settled by the checks.
    int client = 0;  // 0: a new client, made with its first document
    QString clientName;
    // Filled in only for a partner without a client; forming makes the client from it when no
    // earlier document of the run has done so.
    NewClientCard card;
    QString creditorOfNew;  // Ksask2 of a new client
    bool duplicate = false;
    struct Line {
        QString debit, credit;
        double sum = 0;
        int goods = 0;
    };
    // The accounts here are the final ones, from the client and the goods group, and sum already
    // has its sign. A duplicate gets no lines.
    QList<Line> lines;
    // An empty DOC_TYPE is what makes a document a sale; with any other text it takes the purchase
    // path.
    bool sale() const { return type.isEmpty(); }
};

// The chart of accounts, the code table and the goods' groups, each key
// looked up once.
class Lookups {
public:
    // The four tables are opened once and stay open for the life of the object, so a look-up costs
    // a key search the first time and a hash search after that.
    explicit Lookups(const QString &folder)
        : accounts_(folder, rkName(ddf::SASK::table_)), codes_(folder, rkName(ddf::RKeeperPrekKod::table_)),
          goods_(folder, rkName(ddf::prekes::table_)), groups_(folder, rkName(ddf::Lentyna::table_)) {
        for (db::Table *t : {&accounts_, &codes_, &goods_, &groups_}) t->open(db::OpenMode::ReadOnly);
    }
    // The account's SaTip, none when the account is not in the chart.
    std::optional<int> account(const QString &a) {
        // An empty account is answered before the cache and the table, so a blank key can't count
        // as being in the chart.
        if (a.trimmed().isEmpty()) return std::nullopt;
        const auto c = accounts.constFind(a);
        if (c != accounts.constEnd()) return *c;
        // A miss is remembered too, as an empty optional, so an unknown account repeated on many
        // rows is searched for once.
        std::optional<int> v;
        if (accounts_.findKey({a})) v = int(accounts_.field(rkName(ddf::SASK::SATIP)).asInteger());
        accounts.insert(a, v);
        return v;
    }
    bool inChart(const QString &a) { return account(a).has_value(); }
    // The goods code of the program's account; none when the table lacks it.
    std::optional<int> code(const QString &a) {
        const auto c = codes.constFind(a);
        if (c != codes.constEnd()) return *c;
        std::optional<int> v;
        if (!a.isEmpty() && codes_.findKey({a})) v = int(codes_.field(rkName(ddf::RKeeperPrekKod::PrKodas)).asInteger());
        codes.insert(a, v);
        return v;
    }
    struct Group {
        QString sales, purchases;
    };
    // The goods item's group accounts (empty when the group is missing); none without the item.
    std::optional<Group> goods(int code) {
        // Three outcomes must stay apart: no item gives none, an item without its group gives a
        // Group with empty accounts, and a full match gives both accounts. The caller reports the
        // first as a wrong goods code; the second shows up later as an account missing from the
        // chart.
        const auto c = goodsGroups.constFind(code);
        if (c != goodsGroups.constEnd()) return *c;
        std::optional<Group> v;
        if (goods_.findKey({code})) {
            Group g;
            if (groups_.findKey({goods_.field(rkName(ddf::prekes::LNr)).asInteger()})) {
                g.sales = groups_.field(rkName(ddf::Lentyna::PardSa)).asString().trimmed();
                g.purchases = groups_.field(rkName(ddf::Lentyna::PirkSa)).asString().trimmed();
            }
            v = g;
        }
        goodsGroups.insert(code, v);
        return v;
    }

private:
    db::Table accounts_, codes_, goods_, groups_;
    // The caches are never refreshed, so a Lookups object fits one run and shouldn't be kept
    // across changes to these tables.
    QHash<QString, std::optional<int>> accounts, codes;
    QHash<int, std::optional<Group>> goodsGroups;
};

// What the checks need from an existing client card; debtor comes from Ksask1 and creditor from
// Ksask2.
struct Client {
    int code = 0;
    QString name, debtor, creditor;
};

}  // namespace rkeeper

// Gives the date in the system's text form, or an empty text when it can't be read. Eight digits
// are taken as year, month, day: "20240315" is 15 March 2024, while "20241332" gives an empty text
// at once and isn't tried in another form. Eight characters that aren't all digits, such as
// "24.03.15", go on to readDate.
QString rkeeperDate(const QString &text) {
    const QString t = text.trimmed();
    if (t.size() == 8) {
        bool ok = true;
        for (const QChar c : t) ok = ok && c >= u'0' && c <= u'9';
        if (ok) {
            const QDate d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
            return d.isValid() ? core::systemDateText(d) : QString();
        }
    }
    return readDate(t).value_or(QString());
}

RKeeperDocumentsImport::RKeeperDocumentsImport(const QString &dataFolder, const QString &workFolder)
    : dataFolder_(dataFolder) {
    staged_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("RKeeperPirkimai"), rkeeper::stagedDef());
}

// Defined here, where work_table.h is included, because unique_ptr needs the complete WorkTable
// type to delete it.
RKeeperDocumentsImport::~RKeeperDocumentsImport() = default;

QString RKeeperDocumentsImport::workFolder() const { return staged_->folder(); }
QString RKeeperDocumentsImport::stagedRows() const { return staged_->name(); }

// Runs the whole import of the DBF file at path. The result tells how it ended: stop holds the
// reason when the file can't be used, cancelled is set when the user broke off, and errors above
// zero means the checks failed and nothing was formed. The report has the notes on single records
// and documents.
RKeeperRun RKeeperDocumentsImport::ImportuotiButtonClick(const QString &pdbPath, const QString &path,
                                                         const RKeeperOptions &o) {
    using namespace rkeeper;
    RKeeperRun out;
    // Cleared before the file is opened, so a file that fails to open doesn't leave the rows of
    // the previous run on show.
    staged_->clear();
    // Read whole into memory: the table reader refuses a file beyond the
    // bound of outside files unread.
    dbf::Table file;
    if (!file.open(path, dbf::Table::CodePage::FromMark)) {
        out.stop = file.error();
        return out;
    }
    struct Fields {
        int rid, date, text, type, from, to, fromName, toName, debit, credit, total;
    } f{};
    // Each name is paired with the index it fills; the first name not found ends the run. DBF
    // field names hold at most ten characters, which is why the credit name is spelled Credit_Nam.
    const QList<std::pair<int *, const char *>> wanted = {
        {&f.rid, "Rid"},           {&f.date, "Doc_Date"},      {&f.text, "Abbr_Text"}, {&f.type, "DOC_TYPE"},
        {&f.from, "Abbr_From"},    {&f.to, "Abbr_To"},         {&f.fromName, "From_Name"}, {&f.toName, "To_Name"},
        {&f.debit, "Debit_Name"},  {&f.credit, "Credit_Nam"},  {&f.total, "TotalSum"}};
    for (const auto &[index, name] : wanted) {
        *index = file.fieldIndex(QString::fromLatin1(name));
        if (*index < 0) {
            out.stop = QStringLiteral("Faile %1 nėra lauko %2").arg(path, QString::fromLatin1(name));
            return out;
        }
    }

    // The documents of the period: read whole first.
    QList<Document> docs;
    {
        const int count = file.recordCount();
        core::WorkProgressScope progress(o.progress, QStringLiteral("Prašom palaukti - importuoju dokumentus..."), count);
        // The numbers through the file-number reader: a record id that is none
        // is 0; a total that is none keeps every document from being formed.
        auto rid = [&](int r) {
            double v = 0;
            core::ReadFileField(file.text(r, f.rid), core::FileNumberRule(core::FileNumberForm::Point).upTo(1e15), &v);
            return qint64(std::llround(v));
        };
        // The loop has no step of its own: each path through the body must move r on, or it would
        // never end. The inner loop does so for a document, since its first row always matches its
        // own id.
        for (int r = 0; r < count;) {
            // Asked once per document or passed-over row. Nothing has been written to the
            // company's tables yet, so cancelling only has to empty the staging table.
            if (progress.stepAndCancelled(r + 1)) {
                out.cancelled = true;
                staged_->clear();
                return out;
            }
            if (file.isDeleted(r)) {
                ++r;
                continue;
            }
            const QString dateText = file.text(r, f.date);
            const QString date = rkeeperDate(dateText);
            // A bad date refuses this record alone. It isn't counted in out.errors, so the other
            // documents can still be formed.
            if (date.isEmpty()) {
                out.report.refused(r + 1, QStringLiteral("Klaidinga data: ") + dateText);
                ++r;
                continue;
            }
            // Both ends of the period are included. The dates are compared as texts, so the period
            // must come in the same text form that rkeeperDate gives.
            if (date < o.from || date > o.to) {
                ++r;
                continue;
            }
            // The header comes from the first row only. Later rows with the same id join the
            // document without a look at their own date, type or partner.
            Document d;
            d.record = r + 1;
            d.rid = rid(r);
            d.date = date;
            d.number = file.text(r, f.text).left(15);
            d.type = file.text(r, f.type);
            const QString from = file.text(r, f.from), to = file.text(r, f.to);
            // The partner is the To side for DOC_TYPE 1 and the From side otherwise; a sale with
            // an empty From side falls back to To.
            d.partner = d.type == QLatin1String("1") ? to : from;
            if (d.sale() && from.isEmpty()) d.partner = to;
            d.fromName = file.text(r, f.fromName);
            d.toName = file.text(r, f.toName);
            // A document is an unbroken run of one id. Deleted records inside it are stepped over
            // without ending it, but the same id met again after another document starts a new
            // one.
            for (; r < count && (file.isDeleted(r) || rid(r) == d.rid); ++r) {
                if (file.isDeleted(r)) continue;
                double total = 0;
                // An empty total counts as zero. An unreadable one is an error, yet the row is
                // kept, so its accounts are checked in the same run and the user sees those
                // problems too.
                if (!core::ReadFileField(file.text(r, f.total), core::FileNumberRule(core::FileNumberForm::Point).zeroWhenEmpty(),
                                         &total)) {
                    out.report.refused(r + 1, core::FileNumberRefusal(r + 1, QStringLiteral("TotalSum"), file.text(r, f.total)));
                    ++out.errors;
                }
                d.rows << Row{file.text(r, f.debit), file.text(r, f.credit), total};
            }
            docs << d;
        }
    }

    // The partners' clients, found by company code.
    const core::CompanySettings &cs = core::companySettings();
    QHash<QString, Client> byCompany;
    {
        // A set, so a partner with many documents is asked for once. Documents without a partner
        // are left out here and take the new-client path below.
        QSet<QString> partners;
        for (const Document &d : std::as_const(docs))
            if (!d.partner.isEmpty()) partners.insert(d.partner);
        QVariantList keys;
        for (const QString &p : std::as_const(partners)) keys << p;
        namespace K = ddf::Pirktiek;
        rowsByKeys(dataFolder_, rkName(K::table_), rkName(K::Ikodas), {rkName(K::Ikodas), rkName(K::Tpkodas), rkName(K::TPav), rkName(K::Ksask1), rkName(K::Ksask2)},
                   keys, [&](const db::Query &q) {
                       const QString company = q.value(0).toString().trimmed();
                       const int code = q.value(1).toInt();
                       // Several clients may share a company code; the one with the lowest client
                       // code wins, whatever order the rows come in. With codes 12 and 7, 7
                       // replaces 12 if read second, and 12 is passed over if 7 came first.
                       const auto there = byCompany.constFind(company);
                       if (there != byCompany.constEnd() && there->code < code) return;
                       byCompany.insert(company, Client{code, q.value(2).toString(), q.value(3).toString().trimmed(),
                                                        q.value(4).toString().trimmed()});
                   });
    }
    // The documents already there: sales by number, purchases by client.
    QSet<QString> salesThere, purchasesThere;
    {
        // The separator keeps neighbouring values from running together: without it number "12"
        // with client 3 and number "1" with client 23 would both begin "123".
        auto key = [](const QString &number, int client, const QString &date) {
            return number.trimmed() + QChar(0x1f) + QString::number(client) + QChar(0x1f) + date;
        };
        QSet<QString> numbers;
        QSet<int> suppliers;
        for (const Document &d : std::as_const(docs)) {
            const auto c = byCompany.constFind(d.partner);
            // A partner without a client can't have earlier documents, so only known clients take
            // part in the search for duplicates.
            if (c == byCompany.constEnd()) continue;
            if (d.sale()) numbers.insert(d.number);
            else suppliers.insert(c->code);
        }
        QVariantList keys;
        for (const QString &n : std::as_const(numbers)) keys << n;
        rowsByKeys(dataFolder_, rkName(ddf::pard1::table_), rkName(ddf::pard1::DokumentoNr),
                   {rkName(ddf::pard1::DokumentoNr), rkName(ddf::pard1::TpKodas), rkName(ddf::pard1::FaktD)}, keys,
                   [&](const db::Query &q) { salesThere.insert(key(q.value(0).toString(), q.value(1).toInt(), q.value(2).toString())); });
        keys.clear();
        for (int s : std::as_const(suppliers)) keys << s;
        rowsByKeys(dataFolder_, rkName(ddf::pirknyg1::table_), rkName(ddf::pirknyg1::TpKodas),
                   {rkName(ddf::pirknyg1::TFaktNr), rkName(ddf::pirknyg1::TpKodas), rkName(ddf::pirknyg1::FaktD)}, keys,
                   [&](const db::Query &q) { purchasesThere.insert(key(q.value(0).toString(), q.value(1).toInt(), q.value(2).toString())); });
        // A document is a duplicate when number, client and date all agree; the same number on
        // another date, or for another client, is let through.
        for (Document &d : docs) {
            const auto c = byCompany.constFind(d.partner);
            if (c == byCompany.constEnd()) continue;
            d.duplicate = (d.sale() ? salesThere : purchasesThere).contains(key(d.number, c->code, d.date));
        }
    }

    Lookups lk(dataFolder_);
    QList<QVariantList> staged;
    // Settles each document's client and accounts, then checks its rows one by one. All problems
    // are gathered instead of stopping at the first, so one run shows everything to be put right.
    for (Document &d : docs) {
        QString debtor, creditor;
        const auto c = byCompany.constFind(d.partner);
        if (c != byCompany.constEnd()) {
            d.client = c->code;
            d.clientName = c->name;
            debtor = c->debtor;
            creditor = c->creditor;
        } else {
            // A new client, stored under the partner's company code.
            const bool named = d.sale() || d.type == QLatin1String("1");
            // The name is taken from the side the partner code normally comes from: To for a sale
            // or DOC_TYPE 1, From for the other types.
            d.clientName = named ? d.toName : d.fromName;
            d.card.companyCode = d.partner;
            d.card.codeText = d.partner;
            d.card.name = d.clientName;
            // A new client's own account is read from the first row only: the debit for a sale and
            // for DOC_TYPE 1, the credit for the other types. The card gets it as the buyer's
            // account for a sale, and as Ksask2 through creditorOfNew otherwise.
            const QString debit = d.rows.isEmpty() ? QString() : d.rows.first().debit;
            const QString credit = d.rows.isEmpty() ? QString() : d.rows.first().credit;
            if (d.sale()) d.card.buyerAccount = debtor = debit;
            else d.creditorOfNew = creditor = d.type == QLatin1String("1") ? debit : credit;
        }
        // An account that is empty or not in the chart is replaced by the first one of the company
        // settings. The replacement goes through the chart check below like any other account.
        if (!lk.inChart(debtor)) debtor = cs.salesAccounts[0];
        if (!lk.inChart(creditor)) creditor = cs.purchaseAccounts[0];
        // Being a duplicate is reported but isn't an error: the document is left out and the rest
        // can still be formed. Its rows are checked all the same, and errors found in them count.
        if (d.duplicate)
            out.report.refused(d.record, (d.sale() ? QStringLiteral("Pardavimo faktūra: ") : QStringLiteral("Pirkimo faktūra: ")) +
                                             d.number + QStringLiteral(" jau yra."));
        int line = d.record;
        for (const Row &r : std::as_const(d.rows)) {
            // The file's account that stands for the goods: the debit for DOC_TYPE 0, the credit
            // otherwise. It serves only to find the goods code; the accounts posted come from the
            // goods group and the client.
            const QString account = d.type == QLatin1String("0") ? r.debit : r.credit;
            // Rows of a sale whose credit account has SaTip 1 give no invoice line. An account
            // missing from the chart counts as 0 here, so its row is still checked and reported.
            if (d.sale() && lk.account(r.credit).value_or(0) == 1) {
                ++line;
                continue;
            }
            int goods = 0;
            Lookups::Group group;
            // One row can raise several errors. Without a goods code the group stays empty, so a
            // purchase row is reported for the missing code and again for its empty debit account.
            if (const std::optional<int> code = lk.code(account)) {
                goods = *code;
                if (const auto g = lk.goods(goods)) {
                    group = *g;
                } else {
                    out.report.refused(line, QStringLiteral("Klaidingas prekės kodas: ") + QString::number(goods));
                    ++out.errors;
                }
            } else {
                out.report.refused(line, QStringLiteral("Sąskaitai: ") + account + QStringLiteral(" nenurodytas prekės kodas."));
                ++out.errors;
            }
            // A sale debits the client and credits the group's sales account; a purchase debits
            // the group's purchase account and credits the client. The client's side is therefore
            // the same on all lines of a document, which forming relies on.
            const QString debit = d.sale() ? debtor : group.purchases;
            const QString credit = d.sale() ? group.sales : creditor;
            if (!lk.inChart(debit)) {
                out.report.refused(line, QStringLiteral("Klaidinga debeto sąskaita: ") + debit + QStringLiteral("  Nr.") +
                                             QString::number(d.rid));
                ++out.errors;
            }
            if (!lk.inChart(credit)) {
                out.report.refused(line, QStringLiteral("Klaidinga kredito sąskaita: ") + credit + QStringLiteral("  Nr.") +
                                             QString::number(d.rid));
                ++out.errors;
            }
            ++line;
            if (d.duplicate) continue;
            // DOC_TYPE 1 turns the sign, so a TotalSum of 150.00 is staged and later written as
            // -150.00.
            const double sum = d.type == QLatin1String("1") ? -r.total : r.total;
            d.lines << Document::Line{debit, credit, sum, goods};
            QVariantList v(sCount);
            v[sNr] = d.rid;
            v[sData] = d.date;
            v[sTfaktNr] = d.number;
            v[sDsask] = debit;
            v[sKsask] = credit;
            v[sTpkodas] = d.client;
            v[sSuma] = sum;
            // Left null for a sale, so the staged rows of sales and purchases can be told apart; a
            // type that isn't a whole number is kept as -1.
            if (!d.sale()) v[sTipas] = integerOr(d.type, -1);
            v[sPrkodas] = goods;
            staged << v;
        }
    }
    // The rows are stored before the errors are looked at, so the window can show them also when
    // the run ends on the next line.
    staged_->replace(staged);
    if (out.errors) return out;

    // Forming: each document its own transaction.
    int lastSale = 0, lastBook = 0, lastPurchase = 0;
    {
        db::Table s(dataFolder_, rkName(ddf::PARDSASK::table_)), p(dataFolder_, rkName(ddf::PIRKSASK::table_));
        s.open(db::OpenMode::ReadOnly);
        p.open(db::OpenMode::ReadOnly);
        s.first();
        if (!s.eof()) lastSale = int(s.field(rkName(ddf::PARDSASK::Faktnr)).asInteger());
        p.first();
        if (!p.eof()) {
            lastBook = int(p.field(rkName(ddf::PIRKSASK::Knygnr)).asInteger());
            lastPurchase = int(p.field(rkName(ddf::PIRKSASK::Faktnr)).asInteger());
        }
    }
    const documents::NumberSeries salesSeries{dataFolder_, rkName(ddf::pard1::table_), QString(), {}, rkName(ddf::pard1::FaktNr)};
    const documents::NumberSeries bookSeries{dataFolder_, rkName(ddf::pirknyg1::table_), QString(), {}, rkName(ddf::pirknyg1::FaktNr)};
    const documents::NumberSeries purchaseSeries{dataFolder_, rkName(ddf::pirkim1::table_), QString(), {}, rkName(ddf::pirkim1::FaktNr)};
    // Opened once for all documents rather than for each one, as are the account row tables and
    // the ledger posting below.
    db::Table pard1(dataFolder_, rkName(ddf::pard1::table_)), pard2(dataFolder_, rkName(ddf::pard2::table_)),
        pirknyg1(dataFolder_, rkName(ddf::pirknyg1::table_)), pirkim1(dataFolder_, rkName(ddf::pirkim1::table_)),
        pirkim2(dataFolder_, rkName(ddf::pirkim2::table_)), clients(dataFolder_, rkName(ddf::Pirktiek::table_));
    for (db::Table *t : {&pard1, &pard2, &pirknyg1, &pirkim1, &pirkim2, &clients}) t->open();
    // Lets findKey search by company code instead of client code. With two documents of one new
    // partner, the first adds the client and the second finds it here.
    clients.setIndex(rkName(ddf::Pirktiek::Ikodas));
    AccountRowTables rows(dataFolder_);
    core::LedgerPosting posting(dataFolder_);
    const QString today = core::systemDateText(core::today());
    auto set = [](db::Table &t, const char *field, const QVariant &v) { t.field(rkName(field)).setValue(v); };
    QSet<QString> touched;
    core::WorkProgressScope progress(o.progress, QStringLiteral("Prašom palaukti - formuoju dokumentus..."), staged.size());
    // Counts lines, not documents, to match the staged row count given as the total. Duplicates
    // were never staged, so leaving them out keeps the two in step.
    qint64 done = 0;
    documents::BatchedSaves batches;
    // The numbers before the open batch: a lost batch is formed again from them.
    struct Last {
        int sale, book, purchase;
    } batchLast{lastSale, lastBook, lastPurchase};
    batches.setRolledBack([&] {
        lastSale = batchLast.sale;
        lastBook = batchLast.book;
        lastPurchase = batchLast.purchase;
    });
    QHash<const Document *, QString> formedText;  // until its batch is committed
    for (Document &d : docs) {
        // Past this point lines has at least one element, so taking its first is allowed.
        if (d.duplicate || d.lines.isEmpty()) continue;
        done += d.lines.size();
        if (progress.stepAndCancelled(done)) {
            out.cancelled = true;
            break;
        }
        // Noted before the first document of a batch takes its numbers; noting it inside an open
        // batch would keep numbers that a rollback gives back.
        if (!batches.isOpen()) batchLast = {lastSale, lastBook, lastPurchase};
        // The address stays valid until the last commit because docs is neither resized nor copied
        // while the documents are formed. Adding to it here would break the later callbacks and
        // formedText.
        const Document *doc = &d;
        batches.save([&, doc] {
            // Taken as const because the work may run again after a lost batch. A new client's
            // code is not stored in the document, since it may belong to a card that was rolled
            // back.
            const Document &d = *doc;
            documents::DocumentSave save(pdbPath);
            int client = d.client;
            if (!client) {
                // Made by an earlier document of this run, else new.
                if (!d.partner.isEmpty() && clients.findKey({d.partner})) {
                    client = int(clients.field(rkName(ddf::Pirktiek::Tpkodas)).asInteger());
                } else {
                    client = appendClientCard(dataFolder_, d.card);
                    if (!d.creditorOfNew.isEmpty()) {
                        // A table of its own, because this search goes by client code while
                        // clients is set to the company code index.
                        db::Table card(dataFolder_, rkName(ddf::Pirktiek::table_));
                        card.open();
                        if (card.findKey({client})) {
                            db::EditGuard e(card);
                            set(card, ddf::Pirktiek::Ksask2, d.creditorOfNew);
                            e.post();
                        }
                    }
                    touched << rkName(ddf::Pirktiek::table_);
                }
            }
            core::OperationHeader oh;
            oh.Odata = oh.Rdata = d.date;
            oh.Koment = (QString::number(client) + QStringLiteral("  ") + d.clientName).left(255);
            oh.Dokumentas = d.number;
            QList<core::OperationLine> ledger;
            double total = 0;
            // Summed from the signed lines and rounded to cents. After rounding the smallest
            // amount above zero is 0.01, so the limit 0.009 parts it from zero despite binary
            // fractions. Lines of 10.00 and -10.00 give 0, and the header's Suma and Vsuma are
            // then left unset.
            for (const Document::Line &l : std::as_const(d.lines)) total += l.sum;
            total = documents::round2(total);
            const bool withSum = std::fabs(total) > 0.009;
            // Enough for the header's BSask: a sale takes its debit and a purchase its credit, and
            // that side is the client's account on all lines.
            const Document::Line &first = d.lines.first();
            int number = 0;
            if (d.sale()) {
                // The search starts one past the last number of this run, so documents formed
                // earlier in the same batch aren't given the same number.
                number = int(freeDocumentNumber(dataFolder_, salesSeries, lastSale + 1, 2, nullptr));
                {
                    namespace H = ddf::pard1;
                    db::EditGuard e(pard1, db::EditGuard::Start::Insert);
                    set(pard1, H::FaktNr, number);
                    set(pard1, H::FaktD, d.date);
                    set(pard1, H::TPoz, QStringLiteral("T"));
                    set(pard1, H::TpKodas, client);
                    set(pard1, H::TPav, d.clientName);
                    set(pard1, H::OData, d.date);
                    set(pard1, H::VKodas, 0);
                    set(pard1, H::BSask, first.debit);
                    set(pard1, H::KData, today);
                    set(pard1, H::Vkursas, 1.0);
                    set(pard1, H::Vkiekis, 1);
                    set(pard1, H::BuhPoz, true);
                    set(pard1, H::DokumentoNr, d.number);
                    if (withSum) {
                        set(pard1, H::Suma, total);
                        set(pard1, H::Vsuma, total);
                    }
                    e.post();
                }
                int n = 0;
                for (const Document::Line &l : std::as_const(d.lines)) {
                    namespace L = ddf::pard2;
                    // The file has amounts but no quantities, so the amount is written as the
                    // quantity at price 1: a line of 12.50 has PrKiekis 12.50, Kaina 1 and PrSuma
                    // 12.50.
                    db::EditGuard e(pard2, db::EditGuard::Start::Insert);
                    set(pard2, L::FaktNr, number);
                    set(pard2, L::EilNr, ++n);
                    set(pard2, L::PrKodas, l.goods);
                    set(pard2, L::FaktD, d.date);
                    set(pard2, L::TPoz, QStringLiteral("T"));
                    set(pard2, L::PrKiekis, l.sum);
                    set(pard2, L::Kaina, 1);
                    set(pard2, L::PrSuma, l.sum);
                    set(pard2, L::Vkaina, 1);
                    set(pard2, L::Vsuma, l.sum);
                    e.post();
                    for (const auto &[acc, side] : {std::pair{l.debit, 1}, {l.credit, 2}})
                        addAccountRow(rows, ddf::pard3::table_,
                                      {{rkName(ddf::pard3::FaktNr), number}, {rkName(ddf::pard3::Bsask), acc}, {rkName(ddf::pard3::Sapoz), side}},
                                      {{rkName(ddf::pard3::FaktD), d.date}}, l.sum, true);
                    // Both sides take the same sum, so the operation balances line by line. The
                    // credit line names the debit account, which all lines of the sale share.
                    ledger << postingLine(l.debit, 1, l.sum, QString()) << postingLine(l.credit, 2, l.sum, l.debit);
                }
                // Type and number tie the ledger operation to the invoice: 2 with the sales number
                // here, 4 with the journal number for a purchase.
                oh.Dtip = 2;
                oh.Dnum = number;
                posting.ReplaceOperation(oh, ledger, core::HeaderFields::Posting);
                // Raises the stored counter within the same save as the invoice, so that the two
                // are kept or lost together.
                documents::raiseTableCounter(dataFolder_, rkName(ddf::PARDSASK::table_), rkName(ddf::PARDSASK::Faktnr), number);
            } else {
                // A purchase takes two numbers from separate series, one for the journal entry and
                // one for the invoice. They may differ; the invoice keeps the journal number in
                // PKnyga as the link between them.
                const int book = int(freeDocumentNumber(dataFolder_, bookSeries, lastBook + 1, 4, nullptr));
                number = int(freeDocumentNumber(dataFolder_, purchaseSeries, lastPurchase + 1, 0, nullptr));
                {
                    namespace B = ddf::pirknyg1;
                    db::EditGuard e(pirknyg1, db::EditGuard::Start::Insert);
                    set(pirknyg1, B::FaktNr, book);
                    set(pirknyg1, B::FaktD, d.date);
                    set(pirknyg1, B::TPoz, QStringLiteral("T"));
                    set(pirknyg1, B::TpKodas, client);
                    set(pirknyg1, B::TPav, d.clientName);
                    set(pirknyg1, B::OData, d.date);
                    set(pirknyg1, B::TFaktNr, d.number);
                    set(pirknyg1, B::VKodas, 0);
                    set(pirknyg1, B::BSask, first.credit);
                    set(pirknyg1, B::KData, today);
                    set(pirknyg1, B::Vkursas, 1.0);
                    set(pirknyg1, B::Vkiekis, 1);
                    set(pirknyg1, B::BuhPoz, true);
                    if (withSum) {
                        set(pirknyg1, B::Suma, total);
                        set(pirknyg1, B::Vsuma, total);
                    }
                    e.post();
                }
                {
                    namespace I = ddf::pirkim1;
                    db::EditGuard e(pirkim1, db::EditGuard::Start::Insert);
                    set(pirkim1, I::FaktNr, number);
                    set(pirkim1, I::FaktD, d.date);
                    set(pirkim1, I::TPoz, QStringLiteral("T"));
                    set(pirkim1, I::TpKodas, client);
                    set(pirkim1, I::TPav, d.clientName);
                    set(pirkim1, I::Odata, d.date);
                    set(pirkim1, I::TFaktNr, d.number);
                    set(pirkim1, I::VKodas, 0);
                    set(pirkim1, I::PKnyg, QStringLiteral("T"));
                    set(pirkim1, I::PKnyga, book);
                    set(pirkim1, I::BSask, first.credit);
                    set(pirkim1, I::KData, today);
                    set(pirkim1, I::Vkursas, 1.0);
                    set(pirkim1, I::Vkiekis, 1);
                    set(pirkim1, I::BuhPoz, true);
                    if (withSum) {
                        set(pirkim1, I::Suma, total);
                        set(pirkim1, I::Vsuma, total);
                    }
                    e.post();
                }
                // DOC_TYPE 5 posts its lines the other way round, in absolute amounts.
                const bool reversed = integerOr(d.type, -1) == 5;
                int n = 0;
                for (const Document::Line &l : std::as_const(d.lines)) {
                    addAccountRow(rows, ddf::pirknyg2::table_, {{rkName(ddf::pirknyg2::Faktnr), book}, {rkName(ddf::pirknyg2::Bsask), l.debit}},
                                  {{rkName(ddf::pirknyg2::Sapoz), 1}, {rkName(ddf::pirknyg2::Odata), d.date}}, l.sum, true);
                    {
                        namespace L = ddf::pirkim2;
                        db::EditGuard e(pirkim2, db::EditGuard::Start::Insert);
                        set(pirkim2, L::FaktNr, number);
                        set(pirkim2, L::EilNr, ++n);
                        set(pirkim2, L::PrKodas, l.goods);
                        set(pirkim2, L::FaktD, d.date);
                        set(pirkim2, L::TPoz, QStringLiteral("T"));
                        set(pirkim2, L::PrKiekis, l.sum);
                        set(pirkim2, L::PrKaina, 1);
                        set(pirkim2, L::PrSuma, l.sum);
                        set(pirkim2, L::Vkaina, 1);
                        set(pirkim2, L::Vsuma, l.sum);
                        e.post();
                    }
                    for (const auto &[acc, side] : {std::pair{l.debit, 1}, {l.credit, 2}})
                        addAccountRow(rows, ddf::pirkim3::table_,
                                      {{rkName(ddf::pirkim3::Faktnr), number}, {rkName(ddf::pirkim3::Bsask), acc}, {rkName(ddf::pirkim3::Sapoz), side}},
                                      {{rkName(ddf::pirkim3::Faktd), d.date}}, l.sum, true);
                    if (reversed)
                        ledger << postingLine(l.credit, 1, std::fabs(l.sum), l.debit) << postingLine(l.debit, 2, std::fabs(l.sum), QString());
                    else
                        ledger << postingLine(l.debit, 1, l.sum, l.credit) << postingLine(l.credit, 2, l.sum, QString());
                }
                oh.Dtip = 4;
                // The operation goes under the journal number, not the invoice number; a search
                // for it by the purchase invoice's FaktNr could find another document.
                oh.Dnum = book;
                posting.ReplaceOperation(oh, ledger, core::HeaderFields::Posting);
                // The journal and invoice counters sit in one table but in separate fields, and
                // each is raised by its own number.
                documents::raiseTableCounter(dataFolder_, rkName(ddf::PIRKSASK::table_), rkName(ddf::PIRKSASK::Knygnr), book);
                documents::raiseTableCounter(dataFolder_, rkName(ddf::PIRKSASK::table_), rkName(ddf::PIRKSASK::Faktnr), number);
                lastBook = book;
            }
            // The hook runs after all rows of the document are written. It gets the invoice
            // number, which for a purchase isn't the journal number.
            save.commit([&] {
                if (o.beforeCommit) o.beforeCommit(number);
            });
            const bool sale = d.sale();
            (sale ? lastSale : lastPurchase) = number;
            // The text is only set aside here; it reaches the report once the batch is committed.
            // A document formed again overwrites it, so the report shows its final number.
            formedText.insert(doc, (sale ? QStringLiteral("Pardavimo faktūra %1 importuota: %2") : QStringLiteral("Pirkimo faktūra %1 importuota: %2"))
                                       .arg(d.number).arg(number));
            touched << rkName(ddf::Buh1::table_) << rkName(ddf::buh2::table_);
            if (d.sale()) touched << rkName(ddf::pard1::table_) << rkName(ddf::pard2::table_) << rkName(ddf::pard3::table_) << rkName(ddf::PARDSASK::table_);
            else
                touched << rkName(ddf::pirknyg1::table_) << rkName(ddf::pirknyg2::table_) << rkName(ddf::pirkim1::table_)
                        << rkName(ddf::pirkim2::table_) << rkName(ddf::pirkim3::table_) << rkName(ddf::PIRKSASK::table_);
        },
        [&out, &formedText, doc] {
            // Counted after the commit, so a document lost with its batch isn't counted as
            // imported. A document that fails is reported under its number, and the loop goes on
            // with the next one without raising out.errors.
            ++(doc->sale() ? out.sales : out.purchases);
            out.report.imported(doc->record, formedText.take(doc));
        },
        [&out, doc](const QString &why, bool) { out.report.refused(doc->record, doc->number + QStringLiteral(": ") + why); });
    }
    // Commits the batch still open, also after a cancel: documents formed before the user broke
    // off stay, and the remaining ones aren't begun.
    batches.commit();
    // Done after the last commit, so those told of the change find the finished rows. touched is a
    // set, so each table is named once however many documents wrote to it.
    for (const QString &t : std::as_const(touched)) core::noteTableWritten(t);
    return out;
}

}  // namespace exchange
