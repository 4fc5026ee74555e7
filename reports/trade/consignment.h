// Goods handed over for consignment: the confirmed internal movements that
// name a client, in blocks of goods item and sales price, with the sales of
// the same goods at that price: the balance at the period's start, handed
// over, sold, returned and left, one row per goods item and shown price.
// Window-free: parameters, computation, rows as values, the one formatting
// of a cell, the work table's definition and the workbook.
#pragma once

#include "core/work_progress.h"
#include "platform/forward.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace trade {

inline constexpr char kConsignmentCaption[] = "Prekės atiduotos konsignacijai";
inline constexpr char kConsignmentQueryClass[] = "TfPrekesKonsignUzkl";
inline constexpr char kConsignmentReportClass[] = "TfPrekesKonsign";
inline constexpr int kConsignmentHelpContext = 33072;

struct ConsignmentParams {
    QString dataFolder;
    QString periodText, dateFrom, dateTo;          // yyyy.mm.dd
    QString goods, group, department, client;      // the edits as typed
};

// A row of the report (the work table's fields); the total row has no goods code.
struct ConsignmentRow {
    std::optional<int> prkodas;
    QString kaina;  // the movement's sales price as shown (sales-price format)
    QString pavad, mvnt;
    double plikKiekis = 0, plikSuma = 0, atidKiekis = 0, atidSuma = 0, pardKiekis = 0, pardSuma = 0,
           grazKiekis = 0, grazSuma = 0, glikKiekis = 0, glikSuma = 0;
};

struct ConsignmentResult {
    QString caption;
    QString labelLaikotarpis, labelPreke, labelGrupe, labelKlientas;
    std::vector<ConsignmentRow> rows;  // the total row last after an uncancelled run
    bool cancelled = false;
    int quantityDecimals = 2, salePriceDecimals = 2;
};

// The grid's fourteen titles.
QStringList consignmentTitles();
// A cell of the grid, printout and workbook: 0 code, 1 name, 2 unit, 3 price,
// then start, handed over, sold, returned and left, each quantity and sum.
QString consignmentCell(const ConsignmentResult &r, const ConsignmentRow &row, int column);
// A sale's price compared with the movements' (VAT added when the movements'
// prices include it and the line has a rate) and its sum.
struct ConsignmentSale {
    double price = 0, sum = 0;
};
ConsignmentSale consignmentSalePrice(double price, double sum, double vat, double quantity, double rate,
                                     bool pricesWithVat, int priceDecimals);

ConsignmentResult BuildConsignment(const ConsignmentParams &p, core::WorkProgress *progress = nullptr);

// The work table PrekKonsign: Nr, the goods code and the fields of a row,
// with its index "Prkodas;Kaina"; a row's values in that order.
db::TableDef consignmentTableDef();
QVariantList consignmentTableValues(const ConsignmentRow &row);

// StartExcel "Konsignacija", FinishExcel "KONSIGN"; the file written, empty when none.
QString ExportConsignmentToExcel(const ConsignmentResult &r, const QString &companyHeading);

}  // namespace trade
