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

QGridLayout *TradeQueryWindow::queryFrame(const char *name, const QString &title, int helpContext,
                                          std::initializer_list<QueryEdit> edits, QVBoxLayout **column) {
    setObjectName(QLatin1String(name));
    setWindowTitle(title);
    setProperty("helpContext", helpContext);
    QVBoxLayout *v = nullptr;
    QGridLayout *grid = queryGrid(&v);
    int row = 0;
    for (const QueryEdit &e : edits) {
        *e.edit = labelledEdit(grid, e.name, e.caption, row);
        if (row++ == 0)
            keys.period = *e.edit;
        else
            keys.picks.emplace_back(*e.edit, e.pick);
    }
    *column = v;
    return grid;
}

QComboBox *TradeQueryWindow::groupingCombo(QGridLayout *grid, const QStringList &items) {
    auto *combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("ComboBoxGrupavimas"));
    combo->addItems(items);
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), row, 0);
    grid->addWidget(combo, row, 1);
    return combo;
}

void TradeQueryWindow::lastField(QComboBox *combo) {
    combo->installEventFilter(this);
    keys.last = combo;
    keys.ownArrows = combo;
}

JournalRadioGroup *TradeQueryWindow::formRadioGroup() {
    return new JournalRadioGroup(
        this, "RadioGroupForma", QStringLiteral(" Forma "),
        {QStringLiteral("Trumpa"), QStringLiteral("Detali"), QStringLiteral("Galutinės sumos")});
}

void TradeQueryWindow::rememberFoot(QVBoxLayout *column) {
    column->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
}

void TradeQueryWindow::openResult(QMdiArea *area, const core::OpenRequest &request) {
    core::FormRegistry::instance().create(request, area);
}

TradeResultWindow::ResultHead TradeResultWindow::resultHead(bool twoColumns) {
    ResultHead h{};
    h.left = labelsHead(&h.column, &h.top);
    if (twoColumns) {
        h.right = new QVBoxLayout;
        h.top->addLayout(h.right, 1);
    }
    chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };
    return h;
}

void TradeResultWindow::headLabels(QVBoxLayout *column, std::initializer_list<HeadLabel> labels) {
    for (const HeadLabel &h : labels) {
        *h.label = headLabel(column, h.name);
        heads_.emplace_back(*h.label, h.text);
    }
}

QTableView *TradeResultWindow::resultGrid(QVBoxLayout *column, QAbstractItemModel *model, const char *name,
                                          std::initializer_list<int> widths) {
    QTableView *grid = reportGrid(model, 2, false);
    grid->setObjectName(QLatin1String(name));
    if (widths.size() > 0) setColumnWidths(grid, widths);
    column->addWidget(grid, 1);
    return grid;
}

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
    for (auto [label, text] : heads_) label->setText(*text);
}

void TradeResultWindow::showResult(QTableView *grid, const QString &caption) {
    setWindowTitle(caption);
    showHeads();
    grid->setFocus();
    const QAbstractItemModel *model = grid->model();
    if (model->rowCount() > 0) grid->setCurrentIndex(model->index(0, 0));
}

void PrintedResultWindow::recordPrint() { PrintReport(); }

void printPageTop(core::TextListPrinter &p, const QString &caption, double captionX, const QString *period,
                  double pageX) {
    core::printPageTop(p, core::companyHeadingLine(), caption, captionX, pageX);
    if (period) p.text(0, *period);
}

void defaultDataFolder(QString *folder) {
    if (folder->isEmpty()) *folder = core::session().dataFolder;
}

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

void addOutputButtons(QHBoxLayout *top, std::initializer_list<QPushButton *> buttons) {
    for (QPushButton *b : buttons) {
        b->setFocusPolicy(Qt::NoFocus);
        top->addWidget(b, 0, Qt::AlignTop);
    }
}

ReportRowsModel::ReportRowsModel(Source source, QObject *parent)
    : QAbstractTableModel(parent), source_(std::move(source)) {}

void ReportRowsModel::reload() {
    beginResetModel();
    rows_ = source_.rows();
    columns_ = source_.columns();
    endResetModel();
}

int ReportRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int ReportRowsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columns_; }

QVariant ReportRowsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columns_) return {};
    if (role == Qt::DisplayRole) return source_.cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int((source_.number(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QVariant ReportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_)
        return QAbstractTableModel::headerData(section, orientation, role);
    return source_.title(section);
}

void TradeQueryWindow::underWaitCursor(const std::function<void()> &run) {
    core::WaitCursor wait;
    run();
}

core::PageDescription printReportText(const QString &pdfStem, const QString &pdfPath,
                                      const std::function<void(core::TextListPrinter &)> &print) {
    try {
        return core::PrintTextOutput(pdfStem, pdfPath, print);
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return core::PageDescription();
    }
}

QString exportReportWorkbook(const std::function<QString()> &write) {
    try {
        return write();
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return QString();
    }
}

}  // namespace trade
