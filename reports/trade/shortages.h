// The goods shortage report: the shortages the sales invoices recorded
// (PrekTrukumai) of the invoices dated in a period, summed per goods item,
// filtered by goods, group, client and department and grouped by goods group,
// client or department. Window-free: parameters, computation, rows as
// values, the one formatting of a cell, the CSV file and the workbook.
#pragma once

#include "core/work_progress.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace trade {

inline constexpr char kShortagesCaption[] = "Prekių trūkumai";
inline constexpr char kShortagesQueryClass[] = "TfPrekTrukUzkl";
inline constexpr char kShortagesReportClass[] = "TfPrekTrukAtask";
inline constexpr char kShortagesCsvName[] = "PrekiuTrukumai.CSV";
inline constexpr int kShortagesHelpContext = 33077;

struct ShortagesParams {
    QString dataFolder;
    QString periodText, dateFrom, dateTo;  // yyyy.mm.dd
    int form = 0;                          // 0 "Trumpa", 1 "Detali", 2 "Galutinės sumos"
    QString grouping;                      // "", "Grupė", "Klientas", "Padalinys"
    QString goods, group, client, department;  // the edits as typed
};

// A row of the grid (columns 0 code, 1 name, 2 unit, 3 quantity, 4 price, 5 amount).
struct ShortageRow {
    enum Kind { Empty, Heading, Goods, Detail, Subtotal };
    Kind kind = Empty;
    QString code, name, unit;
    std::optional<double> quantity, price, amount;
};

struct ShortagesResult {
    QString caption;
    QString labelLaikotarpis, labelKlientas, labelPreke, labelGrupe, labelPadalinys;
    std::vector<ShortageRow> rows;
    double total = 0;
    int quantityDecimals = 2, salePriceDecimals = 2;
    bool cancelled = false;  // rows so far, no last subtotal, no total shown
};

QStringList shortagesGroupings();
QStringList shortagesTitles();
// A cell as the grid, printout, CSV and workbook read it, padded as the report pads.
QString shortagesCell(const ShortagesResult &r, const ShortageRow &row, int column);
// The grand total as the box under the grid shows it: "0.00" padded to 15, blank after a cancel.
QString shortagesTotal(const ShortagesResult &r);

ShortagesResult BuildShortages(const ShortagesParams &p, core::WorkProgress *progress = nullptr);

// "PrekiuTrukumai.CSV" in Windows-1257, CR LF.
QByteArray shortagesCsv(const ShortagesResult &r, const QString &companyHeading, const QString &today);
// StartExcel "Prekių trūkumai", the sheet, FinishExcel "PREKTRUKUMAI"; the file written, empty when none.
QString ExportShortagesToExcel(const ShortagesResult &r);

}  // namespace trade
