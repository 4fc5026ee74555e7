// The search window of the list windows and the button that opens it: rows of
// field and value move the table to the next record that matches, by the
// engine's locate (values at the start of the fields) or record by record
// (values anywhere in text fields).
#pragma once

#include "core/widgets/filter_window.h"

namespace core {

class TFindBox;

class TFindRow : public QFrame {
    Q_OBJECT
public:
    TFindRow(TFindBox *box, QWidget *parent);
    QComboBox *fieldList() const { return fieldList_; }
    QLineEdit *valueEdit() const { return valueEdit_; }
    bool hasFocusedControl() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ValueExit();
    TFindBox *box_;
    QComboBox *fieldList_;
    QLineEdit *valueEdit_;
};

class TFindBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TFindBox(QWidget *parent = nullptr);

    db::Table *DBDataSet() const { return dataSet_; }
    void SetDBDataSet(db::Table *table, const QList<FilterField> &fields = {});
    const QList<FilterField> &FindFields() const { return fields_; }

    TFindRow *AddRow();
    void RemoveRow();
    void ClearRows();
    QList<TFindRow *> rows() const { return rows_; }

    // The engine's locate from the first record; false when nothing matches
    // (the current record then stays).
    bool LocateRecord(bool caseInsensitive, bool partialKey);
    // From the current record on; stays on the last record when nothing matches.
    bool ScanForRecord(bool caseSensitive);
    bool RecordMatches(bool caseSensitive);

private:
    struct Filled {
        FilterField field;
        QString value;
    };
    QList<Filled> filledRows() const;
    void restack();
    QWidget *inner_;
    db::Table *dataSet_ = nullptr;
    QList<FilterField> fields_;
    QList<TFindRow *> rows_;
};

class TFindButton;

class TfFindForm : public QDialog {
    Q_OBJECT
public:
    explicit TfFindForm(QWidget *parent = nullptr);
    TFindBox *findBox() const { return box_; }
    QCheckBox *fromStartBox() const { return fromStart_; }
    QCheckBox *inTextBox() const { return inText_; }
    QCheckBox *caseBox() const { return case_; }
    TFindButton *findButton = nullptr;

    void SBAddClick();
    void SBRemoveClick();
    void SBClearClick();
    void SBLocateClick();  // "Ieškoti"
    void SBCancelClick();

signals:
    // The table stands on a found record: views over it follow.
    void recordFound();

private:
    TFindBox *box_;
    QCheckBox *fromStart_;
    QCheckBox *inText_;
    QCheckBox *case_;
};

class TFindButton : public QToolButton {
    Q_OBJECT
public:
    explicit TFindButton(QWidget *parent = nullptr);
    ~TFindButton() override;

    db::Table *DBDataSet() const { return dataSet_; }
    void SetDBDataSet(db::Table *table, const QList<FilterField> &fields = {});
    TfFindForm *FindForm() const { return form_; }

signals:
    void recordFound();

private:
    void Click();
    db::Table *dataSet_ = nullptr;
    QList<FilterField> fields_;
    QPointer<TfFindForm> form_;
};

}  // namespace core
