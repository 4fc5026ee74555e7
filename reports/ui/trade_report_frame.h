// The frame the trade report windows share: the query window named, titled
// and filled with its labelled edits (the period first, the picks after it)
// and its "Grupavimas" combo; the result window's head and output buttons.
#pragma once

#include "core/ui/report_windows.h"
#include "core/forward.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QComboBox;

namespace trade {

class TradeQueryWindow : public core::ReportQueryWindow {
protected:
    using core::ReportQueryWindow::ReportQueryWindow;

    // An edit of the grid: where it goes, its name, its caption and its
    // pick-list kind (the first edit is the period and picks nothing).
    struct QueryEdit {
        QLineEdit **edit;
        const char *name;
        const char *caption;
        int pick;
    };
    // Names and titles the window (deleted on close, the toolbar set again)
    // and lays the edits one a row in a grid under the window's column;
    // their keys are watched. The grid is returned, the column in *column.
    QGridLayout *queryFrame(const char *name, const QString &title, int helpContext,
                            std::initializer_list<QueryEdit> edits, QVBoxLayout **column);
    // The "Grupavimas" combo with its label in the grid's next row.
    QComboBox *groupingCombo(QGridLayout *grid, const QStringList &items);
    // "Gerai": the parameters read (a refused period opens nothing), then the
    // report handed to its opener under the wait cursor.
    template <class Params>
    void openForPeriod(const std::function<Params()> &read, const std::function<void(const Params &)> &opener) {
        runKeepingToolbar([&] {
            const Params p = read();
            if (p.dateFrom.isEmpty() || p.dateTo.isEmpty()) return;
            if (opener) underWaitCursor([&] { opener(p); });
        });
    }

private:
    static void underWaitCursor(const std::function<void()> &run);
};

class TradeResultWindow : public core::ReportResultWindow {
protected:
    using core::ReportResultWindow::ReportResultWindow;

    // Deleted on close, the toolbar set again; the window's column in
    // *column, its head row returned: two columns of labels (*left, *right)
    // and room for the output buttons after them.
    QHBoxLayout *resultHead(QVBoxLayout **column, QVBoxLayout **left, QVBoxLayout **right);
};

// A read-only grid over a report's rows held by its window: the window says
// how many rows and columns there are, each cell's text, which columns are
// numbers (right aligned) and the titles; reload() after the rows changed.
class ReportRowsModel : public QAbstractTableModel {
public:
    struct Source {
        std::function<int()> rows;
        std::function<int()> columns;
        std::function<QString(int row, int column)> cell;
        std::function<bool(int column)> number;
        std::function<QString(int column)> title;
    };
    ReportRowsModel(Source source, QObject *parent);
    void reload();
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Source source_;
    int rows_ = 0, columns_ = 0;
};

// The output buttons at the top of a result window, out of the focus chain.
void addOutputButtons(QHBoxLayout *top, std::initializer_list<QPushButton *> buttons);

// A result window's text printout, or its preview into pdfPath; a failure is
// shown and gives an empty description.
core::PageDescription printReportText(const QString &pdfStem, const QString &pdfPath,
                                      const std::function<void(core::TextListPrinter &)> &print);
// A result window's workbook; a failure is shown and gives no file.
QString exportReportWorkbook(const std::function<QString()> &write);

}  // namespace trade
