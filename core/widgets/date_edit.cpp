/*
 * Expands short typed dates by fixed text rules and holds two line edits that pass their text
 * through AcceptTypedDate when the focus leaves. The plain edit rewrites its own text. The bound
 * one marks itself modified at the first typed change, writes its field on leaving or when its
 * link asks, and then shows what the field holds. A refused text stays in place and a zero timer
 * calls the focus back. In both, leaving_ blocks a second check while the first still runs.
 */
#include "core/widgets/date_edit.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/ui/window_parts.h"
#include "platform/db/table.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QTimer>

namespace core {

namespace {

int numberOr(const QString &t, int fallback) {
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : fallback;
}

int monthLength(int month, int year) {
    switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return year % 4 == 0 ? 29 : 28;
    default: return 31;
    }
}

}  // namespace

QString ExpandDateText(const QString &s) {
    const QChar sep = QLatin1Char(kDateSeparator);
    const QDate now = today();
    const QString todayText = systemDateText(now);
    const QString cc = todayText.left(2);

    QString year, month, day;
    const int p = int(s.indexOf(sep));
    if (p >= 0) {
        year = s.left(p);
        const QString r = s.mid(p + 1, 6);
        const int q = int(r.indexOf(sep));
        if (q >= 0)
            month = r.left(q);
        // With a single separator q is -1, so this reads from the start of the rest and takes it
        // as the day. With a dot as separator, "24.15" leaves the month empty, which becomes the
        // current month below, and gives day 15.
        day = r.mid(q + 1, 3).left(2);
    } else if (s.size() == 8) {
        year = s.mid(0, 4);
        month = s.mid(4, 2);
        day = s.mid(6, 2);
    } else {
        year = cc + s.mid(0, 2);
        month = s.mid(2, 2);
        day = s.mid(4, 2);
    }

    int m = numberOr(month, 0);
    if (m < 1 || m > 12)
        m = now.month();
    // The month's length is asked before the century is put in front of a two-digit year. That is
    // enough, because whole centuries do not change the remainder by 4: 24 and 2024 both give a
    // February of 29 days. "240431" ends as April 30.
    int d = numberOr(day, 0);
    if (d >= 1)
        d = qMin(d, monthLength(m, numberOr(year, 0)));
    else
        d = now.day();
    if (year.size() == 2)
        year = cc + year;

    bool ok = false;
    const int y = year.toInt(&ok);
    const QDate date(ok ? y : 0, m, d);
    if (!ok || !date.isValid() || y < 1 || y > 9999)
        return todayText;
    return systemDateText(date);
}

// ---------------------------------------------------------------- TDateEdit

TDateEdit::TDateEdit(QWidget *parent) : QLineEdit(parent) { resize(62, sizeHint().height()); }

void TDateEdit::dateClick() { selectAll(); }

bool TDateEdit::dateExit() {
    if (text().trimmed().isEmpty()) {
        setText(QString());
        return true;
    }
    const std::optional<QString> date = AcceptTypedDate(text());
    if (!date) return false;
    setText(*date);
    return true;
}

void TDateEdit::mouseReleaseEvent(QMouseEvent *e) {
    QLineEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        dateClick();
}

void TDateEdit::focusOutEvent(QFocusEvent *e) {
    // The message box of a refusal takes the focus while it is up: no second leaving.
    if (!leaving_ && leavesField(e, this)) {
        leaving_ = true;
        const bool ok = dateExit();
        leaving_ = false;
        // The timer brings the focus back only after this focus change has run its course. With
        // this as context, the call is dropped if the edit is destroyed first.
        if (!ok) QTimer::singleShot(0, this, [this] { takeFocusInOwnWindow(this); });
    }
    QLineEdit::focusOutEvent(e);
}

// ---------------------------------------------------------------- TDateDBEdit

TDateDBEdit::TDateDBEdit(QWidget *parent) : QLineEdit(parent) {
    resize(62, sizeHint().height());
    // textEdited comes from typing, not from setText, so showing a field's text does not mark the
    // edit as modified.
    connect(this, &QLineEdit::textEdited, this, &TDateDBEdit::userEdited);
}

void TDateDBEdit::rebind() {
    link_.follow(
        this, [this] { dataChange(); }, [this] { dataChange(); }, [this] { updateData(); });
    dataChange();
}

void TDateDBEdit::setDataSource(TDataSource *ds) {
    link_.setDataSource(ds);
    rebind();
}

void TDateDBEdit::setDataField(const QString &f) {
    link_.setDataField(f);
    rebind();
}

void TDateDBEdit::editClick() { selectAll(); }

bool TDateDBEdit::setFieldText(const QString &text) {
    db::Table *t = link_.table();
    if (!t)
        return true;
    db::Field f = t->field(link_.dataField().trimmed());
    if (text.trimmed().isEmpty()) {
        f.clear();
        return true;
    }
    const std::optional<QString> date = AcceptTypedDate(text);
    if (!date) return false;
    f.setAsString(*date);
    return true;
}

void TDateDBEdit::dataChange() {
    modified_ = false;
    db::Table *t = link_.table();
    setEnabled(t != nullptr);
    // A record being inserted is shown even while the table has no rows yet.
    setText(t && (t->state() == db::Table::State::Insert || !t->isEmpty()) ? t->field(link_.dataField().trimmed()).asString() : QString());
}

bool TDateDBEdit::updateData() {
    if (!modified_)
        return true;
    // A refusal leaves modified_ set, so the next leaving checks the text again instead of passing
    // it over.
    if (!setFieldText(text())) return false;  // the typed text stays to be mended
    modified_ = false;
    if (db::Table *t = link_.table())
        setText(t->field(link_.dataField().trimmed()).asString());
    return true;
}

void TDateDBEdit::userEdited() {
    if (modified_)
        return;
    // When editing cannot start, the field's text is put back before the error is reported, so no
    // unsaved typing stays on show.
    try {
        link_.edit();
        modified_ = link_.hasField();
    } catch (const std::exception &e) {
        dataChange();
        HandleApplicationError(e);
    }
}

void TDateDBEdit::mouseReleaseEvent(QMouseEvent *e) {
    QLineEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        editClick();
}

void TDateDBEdit::focusOutEvent(QFocusEvent *e) {
    if (leaving_ || !leavesField(e, this)) {
        QLineEdit::focusOutEvent(e);
        return;
    }
    leaving_ = true;
    bool refused = false;
    const bool written = updateOrKeepFocus(this, [this, &refused] { refused = !updateData(); });
    leaving_ = false;
    if (refused) QTimer::singleShot(0, this, [this] { takeFocusInOwnWindow(this); });
    if (written) QLineEdit::focusOutEvent(e);
}

}  // namespace core
