#include "reports/ui/trade_report_frame.h"

#include "core/error_messages.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace trade {

QGridLayout *TradeQueryWindow::queryFrame(const char *name, const QString &title, int helpContext,
                                          std::initializer_list<QueryEdit> edits, QVBoxLayout **column) {
    setObjectName(QLatin1String(name));
    setWindowTitle(title);
    setProperty("helpContext", helpContext);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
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

QHBoxLayout *TradeResultWindow::resultHead(QVBoxLayout **column, QVBoxLayout **left, QVBoxLayout **right) {
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    *left = new QVBoxLayout;
    *right = new QVBoxLayout;
    top->addLayout(*left, 1);
    top->addLayout(*right, 1);
    return top;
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
