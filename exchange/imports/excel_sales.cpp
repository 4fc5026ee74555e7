/*
 * Turns the rows of a workbook sheet into staged sales invoices, then writes those into the sales
 * tables, the account rows and, when confirmed, the ledger. AtrinktiButtonClick replaces the
 * contents of the two staging tables and DokumentuFormavBtnClick passes the same tables to
 * FormStagedSales, so selection has to come first. A staged header and its lines are tied by the
 * staged invoice number, taken from counter_, which may differ from the number finally written.
 * CheckService and StageLine settle accounts, VAT code and amounts before forming, and
 * writeInvoice copies them without checking them again.
 */
#include "exchange/imports/excel_sales.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/ledger/ledger_posting.h"
#include "core/rounding.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/batched_saves.h"
#include "documents/numbering.h"
#include "documents/work_table.h"
#include "exchange/imports/import_writer.h"
#include "exchange/imports/lotus_import.h"
#include "exchange/imports/text_records.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"

#include <QFileInfo>
#include <QHash>
#include <QMultiHash>
#include <QSet>

#include <cmath>
#include <optional>

namespace exchange {

namespace excelsales {

namespace {
QString xn(const char *name) { return QString::fromLatin1(name); }
}  // namespace

using namespace staging;

// Tries two readings in turn and returns none only when both fail. The first takes the text as it
// stands and lets an empty cell be 0; the second works on a copy without blanks, so "1 234,50" is
// read as "1234,50".
std::optional<double> CellNumber(const QString &text) {
    // A number cell's text; else a number typed as text, as Excel's Value
    // reads it: its digit groups' blanks dropped, either decimal separator.
    double v = 0;
    if (core::ReadFileField(text, core::FileNumberRule(core::FileNumberForm::Cell).zeroWhenEmpty(), &v)) return v;
    QString typed = text.trimmed();
    for (const QChar blank : {QChar(u' '), QChar(0x00A0), QChar(0x202F)}) typed.remove(blank);
    if (core::ReadFileField(typed, core::FileNumberRule(core::FileNumberForm::Decimal), &v)) return v;
    return std::nullopt;
}

QString CellRefusal(int row, int column, const QString &text) {
    return core::FileNumberRefusal(row, excel::columnName(column), text);
}

// Staged rows are read by position, so these two fields must stay in the order of enum Extra
// (Sutartis at 16, Ikodas at 17). A field added, removed or moved here needs the enum changed with
// it.
db::TableDef headerDef() {
    db::TableDef d = staging::headerDef();
    d.fields << documents::WorkField("Sutartis", db::FieldType::Integer)
             << documents::WorkField("Ikodas", db::FieldType::Alpha, 20);
    return d;
}

// The checks run from the goods to their group, the revenue account and then the VAT account, and
// the first failure returns its message with no slot. The slot is set only at the very end, so a
// caller that sees one can rely on both accounts having been found in the chart.
ServiceCheck CheckService(const QString &folder, const QString &codeText, bool noCodeInMessage) {
    ServiceCheck out;
    const core::CompanySettings &cs = core::companySettings();
    db::Table goods(folder, xn(ddf::prekes::table_)), groups(folder, xn(ddf::Lentyna::table_)),
        vat(folder, xn(ddf::pvm::table_)), accounts(folder, xn(ddf::SASK::table_));
    for (db::Table *t : {&goods, &groups, &vat, &accounts}) t->open(db::OpenMode::ReadOnly);
    auto account = [&](const QString &a) { return !a.trimmed().isEmpty() && accounts.findKey({a}); };
    // Text that is no integer becomes -9, which then goes through the same goods lookup as a typed
    // code instead of needing a message of its own.
    const int code = integerOr(codeText, -9);
    if (!goods.findKey({code})) {
        out.message = noCodeInMessage ? QStringLiteral("Klaidingas prekės kodas!")
                                      : QStringLiteral("Klaidingas prekės kodas! ") + codeText;
        return out;
    }
    ServiceSlot s;
    s.goods = code;
    s.vatCode = int(goods.field(xn(ddf::prekes::PVMKodas)).asInteger());
    // The company's sales account stands in only when the goods have no group record; a group that
    // is found replaces it below.
    s.revenueAccount = cs.salesAccounts[4];
    if (groups.findKey({goods.field(xn(ddf::prekes::LNr)).asInteger()})) {
        if (groups.field(xn(ddf::Lentyna::Poz)).asString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0) {
            out.message = QStringLiteral("Galima importuoti tik paslaugas. Prekė yra sandėliuojama: ") + codeText;
            return out;
        }
        // Taken even when it is empty or unknown: the account check that follows then refuses the
        // service and does not fall back to the company's account.
        s.revenueAccount = groups.field(xn(ddf::Lentyna::PardSa)).asString().trimmed();
    }
    if (!account(s.revenueAccount)) {
        out.message = QStringLiteral("Klaidinga prekės sąskaita: ") + codeText;
        return out;
    }
    s.vatAccount = cs.salesAccounts[1];
    if (vat.findKey({s.vatCode})) {
        const double r1 = vat.field(xn(ddf::pvm::PVMPr1)).asFloat();
        // The first percentage counts when it is above 0, else the second: 0 and 9 give a rate of
        // 9. When the VAT code has no record, rate stays unset and StageLine computes no VAT.
        s.rate = r1 > 0 ? r1 : vat.field(xn(ddf::pvm::PVMPr2)).asFloat();
        const QString a = vat.field(xn(ddf::pvm::Pvmpard)).asString().trimmed();
        // Unlike the revenue account, a VAT account missing from the chart is passed over and the
        // company's one kept; the check below then decides on whichever remains.
        if (account(a)) s.vatAccount = a;
    }
    if (!account(s.vatAccount)) {
        out.message = QStringLiteral("Klaidinga PVM sąskaita: ") + s.vatAccount;
        return out;
    }
    out.slot = s;
    return out;
}

QVariantList StageLine(const ServiceSlot &slot, int invoice, int department, double amount, std::optional<double> vat) {
    const core::CompanySettings &cs = core::companySettings();
    // A VAT amount given by the caller wins over the rate, even when it is 0. Otherwise the rate
    // is a percentage of the net amount: 21 on 100.00 gives 21.00. With neither, the VAT is 0.
    const double lineVat = vat ? documents::round2(*vat)
                               : (slot.rate ? documents::round2(*slot.rate * amount * 0.01) : 0.0);
    QVariantList l(lCount);
    l[lFaktNr] = invoice;
    l[lPrKodas] = slot.goods;
    // The quantity is always 1, so the price equals the net amount. They can still differ in their
    // decimals: the price is rounded to the company's price setting, the sum by round2.
    l[lKaina] = l[lVKaina] = core::RoundToDecimals(cs.company.Pirk_Kain, amount);
    l[lKiekis] = core::RoundToDecimals(cs.company.Pr_Kiek, 1.0);
    l[lSuma] = l[lVSuma] = documents::round2(amount);
    l[lPVM] = slot.vatCode;
    l[lPVMSuma] = lineVat;
    l[lPkodas] = department;
    l[lBsask] = slot.revenueAccount;
    l[lPVMsask] = slot.vatAccount;
    return l;
}

namespace {

// The sales tables of a run, opened once for all its invoices.
struct SaleTables {
    // pard1 is opened twice: byDocument stays on the document number index for lookups, so
    // searching by document does not disturb the handle that appends the headers.
    explicit SaleTables(const QString &folder)
        : pard1(folder, xn(ddf::pard1::table_)), pard2(folder, xn(ddf::pard2::table_)),
          byDocument(folder, xn(ddf::pard1::table_)), rows(folder), posting(folder) {
        pard1.open();
        pard2.open();
        byDocument.open(db::OpenMode::ReadOnly);
        byDocument.setIndex(xn(ddf::pard1::DokumentoNr));
    }
    db::Table pard1, pard2, byDocument;
    AccountRowTables rows;
    core::LedgerPosting posting;
};

// One staged invoice under its number, inside the caller's transaction:
// the header, its lines, the account rows and, confirmed, the operation.
void writeInvoice(SaleTables &t, int invoice, const QVariantList &h, const QList<QVariantList> &lines, bool confirm,
                  const QString &today) {
    const QString date = h[hData].toString();
    const int dept = h[hPkodas].toInt();
    const QString buyer = h[hBsask].toString();
    const int contract = h[hSutartis].toInt();
    QList<core::OperationLine> ledger;
    struct Entry {
        QString account, text;
        int side = 0, department = 0;
        double amount = 0;
    };
    QList<Entry> entries;
    // Sums amounts under the key of account, side, department and text. Two lines of 100 and 50 on
    // the same revenue account and department end as one entry of 150.
    auto add = [&entries](const QString &account, int side, double amount, const QString &text, int department) {
        for (Entry &e : entries)
            if (e.account == account && e.side == side && e.department == department && e.text == text) {
                e.amount += amount;
                return;
            }
        entries.append({account, text, side, department, amount});
    };
    double net = 0, vat = 0;
    int n = 0;
    for (const QVariantList &l : lines) {
        ++n;
        const double lineSum = l[lSuma].toDouble(), lineVat = l[lPVMSuma].toDouble();
        const int d = l[lPkodas].toInt();
        QVariantList row(t.pard2.fieldCount());
        auto set = [&](const char *f, const QVariant &v) { row[t.pard2.fieldPos(xn(f))] = v; };
        namespace P = ddf::pard2;
        set(P::FaktNr, invoice);
        set(P::EilNr, n);
        set(P::PrKodas, l[lPrKodas]);
        set(P::FaktD, date);
        // The confirmed mark is set on the lines here and on the header below, under the same
        // condition as the ledger operation, so the three agree.
        if (confirm) set(P::TPoz, QStringLiteral("T"));
        set(P::PrKiekis, l[lKiekis]);
        set(P::Kaina, l[lKaina]);
        set(P::PrSuma, lineSum);
        set(P::Vkaina, l[lVKaina]);
        set(P::Vsuma, l[lVSuma]);
        set(P::PKodas, d);
        set(P::PVMsuma, lineVat);
        set(P::PVM, l[lPVM]);
        // Contract 0 means the invoice has none, and the field is then left unset instead of being
        // written as 0.
        if (contract) set(P::Sutartis, contract);
        t.pard2.appendRecord(row);
        net += lineSum;
        vat += lineVat;
        const QString revenue = l[lBsask].toString(), vatAccount = l[lPVMsask].toString();
        // Every amount is entered twice, on side 2 for the revenue or VAT account and on side 1
        // for the buyer, which keeps the sides equal. The buyer's entries carry no text, so its
        // net and VAT merge: 100 and 21 give the buyer 121 against 100 and 21.
        add(revenue, 2, lineSum, buyer, d);
        add(buyer, 1, lineSum, QString(), d);
        // VAT below one cent makes no entries. The limit sits just under 0.01 so that a stored
        // cent still passes despite binary rounding, and fabs lets negative VAT through.
        if (std::fabs(lineVat) > 0.009) {
            add(vatAccount, 2, lineVat, buyer, d);
            add(buyer, 1, lineVat, QString(), d);
        }
    }
    // Equal keys add up (as the account rows and the posting add them): one
    // write per key.
    for (const Entry &e : std::as_const(entries)) {
        // The account rows are written for unconfirmed invoices too; only the ledger lines depend
        // on confirm.
        addAccountRow(t.rows, ddf::pard3::table_,
                      {{xn(ddf::pard3::FaktNr), invoice}, {xn(ddf::pard3::Bsask), e.account},
                       {xn(ddf::pard3::Sapoz), e.side}, {xn(ddf::pard3::Pkodas), e.department}},
                      {{xn(ddf::pard3::FaktD), date}}, e.amount, false);
        if (confirm) ledger << postingLine(e.account, e.side, e.amount, e.text, e.department);
    }
    // Net and VAT are each rounded before they are added, so the total agrees with the VAT stored
    // in PVMSu. Both come from the lines; the sums in the staged header are not used here.
    const double total = documents::round2(documents::round2(net) + documents::round2(vat));
    QVariantList row(t.pard1.fieldCount());
    auto set = [&](const char *f, const QVariant &v) { row[t.pard1.fieldPos(xn(f))] = v; };
    namespace S = ddf::pard1;
    set(S::FaktNr, invoice);
    set(S::FaktD, date);
    set(S::OData, date);
    if (confirm) set(S::TPoz, QStringLiteral("T"));
    set(S::BuhPoz, confirm);
    set(S::TpKodas, h[hTpKodas]);
    set(S::TPav, h[hPavadinimas]);
    set(S::DokumentoNr, h[hDokumentoNr]);
    set(S::VKodas, h[hVkodas]);
    set(S::BSask, buyer);
    set(S::Tekstas, h[hKomentaras]);
    set(S::PKodas, dept);
    set(S::KData, today);
    set(S::Vkursas, h[hVKursas]);
    set(S::Vkiekis, 1);
    set(S::Suma, total);
    set(S::Vsuma, total);
    set(S::PVMSu, documents::round2(vat));
    if (contract) set(S::Sutartis, contract);
    t.pard1.appendRecord(row);
    if (confirm) {
        core::OperationHeader oh;
        // The same type 2 is passed to freeDocumentNumber in FormStagedSales. The two must stay
        // equal, or the number is looked for under one operation type and posted under another.
        oh.Dtip = 2;
        oh.Dnum = invoice;
        oh.Odata = oh.Rdata = date;
        oh.Koment = (date + QStringLiteral("  ") + h[hPavadinimas].toString()).left(255);
        oh.Dokumentas = h[hDokumentoNr].toString();
        t.posting.ReplaceOperation(oh, ledger, core::HeaderFields::Posting);
    }
}

}  // namespace

SalesForming FormStagedSales(const QString &folder, documents::WorkTable &headerTable, documents::WorkTable &lineTable,
                             const FormingOptions &o) {
    SalesForming out;
    // A working copy: the callbacks change it as batches commit, and the table itself is replaced
    // once at the end.
    QList<QVariantList> headers = headerTable.rows();
    QHash<int, QList<QVariantList>> lines;
    // Grouped by the staged number, so the lookup while forming must use stagedNumber and not the
    // number the invoice is finally given.
    for (const QVariantList &l : lineTable.rows()) lines[l[lFaktNr].toInt()] << l;
    const QString today = core::systemDateText(core::today());
    const documents::NumberSeries series{folder, xn(ddf::pard1::table_), QString(), {}, xn(ddf::pard1::FaktNr)};
    SaleTables tables(folder);
    QSet<QString> touched;
    bool changed = false;
    // Each invoice in a savepoint of its own (whole or absent), committed in
    // batches: a commit per invoice costs more than the invoice. An invoice
    // counts only once its batch is committed; the counter is raised once per
    // batch, inside it.
    struct Done {
        // Carries what the commit callback needs: the position in headers, the number and client
        // obtained, and whether the number differs from the staged one. The header is not touched
        // until then, so a rolled back batch leaves it as it was.
        int index = 0, number = 0, client = 0;
        bool moved = false;
    };
    documents::BatchedSaves saves;
    int highest = 0;
    QHash<int, Done> done;  // formed, their batch not yet committed
    // Raises the counter to the highest number of the batch, then clears it so that the next batch
    // starts from its own numbers.
    saves.setBeforeCommit([&] {
        if (highest > 0)
            documents::raiseTableCounter(folder, xn(ddf::PARDSASK::table_), xn(ddf::PARDSASK::Faktnr), highest);
        highest = 0;
    });
    // Forgets the whole batch, so none of its invoices is reported as formed and its numbers do
    // not raise the counter later.
    saves.setRolledBack([&] {
        highest = 0;
        done.clear();
    });
    const auto committed = [&](const Done &d) {
        QVariantList &h = headers[d.index];
        const QString doc = h[hDokumentoNr].toString();
        // Must run before the new number is stored over hFaktNr, since the note quotes the staged
        // one.
        if (d.moved)
            out.report.note(QStringLiteral("Faktūros numeris %1 užimtas, įrašyta %2: %3")
                                .arg(h[hFaktNr].toInt()).arg(d.number).arg(doc));
        out.report.imported(0, QStringLiteral("Pardavimo faktūra %1 suformuota: %2").arg(doc).arg(d.number));
        h[hFaktNr] = d.number;
        h[hTpKodas] = d.client;
        // With the flag cleared a later run skips this header; a refused one keeps its flag and is
        // tried again.
        h[hFormuoti] = false;
        changed = true;
        ++out.formed;
        out.lastNumber = d.number;
    };
    {
        core::WorkProgressScope progress(o.progress, QStringLiteral("Prašom palaukti - formuoju pardavimus..."),
                                         headers.size());
        for (int i = 0; i < headers.size(); ++i) {
            if (progress.stepAndCancelled(i + 1)) {
                out.cancelled = true;
                break;
            }
            const QVariantList &staged = headers[i];
            if (!staged[hFormuoti].toBool()) continue;
            // Copied out of the header because the commit callback overwrites hFaktNr, and doc
            // goes into the lambdas by value because a batch may commit after this pass of the
            // loop has ended.
            const int stagedNumber = staged[hFaktNr].toInt();
            const QString doc = staged[hDokumentoNr].toString();
            saves.save(
                [&, i, stagedNumber, doc] {
                    // Another station, or an earlier row of the same sheet, may
                    // have written this document meanwhile.
                    if (!doc.trimmed().isEmpty() && tables.byDocument.findKey({doc}))
                        throw documents::DocumentRefused{{QStringLiteral("Pardavimo faktūra jau yra: ") + doc}};
                    QVariantList h = headers[i];
                    // Client 0 is what selection stores when the company code matched no client.
                    // The card is made inside this save, so it disappears with the invoice if a
                    // later step fails.
                    if (h[hTpKodas].toInt() == 0) {
                        NewClientCard c;
                        c.companyCode = h[hIkodas].toString();
                        c.name = h[hPavadinimas].toString();
                        h[hTpKodas] = clientForCompanyCode(folder, c);
                        touched << xn(ddf::Pirktiek::table_);
                    }
                    Done d;
                    d.index = i;
                    d.client = h[hTpKodas].toInt();
                    // The search starts at the staged number, or at 1 when that is lower. It runs
                    // inside the save so that the number is checked and used in the same
                    // transaction.
                    d.number = int(freeDocumentNumber(folder, series, std::max(stagedNumber, 1), 2, &d.moved));
                    writeInvoice(tables, d.number, h, lines.value(stagedNumber), o.confirm, today);
                    if (o.alsoWrite) o.alsoWrite(h);
                    if (o.beforeCommit) o.beforeCommit(d.number);
                    // Recorded last: an exception in a step above, the two hooks included, leaves
                    // no number for the counter and no invoice to report.
                    highest = std::max(highest, d.number);
                    done.insert(i, d);
                },
                [&committed, &done, i] { committed(done.take(i)); },
                // Rolled back alone; a staged header that named a new buyer keeps it new.
                [&out, doc](const QString &why, bool failed) {
                    // The refusal thrown above already names the document, so the number is put in
                    // front only when failed is set.
                    out.report.refused(0, failed ? doc + QStringLiteral(": ") + why : why);
                });
        }
        // A cancel keeps the invoices already written.
        saves.commit();
    }
    // When nothing was committed the staging table is left alone and the sales tables are not
    // announced as written.
    if (changed) {
        // The formed headers show the numbers they got; their lines stay
        // under the staged ones (never formed again).
        headerTable.replace(headers);
        touched << xn(ddf::pard1::table_) << xn(ddf::pard2::table_) << xn(ddf::pard3::table_)
                << xn(ddf::PARDSASK::table_);
        if (o.confirm) touched << xn(ddf::Buh1::table_) << xn(ddf::buh2::table_);
    }
    for (const QString &t : std::as_const(touched)) core::noteTableWritten(t);
    return out;
}

}  // namespace excelsales

namespace excelsalesrows {

std::optional<double> cellNumber(const excel::SheetCells &s, int row, int column) {
    return excelsales::CellNumber(s.text(row, column));
}

// The invoice date of column J: its characters 1-4, 6-7 and 9-10, whatever
// stands between them.
std::optional<QString> cellDate(const QString &text) {
    const QString t = text.trimmed();
    // Shorter text cannot hold all three parts. "2024-03-05 00:00" passes and becomes
    // "2024.03.05", the rest being ignored; whether that is a real date is left to readDate.
    if (t.size() < 10) return std::nullopt;
    return readDate(t.mid(0, 4) + QLatin1Char('.') + t.mid(5, 2) + QLatin1Char('.') + t.mid(8, 2));
}

}  // namespace excelsalesrows

ExcelSalesImport::ExcelSalesImport(const QString &dataFolder, const QString &workFolder) : dataFolder_(dataFolder) {
    pard1_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportPard1"), excelsales::headerDef());
    pard2_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportPard2"), staging::lineDef());
    // One past the last invoice number found in the sales table: after 57 the window starts at 58.
    counter_ = int(documents::lastNumber({dataFolder_, QString::fromLatin1(ddf::pard1::table_), QString(), {},
                                          QString::fromLatin1(ddf::pard1::FaktNr)})) + 1;
}

ExcelSalesImport::~ExcelSalesImport() = default;

QString ExcelSalesImport::workFolder() const { return pard1_->folder(); }
QString ExcelSalesImport::headers() const { return pard1_->name(); }
QString ExcelSalesImport::lines() const { return pard2_->name(); }

// Works in stages: the inputs, then the service codes, then the whole sheet into memory, then the
// client and document lookups, and last the staging rows. A stop ends the click, while a bad row
// is only reported and the next one goes on.
ExcelSalesSelection ExcelSalesImport::AtrinktiButtonClick(const QString &path, const std::array<QString, 5> &services,
                                                          const QString &departmentText, core::WorkProgress *progress) {
    using namespace excelsales;
    using namespace excelsalesrows;
    using namespace staging;
    auto n = [](const char *name) { return QString::fromLatin1(name); };
    ExcelSalesSelection out;
    if (!QFileInfo(path).isFile()) {
        out.fileErrorCode = 22;
        return out;
    }
    if (services[0].trimmed().isEmpty()) {
        out.stops << QStringLiteral("Nurodykite prekės kodą!");
        return out;
    }
    if (departmentText.trimmed().isEmpty()) {
        out.stops << QStringLiteral("Nurodykite padalinį!");
        return out;
    }
    // Text that is no integer becomes -999, so it takes the same path as an unknown department.
    const int department = integerOr(departmentText, -999);
    {
        db::Table departments(dataFolder_, n(ddf::Padal::table_));
        departments.open(db::OpenMode::ReadOnly);
        if (!departments.findKey({department})) {
            out.stops << QStringLiteral("Klaidingas padalinio kodas!");
            return out;
        }
    }
    // The previous selection is dropped only after the path, first service code and department are
    // accepted. A stop after this point leaves both staging tables empty.
    pard1_->clear();
    pard2_->clear();
    // Numbers taken since the window opened are passed over.
    counter_ = std::max(counter_, int(documents::lastNumber({dataFolder_, n(ddf::pard1::table_), QString(), {},
                                                            n(ddf::pard1::FaktNr)})) + 1);
    std::array<ServiceSlot, 5> serviceSlots;
    // All the codes are checked before stopping, so one click shows every wrong one. A single
    // failure is enough to end the click before the workbook is opened.
    for (int k = 0; k < 5; ++k) {
        const ServiceCheck c = CheckService(dataFolder_, services[size_t(k)]);
        if (c.slot) serviceSlots[size_t(k)] = *c.slot;
        else out.stops << c.message;
    }
    if (!out.stops.isEmpty()) return out;

    excel::SheetCells sheet;
    try {
        const excel::WorkbookCells book = excel::ReadWorkbook(path);
        // The sheet is taken out by value because book ends with the try block while the cells are
        // still needed for the refusal texts below.
        sheet = *book.sheet(book.active);
    } catch (const excel::WorkbookReadError &e) {
        out.stops << path + QStringLiteral(": ") + e.reason();
        return out;
    }

    // The rows read whole first; then their clients and documents looked up
    // a few hundred keys per statement.
    struct Row {
        // One sheet row as read. An unset optional marks a cell that could not be read; it is
        // judged only in the staging loop, so reading goes on past bad cells.
        int row = 0, number = 0;
        QString code, name, comment, doc, dateText;
        std::optional<QString> date;
        std::array<std::optional<double>, 5> amounts;
        std::optional<double> vat, total;
    };
    QList<Row> rows;
    // Row 1 is skipped. A row without a company code is not kept, but its total still counts: if
    // that is empty or 0, reading ends there.
    for (int r = 2;; ++r) {
        const std::optional<double> total = cellNumber(sheet, r, 17);
        const QString code = sheet.text(r, 6).trimmed();
        if (!code.isEmpty()) {
            Row x;
            x.row = r;
            // The number is used up even if the row is refused later. With the counter at 58 and
            // the second of three rows refused, 58 and 60 are staged.
            x.number = counter_++;
            x.code = code;
            x.name = sheet.text(r, 7).trimmed();
            x.comment = sheet.text(r, 8).trimmed();
            x.doc = sheet.text(r, 9).trimmed();
            x.dateText = sheet.text(r, 10).trimmed();
            x.date = cellDate(x.dateText);
            for (int k = 0; k < 5; ++k) x.amounts[size_t(k)] = cellNumber(sheet, r, 11 + k);
            x.vat = cellNumber(sheet, r, 16);
            x.total = total;
            rows << x;
        }
        // The row whose total is 0 or empty is the last one read.
        if (total && std::fabs(*total) < 1e-12) break;
        // Bounds the loop when no zero or empty total has ended it.
        if (r > sheet.lastRow()) break;
    }
    // Each code and document goes into the lookups once, in sheet order, and empty documents are
    // left out.
    QVariantList codes, docs;
    {
        QSet<QString> seenCodes, seenDocs;
        for (const Row &x : std::as_const(rows)) {
            if (!seenCodes.contains(x.code)) {
                seenCodes.insert(x.code);
                codes << x.code;
            }
            if (!x.doc.isEmpty() && !seenDocs.contains(x.doc)) {
                seenDocs.insert(x.doc);
                docs << x.doc;
            }
        }
    }
    QHash<QString, int> clients;
    rowsByKeys(dataFolder_, n(ddf::Pirktiek::table_), n(ddf::Pirktiek::Ikodas),
               {n(ddf::Pirktiek::Ikodas), n(ddf::Pirktiek::Tpkodas)}, codes, [&](const db::Query &q) {
                   const QString c = q.value(0).toString().trimmed();
                   const int code = q.value(1).toInt();
                   // When several clients share a company code the lowest client number wins,
                   // whatever order the query returns: 12 and 7 give 7.
                   auto it = clients.find(c);
                   if (it == clients.end()) clients.insert(c, code);
                   else if (code < *it) *it = code;
               });
    QSet<QString> existing;
    rowsByKeys(dataFolder_, n(ddf::pard1::table_), n(ddf::pard1::DokumentoNr), {n(ddf::pard1::DokumentoNr)}, docs,
               [&](const db::Query &q) { existing.insert(q.value(0).toString()); });

    const QString debtor = core::companySettings().salesAccounts[0];
    QList<QVariantList> headers, lines;
    core::WorkProgressScope p(progress, QStringLiteral("Prašom palaukti - atrenku..."), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        p.step(i + 1);
        const Row &x = rows.at(i);
        // A row without a document number passes, since empty ones were not looked up. Forming
        // skips its own document check for them as well.
        if (existing.contains(x.doc)) {
            out.report.refused(x.row, QStringLiteral("Pardavimo faktūra jau yra: ") + x.doc);
            continue;
        }
        if (!x.date) {
            out.report.refused(x.row, QStringLiteral("Klaidinga data: ") + x.dateText);
            continue;
        }
        // Only the first bad cell is reported, going from K to O, then P, then Q: with M and P
        // both bad, bad is 13. From the check after this on, the optionals can be dereferenced.
        int bad = 0;  // the first column that is no number
        for (int k = 0; k < 5 && !bad; ++k)
            if (!x.amounts[size_t(k)]) bad = 11 + k;
        if (!bad && !x.vat) bad = 16;
        if (!bad && !x.total) bad = 17;
        if (bad) {
            out.report.refused(x.row, CellRefusal(x.row, bad, sheet.text(x.row, bad)));
            continue;
        }
        QVariantList h(hExtraCount);
        h[hFaktNr] = x.number;
        h[hData] = *x.date;
        h[hTpKodas] = clients.value(x.code, 0);
        h[hPavadinimas] = x.name.left(35);
        h[hDokumentoNr] = x.doc.left(15);
        h[hVkodas] = 0;
        h[hSuma] = h[hVSuma] = documents::round2(*x.total);
        h[hPVMSuma] = documents::round2(*x.vat);
        h[hFormuoti] = true;
        h[hKomentaras] = x.comment.left(100);
        h[hPkodas] = department;
        h[hBsask] = debtor;
        h[hVKursas] = 1.0;
        h[hSutartis] = 0;
        // Cut to the 20 characters that headerDef gives Ikodas. The client lookup above used the
        // full code.
        h[hIkodas] = x.code.left(20);
        headers << h;
        for (int k = 0; k < 5; ++k) {
            const double a = *x.amounts[size_t(k)];
            // Amounts under one cent make no line, so unused service columns leave nothing behind.
            // No VAT is passed, so each line gets it from its service's rate; column P goes only
            // into the staged header.
            if (std::fabs(a) > 0.009) lines << StageLine(serviceSlots[size_t(k)], x.number, department, a);
        }
        out.report.imported(x.row, QStringLiteral("Pardavimo faktūra atrinkta: ") + x.doc);
    }
    // Headers and lines are stored together after the loop, so refused rows appear in neither
    // table.
    pard1_->replace(headers);
    pard2_->replace(lines);
    out.staged = int(headers.size());
    return out;
}

excelsales::SalesForming ExcelSalesImport::DokumentuFormavBtnClick(const excelsales::FormingOptions &options) {
    excelsales::SalesForming f = excelsales::FormStagedSales(dataFolder_, *pard1_, *pard2_, options);
    // Moves the counter past the last number formed, which can lie beyond the staged ones: an
    // invoice staged as 58 but written as 61 makes the next number 62. With nothing formed the
    // counter stays.
    if (f.lastNumber > 0) counter_ = std::max(counter_, f.lastNumber + 1);
    return f;
}

}  // namespace exchange
