// A radio group of the report query windows: a box of buttons named
// "<name>_<index>" (the remembered controls are kept by name), the first
// checked unless told.
#pragma once

#include <QGroupBox>
#include <QList>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

namespace trade {

class JournalRadioGroup : public QGroupBox {
public:
    JournalRadioGroup(QWidget *parent, const char *name, const QString &caption, const QStringList &items)
        : QGroupBox(caption, parent) {
        setObjectName(QLatin1String(name));
        auto *l = new QVBoxLayout(this);
        for (int i = 0; i < items.size(); ++i) {
            auto *b = new QRadioButton(items[i], this);
            b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
            l->addWidget(b);
            buttons_ << b;
        }
        if (!buttons_.isEmpty()) buttons_.first()->setChecked(true);
    }
    int index() const {
        for (int i = 0; i < buttons_.size(); ++i)
            if (buttons_[i]->isChecked()) return i;
        return 0;
    }

private:
    QList<QRadioButton *> buttons_;
};

}  // namespace trade
