// "Kasinių ir faktinių išlaidų eksportas" (TfEksportKFIslaid): for a period,
// the cash expenses (payment lines by expense item, less receipt lines) and
// the actual expenses (ledger lines of accounts of type 4, debit less credit)
// added up by account, project, object and department (a department's main
// one when it has one), written "Objekt;Projekt;Bsask;Pkodas;Suma1;Suma2;".
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace exchange {

struct ExpenseRow {
    QString Bsask;  // the expense item or the ledger account
    int Projekt = 0, Objekt = 0, Pkodas = 0;  // 0: none
    double Suma1 = 0;  // cash: payments less receipts
    double Suma2 = 0;  // actual: debit less credit
};

// The sums of the period (dates "yyyy.mm.dd"), in the order of the key.
QList<ExpenseRow> CollectExpenses(const QString &dataFolder, const QString &from, const QString &to);
// The file's lines; rows whose two sums are both within ±0.009 left out.
QByteArray ExpensesCsvBytes(const QList<ExpenseRow> &rows);

struct ExpensesCsvExportResult {
    int errorCode = 0;  // 42: the folder does not exist or may not take the file
    QString error;
    QString file;
    int lines = 0;
};

// "DVT" + the period text + ".csv" in the folder (the work folder when none;
// never the data or program folder), written whole.
ExpensesCsvExportResult ExportExpensesCsv(const QString &dataFolder, const QString &folder, const QString &periodText,
                                          const QString &from, const QString &to);

}  // namespace exchange
