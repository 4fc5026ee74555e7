// What the stock report windows share: the grid's colours (red rows, silver
// department and group rows) drawn by a delegate from the model's roles,
// the read-only total boxes, a report window's top and its grid's first
// focus, a query's "Gerai", the report settings of the .pdb read at each
// opening, and the windows' registration.
#pragma once

#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QKeyEvent;

namespace stock {

class RadioChoice;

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
// The same for a writer that names its file: write gives its path, empty
// when it failed (the failure told).
QString writeIntoReportFolder(const std::function<QString(const QString &start)> &folderChooser, const char *section,
                              const char *key, const std::function<QString(const QString &folder)> &write);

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

// The "RadioGroupForma" of a report: "Trumpa", "Detali", "Galutinės sumos".
std::unique_ptr<RadioChoice> reportFormChoice(QWidget *window, const QString &title);

// Return or Enter.
bool isEnterKey(const QKeyEvent *k);

// A read-only total box.
QLineEdit *totalBox(QWidget *parent, const char *name, bool emphasised = false);
// The report's emphasised total "Edit1" after its caption, at the right of
// the row.
void addTotalBox(QWidget *window, QHBoxLayout *row, const char *labelName, const QString &caption, QLabel **label,
                 QLineEdit **total);

// A stock report's query window: named, titled, with its help page, deleted
// and the toolbar reset on close; the rows of labelled edits, the grouping
// combo box and the "Įsiminti parametrus" row its windows build alike.
class StockQueryWindow : public core::ReportQueryWindow {
    Q_OBJECT
public:
    // "Gerai": RunReport(), a wrong parameter told to the user.
    void recordOk() override;
    // Reads the parameters and opens the report (core::ConvertError for a
    // wrong one).
    virtual void RunReport() {}

protected:
    StockQueryWindow(QMdiArea *area, QWidget *parent, const char *name, const QString &title, int helpContext);

    // One labelled edit; pick is its pick-list kind (0: none), value where
    // readBound() puts its text (none: the window reads it).
    struct EditRow {
        QLineEdit **edit;
        const char *name;
        const char *caption;
        int pick = 0;
        QString *value = nullptr;
    };
    // The grid the edits go in, put into holder (the window's layout when
    // none).
    QGridLayout *editGrid(QBoxLayout *holder = nullptr, int stretch = 0);
    // The edits on the grid's next rows, their picks watched in row order.
    void addEditRows(std::initializer_list<EditRow> rows);
    // "Grupavimas" and its combo box "ComboBoxGrupavimas" on the next row.
    QComboBox *groupingRow(const QStringList &items);
    // A check box added to the layout: out of the focus chain, or with its
    // keys watched; value (when given) takes whether it is checked.
    QCheckBox *optionBox(QLayout *layout, const char *name, const QString &text, bool watched = false,
                         bool *value = nullptr);
    // The controls of a document report query's foot.
    struct DocumentFoot {
        QComboBox **grouping;
        std::unique_ptr<RadioChoice> *form;
        QCheckBox **subDepartments, **remember;
        QPushButton **clear;
    };
    void addDocumentFoot(const DocumentFoot &foot, const QStringList &groupings, bool *subDepartments,
                         QLineEdit *period, QObject *last);
    // A date edit written out in full on leaving it (a blank one left blank
    // when asked).
    void dateEdit(QLineEdit *edit, bool keepBlank);
    // Enter in the control runs the report.
    void enterRuns(QObject *control) { enterRuns_ = control; }
    bool eventFilter(QObject *o, QEvent *e) override;
    // The session's data folder (and work folder where the parameters have
    // one), the company heading and, where asked for, its decimals.
    template <class Params>
    static void sessionFields(Params &p) {
        p.dataFolder = sessionFolder(false);
        if constexpr (requires { p.workFolder; })
            p.workFolder = sessionFolder(true);
        p.heading = companyHeading();
        if constexpr (requires { p.decimals; })
            p.decimals = decltype(p.decimals)::company();
    }
    static QString sessionFolder(bool work);
    static QString companyHeading();
    // The "Įsiminti parametrus" box and the clear button in their row, the
    // remembered parameters restored: call once every control exists.
    void rememberParametersRow(QCheckBox **remember, QPushButton **clear, const char *clearName = "SpeedButton1");
    // Edit1 .. Edit8 of the write-off queries: the period under its caption,
    // then the filters below with their picks.
    void addWriteOffRows(const char *periodCaption, QLineEdit **const (&edits)[8]);
    // The period of Edit1 (normalised) and the write-off filters typed in
    // Edit2 .. Edit8: departments, accounts, goods, groups, projects,
    // objects, reasons.
    template <class Params>
    static void readWriteOffFilters(Params &p, QLineEdit *const (&edits)[8]) {
        normalizePeriod(edits[0], &p.periodStart, &p.periodEnd);
        const QStringList t = editTexts(edits, 8);
        p.periodText = t[0];
        p.departments = t[1];
        p.accounts = t[2];
        p.goods = t[3];
        p.groups = t[4];
        p.projects = t[5];
        p.objects = t[6];
        p.reasons = t[7];
    }
    static QStringList editTexts(QLineEdit *const *edits, int count);
    // The report opened through opener (when set) under the wait cursor.
    template <class Params>
    static void openUnderWaitCursor(const std::function<void(const Params &)> &opener, const Params &p) {
        if (opener)
            underWaitCursor([&] { opener(p); });
    }
    static void underWaitCursor(const std::function<void()> &run);
    // "Gerai": run, a wrong parameter told to the user.
    static void runTellingErrors(const std::function<void()> &run);

    QVBoxLayout *layout_;
    QGridLayout *grid_ = nullptr;

private:
    int nextRow_ = 0;
    std::vector<std::pair<QLineEdit *, bool>> dateEdits_;
    QObject *enterRuns_ = nullptr;
};

// A query window reading its Params: "Gerai" opens reportOpener with
// parameters() under the wait cursor (a wrong parameter told).
template <class Params>
class StockQuery : public StockQueryWindow {
public:
    void RunReport() override { openUnderWaitCursor(reportOpener, parameters()); }
    virtual Params parameters() const = 0;
    // Where the parameters go; a new report window by default.
    std::function<void(const Params &)> reportOpener;

protected:
    using StockQueryWindow::StockQueryWindow;

    // A new Result window opens on the parameters.
    template <class Result>
    void opens() {
        reportOpener = [this](const Params &p) { openReport(new Result(p)); };
    }
    // The bound values read into fresh parameters, with the session's
    // fields.
    Params &boundParameters() const {
        params_ = Params();
        readBound();
        sessionFields(params_);
        return params_;
    }

    // Where the bound controls' values are read to.
    mutable Params params_;
};

// The query of a document report (internal movement, write-off): after its
// edits "Grupavimas", the " Forma " box, "Pridėti  pagr.padalinio
// poskyrius" and the remember row.
template <class Params>
class DocumentReportQuery : public StockQuery<Params> {
public:
    QComboBox *ComboBoxGrupavimas = nullptr;
    std::unique_ptr<RadioChoice> RadioGroupForma;
    QCheckBox *CheckBox1 = nullptr, *CheckBoxIsiminti = nullptr;
    QPushButton *SpeedButton1 = nullptr;

protected:
    using StockQuery<Params>::StockQuery;

    // The foot after the edits; the period edit and the field whose Enter
    // runs the report (the grouping when none) set, the remembered
    // parameters restored.
    void documentFoot(const QStringList &groupings, QLineEdit *period, QObject *last = nullptr) {
        this->addDocumentFoot({&ComboBoxGrupavimas, &RadioGroupForma, &CheckBox1, &CheckBoxIsiminti, &SpeedButton1},
                              groupings, &this->params_.subDepartments, period, last);
    }
};

// A stock report's result window: the head labels, the grid and the
// outputs its windows build alike.
class StockReportWindow : public core::ReportResultWindow {
    Q_OBJECT
protected:
    using core::ReportResultWindow::ReportResultWindow;

    // reportWindowTop() with the toolbar reset on close.
    QVBoxLayout *resultTop(const QString &name, const QString &title, const QString &heading, QLabel **headingLabel,
                           QPushButton **excel, QHBoxLayout **buttons = nullptr);

    struct HeadText {
        QLabel **label;
        const char *name;
        QString text;
    };
    // The window named, titled, deleted and the toolbar reset on close: its
    // layout.
    QVBoxLayout *resultFrame(const QString &name, const QString &title);
    // Named labels under the top, each with its text (hidden without one
    // when asked).
    void headLabels(QVBoxLayout *v, std::initializer_list<HeadText> labels, bool hideEmpty = false);
    // The report's grid "AtaskGrid" over the model with its designed column
    // widths, stretched in the layout.
    QTableView *resultGrid(QVBoxLayout *v, QAbstractItemModel *model, std::initializer_list<int> widths);
};

// The top of a printed report page: the company heading and "Lapas N" at
// pageX, gap lines, the caption in bold at captionX, two lines.
void reportPageTop(core::TextListPrinter &t, const QString &heading, const QString &caption, double pageX = 170,
                   int gap = 2, double captionX = 50);
// The framed titles "Kodas" to "Suma" of a document-line printout (the
// columns at 0, 20, 100, 115, 140 and 165).
void documentColumnsPrintHead(core::TextListPrinter &t);
// A report row's first count cells printed at x, after room for it is
// made; empty cells left out when asked.
void printRowCells(core::TextListPrinter &p, const QStringList &cells, const double *x, int count, bool skipEmpty);
// The same in the columns of documentColumnsPrintHead().
void printDocumentColumns(core::TextListPrinter &p, const QStringList &cells, bool skipEmpty = false);
// A report printed in those columns (its PDF named stem): head prints each
// page's head above the columns' titles, then each row's cells (the empty
// ones left out when asked), then foot when given.
core::PageDescription printDocumentReport(const QString &stem, const QString &pdfPath,
                                          const std::function<void(core::TextListPrinter &)> &head, int rows,
                                          const std::function<QStringList(int row)> &cells, bool skipEmpty = false,
                                          const std::function<void(core::TextListPrinter &)> &foot = {});

// A query window opened by the menu under its class name, a new one each
// time (core::registerQueryWindow brings an open one to the front).
void registerReportQuery(core::FormRegistry &registry, const QString &className,
                         const std::function<QWidget *(QMdiArea *)> &make);

// ITURTAS of the .pdb: LPPa (default 50) written back so that the key
// exists, REPORTFONT (default "Times New Roman") the report font.
void readReportSettings();

// The query windows of the stock balance ("TfrmAtsrgDat", a new one each
// time) and the stock movement ("TfrmJudDatos", one window).
void registerStockReportWindows(core::FormRegistry &registry);

}  // namespace stock
