// What the stock report windows share: the grid's colours (red rows, silver
// department and group rows) drawn by a delegate from the model's roles,
// the read-only total boxes, a report window's top and its grid's first
// focus, a query's "Gerai", the report settings of the .pdb read at each
// opening, and the windows' registration.
#pragma once

#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

namespace stock {

// Colours a report row: its font red where redRole says so, the background
// silver on the rows totalRole marks unless the report is short (detail 0),
// navy with a white font when selected.
class StockReportDelegate : public QStyledItemDelegate {
public:
    StockReportDelegate(int redRole, int totalRole, bool silverTotals, QObject *parent);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int redRole_, totalRole_;
    bool silverTotals_;
};

// A grid over the rows a report holds whose cells the report formats from
// each row (so grid, printout and workbook show one figure); the first
// column and those from the fourth on are figures, right-aligned.
class ReportCellsModel : public QAbstractTableModel {
public:
    static constexpr int KindRole = Qt::UserRole + 1;
    // After the report ran again.
    void reload();
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    ReportCellsModel(const QStringList &titles, bool centredTitles, QObject *parent);
    virtual int reportRows() const = 0;
    virtual int rowKind(int row) const = 0;
    virtual QStringList rowCells(int row) const = 0;

private:
    QStringList titles_;
    bool centredTitles_;
    int rows_ = 0;
};

// The framed column titles of a goods printout by code, name, unit, price,
// two quantities and sum; the quantities' titles are the report's own.
void goodsColumnsPrintHead(core::TextListPrinter &t, const QString &quantity, const QString &secondQuantity);

// A button out of the focus chain with its hint (none when null), added to
// the layout.
QPushButton *reportButton(QWidget *parent, QLayout *layout, const char *name, const char *caption, const char *hint);
// A named label, bold when asked.
QLabel *reportLabel(QWidget *parent, const char *name, const QString &text, bool bold = false);
// The top of a report window, named, titled and deleted on close: the
// company heading in bold ("Label1") beside the "Excel" button ("sbXLS"), in
// a row that takes the window's further buttons (given where asked). Gives
// the window's layout, for what comes below.
QVBoxLayout *reportWindowTop(QWidget *window, const QString &name, const QString &title, const QString &heading,
                             QLabel **headingLabel, QPushButton **excel, QHBoxLayout **buttons = nullptr);
// The top of a query window, named, titled, with its help page and deleted
// on close: its layout, and the grid of labelled edits (given) that opens it.
QVBoxLayout *queryWindowTop(QWidget *window, const QString &name, const QString &title, int helpContext,
                            QGridLayout **grid);
// The grid once its report ran: each column as wide as its designed width
// or its text, whichever is wider; the focus on the first row.
void focusReportGrid(QTableView *grid, const QList<int> &widths = {});
// A query window's "Gerai": the parameters read (a wrong one is told to the
// user and opens nothing), then the report opened under the wait cursor.
void runReportQuery(const std::function<void()> &readParameters, const std::function<void()> &openReport);

// A report's CSV written into a folder the user picks (folderChooser, given
// where the first one remembered under section/key of the program's settings,
// else the work folder); that folder remembered once the file is written.
// Gives the file's path, empty when nothing was written (a failure told).
QString writeReportCsv(const std::function<QString(const QString &start)> &folderChooser, const char *section,
                       const char *key, const QString &fileName, const std::function<QByteArray()> &csv);

// A combo box of the items whose keys the window watches.
QComboBox *queryCombo(QWidget *window, const char *name, const QStringList &items);

// A radio group: a titled box of named buttons ("<name>0", "<name>1", ...),
// the first checked; the remembered parameters keep each button.
class RadioChoice {
public:
    RadioChoice(QWidget *window, const char *name, const QString &title, const QStringList &items);
    QGroupBox *box() const { return box_; }
    int index() const;
    void setIndex(int index);
    QRadioButton *button(int index) const { return buttons_.value(index); }

private:
    QGroupBox *box_;
    QList<QRadioButton *> buttons_;
};

// A read-only total box.
QLineEdit *totalBox(QWidget *parent, const char *name, bool emphasised = false);

// ITURTAS of the .pdb: LPPa (default 50) written back so that the key
// exists, REPORTFONT (default "Times New Roman") the report font.
void readReportSettings();

// The query windows of the stock balance ("TfrmAtsrgDat", a new one each
// time) and the stock movement ("TfrmJudDatos", one window).
void registerStockReportWindows(core::FormRegistry &registry);

}  // namespace stock
