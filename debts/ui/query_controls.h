// The controls the debts query windows build alike: radio boxes remembered
// by their buttons' names, combo boxes and check boxes.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QList>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

namespace debts {

// A box of radio buttons named "<name>_<index>" (remembered by name), the first checked.
inline QGroupBox *radioBox(QWidget *parent, const char *name, const QString &caption, const QStringList &items) {
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    auto *l = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        b->setChecked(i == 0);
        l->addWidget(b);
    }
    return box;
}

inline int radioIndex(const QGroupBox *box) {
    const QList<QRadioButton *> buttons = box->findChildren<QRadioButton *>();
    for (QRadioButton *b : buttons)
        if (b->isChecked()) return b->objectName().section(u'_', -1).toInt();
    return 0;
}

inline QComboBox *combo(QWidget *parent, const char *name, const QStringList &items) {
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setMaxVisibleItems(14);
    c->setCurrentIndex(0);
    return c;
}

inline QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption) {
    auto *b = new QCheckBox(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace debts
