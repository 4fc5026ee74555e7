// The stock write-off report ("Atsargų nurašymai"): the confirmed
// write-offs of a period, one row per goods item and price with quantity and
// amount, optionally grouped by one dimension and, in the detailed form,
// with the write-off documents under each goods row. One bound query over
// the write-off tables; nothing is written.
#pragma once

#include "printforms/container.h"
#include "stock/reports/stock_report_common.h"
#include "core/forward.h"

#include <QStringList>

#include <vector>

namespace stock {

// "Forma": "Trumpa", "Detali", "Galutinės sumos".
enum class WriteOffForm { Short = 0, Detailed = 1, TotalsOnly = 2 };

struct WriteOffReportParams {
    QString dataFolder;
    QString heading;  // company name - code
    QString periodText, periodStart, periodEnd;  // the dates yyyy.mm.dd
    // Value lists as typed.
    QString departments, accounts, goods, groups, projects, objects, reasons, articles;
    QString grouping;  // the caption chosen; empty for none
    WriteOffForm form = WriteOffForm::Short;
    bool subDepartments = false;  // "Pridėti  pagr.padalinio poskyrius"
    ReportDecimals decimals;
};

enum class WriteOffRowKind { Empty, GroupHeading, Document, Goods, Subtotal, Totals };

struct WriteOffRow {
    WriteOffRowKind kind = WriteOffRowKind::Empty;
    QStringList cells = QStringList(6);
    // A goods row's run; a subtotal's or the totals' figures.
    int goods = 0;
    double price = 0, quantity = 0, amount = 0;
};

// The grouping captions of the combo box after its empty first item.
QStringList writeOffGroupings();

class StockWriteOffReport : public printforms::PrintSource {
public:
    // core::ConvertError for a period that is no date.
    explicit StockWriteOffReport(WriteOffReportParams params);
    ~StockWriteOffReport() override;

    // The rows in the grid's order; a cancel keeps the rows so far without
    // the totals row.
    void Calculate(core::WorkProgress *progress = nullptr);

    const WriteOffReportParams &params() const { return p_; }
    const std::vector<WriteOffRow> &rows() const { return rows_; }
    static QStringList titles();
    QString caption() const { return QStringLiteral("Atsargų nurašymai"); }
    bool cancelled() const { return cancelled_; }

    QString LabelLaikotarpis, LabelPadalinys, LabelSaskaita, LabelPreke, LabelGrupe, LabelProjekt;
    // The department range's ends, the project and object codes (whole
    // numbers typed, else empty), the grand totals.
    int departmentFrom = 0, departmentTo = 32760;
    QString projectCode, objectCode;
    double totalQuantity = 0, totalAmount = 0;

    // The statement and its binds (the query-plan tests read it).
    QString sql() const;

private:
    struct Query;
    Query buildQuery() const;

    WriteOffReportParams p_;
    std::vector<WriteOffRow> rows_;
    bool cancelled_ = false;
};

// The grid's rows under the labels, title row 4; numbers as numbers.
void writeWriteOffSheet(excel::Sheet &sheet, const StockWriteOffReport &report);
QString ExportWriteOffToExcel(const StockWriteOffReport &report);

}  // namespace stock
