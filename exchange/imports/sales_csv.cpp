/*
 * Turns a semicolon-separated sales file into invoices in memory, then writes them as sales
 * documents. ImportSalesCsv first parses and checks every line it can, gathering refusals in the
 * report, and returns before any write when one was refused. It then numbers the invoices, finds
 * or adds their clients and appends lines and headers under a single DocumentSave. The list
 * out.invoices links the two halves: its last entry is the current invoice while parsing, and
 * forming fills in the numbers. The series helpers supply the printed document number, which runs
 * apart from the internal invoice number.
 */
#include "exchange/imports/sales_csv.h"

#include "core/error_messages.h"
#include "core/text_helpers.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/rounding.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "exchange/imports/import_writer.h"
#include "exchange/imports/text_records.h"
#include "platform/db/table.h"

#include <QHash>

namespace exchange {

namespace {

QString salesCsvName(const char *name) { return QString::fromLatin1(name); }

// Key of the param record that holds the document series; readSeries and the write-back after
// forming must use the same one.
constexpr int kSeriesParam = 106;

// An empty last means the series keeps no running number, and documents then take the internal
// invoice number. The defaults stand when the param record is not there.
struct Series {
    bool present = false;
    QString series, last;
    int length = 1;
};

// Takes the series text from Lauk1, the last number from Lauk2 and the width from Pav2. Lauk1 is
// kept untrimmed because the write-back compares it with the record exactly as stored.
Series readSeries(const QString &folder) {
    Series s;
    db::Table t(folder, salesCsvName(ddf::param::table_));
    t.open();
    if (!t.findKey({kSeriesParam})) return s;
    s.present = true;
    s.series = t.field(salesCsvName(ddf::param::Lauk1)).asString();
    s.last = t.field(salesCsvName(ddf::param::Lauk2)).asString().trimmed();
    bool ok = false;
    const int len = t.field(salesCsvName(ddf::param::Pav2)).asString().trimmed().toInt(&ok);
    // Without a last number the width falls to 1, so the invoice number used in its place gets no
    // leading zeros.
    s.length = ok && len > 0 && !s.last.isEmpty() ? len : 1;
    return s;
}

}  // namespace

// Padding only widens and never cuts: "9999" with length 4 gives "10000". A length below 1 counts
// as 1.
QString nextSeriesNumber(const QString &last, int length, qint64 fallback) {
    const QString number = last.isEmpty() ? QString::number(fallback) : QString::number(last.toLongLong() + 1);
    return number.rightJustified(std::max(1, length), QLatin1Char('0'));
}

SalesCsvResult ImportSalesCsv(const QString &dataFolder, const QString &pdbPath, const QString &path,
                              const SalesCsvOptions &options) {
    SalesCsvResult out;
    // Text that is not a whole number reads as 0 in both. For the currency 0 means no conversion:
    // the rate lookup is skipped and rate and units stay at 1.
    const int currency = integerOrZero(options.currencyCodeText);
    const int vatCode = integerOrZero(options.vatCodeText);
    const TextFile file = readImportText(path);
    if (!file.error.isEmpty()) {
        // Either the code or the text is handed on, not both, so finishingCode and fileError do
        // not report the same failure twice.
        out.fileErrorCode = file.errorCode;
        out.fileError = file.errorCode ? QString() : file.error;
        return out;
    }
    // A blank code is accepted and written as 0 without a lookup. Anything typed must exist in the
    // table, and unreadable text is looked up as 0.
    if (!options.vatCodeText.trimmed().isEmpty()) {
        db::Table vat(dataFolder, salesCsvName(ddf::pvm::table_));
        vat.open();
        if (!vat.findKey({vatCode})) {
            out.fileError = QStringLiteral("Klaidingas PVM tarifo kodas");
            return out;
        }
    }
    db::Table goods(dataFolder, salesCsvName(ddf::prekes::table_));
    goods.open();
    // The file names goods by their search text, so findKey below must run on this index and not
    // on the goods code.
    goods.setIndex(salesCsvName(ddf::prekes::Paieska));
    // The first line is the heading (blank lines before it passed over).
    int heading = 0;
    while (heading < file.lines.size() && file.lines.at(heading).trimmed().isEmpty()) ++heading;
    double invoiceTotal = 0;  // the current invoice's lines in euro so far
    // Refused lines do not end the loop, so one run can report many of them; only a stopped report
    // does. lineNo counts from 1 and includes blank lines, to match the line a user sees in an
    // editor.
    for (int i = heading + 1; i < file.lines.size() && !out.report.stopped(); ++i) {
        const int lineNo = i + 1;
        if (file.lines.at(i).trimmed().isEmpty()) continue;
        const QStringList f = splitFields(file.lines.at(i), QLatin1Char(';'));
        const QString dateText = fieldAt(f, 1).trimmed();
        // Every line holds a goods line (fields 7 to 9); the numbers empty are 0.
        core::FileLineNumbers numbers(lineNo);
        const core::FileNumberRule number = core::FileNumberRule().zeroWhenEmpty();
        numbers.needFields(int(f.size()), 9);
        // A dated row opens an invoice and is also its first goods line, so after this block it
        // goes on into the line part below.
        if (!dateText.isEmpty()) {
            SalesCsvInvoice inv;
            inv.sourceLine = lineNo;
            const std::optional<QString> date = readDate(dateText);
            if (!date) {
                // No invoice is current: its lines are not read.
                out.report.refused(lineNo, QStringLiteral("Klaidinga data: ") + dateText);
                // An empty invoice with sourceLine -1 takes the place of the refused one. Without
                // it the undated rows that follow would be added to the previous, valid invoice.
                out.invoices << SalesCsvInvoice();
                out.invoices.last().sourceLine = -1;
                continue;
            }
            inv.date = *date;
            inv.companyCode = fieldAt(f, 2);
            inv.name = fieldAt(f, 3);
            inv.address = fieldAt(f, 4);
            inv.phone = fieldAt(f, 5);
            inv.email = fieldAt(f, 6);
            // The invoice sum of the file is only kept with the invoice; the totals written to the
            // header are added up from the lines.
            inv.sum = numbers.read(10, fieldAt(f, 10), number);
            if (numbers.refused()) {
                out.report.refused(lineNo, numbers.refusal());
                out.invoices << SalesCsvInvoice();
                out.invoices.last().sourceLine = -1;
                continue;
            }
            if (currency != 0) {
                // A missing lookup function and a lookup without an answer are treated alike: the
                // invoice is refused.
                const auto r = options.rate ? options.rate(currency, inv.date) : std::nullopt;
                if (!r) {
                    out.report.refused(lineNo, QStringLiteral("Nenurodytas valiutos kursas: ") + inv.date);
                    out.invoices << SalesCsvInvoice();
                    out.invoices.last().sourceLine = -1;
                    continue;
                }
                inv.rate = r->first;
                // Units divide every euro amount further down, so they must not be 0.
                inv.units = std::max(1, r->second);
            }
            // The invoice becomes current only after its date, sum and rate have passed, and the
            // running total starts again with it.
            out.invoices << inv;
            invoiceTotal = 0;
        }
        if (out.invoices.isEmpty() || out.invoices.last().sourceLine < 0) continue;
        SalesCsvLine l;
        l.sourceLine = lineNo;
        // Only the part before the first space is the search text: "A12 Bolt" is looked up as
        // "A12".
        l.goodsText = fieldAt(f, 7).section(QLatin1Char(' '), 0, 0).trimmed();
        l.quantity = numbers.read(8, fieldAt(f, 8), number);
        l.price = numbers.read(9, fieldAt(f, 9), number);
        // The line's sum in the currency and in euro, and the invoice's total with it.
        const SalesCsvInvoice &inv = out.invoices.last();
        // Quantity times price is the sum in the currency, and rate over units brings it to euro:
        // 3 × 20 = 60, at 2.5 for 10 units, gives 15. The product, the euro sum and the new total
        // all pass through numbers before refused() is asked, so a refused line does not reach
        // invoiceTotal.
        const double base = numbers.amount(9, numbers.amount(9, l.quantity * l.price) * inv.rate / inv.units);
        numbers.amount(9, invoiceTotal + base);
        if (numbers.refused()) {
            out.report.refused(lineNo, numbers.refusal());
            continue;
        }
        invoiceTotal += base;
        // A line with unknown goods is still appended, with goods 0. That is harmless to the data
        // because the refusal keeps the whole file from being formed.
        if (goods.findKey({l.goodsText})) l.goods = int(goods.field(salesCsvName(ddf::prekes::PrKodas)).asInteger());
        else out.report.refused(lineNo, QStringLiteral("Klaidinga prekė:") + l.goodsText);
        out.invoices.last().lines << l;
    }
    if (out.report.stopInto(out.fileError)) return out;
    goods.close();
    // The placeholders go before the return below, so the caller gets real invoices even when
    // lines were refused.
    out.invoices.removeIf([](const SalesCsvInvoice &i) { return i.sourceLine < 0; });
    if (out.report.anyRefused() || out.invoices.isEmpty()) return out;

    // The whole file in one transaction: the numbers, the new clients and the
    // invoices, or nothing.
    const core::CompanySettings &cs = core::companySettings();
    try {
        documents::DocumentSave save(pdbPath);
        db::Table clients(dataFolder, salesCsvName(ddf::Pirktiek::table_));
        clients.open();
        clients.setIndex(salesCsvName(ddf::Pirktiek::Ikodas));
        db::Table settings(dataFolder, salesCsvName(ddf::PARDSASK::table_));
        settings.open();
        settings.first();
        // Numbering starts from the stored counter, or from 0 when the settings table has no
        // record.
        qint64 number = settings.eof() ? 0 : settings.field(salesCsvName(ddf::PARDSASK::Faktnr)).asInteger();
        const Series series = readSeries(dataFolder);
        QString last = series.last;
        const documents::NumberSeries invoices{dataFolder, salesCsvName(ddf::pard1::table_), QString(), {}, salesCsvName(ddf::pard1::FaktNr)};
        db::Table head(dataFolder, salesCsvName(ddf::pard1::table_));
        head.open();
        db::Table lines(dataFolder, salesCsvName(ddf::pard2::table_));
        lines.open();
        const QString today = core::systemDateText(core::today());
        for (SalesCsvInvoice &inv : out.invoices) {
            int client = 0;
            QString clientName = inv.name;
            // Clients are matched by company code. For a known one the stored name goes on the
            // invoice instead of the name in the file; an unknown one is added from the file's
            // fields.
            if (clients.findKey({inv.companyCode})) {
                client = int(clients.field(salesCsvName(ddf::Pirktiek::Tpkodas)).asInteger());
                clientName = clients.field(salesCsvName(ddf::Pirktiek::TPav)).asString();
            } else {
                client = appendClient(dataFolder, {inv.companyCode, inv.name, {}, {}, inv.address, inv.phone, {}, inv.email});
            }
            // number carries from one invoice to the next, so each asks for one past the number
            // taken before it: a counter of 41 asks for 42 first.
            number = documents::takeNumber(invoices, number + 1, 0);
            const QString docNo = nextSeriesNumber(last, series.length, number);
            // The series moves on only if it had a last number. Series "AB" with last "0099" and
            // length 4 gives "AB0100", then "AB0101"; with an empty last it stays empty and each
            // document takes its own invoice number.
            if (!last.isEmpty()) last = docNo;
            inv.number = int(number);
            inv.documentNumber = series.series + docNo;
            double net = 0, base = 0;
            int lineNo = 0;
            for (const SalesCsvLine &l : inv.lines) {
                const double sum = l.quantity * l.price;
                QVariantList row(lines.fieldCount());
                // Values are placed by field name, so the column order of the table does not
                // matter; a field not set here goes in as an empty QVariant.
                auto set = [&](const char *f, const QVariant &v) { row[lines.fieldPos(salesCsvName(f))] = v; };
                set(ddf::pard2::FaktNr, inv.number);
                set(ddf::pard2::EilNr, ++lineNo);
                set(ddf::pard2::PrKodas, l.goods);
                set(ddf::pard2::PKodas, 0);
                set(ddf::pard2::FaktD, inv.date);
                set(ddf::pard2::PrKiekis, l.quantity);
                set(ddf::pard2::Kaina, core::RoundToDecimals(cs.company.Pard_Kain, l.price * inv.rate / inv.units));
                set(ddf::pard2::PrSuma, core::RoundToDecimals(cs.company.Pard_Kain, sum * inv.rate / inv.units));
                set(ddf::pard2::Vkaina, l.price);
                set(ddf::pard2::Vsuma, sum);
                set(ddf::pard2::PVM, vatCode);
                lines.appendRecord(row);
                // The unrounded sums are added and rounded once in the header, so it can differ
                // from the stored lines: at two decimals three lines of 0.334 are stored as 0.33
                // each, while the header gets 1.00.
                net += sum;
                base += sum * inv.rate / inv.units;
            }
            // The header comes after its lines because its totals are known only then: Suma in
            // euro, Vsuma in the invoice currency.
            QVariantList row(head.fieldCount());
            auto set = [&](const char *f, const QVariant &v) { row[head.fieldPos(salesCsvName(f))] = v; };
            set(ddf::pard1::FaktNr, inv.number);
            set(ddf::pard1::FaktD, inv.date);
            set(ddf::pard1::OData, inv.date);
            set(ddf::pard1::TpKodas, client);
            set(ddf::pard1::TPav, clientName);
            set(ddf::pard1::DokumentoNr, inv.documentNumber);
            set(ddf::pard1::VKodas, currency);
            set(ddf::pard1::KData, today);
            set(ddf::pard1::Vkursas, core::RoundToDecimals(4, inv.rate));
            set(ddf::pard1::Vkiekis, inv.units);
            set(ddf::pard1::BSask, cs.salesAccounts[0]);
            set(ddf::pard1::BuhPoz, false);
            set(ddf::pard1::PVMSu, 0.0);
            set(ddf::pard1::Suma, documents::round2(base));
            set(ddf::pard1::Vsuma, documents::round2(net));
            head.appendRecord(row);
            out.report.imported(inv.sourceLine, QStringLiteral("Pardavimo faktūra ") + inv.documentNumber);
        }
        // A series without a last number has not moved, so there is nothing to store.
        if (series.present && !series.last.isEmpty()) {
            db::Table param(dataFolder, salesCsvName(ddf::param::table_));
            param.open();
            // Written back only while the record keeps the series the run numbered with.
            if (param.findKey({kSeriesParam}) && param.field(salesCsvName(ddf::param::Lauk1)).asString() == series.series) {
                param.edit();
                param.field(salesCsvName(ddf::param::Lauk2)).setValue(last);
                param.post();
            }
        }
        // number is now the last one taken, and the next import starts from this counter.
        documents::raiseTableCounter(dataFolder, salesCsvName(ddf::PARDSASK::table_), salesCsvName(ddf::PARDSASK::Faktnr), number);
        // formed is set only once the commit has returned; an exception anywhere before it leads
        // to the catch below.
        save.commit(options.beforeCommit);
        out.formed = true;
    } catch (const std::exception &e) {
        // Nothing was written, so the numbers given out are withdrawn and the report, which may
        // already list imported invoices, is replaced by the one message.
        for (SalesCsvInvoice &inv : out.invoices) inv.number = 0;
        out.report = ImportReport();
        out.report.refused(0, core::exceptionOwnText(e));
        return out;
    }
    // Reached only after the commit, so a failed run announces no change. The list is fixed: param
    // and the clients are noted even when this run left them as they were.
    for (const char *t : {ddf::pard1::table_, ddf::pard2::table_, ddf::PARDSASK::table_, ddf::param::table_, ddf::Pirktiek::table_})
        core::noteTableWritten(salesCsvName(t));
    return out;
}

}  // namespace exchange
