// Date edits that expand a short typed date ("240315", "24.3.15") into a full
// date text "yyyy.mm.dd".
#pragma once

#include <QLineEdit>

#include "core/widgets/data_controls.h"

namespace core {

// A short typed date made full: "yymmdd", "yyyymmdd" or parts split by the
// date separator; a month outside 1..12 becomes this month, a missing day
// today's, a day past the month's end its last day; a two-digit year gets the
// current century. Never fails: what forms no date gives today.
QString ExpandDateText(const QString &s);

// A date edit takes what NormalizeDateText accepts, written out in full, and
// refuses the rest once with "Klaidinga data: ", keeping the text and the
// focus (AcceptTypedDate); blanks become empty.
class TDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget *parent = nullptr);
    void dateClick();  // selects all
    bool dateExit();   // false when the text was refused

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    bool leaving_ = false;
};

// A date edit bound to a field of a data source's current record. What it
// writes into the field is expanded on the way; a text that is no date is
// refused as TDateEdit refuses it and the field keeps its value.
class TDateDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateDBEdit(QWidget *parent = nullptr);
    void setDataSource(TDataSource *ds);
    TDataSource *dataSource() const { return link_.dataSource(); }
    void setDataField(const QString &f);
    QString dataField() const { return link_.dataField(); }

    void editClick();  // selects all
    // Writes a typed text into the field: expanded, or cleared when blank;
    // false (and nothing written) when the text is refused.
    bool setFieldText(const QString &text);
    void dataChange();  // shows the field's text
    bool updateData();  // writes a pending change into the field; false when refused

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void userEdited();
    void rebind();
    FieldLink link_;
    bool modified_ = false;
    bool leaving_ = false;
};

}  // namespace core
