/*
 * Writes the values of a window's controls to one INI section and reads them back, with the object
 * name of each control as its key. Load and Save work out the section, then walk the owner's
 * direct children; StoreControl and RestoreControl recurse through tab pages and containers until
 * they reach a control they know. The two must stay mirror images in keys, value formats and order
 * of type tests. A flag in the same section decides whether Load restores anything. ClearEdits
 * walks the same tree but touches no file.
 */
#include "core/widgets/query_params.h"

#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

#include "platform/ini/ini_file.h"

namespace core {

namespace {

// Shares the section with the control values, so no control may have this as its object name.
const QString kRemember = QStringLiteral("@@Isiminti");

// A memo's lines kept in one INI value.
QString escapeLines(const QString &s) {
    QString out = s;
    // Backslashes go first; doubling them after the line breaks would also double the one in the
    // new \n marks. A typed backslash followed by n is stored as \\n, a real line break as \n.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return out;
}

// Reads left to right and consumes an escape as a pair, so \\n gives a backslash and an n, not a
// line break. A lone backslash at the end is kept as it is.
QString unescapeLines(const QString &s) {
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
            out += s[i + 1] == QLatin1Char('n') ? QLatin1Char('\n') : s[i + 1];
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Direct children only: the callers recurse themselves, and a deep search would also return the
// inner edits of spin boxes and combo boxes.
QList<QWidget *> childWidgets(QWidget *w) {
    return w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}

// Group boxes, panels, scroll boxes and pages: their children are handled.
QList<QWidget *> containerChildren(QWidget *w, bool *isContainer) {
    *isContainer = true;
    // The content sits under the scroll area's viewport, not directly under the area, so it is
    // reached through widget().
    if (auto *s = qobject_cast<QScrollArea *>(w))
        return s->widget() ? childWidgets(s->widget()) : QList<QWidget *>();
    // The class must be exactly QWidget or QFrame. A cast would also accept text edits and table
    // views, which derive from QFrame, and their values would never be stored.
    if (qobject_cast<QGroupBox *>(w) || w->metaObject() == &QWidget::staticMetaObject ||
        w->metaObject() == &QFrame::staticMetaObject)
        return childWidgets(w);
    *isContainer = false;
    return {};
}

}  // namespace

TUzklParametrai::TUzklParametrai(QWidget *owner) : QObject(owner), owner_(owner) {
    computeSection();
}

// Runs again at each Load and Save, because the owner's properties may be set after this object is
// constructed.
void TUzklParametrai::computeSection() {
    // A window without a help context may name a section of its own, so that
    // it does not share "Query0" with every other such window.
    const QString own = owner_ ? owner_->property("querySection").toString() : QString();
    SectionName = !own.isEmpty() ? own
                                 : QStringLiteral("Query") +
                                       QString::number(owner_ ? owner_->property("helpContext").toInt() : 0);
}

void TUzklParametrai::Load(const QString &fileName) {
    computeSection();
    ini::IniFile f(fileName);
    // Without a stored flag nothing is restored and the controls keep the values the window gave
    // them.
    const bool remember = f.readBool(SectionName, kRemember, false);
    if (CheckBoxIsiminti) CheckBoxIsiminti->setChecked(remember);
    if (remember && owner_)
        for (QWidget *w : childWidgets(owner_)) RestoreControl(f, w);
}

void TUzklParametrai::Save(const QString &fileName) {
    computeSection();
    ini::IniFile f(fileName);
    bool remember = true;
    if (CheckBoxIsiminti) {
        remember = CheckBoxIsiminti->isChecked();
        f.writeBool(SectionName, kRemember, remember);
    }
    // With the box off the values stored earlier stay in the section, but Load passes over them
    // because the flag is now off.
    if (remember && owner_)
        for (QWidget *w : childWidgets(owner_)) StoreControl(f, w);
}

void TUzklParametrai::StoreControl(ini::IniFile &f, QWidget *w) {
    const QString key = w->objectName();
    if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        // The page index is stored under the tab widget's own name; an unnamed one loses only
        // that, since its pages are still walked.
        if (!key.isEmpty()) f.writeInteger(SectionName, key, tabs->currentIndex());
        for (int i = 0; i < tabs->count(); ++i) {
            StoreControl(f, tabs->widget(i));
        }
        return;
    }
    bool container = false;
    const QList<QWidget *> children = containerChildren(w, &container);
    if (container) {
        for (QWidget *c : children) StoreControl(f, c);
        return;
    }
    // Tested after the containers, so an unnamed panel still has its named children stored. Names
    // share one flat section: two controls with the same name would overwrite each other.
    if (key.isEmpty()) return;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        f.writeString(SectionName, key, e->text());
    else if (auto *d = qobject_cast<QDateEdit *>(w))
        f.writeString(SectionName, key, d->date().toString(QStringLiteral("yyyy.MM.dd")));
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        f.writeString(SectionName, key, escapeLines(p->toPlainText()));
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        f.writeString(SectionName, key, escapeLines(t->toPlainText()));
    else if (auto *c = qobject_cast<QCheckBox *>(w))
        f.writeBool(SectionName, key, c->isChecked());
    else if (auto *r = qobject_cast<QRadioButton *>(w))
        f.writeBool(SectionName, key, r->isChecked());
    else if (auto *cb = qobject_cast<QComboBox *>(w))
        f.writeInteger(SectionName, key, cb->currentIndex());
    else if (auto *g = qobject_cast<QTableView *>(w)) {
        // Rows are stored from 1, with 0 for no current row: the third row, index 2, is written as
        // 3.
        if (g->model())
            f.writeInteger(SectionName, key,
                           g->currentIndex().isValid() ? g->currentIndex().row() + 1 : 0);
    }
}

void TUzklParametrai::RestoreControl(ini::IniFile &f, QWidget *w) {
    const QString key = w->objectName();
    if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        if (!key.isEmpty()) {
            const int i = f.readInteger(SectionName, key, tabs->currentIndex());
            if (i >= 0 && i < tabs->count())  // a page that is gone keeps the current one
                tabs->setCurrentIndex(i);
        }
        for (int i = 0; i < tabs->count(); ++i) RestoreControl(f, tabs->widget(i));
        return;
    }
    bool container = false;
    const QList<QWidget *> children = containerChildren(w, &container);
    if (container) {
        for (QWidget *c : children) RestoreControl(f, c);
        return;
    }
    // A control that has no stored value yet keeps its current one.
    if (key.isEmpty() || !f.valueExists(SectionName, key)) return;
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(f.readString(SectionName, key, e->text()));
    } else if (auto *d = qobject_cast<QDateEdit *>(w)) {
        const QDate v =
            QDate::fromString(f.readString(SectionName, key), QStringLiteral("yyyy.MM.dd"));
        if (v.isValid()) d->setDate(v);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        p->setPlainText(unescapeLines(f.readString(SectionName, key)));
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        t->setPlainText(unescapeLines(f.readString(SectionName, key)));
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        c->setChecked(f.readBool(SectionName, key, c->isChecked()));
    } else if (auto *r = qobject_cast<QRadioButton *>(w)) {
        // Qt ignores unchecking the checked button of an exclusive group, so the choice moves when
        // the button stored as true is reached.
        r->setChecked(f.readBool(SectionName, key, r->isChecked()));
    } else if (auto *cb = qobject_cast<QComboBox *>(w)) {
        const int i = f.readInteger(SectionName, key, cb->currentIndex());
        // -1 is a valid stored value, meaning no selection. An index past the end, such as 5 in a
        // list of 4, leaves the selection alone.
        if (i >= -1 && i < cb->count()) cb->setCurrentIndex(i);
    } else if (auto *g = qobject_cast<QTableView *>(w)) {
        const int n = f.readInteger(SectionName, key, 0);
        // The rows must already be loaded, otherwise the stored row is skipped. An invalid current
        // index has column -1, which is raised to 0.
        if (g->model() && n > 0 && g->model()->rowCount() >= n)
            g->setCurrentIndex(g->model()->index(n - 1, std::max(0, g->currentIndex().column())));
    }
}

void TUzklParametrai::ClearEdits(QWidget *container) {
    for (QWidget *w : childWidgets(container)) {
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->clear();
        } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) ClearEdits(tabs->widget(i));
        } else {
            // Only the container test is needed here; the recursive call lists the children
            // itself.
            bool isContainer = false;
            containerChildren(w, &isContainer);
            if (isContainer)
                ClearEdits(qobject_cast<QScrollArea *>(w) &&
                                   qobject_cast<QScrollArea *>(w)->widget()
                               ? qobject_cast<QScrollArea *>(w)->widget()
                               : w);
        }
    }
}

}  // namespace core
