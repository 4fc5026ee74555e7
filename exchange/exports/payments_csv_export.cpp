/*
 * Turns the payment and receipt lines of a period into one semicolon-separated file.
 * ExportPaymentsCsv drives the rest: it settles the folder, reads the two kinds one after the
 * other, has PaymentsCsvBytes lay out the joined rows and commits the bytes. The functions share
 * no state, but the numbering in PaymentsCsvBytes needs the lines of one document next to each
 * other, which the reader's ORDER BY provides.
 */
#include "exchange/exports/payments_csv_export.h"

#include "core/app_paths.h"
#include "core/session_state.h"
#include "exchange/outside_folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/output/output_file.h"
#include "platform/text/delimited.h"

#include <QDir>
#include <QFileInfo>

namespace exchange {

QList<PaymentExportRow> ReadPaymentExportRows(const QString &dataFolder, int kind, const QString &from,
                                              const QString &to) {
    // A kind other than 4 reads the mok tables, so the caller has to pass 2 or 4.
    const bool receipts = kind == 4;
    QList<PaymentExportRow> rows;
    db::Query q(dataFolder);
    const db::SqlTable h(dataFolder, QString::fromLatin1(receipts ? "ipl1.db" : "mok1.db"), QStringLiteral("h"));
    const db::SqlTable l(dataFolder, QString::fromLatin1(receipts ? "ipl2.db" : "mok2.db"), QStringLiteral("l"));
    const db::SqlTable v(dataFolder, QStringLiteral("valiuta.db"), QStringLiteral("v"));
    const db::SqlTable c(dataFolder, QStringLiteral("pirktiek.db"), QStringLiteral("c"));
    auto hf = [&](const char *f) { return h.field(QString::fromLatin1(f)); };
    auto lf = [&](const char *f) { return l.field(QString::fromLatin1(f)); };
    const QStringList fields{hf("Mnum"),    hf("Mbud"),    hf("Tpkodas"), c.field(QStringLiteral("Ikodas")),
                             hf("Mdata"),   hf("Pnum"),    hf("Tekstas"), v.field(QStringLiteral("Zenklas")),
                             hf("Vkursas"), hf("Vkiekis"), lf("VSuma"),   lf("Suma"),
                             lf("TfaktNr"), lf("Faktd")};
    // The first arg call fills %1 to %8 and the second %9 to %12, since each takes the lowest
    // markers left. The plain JOIN leaves out a document without lines; the LEFT JOINs keep a line
    // whose currency or client is missing, with empty texts in their place.
    q.prepare(QStringLiteral("SELECT %1 FROM %2 JOIN %3 ON %4 LEFT JOIN %5 ON %6 LEFT JOIN %7 ON %8 "
                             "WHERE %9 AND %10 = 'T' ORDER BY %11, %12")
                  .arg(fields.join(QStringLiteral(", ")), h.from(), l.from(),
                       l.where(QStringLiteral("Mnum"), QStringLiteral("="), hf("Mnum")), v.from(),
                       v.where(QStringLiteral("Kodas"), QStringLiteral("="), hf("Vkodas")), c.from(),
                       c.where(QStringLiteral("Tpkodas"), QStringLiteral("="), hf("Tpkodas")))
                  .arg(h.between(QStringLiteral("Mdata"), QStringLiteral(":datap"), QStringLiteral(":datag")),
                       hf("Tpoz"), h.key(QStringLiteral("Mnum")), l.addedOrder()));
    q.bind(QStringLiteral("datap"), from);
    q.bind(QStringLiteral("datag"), to);
    q.exec();
    for (; !q.eof(); q.next()) {
        PaymentExportRow r;
        r.kind = kind;
        r.Mnum = int(q.value(0).toLongLong());
        r.Mbud = int(q.value(1).toLongLong());
        r.Tpkodas = int(q.value(2).toLongLong());
        r.Ikodas = q.value(3).toString().trimmed();
        r.Mdata = q.value(4).toString();
        r.Pnum = q.value(5).toString();
        r.Tekstas = q.value(6).toString();
        r.Zenklas = q.value(7).toString();
        r.Vkursas = q.value(8).toDouble();
        r.Vkiekis = int(q.value(9).toLongLong());
        r.Vsuma = q.value(10).toDouble();
        r.Suma = q.value(11).toDouble();
        r.Tfaktnr = q.value(12).toString();
        r.Faktd = q.value(13).toString();
        rows << r;
    }
    return rows;
}

QString paymentsPeriodTag(const QString &from, const QString &to) {
    // Cuts by position: "2024.03.05" gives "240305", so the date must be in the full yyyy.mm.dd
    // form.
    auto tag = [](const QString &d) { return d.mid(2, 2) + d.mid(5, 2) + d.mid(8, 2); };
    return tag(from) + QLatin1Char('-') + tag(to);
}

QByteArray PaymentsCsvBytes(const QList<PaymentExportRow> &rows) {
    delimited::Writer out(delimited::ShortLineLayout());
    int lastKind = 0, lastNumber = 0, counter = 0;
    for (const PaymentExportRow &r : rows) {
        // Document 7 with two lines gives 7_1 and 7_2, then document 8 starts at 8_1. The kind is
        // compared too, so a receipt 7 right after a payment 7 starts again at 1.
        counter = r.kind == lastKind && r.Mnum == lastNumber ? counter + 1 : 1;
        lastKind = r.kind;
        lastNumber = r.Mnum;
        // The rate is quoted for Vkiekis units: 25 for 100 units is written as 0.25000000. A
        // quantity of 0 would divide by zero, so the rate is then taken as it stands.
        const double rate = r.Vkiekis != 0 ? r.Vkursas / r.Vkiekis : r.Vkursas;
        const QStringList values{
            QString::number(r.kind),
            QString::number(r.Mbud),
            r.Ikodas.isEmpty() ? QString::number(r.Tpkodas) : r.Ikodas,
            QStringLiteral("%1_%2").arg(r.Mnum).arg(counter),
            r.Mdata,
            r.Pnum,
            r.Tekstas,
            r.Zenklas,
            QStringLiteral("LTL"),
            QString::number(rate, 'f', 8),
            QString::number(r.Vsuma, 'f', 2),
            QString::number(r.Suma, 'f', 2),
            r.Tfaktnr,
            r.Faktd,
        };
        out.record(values);
    }
    return out.bytes();
}

PaymentsCsvExportResult ExportPaymentsCsv(const QString &dataFolder, const QString &folder, const QString &from,
                                          const QString &to) {
    PaymentsCsvExportResult r;
    const QString target = exportFolder(folder, dataFolder);
    if (target.isEmpty()) {
        // Leaves before anything is read or opened; the file name stays empty.
        r.errorCode = 42;
        return r;
    }
    r.file = QDir(target).filePath(QStringLiteral("XATS") + paymentsPeriodTag(from, to) + QStringLiteral(".csv"));
    QList<PaymentExportRow> rows = ReadPaymentExportRows(dataFolder, 2, from, to);
    rows += ReadPaymentExportRows(dataFolder, 4, from, to);
    const QByteArray bytes = PaymentsCsvBytes(rows);
    output::OutputFile f(r.file);
    // Each step runs if the one before it succeeded, so a failed write is not committed. The
    // result then carries the file name and the error, with lines still 0.
    if (!f.open() || !f.write(bytes) || !f.commit()) {
        r.error = f.errorString();
        return r;
    }
    r.lines = int(rows.size());
    return r;
}

}  // namespace exchange
