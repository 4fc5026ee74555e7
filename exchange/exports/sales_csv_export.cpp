/*
 * Builds a comma-separated sales file with one row per invoice line. SelectSalesCsvInvoices gives
 * the list of invoice heads, whose Formuoti flags decide what goes out. ExportSalesCsv takes that
 * list back, reads the goods lines of the period from the database, and SalesCsvBytes joins the
 * two in memory by internal invoice number. An invoice therefore reaches the file only when it is
 * flagged and its date also lies within the period given to the export.
 */
#include "exchange/exports/sales_csv_export.h"

#include "core/app_paths.h"
#include "core/lookups/payment_term_types.h"
#include "core/session_state.h"
#include "core/work_progress.h"
#include "exchange/outside_folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/output/output_file.h"
#include "platform/text/delimited.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace exchange {

namespace {

// The point is '.' whatever the system's locale, which matters because numbers are written
// unquoted between commas. A negative decimals setting counts as 0.
QString fixed(double v, int decimals) { return QString::number(v, 'f', std::max(0, decimals)); }

// Halves go away from zero, so 0.125 becomes 0.13 and -0.125 becomes -0.13.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

QList<SalesExportInvoice> SelectSalesCsvInvoices(const QString &dataFolder, const QString &from, const QString &to,
                                              core::WorkProgress *progress) {
    QList<SalesExportInvoice> rows;
    db::Query q(dataFolder);
    const db::SqlTable p(dataFolder, QStringLiteral("pard1.db"), QStringLiteral("p"));
    const db::SqlTable c(dataFolder, QStringLiteral("pirktiek.db"), QStringLiteral("c"));
    // The payment terms are left-joined, so an invoice without a matching term has a NULL Tipas.
    // The query's IS NULL test keeps such invoices, since NULL <> 'G' alone would not be true and
    // would drop them.
    const db::SqlTable m(dataFolder, QStringLiteral("mter.db"), QStringLiteral("m"));
    // The period found by the date's index and sorted ("+": the planner, taking
    // each look-up of the terms' subquery for several rows, would walk every
    // invoice in number order to spare the sort).
    q.prepare(
        QStringLiteral(
            "SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 LEFT JOIN %9 ON %10 LEFT JOIN %11 ON %12 "
            "WHERE %13 AND %14 = 'T' AND (%15 IS NULL OR %15 <> 'G') ORDER BY +%16")
            .arg(p.field(QStringLiteral("FaktNr")), p.field(QStringLiteral("DokumentoNr")),
                 p.field(QStringLiteral("FaktD")), p.field(QStringLiteral("TpKodas")),
                 c.field(QStringLiteral("Ikodas")), c.field(QStringLiteral("TPav")),
                 p.field(QStringLiteral("Suma")), p.from(), c.from())
            .arg(c.where(QStringLiteral("Tpkodas"), QStringLiteral("="),
                         p.field(QStringLiteral("TpKodas"))),
                 core::PaymentTermsSql(dataFolder, m.alias()),
                 core::PaymentTermOn(m.alias(), p.field(QStringLiteral("MTerm"))),
                 p.between(QStringLiteral("FaktD"), QStringLiteral(":datap"),
                           QStringLiteral(":datag")),
                 p.field(QStringLiteral("TPoz")), m.field(QStringLiteral("Tipas")),
                 p.key(QStringLiteral("FaktNr"))));
    q.bind(QStringLiteral("datap"), from);
    q.bind(QStringLiteral("datag"), to);
    q.exec();
    core::WorkProgressScope steps(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    for (; !q.eof(); q.next()) {
        SalesExportInvoice r;
        // Fnr is the internal number that the lines are matched by, while Faktnr below holds
        // DokumentoNr, the text written to the file.
        r.Fnr = int(q.value(0).toLongLong());
        r.Faktnr = q.value(1).toString();
        r.Faktd = q.value(2).toString();
        r.TpKodas = int(q.value(3).toLongLong());
        r.IKodas = q.value(4).toString();
        r.TPav = q.value(5).toString();
        r.Suma = q.value(6).toDouble();
        rows << r;
        // Tested after the row is added, so a cancel returns the rows read so far, including this
        // one, as an ordinary shorter list.
        if (steps.stepAndCancelled(rows.size())) break;
    }
    return rows;
}

// The order of these 15 names must match the order in which SalesCsvBytes writes its fields. The
// text is split at commas there, so no name may contain one.
QString salesCsvHeading() {
    return QStringLiteral(
        "Number,Date,Client,Provider,Total,Destination,HeaderNumber,Code,Descr,BarCode,Price,Qnt,Discount,Pos,"
        "ManufactureCode");
}

QByteArray SalesCsvBytes(const QList<SalesExportInvoice> &invoices, const QList<SalesExportLine> &lines,
                         const SalesCsvFormat &format) {
    // Points into the caller's list, which must stay unchanged during the call. If two ticked
    // heads share an Fnr, the later one wins.
    QHash<int, const SalesExportInvoice *> ticked;
    for (const SalesExportInvoice &i : invoices)
        if (i.Formuoti) ticked.insert(i.Fnr, &i);
    // Texts in quotes, numbers bare, ',' between fields.
    delimited::Layout layout;
    layout.separator = QStringLiteral(",");
    layout.closingSeparator = false;
    layout.quote = QLatin1Char('"');
    delimited::Writer out(layout);
    out.line(salesCsvHeading().split(QLatin1Char(',')));
    int lastInvoice = 0, pos = 0;
    for (const SalesExportLine &l : lines) {
        // Lines are read by date alone, so those of unticked or unlisted invoices arrive here too
        // and find no head.
        const SalesExportInvoice *inv = ticked.value(l.FaktNr);
        if (!inv) continue;
        // Numbers the written lines within each invoice: lines of invoices 7, 7, 9 get 1, 2, 1.
        // This relies on an invoice's lines standing together, as ReadSalesCsvLines sorts them.
        pos = l.FaktNr == lastInvoice ? pos + 1 : 1;
        lastInvoice = l.FaktNr;
        out.quoted(inv->Faktnr).quoted(inv->Faktd).quoted(inv->TPav).quoted(format.provider);
        // The whole invoice's sum, repeated on each of its rows, so adding up this column counts
        // an invoice once per line.
        out.field(fixed(inv->Suma, 2));
        out.quoted(format.deliveryAddress).quoted(inv->Faktnr).quoted(QString::number(l.PrKodas));
        // Goods that were not found still get empty quoted fields, which keeps the later columns
        // in place.
        out.quoted(l.goodsFound ? l.PrPav : QString()).quoted(l.goodsFound ? l.Artikulas : QString());
        out.field(fixed(l.Kaina, format.priceDecimals)).field(fixed(l.PrKiekis, format.quantityDecimals));
        // The discount as an amount, not a percentage: Proc 7.5 on PrSuma 33.33 is 2.49975,
        // written as 2.50.
        out.field(fixed(round2(l.Proc * l.PrSuma * 0.01), 2)).field(QString::number(pos));
        out.quoted(l.goodsFound ? l.Paieska : QString());
        out.endLine();
    }
    return out.bytes();
}

// Invoices serve only to limit the lines by date; no column of theirs is returned. Sorting by
// FaktNr first is what the position numbering in SalesCsvBytes depends on.
QList<SalesExportLine> ReadSalesCsvLines(const QString &dataFolder, const QString &from, const QString &to) {
    QList<SalesExportLine> lines;
    db::Query q(dataFolder);
    const db::SqlTable p(dataFolder, QStringLiteral("pard1.db"), QStringLiteral("p"));
    const db::SqlTable l(dataFolder, QStringLiteral("pard2.db"), QStringLiteral("l"));
    const db::SqlTable g(dataFolder, QStringLiteral("prekes.db"), QStringLiteral("g"));
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM %11 JOIN %12 ON %13 LEFT JOIN %14 "
                             "ON %15 WHERE %16 ORDER BY %17, %18, %19")
                  .arg(l.field(QStringLiteral("FaktNr")), l.field(QStringLiteral("PrKodas")),
                       l.field(QStringLiteral("Kaina")), l.field(QStringLiteral("PrKiekis")), l.field(QStringLiteral("Proc")),
                       l.field(QStringLiteral("PrSuma")), g.field(QStringLiteral("PrKodas")),
                       g.field(QStringLiteral("PrPav")), g.field(QStringLiteral("Artikulas")))
                  .arg(g.field(QStringLiteral("Paieska")), p.from(), l.from(), l.where(QStringLiteral("FaktNr"), QStringLiteral("="), p.field(QStringLiteral("FaktNr"))),
                       g.from(), g.where(QStringLiteral("PrKodas"), QStringLiteral("="), l.field(QStringLiteral("PrKodas"))),
                       p.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag")),
                       l.key(QStringLiteral("FaktNr")), l.key(QStringLiteral("EilNr")), l.key(QStringLiteral("PrKodas"))));
    q.bind(QStringLiteral("datap"), from);
    q.bind(QStringLiteral("datag"), to);
    q.exec();
    for (; !q.eof(); q.next()) {
        SalesExportLine r;
        r.FaktNr = int(q.value(0).toLongLong());
        r.PrKodas = int(q.value(1).toLongLong());
        r.Kaina = q.value(2).toDouble();
        r.PrKiekis = q.value(3).toDouble();
        r.Proc = q.value(4).toDouble();
        r.PrSuma = q.value(5).toDouble();
        // The goods are left-joined, so a NULL in their own key column means that no goods record
        // matched the line's code.
        r.goodsFound = !q.value(6).isNull();
        r.PrPav = q.value(7).toString();
        r.Artikulas = q.value(8).toString();
        r.Paieska = q.value(9).toString();
        lines << r;
    }
    return lines;
}

SalesCsvExportResult ExportSalesCsv(const QString &dataFolder, const QString &folder, const QString &periodText,
                                    const QString &from, const QString &to, const QList<SalesExportInvoice> &invoices,
                                    const SalesCsvFormat &format) {
    SalesCsvExportResult r;
    // No folder set: the work folder, never the program's current one.
    const QString target = exportFolder(folder, dataFolder);
    if (target.isEmpty()) {
        // A missing folder is reported through errorCode before anything is read; a failed write
        // is reported through the error text instead.
        r.errorCode = 42;
        return r;
    }
    r.file = QDir(target).filePath(QStringLiteral("DVT") + periodText + QStringLiteral(".CSV"));
    // Lines come from the database at this moment, while the heads, with their sums, are as they
    // were when listed.
    const QList<SalesExportLine> lines = ReadSalesCsvLines(dataFolder, from, to);
    const QByteArray bytes = SalesCsvBytes(invoices, lines, format);
    output::OutputFile f(r.file);
    if (!f.open() || !f.write(bytes) || !f.commit()) {
        r.error = f.errorString();
        return r;
    }
    // The heading's line is taken off: 4 line ends mean 3 invoice lines.
    r.lines = int(bytes.count('\n')) - 1;
    return r;
}

}  // namespace exchange
