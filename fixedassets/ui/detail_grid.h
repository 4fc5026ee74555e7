// The grid of a card's detail rows: a row is written as the grid leaves it
// (a refused row keeps the grid on it), Enter steps to the next cell, the
// buttons first, previous, next, last and "Naikinti" below it.
#pragma once

#include <QTableView>

#include <functional>

class QBoxLayout;

namespace fixedassets {

class CardDetailRows;

class DetailGridView : public QTableView {
    Q_OBJECT
public:
    DetailGridView(CardDetailRows *rows, QWidget *parent = nullptr);

    CardDetailRows *rows() const { return rows_; }
    // Writes the current row when it waits; false when it was refused.
    bool leaveCurrent();
    // The five buttons under the grid; remove asks its question first.
    void addButtons(QBoxLayout *layout, const std::function<bool()> &confirmRemove);
    void moveTo(int where);  // 0 first, 1 previous, 2 next, 3 last
    void removeCurrent(const std::function<bool()> &confirm);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    CardDetailRows *rows_;
    bool returning_ = false;
};

}  // namespace fixedassets
