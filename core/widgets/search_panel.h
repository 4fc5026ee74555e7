// The "Rasti" panel beside a sortable grid: an edit searching the grid's sort
// column on Enter and a button finding the next match.
#pragma once

#include "core/ui/widgets_forward.h"

#include <QFrame>
#include <QPointer>

namespace core {

class TDBSortGrid;

// Position and size of one control, for forms moving the panel's controls.
class TControlCoords {
public:
    explicit TControlCoords(QWidget *w) : w_(w) {}
    int left() const { return w_->x(); }
    int top() const { return w_->y(); }
    int width() const { return w_->width(); }
    int height() const { return w_->height(); }
    void setLeft(int v) { w_->move(v, w_->y()); }
    void setTop(int v) { w_->move(w_->x(), v); }
    void setWidth(int v) { w_->resize(v, w_->height()); }
    void setHeight(int v) { w_->resize(w_->width(), v); }

private:
    QWidget *w_;
};

class TSearchPanel : public QFrame {
    Q_OBJECT
public:
    explicit TSearchPanel(QWidget *parent = nullptr);
    ~TSearchPanel() override;

    // Links both ways: the grid's search panel becomes this one.
    void setDBSortGrid(TDBSortGrid *g);
    TDBSortGrid *dbSortGrid() const { return grid_; }

    QLabel *label() const { return label_; }
    QLineEdit *edit() const { return edit_; }
    QPushButton *button() const { return button_; }
    TControlCoords &labelRastiCoords() { return labelCoords_; }
    TControlCoords &editRastiCoords() { return editCoords_; }
    TControlCoords &buttonRastiCoords() { return buttonCoords_; }

    // Enter in the edit: searches, shows a text search on the button, gives
    // the grid the focus and empties the edit.
    void editKeyUp(int key);
    void buttonClick();  // the next match of the same text
    // Empties the edit and hides the button (the sort column switched).
    void clear();

    // Its controls are placed by hand: without a hint a layout gives the
    // panel no room and it never shows.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QPointer<TDBSortGrid> grid_;
    QLabel *label_;
    QLineEdit *edit_;
    QPushButton *button_;
    TControlCoords labelCoords_, editCoords_, buttonCoords_;
};

}  // namespace core
