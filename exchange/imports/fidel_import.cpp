/*
 * Reads tab-separated invoice and client records, checks them against the data tables and writes
 * the accepted ones as sales invoices. ImportuotiButtonClick works in two phases that share the
 * headers and lines lists: reading fills them, tied together by a provisional number from counter,
 * and writing turns them into invoices with final numbers, client codes and goods codes. The three
 * work tables hold copies of these lists. Record order matters: a record of kind 2 belongs to the
 * nearest kind 1 record above it and is skipped when that one was refused. A file the report has
 * stopped goes no further than reading.
 */
#include "exchange/imports/fidel_import.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/numbering.h"
#include "documents/work_table.h"
#include "exchange/imports/minktaka_import.h"
#include "exchange/imports/staging_def.h"
#include "exchange/imports/text_records.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"

#include <QHash>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <tuple>

namespace exchange {

// Named, not anonymous: the unity batch holds the other imports' helpers.
namespace fidel {

QString nm(const char *name) { return QString::fromLatin1(name); }

// Positions in a staging row, one enum per work table. Rows are plain QVariantLists, so the order
// here must equal the field order in clientDef, headerDef and lineDef; a field added in one place
// shifts the values after it into wrong columns. The closing kCount, hCount and lCount size a row,
// and position 0 stays unset for the AutoInc field.
enum K { kNr, kKodas, kPavadinimas, kAdresas, kTelefonas, kFaksas, kAtstovas, kPareigos, kPVMkodas, kIkodas, kAsask,
         kCount };
enum H { hNr, hFaktNr, hData, hTpKodas, hPavadinimas, hDokumentoNr, hVkodas, hSuma, hFormuoti, hKomentaras, hPkodas,
         hBsask, hVKursas, hVkiekis, hAPirk, hAPard, hPVMSuma, hSuma1, hSuma2, hSuma3, hVSuma, hKlientas, hNaujas,
         hEilute, hCount };
enum L { lNr, lFaktNr, lPrKodas, lPkodas, lKaina, lKiekis, lSuma, lPVM, lVKaina, lVSuma, lPVMSuma, lBsask, lPVMsask,
         lSumaSuPVM, lPaieska, lPrPav, lCount };

// The text widths from Kodas to Asask are repeated in the widths array of the reading code, which
// cuts values to them; change both together.
db::TableDef clientDef() {
    using T = db::FieldType;
    using documents::WorkField;
    return StagingDef({WorkField("Nr", T::AutoInc),         WorkField("Kodas", T::Alpha, 14),
                       WorkField("Pavadinimas", T::Alpha, 60), WorkField("Adresas", T::Alpha, 40),
                       WorkField("Telefonas", T::Alpha, 20), WorkField("Faksas", T::Alpha, 20),
                       WorkField("Atstovas", T::Alpha, 20), WorkField("Pareigos", T::Alpha, 20),
                       WorkField("PVMkodas", T::Alpha, 20), WorkField("Ikodas", T::Alpha, 20),
                       WorkField("Asask", T::Alpha, 30)});
}

// FaktNr starts as the provisional number and is overwritten with the final one once the invoice
// is formed. Suma is in the base currency and VSuma in the currency paid, while Suma1, Suma2 and
// Suma3 keep the cash, card and euro parts.
db::TableDef headerDef() {
    using T = db::FieldType;
    using documents::WorkField;
    return StagingDef({WorkField("Nr", T::AutoInc),          WorkField("FaktNr", T::Integer),
                       WorkField("Data", T::Date),           WorkField("TpKodas", T::Integer),
                       WorkField("Pavadinimas", T::Alpha, 35), WorkField("DokumentoNr", T::Alpha, 15),
                       WorkField("Vkodas", T::Short),        WorkField("Suma", T::Number),
                       WorkField("Formuoti", T::Logical),    WorkField("Komentaras", T::Alpha, 100),
                       WorkField("Pkodas", T::Short),        WorkField("Bsask", T::Alpha, 10),
                       WorkField("VKursas", T::Number),      WorkField("Vkiekis", T::Integer),
                       WorkField("APirk", T::Alpha, 45),     WorkField("APard", T::Alpha, 45),
                       WorkField("PVMSuma", T::Number),      WorkField("Suma1", T::Number),
                       WorkField("Suma2", T::Number),        WorkField("Suma3", T::Number),
                       WorkField("VSuma", T::Number),
                       // A client the writing appends: the file's client key.
                       WorkField("Klientas", T::Alpha, 20),  WorkField("Naujas", T::Logical),
                       WorkField("Eilute", T::Integer)});
}

// Built by hand rather than through StagingDef, because it needs a second index beside the work
// key.
db::TableDef lineDef() {
    using T = db::FieldType;
    using documents::WorkField;
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc),      WorkField("FaktNr", T::Integer),   WorkField("PrKodas", T::Integer),
                WorkField("Pkodas", T::Short),    WorkField("Kaina", T::Number),     WorkField("Kiekis", T::Number),
                WorkField("Suma", T::Number),     WorkField("PVM", T::Integer),      WorkField("VKaina", T::Number),
                WorkField("VSuma", T::Number),    WorkField("PVMSuma", T::Number),   WorkField("Bsask", T::Alpha, 10),
                WorkField("PVMsask", T::Alpha, 10), WorkField("SumaSuPVM", T::Number),
                // Goods the writing appends (PrKodas 0): the search text and the name.
                WorkField("Paieska", T::Alpha, 20), WorkField("PrPav", T::Alpha, 60)};
    db::IndexDef byInvoice;
    byInvoice.name = QStringLiteral("FaktNr");
    // FaktNr leads the index, so the lines of one invoice lie together, ordered by goods code
    // within it.
    byInvoice.fields = {QStringLiteral("FaktNr"), QStringLiteral("PrKodas"), QStringLiteral("Pkodas")};
    byInvoice.caseInsensitive = true;
    d.indexes = {documents::WorkKey(), byInvoice};
    return d;
}


// Inside the invoice's transaction: the goods item of the search text (made
// by an earlier invoice of the run), else one appended: the text as its code
// when that is a whole number no goods item has, else the highest + 1.
int goodsForSearch(const QString &folder, const QString &search, const QString &name, bool *appended) {
    // The table is opened and searched anew on each call, so two lines with the same new search
    // text give one goods item: the first call appends it and the second finds it.
    db::Table g(folder, nm(ddf::prekes::table_));
    g.open();
    *appended = false;
    g.setIndex(nm(ddf::prekes::Paieska));
    // An empty text skips this lookup, so it can't match an item whose search text is empty too.
    if (!search.isEmpty() && g.findKey({search})) return int(g.field(nm(ddf::prekes::PrKodas)).asInteger());
    // Back from the Paieska index to the order by PrKodas: both the findKey by code and the last()
    // below depend on it.
    g.setIndex(QString());
    double read = 0;
    const bool numeric = core::ReadFileField(search, core::FileNumberRule::whole(), &read);
    int code = int(read);
    // With 340 as the highest code, the text "125" becomes item 125 if that code is free, while
    // "A12", "0" or a taken number gives 341.
    if (!numeric || code <= 0 || g.findKey({code})) {
        g.last();
        // Both eof and bof after last() mean an empty table, whose first item gets code 1.
        code = g.eof() && g.bof() ? 1 : int(g.field(nm(ddf::prekes::PrKodas)).asInteger()) + 1;
    }
    db::EditGuard e(g, db::EditGuard::Start::Insert);
    g.field(nm(ddf::prekes::PrKodas)).setValue(code);
    g.field(nm(ddf::prekes::PrPav)).setValue(name);
    g.field(nm(ddf::prekes::Paieska)).setValue(search);
    e.post();
    *appended = true;
    return code;
}

// A client taken from Pirktiek for a way of payment: its code, its name and the account that
// becomes the invoice's debit account.
struct Fixed {
    int code = 0;
    QString name, account;
};

}  // namespace fidel

double fidelRate(const QString &text, QChar decimalSeparator) {
    return salesfile::strictNumber(text, decimalSeparator).value_or(1.0);
}

// Only the work tables are set up here; the data tables are opened by each run, so one object can
// serve several runs.
FidelImport::FidelImport(const QString &dataFolder, const QString &workFolder) : dataFolder_(dataFolder) {
    clients_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportKlientai"), fidel::clientDef());
    pard1_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportNPard1"), fidel::headerDef());
    pard2_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportNPard2"), fidel::lineDef());
}

// Defined here, where work_table.h is included, because unique_ptr needs the complete WorkTable
// type to delete it.
FidelImport::~FidelImport() = default;

QString FidelImport::workFolder() const { return pard1_->folder(); }
QString FidelImport::invoices() const { return pard1_->name(); }
QString FidelImport::lines() const { return pard2_->name(); }
QString FidelImport::clients() const { return clients_->name(); }

FidelRun FidelImport::ImportuotiButtonClick(const QString &pdbPath, const FidelInput &in) {
    using namespace fidel;
    FidelRun out;
    // Emptied before anything can fail, so that an early return doesn't leave the rows of a
    // previous run in the work tables.
    clients_->replace({});
    pard1_->replace({});
    pard2_->replace({});
    const TextFile file = readImportText(in.invoicesFile);
    if (refusedFile(file, &out.fileErrorCode, &out.stop)) return out;
    db::Table clients(dataFolder_, nm(ddf::Pirktiek::table_));
    clients.open(db::OpenMode::ReadOnly);
    QHash<int, Fixed> fixed;
    // Looks a client up by code, so its calls must come before clients is switched to the Ikodas
    // index further down. Text that is no number is searched as -999, and a failed lookup ends the
    // run with the typed text in the message.
    auto fixedClient = [&](const QString &text, Fixed *f) {
        const int code = integerOr(text, -999);
        if (!clients.findKey({code})) {
            out.stop = QStringLiteral("Kodo ") + text + QStringLiteral(" nėra žodynuose!");
            return false;
        }
        *f = {code, clients.field(nm(ddf::Pirktiek::TPav)).asString(), clients.field(nm(ddf::Pirktiek::Ksask1)).asString()};
        return true;
    };
    Fixed cash, card, both, euro;
    if (!fixedClient(in.cashClient, &cash) || !fixedClient(in.cardClient, &card) || !fixedClient(in.bothClient, &both))
        return out;
    // A blank euro client means the cash client; the three others must exist even if the file has
    // no payment of their kind.
    if (in.euroClient.trimmed().isEmpty()) euro = cash;
    else if (!fixedClient(in.euroClient, &euro)) return out;
    const int euroCode = integerOr(in.euroCode, 0);
    const double rate = fidelRate(in.rate, in.decimalSeparator);

    // The clients file, when there is one: the first line of a key counts.
    QHash<QString, QVariantList> fileClients;
    QList<QVariantList> clientRows;
    // Having no clients file is given the same code 22 as a missing one, and both go on with an
    // empty list. Other read errors stop the run.
    const TextFile clientsFile = in.clientsFile.isEmpty() ? TextFile{{}, {}, 22} : readImportText(in.clientsFile);
    if (clientsFile.errorCode != 22 && !clientsFile.error.isEmpty()) {
        out.stop = clientsFile.error;
        return out;
    }
    for (const QString &l : clientsFile.lines) {
        const QStringList f = salesfile::closedFields(l, QLatin1Char('\t'));
        // Keys are compared by their first 14 characters, the width of Kodas. The lookups in
        // fileClients below cut the key the same way and would miss longer keys otherwise.
        const QString key = fieldAt(f, 1).left(14);
        if (f.isEmpty() || fileClients.contains(key)) continue;
        QVariantList r(kCount);
        const int widths[] = {14, 60, 40, 20, 20, 20, 20, 20, 20, 30};
        // File fields 1 to 10 go in order to Kodas through Asask, so the enum order also carries
        // the file's layout.
        for (int i = 0; i < 10; ++i) r[kKodas + i] = fieldAt(f, i + 1).left(widths[i]);
        // A client without a company code is identified by its key, here up to 20 characters and
        // not the 14 of Kodas.
        if (fieldAt(f, 9).isEmpty()) r[kIkodas] = fieldAt(f, 1).left(20);
        fileClients.insert(key, r);
        clientRows << r;
    }
    clients_->replace(clientRows);

    const core::CompanySettings &cs = core::companySettings();
    // Pirktiek is open twice on purpose: clients is searched by company code, while codes is
    // handed to newClientCode and keeps its own index and position.
    db::Table accounts(dataFolder_, nm(ddf::SASK::table_)), goods(dataFolder_, nm(ddf::prekes::table_)),
        codes(dataFolder_, nm(ddf::Pirktiek::table_)), sales(dataFolder_, nm(ddf::pard1::table_));
    for (db::Table *t : {&accounts, &goods, &codes, &sales}) t->open(db::OpenMode::ReadOnly);
    // The findKey calls in the reading loop rely on these three indexes: goods by search text,
    // sales by document number and clients by company code.
    goods.setIndex(nm(ddf::prekes::Paieska));
    sales.setIndex(nm(ddf::pard1::DokumentoNr));
    clients.setIndex(nm(ddf::Pirktiek::Ikodas));
    // Read once into memory, since every accepted goods line is matched against it; table order
    // decides when several codes share a percent.
    QList<std::tuple<int, double, double>> rates;  // code, PVMPr1, PVMPr2 in table order
    {
        db::Table t(dataFolder_, nm(ddf::pvm::table_));
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next())
            rates.append({int(t.field(nm(ddf::pvm::PVMKod)).asInteger()), t.field(nm(ddf::pvm::PVMPr1)).asFloat(),
                          t.field(nm(ddf::pvm::PVMPr2)).asFloat()});
    }
    // Provisional numbering continues from the stored sales counter, or from 0 when PARDSASK has
    // no row. Nothing is reserved by this.
    int counter = 0;
    {
        db::Table s(dataFolder_, nm(ddf::PARDSASK::table_));
        s.open(db::OpenMode::ReadOnly);
        s.first();
        if (!s.eof()) counter = int(s.field(nm(ddf::PARDSASK::Faktnr)).asInteger());
    }
    // The numbers with the workstation's separator, an empty one 0; one that is
    // no number refuses its invoice.
    const core::FileNumberRule number = core::FileNumberRule::separator(in.decimalSeparator).zeroWhenEmpty();
    QList<QVariantList> headers, lines;
    // State carried from record to record: accepted says whether goods lines have an invoice to
    // join, and euroInvoice whether their amounts are multiplied by the rate.
    bool accepted = false, euroInvoice = false;
    // Not reset for each invoice: one without a cash, card or euro amount above 0.009 keeps the
    // client chosen before it.
    Fixed chosen = cash;  // before any paid record: the cash client
    double linesSoFar = 0;  // the current invoice's line sums so far
    for (int i = 0; i < file.lines.size() && !out.report.stopped(); ++i) {
        const int lineNo = i + 1;
        const QStringList f = salesfile::closedFields(file.lines.at(i), QLatin1Char('\t'));
        const QString kind = fieldAt(f, 1).trimmed();
        if (kind == QLatin1String("1")) {
            // Cleared before any check, so each refusal below leaves it false and the goods lines
            // that follow are passed over.
            accepted = false;
            linesSoFar = 0;
            const QString doc = fieldAt(f, 3);
            core::FileLineNumbers numbers(lineNo);
            numbers.needFields(int(f.size()), 9);
            // Fields 5 to 8 are the cash, credit, card and euro parts, and their sum is the
            // invoice total. Problems gather in numbers and are reported once, as one refusal of
            // the line.
            const double inCash = numbers.read(5, fieldAt(f, 5), number), credit = numbers.read(6, fieldAt(f, 6), number),
                         byCard = numbers.read(7, fieldAt(f, 7), number), inEuro = numbers.read(8, fieldAt(f, 8), number);
            const double total = numbers.amount(8, inCash + credit + byCard + inEuro);
            // The result is dropped: the call is there to have the converted total checked before
            // it is stored.
            if (std::fabs(inEuro) > 0.009) numbers.amount(8, total * rate);
            if (numbers.refused()) {
                out.report.refused(lineNo, numbers.refusal());
                continue;
            }
            euroInvoice = false;
            // Parts below a cent count as not paid. Cash 50 and card 20 choose the client for
            // both; if there is also a euro part of 10, the euro client replaces it and the whole
            // total is treated as euros.
            const bool c = std::fabs(inCash) > 0.009, k = std::fabs(byCard) > 0.009;
            if (c) chosen = cash;
            if (k) chosen = card;
            if (c && k) chosen = both;
            if (std::fabs(inEuro) > 0.009) {
                chosen = euro;
                euroInvoice = true;
            }
            const std::optional<QString> date = readDate(fieldAt(f, 2));
            if (!date) {
                out.report.refused(lineNo, QStringLiteral("Klaidinga data: ") + doc);
                continue;
            }
            int client = 0;
            QString name, debit, key;
            bool fresh = false;
            // A fixed client is used when field 9 is not "1" and nothing is on credit. Otherwise
            // the buyer is looked up from the key in field 4.
            if (fieldAt(f, 9).trimmed() != QLatin1String("1") && std::fabs(credit) <= 0.009) {
                client = chosen.code;
                name = chosen.name;
                debit = chosen.account;
            } else {
                key = fieldAt(f, 4);
                QString company = key;
                // The clients file translates the key into a company code and a name. Without an
                // entry the key itself serves as the company code.
                const auto it = fileClients.constFind(key.left(14));
                if (it != fileClients.cend()) {
                    company = (*it)[kIkodas].toString();
                    name = (*it)[kPavadinimas].toString();
                }
                // The name in Pirktiek wins over the one from the file. An empty company code
                // isn't searched, so it can't match a client that has none.
                if (!company.isEmpty() && clients.findKey({company})) {
                    client = int(clients.field(nm(ddf::Pirktiek::Tpkodas)).asInteger());
                    name = clients.field(nm(ddf::Pirktiek::TPav)).asString();
                    debit = clients.field(nm(ddf::Pirktiek::Ksask1)).asString();
                } else {
                    // No row is appended yet. The fresh flag, stored as hNaujas, makes the writing
                    // phase call clientForKey, whose result replaces this code.
                    client = salesfile::newClientCode(codes, company, false);  // proposed; taken when written
                    fresh = true;
                }
            }
            // This finds documents already in pard1. A number that occurs twice in the file passes
            // here, and the writing phase checks again before each invoice.
            if (sales.findKey({doc})) {
                out.report.refused(lineNo, QStringLiteral("Pardavimo faktūrą jau yra: ") + doc);
                continue;
            }
            accepted = true;
            // An account that is blank or not in SASK, such as that of a new client, gives way to
            // the first sales account of the settings.
            if (debit.trimmed().isEmpty() || !accounts.findKey({debit})) debit = cs.salesAccounts[0];
            // Raised for accepted invoices only, so it identifies headers.last() and is the link
            // its lines carry.
            ++counter;
            QVariantList h(hCount);
            h[hFaktNr] = counter;
            h[hData] = *date;
            h[hTpKodas] = client;
            h[hPavadinimas] = name.left(35);
            h[hDokumentoNr] = doc.left(15);
            h[hBsask] = debit;
            // VSuma stays in the currency paid and Suma is converted: a euro total of 100 at rate
            // 3.5 gives 100 and 350. For other invoices the currency code is 0, the rate 1 and the
            // two are equal.
            h[hVSuma] = documents::round2(total);
            h[hVkiekis] = 1;
            h[hFormuoti] = true;
            h[hSuma1] = inCash;
            h[hSuma2] = byCard;
            h[hSuma3] = inEuro;
            h[hVkodas] = euroInvoice ? euroCode : 0;
            h[hVKursas] = euroInvoice ? rate : 1.0;
            h[hSuma] = documents::round2(euroInvoice ? total * rate : total);
            h[hPVMSuma] = 0.0;
            h[hKlientas] = key.left(20);
            h[hNaujas] = fresh;
            h[hEilute] = lineNo;
            headers << h;
        } else if (kind == QLatin1String("2") && accepted) {
            const QString search = fieldAt(f, 3);
            int goodsCode = 0;  // 0: appended when written
            // The item is searched by the full text, and code 0 marks the line for goodsForSearch
            // at writing time.
            if (!search.isEmpty() && goods.findKey({search}))
                goodsCode = int(goods.field(nm(ddf::prekes::PrKodas)).asInteger());
            core::FileLineNumbers numbers(lineNo);
            numbers.needFields(int(f.size()), 13);
            // Turned into text with two decimals so that it can be compared exactly with the
            // table's percents: 21 and 21.0 both become "21.00".
            const QString percent = QString::number(numbers.read(8, fieldAt(f, 8), number), 'f', 2);
            const double quantity = numbers.read(4, fieldAt(f, 4), number), price = numbers.read(5, fieldAt(f, 5), number);
            const double sum = numbers.amount(5, quantity * price);
            // Converted amounts are checked as well, because a product can fit in the invoice's
            // currency and be too large after the rate. The running total catches lines that fit
            // one by one but not together.
            numbers.amount(5, sum * (euroInvoice ? rate : 1.0));
            // The invoice's lines with it, as its total is written.
            numbers.amount(5, (linesSoFar + sum) * (euroInvoice ? rate : 1.0));
            if (numbers.refused()) {
                // Its invoice is refused whole.
                out.report.refused(lineNo, numbers.refusal());
                // Two refusals are reported, one for this line and one for the header's line. The
                // header must be read before removeLast() drops it.
                out.report.refused(headers.last()[hEilute].toInt(), QStringLiteral("Faktūra %1 atmesta: jos eilutė klaidinga")
                                                                       .arg(headers.last()[hDokumentoNr].toString()));
                // Must run while counter still has this invoice's number. If it is 57, the lines
                // with 57 go, counter returns to 56 and the next invoice can take 57 without
                // inheriting lines.
                lines.removeIf([&](const QVariantList &l) { return l[lFaktNr].toInt() == counter; });
                headers.removeLast();
                --counter;
                // The rest of this invoice's goods lines are now skipped without further refusals.
                accepted = false;
                continue;
            }
            // Either percent of a code may match, and the first match in table order wins. Without
            // a match the line gets code 0.
            int vatCode = 0;
            for (const auto &[code, pr1, pr2] : std::as_const(rates))
                if (QString::number(pr2, 'f', 2) == percent || QString::number(pr1, 'f', 2) == percent) {
                    vatCode = code;
                    break;
                }
            // Added only after the line has passed, unrounded and in the invoice's currency, as
            // the check above expects.
            linesSoFar += sum;
            const double r = euroInvoice ? rate : 1.0;
            QVariantList l(lCount);
            l[lFaktNr] = counter;
            l[lPrKodas] = goodsCode;
            l[lPkodas] = 0;
            l[lPVM] = vatCode;
            // The sums come from the unrounded quantity and price, not from the rounded fields.
            // Ten pieces at 1.234 give 12.34, even if prices are kept to two decimals as 1.23.
            l[lKiekis] = core::RoundToDecimals(cs.company.Pr_Kiek, quantity);
            l[lVKaina] = core::RoundToDecimals(cs.company.Pirk_Kain, price);
            l[lVSuma] = documents::round2(sum);
            l[lKaina] = core::RoundToDecimals(cs.company.Pirk_Kain, price * r);
            l[lSuma] = documents::round2(sum * r);
            l[lPVMSuma] = 0.0;
            l[lPaieska] = search.left(20);
            l[lPrPav] = fieldAt(f, 13).left(60);
            lines << l;
        }
    }
    // A stopped file leaves before the sales work tables are filled, so they stay empty, and
    // before any invoice is written.
    if (out.report.stopInto(out.stop)) return out;
    pard1_->replace(headers);
    pard2_->replace(lines);

    // Keyed by the provisional number, which the writing below reads from the header before the
    // final number replaces it.
    QHash<int, QList<QVariantList>> byInvoice;
    for (const QVariantList &l : std::as_const(lines)) byInvoice[l[lFaktNr].toInt()] << l;
    salesfile::InvoiceWriter writer(dataFolder_);
    bool newClients = false, newGoods = false;
    // The callbacks name the header row's line and document, write the invoice and return its
    // number, and mark the row afterwards. headers is changed on the way, so its rows must keep
    // their positions.
    salesfile::formEach(
        out, pdbPath, in.progress, QStringLiteral("Prašom palaukti - formuoju pardavimus..."),
        salesfile::tableOrder(headers.size()),
        [&](int i) { return std::optional<salesfile::FormItem>({headers.at(i)[hEilute].toInt(), headers.at(i)[hDokumentoNr].toString()}); },
        QStringLiteral("Pardavimo faktūrą jau yra: "),
        [&](int i) {
            const QVariantList &h = headers.at(i);
            salesfile::Invoice inv;
            inv.documentNo = h[hDokumentoNr].toString();
            // Checked again at the moment of writing, since an earlier invoice of this run may
            // have used the same document number. Returning 0 tells formEach that no invoice was
            // written.
            if (salesfile::salesDocumentThere(dataFolder_, inv.documentNo)) return 0;
            inv.client = h[hTpKodas].toInt();
            inv.name = h[hPavadinimas].toString();
            if (h[hNaujas].toBool()) {
                const QString key = h[hKlientas].toString();
                const QVariantList c = fileClients.value(key.left(14));
                // The same choice of company code as in the reading phase, so the client is looked
                // for under the code that was missing then.
                const QString company = c.isEmpty() ? key : c[kIkodas].toString();
                QList<QPair<QString, QVariant>> values{{nm(ddf::Pirktiek::TPav), inv.name}};
                if (!c.isEmpty())
                    values << QPair<QString, QVariant>{nm(ddf::Pirktiek::PVMMokKodas), c[kPVMkodas]}
                           << QPair<QString, QVariant>{nm(ddf::Pirktiek::Telef), c[kTelefonas]}
                           << QPair<QString, QVariant>{nm(ddf::Pirktiek::Fax), c[kFaksas]}
                           << QPair<QString, QVariant>{nm(ddf::Pirktiek::Adres), c[kAdresas]}
                           << QPair<QString, QVariant>{nm(ddf::Pirktiek::Sasknr1), c[kAsask]};
                bool appended = false;
                // Replaces the proposed code. The appended flag comes back separately because the
                // client may exist by now, made for an earlier invoice of the run.
                inv.client =
                    salesfile::clientForKey(dataFolder_, ddf::Pirktiek::Ikodas, company, company, false, values, &appended);
                newClients = newClients || appended;
            }
            const int staged = h[hFaktNr].toInt();
            QList<salesfile::InvoiceLine> invoiceLines;
            double net = 0;
            for (const QVariantList &l : byInvoice.value(staged)) {
                salesfile::InvoiceLine x;
                x.goods = l[lPrKodas].toInt();
                if (x.goods == 0) {
                    bool appended = false;
                    x.goods = goodsForSearch(dataFolder_, l[lPaieska].toString(), l[lPrPav].toString(), &appended);
                    newGoods = newGoods || appended;
                }
                x.quantity = l[lKiekis].toDouble();
                x.price = l[lKaina].toDouble();
                x.currencyPrice = l[lVKaina].toDouble();
                x.sum = l[lSuma].toDouble();
                x.currencySum = l[lVSuma].toDouble();
                x.vatCode = l[lPVM].toInt();
                // The base currency sum is added up from the rounded lines, so it agrees with them
                // and can differ from the staged Suma. Two lines of 1.00 at rate 1.254 give 1.25 +
                // 1.25 = 2.50, while the header's 2.508 rounds to 2.51.
                net += x.sum;
                invoiceLines << x;
            }
            // The staged number is a starting proposal; the number returned here is the one used
            // for the invoice, the counter and the report.
            inv.number = salesfile::freeSalesNumber(dataFolder_, staged);
            inv.date = h[hData].toString();
            inv.buyerAccount = h[hBsask].toString();
            inv.currency = h[hVkodas].toInt();
            inv.rate = h[hVKursas].toDouble();
            inv.sum = net;
            inv.currencySum = h[hVSuma].toDouble();
            writer.write(inv, invoiceLines);
            documents::raiseTableCounter(dataFolder_, nm(ddf::PARDSASK::table_), nm(ddf::PARDSASK::Faktnr), inv.number);
            // Puts the real client code into the staged row in place of the proposed one.
            headers[i][hTpKodas] = inv.client;
            return inv.number;
        },
        [&](int i, int number) {
            // A formed row gets its final number and loses Formuoti, so rows that were not formed
            // can still be told apart by that flag.
            headers[i][hFaktNr] = number;
            headers[i][hNaujas] = false;
            headers[i][hFormuoti] = false;
        },
        in.beforeCommit);
    // Stored a second time to bring the final numbers, client codes and flags into the work table.
    pard1_->replace(headers);
    // Clients and goods are announced only when a row was appended, the sales tables only when
    // something was formed.
    if (newClients) core::noteTableWritten(nm(ddf::Pirktiek::table_));
    if (newGoods) core::noteTableWritten(nm(ddf::prekes::table_));
    if (out.formed)
        for (const char *t : {ddf::pard1::table_, ddf::pard2::table_, ddf::PARDSASK::table_})
            core::noteTableWritten(nm(t));
    return out;
}

}  // namespace exchange
