/*
 * Builds the grouping box and moves items between its two lists. A button takes the current item
 * out of one list and appends it to the other, shifts it within the right-hand list, or sends the
 * whole choice back. Items are moved and never copied, so each one sits in a single list, and the
 * order on the right is the order chosen.
 */
#include "core/ui/grouping_lists.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace core {

namespace {

void moveCurrent(QListWidget *from, QListWidget *to) {
    const int row = from->currentRow();
    if (row < 0) return;
    to->addItem(from->takeItem(row));
    // The selection stays at the same place so that repeated clicks move one item after another:
    // with row 2 taken from 3 items, min(2, 1) selects row 1.
    if (from->count() > 0) from->setCurrentRow(std::min(row, from->count() - 1));
}

}  // namespace

GroupingLists::GroupingLists(QWidget *parent, bool stretchButtons)
    : QGroupBox(QStringLiteral(" Grupavimas "), parent) {
    setObjectName(QStringLiteral("GroupBox1"));
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Laukai:"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Suminės eilutės"), this), 0, 2);
    lbLaukai = new QListWidget(this);
    lbLaukai->setObjectName(QStringLiteral("lbLaukai"));
    lbGrupav = new QListWidget(this);
    lbGrupav->setObjectName(QStringLiteral("lbGrupav"));
    g->addWidget(lbLaukai, 1, 0);
    g->addWidget(lbGrupav, 1, 2);
    auto *buttons = new QVBoxLayout;
    const auto button = [&](const char *name, const char *caption, const char *hint = nullptr) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        // A click on a button leaves the keyboard focus in the list.
        b->setFocusPolicy(Qt::NoFocus);
        if (hint) b->setToolTip(QString::fromUtf8(hint));
        buttons->addWidget(b);
        return b;
    };
    sbGOI = button("sbGOI", "Įkelti");
    sbGOcut = button("sbGOcut", "Pašalinti");
    sbGOup = button("sbGOup", "Aukštyn");
    sbGOdown = button("sbGOdown", "Žemyn");
    SpeedButton2 = button("SpeedButton2", "X", "Valymas");
    if (stretchButtons) buttons->addStretch();
    g->addLayout(buttons, 1, 1);
    connect(sbGOI, &QPushButton::clicked, this, [this] { moveCurrent(lbLaukai, lbGrupav); });
    connect(sbGOcut, &QPushButton::clicked, this, [this] { moveCurrent(lbGrupav, lbLaukai); });
    connect(sbGOup, &QPushButton::clicked, this, [this] { shiftChosen(-1); });
    connect(sbGOdown, &QPushButton::clicked, this, [this] { shiftChosen(1); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { clear(); });
}

void GroupingLists::clear() {
    while (lbGrupav->count() > 0) lbLaukai->addItem(lbGrupav->takeItem(0));
}

void GroupingLists::shiftChosen(int by) {
    const int row = lbGrupav->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= lbGrupav->count()) return;
    // The item is taken out before insertItem runs, so to counts in the shortened list: A, B, C
    // with row 0 and by 1 becomes B, C and then B, A, C.
    lbGrupav->insertItem(to, lbGrupav->takeItem(row));
    lbGrupav->setCurrentRow(to);
}

}  // namespace core
