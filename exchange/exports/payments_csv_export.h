// "Mokėjimų ir įplaukų eksportas į CSV formatą" (TfEksportMok): the confirmed
// payments (kind "2") and receipts (kind "4") of a period, one line per paid
// document, every value followed by ";". Rates with eight decimals, amounts
// with two, "." decimals; Windows-1257, CR LF.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace exchange {

// A paid-document line of a payment or receipt with its header's values.
struct PaymentExportRow {
    int kind = 2;  // 2 payment, 4 receipt
    int Mnum = 0, Mbud = 0, Tpkodas = 0, Vkiekis = 0;
    QString Ikodas, Mdata, Pnum, Tekstas, Zenklas, Tfaktnr, Faktd;
    double Vkursas = 0, Vsuma = 0, Suma = 0;
};

// The rows of one kind dated from..to ("yyyy.mm.dd"), `Tpoz` "T", by number and line.
QList<PaymentExportRow> ReadPaymentExportRows(const QString &dataFolder, int kind, const QString &from,
                                              const QString &to);
// "yymmdd-yymmdd" of the two dates.
QString paymentsPeriodTag(const QString &from, const QString &to);
// The file's lines: each payment's lines counted from 1 ("Mnum_1", "Mnum_2", ...).
QByteArray PaymentsCsvBytes(const QList<PaymentExportRow> &rows);

struct PaymentsCsvExportResult {
    int errorCode = 0;  // 42: the folder does not exist or may not take the file
    QString error;      // a failed write, named
    QString file;
    int lines = 0;
};

// "XATS" + the period tag + ".csv" in the folder (the work folder when none is
// set; never the data or program folder), written whole: payments, then receipts.
PaymentsCsvExportResult ExportPaymentsCsv(const QString &dataFolder, const QString &folder, const QString &from,
                                          const QString &to);

}  // namespace exchange
