/*
 * Shows a SortGroupPanel model as two boxes of paired lists with buttons, and keeps the widgets in
 * step with it. A button click changes panel_, using the selected row where one is needed, and
 * then calls refill(), which rebuilds the four lists from the model and applies its lock. The
 * lists are thus only a view, and their rows serve as indexes into the model. Code that changes
 * the model through panel() has to call RefreshSortGroupPanels() for the change to appear.
 */
#include "core/ui/sort_group_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

namespace {

QListWidget *spList(QWidget *parent, const char *name) {
    auto *l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumHeight(90);
    return l;
}

QToolButton *spButton(QWidget *parent, const char *name, const QString &text, const QString &hint) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    // Clicking the button leaves the focus in the list being worked on.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The wanted row is held within the new items: with 3 items, a keep of 5 selects row 2, and -1,
// meaning that no row was current, selects row 0.
void spFill(QListWidget *list, const QStringList &items, int keep) {
    list->clear();
    list->addItems(items);
    // For an empty list the upper bound would be -1, below the lower one, so it is left without a
    // current row.
    if (items.isEmpty()) return;
    list->setCurrentRow(qBound(0, keep, int(items.size()) - 1));
}

}  // namespace

SortGroupPanelBox::SortGroupPanelBox(const QStringList &captions, CaptionMapping mapping, QWidget *parent)
    : QWidget(parent), panel_(captions, mapping) {
    setObjectName(QStringLiteral("SortGroupPanel"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    gbS = new QGroupBox(QStringLiteral(" Rūšiavimas "), this);
    gbS->setObjectName(QStringLiteral("gbS"));
    auto *s = new QGridLayout(gbS);
    s->addWidget(new QLabel(QStringLiteral("Laukai:"), gbS), 0, 0);
    s->addWidget(new QLabel(QStringLiteral("Tvarka:"), gbS), 0, 2);
    lbSF = spList(gbS, "lbSF");
    lbSO = spList(gbS, "lbSO");
    s->addWidget(lbSF, 1, 0);
    s->addWidget(lbSO, 1, 2);
    auto *sb = new QVBoxLayout;
    sbSOI = spButton(gbS, "sbSOI", QStringLiteral(">"), QStringLiteral("Įkelti"));
    sbSOcut = spButton(gbS, "sbSOcut", QStringLiteral("<"), QStringLiteral("Pašalinti"));
    sbSOup = spButton(gbS, "sbSOup", QStringLiteral("↑"), QStringLiteral("Aukštyn"));
    sbSOdown = spButton(gbS, "sbSOdown", QStringLiteral("↓"), QStringLiteral("Žemyn"));
    for (QToolButton *b : {sbSOI, sbSOcut, sbSOup, sbSOdown}) sb->addWidget(b);
    sb->addStretch();
    s->addLayout(sb, 1, 1);
    row->addWidget(gbS);

    gbO = new QGroupBox(QStringLiteral(" Grupavimas "), this);
    gbO->setObjectName(QStringLiteral("gbO"));
    auto *o = new QGridLayout(gbO);
    o->addWidget(new QLabel(QStringLiteral("Laukai:"), gbO), 0, 0);
    o->addWidget(new QLabel(QStringLiteral("Suminės eilutės"), gbO), 0, 2);
    lbGF = spList(gbO, "lbGF");
    lbGO = spList(gbO, "lbGO");
    o->addWidget(lbGF, 1, 0);
    o->addWidget(lbGO, 1, 2);
    auto *ob = new QVBoxLayout;
    sbGOI = spButton(gbO, "sbGOI", QStringLiteral(">"), QStringLiteral("Įkelti"));
    sbGOcut = spButton(gbO, "sbGOcut", QStringLiteral("<"), QStringLiteral("Pašalinti"));
    SpeedButton1 = spButton(gbO, "SpeedButton1", QStringLiteral("X"), QStringLiteral("Valymas"));
    SpeedButton1->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    for (QToolButton *b : {sbGOI, sbGOcut, SpeedButton1}) ob->addWidget(b);
    ob->addStretch();
    o->addLayout(ob, 1, 1);
    row->addWidget(gbO);

    // Only a starting value: each lambda captures its own copy, which selected() overwrites before
    // use, and mutable is what allows passing its address.
    int i = 0;
    connect(sbSOI, &QToolButton::clicked, this, [this, i]() mutable {
        if (!selected(lbSF, &i)) return;
        panel_.AddSortField(i);
        refill();
    });
    connect(sbSOcut, &QToolButton::clicked, this, [this, i]() mutable {
        if (!selected(lbSO, &i)) return;
        panel_.RemoveSortField(i);
        refill();
    });
    connect(sbSOup, &QToolButton::clicked, this, [this, i]() mutable {
        if (!selected(lbSO, &i)) return;
        panel_.MoveSortFieldUp(i);
        refill();
        // refill() keeps the row number, not the entry. Selecting i - 1 follows the moved field,
        // so repeated clicks go on moving it: from row 3 to 2, while row 0 stays at 0.
        lbSO->setCurrentRow(qMax(0, i - 1));
    });
    connect(sbSOdown, &QToolButton::clicked, this, [this, i]() mutable {
        if (!selected(lbSO, &i)) return;
        panel_.MoveSortFieldDown(i);
        refill();
        // The same downwards, bounded by the last row: with 4 fields, row 1 goes to 2 and row 3
        // stays at 3.
        lbSO->setCurrentRow(qMin(int(panel_.order.size()) - 1, i + 1));
    });
    connect(sbGOI, &QToolButton::clicked, this, [this, i]() mutable {
        if (!selected(lbGF, &i)) return;
        panel_.AddGroupField(i);
        refill();
    });
    connect(sbGOcut, &QToolButton::clicked, this, [this, i]() mutable {
        if (!selected(lbGO, &i)) return;
        panel_.RemoveGroupField(i);
        refill();
    });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        panel_.ClearGroups();
        refill();
    });
    // Has to come after the lists and gbS are created, since refill() uses those pointers and they
    // have no value before.
    refill();
}

// A list can have a current row that is not selected, so both are tested. After a false, *row may
// be -1 or an unselected row and must not be used.
bool SortGroupPanelBox::selected(QListWidget *list, int *row) {
    *row = list->currentRow();
    if (*row >= 0 && list->currentItem() && list->currentItem()->isSelected()) return true;
    list->setFocus();
    return false;
}

void SortGroupPanelBox::RefreshSortGroupPanels() {
    panel_.RefreshSortGroupPanels();
    refill();
}

void SortGroupPanelBox::refill() {
    const struct {
        QListWidget *list;
        const QStringList &items;
    } lists[] = {{lbSF, panel_.available}, {lbSO, panel_.order}, {lbGF, panel_.groupable}, {lbGO, panel_.subtotals}};
    // currentRow() is evaluated before spFill() runs, so it still gives the row from before the
    // list is cleared.
    for (const auto &l : lists) spFill(l.list, l.items, l.list->currentRow());
    // Locked: the sort box off, its lists silver with grey text.
    const bool locked = panel_.locked();
    // Disabling the group box disables the lists and buttons inside it. The grouping box stays
    // usable, so the subtotal lines that cause the lock can still be removed.
    gbS->setEnabled(!locked);
    const QString grey = QStringLiteral("QListWidget { background: silver; color: grey; }");
    lbSF->setStyleSheet(locked ? grey : QString());
    lbSO->setStyleSheet(locked ? grey : QString());
}

}  // namespace core
