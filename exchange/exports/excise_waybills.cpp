/*
 * Works in two passes over the same period condition. SelectExciseWaybills fills the list in which
 * the user ticks waybills; ExciseWaybillBytes then reads the database afresh and takes only the
 * numbers and order from that list, so an edit made in between reaches the output. It loads the
 * waybill headers into a hash by Nr and the excise lines into another by invoice number, then
 * walks the rows and joins the two through the invoice. ExportExciseWaybills checks the path first
 * and then writes the finished bytes.
 */
#include "exchange/exports/excise_waybills.h"

#include "core/work_progress.h"
#include "exchange/exports/export_file_path.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/output/output_file.h"
#include "platform/text/delimited.h"

#include <QHash>
#include <QLocale>

namespace exchange {

namespace {

// The waybills of sales invoices in the period that carry excise goods.
QString periodWaybills(const db::SqlTable &v) {
    // The text holds the placeholders :Datap and :Datag, so each statement built with it must bind
    // both before exec. A null or negative AkcizuSuma fails the last test and drops the waybill.
    return QStringLiteral("%1 AND %2 AND %3 > 0")
        .arg(v.between(QStringLiteral("Data"), QStringLiteral(":Datap"), QStringLiteral(":Datag")),
             v.where(QStringLiteral("Dtipas"), QStringLiteral("="), QStringLiteral("0")), v.field(QStringLiteral("AkcizuSuma")));
}

// A LEFT JOIN keeps the waybill when the related record is missing; the joined key is then null,
// which the reading loop tests. The value is a piece of SQL, here a field of another table, not
// data to be quoted.
QString exciseJoin(const db::SqlTable &t, const char *key, const QString &value) {
    return QStringLiteral(" LEFT JOIN %1 ON %2").arg(t.from(), t.where(QLatin1String(key), QStringLiteral("="), value));
}

// The decimal mark follows the application's default locale, while digit groups are switched off:
// 1234.5 with two decimals gives "1234,50" or "1234.50", never a blank or a comma among the
// thousands.
QString exciseNumber(double v, int decimals) {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'f', decimals);
}

// One waybill with its joined records, held until the rows are walked. The Found flags tell a
// missing record from one whose text is empty, and invoice is the key under which its excise lines
// are looked up.
struct Waybill {
    QString number, date, unloaded, vehicle, text;
    int carrierKind = 0;
    bool invoiceFound = false;
    int invoice = 0;
    QString invoiceNumber, invoiceDate;
    ExciseParty buyer, carrier;
    bool carrierFound = false;
    bool agentFound = false;
    QString agent, agentPosition;
    bool driverFound = false;
    QString driver;
};

struct ExciseLine {
    QString code, goods;
    double quantity = 0, rate = 0, sum = 0;
};

// Trimming removes the joining blank when either part is empty or null, so two empty parts give an
// empty field and not " ".
QString address(const QVariant &street, const QVariant &more) {
    return (street.toString() + u' ' + more.toString()).trimmed();
}

}  // namespace

QList<ExciseWaybillRow> SelectExciseWaybills(const QString &dataFolder, const QString &from, const QString &to,
                                             core::WorkProgress *progress) {
    db::Query q(dataFolder);
    const db::SqlTable v(dataFolder, QStringLiteral("vaztar1.db"), QStringLiteral("v"));
    const db::SqlTable c(dataFolder, QStringLiteral("pirktiek.db"), QStringLiteral("c"));
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7")
                  .arg(v.field(QStringLiteral("Nr")), v.field(QStringLiteral("VaztarNr")), v.field(QStringLiteral("Data")),
                       v.field(QStringLiteral("TpKodas")), c.field(QStringLiteral("TPav")), v.field(QStringLiteral("Suma")),
                       v.from()) +
              exciseJoin(c, "Tpkodas", v.field(QStringLiteral("TpKodas"))) + QStringLiteral(" WHERE ") + periodWaybills(v) +
              QStringLiteral(" ORDER BY ") + v.key(QStringLiteral("Nr")));
    q.bind(QStringLiteral("Datap"), from);
    q.bind(QStringLiteral("Datag"), to);
    q.exec();
    QList<ExciseWaybillRow> rows;
    core::WorkProgressScope steps(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    for (; !q.eof(); q.next()) {
        ExciseWaybillRow r;
        r.Nr = int(q.value(0).toLongLong());
        r.Faktnr = q.value(1).toString();
        r.Faktd = q.value(2).toString();
        r.TpKodas = int(q.value(3).toLongLong());
        r.Tpav = q.value(4).toString();
        r.Suma = q.value(5).toDouble();
        rows << r;
        // The check comes after the row is added, so the row at which the run is cancelled is
        // still in the list.
        if (steps.stepAndCancelled(rows.size())) break;
    }
    return rows;
}

// Trimming first keeps a leading blank from being taken for the separator. "A B C" gives {"B C",
// "A"}; "A" gives {"", "A"}. The 24 characters are counted before the second trim, so an extra
// blank after the first one uses up a place.
QPair<QString, QString> SplitPersonName(const QString &name) {
    const QString n = name.trimmed();
    const qsizetype blank = n.indexOf(u' ');
    if (blank < 0) return {QString(), n};
    return {n.mid(blank + 1, 24).trimmed(), n.left(blank)};
}

QByteArray ExciseWaybillBytes(const QString &dataFolder, const QString &from, const QString &to,
                              const QList<ExciseWaybillRow> &rows, const ExciseSettings &settings,
                              const ExciseParty &company) {
    // Only the numbers are kept for the lookup; the output order comes later from the rows
    // themselves.
    QSet<int> ticked;
    for (const ExciseWaybillRow &r : rows)
        if (r.Tvirtinti) ticked.insert(r.Nr);

    db::Query q(dataFolder);
    const db::SqlTable v(dataFolder, QStringLiteral("vaztar1.db"), QStringLiteral("v"));
    const db::SqlTable p(dataFolder, QStringLiteral("pard1.db"), QStringLiteral("p"));
    const db::SqlTable c(dataFolder, QStringLiteral("pirktiek.db"), QStringLiteral("c"));
    // The client table is joined twice, as c for the buyer and as k for the carrier, hence the two
    // aliases.
    const db::SqlTable k(dataFolder, QStringLiteral("pirktiek.db"), QStringLiteral("k"));
    const db::SqlTable a(dataFolder, QStringLiteral("asmenys.db"), QStringLiteral("a"));
    const db::SqlTable d(dataFolder, QStringLiteral("vairuotojai.db"), QStringLiteral("d"));
    // The reading loop addresses these columns by position, from 0 for Nr to 26 for the buyer's
    // Tpkodas. A new column belongs at the end, or the indexes below must be shifted.
    const QStringList columns{
        v.field(QStringLiteral("Nr")),          v.field(QStringLiteral("VaztarNr")),   v.field(QStringLiteral("Data")),
        v.field(QStringLiteral("Iskrauta")),    v.field(QStringLiteral("Auto")),       v.field(QStringLiteral("Tekstas")),
        v.field(QStringLiteral("Vezejas")),     p.field(QStringLiteral("FaktNr")),     p.field(QStringLiteral("DokumentoNr")),
        p.field(QStringLiteral("FaktD")),       c.field(QStringLiteral("TPav")),       c.field(QStringLiteral("Ikodas")),
        c.field(QStringLiteral("PVMMokKodas")), c.field(QStringLiteral("Adres")),      c.field(QStringLiteral("Gatve")),
        k.field(QStringLiteral("Tpkodas")),     k.field(QStringLiteral("TPav")),       k.field(QStringLiteral("Ikodas")),
        k.field(QStringLiteral("PVMMokKodas")), k.field(QStringLiteral("Adres")),      k.field(QStringLiteral("Gatve")),
        a.field(QStringLiteral("Kodas")),       a.field(QStringLiteral("Pava")),       a.field(QStringLiteral("Pareig")),
        d.field(QStringLiteral("Kodas")),       d.field(QStringLiteral("Pavarde")),    c.field(QStringLiteral("Tpkodas"))};
    // The agent is reached through the invoice (p.Agentas), so p has to be joined before a, and a
    // waybill without an invoice has no agent. No ORDER BY is needed because the result goes into
    // a hash.
    q.prepare(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + v.from() +
              exciseJoin(p, "FaktNr", v.field(QStringLiteral("DokumentNr"))) +
              exciseJoin(c, "Tpkodas", v.field(QStringLiteral("TpKodas"))) +
              exciseJoin(k, "Tpkodas", v.field(QStringLiteral("VezejoKodas"))) +
              exciseJoin(a, "Kodas", p.field(QStringLiteral("Agentas"))) +
              exciseJoin(d, "Kodas", v.field(QStringLiteral("Vairuotojas"))) + QStringLiteral(" WHERE ") + periodWaybills(v));
    q.bind(QStringLiteral("Datap"), from);
    q.bind(QStringLiteral("Datag"), to);
    q.exec();
    QHash<int, Waybill> waybills;
    for (; !q.eof(); q.next()) {
        const int nr = int(q.value(0).toLongLong());
        // The query returns every matching waybill of the period; the unticked ones are dropped
        // here.
        if (!ticked.contains(nr)) continue;
        Waybill w;
        w.number = q.value(1).toString();
        w.date = q.value(2).toString();
        w.unloaded = q.value(3).toString();
        w.vehicle = q.value(4).toString();
        w.text = q.value(5).toString();
        w.carrierKind = int(q.value(6).toLongLong());
        // FaktNr is the column joined on, so it is null exactly when no invoice matched. The
        // client, agent and driver keys are tested in the same way.
        w.invoiceFound = !q.value(7).isNull();
        w.invoice = int(q.value(7).toLongLong());
        w.invoiceNumber = q.value(8).toString();
        w.invoiceDate = q.value(9).toString();
        if (!q.value(26).isNull())
            w.buyer = {q.value(10).toString(), q.value(11).toString(), q.value(12).toString(), address(q.value(13), q.value(14))};
        w.carrierFound = !q.value(15).isNull();
        if (w.carrierFound)
            w.carrier = {q.value(16).toString(), q.value(17).toString(), q.value(18).toString(), address(q.value(19), q.value(20))};
        w.agentFound = w.invoiceFound && !q.value(21).isNull();
        w.agent = q.value(22).toString();
        w.agentPosition = q.value(23).toString();
        w.driverFound = !q.value(24).isNull();
        w.driver = q.value(25).toString();
        // Should the joins return a waybill more than once, the row read last replaces the earlier
        // ones.
        waybills.insert(nr, w);
    }

    // The excise lines of the period's invoices, each invoice's in line order.
    const db::SqlTable l(dataFolder, QStringLiteral("pard2.db"), QStringLiteral("l"));
    const db::SqlTable g(dataFolder, QStringLiteral("prekes.db"), QStringLiteral("g"));
    // The waybill table again, under its own alias for the subquery that finds the invoice
    // numbers. Without DISTINCT there, an invoice shared by two waybills would bring each of its
    // lines twice.
    const db::SqlTable w(dataFolder, QStringLiteral("vaztar1.db"), QStringLiteral("w"));
    // Driven by the period's invoices, each once (two waybills may share one).
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM (SELECT DISTINCT %7 AS n FROM %8 WHERE %9) d JOIN %10 ON %11")
                  .arg(l.field(QStringLiteral("FaktNr")), l.field(QStringLiteral("AkcizoKodas")), g.field(QStringLiteral("PrPav")),
                       l.field(QStringLiteral("PrKiekis")), l.field(QStringLiteral("AkcizoTarifas")),
                       l.field(QStringLiteral("AkcizoSuma")), w.field(QStringLiteral("DokumentNr")), w.from(), periodWaybills(w))
                  .arg(l.from(), l.where(QStringLiteral("FaktNr"), QStringLiteral("="), QStringLiteral("d.n"))) +
              exciseJoin(g, "PrKodas", l.field(QStringLiteral("PrKodas"))) +
              QStringLiteral(" WHERE abs(ifnull(%1, 0)) > 0.009 ORDER BY %2, %3, %4")
                  .arg(l.field(QStringLiteral("AkcizoSuma")), l.key(QStringLiteral("FaktNr")), l.key(QStringLiteral("EilNr")),
                       l.key(QStringLiteral("PrKodas"))));
    // The second prepare is a new statement with the same two placeholders, now inside the
    // subquery, so the period is bound again.
    q.bind(QStringLiteral("Datap"), from);
    q.bind(QStringLiteral("Datag"), to);
    q.exec();
    // Appending in query order keeps each invoice's lines sorted by EilNr. A line whose goods
    // record is missing stays, with an empty name.
    QHash<int, QList<ExciseLine>> lines;
    for (; !q.eof(); q.next())
        lines[int(q.value(0).toLongLong())] << ExciseLine{q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(),
                                                          q.value(4).toDouble(), q.value(5).toDouble()};

    // A waybill's record (';' after every field), then a record per excise
    // line (';' between fields), the last one ended by '$'.
    delimited::Writer out;
    for (const ExciseWaybillRow &r : rows) {
        if (!r.Tvirtinti) continue;
        const auto it = waybills.constFind(r.Nr);
        if (it == waybills.constEnd()) continue;  // deleted or changed since the selection
        const Waybill &wb = *it;
        ExciseParty carrier;
        // Kind 1 means the buyer carries the goods, 2 the client named by VezejoKodas, and any
        // other value, including null read as 0, the company itself. With kind 2 and no such
        // client the carrier fields stay empty; the company is not put in their place.
        if (wb.carrierKind == 1) carrier = wb.buyer;
        else if (wb.carrierKind == 2) carrier = wb.carrier;
        else carrier = company;
        const auto agent = wb.agentFound ? SplitPersonName(wb.agent) : QPair<QString, QString>();
        const auto driver = wb.driverFound ? SplitPersonName(wb.driver) : QPair<QString, QString>();
        // The fields go by position, so a value that is absent must still be written as an empty
        // string, or all that follow would move.
        QStringList f{QStringLiteral("#") + settings.DokumentoNr + wb.number,
                      settings.Sandelys,
                      settings.SandelioBukle,
                      settings.Operacija,
                      wb.invoiceFound ? wb.invoiceNumber : QString(),
                      wb.invoiceFound ? wb.invoiceDate : QString(),
                      wb.date,
                      QStringLiteral("2"),
                      wb.buyer.name,
                      QString(),
                      QString(),
                      wb.buyer.code,
                      wb.buyer.vatCode,
                      wb.buyer.address,
                      wb.unloaded,
                      QStringLiteral("2"),
                      carrier.name,
                      QString(),
                      QString(),
                      carrier.code,
                      carrier.vatCode,
                      carrier.address,
                      wb.vehicle,
                      wb.text};
        // The loop counts fields from 1: 24 are in the list above, these seven are empty, and the
        // agent's three and the driver's three bring the record to 37.
        for (int i = 25; i <= 31; ++i) f << QString();
        f << agent.first << agent.second << (wb.agentFound ? wb.agentPosition : QString());
        f << driver.first << driver.second << (wb.driverFound ? QStringLiteral("Vairuotojas") : QString());
        out.record(f);
        // Waybills that share an invoice each get its full set of lines. An invoice without excise
        // lines gives an empty list.
        const QList<ExciseLine> own = wb.invoiceFound ? lines.value(wb.invoice) : QList<ExciseLine>();
        for (qsizetype i = 0; i < own.size(); ++i) {
            const ExciseLine &e = own.at(i);
            // The mark is joined to the last field itself, so a final sum of 12.5 ends as "12,50$"
            // or "12.50$" and not as a field of its own.
            const QString last = i + 1 == own.size() ? QStringLiteral("$") : QString();
            out.line({e.code, e.goods, exciseNumber(e.quantity, 3), exciseNumber(e.rate, 2), QString(), QString(), QString(),
                      QString(), exciseNumber(e.sum, 2) + last});
        }
        // With no line to carry the mark it is written alone, so the record is closed in this case
        // too.
        if (own.isEmpty()) out.line({QStringLiteral("$")});
    }
    return out.bytes();
}

ExciseExportResult ExportExciseWaybills(const QString &dataFolder, const QString &file, const QString &from,
                                        const QString &to, const QList<ExciseWaybillRow> &rows,
                                        const ExciseSettings &settings, const ExciseParty &company) {
    ExciseExportResult r;
    r.file = exportFilePath(file, dataFolder);
    // An empty path means the target was refused; returning here spares the database reads.
    if (r.file.isEmpty()) {
        r.message = QStringLiteral("Klaidingas eksporto failo adresas.");
        return r;
    }
    QString error;
    // The bytes are complete before the write begins. On failure r.file still names the target and
    // written stays false.
    if (!output::writeFile(r.file, ExciseWaybillBytes(dataFolder, from, to, rows, settings, company), &error)) {
        r.message = error;
        return r;
    }
    r.written = true;
    return r;
}

}  // namespace exchange
