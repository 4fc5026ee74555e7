// Pieces the receipt windows share: their groups, the price, change and
// payment groups, the tendered edit's keys.
#pragma once

#include "core/ui/widgets_forward.h"

#include <functional>

class QEvent;
class QString;

namespace sales {

// A captioned group with a row layout.
QGroupBox *registerGroup(const QString &caption, QWidget *parent);

struct PaymentGroups {
    QLabel *sum;
    QLabel *change;
    QLineEdit *tendered;
    QPushButton *pay;
    QGroupBox *payGroup;
};
// "Prekių kaina:" and "Grąža:" side by side, then "Mokėjimas už prekes:"
// with the tendered edit (filtered through the window's event filter) and
// the pay button, both off.
PaymentGroups paymentGroups(QDialog *w, QVBoxLayout *root);

// A key in a tendered-amount edit: Enter pays, other keys filtered.
bool tenderedEditKey(QLineEdit *edit, QEvent *e, const std::function<void()> &pay);

}  // namespace sales
