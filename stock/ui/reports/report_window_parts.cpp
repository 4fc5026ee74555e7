/*
 * Holds the parts that stock report windows are assembled from: a table model, a row delegate,
 * query and result window bases, and helpers for export and printing. A query window adds its
 * edits and options row by row, and its OK runs the report with conversion errors shown as
 * messages. A result window puts a heading, labels and a grid in one column, and the grid's model
 * caches the row count until it is reloaded. Printing repeats a column head on each page and
 * places cells by fixed positions that must agree with that head. The last function registers the
 * stock report windows with the form registry.
 */
#include "stock/ui/reports/report_window_parts.h"

#include "core/ui/text_list_printer.h"

#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/program_settings.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/wait_cursor.h"
#include "platform/ini/ini_file.h"
#include "platform/output/output_file.h"
#include "stock/ui/reports/balance_windows.h"
#include "stock/ui/reports/grouped_write_off_window.h"
#include "stock/ui/reports/cost_balance_windows.h"
#include "stock/ui/reports/department_receipts_windows.h"
#include "stock/ui/reports/goods_list_windows.h"
#include "stock/ui/reports/internal_movement_windows.h"
#include "stock/ui/reports/lot_balance_windows.h"
#include "stock/ui/reports/movement_list_windows.h"
#include "stock/ui/reports/movement_windows.h"
#include "stock/ui/reports/realisation_price_windows.h"
#include "stock/ui/reports/shortage_windows.h"
#include "stock/ui/reports/turnover_windows.h"
#include "stock/ui/reports/write_off_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace stock {

// Each title has to stand between two of the frame's dividers: "Kaina" at 105 lies between 100 and
// 125, "Suma" at 185 between 175 and the edge at 200. Move a divider and its title together.
void goodsColumnsPrintHead(core::TextListPrinter &t, const QString &quantity, const QString &secondQuantity) {
    t.frame(200, 3, {20, 90, 100, 125, 150, 175});
    t.skipLines(1);
    t.text(5, QStringLiteral("Kodas"));
    t.text(40, QStringLiteral("Pavadinimas"));
    t.text(91, QStringLiteral("Mvnt"));
    t.text(105, QStringLiteral("Kaina"));
    t.text(135, quantity);
    t.text(153, secondQuantity);
    t.text(185, QStringLiteral("Suma"));
    t.skipLines(2);
}

// Reads no rows, since reportRows() comes from a derived class that is not built yet. The derived
// constructor or the window has to call reload().
ReportCellsModel::ReportCellsModel(const QStringList &titles, bool centredTitles, QObject *parent)
    : QAbstractTableModel(parent), titles_(titles), centredTitles_(centredTitles) {}

// The count changes only between the begin and end calls, as Qt views require. rowCount() returns
// this stored number, so rows added to the report stay unseen until the next reload.
void ReportCellsModel::reload() {
    beginResetModel();
    rows_ = reportRows();
    endResetModel();
}

// The table is flat: a valid parent is a cell, and cells have no children.
int ReportCellsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int ReportCellsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(titles_.size()); }

QVariant ReportCellsModel::data(const QModelIndex &index, int role) const {
    // The limit is the stored count, not the report's present size. If the report loses rows,
    // reload() must run before a view asks again, or rowKind() and rowCells() get a row that is
    // gone.
    if (!index.isValid() || index.row() >= rows_)
        return {};
    // Answered without looking at the column, so the whole row gives the same kind.
    if (role == KindRole)
        return rowKind(index.row());
    // Column 0 and the columns from 3 on are aligned right, while 1 and 2 keep the default. A
    // report with text in column 4, for instance, would need its own alignment.
    const bool number = index.column() == 0 || index.column() >= 3;
    if (role == Qt::TextAlignmentRole && number)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // value() gives an empty text when a row has fewer cells than there are titles.
    if (role == Qt::DisplayRole)
        return rowCells(index.row()).value(index.column());
    return {};
}

QVariant ReportCellsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= titles_.size())
        return {};
    if (role == Qt::TextAlignmentRole && centredTitles_)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    return titles_.at(section);
}

StockReportDelegate::StockReportDelegate(int redRole, int totalRole, bool silverTotals, QObject *parent)
    : QStyledItemDelegate(parent), redRole_(redRole), totalRole_(totalRole), silverTotals_(silverTotals) {}

// The base call comes first because it fills the option from the model, background included, and
// would otherwise overwrite the colours set here.
void StockReportDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->palette.setColor(QPalette::Highlight, Qt::darkBlue);
    option->palette.setColor(QPalette::HighlightedText, Qt::white);
    // A redRole_ of 0 switches the red marking off. Without this test, 0 would be read as
    // Qt::DisplayRole, and ordinary cell text would count as true.
    if (redRole_ && index.data(redRole_).toBool()) {
        option->palette.setColor(QPalette::Text, Qt::red);
        // Keeps a red row red when it is selected; the white set above would hide the mark.
        option->palette.setColor(QPalette::HighlightedText, Qt::red);
    }
    // With silverTotals_ a total row has a grey background; otherwise only its selection colour
    // changes, from dark blue to grey.
    if (index.data(totalRole_).toBool()) {
        if (silverTotals_)
            option->backgroundBrush = QColor(Qt::lightGray);
        else
            option->palette.setColor(QPalette::Highlight, QColor(Qt::lightGray));
    }
}

// The caption and hint are read as UTF-8 because they hold Lithuanian letters, the object name as
// Latin-1. The hint may be null.
QPushButton *reportButton(QWidget *parent, QLayout *layout, const char *name, const char *caption, const char *hint) {
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    if (hint)
        b->setToolTip(QString::fromUtf8(hint));
    // A click leaves the keyboard focus where it was, in the grid or the edit.
    b->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(b);
    return b;
}

QLabel *reportLabel(QWidget *parent, const char *name, const QString &text, bool bold) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Returns the window's main column with the heading row already in it, so callers add their labels
// and grid below. Pass buttons to get that row and put more buttons beside "Excel"; null means it
// is not needed.
QVBoxLayout *reportWindowTop(QWidget *window, const QString &name, const QString &title, const QString &heading,
                             QLabel **headingLabel, QPushButton **excel, QHBoxLayout **buttons) {
    window->setObjectName(name);
    window->setWindowTitle(title);
    // The window deletes itself on close, so it must be created with new.
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(window);
    auto *top = new QHBoxLayout;
    *headingLabel = reportLabel(window, "Label1", heading, true);
    top->addWidget(*headingLabel, 1);
    *excel = reportButton(window, top, "sbXLS", "Excel", "Ataskaitą į EXCEL");
    v->addLayout(top);
    if (buttons)
        *buttons = top;
    return v;
}

// Gives the query window an empty grid at the top of its column. The grid pointer is written
// without a test, so it must not be null.
QVBoxLayout *queryWindowTop(QWidget *window, const QString &name, const QString &title, int helpContext,
                            QGridLayout **grid) {
    window->setObjectName(name);
    window->setWindowTitle(title);
    window->setProperty("helpContext", helpContext);
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(window);
    *grid = new QGridLayout;
    v->addLayout(*grid);
    return v;
}

// Treats each width as a minimum: for 60, contents that need 85 give 85, and contents that need 40
// give 60. Columns beyond the list keep their width. Call it when the model has its rows, since it
// measures them.
void focusReportGrid(QTableView *grid, const QList<int> &widths) {
    for (int c = 0; c < widths.size(); ++c) {
        grid->resizeColumnToContents(c);
        grid->setColumnWidth(c, std::max(widths[c], grid->columnWidth(c)));
    }
    grid->setFocus();
    // An empty report has no first cell to select.
    if (grid->model()->rowCount() > 0)
        grid->setCurrentIndex(grid->model()->index(0, 0));
}

// Only core::ConvertError is handled; other exceptions go on to the caller. The wait object is
// destroyed before the catch block runs, so the message does not appear while it is in force.
void runReportQuery(const std::function<void()> &readParameters, const std::function<void()> &openReport) {
    try {
        readParameters();
        core::WaitCursor wait;
        openReport();
    } catch (const core::ConvertError &e) {
        core::HandleApplicationError(e);
    }
}

// Calls csv() only once a folder is known, so a cancelled choice builds no data. A failed write is
// reported and returns an empty path, which keeps writeIntoReportFolder() from storing the folder.
QString writeReportCsv(const std::function<QString(const QString &start)> &folderChooser, const char *section,
                       const char *key, const QString &fileName, const std::function<QByteArray()> &csv) {
    return writeIntoReportFolder(folderChooser, section, key, [&](const QString &folder) {
        const QString path = QDir(folder).filePath(fileName);
        QString error;
        if (!output::writeFile(path, csv(), &error)) {
            core::ShowErrorByCode(0, error);
            return QString();
        }
        return path;
    });
}

// Returns the written path, or an empty string when the choice is cancelled or the write fails.
// Without a folderChooser the starting folder is used and nobody is asked.
QString writeIntoReportFolder(const std::function<QString(const QString &start)> &folderChooser, const char *section,
                              const char *key, const std::function<QString(const QString &folder)> &write) {
    ini::IniFile ini(core::programIniPath());
    QString start = ini.readString(QString::fromLatin1(section), QString::fromLatin1(key));
    // A stored folder may have been removed or renamed since, in which case the session's work
    // folder takes its place.
    if (start.isEmpty() || !QDir(start).exists())
        start = core::session().workFolder;
    const QString folder = folderChooser ? folderChooser(start) : start;
    if (folder.isEmpty())
        return QString();
    const QString path = write(folder);
    if (path.isEmpty())
        return QString();
    // Reached only after a successful write, so a cancelled or failed export leaves the remembered
    // folder as it was.
    ini.writeString(QString::fromLatin1(section), QString::fromLatin1(key), folder);
    return path;
}

QComboBox *queryCombo(QWidget *window, const char *name, const QStringList &items) {
    auto *c = new QComboBox(window);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    // Lets the window's eventFilter() see the combo's keys before the combo does.
    c->installEventFilter(window);
    return c;
}

// The box and buttons are children of the window, which deletes them, so this object must not be
// used after the window is gone. Buttons in one box exclude each other by Qt's default.
RadioChoice::RadioChoice(QWidget *window, const char *name, const QString &title, const QStringList &items) {
    box_ = new QGroupBox(title, window);
    box_->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(box_);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box_);
        // Position makes the names distinct: "RadioGroupForma" gives "RadioGroupForma0",
        // "RadioGroupForma1" and so on.
        b->setObjectName(QLatin1String(name) + QString::number(i));
        b->installEventFilter(window);
        layout->addWidget(b);
        buttons_ << b;
    }
    // Checks the first choice, so that index() matches a visible mark from the start.
    if (!buttons_.isEmpty())
        buttons_.front()->setChecked(true);
}

// Falls back to 0 when no button is checked, as with an empty list.
int RadioChoice::index() const {
    for (int i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked())
            return i;
    return 0;
}

// value() gives null for a position outside the list, so index 5 of three items, or -1, leaves the
// choice unchanged.
void RadioChoice::setIndex(int index) {
    if (QRadioButton *b = buttons_.value(index))
        b->setChecked(true);
}

std::unique_ptr<RadioChoice> reportFormChoice(QWidget *window, const QString &title) {
    return std::make_unique<RadioChoice>(
        window, "RadioGroupForma", title,
        QStringList{QStringLiteral("Trumpa"), QStringLiteral("Detali"), QStringLiteral("Galutinės sumos")});
}

// Qt reports the main Return key and the keypad's Enter as two different keys.
bool isEnterKey(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

QLineEdit *totalBox(QWidget *parent, const char *name, bool emphasised) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    // Together with read-only, this keeps the box out of the Tab order.
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    if (emphasised) {
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
        QPalette p = e->palette();
        p.setColor(QPalette::Text, Qt::blue);
        e->setPalette(p);
    }
    return e;
}

// Creates only the main column. The edit grid comes later, from editGrid() or the first
// addEditRows(), so a derived window can place other things above it.
StockQueryWindow::StockQueryWindow(QMdiArea *area, QWidget *parent, const char *name, const QString &title,
                                   int helpContext)
    : core::ReportQueryWindow(area, parent) {
    setObjectName(QLatin1String(name));
    setWindowTitle(title);
    setProperty("helpContext", helpContext);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    layout_ = new QVBoxLayout(this);
}

// A null holder puts the grid in the main column. Later rows go to the newest grid, but nextRow_
// is not reset, so numbering goes on from the previous one.
QGridLayout *StockQueryWindow::editGrid(QBoxLayout *holder, int stretch) {
    grid_ = new QGridLayout;
    (holder ? holder : layout_)->addLayout(grid_, stretch);
    return grid_;
}

// Creates each edit, stores it through row.edit and gives it the next grid row. A pick of 0 means
// no pick list, and a null value means the edit is not bound to a variable.
void StockQueryWindow::addEditRows(std::initializer_list<EditRow> rows) {
    if (!grid_)
        editGrid();
    for (const EditRow &row : rows) {
        QLineEdit *edit = *row.edit = labelledEdit(grid_, row.name, row.caption, nextRow_++);
        if (row.pick != 0)
            keys.picks.emplace_back(edit, row.pick);
        if (QString *value = row.value)
            bindValue(edit, value);
    }
}

// The period comes first and has no pick list, so the other edits are shifted by one against the
// tables: i = 2 fills edits[3] with "Edit4", caption "Prekė" and pick list 7. The three tables
// must keep the same order and length.
void StockQueryWindow::addWriteOffRows(const char *periodCaption, QLineEdit **const (&edits)[8]) {
    static const char *const names[] = {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"};
    static const char *const captions[] = {"Padalinys", "Sąnaudų sąskaita", "Prekė",
                                           "Prekės grupė", "Projektas", "Objektas",
                                           "Nurašymo priežastis"};
    // The pick lists of departments, accounts, goods, groups, projects,
    // objects and reasons.
    static const int picks[] = {16, 4, 7, 11, 22, 23, 46};
    addEditRows({{edits[0], "Edit1", periodCaption}});
    for (int i = 0; i < 7; ++i)
        addEditRows({{edits[i + 1], names[i], captions[i], picks[i]}});
}

// Needs a grid, so editGrid() or addEditRows() has to come first. The label and the combo share
// one row, which is why only the second line moves nextRow_ on.
QComboBox *StockQueryWindow::groupingRow(const QStringList &items) {
    QComboBox *c = queryCombo(this, "ComboBoxGrupavimas", items);
    grid_->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), nextRow_, 0);
    grid_->addWidget(c, nextRow_++, 1);
    return c;
}

// A watched box sends its keys through the window's event filter. An unwatched one cannot take the
// focus and is left to the mouse.
QCheckBox *StockQueryWindow::optionBox(QLayout *layout, const char *name, const QString &text, bool watched,
                                       bool *value) {
    auto *c = new QCheckBox(text, this);
    c->setObjectName(QLatin1String(name));
    if (watched)
        c->installEventFilter(this);
    else
        c->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(c);
    if (value)
        bindValue(c, value);
    return c;
}

// Needs the edit grid, because groupingRow() adds to it. The form, option and remember rows go
// below in the main column, in call order.
void StockQueryWindow::addDocumentFoot(const DocumentFoot &foot, const QStringList &groupings, bool *subDepartments,
                                       QLineEdit *period, QObject *last) {
    *foot.grouping = groupingRow(groupings);
    *foot.form = reportFormChoice(this, QStringLiteral(" Forma "));
    layout_->addWidget((*foot.form)->box());
    *foot.subDepartments = optionBox(layout_, "CheckBox1", QStringLiteral("Pridėti  pagr.padalinio poskyrius"), false,
                                     subDepartments);
    rememberParametersRow(foot.remember, foot.clear);
    keys.period = period;
    // Without an explicit last field, the grouping combo takes that part.
    keys.last = last ? last : *foot.grouping;
    rememberParameters(*foot.remember, *foot.clear);
}

// Only registers the edit. eventFilter() rewrites its text when the focus leaves, so the edit's
// events have to reach this window's filter.
void StockQueryWindow::dateEdit(QLineEdit *edit, bool keepBlank) { dateEdits_.emplace_back(edit, keepBlank); }

bool StockQueryWindow::eventFilter(QObject *o, QEvent *e) {
    // With keepBlank an empty date stays empty; without it even a blank goes through
    // NormalizeDateText(). The event is not consumed, so the base class still gets it below.
    if (e->type() == QEvent::FocusOut)
        for (const auto &[edit, keepBlank] : dateEdits_)
            if (o == edit && !(keepBlank && edit->text().trimmed().isEmpty()))
                edit->setText(core::NormalizeDateText(edit->text()));
    // Returning true stops the key here, so the base class does not act on the same Enter after
    // the report has run.
    if (o == enterRuns_ && e->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent *>(e))) {
        recordOk();
        return true;
    }
    return core::ReportQueryWindow::eventFilter(o, e);
}

QString StockQueryWindow::sessionFolder(bool work) {
    return work ? core::session().workFolder : core::session().dataFolder;
}

QString StockQueryWindow::companyHeading() { return core::companyHeadingLine(); }

void StockQueryWindow::rememberParametersRow(QCheckBox **remember, QPushButton **clear, const char *clearName) {
    layout_->addLayout(rememberRow(remember, clear, clearName));
    (*remember)->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    (*remember)->setText(QStringLiteral("Įsiminti parametrus"));
}

// Texts come in array order and untrimmed, unlike those in TfPardRkainaUzkl::parameters(). The
// array must hold at least count edits.
QStringList StockQueryWindow::editTexts(QLineEdit *const *edits, int count) {
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << edits[i]->text();
    return texts;
}

// The cursor object is released on return and also when run() throws.
void StockQueryWindow::underWaitCursor(const std::function<void()> &run) {
    core::WaitCursor wait;
    run();
}

// The derived window does the work in RunReport() and may let core::ConvertError out of it; other
// exceptions are not caught here.
void StockQueryWindow::recordOk() {
    runTellingErrors([this] { RunReport(); });
}

void StockQueryWindow::runTellingErrors(const std::function<void()> &run) {
    try {
        run();
    } catch (const core::ConvertError &e) {
        core::HandleApplicationError(e);
    }
}

QVBoxLayout *StockReportWindow::resultTop(const QString &name, const QString &title, const QString &heading,
                                          QLabel **headingLabel, QPushButton **excel, QHBoxLayout **buttons) {
    QVBoxLayout *v = reportWindowTop(this, name, title, heading, headingLabel, excel, buttons);
    resetToolbarOnClose = true;
    return v;
}

// For result windows that build their own heading. It applies the same close behaviour as
// resultTop() but adds no label and no "Excel" button.
QVBoxLayout *StockReportWindow::resultFrame(const QString &name, const QString &title) {
    setObjectName(name);
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    return new QVBoxLayout(this);
}

// Creates the labels in list order and stores each through its pointer. With hideEmpty a label
// without text is still created, so the pointer is valid, but it takes no space.
void StockReportWindow::headLabels(QVBoxLayout *v, std::initializer_list<HeadText> labels, bool hideEmpty) {
    for (const HeadText &l : labels) {
        *l.label = headLabel(v, l.name);
        (*l.label)->setText(l.text);
        if (hideEmpty)
            (*l.label)->setVisible(!l.text.isEmpty());
    }
}

QTableView *StockReportWindow::resultGrid(QVBoxLayout *v, QAbstractItemModel *model, std::initializer_list<int> widths) {
    QTableView *grid = reportGrid(model, 2, true);
    grid->setObjectName(QStringLiteral("AtaskGrid"));
    setColumnWidths(grid, widths);
    // The stretch of 1 gives the grid the height that the labels above do not use.
    v->addWidget(grid, 1);
    return grid;
}

// The page number is read when the line is drawn, so this belongs in a page head callback, where
// it is right for each page.
void reportPageTop(core::TextListPrinter &t, const QString &heading, const QString &caption, double pageX, int gap,
                   double captionX) {
    t.text(0, heading);
    t.text(pageX, QStringLiteral("Lapas ") + QString::number(t.pageNumber()));
    t.skipLines(gap);
    t.text(captionX, caption, true);
    t.skipLines(2);
}

void documentColumnsPrintHead(core::TextListPrinter &t) {
    // The dividers are the column starts in printDocumentColumns() without the leading 0. Change
    // both lists together, or the cells drift out of their columns.
    t.frame(190, 3, {20, 100, 115, 140, 165});
    t.skipLines(1);
    t.text(3, QStringLiteral("Kodas"));
    t.text(40, QStringLiteral("Pavadinimas"));
    t.text(102, QStringLiteral("M.vnt."));
    t.text(120, QStringLiteral("Kaina"));
    t.text(145, QStringLiteral("Kiekis"));
    t.text(170, QStringLiteral("Suma"));
    t.skipLines(2);
}

// The array x must have count positions, while cells may be shorter, as value() then gives an
// empty text. Room is asked for before the first cell because a page change halfway would split
// the row.
void printRowCells(core::TextListPrinter &p, const QStringList &cells, const double *x, int count, bool skipEmpty) {
    p.ensureRoom(3);
    for (int c = 0; c < count; ++c)
        if (!skipEmpty || !cells.value(c).isEmpty())
            p.text(x[c], cells.value(c));
    p.skipLines(1);
}

void printDocumentColumns(core::TextListPrinter &p, const QStringList &cells, bool skipEmpty) {
    static const double x[] = {0, 20, 100, 115, 140, 165};
    printRowCells(p, cells, x, 6, skipEmpty);
}

// Prints the rows under a head made of the caller's part and the column titles. Rows are asked for
// one at a time, and foot may be empty.
core::PageDescription printDocumentReport(const QString &stem, const QString &pdfPath,
                                          const std::function<void(core::TextListPrinter &)> &head, int rows,
                                          const std::function<QStringList(int row)> &cells, bool skipEmpty,
                                          const std::function<void(core::TextListPrinter &)> &foot) {
    return core::PrintTextOutput(stem, pdfPath, [&](core::TextListPrinter &p) {
        // Set before begin(), so that the first page gets the head too.
        p.pageHead = [&](core::TextListPrinter &t) {
            head(t);
            documentColumnsPrintHead(t);
        };
        // When begin() refuses, no row or foot is printed and end() is not called.
        if (!p.begin(20))
            return;
        for (int row = 0; row < rows; ++row)
            printDocumentColumns(p, cells(row), skipEmpty);
        if (foot)
            foot(p);
        p.end();
    });
}

// The lambda keeps its own copy of make, because the registry calls it long after this function
// has returned. Each request builds a new window.
void registerReportQuery(core::FormRegistry &registry, const QString &className,
                         const std::function<QWidget *(QMdiArea *)> &make) {
    registry.registerForm(className, core::FormKind::N,
                          [make](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = make(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

// The leading stretch pushes the label and box to the right. The box is named "Edit1" whatever the
// label, so a second one in the same window would share its name.
void addTotalBox(QWidget *window, QHBoxLayout *row, const char *labelName, const QString &caption, QLabel **label,
                 QLineEdit **total) {
    row->addStretch(1);
    *label = reportLabel(window, labelName, caption);
    row->addWidget(*label);
    *total = totalBox(window, "Edit1", true);
    row->addWidget(*total);
}

// Without a settings path nothing is read and the session keeps the font it has.
void readReportSettings() {
    const QString pdb = core::session().pdbPath;
    if (pdb.isEmpty())
        return;
    ini::IniFile f(pdb);
    const QString section = QStringLiteral("ITURTAS");
    // Writes back the value just read, so an existing entry keeps its value and a missing one
    // appears in the file as 50. The font below is only read, and its default is not stored.
    f.writeString(section, QStringLiteral("LPPa"), f.readString(section, QStringLiteral("LPPa"), QStringLiteral("50")));
    core::session().fixedAssets.REPORTFONT =
        f.readString(section, QStringLiteral("REPORTFONT"), QStringLiteral("Times New Roman"));
}

// The one place that gathers the report modules. A new module needs its register call here before
// its windows can be opened by class name this way.
void registerStockReportWindows(core::FormRegistry &registry) {
    registerReportQuery(registry, QStringLiteral("TfrmAtsrgDat"), [](QMdiArea *area) { return new TfrmAtsrgDat(area); });
    core::registerQueryWindow(registry, QStringLiteral("TfrmJudDatos"),
                              [](QMdiArea *area) { return new TfrmJudDatos(area); });
    registerLotBalanceWindows(registry);
    registerCostBalanceWindows(registry);
    registerInternalMovementWindows(registry);
    registerTurnoverWindows(registry);
    registerWriteOffReportWindows(registry);
    registerGroupedWriteOffWindow(registry);
    registerMovementListWindows(registry);
    registerShortageWindows(registry);
    registerDepartmentReceiptsWindows(registry);
    registerRealisationPriceWindows(registry);
    registerGoodsListWindows(registry);
}

}  // namespace stock
