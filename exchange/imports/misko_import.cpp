/*
 * Gathers the lines of a semicolon-separated file into invoices by their number, stages them, and
 * then writes them as sales invoices without posting them to the ledger. The selection adds each
 * line's amounts to its invoice's header and drops an invoice whole when the numbers on one of its
 * lines cannot be read. The forming goes through the staged headers in the order of the file's
 * numbers and uses the shared formEach, clientForKey and InvoiceWriter, giving each invoice its
 * own transaction. Headers and lines are joined by the file's number throughout, and the invoice
 * number is taken only when the invoice is written.
 */
#include "exchange/imports/misko_import.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/numbering.h"
#include "documents/work_table.h"
#include "exchange/imports/staging_def.h"
#include "exchange/imports/text_records.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <tuple>

namespace exchange {

// Named, not anonymous: the unity batch holds the other imports' helpers.
namespace misko {

QString nm(const char *name) { return QString::fromLatin1(name); }

// Positions in a staged header row, in the same order as the fields of headerDef. Rows are filled
// and read by position alone, so a new field has to go into the same place in both lists.
enum H { hNr, hDokumentoNr, hData, hTpKodas, hPavadinimas, hVkodas, hSuma, hPVMSuma, hFormuoti, hKomentaras, hPkodas,
         hVSuma, hBsask, hVKursas, hAgentas, hIkodas, hPVMMokKodas, hKodoTekstas, hNaujas, hEilute, hCount };
// The same agreement holds between these positions and the fields of lineDef.
enum L { lNr, lDokumentoNr, lPrKodas, lKaina, lKiekis, lSuma, lPVM, lVKaina, lVSuma, lPkodas, lPVMSuma, lBsask,
         lPVMsask, lCount };

db::TableDef headerDef() {
    using T = db::FieldType;
    using documents::WorkField;
    return StagingDef({WorkField("Nr", T::AutoInc),          WorkField("DokumentoNr", T::Alpha, 15),
                       WorkField("Data", T::Date),           WorkField("TpKodas", T::Integer),
                       WorkField("Pavadinimas", T::Alpha, 35), WorkField("Vkodas", T::Short),
                       WorkField("Suma", T::Number),         WorkField("PVMSuma", T::Number),
                       WorkField("Formuoti", T::Logical),    WorkField("Komentaras", T::Alpha, 100),
                       WorkField("Pkodas", T::Short),        WorkField("VSuma", T::Number),
                       WorkField("Bsask", T::Alpha, 10),     WorkField("VKursas", T::Number),
                       WorkField("Agentas", T::Alpha, 35),
                       // A client the forming appends: its codes as the file gives them.
                       WorkField("Ikodas", T::Alpha, 20),    WorkField("PVMMokKodas", T::Alpha, 20),
                       WorkField("KodoTekstas", T::Alpha, 20), WorkField("Naujas", T::Logical),
                       WorkField("Eilute", T::Integer)});
}

db::TableDef lineDef() {
    using T = db::FieldType;
    using documents::WorkField;
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc),     WorkField("DokumentoNr", T::Alpha, 15), WorkField("PrKodas", T::Integer),
                WorkField("Kaina", T::Number),   WorkField("Kiekis", T::Number),         WorkField("Suma", T::Number),
                WorkField("PVM", T::Integer),    WorkField("VKaina", T::Number),         WorkField("VSuma", T::Number),
                WorkField("Pkodas", T::Short),   WorkField("PVMSuma", T::Number),        WorkField("Bsask", T::Alpha, 10),
                WorkField("PVMsask", T::Alpha, 10)};
    // The lines have no provisional invoice number, so the file's number is what they are indexed
    // by. Ignoring case matches the order in which the forming compares these numbers.
    db::IndexDef byNumber;
    byNumber.name = QStringLiteral("DokumentoNr");
    byNumber.fields = {QStringLiteral("DokumentoNr")};
    byNumber.caseInsensitive = true;
    d.indexes = {documents::WorkKey(), byNumber};
    return d;
}


}  // namespace misko

// MinkTakaImport uses the same table names with other columns, so the positions of one import do
// not fit rows staged by the other.
MiskoSkaitaImport::MiskoSkaitaImport(const QString &dataFolder, const QString &workFolder) : dataFolder_(dataFolder) {
    pard1_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportPard1"), misko::headerDef());
    pard2_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportPard2"), misko::lineDef());
}

MiskoSkaitaImport::~MiskoSkaitaImport() = default;

QString MiskoSkaitaImport::workFolder() const { return pard1_->folder(); }
QString MiskoSkaitaImport::invoices() const { return pard1_->name(); }
QString MiskoSkaitaImport::lines() const { return pard2_->name(); }

MiskoSkaitaSelection MiskoSkaitaImport::AtrinktiButtonClick(const QString &path, QChar sep) {
    using namespace misko;
    MiskoSkaitaSelection out;
    const TextFile file = readImportText(path);
    if (refusedFile(file, &out.fileErrorCode, &out.stop)) return out;
    // The earlier selection is dropped once the file has been accepted; a refused file returns
    // before this and leaves it in place.
    pard1_->replace({});
    pard2_->replace({});
    const core::CompanySettings &cs = core::companySettings();
    // Two cursors on the client table: clients searches by company code, while codes stays on the
    // primary index that newClientCode needs.
    db::Table clients(dataFolder_, nm(ddf::Pirktiek::table_)), codes(dataFolder_, nm(ddf::Pirktiek::table_)),
        goods(dataFolder_, nm(ddf::prekes::table_)), sales(dataFolder_, nm(ddf::pard1::table_));
    for (db::Table *t : {&clients, &codes, &goods, &sales}) t->open(db::OpenMode::ReadOnly);
    clients.setIndex(nm(ddf::Pirktiek::Ikodas));
    goods.setIndex(nm(ddf::prekes::Paieska));
    sales.setIndex(nm(ddf::pard1::DokumentoNr));
    // The departments and VAT rates, small tables, read once in table order.
    QList<QPair<int, QString>> departments;
    {
        db::Table t(dataFolder_, nm(ddf::Padal::table_));
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next())
            departments.append({int(t.field(nm(ddf::Padal::Kodas)).asInteger()), t.field(nm(ddf::Padal::Pava)).asString()});
    }
    // Only code and percent are kept, since these invoices are not posted and need no VAT account.
    QList<QPair<int, double>> rates;
    {
        db::Table t(dataFolder_, nm(ddf::pvm::table_));
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next())
            rates.append({int(t.field(nm(ddf::pvm::PVMKod)).asInteger()), t.field(nm(ddf::pvm::PVMPr1)).asFloat()});
    }
    QList<QVariantList> headers, lines;
    QHash<QString, int> byNumber;  // staged invoice of a file number
    const core::FileNumberRule amount = salesfile::commaAmount(sep, 3);
    // An invoice with a line that cannot be read is refused whole.
    QSet<QString> refusedNumbers;
    for (int i = 0; i < file.lines.size() && !out.report.stopped(); ++i) {
        const int lineNo = i + 1;
        const QStringList f = salesfile::closedFields(file.lines.at(i), QLatin1Char(';'));
        if (f.isEmpty()) continue;
        const QString number = fieldAt(f, 2);
        if (sales.findKey({number})) {
            out.report.refused(lineNo, QStringLiteral("Pardavimo faktūra jau yra: ") + number);
            continue;
        }
        core::FileLineNumbers numbers(lineNo);
        // Field 22, the VAT percent, is the last number read. The company code in 23 and the VAT
        // payer's code in 26 lie beyond the count, so a line is not refused for lacking them.
        numbers.needFields(int(f.size()), 22);
        const double quantity = numbers.read(13, fieldAt(f, 13), amount), price = numbers.read(14, fieldAt(f, 14), amount);
        double net = numbers.read(15, fieldAt(f, 15), amount), vat = numbers.read(16, fieldAt(f, 16), amount);
        const double percent = numbers.read(22, fieldAt(f, 22), amount);
        if (numbers.refused()) {
            out.report.refused(lineNo, numbers.refusal());
            // Cut to 15 like the staged DokumentoNr, because the set is compared with that column
            // after the loop. Other lines of the invoice may already be staged or may still
            // follow, so the removal has to wait until the whole file is read.
            refusedNumbers.insert(number.left(15));
            continue;
        }
        // Passed over without a report and without marking the invoice, so its other lines still
        // count.
        if (std::fabs(quantity) < 0.009 || std::fabs(price) < 0.009 || std::fabs(net) < 0.009) continue;
        const std::optional<QString> date = readDate(fieldAt(f, 1));
        if (!date) {
            out.report.refused(lineNo, QStringLiteral("Klaidinga data: ") + number);
            continue;
        }
        const QString deptText = fieldAt(f, 18);
        int department = 0;
        double readCode = 0;
        const bool numeric = core::ReadFileField(deptText, core::FileNumberRule::whole(), &readCode);
        const int deptCode = int(readCode);
        if (numeric) {
            // A code that is not among the departments is reported, but the line goes on with
            // department 0.
            const bool known = std::any_of(departments.cbegin(), departments.cend(),
                                           [deptCode](const QPair<int, QString> &d) { return d.first == deptCode; });
            if (known) department = deptCode;
            else out.report.refused(lineNo, QStringLiteral("Klaidingas padalinys: ") + deptText);
        } else if (!deptText.isEmpty()) {
            // A text takes the first department, in table order, whose name contains it with the
            // same case. If none does, the department stays 0 without a report.
            for (const auto &[code, name] : std::as_const(departments))
                if (name.contains(deptText, Qt::CaseSensitive)) {
                    department = code;
                    break;
                }
        }
        const QString search = fieldAt(f, 19);
        if (search.isEmpty() || !goods.findKey({search})) {
            out.report.refused(lineNo, QStringLiteral("Klaidinga prekė: ") + search);
            continue;
        }
        const int goodsCode = int(goods.field(nm(ddf::prekes::PrKodas)).asInteger());
        int vatCode = 0;
        if (std::fabs(vat) > 0.009) {
            // Compared as text with two decimals, so 21 in the file and 21.0 in the table are both
            // "21.00". Without a match the code stays 0 and the VAT amount is kept.
            const QString wanted = QString::number(percent, 'f', 2);
            for (const auto &[code, rate] : std::as_const(rates))
                if (rate != 0 && QString::number(rate, 'f', 2) == wanted) {
                    vatCode = code;
                    break;
                }
        }
        // Rounded before being added, so the header's totals are sums of the very amounts its
        // lines store.
        net = documents::round2(net);
        vat = documents::round2(vat);
        // Only the first staged line of a number makes the header, so the date, department, client
        // and report line of the invoice come from it. Later lines add their amounts and keep
        // their own department.
        if (!byNumber.contains(number)) {
            const QString company = fieldAt(f, 23);
            QVariantList h(hCount);
            h[hDokumentoNr] = number.left(15);
            h[hData] = *date;
            h[hVkodas] = 0;
            h[hPkodas] = department;
            h[hVKursas] = 1.0;
            h[hFormuoti] = true;
            // Start at zero because each line, the first included, is added further down.
            h[hSuma] = h[hPVMSuma] = h[hVSuma] = 0.0;
            h[hEilute] = lineNo;
            QString debit;
            if (!company.isEmpty() && clients.findKey({company})) {
                h[hTpKodas] = clients.field(nm(ddf::Pirktiek::Tpkodas)).asInteger();
                h[hPavadinimas] = clients.field(nm(ddf::Pirktiek::TPav)).asString().left(35);
                debit = clients.field(nm(ddf::Pirktiek::Ksask1)).asString();
                h[hNaujas] = false;
            } else {
                h[hTpKodas] = salesfile::newClientCode(codes, fieldAt(f, 9), true);  // proposed; taken when formed
                h[hPavadinimas] = fieldAt(f, 10).left(35);
                h[hIkodas] = company.left(20);
                h[hPVMMokKodas] = fieldAt(f, 26).left(20);
                // Kept as the file gives it, so that the forming can choose the code again from
                // the same text.
                h[hKodoTekstas] = fieldAt(f, 9).left(20);
                h[hNaujas] = true;
            }
            if (debit.trimmed().isEmpty()) debit = cs.salesAccounts[0];
            h[hBsask] = debit;
            byNumber.insert(number, int(headers.size()));
            headers << h;
        }
        // Fetched after a possible append, since growing the list could leave an earlier reference
        // dangling.
        QVariantList &h = headers[byNumber.value(number)];
        // Lines of 10.00 with VAT 2.10 and 20.00 with VAT 4.20 bring the sum to 12.10 and then
        // 36.30, with VAT of 6.30. Rounding after each addition keeps binary remainders from
        // piling up.
        h[hSuma] = documents::round2(h[hSuma].toDouble() + net + vat);
        h[hPVMSuma] = documents::round2(h[hPVMSuma].toDouble() + vat);
        h[hVSuma] = documents::round2(h[hVSuma].toDouble() + net + vat);
        QVariantList l(lCount);
        l[lDokumentoNr] = number.left(15);
        l[lPrKodas] = goodsCode;
        l[lKaina] = l[lVKaina] = core::RoundToDecimals(cs.company.Pirk_Kain, price);
        l[lKiekis] = core::RoundToDecimals(cs.company.Pr_Kiek, quantity);
        l[lSuma] = l[lVSuma] = net;
        l[lPVM] = vatCode;
        l[lPkodas] = department;
        l[lPVMSuma] = vat;
        lines << l;
    }
    // A stopped report returns with both staging tables still empty.
    if (out.report.stopInto(out.stop)) return out;
    if (!refusedNumbers.isEmpty()) {
        // If the second of three lines is unreadable, that one has been reported and the other two
        // are staged by now; they go here, and the header goes below with a report under the first
        // staged line.
        lines.removeIf([&](const QVariantList &l) { return refusedNumbers.contains(l[lDokumentoNr].toString()); });
        // Goes backwards so that removeAt does not shift the headers still to be looked at.
        for (qsizetype i = headers.size() - 1; i >= 0; --i) {
            if (!refusedNumbers.contains(headers.at(i)[hDokumentoNr].toString())) continue;
            out.report.refused(headers.at(i)[hEilute].toInt(), QStringLiteral("Faktūra %1 atmesta: kita jos eilutė klaidinga")
                                                                    .arg(headers.at(i)[hDokumentoNr].toString()));
            headers.removeAt(i);
        }
    }
    pard1_->replace(headers);
    pard2_->replace(lines);
    out.staged = int(headers.size());
    return out;
}

salesfile::Forming MiskoSkaitaImport::IplaukuFormavBtnClick(const QString &pdbPath, core::WorkProgress *progress,
                                                            const std::function<void(int)> &beforeCommit) {
    using namespace misko;
    salesfile::Forming out;
    QList<QVariantList> headers = pard1_->rows();
    QHash<QString, QList<QVariantList>> byNumber;
    for (const QVariantList &l : pard2_->rows()) byNumber[l[lDokumentoNr].toString()] << l;
    // In the order of the file's numbers.
    QList<int> order = salesfile::tableOrder(headers.size());
    // Sorts positions and not the headers, so the staging table keeps its order. The comparison is
    // by text, which puts "A10" before "A9"; equal numbers stay in table order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return headers.at(a)[hDokumentoNr].toString().compare(headers.at(b)[hDokumentoNr].toString(),
                                                              Qt::CaseInsensitive) < 0;
    });
    salesfile::InvoiceWriter writer(dataFolder_);
    const documents::NumberSeries series{dataFolder_, nm(ddf::pard1::table_), QString(), {}, nm(ddf::pard1::FaktNr)};
    bool newClients = false;
    salesfile::formEach(
        out, pdbPath, progress, QStringLiteral("Prašom palaukti - formuoju pardavimus..."), order,
        [&](int i) -> std::optional<salesfile::FormItem> {
            if (!headers.at(i)[hFormuoti].toBool()) return std::nullopt;
            return salesfile::FormItem{headers.at(i)[hEilute].toInt(), headers.at(i)[hDokumentoNr].toString()};
        },
        QStringLiteral("Pardavimo faktūra jau yra: "),
        [&](int i) {
            const QVariantList &h = headers.at(i);
            salesfile::Invoice inv;
            inv.documentNo = h[hDokumentoNr].toString();
            // Looked up again inside the transaction, as the invoice may have been entered since
            // the selection; 0 has formEach refuse it.
            if (salesfile::salesDocumentThere(dataFolder_, inv.documentNo)) return 0;
            inv.client = h[hTpKodas].toInt();
            inv.name = h[hPavadinimas].toString();
            if (h[hNaujas].toBool()) {
                bool appended = false;
                // The company code is the key by which later invoices find a client appended here,
                // while the separate code text only proposes the number of the new row.
                inv.client = salesfile::clientForKey(dataFolder_, ddf::Pirktiek::Ikodas, h[hIkodas].toString(),
                                                     h[hKodoTekstas].toString(), true,
                                                     {{nm(ddf::Pirktiek::TPav), inv.name},
                                                      {nm(ddf::Pirktiek::PVMMokKodas), h[hPVMMokKodas]}},
                                                     &appended);
                newClients = newClients || appended;
            }
            // Taken inside each transaction, after the earlier invoices of the run are committed,
            // so the numbers follow the sorted order: after 500 come 501 and 502 if both are free.
            // An invoice refused or rolled back uses up none.
            inv.number = salesfile::freeSalesNumber(dataFolder_, int(documents::lastNumber(series)) + 1);
            inv.date = h[hData].toString();
            inv.buyerAccount = h[hBsask].toString();
            inv.department = h[hPkodas].toInt();
            inv.currency = h[hVkodas].toInt();
            inv.rate = h[hVKursas].toDouble();
            inv.sum = h[hSuma].toDouble();
            inv.currencySum = h[hVSuma].toDouble();
            inv.vat = h[hPVMSuma].toDouble();
            // confirmed and posted stay false, so the writer makes only the pard1 and pard2 rows,
            // and the lines need no accounts.
            QList<salesfile::InvoiceLine> lines;
            for (const QVariantList &l : byNumber.value(inv.documentNo)) {
                salesfile::InvoiceLine x;
                x.goods = l[lPrKodas].toInt();
                x.quantity = l[lKiekis].toDouble();
                x.price = l[lKaina].toDouble();
                x.currencyPrice = l[lVKaina].toDouble();
                x.sum = l[lSuma].toDouble();
                x.currencySum = l[lVSuma].toDouble();
                x.vat = l[lPVMSuma].toDouble();
                x.vatCode = l[lPVM].toInt();
                x.department = l[lPkodas].toInt();
                lines << x;
            }
            writer.write(inv, lines);
            // Should the commit fail, Naujas is still true for a new client and the next run
            // settles the client again.
            headers[i][hTpKodas] = inv.client;
            return inv.number;
        },
        [&](int i, int) {
            // The number given is not kept, as the staged header has no column for it. With
            // Formuoti off the invoice is passed over in another run.
            headers[i][hNaujas] = false;
            headers[i][hFormuoti] = false;
        },
        beforeCommit);
    // Also reached after a cancel, so the invoices formed before it are marked and the rest can
    // still be formed.
    pard1_->replace(headers);
    if (newClients) core::noteTableWritten(nm(ddf::Pirktiek::table_));
    if (out.formed)
        for (const char *t : {ddf::pard1::table_, ddf::pard2::table_}) core::noteTableWritten(nm(t));
    return out;
}

}  // namespace exchange
