#include "reports/ui/trade_report_frame.h"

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

}  // namespace trade
