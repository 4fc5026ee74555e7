// The filter of the debts report grids whose rows live in memory: the
// "Filtras" button opens a small window of condition rows (column,
// condition, value, "IR"/"ARBA", the conditions of the list windows'
// filter), and the rows that do not match are hidden in the grid. Pressed
// while a filter is applied; a right click shows every row again.
#pragma once

#include "core/ui/widgets_forward.h"

#include <QDialog>
#include <QList>
#include <QToolButton>

#include <functional>

namespace debts {

struct GridFilterRow {
    int column = -1;     // -1: the row takes no part
    int condition = 0;   // as core::kFilterConditionCaptions
    QString value;
    int connective = 0;  // to the next row: 0 "IR", 1 "ARBA"
};

// Whether a cell's text meets a condition: numbers compare as numbers
// (both sides read as numbers), other texts without regard to case.
bool gridCellMatches(const QString &cell, int condition, const QString &value);
// Whether a grid row (its cells' texts) passes the rows: "IR" binds tighter
// than "ARBA"; no row taking part passes everything.
bool gridRowPasses(const QStringList &cells, const QList<GridFilterRow> &rows);

class GridFilterWindow : public QDialog {
    Q_OBJECT
public:
    GridFilterWindow(const QStringList &columns, QWidget *parent = nullptr);

    void addRow();  // "Nauja eilutė"
    QList<GridFilterRow> rows() const;
    void setRows(const QList<GridFilterRow> &rows);

    struct RowControls {
        QComboBox *column, *condition;
        QLineEdit *value;
        QComboBox *connective;
    };
    const QList<RowControls> &controls() const { return controls_; }

private:
    QStringList columns_;
    QVBoxLayout *rowsLayout_;
    QList<RowControls> controls_;
};

class GridFilterButton : public QToolButton {
    Q_OBJECT
public:
    explicit GridFilterButton(QTableView *grid, QWidget *parent = nullptr);

    // Hides the grid's rows that do not pass; the button pressed while any is hidden.
    void apply(const QList<GridFilterRow> &rows);
    void clear();
    const QList<GridFilterRow> &filterRows() const { return rows_; }
    // Opens the filter window (modal; tests may drive it through windowShown).
    void Click();
    std::function<void(GridFilterWindow &window)> windowShown;

signals:
    void filterChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void nextCheckState() override {}

private:
    QTableView *grid_;
    QList<GridFilterRow> rows_;
};

}  // namespace debts
