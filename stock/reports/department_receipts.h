// Stock receipts by department ("Atsargų pajamavimas pagal padalinius"):
// what came into each department in a period, bought on confirmed purchase
// invoices (a line without its own department takes the invoice's; returns
// count negatively, their cost share not) and received by confirmed
// internal movements; per goods item the quantity, physical quantity, value
// and average unit value ("Detali") or one total line per department
// ("Trumpa"); optionally each department under its main department. Two
// bound statements; nothing is written but the window's own work table.
#pragma once

#include "stock/reports/stock_report_common.h"
#include "platform/forward.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace stock {

struct DepartmentReceiptsParams {
    QString dataFolder, workFolder;
    QString heading;
    QString periodText, periodStart, periodEnd;  // the dates yyyy.mm.dd
    QString departments, goods, groups;          // value lists; empty: all
    bool shortForm = false;                      // "Trumpa"
    bool subDepartments = false;                 // under the main department
    ReportDecimals decimals;
};

enum class ReceiptRowKind { Header, Goods, DepartmentTotal, Empty, GrandTotal };

// A row of the work table PadalPajam, numbers rounded as shown.
struct ReceiptRow {
    ReceiptRowKind kind = ReceiptRowKind::Goods;
    int Pkodas = 0;
    std::optional<qint64> Kodas;
    QString Pavad, Mvnt;
    std::optional<double> Kaina, Kiekis, FizinisKiekis, Suma;
};

class DepartmentReceipts {
public:
    // core::ConvertError for a period that is no date.
    explicit DepartmentReceipts(DepartmentReceiptsParams params);
    ~DepartmentReceipts();

    void Calculate();

    const DepartmentReceiptsParams &params() const { return p_; }
    const std::vector<ReceiptRow> &rows() const { return rows_; }
    static QString caption() { return QStringLiteral("Atsargų pajamavimas pagal padalinius"); }
    // "Ataskaitinis laikotarpis: " + the period; the others empty when
    // their list is.
    QString LabelLaikotarpis, LabelPadalinys, LabelPreke, LabelGrupe;
    static QStringList titles();
    QStringList cells(const ReceiptRow &row) const;

    QString tableName() const;
    // The statements (the query-plan tests read them).
    QString purchaseSql() const;
    QString movementSql() const;

private:
    DepartmentReceiptsParams p_;
    std::vector<ReceiptRow> rows_;
    std::unique_ptr<ReportWorkTable> table_;
};

// The sheet "Pajamos pagal padalinius" (the workbook "PadalPajam").
void writeDepartmentReceiptsSheet(excel::Sheet &sheet, const DepartmentReceipts &report);
QString ExportDepartmentReceiptsToExcel(const DepartmentReceipts &report);

}  // namespace stock
