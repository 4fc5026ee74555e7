/*
 * Gathers the invoices of a period and writes the ticked ones as one XML packet.
 * SelectPacketInvoices runs two queries over the same dates, one that sums weights and packages
 * per internal invoice number and one that reads invoices with their clients, and matches the
 * results in memory. WriteInvoicePacket checks sender, route and send date before PacketBaseName
 * and InvoicePacketXml put them into the file name and the root element; these two check nothing
 * themselves, so a direct call needs the same checks first.
 */
#include "exchange/exports/invoice_packet.h"

#include "core/lookups/payment_term_types.h"
#include "exchange/exports/xml_lines.h"

#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/text/cp1257.h"
#include "tax/forms/invoice_form_xml.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QStringList>

#include <utility>

namespace exchange {

namespace {

QString packetField(const db::SqlTable &t, const char *name) { return t.field(QString::fromLatin1(name)); }

}  // namespace

QList<InvoicePacketRow> SelectPacketInvoices(const QString &dataFolder, const QString &from, const QString &to,
                                             const QString &route) {
    // Weights and package counts per internal invoice number, through the
    // invoices of the period (their dates' index) and their lines.
    QHash<qint64, std::pair<double, double>> measures;
    db::Query q(dataFolder);
    {
        const db::SqlTable p(dataFolder, QStringLiteral("pard1.db"), QStringLiteral("p"));
        const db::SqlTable l(dataFolder, QStringLiteral("pard2.db"), QStringLiteral("l"));
        const db::SqlTable g(dataFolder, QStringLiteral("prekes.db"), QStringLiteral("g"));
        const db::SqlTable s(dataFolder, QStringLiteral("lentyna.db"), QStringLiteral("s"));
        // Ten units weighing 2.5 and four weighing 0.5 with Tara 1 give a weight of 27 and a count
        // of 4. The left joins keep a line without a goods record, but its NULL product adds
        // nothing to the sum. An invoice without lines gets no entry.
        q.prepare(QStringLiteral("SELECT %1, SUM(%2 * %3), SUM(CASE WHEN %4 = 1 THEN %2 ELSE 0 END) FROM %5 JOIN %6 ON %7 "
                                 "LEFT JOIN %8 ON %9 LEFT JOIN %10 ON %11 WHERE %12 GROUP BY %1")
                      .arg(packetField(l, "FaktNr"), packetField(l, "PrKiekis"), packetField(g, "Svoris"),
                           packetField(s, "Tara"), p.from(), l.from(),
                           l.where(QStringLiteral("FaktNr"), QStringLiteral("="), packetField(p, "FaktNr")), g.from(),
                           g.where(QStringLiteral("PrKodas"), QStringLiteral("="), packetField(l, "PrKodas")))
                      .arg(s.from(), s.where(QStringLiteral("Lnr"), QStringLiteral("="), packetField(g, "LNr")),
                           p.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag"))));
        q.bind(QStringLiteral("datap"), from);
        q.bind(QStringLiteral("datag"), to);
        for (q.exec(); !q.eof(); q.next())
            measures.insert(q.value(0).toLongLong(), {q.value(1).toDouble(), q.value(2).toDouble()});
    }

    const db::SqlTable p(dataFolder, QStringLiteral("pard1.db"), QStringLiteral("p"));
    const db::SqlTable c(dataFolder, QStringLiteral("pirktiek.db"), QStringLiteral("c"));
    const db::SqlTable m(dataFolder, QStringLiteral("mter.db"), QStringLiteral("m"));
    const db::SqlTable d(dataFolder, QStringLiteral("tiekpadal.db"), QStringLiteral("d"));
    // The loop reads these by position, from 0 for DokumentoNr to 12 for Adresas2, so a field put
    // in between shifts the numbers below.
    const QStringList fields{packetField(p, "DokumentoNr"), packetField(p, "FaktD"),      packetField(p, "Suma"),
                             packetField(p, "TpKodas"),     packetField(p, "TpPadalinys"), packetField(p, "FaktNr"),
                             packetField(c, "PVMMokKodas"), packetField(c, "Ikodas"),      packetField(c, "Adres"),
                             packetField(c, "Gatve"),       packetField(c, "TPav"),        packetField(d, "Adresas1"),
                             packetField(d, "Adresas2")};
    QString routeCondition;
    // An invoice for a client department goes by the department's route, one without by the
    // client's: with the client on A and the department on B, the department's invoice is found
    // under B, not A. The markers are filled here, before the text enters the larger statement
    // with its own %1 to %15.
    if (!route.isEmpty())
        routeCondition = QStringLiteral(" AND ((%1 = :route AND %2 IS NULL) OR %3 = :route)")
                             .arg(packetField(c, "Marsrutas"), packetField(p, "TpPadalinys"), packetField(d, "Marsrutas"));
    // The IS NULL test is needed because NULL <> 'G' is not true in SQL, and invoices without a
    // matching payment term would drop out. The left joins likewise keep invoices without a client
    // or department record.
    q.prepare(
        QStringLiteral(
            "SELECT %1 FROM %2 LEFT JOIN %3 ON %4 LEFT JOIN %5 ON %6 LEFT JOIN %7 ON %8 AND %9 "
            "WHERE %10 AND %11 = 'T' AND (%12 IS NULL OR %12 <> 'G')%13 ORDER BY %14, %15")
            .arg(fields.join(QStringLiteral(", ")), p.from(), c.from(),
                 c.where(QStringLiteral("Tpkodas"), QStringLiteral("="), packetField(p, "TpKodas")),
                 core::PaymentTermsSql(dataFolder, m.alias()),
                 core::PaymentTermOn(m.alias(), packetField(p, "MTerm")), d.from(),
                 d.where(QStringLiteral("TpKodas"), QStringLiteral("="), packetField(p, "TpKodas")),
                 d.where(QStringLiteral("PadalKodas"), QStringLiteral("="),
                         packetField(p, "TpPadalinys")))
            .arg(p.between(QStringLiteral("FaktD"), QStringLiteral(":datap"),
                           QStringLiteral(":datag")),
                 packetField(p, "TPoz"), packetField(m, "Tipas"), routeCondition,
                 p.key(QStringLiteral("FaktD")), p.key(QStringLiteral("FaktNr"))));
    q.bind(QStringLiteral("datap"), from);
    q.bind(QStringLiteral("datag"), to);
    // The placeholder exists just with a route; the one bind serves both places it stands in.
    if (!route.isEmpty()) q.bind(QStringLiteral("route"), route);
    QList<InvoicePacketRow> rows;
    for (q.exec(); !q.eof(); q.next()) {
        InvoicePacketRow r;
        r.Faktnr = q.value(0).toString().left(20);
        r.Faktd = q.value(1).toString();
        r.Suma = q.value(2).toDouble();
        r.TpKodas = q.value(3).toLongLong();
        r.TpPadalinys = q.value(4).isNull() ? QString() : q.value(4).toString().left(15);
        r.PVMKodas = q.value(6).toString().left(15);
        r.IKodas = q.value(7).toString().left(15);
        // The cut comes after the joining: parts of 7 and 35 characters make 44 with the two
        // blanks, and the second loses its last 4.
        r.Adresas = (q.value(8).toString() + QStringLiteral("  ") + q.value(9).toString()).left(40);
        r.TPav = q.value(10).toString().left(40);
        r.Adresas2 = r.TpPadalinys.isEmpty()
                         ? r.Adresas
                         : (q.value(11).toString() + QStringLiteral("  ") + q.value(12).toString()).left(40);
        // Matched by the internal FaktNr in column 5, not by the printed number kept in r.Faktnr.
        // An invoice without an entry keeps weight and count at 0.
        const auto it = measures.constFind(q.value(5).toLongLong());
        if (it != measures.constEnd()) {
            r.Svoris = it->first;
            r.TarosKiek = it->second;
        }
        rows << r;
    }
    return rows;
}

// Letters are taken as Unicode sees them, so Lithuanian ones pass; blanks, slashes and markup
// characters do not. An empty text passes because the loop finds nothing to refuse.
bool PacketSenderCodeValid(const QString &sender) {
    for (const QChar ch : sender)
        if (!(ch.isLetterOrNumber() || ch == u'_' || ch == u'-' || ch == u'.')) return false;
    return true;
}

// Picks the digits by place, so the date must be ten characters long with the year first: route R1
// and 2024.01.31 give R1_20240131.
QString PacketBaseName(const QString &route, const QString &sendDate) {
    return (route.isEmpty() ? QStringLiteral("X") : route) + QLatin1Char('_') + sendDate.mid(0, 4) + sendDate.mid(5, 2) +
           sendDate.mid(8, 2);
}

QByteArray InvoicePacketXml(const InvoicePacketHeader &h, const QList<InvoicePacketRow> &rows) {
    // The sender names the root element: checked a plain name before.
    xmltext::Lines x;
    // The encoding named here has to match the conversion in the return line.
    x.raw(QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1257\" ?>"));
    x.open(QStringLiteral("InvoicePacket") + h.sender);
    x.element(QStringLiteral("PacketNumber"), h.sender + h.packetNumber);
    x.element(QStringLiteral("PacketDate"), h.sendDate);
    x.element(QStringLiteral("PacketSender"), h.sender);
    const auto element = [&x](const char *name, const QString &value) { x.element(QLatin1String(name), value); };
    for (const InvoicePacketRow &r : rows) {
        // With no row ticked the packet still has its three header elements.
        if (!r.Formuoti) continue;
        x.open(QStringLiteral("Invoice"), {{"Nr", r.Faktnr}, {"Date", r.Faktd}, {"Type", QStringLiteral("Invoice")}});
        x.open(QStringLiteral("Client"));
        // Client code and department run together without a separator: 120 and K1 give 120K1.
        element("Code", QString::number(r.TpKodas) + r.TpPadalinys);
        element("RegCode", r.IKodas);
        element("VATCode", r.PVMKodas);
        element("Name", r.TPav);
        element("RegAddress", r.Adresas);
        element("POSAddress", r.Adresas2);
        x.close(QStringLiteral("Client"));
        element("DeliveryDate", h.deliveryDate);
        // The sum has 2 decimals and the package count 0 whatever the header says; the separator
        // is shared by all three numbers.
        element("InvoiceSum", XmlNumber(r.Suma, 2, h.decimalSeparator));
        element("Weight", XmlNumber(r.Svoris, h.weightDecimals, h.decimalSeparator));
        x.open(QStringLiteral("Packings"));
        x.empty(QStringLiteral("Packing"), {{"Type", h.packingType}, {"Count", XmlNumber(r.TarosKiek, 0, h.decimalSeparator)}});
        x.close(QStringLiteral("Packings"));
        x.close(QStringLiteral("Invoice"));
    }
    x.close(QStringLiteral("InvoicePacket") + h.sender);
    return text::toCp1257(x.text());
}

InvoicePacketFiles WriteInvoicePacket(const QString &folder, const QString &route, const InvoicePacketHeader &header,
                                      const QList<InvoicePacketRow> &rows) {
    InvoicePacketFiles out;
    // The sender names the root element and the route the files: plain names only.
    if (!PacketSenderCodeValid(header.sender)) {
        out.message = QStringLiteral("Klaidingas siuntėjo kodas: ") + header.sender;
        return out;
    }
    if (!PacketSenderCodeValid(route)) {
        out.message = QStringLiteral("Klaidingas maršrutas: ") + route;
        return out;
    }
    // Needed by PacketBaseName, which cuts the date by place. The format is exact and the day must
    // exist: 2024-01-31 and 2024.02.30 are both refused.
    if (!QDate::fromString(header.sendDate, QStringLiteral("yyyy.MM.dd")).isValid()) {
        out.message = QStringLiteral("Klaidinga data: ") + header.sendDate;
        return out;
    }
    const QString base = QDir(folder).filePath(PacketBaseName(route, header.sendDate));
    const tax::TaxFormFiles files = tax::WriteTaxFormFiles(base + QStringLiteral(".XML"), InvoicePacketXml(header, rows), false);
    out.xmlFile = files.target;
    out.textFile = files.twin;
    out.written = files.status == tax::TaxFormFiles::Status::Written;
    // The paths above are copied whatever the status, so the written flag tells success, not a
    // filled path.
    out.message = out.written ? QStringLiteral("Duomenys siuntimui suformuoti !\r\n\r\nByla: ") + files.target : files.message;
    return out;
}

}  // namespace exchange
