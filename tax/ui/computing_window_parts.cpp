/*
 * Builds the widgets that the computing windows share. Each builder makes its widget a child of
 * the owner, gives it an object name and adds it to the caller's layout. The owner deletes the
 * widgets, so callers may keep the pointers but must not delete them.
 */
#include "tax/ui/computing_window_parts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace tax {

void AddCaptionLabels(QWidget *owner, QBoxLayout *into, QLabel **labels, int count) {
    for (int i = 0; i < count; ++i) {
        // The caller's array must have room for count pointers. Names count from 1 and the array
        // from 0, so labels[0] is Label1.
        labels[i] = new QLabel(owner);
        labels[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        into->addWidget(labels[i]);
    }
}

QPushButton *AddExportButton(QWidget *owner, QBoxLayout *into, const QString &text, const char *name,
                             const QString &tip) {
    auto *b = new QPushButton(text, owner);
    b->setObjectName(QLatin1String(name));
    if (!tip.isEmpty()) b->setToolTip(tip);
    into->addWidget(b);
    return b;
}

QCheckBox *AddThousandsBox(QWidget *owner, QBoxLayout *into) {
    auto *box = new QCheckBox(QStringLiteral(" Suapvalinti iki tūkstančių"), owner);
    box->setObjectName(QStringLiteral("CheckBox1"));
    into->addWidget(box);
    return box;
}

QTableWidget *AddReportGrid(QWidget *owner, QBoxLayout *into, int stretch) {
    auto *grid = new QTableWidget(owner);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    into->addWidget(grid, stretch);
    return grid;
}

}  // namespace tax
