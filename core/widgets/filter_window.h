// The filter window of the list windows and the button that opens it. The
// rows a user fills in become a structured db::Condition (field names checked
// against the table, values bound by the engine); the expression text shown in
// the window and kept with a saved filter is for reading only, never run.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <functional>

#include "platform/db/db_types.h"
#include "core/ui/widgets_forward.h"
#include "platform/forward.h"

class QEvent;

namespace core {

// A field offered in the filter and search rows.
struct FilterField {
    QString name;   // the table's field name
    QString label;  // display name; the name when empty
    db::FieldType type = db::FieldType::Alpha;
    int tag = 0;  // pick-list kind of the field's dictionary; 0 none

    QString displayName() const { return label.isEmpty() ? name : label; }
};

// Every field of the table, in field order (the cursor has no hidden fields).
// Date and date-time fields take typed dates.
bool isDateField(const FilterField &f);

QList<FilterField> CollectVisibleFields(const db::Table &table);
// The given fields that the table has, in the given order; the rest dropped.
QList<FilterField> CheckedFields(const db::Table &table, const QList<FilterField> &fields);

// '+' in a value edit whose field has a dictionary asks for the pick list of
// that kind for the edit. Wired by the pickers; empty: nothing opens.
std::function<void(int kind, QWidget *target)> &pickListRequestHook();

// ExpandDateText of the date edits ("26.3.5" -> "2026.03.05").
QString ExpandFilterDateText(const QString &typed);

// The value edit of a filter or search row whose field is chosen in fieldList:
// '+' asks for the pick list of the field's kind (true: the key is taken), and
// leaving the edit expands a date.
bool pickOnPlus(const QList<FilterField> &fields, const QComboBox *fieldList, QLineEdit *valueEdit,
                const QEvent *event);
void expandRowDate(const QList<FilterField> &fields, const QComboBox *fieldList,
                   QLineEdit *valueEdit);

// The content of one filter row.
struct FilterRowValues {
    int field = -1;      // index into the field list; -1 none chosen
    int condition = 0;   // 0..8, captions in kFilterConditionCaptions
    QString value;       // as typed
    int connective = 0;  // 0 "IR", 1 "ARBA"
};

extern const char *const kFilterConditionCaptions[9];

// The expression text of the rows, cut to limit characters. *applicable is
// false when a row needs a test the engine cannot run.
QString BuildFilterText(const QList<FilterField> &fields, const QList<FilterRowValues> &rows,
                        int limit, bool *applicable);
// The structured condition of the rows: "IR" binds tighter than "ARBA", as
// in the expression text. Rows without a field or with a blank value take no
// part. DbError(NoSuchField) when a field is not the table's.
db::Condition BuildFilterCondition(const db::TableDef &def, const QList<FilterField> &fields,
                                   const QList<FilterRowValues> &rows, bool caseSensitive);

class TFilterBox;

class TFilterRow : public QFrame {
    Q_OBJECT
public:
    TFilterRow(TFilterBox *box, QWidget *parent);

    QComboBox *fieldList() const { return fieldList_; }
    QComboBox *conditionList() const { return conditionList_; }
    QLineEdit *valueEdit() const { return valueEdit_; }
    QComboBox *connectiveList() const { return connectiveList_; }
    FilterRowValues rowValues() const;
    void setRowValues(const FilterRowValues &s);
    bool hasFocusedControl() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RowChange();
    void ValueExit();
    TFilterBox *box_;
    QComboBox *fieldList_;
    QComboBox *conditionList_;
    QLineEdit *valueEdit_;
    QComboBox *connectiveList_;
};

class TFilterBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TFilterBox(QWidget *parent = nullptr);

    db::Table *DBDataSet() const { return dataSet_; }
    // Attaches the table; fields default to all of its fields. The table's
    // own filter at this moment is kept as the prior filter.
    void SetDBDataSet(db::Table *table, const QList<FilterField> &fields = {});
    const QList<FilterField> &FilterFields() const { return fields_; }
    const db::Condition &PriorFilter() const { return prior_; }

    TFilterRow *AddRow();
    void RemoveRow();
    void ClearRows();
    QList<TFilterRow *> rows() const { return rows_; }
    QList<FilterRowValues> allRowValues() const;
    QString BuildFilterText(int limit, bool *applicable) const;

signals:
    void textChanged();

private:
    void restack();
    QWidget *inner_;
    db::Table *dataSet_ = nullptr;
    QList<FilterField> fields_;
    db::Condition prior_;
    QList<TFilterRow *> rows_;
};

// A saved filter of one window and button (table Filtravimas).
struct SavedFilter {
    int id = 0;
    QString name;
    QString text;
    bool caseSensitive = false;
    bool main = false;
};

// The saved filters of one identity in the data folder's tables Filtravimas
// and FiltravimasDetal. Every change runs in one transaction and is rolled
// back whole on an error (the calls then return false).
class SavedFilters {
public:
    SavedFilters(const QString &folder, const QString &identity);
    bool available() const;           // both tables exist
    QList<SavedFilter> list() const;  // in Id order
    QList<FilterRowValues> rows(int id) const;
    // The new filter's Id; 0 on an error. The first of an identity is its main one.
    int saveNew(const QString &name, const QString &text, bool caseSensitive,
                const QList<FilterRowValues> &rows);
    bool update(int id, const QString &name, const QString &text, bool caseSensitive,
                const QList<FilterRowValues> &rows);
    bool remove(int id);
    bool makeMain(int id);

private:
    void writeRows(int id, const QList<FilterRowValues> &rows);
    QString folder_;
    QString identity_;
};

class TFilterButton;

class TfFilterForm : public QDialog {
    Q_OBJECT
public:
    explicit TfFilterForm(QWidget *parent = nullptr);

    TFilterBox *filterBox() const { return box_; }
    QString FilterIdentity;
    TFilterButton *filterButton = nullptr;
    bool MakingMain = false;
    // The folder of the saved-filter tables; the open database's when empty.
    QString savedFilterFolder;

    // Handlers of the buttons (also called by tests).
    void SpeedButton1Click();  // "Nauja eilutė"
    void SpeedButton2Click();  // "Pašalinti eilutę"
    void SpeedButton3Click();  // "Išvalyti"
    void SBFilterClick();      // "Filtruoti"
    void SBCancelClick();      // "Atsisakyti"
    void SpeedButton4Click();  // "Išsaugoti"
    void SpeedButton7Click();  // "Išsaugoti kaip naują"
    void SpeedButton5Click();  // "Pašalinti"
    void Button1Click();       // "Padaryti pagrindiniu"
    // The saved filters shown; current: the grid's row.
    QList<SavedFilter> savedFilters() const { return saved_; }
    int currentSavedFilter() const;  // its Id; 0 none
    void selectSavedFilter(int id);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowFilterText();
    void reloadSaved(int selectId);
    void loadCurrent();  // PaimtiDuomenis and the name and case box
    SavedFilters *store();
    TFilterBox *box_;
    QPlainTextEdit *memo_;
    QCheckBox *caseBox_;
    QTableWidget *grid_;
    QLineEdit *nameEdit_;
    std::unique_ptr<SavedFilters> store_;
    QList<SavedFilter> saved_;
    bool opened_ = false;
};

// The filter button of a list window's toolbar. Pressed while a filter of its
// window is applied; a right click gives the table its prior filter back.
class TFilterButton : public QToolButton {
    Q_OBJECT
public:
    explicit TFilterButton(QWidget *parent = nullptr);
    ~TFilterButton() override;

    db::Table *DBDataSet() const { return dataSet_; }
    void SetDBDataSet(db::Table *table, const QList<FilterField> &fields = {});
    void SetFiltered(bool on);
    bool isFiltered() const { return filtered_; }
    TfFilterForm *FilterForm() const { return form_; }
    // The window's name and the button's name, joined by a point.
    QString identity() const;

signals:
    // The table's filter changed: views over it re-read.
    void filterChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void nextCheckState() override {}

private:
    void Click();
    void FilterButtonMouseDown();
    db::Table *dataSet_ = nullptr;
    QList<FilterField> fields_;
    QPointer<TfFilterForm> form_;
    bool filtered_ = false;
    friend class TfFilterForm;
};

// True when the widget is shown without waiting (a document window of the
// main window, or a stay-on-top window).
bool IsNonModalOwner(const QWidget *w);

}  // namespace core
