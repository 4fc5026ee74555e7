/*
 * Lays out and runs the parts that trade report windows have in common, on the query side and on
 * the result side. A query window calls queryFrame() first, then adds combos, radio groups and
 * check boxes, each optionally bound to a variable that readQuery() fills when the report is asked
 * for. A result window lays out its head and grid while its result is still empty, keeping
 * pointers and functions that look into it. After the build the model is reloaded and showResult()
 * puts the texts in place. Printing and the workbook run functions the window has stored
 * beforehand.
 */
#include "reports/ui/trade_report_frame.h"

#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "reports/ui/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace trade {

// Creates grid_, so it has to run before labelledCombo() or groupingCombo(). The new edits are
// written through the pointers in edits, which are the window's own members.
QVBoxLayout *TradeQueryWindow::queryFrame(const char *name, const QString &title, int helpContext,
                                          std::initializer_list<QueryEdit> edits) {
    setObjectName(QLatin1String(name));
    setWindowTitle(title);
    setProperty("helpContext", helpContext);
    QVBoxLayout *v = nullptr;
    grid_ = queryGrid(&v);
    int row = 0;
    for (const QueryEdit &e : edits) {
        QLineEdit *edit = *e.edit = labelledEdit(grid_, e.name, e.caption, row);
        // The first edit becomes the period and its pick kind is ignored; later ones get a pick
        // list only when their kind is not 0.
        if (row++ == 0)
            keys.period = edit;
        else if (e.pick != 0)
            keys.picks.emplace_back(edit, e.pick);
        if (QString *value = e.value)
            bindValue(edit, value);
    }
    return v;
}

// The value, when given, is written on a later read, so it has to live as long as the window.
QComboBox *TradeQueryWindow::labelledCombo(const char *name, const char *caption, const QStringList &items,
                                           QString *value) {
    auto *combo = new QComboBox(this);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    combo->setCurrentIndex(0);
    // Read once for both widgets: adding the label makes the grid a row longer, and a second call
    // would put the combo one row below its caption.
    const int row = grid_->rowCount();
    grid_->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
    grid_->addWidget(combo, row, 1);
    if (value) bindValue(combo, value);
    return combo;
}

QComboBox *TradeQueryWindow::groupingCombo(const QStringList &items, QString *value) {
    return labelledCombo("ComboBoxGrupavimas", "Grupavimas", items, value);
}

// Needs queryFrame() to have run with at least one edit, or keys.period is not set.
void TradeQueryWindow::focusPeriod() { keys.period->setFocus(); }

// labelledCombo() installs no event filter, so the combo gets one here; without it the window
// would not see its keys. A second call moves both key roles to the new combo.
void TradeQueryWindow::lastField(QComboBox *combo) {
    combo->installEventFilter(this);
    keys.last = combo;
    keys.ownArrows = combo;
}

// With no layout given the group is only a child of the window and the caller must place it. The
// index is copied to value at each read, not when the user clicks.
JournalRadioGroup *TradeQueryWindow::radioGroup(QBoxLayout *into, const char *name, const QString &title,
                                                const QStringList &items, int *value) {
    auto *group = new JournalRadioGroup(this, name, title, items);
    if (into) into->addWidget(group);
    if (value) bindRead([group, value] { *value = group->index(); });
    return group;
}

// The reports receive only the index of the choice, so the order of the three captions is part of
// its meaning.
JournalRadioGroup *TradeQueryWindow::formRadioGroup(QBoxLayout *into, int *value) {
    return radioGroup(into, "RadioGroupForma", QStringLiteral(" Forma "),
                      {QStringLiteral("Trumpa"), QStringLiteral("Detali"), QStringLiteral("Galutinės sumos")}, value);
}

// Unlike radioGroup(), this needs a layout: into is used without a test.
QCheckBox *TradeQueryWindow::optionBox(QBoxLayout *into, const char *name, const QString &text, bool *value) {
    auto *box = new QCheckBox(text, this);
    box->setObjectName(QLatin1String(name));
    into->addWidget(box);
    bindValue(box, value);
    return box;
}

// readParameters() empties its Params just before this call. The bound values may point into that
// same object, as params_ in TradeQuery does, so they have to be read after the reset.
void TradeQueryWindow::readQuery(QString *dataFolder, QString *from, QString *to, QString *periodText) {
    *dataFolder = core::session().dataFolder;
    // openForPeriod() takes an empty from or to as a refused period and opens nothing.
    normalizePeriod(keys.period, from, to);
    *periodText = keys.period->text();
    readBound();
}

// rememberRow() creates the check box and the button that rememberParameters() is then given, so
// the two calls cannot change places.
void TradeQueryWindow::rememberFoot(QVBoxLayout *column) {
    column->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
}

void TradeQueryWindow::openResult(QMdiArea *area, const core::OpenRequest &request) {
    core::FormRegistry::instance().create(request, area);
}

// Value initialisation leaves right null when there is one column. The top row is filled here but
// is still to be added to the column, by outputButtons() or by the window itself.
TradeResultWindow::ResultHead TradeResultWindow::resultHead(bool twoColumns) {
    ResultHead h{};
    h.left = labelsHead(&h.column, &h.top);
    if (twoColumns) {
        h.right = new QVBoxLayout;
        h.top->addLayout(h.right, 1);
    }
    // Set while the head is laid out, so a replacement must be assigned afterwards. A cancelled
    // dialog gives an empty string.
    chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };
    return h;
}

// With twoColumns false the right labels are skipped and their pointers are left as they were.
TradeResultWindow::ResultHead TradeResultWindow::resultHead(const char *name, std::initializer_list<HeadLabel> left,
                                                          std::initializer_list<HeadLabel> right, bool twoColumns) {
    setObjectName(QLatin1String(name));
    const ResultHead h = resultHead(twoColumns);
    headLabels(h.left, left);
    if (twoColumns) headLabels(h.right, right);
    return h;
}

// Adds the head's top row to the column at the end, so it is called once per head, with all
// buttons together.
void TradeResultWindow::outputButtons(const ResultHead &head, std::initializer_list<OutputButton> buttons) {
    for (const OutputButton &b : buttons) {
        QPushButton *button = nullptr;
        switch (b.kind) {
        case Output::Workbook: button = excelButton(b.name); break;
        case Output::Csv: button = csvButton(b.name); break;
        case Output::Forms:
            button = new QPushButton(QString::fromUtf8(b.caption), this);
            button->setObjectName(QLatin1String(b.name));
            button->setToolTip(QString::fromUtf8(b.hint));
            break;
        }
        *b.button = button;
        // A button without a click writes the workbook, whatever its kind; a CSV or forms button
        // therefore needs its own.
        if (b.click)
            connect(button, &QPushButton::clicked, this, b.click);
        else
            connect(button, &QPushButton::clicked, this, [this] { sbXLSClick(); });
        addOutputButtons(head.top, {button});
    }
    head.column->addLayout(head.top);
}

// The titles fix the number of columns, and numbers is copied, so the caller's string need not
// last. With "..##" columns 0 and 1 are texts and 2 and 3 figures; a column past the end of the
// string counts as text.
ReportRowsModel *TradeResultWindow::rowsModel(std::function<int()> rows,
                                              std::function<QString(int row, int column)> cell, const char *numbers,
                                              const QStringList &titles) {
    const QByteArray figures(numbers);
    rows_ = new ReportRowsModel({std::move(rows), [n = int(titles.size())] { return n; }, std::move(cell),
                                 [figures](int column) { return column < figures.size() && figures.at(column) == '#'; },
                                 [titles](int column) { return titles.value(column); }},
                                this);
    return rows_;
}

// The steps depend on each other: filled runs before reload(), so it may still change the rows,
// and showResult() needs the reloaded count to select the first one. A grid must already have been
// made by resultGrid(). The caption is a reference, so it should name a string that the build
// fills in.
void TradeResultWindow::showBuilt(int width, int height,
                                  const std::function<void(core::WorkProgress &progress)> &build,
                                  const QString &caption, const std::function<void()> &filled) {
    resize(width, height);
    buildWithProgress(build);
    if (filled) filled();
    if (rows_) rows_->reload();
    showResult(grid_, caption);
}

// Only the address of the text is kept, so it must belong to something that lives as long as the
// window, such as its result.
void TradeResultWindow::headLabels(QVBoxLayout *column, std::initializer_list<HeadLabel> labels) {
    for (const HeadLabel &h : labels) {
        *h.label = headLabel(column, h.name);
        heads_.emplace_back(*h.label, h.text);
    }
}

// The newest grid replaces the remembered one and is the one showBuilt() focuses.
QTableView *TradeResultWindow::resultGrid(QVBoxLayout *column, QAbstractItemModel *model, const char *name,
                                          std::initializer_list<int> widths) {
    QTableView *grid = reportGrid(model, 2, false);
    grid->setObjectName(QLatin1String(name));
    if (widths.size() > 0) setColumnWidths(grid, widths);
    column->addWidget(grid, 1);
    grid_ = grid;
    return grid;
}

// The boxes start empty; the window writes the totals into them once it has its result.
void TradeResultWindow::totalsRow(QVBoxLayout *column,
                                  std::initializer_list<std::pair<QLineEdit **, const char *>> totals) {
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(new QLabel(QStringLiteral("Iš viso:"), this));
    for (auto [box, name] : totals) {
        *box = new QLineEdit(this);
        (*box)->setObjectName(QLatin1String(name));
        (*box)->setReadOnly(true);
        (*box)->setFocusPolicy(Qt::NoFocus);
        (*box)->setAlignment(Qt::AlignRight);
        row->addWidget(*box);
    }
    column->addLayout(row);
}

void TradeResultWindow::showHeads() {
    // Labels registered without a text are skipped, leaving what the window gave them.
    for (auto [label, text] : heads_)
        if (text) label->setText(*text);
}

void TradeResultWindow::showResult(QTableView *grid, const QString &caption) {
    setWindowTitle(caption);
    showHeads();
    grid->setFocus();
    const QAbstractItemModel *model = grid->model();
    // The rows are those of the last reload(), so a model not yet reloaded counts as empty and
    // nothing is selected.
    if (model->rowCount() > 0) grid->setCurrentIndex(model->index(0, 0));
}

void PrintedResultWindow::recordPrint() { PrintReport(); }

// Only stores the function; it runs at each PrintReport() and so prints the result as it is then.
void PrintedResultWindow::printout(const char *pdfStem, std::function<void(core::TextListPrinter &)> print) {
    pdfStem_ = QLatin1String(pdfStem);
    print_ = std::move(print);
}

core::PageDescription PrintedResultWindow::PrintReport(const QString &pdfPath) {
    return printReportText(pdfStem_, pdfPath, print_);
}

// The workbook function is looked up at the click, so it may be assigned after the button is made.
QString TradeResultWindow::sbXLSClick() { return core::writeTellingErrors(workbook); }

// No line is skipped after the period, so the caller can still print beside it and must skip the
// line itself.
void printPageTop(core::TextListPrinter &p, const QString &caption, double captionX, const QString *period,
                  double pageX) {
    core::printPageTop(p, core::companyHeadingLine(), caption, captionX, pageX);
    if (period) p.text(0, *period);
}

void defaultDataFolder(QString *folder) {
    if (folder->isEmpty()) *folder = core::session().dataFolder;
}

// The makers are plain function pointers, so lambdas passed for them cannot capture anything. The
// query maker gets the MDI area, which its opener needs; the result maker gets the request with
// the parameters.
void registerReportPair(core::FormRegistry &registry, const char *queryClass, QWidget *(*query)(QMdiArea *area),
                        const char *resultClass, QWidget *(*result)(const core::OpenRequest &request)) {
    registry.registerForm(QString::fromLatin1(queryClass), core::FormKind::N,
                          [query](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = query(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QString::fromLatin1(resultClass), core::FormKind::N,
                          [result](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
                              QWidget *w = result(request);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

// Without focus of their own, the buttons leave it in the grid when clicked.
void addOutputButtons(QHBoxLayout *top, std::initializer_list<QPushButton *> buttons) {
    for (QPushButton *b : buttons) {
        b->setFocusPolicy(Qt::NoFocus);
        top->addWidget(b, 0, Qt::AlignTop);
    }
}

ReportRowsModel::ReportRowsModel(Source source, QObject *parent)
    : QAbstractTableModel(parent), source_(std::move(source)) {}

// The counts are stored here and not asked for again. If the rows behind them shrink without a
// reload(), the grid would still ask cell() for rows that are gone.
void ReportRowsModel::reload() {
    beginResetModel();
    rows_ = source_.rows();
    columns_ = source_.columns();
    endResetModel();
}

// A flat table: a cell has no children, so a valid parent gives 0.
int ReportRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int ReportRowsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columns_; }

QVariant ReportRowsModel::data(const QModelIndex &index, int role) const {
    // Keeps the source from being asked outside the counts of the last reload().
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columns_) return {};
    if (role == Qt::DisplayRole) return source_.cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int((source_.number(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QVariant ReportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and other roles fall back to Qt's default, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_)
        return QAbstractTableModel::headerData(section, orientation, role);
    return source_.title(section);
}

// The cursor object is destroyed when run() returns or throws.
void TradeQueryWindow::underWaitCursor(const std::function<void()> &run) {
    core::WaitCursor wait;
    run();
}

core::PageDescription printReportText(const QString &pdfStem, const QString &pdfPath,
                                      const std::function<void(core::TextListPrinter &)> &print) {
    try {
        // Exceptions derived from std::exception end here, shown to the user; other types pass
        // through to the caller.
        return core::PrintTextOutput(pdfStem, pdfPath, print);
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return core::PageDescription();
    }
}

}  // namespace trade
