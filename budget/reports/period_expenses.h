// The expenses of a period ("Išlaidos už laikotarpį") in four sections: the
// purchase lines of accountable persons by person, the supplier payments
// broken into the paid invoices' lines by payment method, the approved
// advance reports' lines by expense item, and the unpaid purchase-book
// documents' lines. A services period keeps only lines whose service month
// lies inside it. Each section is one statement bound by the period and the
// value lists; the rows are held by the window that asked for them. Qt Core.
#pragma once

#include "core/forward.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace budget {

struct PeriodExpensesParams {
    QString dataFolder;
    QString from, to;                  // yyyy.mm.dd
    QString servicesFrom, servicesTo;  // both empty: no services filter
    QString clients;                   // value lists as typed
    QString departments;
    QString persons;
};

// A row as the report shows it; an empty row has nothing set.
struct PeriodExpensesRow {
    std::optional<qint64> person;    // Asmuo
    std::optional<qint64> code;      // TpKodas: client, payment method or item
    std::optional<qint64> kind;      // DokTipas: 1 purchase, 3 payment, 4 advance or unpaid
    std::optional<qint64> document;  // DokNr
    QString date;                    // Data
    QString name;                    // Pavadinimas
    std::optional<qint64> goods;     // PrKodas
    QString goodsName;               // PrekesPavad
    QString project;                 // Projektas: the project's name
    std::optional<double> amount;    // Suma, to the cent
    std::optional<double> vat;       // PVMsuma
    std::optional<double> net;       // SumaBePVM
    QString month;                   // UzData, "yyyy.mm"
    QString text;                    // Tekstas
};

struct PeriodExpensesResult {
    std::vector<PeriodExpensesRow> rows;
};

PeriodExpensesResult BuildPeriodExpenses(const PeriodExpensesParams &p, core::WorkProgress *progress = nullptr);

// The four statements (tests check their plans), binds left out.
QStringList periodExpensesStatements(const QString &dataFolder);

// The grid's twelve columns: titles and the cells as texts. Amounts "0.00"
// in the grid; plain numbers (no trailing zeros) in the files.
QStringList PeriodExpensesTitles();
QString PeriodExpensesCell(const PeriodExpensesRow &row, int column);
QString PeriodExpensesFileCell(const PeriodExpensesRow &row, int column);

// The window's labels for the files.
struct PeriodExpensesLabels {
    QString caption;
    QString company;  // "name - code"
    QString period, services, department, client, goods, group;
};

// "PaslaugosUz.CSV": Windows-1257, CR LF, ';' after every field.
QByteArray PeriodExpensesCsv(const PeriodExpensesResult &r, const PeriodExpensesLabels &labels, const QString &today);
inline constexpr const char kPeriodExpensesCsvName[] = "PaslaugosUz.CSV";

void WritePeriodExpensesSheet(excel::Sheet &sheet, const PeriodExpensesResult &r, const PeriodExpensesLabels &labels);
// The workbook "LaikotPaslaug" written and opened; the file.
QString ExportPeriodExpensesToExcel(const PeriodExpensesResult &r, const PeriodExpensesLabels &labels);

}  // namespace budget
