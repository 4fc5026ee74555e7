// What the production document and recipe windows share: the button row of
// record moves and line deletion, grid cells, and their small helpers.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <vector>

class QBoxLayout;
class QKeyEvent;
class QMdiArea;
class QTableWidgetItem;
class QToolButton;
class QWidget;

namespace production {

struct TransferredProduct;

// The work area the window stands in (none for a free window).
QMdiArea *areaOf(QWidget *w);
// A quantity in the production quantity format.
QString quantityText(double v);
// A grid cell; a number stands to the right.
QTableWidgetItem *cell(const QString &text, bool editable, bool number = false);
bool isEnter(const QKeyEvent *k);

// A button of the window's own row that never takes the focus.
QToolButton *addRowButton(QWidget *window, QBoxLayout *row, const char *name, const QString &text,
                          const QString &hint, const std::function<void()> &run);

struct RecordButtons {
    std::array<QToolButton *, 4> moves{};  // SBtn1 ... SBtn4
    QToolButton *del = nullptr;            // DelBtn
};
// "Pirmas/Ankstesnis/Kitas/Paskutinis įrašas" (moveTo 1 ... 4) and DelBtn,
// captioned by its hint, added to row.
RecordButtons addRecordButtons(QWidget *window, QBoxLayout *row, const std::function<void(int)> &moveTo,
                               const QString &deleteHint, const std::function<void()> &del);
// DelBtn's hint and caption for the page shown.
void setDeleteHint(QToolButton *del, const QString &hint);

// Opens the product transfer for window, which waits for it (disabled) and
// then gives the focus to focusAfter; add gets the products it hands over
// while window still stands.
void openProductTransfer(QWidget *window, QWidget *focusAfter,
                         const std::function<void(const std::vector<TransferredProduct> &)> &add);

}  // namespace production
