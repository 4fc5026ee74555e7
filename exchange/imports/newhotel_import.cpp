/*
 * Turns a day's four text files into sales invoices, receipts and ledger operations.
 * SpeedButton3Click drives the run: it checks the settings, forms one income invoice from file 1,
 * one receipt per payment method from file 2, and the company invoices from files 3 and 4, which
 * are joined by document number. Goods and Rates resolve goods, accounts and VAT codes for it, and
 * Goods makes missing goods inside the caller's transaction. Account rows and ledger lines of the
 * invoices gather in shared batches that are flushed before a commit and discarded after a
 * rollback. File 1 goes first because the provisional numbers of file 3 continue from its invoice.
 */
#include "exchange/imports/newhotel_import.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/posting_batch.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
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
#include "platform/db/transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace exchange {

// Named, not anonymous: the unity batch holds the other imports' helpers.
namespace newhotel {

// Turns the Latin-1 table and field name constants of ddf into the QString that the table classes
// take.
QString nm(const char *name) { return QString::fromLatin1(name); }

// How long the company invoices of one group are formed before the group
// is made durable: what a killed run may lose and other stations wait for.
constexpr qint64 kNewHotelGroupMs = 250;

db::TableDef invoiceDef() {
    using T = db::FieldType;
    using documents::WorkField;
    // The widths here are the reason for the cuts made when a row is filled: 35 characters of
    // client name, 15 of document number, 1 of Kasa. The 15-character cut also serves as the key
    // that joins an invoice with its lines.
    return StagingDef({WorkField("Nr", T::AutoInc),       WorkField("FaktNr", T::Integer),     WorkField("Data", T::Date),
                       WorkField("TpKodas", T::Integer),  WorkField("Pavadinimas", T::Alpha, 35),
                       WorkField("DokumentoNr", T::Alpha, 15), WorkField("Vkodas", T::Short), WorkField("Suma", T::Number),
                       WorkField("Formuoti", T::Logical), WorkField("Bsask", T::Alpha, 10),   WorkField("VKursas", T::Number),
                       WorkField("Vkiekis", T::Integer),  WorkField("PVMSuma", T::Number),    WorkField("Kasa", T::Alpha, 1)});
}
// Positions in a staging row, in exactly the order of the fields in invoiceDef(): iData is 2
// because Data is the third field. A field added or moved there must be added or moved here too,
// or values land in the wrong column. iCount is the size to give a new row; iNr is left unset,
// since that field numbers itself.
enum I { iNr, iFaktNr, iData, iTpKodas, iPavadinimas, iDokumentoNr, iVkodas, iSuma, iFormuoti, iBsask, iVKursas,
         iVkiekis, iPVMSuma, iKasa, iCount };

db::TableDef lineDef() {
    using T = db::FieldType;
    using documents::WorkField;
    // A line carries no link to the position of its invoice; DokumentoNr is what ties the two
    // together.
    return StagingDef({WorkField("Nr", T::AutoInc),     WorkField("FaktNr", T::Integer), WorkField("PrKodas", T::Integer),
                       WorkField("Pkodas", T::Short),   WorkField("Kaina", T::Number),   WorkField("Kiekis", T::Number),
                       WorkField("Suma", T::Number),    WorkField("PVM", T::Integer),    WorkField("VKaina", T::Number),
                       WorkField("VSuma", T::Number),   WorkField("PVMSuma", T::Number), WorkField("Bsask", T::Alpha, 10),
                       WorkField("PVMsask", T::Alpha, 10), WorkField("DokumentoNr", T::Alpha, 15)});
}
// Must follow the field order of lineDef(), with lCount as the row size.
enum L { lNr, lFaktNr, lPrKodas, lPkodas, lKaina, lKiekis, lSuma, lPVM, lVKaina, lVSuma, lPVMSuma, lBsask, lPVMsask,
         lDokumentoNr, lCount };

db::TableDef incomeDef() {
    using T = db::FieldType;
    using documents::WorkField;
    // One row stands for one goods code of the income invoice, already summed, not for one line of
    // the file.
    return StagingDef({WorkField("Nr", T::AutoInc),    WorkField("PrKodas", T::Integer), WorkField("Pavad", T::Alpha, 30),
                       WorkField("Pkodas", T::Short),  WorkField("Suma", T::Number),     WorkField("PVM", T::Integer),
                       WorkField("PVMSuma", T::Number), WorkField("Bsask", T::Alpha, 10), WorkField("PVMsask", T::Alpha, 10)});
}
// Must follow the field order of incomeDef(), with pCount as the row size.
enum P { pNr, pPrKodas, pPavad, pPkodas, pSuma, pPVM, pPVMSuma, pBsask, pPVMsask, pCount };

db::TableDef receiptDef() {
    using T = db::FieldType;
    using documents::WorkField;
    // One row per payment method: Mbudas is the method's code, Bsask the money account that the
    // file names it by.
    return StagingDef({WorkField("Nr", T::AutoInc), WorkField("Mbudas", T::Integer), WorkField("Bsask", T::Alpha, 10),
                       WorkField("Suma", T::Number)});
}
// Must follow the field order of receiptDef(), with rCount as the row size.
enum R { rNr, rMbudas, rBsask, rSuma, rCount };

// The goods of a search text, made (with a group of the revenue account)
// when the company has none and the caller asks so; inside its transaction.
// One for the run: what it found is kept, and forgotten when it makes
// something or a document it made something for is rolled back.
class Goods {
public:
    explicit Goods(const QString &folder)
        : folder_(folder), goods_(folder, nm(ddf::prekes::table_)), groups_(folder, nm(ddf::Lentyna::table_)),
          accounts_(folder, nm(ddf::SASK::table_)) {
        // Goods and groups are opened for writing because find() may add to both; accounts are
        // only looked up. The goods stay on the search text index between calls, as lookUp()
        // relies on it.
        goods_.open();
        groups_.open();
        accounts_.open(db::OpenMode::ReadOnly);
        goods_.setIndex(nm(ddf::prekes::Paieska));
    }
    // Tells whether the account exists; a blank one does not. Both answers are kept for the run
    // and survive forget(), because nothing in this class adds accounts, so a rollback cannot
    // change them.
    bool account(const QString &a) {
        if (a.trimmed().isEmpty()) return false;
        auto it = accountFound_.constFind(a);
        if (it != accountFound_.cend()) return *it;
        const bool found = accounts_.findKey({a});
        accountFound_.insert(a, found);
        return found;
    }
    // The answer of find(). Code 0 means that no goods were found and none were made; revenue is
    // filled in even then.
    struct Found {
        int code = 0;
        QString name, revenue;
    };
    // account: the line's revenue account, the group's when the goods have one.
    Found find(const QString &search, const QString &name, const QString &lineAccount, bool create) {
        // Existing goods take the account of their group, and goods without a group keep the
        // account of the line. With create false a miss writes nothing and returns code 0. With
        // create true the caller must already be in a transaction, since both a group and the
        // goods may be inserted.
        Found f;
        f.revenue = lineAccount;
        // The reference points into items_, so it is good only until the cache changes. Everything
        // needed is copied into f before forget() can clear the cache below.
        const Item &item = lookUp(search);
        if (item.found) {
            f.code = item.code;
            f.name = item.name;
            if (item.hasGroup) f.revenue = item.groupRevenue;
        } else if (create) {
            int group = 0;
            // A line without an account gives goods without a group, and the group field is then
            // not set.
            if (!lineAccount.isEmpty()) group = groupOf(lineAccount);
            double read = 0;
            const bool numeric = core::ReadFileField(search, core::FileNumberRule::whole(), &read);
            int code = int(read);
            goods_.setIndex(QString());
            // A search text that is itself a free whole number becomes the goods code: "105" gives
            // 105 when no goods have that code. Otherwise the code is one above the last: with 210
            // as the last code, "BAR1" gives 211. The empty index name set just before switches to
            // the primary order, which both the key check and last() need.
            if (!numeric || code <= 0 || goods_.findKey({code})) {
                goods_.last();
                // eof and bof true together mean an empty table, so the first goods get code 1.
                code = goods_.eof() && goods_.bof() ? 1 : int(goods_.field(nm(ddf::prekes::PrKodas)).asInteger()) + 1;
            }
            {
                db::EditGuard e(goods_, db::EditGuard::Start::Insert);
                goods_.field(nm(ddf::prekes::PrKodas)).setValue(code);
                goods_.field(nm(ddf::prekes::PrPav)).setValue(name);
                goods_.field(nm(ddf::prekes::Paieska)).setValue(search);
                if (group) goods_.field(nm(ddf::prekes::LNr)).setValue(group);
                e.post();
            }
            // Back to the search text index, without which the next lookUp() would search the
            // codes instead.
            goods_.setIndex(nm(ddf::prekes::Paieska));
            f.code = code;
            f.name = name;
            made = true;
            // lookUp() has just stored "not found" for this text. Left in place, the next line
            // with the same text would make the goods a second time.
            forget();
        }
        // Runs for found, made and missing goods alike, so a revenue account that is blank or not
        // in the chart of accounts is replaced by the company's default one.
        if (!account(f.revenue)) f.revenue = core::companySettings().salesAccounts[4];
        return f;
    }
    // What was found is read again (a document that made goods or a group was rolled back).
    void forget() { items_.clear(); }
    // Goods only ever sets this flag. The caller clears it before a document and reads it
    // afterwards to learn whether the goods and group tables were written.
    bool made = false;  // goods or a group were made

private:
    // What the cache keeps for one search text. An Item with found false is a remembered miss.
    struct Item {
        bool found = false, hasGroup = false;
        int code = 0;
        QString name, groupRevenue;
    };
    // Reads the goods and their group on the first request for a text and answers later ones from
    // the cache, misses included. It must be called with the goods on the search text index.
    const Item &lookUp(const QString &search) {
        auto it = items_.constFind(search);
        if (it != items_.cend()) return *it;
        Item item;
        if (goods_.findKey({search})) {
            item.found = true;
            item.code = int(goods_.field(nm(ddf::prekes::PrKodas)).asInteger());
            item.name = goods_.field(nm(ddf::prekes::PrPav)).asString();
            // Goods whose group number has no group count as having none, so find() keeps the
            // account of the line for them.
            if (groups_.findKey({goods_.field(nm(ddf::prekes::LNr)).asInteger()})) {
                item.hasGroup = true;
                item.groupRevenue = groups_.field(nm(ddf::Lentyna::PardSa)).asString();
            }
        }
        return *items_.insert(search, item);
    }
    // The first group of the revenue account, else a new one.
    int groupOf(const QString &account) {
        // Walks the groups from the start, so when several share the account the first in table
        // order is taken. A new group gets the last number plus one, or 1 in an empty table, and
        // is written in the caller's transaction.
        for (groups_.first(); !groups_.eof(); groups_.next())
            if (groups_.field(nm(ddf::Lentyna::PardSa)).asString() == account)
                return int(groups_.field(nm(ddf::Lentyna::Lnr)).asInteger());
        groups_.last();
        const int group = groups_.eof() && groups_.bof() ? 1 : int(groups_.field(nm(ddf::Lentyna::Lnr)).asInteger()) + 1;
        db::EditGuard e(groups_, db::EditGuard::Start::Insert);
        groups_.field(nm(ddf::Lentyna::Lnr)).setValue(group);
        groups_.field(nm(ddf::Lentyna::PardSa)).setValue(account);
        e.post();
        return group;
    }
    QString folder_;
    db::Table goods_, groups_, accounts_;
    QHash<QString, Item> items_;
    QHash<QString, bool> accountFound_;
};

// The VAT rates by their per cent, read once.
class Rates {
public:
    // Reads all rates into memory and settles their accounts at once: a rate whose account is
    // blank or unknown gets the company's default VAT account here, so of() need not check again.
    explicit Rates(const QString &folder) {
        db::Table t(folder, nm(ddf::pvm::table_));
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next())
            rates_ << Rate{QString::number(t.field(nm(ddf::pvm::PVMPr1)).asFloat(), 'f', 2),
                           int(t.field(nm(ddf::pvm::PVMKod)).asInteger()), t.field(nm(ddf::pvm::Pvmpard)).asString()};
        db::Table a(folder, nm(ddf::SASK::table_));
        a.open(db::OpenMode::ReadOnly);
        for (Rate &r : rates_)
            if (r.account.trimmed().isEmpty() || !a.findKey({r.account})) r.account = core::companySettings().salesAccounts[1];
    }
    // The first rate of the per cent: (code, account); none: code 0 and the default account.
    std::pair<int, QString> of(double percent) {
        // Per cents are compared as text with two decimals, which avoids comparing floating point
        // values: 21 and 21.0000001 both become "21.00" and match, while 21.01 does not.
        const QString p = QString::number(percent, 'f', 2);
        for (const Rate &r : rates_)
            if (r.percent == p) return {r.code, r.account};
        return {0, core::companySettings().salesAccounts[1]};
    }

private:
    // The percent is kept as two-decimal text, in the form that of() builds for its comparison.
    struct Rate {
        QString percent;
        int code;
        QString account;
    };
    QList<Rate> rates_;
};

// A client as the documents need it. Code 0 marks one that is not among the company's clients yet
// and gets its code when its invoice is formed.
struct Client {
    int code = 0;
    QString name;
};

}  // namespace newhotel

// Builds the file name from a date with the year, month and day at positions 0, 5 and 8: for 5
// March 2024 and n = 1 it is "NH202403051.txt". The folder is searched without regard to letter
// case, so "nh202403051.TXT" is found as well. With no match the path is returned all the same,
// and the caller tests whether it exists and names it in the report.
QString newHotelDayFile(const QString &folder, const QString &date, int n) {
    const QString name = QStringLiteral("NH") + date.mid(0, 4) + date.mid(5, 2) + date.mid(8, 2) + QString::number(n) +
                         QStringLiteral(".txt");
    QDir dir(folder);
    const QStringList all = dir.entryList(QDir::Files);
    for (const QString &f : all)
        if (f.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    return dir.filePath(name);
}

// Returns exactly count fields, however few the line holds. Text after the last ";" depends on
// repeatRest: "a;b;c" with count 5 gives a, b and three empty fields when it is false, and a, b,
// c, c, c when it is true. So with false a field counts only if a ";" ends it.
QStringList newHotelFields(const QString &line, int count, bool repeatRest) {
    QStringList out;
    QString rest = line;
    bool ended = false;
    for (int i = 0; i < count; ++i) {
        if (ended) {
            out << (repeatRest ? rest : QString());
            continue;
        }
        const qsizetype at = rest.indexOf(QLatin1Char(';'));
        if (at >= 0) {
            out << rest.left(at);
            rest = rest.mid(at + 1);
        } else {
            // From here on the line has no separator left, and the remaining positions are filled
            // from the same rest.
            ended = true;
            out << (repeatRest ? rest : QString());
        }
    }
    return out;
}

// dataFolder holds the company's tables that the documents are written to; workFolder holds the
// four staging tables. Each staging table takes its layout from the matching definition above,
// which the row enums depend on.
NewHotelImport::NewHotelImport(const QString &dataFolder, const QString &workFolder) : dataFolder_(dataFolder) {
    invoices_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportNPard1"), newhotel::invoiceDef());
    lines_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportNPard2"), newhotel::lineDef());
    income_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("NHpajam"), newhotel::incomeDef());
    receipts_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("NHiplaukos"), newhotel::receiptDef());
}

NewHotelImport::~NewHotelImport() = default;

QString NewHotelImport::workFolder() const { return invoices_->folder(); }
QString NewHotelImport::invoices() const { return invoices_->name(); }
QString NewHotelImport::income() const { return income_->name(); }
QString NewHotelImport::receipts() const { return receipts_->name(); }

// Runs the import for one day and returns what was formed and refused. A missing date or a wrong
// setting fills stop and ends the run before any document is written. After that, a missing file
// or a refused document only adds a report line and the rest goes on. The documents are committed
// step by step, so those already formed stay when a later one fails. beforeCommit gets the
// document number, or for a receipt the number, a slash and the method code.
NewHotelRun NewHotelImport::SpeedButton3Click(const QString &pdbPath, const QString &dateText,
                                              const NewHotelSettings &s, QChar sep,
                                              const std::function<void(const QString &)> &beforeCommit) {
    using namespace newhotel;
    Q_UNUSED(sep);  // the numbers read with either separator (core::ReadFileNumber)
    NewHotelRun out;
    // Without a usable date the run ends before the staging tables are emptied, so they keep the
    // rows of the previous run.
    const std::optional<QString> day = dateText.trimmed().isEmpty() ? std::nullopt : readDate(dateText);
    if (!day) {
        out.stop = QStringLiteral("Nenurodyta data");
        return out;
    }
    const QString date = *day;
    // All four are emptied together, so a run that stops at the settings or misses a file does not
    // show rows of another day.
    for (documents::WorkTable *t : {invoices_.get(), lines_.get(), income_.get(), receipts_.get()}) t->replace({});
    ImportReport &report = out.report;

    // The parameters, all checked before anything is read.
    db::Table accounts(dataFolder_, nm(ddf::SASK::table_)), clients(dataFolder_, nm(ddf::Pirktiek::table_)),
        departments(dataFolder_, nm(ddf::Padal::table_));
    for (db::Table *t : {&accounts, &clients, &departments}) t->open(db::OpenMode::ReadOnly);
    auto account = [&](const QString &a) { return !a.trimmed().isEmpty() && accounts.findKey({a}); };
    auto client = [&](const QString &code) -> std::optional<Client> {
        // Text that is no whole number is looked up as -999, a code that is not expected to exist,
        // and so ends as an unknown client.
        if (!clients.findKey({integerOr(code, -999)})) return std::nullopt;
        return Client{int(clients.field(nm(ddf::Pirktiek::Tpkodas)).asInteger()),
                      clients.field(nm(ddf::Pirktiek::TPav)).asString()};
    };
    // The checks do not stop at the first error: each one adds its line, and the run ends after
    // the last, so all wrong settings are named at once.
    if (!account(s.PajamuDeb)) report.refused(0, QStringLiteral("Klaidinga pajamų debeto sąskaita: ") + s.PajamuDeb);
    if (!account(s.PardavimuDeb1))
        report.refused(0, QStringLiteral("Klaidinga pardavimų debeto sąskaita 1: ") + s.PardavimuDeb1);
    if (!account(s.PardavimuDeb2))
        report.refused(0, QStringLiteral("Klaidinga pardavimų debeto sąskaita 2: ") + s.PardavimuDeb2);
    const std::optional<Client> incomeClient = client(s.PajamuKlientas);
    if (!incomeClient) report.refused(0, QStringLiteral("Klaidingas pajamų klientas: ") + s.PajamuKlientas);
    const std::optional<Client> receiptClient = client(s.IplaukuKlientas);
    if (!receiptClient) report.refused(0, QStringLiteral("Klaidingas įplaukų klientas: ") + s.IplaukuKlientas);
    QString standing;
    {
        db::Table t(dataFolder_, nm(ddf::pastmok::table_));
        t.open(db::OpenMode::ReadOnly);
        // The account of this payment code is kept in standing and becomes the credit side of all
        // the receipts of the run.
        if (t.findKey({2, s.IplaukuKodas})) standing = t.field(nm(ddf::pastmok::Bsask)).asString();
        else report.refused(0, QStringLiteral("Klaidingas įplaukų mok.kodas: ") + s.IplaukuKodas);
    }
    // An empty department is allowed. It then counts as 0 in lines and account rows, and the
    // headers leave the field out.
    if (!s.Padal.isEmpty() && !departments.findKey({integerOr(s.Padal, -999)}))
        report.refused(0, QStringLiteral("Klaidingas padalinio kodas: ") + s.Padal);
    if (report.anyRefused()) {
        out.stop = QStringLiteral("Nesutvarkyti importo parametrai.");
        return out;
    }
    const int department = integerOr(s.Padal, 0);
    const QString dept = s.Padal.isEmpty() ? QString() : QString::number(department);
    // For 5 March 2024 this is "NH20240305". It is the document number of the income invoice and
    // of the day's receipts, and searching for it is how a repeated import of the same day is
    // recognised.
    const QString ref = QStringLiteral("NH") + date.mid(0, 4) + date.mid(5, 2) + date.mid(8, 2);
    const QString today = core::systemDateText(core::today());
    QString salesFrom, receiptsFrom;
    qint64 counter = 0;
    {
        // The two dates tell from when sales and receipts go to the ledger: a document posts when
        // its date is the same or later. They are compared as text, which works because the year
        // comes first and the parts have fixed widths. An empty setting sorts before any date, so
        // everything posts. counter stays 0 when there is no settings row.
        db::Table t(dataFolder_, nm(ddf::PARDSASK::table_));
        t.open(db::OpenMode::ReadOnly);
        t.first();
        if (!t.eof()) {
            salesFrom = t.field(nm(ddf::PARDSASK::Fdata)).asString().trimmed();
            receiptsFrom = t.field(nm(ddf::PARDSASK::Mdata)).asString().trimmed();
            counter = t.field(nm(ddf::PARDSASK::Faktnr)).asInteger();
        }
    }
    const documents::NumberSeries invoiceSeries{dataFolder_, nm(ddf::pard1::table_), QString(), {}, nm(ddf::pard1::FaktNr)};
    Rates rates(dataFolder_);
    QSet<QString> touched;
    auto readLines = [&](const QString &path) {
        const TextFile f = readImportText(path);
        if (!f.error.isEmpty()) throw std::runtime_error(f.error.toStdString());
        return f.lines;
    };
    // Amounts in whole cents, and the other numbers; an empty one 0, one that
    // is no number refuses its document (its line and field named).
    auto cents = [&](core::FileLineNumbers &numbers, int field, const QString &text) {
        // The text counts cents, so "12345" becomes 123.45. The limit is multiplied by 100 for the
        // same reason: it is applied before the conversion, and the largest amount in whole units
        // stays the usual one.
        return documents::round2(
            numbers.read(field, text, core::FileNumberRule().zeroWhenEmpty().upTo(core::kLargestFileNumber * 100)) * 0.01);
    };
    auto number = [&](core::FileLineNumbers &numbers, int field, const QString &text) {
        return numbers.read(field, text, core::FileNumberRule().zeroWhenEmpty());
    };
    // Used only to look for document numbers that already exist, by file 1 with the day's
    // reference and by file 3 with each invoice number.
    db::Table sales(dataFolder_, nm(ddf::pard1::table_));
    sales.open(db::OpenMode::ReadOnly);
    sales.setIndex(nm(ddf::pard1::DokumentoNr));

    // The invoice being formed: its account rows and ledger lines.
    struct Invoice {
        int number = 0;
        QString date;
        // Set from the document date. It decides whether ledger lines are gathered and an
        // operation is written, sets the posted mark in the header, and goes into the search for a
        // free number.
        bool posts = false;
        QList<core::OperationLine> ledger;
    };
    // Held open for the run, over the transactions of its documents; what a
    // document gathers is written before its commit and dropped when it fails.
    AccountRowTables accountRows(dataFolder_);
    // Built on accountRows, which is declared first and therefore outlives it.
    AccountRowBatch rows3(accountRows);
    core::PostingBatch posting(dataFolder_);
    std::optional<Goods> goodsFound;  // opened by the first document that needs it
    auto goods = [&]() -> Goods & {
        if (!goodsFound) goodsFound.emplace(dataFolder_);
        return *goodsFound;
    };
    DocumentNumbers invoiceNumbers(dataFolder_, invoiceSeries);
    TableCounter salesCounter(dataFolder_, nm(ddf::PARDSASK::table_), nm(ddf::PARDSASK::Faktnr));
    db::Table p1(dataFolder_, nm(ddf::pard1::table_)), p2(dataFolder_, nm(ddf::pard2::table_));
    bool heldTurnovers = false;  // written once for a group of documents
    // Drops all that was gathered for documents that will not be committed. Without it their
    // account rows and ledger lines would go out with the next document, and Goods would hand out
    // codes of goods that no longer exist. It is called when a document or a group has failed.
    auto rolledBack = [&] {
        rows3.discard();
        posting.discard();
        if (goodsFound) goodsFound->forget();
    };
    auto accountLine = [&](Invoice &inv, const QString &acc, const QString &text, double amount, int side, int lineDept) {
        // One account row of the invoice, and a ledger line when it posts. Side 1 is the debit and
        // 2 the credit; text is the opposite account, given on credit lines and left empty on
        // debit ones. The account row is gathered even for a zero amount, while the ledger line is
        // left out below half a cent.
        rows3.add(ddf::pard3::table_,
                  {{nm(ddf::pard3::FaktNr), inv.number}, {nm(ddf::pard3::Bsask), acc}, {nm(ddf::pard3::Sapoz), side},
                   {nm(ddf::pard3::Pkodas), lineDept}},
                  {{nm(ddf::pard3::FaktD), inv.date}}, amount, false);
        // A zero amount carries nothing to the ledger.
        if (!inv.posts || std::fabs(amount) < 0.005) return;
        core::OperationLine l;
        l.Bsask = acc;
        l.Tekstas = text;
        l.Pkodas = QString::number(lineDept);
        l.Sapoz = side;
        l.Suma = amount;
        inv.ledger << l;
    };
    // The header with the totals of its lines.
    auto header = [&](const Invoice &inv, const Client &c, const QString &doc, const QString &debit, double net,
                      double vat) {
        namespace S = ddf::pard1;
        // The document is always in the base currency with a rate of 1, so Suma and Vsuma hold the
        // same total: net 100.00 and VAT 21.00 give 121.00 in both, with 21.00 as the VAT.
        QList<QPair<const char *, QVariant>> v{{S::FaktNr, inv.number},  {S::FaktD, inv.date},
                                                {S::TPoz, QStringLiteral("T")}, {S::TpKodas, c.code},
                                                {S::TPav, c.name},       {S::OData, inv.date},
                                                {S::DokumentoNr, doc},   {S::VKodas, 0}};
        if (!s.Padal.isEmpty()) v.append({S::PKodas, department});
        v.append({{S::BSask, debit}, {S::KData, today}, {S::Vkursas, 1}, {S::Vkiekis, 1}, {S::BuhPoz, inv.posts},
                  {S::Suma, documents::round2(net + vat)}, {S::Vsuma, documents::round2(net + vat)},
                  {S::PVMSu, documents::round2(vat)}});
        // Opened by the first document that needs it and then kept open for the whole run, over
        // its many transactions.
        if (!p1.isOpen()) p1.open();
        appendRow(p1, v);
    };
    auto line = [&](const Invoice &inv, int n, int goodsCode, double qty, double price, double sum, double vat,
                    int vatCode, int lineDept) {
        namespace L = ddf::pard2;
        if (!p2.isOpen()) p2.open();
        // Price and sum go unchanged into both the base and the currency fields, as the rate is 1.
        appendRow(p2, {{L::FaktNr, inv.number}, {L::EilNr, n},         {L::PrKodas, goodsCode},
                       {L::FaktD, inv.date},     {L::TPoz, QStringLiteral("T")}, {L::PrKiekis, qty},
                       {L::Kaina, price},        {L::PrSuma, sum},     {L::Vkaina, price},
                       {L::Vsuma, sum},          {L::PVMsuma, vat},    {L::PKodas, lineDept},
                       {L::PVM, vatCode}});
    };
    // The account rows and the ledger operation gathered for the document.
    auto operation = [&](const Invoice &inv, int type, const Client &c, const QString &doc) {
        // Comes before the test of posts because an invoice that does not go to the ledger still
        // needs its account rows, and they must be written inside its transaction.
        rows3.flush();
        if (!inv.posts) return;
        core::OperationHeader oh;
        oh.Dtip = type;
        oh.Dnum = inv.number;
        oh.Odata = oh.Rdata = inv.date;
        oh.Koment = (QString::number(c.code) + QStringLiteral("  ") + c.name).left(255);
        oh.Dokumentas = doc;
        posting.ReplaceOperation(oh, inv.ledger);
        // A document in a transaction of its own writes its turnovers here. In a group they are
        // held back, and endGroup() writes them once for all its invoices just before the commit.
        if (!heldTurnovers) posting.flush();
        touched << nm(ddf::Buh1::table_) << nm(ddf::buh2::table_);
    };

    // ---- File 1: the day's income, one invoice.
    int incomeNumber = 0;
    const QString file1 = newHotelDayFile(s.FailuAdresas, date, 1);
    if (!QFileInfo::exists(file1)) {
        // A missing file is reported and the other files are still imported.
        report.refused(0, QStringLiteral("Nerastas pajamų failas: ") + file1);
    } else if (sales.findKey({ref})) {
        report.refused(0, QStringLiteral("Pajamų faktūra jau yra: ") + ref);
    } else {
        QList<QVariantList> income;
        try {
            const QStringList fileLines = readLines(file1);
            // Begun only after the file has been read, so a file that cannot be read fails before
            // any transaction is open. Goods made while the lines are gone through belong to this
            // transaction, and so disappear together with an invoice that fails.
            documents::DocumentSave save(pdbPath);
            goods().made = false;
            QMap<std::pair<int, int>, int> at;  // (goods, department) → row
            for (int li = 0; li < fileLines.size(); ++li) {
                const QString &l = fileLines.at(li);
                if (l.isEmpty()) continue;
                const QStringList f = newHotelFields(l, 12, false);
                core::FileLineNumbers numbers(li + 1);
                // Counts the separators themselves, because newHotelFields() without repeatRest
                // drops text that no ";" ends. Nine fields are needed, as the last one read is the
                // per cent at index 8.
                numbers.needFields(int(l.count(u';')), 9);
                const double percent = number(numbers, 9, f.at(8));
                const double lineNet = cents(numbers, 7, f.at(6)), lineVat = cents(numbers, 8, f.at(7));
                // One unreadable number refuses the whole income invoice, since a total without
                // that line would be wrong.
                if (numbers.refused()) throw std::runtime_error(numbers.refusal().toStdString());
                const Goods::Found g = goods().find(f.at(2), f.at(3), f.at(1), true);
                const auto [vatCode, vatAccount] = rates.of(percent);
                const std::pair<int, int> key{g.code, department};
                // The first line of a goods code sets the name, accounts and VAT code of its row;
                // later lines of that code add to the amounts. The row is found by its position,
                // so rows may only be appended to income.
                if (!at.contains(key)) {
                    QVariantList r(pCount);
                    r[pPrKodas] = g.code;
                    r[pPavad] = g.name.left(30);
                    r[pPkodas] = department;
                    r[pBsask] = g.revenue;
                    r[pPVM] = vatCode;
                    r[pPVMsask] = vatAccount;
                    r[pSuma] = r[pPVMSuma] = 0.0;
                    at.insert(key, int(income.size()));
                    income << r;
                }
                QVariantList &r = income[at.value(key)];
                // Rounded after each addition, so binary fractions do not pile up over many lines.
                r[pSuma] = documents::round2(r[pSuma].toDouble() + lineNet);
                r[pPVMSuma] = documents::round2(r[pPVMSuma].toDouble() + lineVat);
            }
            if (goods().made) touched << nm(ddf::prekes::table_) << nm(ddf::Lentyna::table_);
            if (!income.isEmpty()) {
                Invoice inv;
                inv.date = date;
                inv.posts = salesFrom <= date;
                // The search for a free number starts from the settings' number, or from the last
                // invoice plus one when the settings hold none. The 2 passed to free() is the
                // operation type the invoice is posted under below; 0 is passed when it does not
                // post.
                const qint64 wanted = counter != 0 ? counter : documents::lastNumber(invoiceSeries) + 1;
                inv.number = int(invoiceNumbers.free(wanted, inv.posts ? 2 : 0));
                double net = 0, vat = 0;
                int n = 0;
                for (const int row : at) {  // in goods and department order
                    const QVariantList &r = income.at(row);
                    const double sum = r[pSuma].toDouble(), v = r[pPVMSuma].toDouble();
                    // The summed row becomes a single line of quantity 1, with the sum as its
                    // price.
                    line(inv, ++n, r[pPrKodas].toInt(), 1, sum, sum, v, r[pPVM].toInt(), r[pPkodas].toInt());
                    // Net and VAT are each booked as a pair, so the invoice balances row by row.
                    // For 100.00 and 21.00 the revenue account is credited 100.00, the VAT account
                    // 21.00, and PajamuDeb is debited 100.00 and 21.00, which together is the
                    // header's total.
                    accountLine(inv, r[pBsask].toString(), s.PajamuDeb, sum, 2, department);
                    accountLine(inv, s.PajamuDeb, QString(), sum, 1, department);
                    accountLine(inv, r[pPVMsask].toString(), s.PajamuDeb, v, 2, department);
                    accountLine(inv, s.PajamuDeb, QString(), v, 1, department);
                    net += sum;
                    vat += v;
                }
                header(inv, *incomeClient, ref, s.PajamuDeb, net, vat);
                operation(inv, 2, *incomeClient, ref);
                save.commit([&] {
                    if (beforeCommit) beforeCommit(ref);
                });
                // Set only after the commit. If the invoice fails it stays 0, and the provisional
                // numbers of file 3 start from the settings instead.
                incomeNumber = inv.number;
                ++out.formed;
                report.imported(0, QStringLiteral("Pajamų faktūra %1 importuota: %2").arg(ref).arg(inv.number));
                touched << nm(ddf::pard1::table_) << nm(ddf::pard2::table_) << nm(ddf::pard3::table_);
            } else {
                save.commit();
            }
        } catch (const std::exception &e) {
            // The save object is already destroyed when the handler runs, so the gathered rows are
            // dropped after its transaction has ended.
            rolledBack();
            report.refused(0, QStringLiteral("Pajamų faktūra ") + ref + QStringLiteral(": ") + core::exceptionOwnText(e));
        }
        // Filled also after a refusal, with the rows read up to that point.
        income_->replace(income);
    }

    // ---- File 2: the day's receipts, one per payment method.
    const QString file2 = newHotelDayFile(s.FailuAdresas, date, 2);
    if (!QFileInfo::exists(file2)) {
        report.refused(0, QStringLiteral("Nerastas įplaukų failas: ") + file2);
    } else {
        QList<QVariantList> receipts;
        QMap<int, int> byMethod;                  // method → row, in method order
        QHash<int, std::pair<QString, QString>> newMethods;  // method not yet in mokejim.db: (account, name)
        QSet<int> refusedMethods;                 // a line of its receipt refused
        try {
            db::Table methods(dataFolder_, nm(ddf::mokejim::table_)), present(dataFolder_, nm(ddf::ipl1::table_));
            methods.open(db::OpenMode::ReadOnly);
            present.open(db::OpenMode::ReadOnly);
            // Searched by method code and reference together, so a receipt that already exists
            // blocks only its own method and not the others of the day.
            present.setIndex(QStringLiteral("MbudPnum"));
            QHash<QString, int> codes;
            int highest = 0;
            for (methods.first(); !methods.eof(); methods.next()) {
                const QString money = methods.field(nm(ddf::mokejim::bsask)).asString();
                const int code = int(methods.field(nm(ddf::mokejim::mkod)).asInteger());
                // The file names a method by its account. When several methods share one account,
                // the first in table order is used.
                if (!codes.contains(money)) codes.insert(money, code);
                highest = std::max(highest, code);
            }
            const QStringList fileLines = readLines(file2);
            for (int li = 0; li < fileLines.size(); ++li) {
                const QString &l = fileLines.at(li);
                if (l.isEmpty()) continue;
                const QStringList f = newHotelFields(l, 6, false);
                // Lines of the account given in the settings make no receipt. An empty setting
                // leaves nothing out.
                if (!s.Mbudas.isEmpty() && f.at(1) == s.Mbudas) continue;
                core::FileLineNumbers numbers(li + 1);
                numbers.needFields(int(l.count(u';')), 5);
                const double amount = cents(numbers, 5, f.at(4));
                int code = codes.value(f.at(1), 0);
                if (!codes.contains(f.at(1))) {
                    // An account without a method gets the next code: with 7 as the highest, the
                    // first unknown account gets 8 and the next one 9, while further lines of the
                    // first keep 8. Nothing is written yet; the method is inserted in the
                    // transaction of its receipt.
                    code = ++highest;
                    codes.insert(f.at(1), code);
                    newMethods.insert(code, {f.at(1), f.at(3)});
                }
                if (present.findKey({code, ref})) {
                    report.refused(0, QStringLiteral("Mokėjimo būdo:  ") + QString::number(code) +
                                          QStringLiteral("  įplauka jau yra: ") + ref);
                    continue;
                }
                if (numbers.refused()) {
                    // The receipt of the method is refused whole.
                    report.refused(0, QStringLiteral("Įplauka ") + ref + QStringLiteral(" (") + f.at(1) +
                                          QStringLiteral("): ") + numbers.refusal());
                    refusedMethods.insert(code);
                    continue;
                }
                if (!byMethod.contains(code)) {
                    QVariantList r(rCount);
                    r[rMbudas] = code;
                    r[rBsask] = f.at(1);
                    r[rSuma] = 0.0;
                    byMethod.insert(code, int(receipts.size()));
                    receipts << r;
                }
                QVariantList &r = receipts[byMethod.value(code)];
                r[rSuma] = documents::round2(r[rSuma].toDouble() + amount);
            }
        } catch (const std::exception &e) {
            report.refused(0, QStringLiteral("Įplaukos ") + ref + QStringLiteral(": ") + core::exceptionOwnText(e));
            // After a failed read nothing is formed, so no receipt is made from only part of its
            // lines.
            receipts.clear();
            byMethod.clear();
        }
        // Removed only after the whole file is read, because good lines of a refused method may
        // stand before or after the bad one and would otherwise give a receipt with too small a
        // sum.
        for (const int code : std::as_const(refusedMethods)) byMethod.remove(code);
        receipts_->replace(receipts);
        const documents::NumberSeries receiptSeries{dataFolder_, nm(ddf::ipl1::table_), QString(), {}, nm(ddf::ipl1::Mnum)};
        for (const int row : std::as_const(byMethod)) {
            const QVariantList &r = receipts.at(row);
            const int method = r[rMbudas].toInt();
            const QString money = r[rBsask].toString();
            const double amount = r[rSuma].toDouble();
            try {
                // Each receipt has a transaction of its own, so one that fails leaves the others
                // in place.
                documents::DocumentSave save(pdbPath);
                if (newMethods.contains(method)) {
                    db::Table m(dataFolder_, nm(ddf::mokejim::table_));
                    m.open();
                    // The code was chosen before this transaction began. If another station has
                    // used it since then, the receipt is refused rather than tied to a different
                    // method.
                    if (m.findKey({method})) throw std::runtime_error("Mokėjimo būdas jau yra: " + std::to_string(method));
                    db::EditGuard e(m, db::EditGuard::Start::Insert);
                    m.field(nm(ddf::mokejim::mkod)).setValue(method);
                    m.field(nm(ddf::mokejim::Koment)).setValue(newMethods.value(method).second);
                    m.field(nm(ddf::mokejim::bsask)).setValue(money);
                    e.post();
                    touched << nm(ddf::mokejim::table_);
                }
                const bool posts = receiptsFrom <= date;
                // Asks for the number after the last receipt. The 3 is the operation type the
                // receipt is posted under below, and 0 stands for one that does not post.
                const int number =
                    int(freeDocumentNumber(dataFolder_, receiptSeries, documents::lastNumber(receiptSeries) + 1, posts ? 3 : 0, nullptr));
                {
                    namespace H = ddf::ipl1;
                    db::Table t(dataFolder_, nm(H::table_));
                    t.open();
                    db::EditGuard e(t, db::EditGuard::Start::Insert);
                    auto set = [&](const char *f, const QVariant &v) { t.field(nm(f)).setValue(v); };
                    set(H::Mnum, number);
                    set(H::Mbud, method);
                    set(H::Mdata, date);
                    set(H::Tpoz, QStringLiteral("T"));
                    set(H::Tpkodas, receiptClient->code);
                    set(H::Tpav, receiptClient->name);
                    set(H::Odata, date);
                    set(H::Pnum, ref);
                    set(H::Vkodas, 0);
                    set(H::Kdata, today);
                    set(H::Vkursas, 1);
                    set(H::Vkiekis, 1);
                    set(H::BuhPoz, posts);
                    set(H::Suma, amount);
                    set(H::VSuma, amount);
                    e.post();
                }
                {
                    namespace H = ddf::ipl2;
                    // The single line of the receipt. It settles the standing payment code from
                    // the settings instead of a particular invoice, and carries that code's
                    // account.
                    db::Table t(dataFolder_, nm(H::table_));
                    t.open();
                    db::EditGuard e(t, db::EditGuard::Start::Insert);
                    auto set = [&](const char *f, const QVariant &v) { t.field(nm(f)).setValue(v); };
                    set(H::Mnum, number);
                    set(H::Mbud, method);
                    set(H::Mdata, date);
                    set(H::Tpoz, QStringLiteral("T"));
                    set(H::Gkodas, receiptClient->code);
                    set(H::TfaktNr, s.IplaukuKodas);
                    set(H::Suma, amount);
                    set(H::VSuma, amount);
                    set(H::SumDokVal, amount);
                    set(H::Bsask, standing);
                    set(H::Mpoz, QStringLiteral("M"));
                    if (!s.Padal.isEmpty()) set(H::Pkodas, department);
                    e.post();
                }
                // The money account is debited and the standing account credited with the same
                // amount, so the receipt balances.
                for (const auto &[acc, side] : {std::pair{money, 1}, {standing, 2}})
                    addAccountRow(accountRows, ddf::ipl3::table_,
                                  {{nm(ddf::ipl3::Mnum), number}, {nm(ddf::ipl3::Bsask), acc}, {nm(ddf::ipl3::Sapoz), side}},
                                  {}, amount, false);
                if (posts) {
                    core::OperationHeader oh;
                    oh.Dtip = 3;
                    oh.Dnum = number;
                    oh.Odata = oh.Rdata = date;
                    oh.Koment = (QString::number(receiptClient->code) + QStringLiteral("  ") + receiptClient->name).left(255);
                    oh.Dokumentas = ref;
                    // Receipts write their account rows and operation directly and do not use the
                    // batches of the invoices. That is why the handler below has nothing to
                    // discard.
                    core::LedgerPosting(dataFolder_).ReplaceOperation(
                        oh, {postingLine(money, 1, amount, QString(), department), postingLine(standing, 2, amount, money, department)},
                        core::HeaderFields::Posting);
                    touched << nm(ddf::Buh1::table_) << nm(ddf::buh2::table_);
                }
                save.commit([&] {
                    if (beforeCommit) beforeCommit(ref + QLatin1Char('/') + QString::number(method));
                });
                ++out.formed;
                report.imported(0, QStringLiteral("Įplauka %1 (mokėjimo būdas %2) importuota: %3").arg(ref).arg(method).arg(number));
                touched << nm(ddf::ipl1::table_) << nm(ddf::ipl2::table_) << nm(ddf::ipl3::table_);
            } catch (const std::exception &e) {
                report.refused(0, QStringLiteral("Įplauka ") + ref + QStringLiteral(" (") + QString::number(method) +
                                      QStringLiteral("): ") + core::exceptionOwnText(e));
            }
        }
    }

    // ---- Files 3 and 4: the company invoices and their lines.
    const QString file3 = newHotelDayFile(s.FailuAdresas, date, 3), file4 = newHotelDayFile(s.FailuAdresas, date, 4);
    QList<QVariantList> invoices;
    // The key is the position in invoices, so that list must not be sorted or shortened once
    // clients have been added; the order of forming is kept in a separate list of positions.
    QHash<int, NewClientCard> freshClients;  // staged invoice → its new client
    if (!QFileInfo::exists(file3)) {
        report.refused(0, QStringLiteral("Nerastas sąskaitų failas: ") + file3);
    } else {
        // Provisional numbers from the income invoice, else the settings' last one.
        qint64 provisional = incomeNumber ? incomeNumber : counter;
        db::Table byCompany(dataFolder_, nm(ddf::Pirktiek::table_));
        byCompany.open(db::OpenMode::ReadOnly);
        byCompany.setIndex(nm(ddf::Pirktiek::Ikodas));
        QSet<QString> staged;
        try {
            const QStringList fileLines = readLines(file3);
            for (int li = 0; li < fileLines.size(); ++li) {
                const QString &l = fileLines.at(li);
                if (l.isEmpty()) continue;
                // The last field may stand without a closing ";" here, so its text is kept, and
                // the field count below is the number of separators plus one.
                const QStringList f = newHotelFields(l, 20, true);
                const QString company = f.at(3), doc = f.at(13);
                if (company.isEmpty() || doc.isEmpty()) {
                    if (company.isEmpty()) report.refused(0, QStringLiteral("Nenurodytas kliento įmonės kodas: ") + doc);
                    if (doc.isEmpty()) report.refused(0, QStringLiteral("Nenurodytas sąskaitos Nr.: ") + doc);
                    continue;
                }
                if (sales.findKey({doc})) {
                    report.refused(0, QStringLiteral("Pardavimo faktūra jau yra: ") + doc);
                    continue;
                }
                Client c;
                NewClientCard fresh;
                // A known company code gives the client at once. For an unknown one only a card is
                // filled in and the code stays 0; the client is made when the invoice is formed,
                // so a refused invoice leaves no client behind.
                if (byCompany.findKey({company})) {
                    c.code = int(byCompany.field(nm(ddf::Pirktiek::Tpkodas)).asInteger());
                    c.name = byCompany.field(nm(ddf::Pirktiek::TPav)).asString();
                } else {
                    fresh.companyCode = company;
                    // A company code longer than 11 characters loses its first one and is cut to
                    // 11: "X12345678901" becomes "12345678901". Shorter ones are taken as they
                    // are.
                    fresh.codeText = company.size() > 11 ? company.mid(1, 11) : company;
                    fresh.name = c.name = f.at(5);
                    fresh.vatPayerCode = f.at(4);
                    fresh.street = f.at(6);
                    fresh.address = f.at(7);
                    fresh.phone = f.at(8);
                }
                core::FileLineNumbers numbers(li + 1);
                numbers.needFields(int(l.count(u';')) + 1, 19);
                const double total = cents(numbers, 15, f.at(14));
                // Field 19 is read as a plain amount and not in cents: "21.5" means 21.50 here,
                // while "12345" in field 15 means 123.45.
                const double vatTotal = documents::round2(number(numbers, 19, f.at(18)));
                ++provisional;  // used up also by a repeated number
                if (numbers.refused()) {
                    report.refused(0, doc + QStringLiteral(": ") + numbers.refusal());
                    continue;
                }
                const std::optional<QString> invoiceDate = core::ExpandTypedDate(f.at(0));
                if (!invoiceDate) {
                    report.refused(0, QStringLiteral("Klaidinga data: ") + f.at(0) + QStringLiteral(" (") + doc + u')');
                    continue;
                }
                // A repeated document number is passed over without a report line, so the first
                // line of an invoice is the one that counts. The comparison uses the 15 characters
                // that are stored.
                if (staged.contains(doc.left(15))) continue;
                staged << doc.left(15);
                QVariantList r(iCount);
                r[iFaktNr] = provisional;
                r[iData] = *invoiceDate;
                r[iTpKodas] = c.code;
                r[iPavadinimas] = c.name.left(35);
                r[iDokumentoNr] = doc.left(15);
                r[iVkodas] = 0;
                r[iSuma] = total;
                r[iPVMSuma] = vatTotal;
                // Field 11 selects the debit account: "1" takes the first sales account, anything
                // else the second. Its first character is kept in Kasa, from which form() later
                // tells a cash invoice.
                r[iBsask] = f.at(10) == QLatin1String("1") ? s.PardavimuDeb1 : s.PardavimuDeb2;
                r[iKasa] = f.at(10).left(1);
                r[iVKursas] = 1.0;
                r[iVkiekis] = 1;
                r[iFormuoti] = true;
                if (!c.code) freshClients.insert(int(invoices.size()), fresh);
                invoices << r;
            }
        } catch (const std::exception &e) {
            report.refused(0, QStringLiteral("Sąskaitos ") + ref + QStringLiteral(": ") + core::exceptionOwnText(e));
        }
        counter = provisional;
    }
    if (!QFileInfo::exists(file4)) {
        report.refused(0, QStringLiteral("Nerastas sąskaitų failas: ") + file4);
        // Without its lines no company invoice can be formed. The invoices are still staged,
        // marked as waiting.
        invoices_->replace(invoices);
    } else {
        // The lines, never merged; their goods are found here and made in
        // the transaction of their invoice.
        struct Staged {
            QVariantList row;
            QString search, account;
        };
        QMultiMap<QString, int> ofInvoice;  // document number → line
        QList<Staged> lines;
        QSet<QString> refusedInvoices;      // a line of theirs refused
        try {
            const core::CompanySettings &cs = core::companySettings();
            const QStringList fileLines = readLines(file4);
            for (int li = 0; li < fileLines.size(); ++li) {
                const QString &l = fileLines.at(li);
                if (l.isEmpty()) continue;
                const QStringList f = newHotelFields(l, 8, true);
                core::FileLineNumbers numbers(li + 1);
                numbers.needFields(int(l.count(u';')) + 1, 8);
                const double percent = number(numbers, 8, f.at(7));
                const double net = cents(numbers, 6, f.at(5)), vat = cents(numbers, 7, f.at(6));
                if (numbers.refused()) {
                    // Its invoice is refused whole.
                    report.refused(0, f.at(1).left(15) + QStringLiteral(": ") + numbers.refusal());
                    // Kept under the same 15-character number as the staged invoices, so the
                    // invoice is found again when the order is built, wherever the bad line
                    // stands.
                    refusedInvoices.insert(f.at(1).left(15));
                    continue;
                }
                // create is false because no transaction is open here. Unknown goods are staged
                // with code 0, and form() searches again and makes them.
                const Goods::Found g = goods().find(f.at(3), QString(), f.at(2), false);
                const auto [vatCode, vatAccount] = rates.of(percent);
                QVariantList r(lCount);
                r[lFaktNr] = counter;
                r[lPrKodas] = g.code;
                r[lPkodas] = department;
                r[lPVM] = vatCode;
                r[lBsask] = g.revenue;
                r[lPVMsask] = vatAccount;
                // Rounds the price to the number of decimals set for the company: with 1 decimal,
                // 12.34 becomes 12.3. The sum keeps the full net amount, and the quantity is
                // always 1.
                r[lKaina] = r[lVKaina] = std::round(net * std::pow(10.0, cs.company.Pirk_Kain)) / std::pow(10.0, cs.company.Pirk_Kain);
                r[lKiekis] = 1.0;
                r[lSuma] = r[lVSuma] = net;
                r[lPVMSuma] = vat;
                r[lDokumentoNr] = f.at(1).left(15);
                ofInvoice.insert(f.at(1).left(15), int(lines.size()));
                lines << Staged{r, f.at(3), f.at(2)};
            }
        } catch (const std::exception &e) {
            report.refused(0, QStringLiteral("Sąskaitų eilutės ") + ref + QStringLiteral(": ") + core::exceptionOwnText(e));
        }
        // The invoices in the order of their document numbers.
        QList<int> order;
        for (int i = 0; i < invoices.size(); ++i)
            if (!refusedInvoices.contains(invoices.at(i)[iDokumentoNr].toString())) order << i;
        // Sorts positions and not the invoices themselves, because freshClients and Formed refer
        // to those positions. Letter case is ignored, and numbers equal in that sense keep the
        // order of the file.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return invoices.at(a)[iDokumentoNr].toString().compare(invoices.at(b)[iDokumentoNr].toString(),
                                                                   Qt::CaseInsensitive) < 0;
        });
        // One company invoice, whole: its client, number, lines, header,
        // account rows, ledger operation and the settings' last number.
        struct Formed {
            int staged = 0, number = 0, client = 0;
            QString doc;
            QSet<QString> touched;
        };
        // Writes one staged invoice inside a transaction that the caller has opened, and neither
        // commits nor reports. What should count only after the commit is returned in Formed and
        // applied by done(), so an invoice that is rolled back leaves no trace in the result.
        auto form = [&](int i) {
            const QVariantList &h = invoices.at(i);
            Formed formed;
            formed.staged = i;
            formed.doc = h[iDokumentoNr].toString();
            const QString &doc = formed.doc;
            Client c{h[iTpKodas].toInt(), h[iPavadinimas].toString()};
            if (freshClients.contains(i)) {
                // Two staged invoices of one new company each have a card here, so the client is
                // asked for by company code at this moment and not fixed earlier.
                c.code = clientForCompanyCode(dataFolder_, freshClients.value(i));
                formed.touched << nm(ddf::Pirktiek::table_);
            }
            Invoice inv;
            inv.date = h[iData].toString();
            // Judged by the invoice's own date, which may differ from the day being imported.
            inv.posts = salesFrom <= inv.date;
            // The provisional number is only where the search starts; the number found here is the
            // one written, and done() puts it into the staging row.
            inv.number = int(invoiceNumbers.free(h[iFaktNr].toLongLong(), inv.posts ? 2 : 0));
            const QString debit = h[iBsask].toString();
            const bool cash = h[iKasa].toString() == QLatin1String("1");
            goods().made = false;
            double net = 0, vat = 0;
            int n = 0;
            QList<int> mine = ofInvoice.values(doc);
            std::reverse(mine.begin(), mine.end());  // QMultiMap gives the last inserted first
            for (const int li : std::as_const(mine)) {
                const Staged &st = lines.at(li);
                const QVariantList &r = st.row;
                const Goods::Found g = goods().find(st.search, QString(), st.account, true);
                const double sum = r[lSuma].toDouble(), v = r[lPVMSuma].toDouble();
                const int lineDept = r[lPkodas].toInt();
                // Revenue is not credited here, as file 1 credits it against PajamuDeb. An invoice
                // that is not cash moves its amount from PajamuDeb on the credit side to its own
                // debit account. A cash invoice debits and credits the same account, so that
                // account's balance does not change.
                const QString lineAccount = cash ? debit : s.PajamuDeb;
                line(inv, ++n, g.code, r[lKiekis].toDouble(), r[lKaina].toDouble(), sum, v, r[lPVM].toInt(), lineDept);
                accountLine(inv, lineAccount, debit, sum, 2, lineDept);
                accountLine(inv, debit, QString(), sum, 1, lineDept);
                // VAT below one cent gets no account rows, while 0.01 is still above the limit and
                // is booked.
                if (std::fabs(v) > 0.009) {
                    accountLine(inv, lineAccount, debit, v, 2, lineDept);
                    accountLine(inv, debit, QString(), v, 1, lineDept);
                }
                net += sum;
                vat += v;
            }
            if (goods().made) formed.touched << nm(ddf::prekes::table_) << nm(ddf::Lentyna::table_);
            // The totals are summed from the lines of file 4; the totals read from file 3 stay in
            // the staging table only.
            header(inv, c, doc, debit, net, vat);
            operation(inv, 2, c, doc);
            salesCounter.raise(inv.number);
            formed.number = inv.number;
            formed.client = c.code;
            formed.touched << nm(ddf::pard1::table_) << nm(ddf::pard2::table_) << nm(ddf::pard3::table_)
                           << nm(ddf::PARDSASK::table_);
            if (inv.posts) formed.touched << nm(ddf::Buh1::table_) << nm(ddf::buh2::table_);
            return formed;
        };
        // Records an invoice as imported. It may run only after the commit, because it counts the
        // invoice, reports it, passes on the written tables and marks the staging row as no longer
        // waiting.
        auto done = [&](const Formed &f) {
            QVariantList &h = invoices[f.staged];
            h[iFaktNr] = f.number;
            h[iTpKodas] = f.client;
            h[iFormuoti] = false;
            ++out.formed;
            touched.unite(f.touched);
            report.imported(0, QStringLiteral("Pardavimo faktūra %1 importuota: %2").arg(f.doc).arg(f.number));
        };
        // Each invoice in a write transaction of its own.
        auto oneByOne = [&](const QList<int> &which) {
            // Must run with no group open and heldTurnovers false, so that operation() writes the
            // turnovers inside each single transaction. A failure is reported for that invoice
            // alone, and the loop goes on.
            for (const int i : which) {
                const QString doc = invoices.at(i)[iDokumentoNr].toString();
                try {
                    documents::DocumentSave save(pdbPath);
                    const Formed f = form(i);
                    save.commit([&] {
                        if (beforeCommit) beforeCommit(doc);
                    });
                    done(f);
                } catch (const std::exception &e) {
                    rolledBack();
                    report.refused(0, doc + QStringLiteral(": ") + core::exceptionOwnText(e));
                }
            }
        };
        // The run's unit is the day: the invoices are written in groups of a
        // quarter of a second of work (so other stations wait no longer), each
        // group made durable by one commit; an invoice counts only when its
        // group is committed. An invoice that fails takes its group back, and
        // the group's invoices are formed again one at a time, so that one is
        // refused alone and every invoice is whole or absent.
        std::optional<db::Transaction> group;
        QElapsedTimer groupAge;
        QList<Formed> waiting;  // formed in the open group
        // Undoes the open group and forms its invoices again singly. If A and B are waiting when C
        // fails, the list is A, B, C: A and B are committed on their own, and C is refused only if
        // it fails again. A negative argument means that the commit itself failed and all invoices
        // concerned are in waiting. beforeCommit is called anew for the repeated ones.
        auto again = [&](int failed) {
            rolledBack();
            group.reset();
            // Cleared before oneByOne(), or the repeated invoices would be committed without their
            // turnovers.
            heldTurnovers = false;
            QList<int> which;
            for (const Formed &f : std::as_const(waiting)) which << f.staged;
            if (failed >= 0) which << failed;
            waiting.clear();
            oneByOne(which);
        };
        auto endGroup = [&] {
            if (!group) return;
            try {
                // The turnovers held back by the group must be written before its commit, within
                // the same transaction. An error here or in the commit sends the whole group
                // through again().
                posting.flush();
                group->commit();
            } catch (const std::exception &) {
                again(-1);
                return;
            }
            group.reset();
            heldTurnovers = false;
            // Only now are the invoices durable, so only now are they counted and reported.
            for (const Formed &f : std::as_const(waiting)) done(f);
            waiting.clear();
        };
        for (const int i : std::as_const(order)) {
            try {
                if (!group) {
                    group.emplace();
                    groupAge.start();
                    heldTurnovers = true;
                }
                const Formed f = form(i);
                if (beforeCommit) beforeCommit(f.doc);
                // Added last, after all that can fail for this invoice. One that throws is
                // therefore not in waiting and reaches again() only as its argument, so it is not
                // formed twice.
                waiting << f;
            } catch (const std::exception &) {
                again(i);
                continue;
            }
            // The age is checked after an invoice is complete, so a group holds at least one and
            // may run over the limit by the time of its last.
            if (groupAge.elapsed() >= kNewHotelGroupMs) endGroup();
        }
        // Commits the last group, which may not have reached the time limit. With no group open it
        // does nothing.
        endGroup();
        // Written only now, so that the rows show the final numbers, the client codes and which
        // invoices are still waiting.
        invoices_->replace(invoices);
        QList<QVariantList> lineRows;
        for (const Staged &st : std::as_const(lines)) lineRows << st.row;
        lines_->replace(lineRows);
    }
    // Each written table is announced once, after the last commit, however many documents touched
    // it.
    for (const QString &t : std::as_const(touched)) core::noteTableWritten(t);
    return out;
}

}  // namespace exchange
