/*
 * Shows the turnover rows as a read-only six-column table for the grid and writes the same six
 * columns to an Excel sheet. Both take the titles and the amount columns from shared helpers, so
 * columns 0 to 5 mean the same in each; the sheet adds one because its cells count from 1. The
 * model keeps its own rows, replaced as a whole, while the export works from the rows its caller
 * passes and needs no model.
 */
#include "ledger/reports/month_turnover_model.h"

#include "core/excel_handover.h"
#include "platform/excel/workbook.h"

namespace ledger {

namespace {

// Any column other than 2, 3 or 4 falls to KLikutis, so callers must deal with the text columns 0
// and 1 first. The result refers into the row and lives no longer than it.
const std::optional<double> &monthAmountOf(const MonthTurnoverRow &r, int column) {
    switch (column) {
    case 2: return r.DSuma;
    case 3: return r.KSuma;
    case 4: return r.DLikutis;
    default: return r.KLikutis;
    }
}

}  // namespace

QStringList monthTurnoverColumnTitles() {
    return {QStringLiteral("Sąskaita"),      QStringLiteral("Turinys"),        QStringLiteral("Debetas"),
            QStringLiteral("Kreditas"),      QStringLiteral("Debeto likutis"), QStringLiteral("Kredito likutis")};
}

MonthTurnoverModel::MonthTurnoverModel(QObject *parent) : QAbstractTableModel(parent) {}

void MonthTurnoverModel::setRows(std::vector<MonthTurnoverRow> rows) {
    // The rows change only between the two reset calls, so attached views drop their old indexes
    // and read the counts again.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int MonthTurnoverModel::rowCount(const QModelIndex &parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int MonthTurnoverModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 6; }

QVariant MonthTurnoverModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= 6)
        return {};
    const MonthTurnoverRow &r = rows_[size_t(index.row())];
    const bool bold = r.Pozymis == 1;
    if (role == BoldRole)
        return bold;
    if (role == Qt::TextAlignmentRole)
        return index.column() >= 2 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                   : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    if (index.column() == 0)
        return r.Data;
    if (index.column() == 1)
        return r.Turinys;
    const std::optional<double> &v = monthAmountOf(r, index.column());
    // A missing amount shows as an empty text, unlike a zero, which shows as "0.00".
    if (!v)
        return QString();
    const QString text = QString::number(*v, 'f', 2);
    // On a bold row 12.5 becomes "12.50" with four spaces before it; a text longer than 9
    // characters is kept whole.
    return bold ? text.rightJustified(9, QLatin1Char(' ')) : text;
}

QVariant MonthTurnoverModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 6)
        return {};
    return monthTurnoverColumnTitles().at(section);
}

void writeMonthTurnoverSheet(excel::Sheet &sheet, const QString &caption, const MonthTurnoverLabels &labels,
                             const std::vector<MonthTurnoverRow> &rows) {
    sheet.setColumnWidth(excel::Range("A:F"), 10);
    // Must follow the width set for A:F, which would otherwise put column B back to 10.
    sheet.setColumnWidth(2, 30);
    auto label = [&sheet](const char *cell, const QString &text) {
        if (!text.isEmpty())
            sheet.setText(QString::fromLatin1(cell), text);
    };
    label("A1", labels.department);
    label("B2", caption);
    label("D1", labels.account);
    label("E1", labels.project);
    label("E4", labels.object);
    const QStringList titles = monthTurnoverColumnTitles();
    for (int c = 0; c < titles.size(); ++c)
        sheet.setText(3, c + 1, titles.at(c));
    sheet.setVerticalAlignment(excel::Range("A3:F3"), excel::VerticalAlignment::Center);
    sheet.setRowHeight(3, 25);
    sheet.setBorders(excel::Range("A3:F3"), excel::AllEdges);
    sheet.setBold(excel::Range("A1:F3"));
    // Row 4 stays empty between the titles and the data.
    int row = 5;
    for (const MonthTurnoverRow &r : rows) {
        // The apostrophe keeps codes and months as texts.
        if (!r.Data.isEmpty())
            sheet.setValue(row, 1, QLatin1Char('\'') + r.Data);
        if (!r.Turinys.isEmpty())
            sheet.setValue(row, 2, QLatin1Char('\'') + r.Turinys);
        for (int c = 2; c < 6; ++c)
            if (const std::optional<double> &v = monthAmountOf(r, c)) {
                // Written as a number with a cell format, so the sheet can calculate with it; the
                // grid's padding is not carried over.
                sheet.setNumber(row, c + 1, *v);
                sheet.setNumberFormat(excel::Range(row, c + 1), QStringLiteral("0.00"));
            }
        ++row;
    }
}

QString ExportMonthTurnoverToExcel(const QString &caption, const MonthTurnoverLabels &labels,
                                   const std::vector<MonthTurnoverRow> &rows) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Sąskaitų apyvarta"));
    writeMonthTurnoverSheet(book.activeSheet(), caption, labels, rows);
    return core::FinishExcel(book, QStringLiteral("SaskApyvMen"));
}

}  // namespace ledger
