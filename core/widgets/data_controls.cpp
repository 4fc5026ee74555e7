/*
 * Binds controls to the current record of a database cursor and provides millimetre edits paired
 * with spin buttons. The data source's signals reach a bound control through its field link: a
 * moved record refreshes the control, and a request for pending values makes it write its choice
 * into the field. The drop-down puts the record into edit mode when the user chooses and writes
 * the value later, on that request or on losing the focus. The millimetre pairs hold their value
 * as a whole number of quarter millimetres in the spin part, and the text is rebuilt from it.
 */
#include "core/ui/window_parts.h"
#include "core/widgets/data_controls.h"

#include "core/error_messages.h"
#include "platform/db/table.h"

#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include <cmath>

namespace core {

// ---------------------------------------------------------------- data source

void TDataSource::setTable(db::Table *t) {
    table_ = t;
    // The data set signal goes first, so that bound controls enable or disable themselves before
    // they read the record.
    emit dataSetChanged();
    emit recordChanged();
}

bool TDataSource::isActive() const { return table_ && table_->isOpen(); }

db::Table *FieldLink::table() const {
    // The source is held by a QPointer, so a destroyed source reads as null here and the link
    // simply has no table.
    if (!source_ || !source_->isActive() || field_.trimmed().isEmpty())
        return nullptr;
    db::Table *t = source_->table();
    return t->hasField(field_.trimmed()) ? t : nullptr;
}

void FieldLink::edit() const {
    db::Table *t = table();
    // A record already being edited or inserted is left as it is.
    if (t && t->state() == db::Table::State::Browse)
        t->edit();
}

void FieldLink::follow(QObject *control, const std::function<void()> &onRecord,
                       const std::function<void()> &onDataSet,
                       const std::function<void()> &onUpdate) {
    // Rebinding happens on each change of source or field; without dropping the old connections a
    // control would be called several times for one signal.
    for (QMetaObject::Connection &c : connections_) QObject::disconnect(c);
    if (!source_) return;
    // With the control as context object, Qt drops the connection when the control is destroyed.
    connections_[0] = QObject::connect(source_, &TDataSource::recordChanged, control, onRecord);
    connections_[1] = QObject::connect(source_, &TDataSource::dataSetChanged, control, onDataSet);
    connections_[2] =
        QObject::connect(source_, &TDataSource::updateRecordRequested, control, onUpdate);
}

bool updateOrKeepFocus(QWidget *control, const std::function<void()> &update) {
    try {
        update();
        return true;
    } catch (const std::exception &e) {
        // The focus is taken back before the message is shown; callers use the false result to
        // skip their normal focus-out handling.
        takeFocusInOwnWindow(control);
        HandleApplicationError(e);
        return false;
    }
}

// ---------------------------------------------------------------- millimetres

namespace {
constexpr int kMaxQuarterMm = 10000;
constexpr QChar kDecimalSeparator = u',';
}  // namespace

QString quarterMillimetreText(int position) {
    // One step is 0.25 mm, so position 50 gives "12,50".
    return QString::number(position * 10 * 0.025, 'f', 2).replace(u'.', kDecimalSeparator);
}

TMyEdit::TMyEdit(QWidget *parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::editingFinished, this, &TMyEdit::change);
}

void TMyEdit::change() {
    if (text().trimmed().isEmpty())
        setText(quarterMillimetreText(0));
    QString t = text().trimmed();
    t.replace(kDecimalSeparator, u'.');
    bool ok = false;
    const double mm = t.toDouble(&ok);
    // Text that is no number stays as typed, the position is unchanged and the user is returned to
    // the edit.
    if (!ok || !std::isfinite(mm)) {
        setFocus();
        return;
    }
    if (upDown_) {
        // Four steps to the millimetre, rounded to the nearest: 12,6 gives 50.4, is stored as 50
        // and shown again as 12,50. The text is set from the position because that may have been
        // limited.
        upDown_->setPosition(int(std::lround(mm * 40 * 0.1)));
        setText(quarterMillimetreText(upDown_->position()));
    }
}

TMyUpDown::TMyUpDown(QWidget *parent) : QWidget(parent) {
    resize(16, 20);
    auto *up = new QToolButton(this);
    auto *down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setObjectName(QStringLiteral("Up"));
    down->setObjectName(QStringLiteral("Down"));
    // A button held down keeps sending clicks, so the position runs on until it is released.
    up->setAutoRepeat(true);
    down->setAutoRepeat(true);
    up->setGeometry(0, 0, 16, 10);
    down->setGeometry(0, 10, 16, 10);
    connect(up, &QToolButton::clicked, this, [this] { step(1); });
    connect(down, &QToolButton::clicked, this, [this] { step(-1); });
}

// Changes the number only; the linked edit shows it after click().
void TMyUpDown::setPosition(int p) { position_ = qBound(0, p, kMaxQuarterMm); }

void TMyUpDown::step(int by) {
    setPosition(position_ + by);
    click();
}

void TMyUpDown::click() {
    if (edit_)
        edit_->setText(quarterMillimetreText(position_));
}

TCoords::TCoords(QWidget *parent) : QGroupBox(parent) {
    setTitle(QStringLiteral(" Koordinatės, mm "));
    setGeometry(0, 0, 222, 121);
    static const char *const captions[4] = {"Atstumas nuo kairio krašto:", "Atstumas nuo viršaus:",
                                            "Plotis:", "Aukštis:"};
    for (int i = 0; i < 4; ++i) {
        const int top = 16 + 24 * i;
        auto *label = new QLabel(QString::fromUtf8(captions[i]), this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        label->setGeometry(10, top + 2, 128, 20);
        edits_[i] = new TMyEdit(this);
        edits_[i]->setObjectName(QStringLiteral("MyEdit%1").arg(i + 1));
        edits_[i]->setGeometry(144, top, 50, 20);
        upDowns_[i] = new TMyUpDown(this);
        upDowns_[i]->setObjectName(QStringLiteral("MyUpDown%1").arg(i + 1));
        upDowns_[i]->setGeometry(193, top, 16, 20);
        // The pair is linked both ways: the edit stores its typed value in the spin part, and the
        // spin part writes its text into the edit.
        edits_[i]->setUpDown(upDowns_[i]);
        upDowns_[i]->setEdit(edits_[i]);
    }
}

void TCoords::getValues(int *left, int *top, int *width, int *height) const {
    *left = upDowns_[0]->position();
    *top = upDowns_[1]->position();
    *width = upDowns_[2]->position();
    *height = upDowns_[3]->position();
}

void TCoords::setValues(int left, int top, int width, int height) {
    const int v[4] = {left, top, width, height};
    for (int i = 0; i < 4; ++i) {
        upDowns_[i]->setPosition(qint16(v[i]));
        upDowns_[i]->click();
    }
}

// ---------------------------------------------------------------- value box

namespace {
constexpr int kMaxValueItem = 255;
}

TPoDBComboBox::TPoDBComboBox(QWidget *parent) : QComboBox(parent) {
    setEditable(false);
    setEnabled(false);
    // Qt sends activated only for a choice made by the user, so the setCurrentIndex calls in
    // dataChange do not count as edits.
    connect(this, &QComboBox::activated, this, &TPoDBComboBox::userChanged);
}

void TPoDBComboBox::rebind() {
    link_.follow(
        this, [this] { dataChange(); }, [this] { activeChange(); }, [this] { updateData(); });
    // No signal announces the new binding, so the enabled state and the shown value are brought up
    // to date here.
    activeChange();
    dataChange();
}

void TPoDBComboBox::setDataSource(TDataSource *ds) {
    link_.setDataSource(ds);
    rebind();
}

void TPoDBComboBox::setDataField(const QString &f) {
    link_.setDataField(f);
    rebind();
}

void TPoDBComboBox::setValues(const QStringList &v) {
    values_ = v;
    dataChange();
}

void TPoDBComboBox::activeChange() { setEnabled(link_.hasField()); }

void TPoDBComboBox::dataChange() {
    db::Table *t = link_.table();
    // Showing the stored value discards a choice not yet written.
    modified_ = false;
    if (!t)
        return;
    const QString v = t->field(link_.dataField().trimmed()).asString();
    const int i = int(values_.indexOf(v));
    if (i >= 0 && i <= count() - 1 && i <= kMaxValueItem)
        setCurrentIndex(i);
    else if (i < 0)
        setCurrentIndex(-1);
}

void TPoDBComboBox::updateData() {
    db::Table *t = link_.table();
    // Without a choice by the user the field is not touched, so passing through the control
    // changes no data.
    if (!t || !modified_)
        return;
    db::Field f = t->field(link_.dataField().trimmed());
    const int i = currentIndex();
    if (i >= 0 && i <= values_.size() - 1 && i <= kMaxValueItem)
        f.setAsString(values_[i]);
    else
        f.clear();
    // Reached only when the write succeeded; after an exception the choice stays pending and can
    // be tried again.
    modified_ = false;
}

void TPoDBComboBox::userChanged(int index) {
    try {
        link_.edit();
    } catch (const std::exception &e) {
        // The box already shows the new item when this runs, so a refused edit has to put the
        // stored one back.
        dataChange();
        HandleApplicationError(e);
        return;
    }
    // Index and flag are set after the edit call, so a refresh during it cannot lose the choice.
    setCurrentIndex(index);
    modified_ = true;
    emit changed();
}

void TPoDBComboBox::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        dataChange();
        // Accepted here so that Escape only undoes the choice and does not go on to the parent
        // window.
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Space) {
        try {
            link_.edit();
        } catch (const std::exception &ex) {
            HandleApplicationError(ex);
        }
    }
}

void TPoDBComboBox::focusOutEvent(QFocusEvent *e) {
    // The base handler runs only when the value was written, as otherwise the focus returns to
    // this control.
    if (updateOrKeepFocus(this, [this] { updateData(); })) QComboBox::focusOutEvent(e);
}

}  // namespace core
