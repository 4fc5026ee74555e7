// Sales at realisation prices ("Pardavimai realizacinėmis kainomis"): the
// confirmed sales of a period per goods item and sale price (returns on a
// "G" payment term count negatively), optionally grouped by goods group,
// department, client, client category or agent; three forms (goods rows,
// every invoice line, group totals only). One bound statement over the
// invoices' date index; nothing is written but the window's own work table.
#pragma once

#include "stock/reports/report_rows.h"
#include "stock/reports/stock_report_common.h"
#include "platform/forward.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace stock {

struct RealisationParams {
    QString dataFolder, workFolder;
    QString heading;                             // company name - code
    QString today;                               // yyyy.mm.dd, for the workbook
    QString periodText, periodStart, periodEnd;  // the dates yyyy.mm.dd
    // Ranges as typed ("a-b" or one code); empty: all.
    QString goods, groups, departments, clients, categories, agents;
    // "", "Grupė", "Padalinys", "Klientas", "Kliento kategorija", "Agentas".
    QString grouping;
    int form = 0;  // 0 "Trumpa", 1 "Detali", 2 "Galutinės sumos"
    ReportDecimals decimals;
};

enum class RealisationRowKind { GroupHeading, GoodsHeading, Invoice, Goods, GoodsTotal, Subtotal, Empty, Totals };

// A row of the work table PardPrekesRkaina, numbers rounded as shown.
struct RealisationRow {
    RealisationRowKind kind = RealisationRowKind::Goods;
    std::optional<qint64> Prkodas;
    QString Pavad, Mvnt;
    std::optional<double> Kaina, Kiekis, PrSuma, PVMSuma, Suma;
};

class RealisationPrices {
public:
    // core::ConvertError for a period that is no date.
    explicit RealisationPrices(RealisationParams params);
    ~RealisationPrices();

    // A cancel keeps the rows so far, without the totals row. The work
    // table gets the rows when it is next asked for (tableName()).
    void Calculate(core::WorkProgress *progress = nullptr);

    const RealisationParams &params() const { return p_; }
    const ReportRows<RealisationRow> &rows() const { return rows_; }
    static QString caption() { return QStringLiteral("Pardavimai realizacinėmis kainomis"); }
    QString LabelLaikotarpis, LabelPreke, LabelGrupe, LabelKlientas;
    // The grand totals (what the printed form reads).
    double totalQuantity = 0, totalNet = 0, totalVat = 0;
    bool cancelled() const { return cancelled_; }
    static QStringList titles();
    QStringList cells(const RealisationRow &row) const;

    // The work table's name, the last run's rows written into it first.
    QString tableName() const;
    // The statement (the query-plan tests read it).
    QString sql() const;

private:
    // The statement, ordered for the rows or in the order the lines are read.
    QString statement(bool ordered) const;

    RealisationParams p_;
    ReportRows<RealisationRow> rows_;
    bool cancelled_ = false;
    std::unique_ptr<ReportWorkTable> table_;
};

// The sheet "Pardavimai" (the workbook "UzsakPrek").
void writeRealisationSheet(excel::Sheet &sheet, const RealisationPrices &report);
QString ExportRealisationPricesToExcel(const RealisationPrices &report);

}  // namespace stock
