// The frame the trade report windows share: the query window named, titled
// and filled with its labelled edits (the period first, the picks after it)
// and its "Grupavimas" combo; the result window's head and output buttons.
#pragma once

#include "core/open_request.h"
#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace trade {

class JournalRadioGroup;

class TradeQueryWindow : public core::ReportQueryWindow {
public:
    // "Įsiminti" and the "Išvalyti" button of the remembered parameters.
    QCheckBox *CheckBoxIsiminti = nullptr;
    QPushButton *SpeedButton1 = nullptr;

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
    // The combo is the last field: Enter in it runs the report, its arrows
    // stay its own.
    void lastField(QComboBox *combo);
    // The " Forma " box: "Trumpa", "Detali", "Galutinės sumos".
    JournalRadioGroup *formRadioGroup();
    // The "Įsiminti" row at the foot of the column; the remembered
    // parameters are read back into the edits, so it comes after them.
    void rememberFoot(QVBoxLayout *column);
    // The opener of a new result window of the class, carrying the parameters.
    template <class Request, class Params>
    static std::function<void(const Params &)> resultOpener(QMdiArea *area, const char *resultClass) {
        return [area, resultClass](const Params &p) {
            Request r;
            r.params = p;
            openResult(area, core::OpenRequest(QString::fromLatin1(resultClass)).carry(r));
        };
    }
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
    static void openResult(QMdiArea *area, const core::OpenRequest &request);
};

class TradeResultWindow : public core::ReportResultWindow {
public:
    // Asks for the CSV file's folder (the start proposed); tests replace it.
    std::function<QString(const QString &start)> chooseFolder;

protected:
    using core::ReportResultWindow::ReportResultWindow;

    // The window's column and its head row (top): the columns of labels
    // (right only with two) and room for the output buttons after them.
    struct ResultHead {
        QVBoxLayout *column, *left, *right;
        QHBoxLayout *top;
    };
    // Deleted on close, the toolbar set again; the head laid out.
    ResultHead resultHead(bool twoColumns = true);
    // A head label: where it goes, its name and the result's text it shows.
    struct HeadLabel {
        QLabel **label;
        const char *name;
        const QString *text;
    };
    // The labels one below another in the column; showHeads() (or
    // showResult()) gives them their texts.
    void headLabels(QVBoxLayout *column, std::initializer_list<HeadLabel> labels);
    void showHeads();
    // The result grid under the head, named, its columns this wide (none:
    // the window sets them once filled); it takes the column's spare height.
    QTableView *resultGrid(QVBoxLayout *column, QAbstractItemModel *model, const char *name,
                           std::initializer_list<int> widths);
    // "Iš viso:" and the read-only totals after it, right aligned, under the grid.
    void totalsRow(QVBoxLayout *column, std::initializer_list<std::pair<QLineEdit **, const char *>> totals);
    // Once built and the grid's model reloaded: the window titled, the head
    // labels given their texts, the grid focused on its first row.
    void showResult(QTableView *grid, const QString &caption);

private:
    std::vector<std::pair<QLabel *, const QString *>> heads_;
};

// The top of a trade printout's page: the company and "Lapas N", the
// caption in bold at captionX, two lines skipped after each; then the
// period, when given, at the left of the line that follows.
void printPageTop(core::TextListPrinter &p, const QString &caption, double captionX,
                  const QString *period = nullptr, double pageX = 170);

// Registers a query window and its result window ("N": a new one each
// open, shown whole).
void registerReportPair(core::FormRegistry &registry, const char *queryClass, QWidget *(*query)(QMdiArea *area),
                        const char *resultClass, QWidget *(*result)(const core::OpenRequest &request));
// The session's data folder where the request named none.
void defaultDataFolder(QString *folder);

template <class Query, class Result, class Request>
void registerTradeReport(core::FormRegistry &registry, const char *queryClass, const char *resultClass) {
    registerReportPair(
        registry, queryClass, [](QMdiArea *area) -> QWidget * { return new Query(area); }, resultClass,
        [](const core::OpenRequest &request) -> QWidget * {
            auto params = request.payloadOr<Request>().params;
            defaultDataFolder(&params.dataFolder);
            return new Result(params);
        });
}

// A result window whose "Spausdinti" is its text printout.
class PrintedResultWindow : public TradeResultWindow {
public:
    void recordPrint() override;
    // The text printout (a PDF there when the path is given).
    virtual core::PageDescription PrintReport(const QString &pdfPath = QString()) = 0;

protected:
    using TradeResultWindow::TradeResultWindow;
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
