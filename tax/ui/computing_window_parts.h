// What the computing windows of the report definitions share: the caption
// labels over the report, the export buttons' row and the read-only grid.
#pragma once

#include "core/ui/widgets_forward.h"

#include <QString>

namespace tax {

// Label1 .. Label<count>, one under the other.
void AddCaptionLabels(QWidget *owner, QBoxLayout *into, QLabel **labels, int count);
QPushButton *AddExportButton(QWidget *owner, QBoxLayout *into, const QString &text, const char *name,
                             const QString &tip = QString());
// " Suapvalinti iki tūkstančių" (CheckBox1).
QCheckBox *AddThousandsBox(QWidget *owner, QBoxLayout *into);
// DBGrid1: rows read only, picked whole.
QTableWidget *AddReportGrid(QWidget *owner, QBoxLayout *into, int stretch = 0);

}  // namespace tax
