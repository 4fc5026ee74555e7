// Sales orders to suppliers (TfUzsakymTiek): the goods lines of the settled
// sales orders of a period, optionally only goods with a minimum stock,
// grouped by the goods' supplier, goods, goods group or department, as the
// six text columns of the report's grid; its sheet "UZSAKTIEK" and its CSV
// file "TiekejuUzsakymai.CSV".
#pragma once

#include "core/forward.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace contracts {

struct SupplierOrdersParams {
    QString from, to;  // "yyyy.mm.dd"
    // A code or a range "a-b"; empty: every one.
    QString suppliers, goods, groups, departments;
    QString grouping;       // "", "Tiekejas", "Prekė", "Grupė", "Padalinys"
    int form = 0;           // 0 "Detali", 1 "Galutinės sumos"
    bool minimumOnly = true;  // "Su minimaliu kiekiu"
};

struct SupplierOrderRow {
    QStringList cells;  // the grid's six columns
    bool goodsFound = false;  // column 1 is a goods code of prekes.db
    QString Paieska;
    // The row's order: its client's and person's names.
    QString clientName, personName;
    int clientCode = 0, personCode = 0;
};

struct SupplierOrdersReport {
    QList<SupplierOrderRow> rows;
    double total = 0;
    bool cutShort = false;
    QString periodLabel, supplierLabel, goodsLabel, groupLabel, departmentLabel;
};

// The grid's heading row.
QStringList supplierOrdersTitles();
SupplierOrdersReport BuildSupplierOrders(const QString &dataFolder, const SupplierOrdersParams &params,
                                         core::WorkProgress *progress = nullptr);
// "Iš viso:": the grand total, "0.00" right-aligned in 15.
QString supplierOrdersTotalText(const SupplierOrdersReport &report);
// The CSV file's bytes (Windows-1257, CR LF).
QByteArray supplierOrdersCsv(const SupplierOrdersReport &report, const QString &companyTitle,
                             const QString &todayText, const QString &caption);
void fillSupplierOrdersSheet(excel::Sheet &sheet, const SupplierOrdersReport &report, const QString &caption);

}  // namespace contracts
