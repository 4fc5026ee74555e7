// What the budget windows share: a captioned group of radio buttons in a
// grid row, the first one checked; the buttons' ids are their positions.
#pragma once

#include "core/ui/widgets_forward.h"

#include <QStringList>

namespace budget {

QButtonGroup *radioBox(QWidget *owner, QGridLayout *grid, int row, const char *name, const QString &title,
                       const QStringList &items);
// A label with its object name.
QLabel *namedLabel(QWidget *owner, const char *name, const QString &text = QString());

// The row under a report's grid: the thousands box, the template box and the
// template's controls (address with its file button, start cell, the extra
// ones given, the fill button), shown while the template box is ticked.
struct TemplateRow {
    QCheckBox *thousands = nullptr;
    QCheckBox *toggle = nullptr;
    QLabel *addressLabel = nullptr;
    QLineEdit *address = nullptr;
    QPushButton *choose = nullptr;
    QLabel *cornerLabel = nullptr;
    QLineEdit *corner = nullptr;
};
TemplateRow templateRow(QWidget *owner, QHBoxLayout *row, const char *addressLabelName, const QString &thousands,
                        const QString &toggle, const QList<QWidget *> &extra);

}  // namespace budget
