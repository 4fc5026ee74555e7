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
class ReportRowsModel;

// The pick-list kinds of the trade reports' query edits.
enum TradePick : int {
    kPickEmployees = 1, kPickGoods = 7, kPickClients = 10, kPickGoodsGroups = 11, kPickDepartments = 16,
    kPickExpenses = 18, kPickClientCategories = 28, kPickDrivers = 29, kPickArticles = 55
};

class TradeQueryWindow : public core::ReportQueryWindow {
public:
    // "Įsiminti" and the "Išvalyti" button of the remembered parameters.
    QCheckBox *CheckBoxIsiminti = nullptr;
    QPushButton *SpeedButton1 = nullptr;

protected:
    using core::ReportQueryWindow::ReportQueryWindow;

    // An edit of the grid: where it goes, its name, its caption, its
    // pick-list kind (0: none; the first edit is the period) and where
    // readParameters() puts its text (none: the window reads it).
    struct QueryEdit {
        QLineEdit **edit;
        const char *name;
        const char *caption;
        int pick;
        QString *value = nullptr;
    };
    // Names and titles the window (deleted on close, the toolbar set again)
    // and lays the edits one a row in a grid (editGrid()) at the top of the
    // window's column; their keys are watched. The column is returned.
    QVBoxLayout *queryFrame(const char *name, const QString &title, int helpContext,
                            std::initializer_list<QueryEdit> edits);
    QGridLayout *editGrid() const { return grid_; }
    // A combo with its label in the grid's next row, its first item
    // current; value takes its text.
    QComboBox *labelledCombo(const char *name, const char *caption, const QStringList &items,
                             QString *value = nullptr);
    // The "Grupavimas" combo ("ComboBoxGrupavimas") the same way.
    QComboBox *groupingCombo(const QStringList &items, QString *value = nullptr);
    // The combo is the last field: Enter in it runs the report, its arrows
    // stay its own.
    void lastField(QComboBox *combo);
    // The period edit takes the focus.
    void focusPeriod();
    // A box of radio buttons (added to into when given); value takes the
    // chosen one's index.
    JournalRadioGroup *radioGroup(QBoxLayout *into, const char *name, const QString &title,
                                  const QStringList &items, int *value);
    // The " Forma " box: "Trumpa", "Detali", "Galutinės sumos".
    JournalRadioGroup *formRadioGroup(QBoxLayout *into = nullptr, int *value = nullptr);
    // A named check box added to into; value takes whether it is checked.
    QCheckBox *optionBox(QBoxLayout *into, const char *name, const QString &text, bool *value);
    // The parameters read: the session's data folder, the period normalised
    // (its dates and text), then every bound control's value.
    template <class Params>
    Params &readParameters(Params &p) {
        p = Params();
        readQuery(&p.dataFolder, &p.dateFrom, &p.dateTo, &p.periodText);
        return p;
    }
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
    void readQuery(QString *dataFolder, QString *from, QString *to, QString *periodText);
    static void underWaitCursor(const std::function<void()> &run);
    static void openResult(QMdiArea *area, const core::OpenRequest &request);

    QGridLayout *grid_ = nullptr;
};

// A query window reading its Params: "Gerai" reads them (the bound
// controls, and what the window's parameters() adds) and hands them to
// reportOpener, a refused period opening nothing.
template <class Params>
class TradeQuery : public TradeQueryWindow {
public:
    void recordOk() override {
        openForPeriod<Params>([this] { return parameters(); }, reportOpener);
    }
    virtual Params parameters() { return readParameters(params_); }
    // Where the parameters go; a new result window by default.
    std::function<void(const Params &)> reportOpener;

protected:
    using TradeQueryWindow::TradeQueryWindow;

    // A new result window of the class carrying a Request opens; the period
    // edit takes the focus.
    template <class Request>
    void opens(const char *resultClass) {
        reportOpener = resultOpener<Request, Params>(area(), resultClass);
        focusPeriod();
    }

    // Where the bound controls' values are read to.
    Params params_;
};

class TradeResultWindow : public core::ReportResultWindow {
public:
    // Asks for the CSV file's folder (the start proposed); tests replace it.
    std::function<QString(const QString &start)> chooseFolder;
    // The workbook ("sbXLS"); the file written, empty when none (a failure
    // shown).
    QString sbXLSClick();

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
    // A head label: where it goes, its name and the result's text it shows
    // (none: the window sets it).
    struct HeadLabel {
        QLabel **label;
        const char *name;
        const QString *text;
    };
    // The window named and its head laid out with its labels in the left
    // and the right column (only the left one when not twoColumns).
    ResultHead resultHead(const char *name, std::initializer_list<HeadLabel> left,
                          std::initializer_list<HeadLabel> right = {}, bool twoColumns = true);
    // The labels one below another in the column; showHeads() (or
    // showResult()) gives them their texts.
    void headLabels(QVBoxLayout *column, std::initializer_list<HeadLabel> labels);
    void showHeads();
    // Writes the window's workbook and gives its path.
    std::function<QString()> workbook;
    // An output button of the head: where it goes, its name, what a click
    // does (none: the workbook's), its kind, and the caption and hint of a
    // printed forms button.
    enum class Output { Workbook, Csv, Forms };
    struct OutputButton {
        QPushButton **button;
        const char *name;
        std::function<void()> click;
        Output kind = Output::Workbook;
        const char *caption = nullptr;
        const char *hint = nullptr;
    };
    // The buttons made and tied to their clicks at the head's top, the top
    // then added to the column.
    void outputButtons(const ResultHead &head, std::initializer_list<OutputButton> buttons);
    // A grid over a result's rows: cell gives a row's text in a column, the
    // titles (as many as the columns) head them, numbers marks the figures'
    // columns ('#', right aligned; '.' a text).
    template <class Rows, class Cell>
    ReportRowsModel *rowsModel(const Rows &rows, const char *numbers, const QStringList &titles, Cell cell) {
        return rowsModel([&rows] { return int(rows.size()); },
                         [&rows, cell](int row, int column) { return QString(cell(rows[size_t(row)], column)); },
                         numbers, titles);
    }
    ReportRowsModel *rowsModel(std::function<int()> rows, std::function<QString(int row, int column)> cell,
                               const char *numbers, const QStringList &titles);
    // The result grid under the head, named, its columns this wide (none:
    // the window sets them once filled); it takes the column's spare height.
    QTableView *resultGrid(QVBoxLayout *column, QAbstractItemModel *model, const char *name,
                           std::initializer_list<int> widths);
    // "Iš viso:" and the read-only totals after it, right aligned, under the grid.
    void totalsRow(QVBoxLayout *column, std::initializer_list<std::pair<QLineEdit **, const char *>> totals);
    // Once built and the grid's model reloaded: the window titled, the head
    // labels given their texts, the grid focused on its first row.
    void showResult(QTableView *grid, const QString &caption);
    // The window this large, its result built behind the progress window;
    // then filled (the window's own texts), the rows of rowsModel() read
    // again and the result shown in the last result grid under caption
    // (read once built).
    void showBuilt(int width, int height, const std::function<void(core::WorkProgress &progress)> &build,
                   const QString &caption, const std::function<void()> &filled = {});

private:
    std::vector<std::pair<QLabel *, const QString *>> heads_;
    ReportRowsModel *rows_ = nullptr;
    QTableView *grid_ = nullptr;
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
    // The text printout (a PDF there when the path is given); a failure is
    // shown and gives an empty description.
    virtual core::PageDescription PrintReport(const QString &pdfPath = QString());

protected:
    using TradeResultWindow::TradeResultWindow;

    // The printout: its PDF's name and what it prints.
    void printout(const char *pdfStem, std::function<void(core::TextListPrinter &)> print);

private:
    QString pdfStem_;
    std::function<void(core::TextListPrinter &)> print_;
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

}  // namespace trade
