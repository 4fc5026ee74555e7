// A data source ties controls to a cursor's current record; the small data
// controls (a drop-down of stored values, millimetre edits with spin buttons).
#pragma once

#include "platform/forward.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QToolButton;

namespace core {

// The link between a cursor and the controls showing its current record. The
// cursor belongs to the window; whoever moves it or changes its order calls
// the matching notify so every bound control follows.
class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject *parent = nullptr) : QObject(parent) {}
    db::Table *table() const { return table_; }
    void setTable(db::Table *t);
    // True while a table is set and open.
    bool isActive() const;

    void notifyRecordChanged() { emit recordChanged(); }  // current record moved or re-read
    void notifyDataSetChanged() { emit dataSetChanged(); }  // order, filter or rows changed
    // Asks the bound controls to write their pending values into the record
    // (before a post).
    void updateRecord() { emit updateRecordRequested(); }

signals:
    void recordChanged();
    void dataSetChanged();
    void updateRecordRequested();

private:
    db::Table *table_ = nullptr;
};

// A control's hold on one field of a data source.
class FieldLink {
public:
    void setDataSource(TDataSource *ds) { source_ = ds; }
    TDataSource *dataSource() const { return source_; }
    void setDataField(const QString &f) { field_ = f; }
    QString dataField() const { return field_; }
    // The table when the source is active and has the field; else nullptr.
    db::Table *table() const;
    bool hasField() const { return table() != nullptr; }
    // Puts the record into edit mode when it is browsed.
    void edit() const;
    // Calls the control back, while it lives, when the source's record moves,
    // when its rows change and when it asks for pending values; the calls of
    // a former source are dropped.
    void follow(QObject *control, const std::function<void()> &onRecord,
                const std::function<void()> &onDataSet, const std::function<void()> &onUpdate);

private:
    QPointer<TDataSource> source_;
    QString field_;
    QMetaObject::Connection connections_[3];
};

// Writes a control's pending value as it loses the focus; on a failure the
// focus stays in the control and the user is told. False then.
bool updateOrKeepFocus(QWidget *control, const std::function<void()> &update);

class TMyUpDown;

// An edit of millimetres kept in quarter millimetres by its up-down.
class TMyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMyEdit(QWidget *parent = nullptr);
    void setUpDown(TMyUpDown *u) { upDown_ = u; }
    TMyUpDown *upDown() const { return upDown_; }
    // Reads the typed millimetres into the up-down and shows them rounded to
    // its step; runs when editing ends.
    void change();

private:
    TMyUpDown *upDown_ = nullptr;
};

// Spin buttons over a position of 0 to 10000 quarter millimetres.
class TMyUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TMyUpDown(QWidget *parent = nullptr);
    void setEdit(TMyEdit *e) { edit_ = e; }
    TMyEdit *edit() const { return edit_; }
    int position() const { return position_; }
    void setPosition(int p);  // limited to 0..10000
    // Shows the position in the linked edit.
    void click();

private:
    void step(int by);
    TMyEdit *edit_ = nullptr;
    int position_ = 0;
};

// Millimetre text of a position in quarter millimetres ("12,50").
QString quarterMillimetreText(int position);

// Left, top, width and height of a printed element, in millimetres.
class TCoords : public QGroupBox {
    Q_OBJECT
public:
    explicit TCoords(QWidget *parent = nullptr);
    // In quarter millimetres.
    void getValues(int *left, int *top, int *width, int *height) const;
    void setValues(int left, int top, int width, int height);
    TMyEdit *edit(int i) const { return edits_[i]; }  // 0..3
    TMyUpDown *upDown(int i) const { return upDowns_[i]; }

private:
    TMyEdit *edits_[4];
    TMyUpDown *upDowns_[4];
};

// A drop-down list bound to a field: item i stands for stored value
// Values[i]. The items' texts are the form's.
class TPoDBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TPoDBComboBox(QWidget *parent = nullptr);
    void setDataSource(TDataSource *ds);
    TDataSource *dataSource() const { return link_.dataSource(); }
    void setDataField(const QString &f);
    QString dataField() const { return link_.dataField(); }
    void setValues(const QStringList &v);
    QStringList values() const { return values_; }

    void dataChange();    // shows the field's value
    void updateData();    // writes the chosen value into the field
    void activeChange();  // enabled while the field can be written

signals:
    void changed();  // the user chose another item

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void userChanged(int index);
    void rebind();
    FieldLink link_;
    QStringList values_;
    bool modified_ = false;
};

}  // namespace core
