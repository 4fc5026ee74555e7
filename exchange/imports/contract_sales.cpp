/*
 * Adds up a workbook sheet's rows by contract and stages one sales invoice with one service line
 * for each contract that passes the checks, then has the staged invoices written.
 * AtrinktiButtonClick does the reading, the lookups and the numbering; DokumentuFormavBtnClick
 * hands the staging tables to the shared forming code and raises the stored document numbers. The
 * two share those tables, counter_ and series_, so a selection has to come before the forming.
 * Invoice numbers and document numbers run separately: the former follow the invoice table, the
 * latter the series in the parameter table.
 */
#include "exchange/imports/contract_sales.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/numbering.h"
#include "documents/work_table.h"
#include "exchange/imports/import_writer.h"
#include "exchange/imports/lotus_import.h"
#include "exchange/imports/staging_def.h"
#include "exchange/imports/text_records.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/excel/workbook_reader.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <cmath>
#include <optional>

namespace exchange {

// Named, not anonymous: the unity batch holds the other imports' helpers.
namespace contractsales {

QString cn(const char *name) { return QString::fromLatin1(name); }

// Key of the parameter row that holds the series in Lauk1, the number's length in Pav2 and the
// last number used in Lauk2.
constexpr int kNumberingRow = 106;
constexpr int kFirstRow = 13;

// Positions of the values in a contractDef() row, so the order must stay that of its fields. cNr
// is left unset, the field being an AutoInc.
enum C { cNr, cSutNumeris, cSutPunktas, cSumaBePVM, cPVMSuma, cCount };

db::TableDef contractDef() {
    using T = db::FieldType;
    using documents::WorkField;
    return StagingDef({WorkField("Nr", T::AutoInc), WorkField("SutNumeris", T::Alpha, 15), WorkField("SutPunktas", T::Alpha, 15),
                       WorkField("SumaBePVM", T::Number), WorkField("PVMSuma", T::Number)});
}

// A contract's version of sutart1.db as the import reads it.
struct Version {
    int number = 0, change = 0, client = 0;
    QString from;  // NuoData; empty for the first version
};

// The version valid on the date: the newest starting on or before it; when
// none has started, the first one.
const Version *validOn(const QList<Version> &versions, const QString &date) {
    // Dates are compared as text, so both sides need one format that sorts by time. With versions
    // from "", "2024-03-01" and "2024-06-01", the date 2024-04-15 passes over the June one and
    // picks March. An empty start sorts lowest and loses to any dated version that has started; on
    // equal starts the higher change wins. The result points into the given list and is null when
    // that list is empty.
    const Version *best = nullptr, *first = nullptr;
    for (const Version &v : versions) {
        if (!first || v.change < first->change) first = &v;
        if (!v.from.isEmpty() && v.from > date) continue;
        if (!best || v.from > best->from || (v.from == best->from && v.change > best->change)) best = &v;
    }
    return best ? best : first;
}

// 42 at length 5 gives "00042"; a number longer than the length is kept whole, not cut.
QString padded(qint64 number, int length) {
    return QString::number(number).rightJustified(length, QLatin1Char('0'));
}

}  // namespace contractsales

// The position in the list is the month's number, which is why it opens with an empty entry.
// AtrinktiButtonClick takes an empty month as the workbook's active sheet.
QStringList contractSalesMonths() {
    return {QString(),
            QStringLiteral("sausis"),
            QStringLiteral("vasaris"),
            QStringLiteral("kovas"),
            QStringLiteral("balandis"),
            QStringLiteral("gegužė"),
            QStringLiteral("birželis"),
            QStringLiteral("liepa"),
            QStringLiteral("rugpjūtis"),
            QStringLiteral("rugsėjis"),
            QStringLiteral("spalis"),
            QStringLiteral("lapkritis"),
            QStringLiteral("gruodis")};
}

SalesDocumentNumbering salesDocumentNumbering(const QString &folder) {
    using namespace contractsales;
    SalesDocumentNumbering out;
    db::Table p(folder, cn(ddf::param::table_));
    p.open(db::OpenMode::ReadOnly);
    if (!p.findKey({kNumberingRow})) return out;
    const QString last = p.field(cn(ddf::param::Lauk2)).asString().trimmed();
    if (last.isEmpty()) return out;
    bool ok = false;
    const int length = p.field(cn(ddf::param::Pav2)).asString().trimmed().toInt(&ok);
    // An unreadable or non-positive length becomes 1, which means no padding; 0 would make
    // AtrinktiButtonClick count the digits of the typed text instead.
    out.length = ok && length > 0 ? length : 1;
    out.series = p.field(cn(ddf::param::Lauk1)).asString().trimmed();
    // Series "AB", length 5 and last number "41" propose "AB00042".
    out.proposed = out.series + padded(integerOrZero(last) + 1, out.length);
    return out;
}

ContractSalesImport::ContractSalesImport(const QString &dataFolder, const QString &workFolder) : dataFolder_(dataFolder) {
    pard1_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportPard1"), excelsales::headerDef());
    pard2_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportPard2"), staging::lineDef());
    sutart_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportSutart"), contractsales::contractDef());
    counter_ = int(documents::lastNumber({dataFolder_, contractsales::cn(ddf::pard1::table_), QString(), {},
                                          contractsales::cn(ddf::pard1::FaktNr)})) + 1;
}

ContractSalesImport::~ContractSalesImport() = default;

QString ContractSalesImport::workFolder() const { return pard1_->folder(); }
QString ContractSalesImport::headers() const { return pard1_->name(); }
QString ContractSalesImport::contracts() const { return sutart_->name(); }

ContractSalesSelection ContractSalesImport::AtrinktiButtonClick(const ContractSalesInput &in, core::WorkProgress *progress) {
    using namespace contractsales;
    using namespace staging;
    using namespace excelsales;
    ContractSalesSelection out;
    // Set before the checks, so that a stop also returns the number the window is to show.
    out.counter = counter_;
    if (!QFileInfo(in.path).isFile()) {
        out.fileErrorCode = 22;
        return out;
    }
    if (in.service.trimmed().isEmpty()) {
        out.stops << QStringLiteral("Nurodykite prekės kodą!");
        return out;
    }
    if (in.department.trimmed().isEmpty()) {
        out.stops << QStringLiteral("Nurodykite padalinį!");
        return out;
    }
    const int department = integerOr(in.department, -999);
    {
        db::Table departments(dataFolder_, cn(ddf::Padal::table_));
        departments.open(db::OpenMode::ReadOnly);
        if (!departments.findKey({department})) {
            out.stops << QStringLiteral("Klaidingas padalinio kodas!");
            return out;
        }
    }
    const std::optional<QString> date = readDate(in.date.trimmed());
    if (!date) {
        out.stops << QStringLiteral("Klaidinga data: ") + in.date.trimmed();
        return out;
    }
    // The document number: the series, then a number of the series' length
    // (of the digits the text ends with when no length is set).
    const SalesDocumentNumbering numbering = salesDocumentNumbering(dataFolder_);
    const QString docText = in.documentNumber.trimmed();
    int length = numbering.length;
    if (length == 0) {
        while (length < docText.size() && docText.at(docText.size() - 1 - length).isDigit()) ++length;
    }
    QString series;
    qint64 docNumber = -1;
    {
        // "AB00042" at length 5 splits into the series "AB" and the number 42. A text no longer
        // than the length is all number, with an empty series. Anything but digits in the number's
        // part leaves docNumber at -1 and stops the selection.
        const QString digits = docText.size() > length ? docText.right(length) : docText;
        series = docText.size() > length ? docText.left(docText.size() - length) : QString();
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        if (length > 0 && ok && n >= 0) docNumber = n;
    }
    if (docNumber < 0) {
        out.stops << QStringLiteral("Dokumento numerio pabaigoje nėra numerio (\"Dokumento Nr.\"): ") + docText;
        return out;
    }
    // A stop above this point leaves the previous selection staged; a stop below it leaves no
    // invoices staged.
    pard1_->clear();
    pard2_->clear();
    sutart_->clear();

    excel::SheetCells sheet;
    try {
        const excel::WorkbookCells book = excel::ReadWorkbook(in.path);
        const QString month = in.month.trimmed();
        const excel::SheetCells *chosen = month.isEmpty() ? book.sheet(book.active) : book.sheet(month);
        if (!chosen) {
            out.stops << QStringLiteral("Darbo knygoje nėra lapo: ") + month;
            return out;
        }
        // Copied, because the workbook itself is gone once the try block ends.
        sheet = *chosen;
    } catch (const excel::WorkbookReadError &e) {
        out.stops << in.path + QStringLiteral(": ") + e.reason();
        return out;
    }

    // The sums per contract, the point of its first row read.
    QMap<QString, QVariantList> sums;
    QSet<QString> refused;  // a contract with a row that cannot be read
    for (int r = kFirstRow;; ++r) {
        double read = 0;
        const bool whole = core::ReadFileField(sheet.text(r, 1), core::FileNumberRule::whole(), &read);
        const int mark = int(read);
        const QString contract = sheet.text(r, 3).trimmed();
        if (!contract.isEmpty()) {
            const std::optional<double> net = CellNumber(sheet.text(r, 6));
            if (!net) {
                out.report.refused(r, CellRefusal(r, 6, sheet.text(r, 6)));
                refused.insert(contract.left(15));
            } else if (std::fabs(*net) > 0.009) {
                // Reached when the net sum is at least about a cent either way; a row with a zero
                // net is passed over with its gross unread. Negative rows count and lower the
                // contract's total.
                const std::optional<double> gross = CellNumber(sheet.text(r, 7));
                if (!gross) {
                    out.report.refused(r, CellRefusal(r, 7, sheet.text(r, 7)));
                    refused.insert(contract.left(15));
                } else {
                    // The key is cut to 15 characters, the width of SutNumeris, here and in the
                    // refused set alike, or removing the refused contracts below would miss them.
                    QVariantList &c = sums[contract.left(15)];
                    if (c.isEmpty()) {
                        c = QVariantList(cCount);
                        c[cSutNumeris] = contract.left(15);
                        c[cSutPunktas] = sheet.text(r, 5).trimmed().left(15);
                        c[cSumaBePVM] = 0.0;
                        c[cPVMSuma] = 0.0;
                    }
                    c[cSumaBePVM] = c[cSumaBePVM].toDouble() + *net;
                    // VAT is the gross less the net: rows of 100 / 121 and 50 / 60.50 add up to
                    // net 150 and VAT 31.50. Rounding waits until the invoice is formed, so row
                    // differences do not pile up.
                    c[cPVMSuma] = c[cPVMSuma].toDouble() + (*gross - *net);
                }
            }
        }
        // The row whose A is 0, empty or no whole number is the last one read.
        if (!whole || mark == 0 || r > sheet.lastRow()) break;
    }
    // Its invoice would be formed from the other rows: the contract is refused whole.
    for (const QString &contract : std::as_const(refused)) sums.remove(contract);
    sutart_->replace(sums.values());

    // Checked after the sheet was read, so a stop here still returns the refusals of its rows.
    const ServiceCheck service = CheckService(dataFolder_, in.service, true);
    if (!service.slot) {
        out.stops << service.message;
        return out;
    }

    // The start number.
    const documents::NumberSeries invoices{dataFolder_, cn(ddf::pard1::table_), QString(), {}, cn(ddf::pard1::FaktNr)};
    const int last = int(documents::lastNumber(invoices));
    bool typed = false;
    const int start = in.startNumber.trimmed().toInt(&typed);
    // With 200 as the last number, a free 150 is taken as typed, a used 180 gives a notice and
    // 201, and an empty or unreadable text gives 201 without a notice.
    if (!typed || start < 1) {
        counter_ = last + 1;
    } else if (documents::numberTaken(invoices, start)) {
        out.notices << QStringLiteral("Pradinis faktūros numeris:") + QString::number(start) + QStringLiteral(" jau yra");
        counter_ = last + 1;
    } else {
        counter_ = start;
    }
    // The numbers already used among those the contracts may take.
    QSet<int> used;
    // A start above the last number cannot meet a used one. Otherwise one candidate per contract
    // is enough: start 150 with three contracts looks up 150, 151 and 152.
    if (counter_ <= last) {
        QVariantList candidates;
        for (int n = counter_; n < counter_ + sums.size() && n <= last; ++n) candidates << n;
        rowsByKeys(dataFolder_, cn(ddf::pard1::table_), cn(ddf::pard1::FaktNr), {cn(ddf::pard1::FaktNr)}, candidates,
                   [&](const db::Query &q) { used.insert(q.value(0).toInt()); });
    }

    // The contracts' versions and their clients, a few hundred per statement.
    QVariantList numbers;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) numbers << it.key();
    QHash<QString, QList<Version>> versions;
    rowsByKeys(dataFolder_, cn(ddf::sutart1::table_), cn(ddf::sutart1::SutNumeris),
               {cn(ddf::sutart1::SutNumeris), cn(ddf::sutart1::PirkPard), cn(ddf::sutart1::Numeris),
                cn(ddf::sutart1::Pakeitimas), cn(ddf::sutart1::Klientas), cn(ddf::sutart1::NuoData)},
               numbers, [&](const db::Query &q) {
                   if (q.value(1).toInt() != 0) return;  // sales contracts only
                   versions[q.value(0).toString().trimmed()].append(
                       {q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(), q.value(5).toString().trimmed()});
               });
    // The clients of all the versions are gathered, not just of the valid ones, so that one
    // batched lookup serves the whole loop below; the set keeps repeated codes out of it.
    QVariantList clientCodes;
    {
        QSet<int> seen;
        for (const QList<Version> &vs : std::as_const(versions))
            for (const Version &v : vs)
                if (!seen.contains(v.client)) {
                    seen.insert(v.client);
                    clientCodes << v.client;
                }
    }
    struct Client {
        QString name, account;
    };
    QHash<int, Client> clients;
    rowsByKeys(dataFolder_, cn(ddf::Pirktiek::table_), cn(ddf::Pirktiek::Tpkodas),
               {cn(ddf::Pirktiek::Tpkodas), cn(ddf::Pirktiek::TPav), cn(ddf::Pirktiek::Ksask1)}, clientCodes,
               [&](const db::Query &q) {
                   clients.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString().trimmed()});
               });
    db::Table accounts(dataFolder_, cn(ddf::SASK::table_));
    accounts.open(db::OpenMode::ReadOnly);
    QHash<QString, bool> known;
    // Answers are remembered, misses included, so an account shared by many clients is looked up
    // once. An empty or unknown account makes the invoice fall back to the company's sales account
    // below.
    auto account = [&](const QString &a) {
        if (a.isEmpty()) return false;
        auto it = known.constFind(a);
        if (it != known.cend()) return *it;
        const bool found = accounts.findKey({a});
        known.insert(a, found);
        return found;
    };
    const QString debtor = core::companySettings().salesAccounts[0];

    QList<QVariantList> headers, lines;
    core::WorkProgressScope p(progress, QStringLiteral("Prašom palaukti - atrenku..."), sums.size());
    int i = 0;
    // The map is walked in the order of its keys, so both kinds of numbers are given out by
    // contract number, not by sheet row.
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        p.step(++i);
        const QString contract = it.key();
        const QVariantList &s = it.value();
        const auto found = versions.constFind(contract);
        if (found == versions.cend() || found->isEmpty()) {
            out.report.refused(0, QStringLiteral("Nėra sutarties: ") + contract);
            continue;
        }
        // Safe to dereference, since validOn() gives null for an empty list only and that was
        // refused above.
        const Version &v = *validOn(*found, *date);
        const auto client = clients.constFind(v.client);
        if (client == clients.cend()) {
            out.report.refused(0, QStringLiteral("Kodo ") + QString::number(v.client) + QStringLiteral(" nėra žodynuose!"));
            continue;
        }
        const QString buyerAccount = account(client->account) ? client->account : debtor;
        // Taken after the refusals, so a refused contract uses up neither a document number nor an
        // invoice number and leaves no gap.
        const QString doc = series + padded(docNumber, length);
        ++docNumber;
        // The total is formed from the two rounded parts, so it agrees with them: 100.004 and
        // 21.004 give 100.00 + 21.00 = 121.00, where rounding their raw sum would give 121.01.
        const double net = documents::round2(s[cSumaBePVM].toDouble());
        const double vat = documents::round2(s[cPVMSuma].toDouble());
        QVariantList h(hExtraCount);
        h[hFaktNr] = counter_;
        h[hData] = *date;
        h[hTpKodas] = v.client;
        h[hPavadinimas] = client->name.left(35);
        h[hDokumentoNr] = doc.left(15);
        h[hVkodas] = 0;
        h[hSuma] = h[hVSuma] = documents::round2(net + vat);
        h[hPVMSuma] = vat;
        h[hFormuoti] = true;
        h[hKomentaras] = (QStringLiteral("Pagal sutarties nr.") + contract + QStringLiteral("  punktą: ") +
                          s[cSutPunktas].toString()).left(100);
        h[hPkodas] = department;
        h[hBsask] = buyerAccount;
        h[hVKursas] = 1.0;
        h[hSutartis] = v.number;
        h[hIkodas] = QString();
        headers << h;
        // The line carries the same counter_ as its header, which is what ties them together, so
        // it must be staged before the counter moves on.
        lines << StageLine(*service.slot, counter_, department, net, vat);
        out.report.imported(0, QStringLiteral("Sutartis %1: %2").arg(contract, doc));
        ++counter_;
        // On meeting a used number the rest go past the last invoice instead of into the next gap:
        // from 150 with 151 used and 200 last, the second contract gets 201.
        if (used.contains(counter_)) counter_ = last + 1;
    }
    pard1_->replace(headers);
    pard2_->replace(lines);
    // Kept together with the tables just filled, because the forming later cuts this series off
    // the staged document numbers.
    series_ = series;
    length_ = length;
    out.staged = int(headers.size());
    // Returns the first staged invoice's number, while counter_ itself already stands past the
    // last one.
    out.counter = headers.isEmpty() ? counter_ : headers.first()[hFaktNr].toInt();
    return out;
}

excelsales::SalesForming ContractSalesImport::DokumentuFormavBtnClick(const excelsales::FormingOptions &options) {
    using namespace contractsales;
    // A copy, so that alsoWrite can be wrapped without touching the caller's options; the caller's
    // own hook is captured and still runs, last.
    excelsales::FormingOptions o = options;
    const QString series = series_;
    const QString folder = dataFolder_;
    // The series' last numbers rise with each invoice, in its transaction.
    o.alsoWrite = [series, folder, next = options.alsoWrite](const QVariantList &h) {
        const QString doc = h[staging::hDokumentoNr].toString();
        bool ok = false;
        // "AB00043" with the series "AB" reads as 43. A document number that is not the series
        // followed by a number leaves both stored numbers as they are.
        const qint64 n = doc.mid(series.size()).toLongLong(&ok);
        if (ok && doc.startsWith(series)) {
            db::Table p(folder, cn(ddf::param::table_));
            p.open();
            // Raised only when the row still holds this series, as another one may have been typed
            // in the window, and only upwards, so a lower number never sets it back.
            if (p.findKey({kNumberingRow}) && p.field(cn(ddf::param::Lauk1)).asString().trimmed() == series &&
                integerOrZero(p.field(cn(ddf::param::Lauk2)).asString()) < n) {
                db::EditGuard e(p, db::EditGuard::Start::Edit);
                p.field(cn(ddf::param::Lauk2)).setValue(QString::number(n));
                e.post();
            }
            db::Table d(folder, cn(ddf::DokumentNr::table_));
            d.open();
            // The series' own row in this table follows the same upward rule; a series without a
            // row gets none.
            if (d.findKey({series}) && d.field(cn(ddf::DokumentNr::Numeris)).asInteger() < n) {
                db::EditGuard e(d, db::EditGuard::Start::Edit);
                d.field(cn(ddf::DokumentNr::Numeris)).setValue(n);
                e.post();
            }
        }
        if (next) next(h);
    };
    excelsales::SalesForming f = excelsales::FormStagedSales(dataFolder_, *pard1_, *pard2_, o);
    // The maximum keeps the counter from falling back when the last number written is below the
    // one it already reached.
    if (f.lastNumber > 0) counter_ = std::max(counter_, f.lastNumber + 1);
    return f;
}

}  // namespace exchange
