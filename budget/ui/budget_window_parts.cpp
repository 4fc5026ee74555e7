/*
 * Builds widgets that several budget windows place in their own layouts, each with an object name
 * so that it can be found by it. The widgets belong to the owner passed in, and the caller keeps
 * plain pointers to them.
 */
#include "budget/ui/budget_window_parts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace budget {

QButtonGroup *radioBox(QWidget *owner, QGridLayout *grid, int row, const char *name, const QString &title,
                       const QStringList &items) {
    auto *box = new QGroupBox(title, owner);
    box->setObjectName(QString::fromLatin1(name));
    auto *v = new QVBoxLayout(box);
    // The group is a child of the box, so it goes when the box does.
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), box);
        b->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
        group->addButton(b, i);
        v->addWidget(b);
    }
    // Needs at least one item: with an empty list button(0) is null.
    group->button(0)->setChecked(true);
    grid->addWidget(box, row, 0, 1, 2);
    return group;
}

QLabel *namedLabel(QWidget *owner, const char *name, const QString &text) {
    auto *l = new QLabel(text, owner);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The object names of the boxes and edits are fixed, so a second row in the same window would
// repeat them.
TemplateRow templateRow(QWidget *owner, QHBoxLayout *row, const char *addressLabelName, const QString &thousands,
                        const QString &toggle, const QList<QWidget *> &extra) {
    TemplateRow t;
    t.thousands = new QCheckBox(thousands, owner);
    t.thousands->setObjectName(QStringLiteral("CheckBox1"));
    t.toggle = new QCheckBox(toggle, owner);
    t.toggle->setObjectName(QStringLiteral("CheckBox2"));
    t.addressLabel = namedLabel(owner, addressLabelName, QStringLiteral("Ataskaitos adresas"));
    t.address = new QLineEdit(owner);
    t.address->setObjectName(QStringLiteral("Edit1"));
    t.addressLabel->setBuddy(t.address);
    t.choose = new QPushButton(QStringLiteral("..."), owner);
    t.choose->setObjectName(QStringLiteral("SpeedButton2"));
    t.cornerLabel = namedLabel(owner, "Label13", QStringLiteral("Pradinis kampas"));
    t.corner = new QLineEdit(owner);
    t.corner->setObjectName(QStringLiteral("Edit2"));
    t.corner->setMaximumWidth(60);
    t.cornerLabel->setBuddy(t.corner);
    row->addWidget(t.thousands);
    row->addWidget(t.toggle);
    QList<QWidget *> controls{t.addressLabel, t.address, t.choose, t.cornerLabel, t.corner};
    // The extra widgets join the same list and are therefore hidden and shown together with the
    // address and the start cell.
    controls << extra;
    for (QWidget *w : controls) {
        row->addWidget(w, w == t.address ? 1 : 0);
        // Hidden here because the box starts unticked and toggled is sent just on a change.
        w->setVisible(false);
    }
    row->addStretch();
    // The list is captured by value, since the local one is gone when the box is clicked.
    QObject::connect(t.toggle, &QCheckBox::toggled, owner, [controls](bool on) {
        for (QWidget *w : controls) w->setVisible(on);
    });
    return t;
}

}  // namespace budget
