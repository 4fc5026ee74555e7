// The sales returns report: the posted sales-invoice lines that name the
// invoice they return, in a return period (and optionally a period of the
// returned invoice's date), summed per goods item, filtered by buyer,
// department, goods and goods group and grouped by goods group, buyer, buyer
// department or department. Window-free: parameters, computation, rows as
// values, the one formatting of a cell and the workbook.
#pragma once

#include "core/work_progress.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace trade {

inline constexpr char kSalesReturnsCaption[] = "Parduotų prekių grąžinimai";
inline constexpr char kSalesReturnsQueryClass[] = "TfPardGrazUzkl";
inline constexpr char kSalesReturnsReportClass[] = "TfPardGrazAtask";
inline constexpr int kSalesReturnsHelpContext = 33075;

struct SalesReturnsParams {
    QString dataFolder;
    QString periodText, dateFrom, dateTo;            // the return period, yyyy.mm.dd
    QString salesPeriodText, salesFrom, salesTo;     // the returned invoice's date; may stay empty
    int form = 0;                                    // 0 "Trumpa", 1 "Detali", 2 "Galutinės sumos"
    QString grouping;  // "", "Grupė", "Klientas", "Kliento padalinys", "Padalinys"
    QString client, goods, group, department;  // value lists as typed
};

// A row of the report (Kodas, Pavadinimas, Mvnt, Kaina, Kiekis, Suma, PVMSuma).
struct SalesReturnRow {
    QString code, name, unit;
    std::optional<double> price, quantity, amount, vat;
};

struct SalesReturnsResult {
    QString caption;
    QString labelLaikotarpis, labelPardLaikotarpis, labelPadalinys, labelPreke, labelGrupe, labelKlientas;
    std::vector<SalesReturnRow> rows;
    double totalQuantity = 0, totalAmount = 0, totalVat = 0;
    int quantityDecimals = 2, salePriceDecimals = 2;
    bool cancelled = false;  // rows so far, no totals
};

QStringList salesReturnsGroupings();
// The grid's titles: Kodas, Pavadinimas, Mvnt, Kiekis, Kaina, Suma, PVMsuma.
QStringList salesReturnsTitles();
// A cell in the grid's column order, as grid, printout and workbook show it (unpadded).
QString salesReturnsCell(const SalesReturnsResult &r, const SalesReturnRow &row, int column);
// A line's net and VAT: a VAT code with a rate holds the VAT in the amount;
// a stored VAT below 0.01 is worked out from the rate.
struct NetAndVat {
    double net = 0, vat = 0;
};
NetAndVat salesReturnNetAndVat(double amount, double storedVat, double rate);
// The first edit whose value list has an item that is neither a whole number
// nor a range of them; empty when all are sound.
QString salesReturnsBadList(const SalesReturnsParams &p);

SalesReturnsResult BuildSalesReturns(const SalesReturnsParams &p, core::WorkProgress *progress = nullptr);

// StartExcel, the sheet "Grąžinimai", FinishExcel "PardGraz"; the file written, empty when none.
QString ExportSalesReturnsToExcel(const SalesReturnsResult &r);

}  // namespace trade
