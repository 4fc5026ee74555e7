// The sales XML invoice packet for a logistics partner (TfEksportPardXML):
// the confirmed invoices of a period (not those of a payment term of type
// "G"; with a route, those of the clients or client departments on it), per
// invoice the client's codes and addresses, the sum, the goods weight and the
// count of returnable packages; the ticked ones written as one packet, the
// ".XML" with LF ends and its ".TXT" twin with CR LF, Windows-1257.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

namespace exchange {

struct InvoicePacketRow {
    QString Faktnr;  // the printed series and number (pard1.DokumentoNr)
    QString Faktd;
    qint64 TpKodas = 0;
    QString IKodas, PVMKodas, TPav, Adresas, Adresas2, TpPadalinys;
    double Suma = 0;
    double Svoris = 0;
    double TarosKiek = 0;
    bool Formuoti = true;
};

// The invoices of the period with their weights and package counts; the
// route is bound, never part of the statement.
QList<InvoicePacketRow> SelectPacketInvoices(const QString &dataFolder, const QString &from, const QString &to,
                                             const QString &route);

struct InvoicePacketHeader {
    QString sender;        // "Siuntėjo kodas"
    QString packetNumber;  // "Siuntimo numeris"
    QString sendDate;      // "Siuntimo data", yyyy.mm.dd
    QString deliveryDate;  // "Pristatymo data"
    QString packingType;   // "Pakuotės tipas"
    int weightDecimals = 2;
    QChar decimalSeparator = QLatin1Char(',');
};

// Whether a sender code can stand in the root element's name: letters,
// digits, '_', '-' and '.' (empty too).
bool PacketSenderCodeValid(const QString &sender);
// The route, or "X" without one, "_" and the send date as yyyymmdd.
QString PacketBaseName(const QString &route, const QString &sendDate);
// The packet of the ticked rows, one element per line, values escaped,
// LF line ends, Windows-1257.
QByteArray InvoicePacketXml(const InvoicePacketHeader &header, const QList<InvoicePacketRow> &rows);

struct InvoicePacketFiles {
    bool written = false;
    QString xmlFile, textFile;
    QString message;  // what the window shows
};

// Writes base + ".XML" and base + ".TXT" into the folder, both under
// temporary names first: a failure leaves earlier files as they were. A
// sender code or route that is no plain name writes nothing.
InvoicePacketFiles WriteInvoicePacket(const QString &folder, const QString &route, const InvoicePacketHeader &header,
                                      const QList<InvoicePacketRow> &rows);

}  // namespace exchange
