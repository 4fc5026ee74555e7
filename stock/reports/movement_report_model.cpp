/*
 * Shows a calculated stock movement report in three forms: a Qt table model, an Excel sheet and a
 * CSV file. The grid and the sheet pass every row through movementCell, which decides whether a
 * cell is blank and how many decimals it has; the CSV bypasses it and writes the row's stored
 * values directly. The report is only read, one row at a time by index, so it must be calculated
 * beforehand and must outlive the model. The model remembers the row count and needs reload()
 * whenever the report's rows change.
 */
#include "stock/reports/movement_report_model.h"

#include "core/excel_handover.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "platform/excel/workbook.h"
#include "platform/output/output_file.h"
#include "platform/text/delimited.h"

#include <QDir>

#include <stdexcept>

namespace stock {

namespace {

// The number format for a count of decimals: 2 gives "0.00", while 0 or less gives "0" with no
// decimal point.
QString movMask(int decimals) {
    return decimals <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
}

}  // namespace

// Column 0 is the name and columns 1 and up are the values shifted by one, so column 3 reads
// v[McPardavimai]. A cell returned without a number is blank, which the sheet writer relies on to
// skip it.
ReportCell movementCell(const At601Row &row, int column, int grouping, const ReportDecimals &decimals, bool padded) {
    ReportCell c;
    if (row.isSeparator())
        return c;
    if (column == 0) {
        c.text = row.Pavadinimas;
        return c;
    }
    const int value = column - 1;
    int places = -1;  // -1: the cell stays empty
    // Total rows hold amounts, hence two places whatever the decimals parameters say. Without
    // grouping such a row falls through to the switch below and its value cells stay blank.
    if (grouping != 0 && row.EilNr == 0 && row.OpKodas == 0) {
        places = 2;
    } else if (row.OpKodas == 0) {
        // A goods item has up to three lines told apart by EilNr: 1 quantity, 2 price, 3 amount.
        // Profit exists only as an amount, so the first two leave it blank.
        switch (row.EilNr) {
        case 1: places = value == McPelnas ? -1 : maskDecimals(decimals.quantity); break;
        case 2: places = value == McPelnas ? -1 : maskDecimals(decimals.purchasePrice); break;
        case 3: places = 2; break;
        default: break;
        }
    } else {  // a document row
        // A document row reuses the first three value columns for its own quantity, price and
        // amount, whatever their names say; that is why the titles read "Pr. lik./Kiekis",
        // "Pirkta/Kaina" and "Parduota/Suma".
        switch (value) {
        case McPradLikutis: places = maskDecimals(decimals.quantity); break;
        case McPirkimai: places = maskDecimals(decimals.purchasePrice); break;
        case McPardavimai: places = 2; break;
        // Only these two operation codes show a profit; other documents leave the cell blank.
        case McPelnas: places = row.OpKodas == 20 || row.OpKodas == 21 ? 2 : -1; break;
        default: break;
        }
    }
    if (places < 0)
        return c;
    // A value never received shows as zero here, since the row kind has already decided that the
    // cell is filled.
    const double v = row.v[size_t(value)].value_or(0.0);
    c.decimals = places;
    c.number = core::RoundToDecimals(places, v);
    c.text = fixedText(v, places);
    if (padded)
        c.text = core::PadNumberLeft(c.text, 11);
    return c;
}

// The order must follow MovementColumn after the name column, as cells and titles are matched by
// position only. The CSV header uses the same list.
QStringList movementColumnTitles() {
    return {QStringLiteral("  Kodas,  pavadinimas, m. vnt."), QStringLiteral("Pr. lik./Kiekis"),
            QStringLiteral("Pirkta/Kaina"),                  QStringLiteral("Parduota/Suma"),
            QStringLiteral("   Nurašyta"),                   QStringLiteral(" Vid. judėjimas"),
            QStringLiteral("    Pelnas"),                    QStringLiteral("   Gal. likutis")};
}

// ---------------------------------------------------------------- model

StockMovementModel::StockMovementModel(const StockMovementReport &report, QObject *parent)
    : QAbstractTableModel(parent), report_(report), rows_(int(report.rowCount())) {}

// The count is taken between the begin and end calls so that attached views drop their old indexes
// before they see the new size.
void StockMovementModel::reload() {
    beginResetModel();
    rows_ = int(report_.rowCount());
    endResetModel();
}

// A valid parent has no children: the table is flat.
int StockMovementModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int StockMovementModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : kMovementGridColumns;
}

QVariant StockMovementModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= kMovementGridColumns)
        return {};
    const At601Row r = report_.row(size_t(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return movementCell(r, index.column(), report_.params().grouping, report_.params().decimals).text;
    case Qt::ToolTipRole: return r.Pavadinimas;
    // Lets the view tell total rows apart, but only in a grouped report.
    case TotalRole: return report_.params().grouping != 0 && r.isTotal();
    default: return {};
    }
}

QVariant StockMovementModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kMovementGridColumns)
        return {};
    return movementColumnTitles().at(section);
}

// ---------------------------------------------------------------- workbook

void writeStockMovementSheet(excel::Sheet &sheet, const StockMovementReport &report) {
    const MovementParams &p = report.params();
    sheet.setText(QStringLiteral("A2"), p.heading);
    sheet.setText(QStringLiteral("D2"), report.goodsLabel());
    sheet.setText(QStringLiteral("D3"), report.groupLabel());
    sheet.setText(QStringLiteral("F4"), report.openingLabel());
    // After a cancelled calculation there are no totals, so the cell is left untouched instead of
    // showing a zero.
    const auto total = [&](int row, int column, MovementColumn which) {
        if (!report.totals())
            return;
        sheet.setNumberFormat(excel::Range(row, column), QStringLiteral("0.00"));
        sheet.setNumber(row, column, report.totals()->v[size_t(which)]);
    };
    total(4, 8, McPradLikutis);
    const QStringList titles = {QStringLiteral("Kodas, m. vnt., pavadinimas"), QStringLiteral("Prad. likutis"),
                                QStringLiteral("Pirkimai"),      QStringLiteral("Pardavimai"),
                                QStringLiteral("Nurašymai"),     QStringLiteral("Vid. judėjimas"),
                                QStringLiteral("Pelnas"),        QStringLiteral("Gal. likutis")};
    for (int c = 0; c < titles.size(); ++c)
        sheet.setText(5, c + 1, titles[c]);
    for (const char *cell : {"A2", "D2", "D3", "F4", "H4"})
        sheet.setBold(excel::Range(QString::fromLatin1(cell)));
    sheet.setBold(excel::Range(5, 1, 5, 8));

    // Titles stand in row 5 and row 6 stays empty.
    int row = 7;
    for (size_t i = 0; i < report.rowCount(); ++i) {
        const At601Row r = report.row(i);
        sheet.setText(row, 1, r.Pavadinimas);
        sheet.setHorizontalAlignment(excel::Range(row, 1), excel::HorizontalAlignment::Left);
        // Grid columns count from 0 and sheet columns from 1, hence c + 1 for the target cell.
        for (int c = 1; c < kMovementGridColumns; ++c) {
            const ReportCell cell = movementCell(r, c, p.grouping, p.decimals, false);
            if (!cell.number)
                continue;
            sheet.setNumberFormat(excel::Range(row, c + 1), movMask(cell.decimals));
            sheet.setNumber(row, c + 1, *cell.number);
        }
        ++row;
    }
    // One empty row separates the footer from the data: three report rows fill 7 to 9, row ends at
    // 10, and the footer takes rows 11 and 12.
    const int r = row + 1;
    sheet.setText(r, 1, QStringLiteral("Pirkimai"));
    total(r + 1, 1, McPirkimai);
    sheet.setText(r, 2, QStringLiteral("Vid. judėjimas"));
    total(r + 1, 2, McVJudejimas);
    sheet.setText(r, 3, QStringLiteral("Nurašymai"));
    total(r + 1, 3, McNurasymai);
    sheet.setText(r, 4, report.salesCaption().trimmed());
    total(r, 5, McPardavimai);
    sheet.setText(r, 6, report.closingLabel());
    total(r, 8, McGalLikutis);
    sheet.setFontSize(excel::Range(r, 8), 10);
    sheet.setText(r + 1, 4, QStringLiteral("Pelnas"));
    total(r + 1, 5, McPelnas);
    sheet.setBold(excel::Range(r, 1, r, 6));
    sheet.setBold(excel::Range(r, 8));
    sheet.setBold(excel::Range(r + 1, 1, r + 1, 5));
}

// Columns are fitted only after the sheet is filled, and the workbook is handed over last.
QString ExportStockMovementToExcel(const StockMovementReport &report) {
    excel::Workbook wb = core::StartExcel(QStringLiteral("Atsargų judėjimas"));
    excel::Sheet &sheet = wb.activeSheet();
    writeStockMovementSheet(sheet, report);
    fitSheetColumns(sheet);
    return core::FinishExcel(wb, QStringLiteral("AJ"));
}

// ---------------------------------------------------------------- CSV

QString WriteStockMovementCsv(const QString &folder, const QString &today, const StockMovementReport &report,
                              QChar decimalPoint) {
    delimited::Writer w;
    w.field(report.params().heading).field(QString()).field(QString()).cells(report.goodsLabel()).endLine();
    w.record({today, report.caption()});
    w.cells(report.groupLabel()).field(QString()).field(QString()).cells(report.departmentLabel()).endLine();
    w.cells(report.documentsLabel()).field(QString()).field(QStringLiteral("Likutis"));
    w.field(report.totalText(McPradLikutis)).endLine();
    w.record(movementColumnTitles());
    // Each row made when read: the report keeps its lines, not its rows.
    for (size_t i = 0; i < report.rowCount(); ++i) {
        const At601Row r = report.row(i);
        w.field(r.Pavadinimas);
        // Values go out without the blanking and decimals of movementCell, and a value never
        // received is passed on as empty, not as zero.
        for (const std::optional<double> &v : r.v) w.field(generalNumberText(v, decimalPoint));
        w.endRecord();
    }
    w.record({QStringLiteral("Pirkimai"), report.totalText(McPirkimai), QStringLiteral("Vidinis judėjimas"),
              report.totalText(McVJudejimas), report.closingLabel(), report.totalText(McGalLikutis)});
    w.record({QStringLiteral("Nurašymai"), report.totalText(McNurasymai), report.salesCaption(),
              report.totalText(McPardavimai), QStringLiteral("Pardavimų pelnas"), report.totalText(McPelnas)});
    // The name is fixed, so each export to the same folder targets the same file.
    const QString path = QDir(folder).filePath(QStringLiteral("AtsarguJudejimas.CSV"));
    QString error;
    // A failed write throws with the writer's message, so a returned path means the write
    // succeeded.
    if (!output::writeFile(path, w.bytes(), &error))
        throw std::runtime_error(error.toStdString());
    return path;
}

}  // namespace stock
