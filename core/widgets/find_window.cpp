/*
 * Lets the user find a record of an open table by typing field values. A button opens a dialog
 * whose box holds rows, each a field list with a value edit. On a search the dialog reads the
 * box's filled rows and either asks the table to locate their values or steps through the records
 * comparing text. A hit is passed on through the dialog's signal to the button's own. The table
 * and its field list go from the button to the box and must be set before rows are added, since a
 * row copies the field names when it is built.
 */
#include "core/widgets/find_window.h"

#include "core/error_messages.h"
#include "platform/db/table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/prompter.h"

namespace core {

namespace {

}  // namespace

// ---------------------------------------------------------------- rows

TFindRow::TFindRow(TFindBox *box, QWidget *parent) : QFrame(parent), box_(box) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::TabFocus);
    resize(227, 21);
    fieldList_ = new QComboBox(this);
    fieldList_->setObjectName(QStringLiteral("FieldList"));
    fieldList_->setGeometry(0, 0, 146, 21);
    fieldList_->setMaxVisibleItems(20);
    // The list index doubles as the index into the box's fields, so items must be added in that
    // order, without gaps or sorting.
    for (const FilterField &f : box->FindFields()) fieldList_->addItem(f.displayName());
    // A combo box selects its first item on its own; -1 keeps an untouched row without a field,
    // and filledRows() then skips it.
    fieldList_->setCurrentIndex(-1);
    valueEdit_ = new QLineEdit(this);
    valueEdit_->setObjectName(QStringLiteral("ValueEdit"));
    valueEdit_->setGeometry(148, 0, 77, 21);
    valueEdit_->installEventFilter(this);
}

bool TFindRow::hasFocusedControl() const {
    return fieldList_->hasFocus() || valueEdit_->hasFocus();
}

void TFindRow::ValueExit() {
    expandRowDate(box_->FindFields(), fieldList_, valueEdit_);
}

bool TFindRow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == valueEdit_) {
        // Returning true keeps the '+' that opened the pick list from being typed into the edit.
        if (pickOnPlus(box_->FindFields(), fieldList_, valueEdit_, event)) return true;
        // The event is still passed on after the date is expanded, so the edit finishes its own
        // focus handling.
        if (event->type() == QEvent::FocusOut) ValueExit();
    }
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------- box

TFindBox::TFindBox(QWidget *parent) : QScrollArea(parent) {
    resize(248, 109);
    inner_ = new QWidget;
    inner_->resize(227, 1);
    setWidget(inner_);
}

// Rows already in the box keep the field names they were built with; only rows added later show
// the new fields. A null table leaves no fields.
void TFindBox::SetDBDataSet(db::Table *table, const QList<FilterField> &fields) {
    dataSet_ = table;
    fields_.clear();
    if (table)
        fields_ = fields.isEmpty() ? CollectVisibleFields(*table) : CheckedFields(*table, fields);
}

TFindRow *TFindBox::AddRow() {
    auto *row = new TFindRow(this, inner_);
    rows_ << row;
    restack();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    row->show();
    return row;
}

// Removes the row holding the keyboard focus, and does nothing when no row has it.
void TFindBox::RemoveRow() {
    int at = -1;
    for (int i = 0; i < rows_.size() && at < 0; ++i)
        if (rows_[i]->hasFocusedControl()) at = i;
    if (at < 0) return;
    TFindRow *gone = rows_.takeAt(at);
    gone->hide();
    gone->deleteLater();
    // Focus goes to the row that moved into the gap, or to the new last one: removing index 2 of
    // three rows gives min(2, 1) = 1. Another press of the remove button thus has a row to act on.
    if (!rows_.isEmpty()) rows_[std::min<int>(at, rows_.size() - 1)]->fieldList()->setFocus();
    restack();
}

void TFindBox::ClearRows() {
    while (!rows_.isEmpty()) delete rows_.takeLast();
    restack();
}

// Stacks the rows from the top and fits the inner widget to them, which sets the scroll range.
// Three rows of height 21 sit at 0, 21 and 42, and the inner height becomes 63. Needed after each
// change of rows_.
void TFindBox::restack() {
    int top = 0;
    for (TFindRow *r : rows_) {
        r->move(0, top);
        top += r->height();
    }
    inner_->resize(227, std::max(top, 1));
}

// Rows that take part in a search: a field is chosen, its index lies within the current fields,
// and the trimmed value is not empty.
QList<TFindBox::Filled> TFindBox::filledRows() const {
    QList<Filled> out;
    for (TFindRow *r : rows_) {
        const int i = r->fieldList()->currentIndex();
        const QString v = r->valueEdit()->text().trimmed();
        if (i >= 0 && i < fields_.size() && !v.isEmpty()) out << Filled{fields_[i], v};
    }
    return out;
}

// Hands all filled rows to the table in one call, names and values paired by position. Database
// errors other than a failed conversion go on to the caller.
bool TFindBox::LocateRecord(bool caseInsensitive, bool partialKey) {
    const QList<Filled> filled = filledRows();
    if (filled.isEmpty() || !dataSet_) return false;
    QStringList names;
    QVariantList values;
    for (const Filled &f : filled) {
        names << f.field.name;
        // A date is expanded only when the box has a single row.
        values << (rows_.size() == 1 && isDateField(f.field) ? ExpandFilterDateText(f.value)
                                                             : f.value);
    }
    try {
        return dataSet_->locate(names, values, caseInsensitive, partialKey);
    } catch (const db::DbError &e) {
        // A value the field cannot hold matches nothing.
        if (e.code() != db::ErrorCode::ConvertError) throw;
        return false;
    }
}

// Tests the table's current record; every filled row must match. With no filled row nothing
// matches, so a blank search never reports a hit.
bool TFindBox::RecordMatches(bool caseSensitive) {
    const QList<Filled> filled = filledRows();
    if (filled.isEmpty() || !dataSet_) return false;
    for (const Filled &f : filled) {
        QString text = dataSet_->field(f.field.name).asString();
        QString value = f.value;
        if (!caseSensitive) {
            text = text.toLower();
            value = value.toLower();
        }
        // Text fields match on a part, so "ona" finds "Jonas"; other types need the whole text, so
        // 5 does not find 15.
        const bool ok = db::isTextType(f.field.type) ? text.contains(value) : text == value;
        if (!ok) return false;
    }
    return true;
}

// Tests the current record first, then moves forward. After a miss the cursor is left on the last
// record, and the caller has to put it back.
bool TFindBox::ScanForRecord(bool caseSensitive) {
    if (!dataSet_) return false;
    while (!dataSet_->eof()) {
        if (RecordMatches(caseSensitive)) return true;
        dataSet_->next();
        if (dataSet_->eof()) {
            dataSet_->last();
            return false;
        }
    }
    return false;
}

// ---------------------------------------------------------------- window

TfFindForm::TfFindForm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fFindForm"));
    setWindowTitle(QStringLiteral("Paieška"));
    setFixedSize(380, 235);
    auto *l1 = new QLabel(QStringLiteral("Laukas"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->move(10, 6);
    auto *l2 = new QLabel(QStringLiteral("Reikšmė"), this);
    l2->setObjectName(QStringLiteral("Label2"));
    l2->move(158, 6);
    box_ = new TFindBox(this);
    box_->setObjectName(QStringLiteral("FindBox"));
    box_->setGeometry(8, 24, 248, 89);
    const struct {
        const char *name;
        const char *text;
        int top;
        void (TfFindForm::*slot)();
    } buttons[] = {{"SBAdd", "Nauja eilutė", 24, &TfFindForm::SBAddClick},
                   {"SBRemove", "Pašalinti eilutę", 52, &TfFindForm::SBRemoveClick},
                   {"SBClear", "Išvalyti", 80, &TfFindForm::SBClearClick},
                   {"SBLocate", "Ieškoti", 120, &TfFindForm::SBLocateClick},
                   {"SBCancel", "Atsisakyti", 148, &TfFindForm::SBCancelClick},
                   {"SBHelp", "Pagalba", 176, &TfFindForm::SBCancelClick}};
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QLatin1String(b.name));
        button->setGeometry(264, b.top, 108, 25);
        if (b.slot == &TfFindForm::SBRemoveClick)
            button->setFocusPolicy(Qt::NoFocus);  // the focused row is the one removed
        connect(button, &QPushButton::clicked, this, b.slot);
    }
    const struct {
        const char *name;
        const char *text;
        int top;
        // Address of the member that receives the box created in the loop below.
        QCheckBox **box;
    } checks[] = {{"CBFromStart", "Nuo pradžių", 122, &fromStart_},
                  {"CBInText", "Ieškoti eilutėje", 146, &inText_},
                  {"CBCase", "Išskirti didžiąsias ir mažąsias raides", 170, &case_}};
    for (const auto &c : checks) {
        *c.box = new QCheckBox(QString::fromUtf8(c.text), this);
        (*c.box)->setObjectName(QLatin1String(c.name));
        (*c.box)->setGeometry(8, c.top, 250, 20);
    }
}

void TfFindForm::SBAddClick() {
    box_->AddRow();
}
void TfFindForm::SBRemoveClick() {
    box_->RemoveRow();
}
void TfFindForm::SBClearClick() {
    box_->ClearRows();
}
void TfFindForm::SBCancelClick() {
    reject();
}

void TfFindForm::SBLocateClick() {
    db::Table *t = box_->DBDataSet();
    if (box_->rows().isEmpty() || !t) return;
    if (fromStart_->isChecked()) t->first();
    bool found = false;
    if (inText_->isChecked()) {
        // Taken after the optional jump to the first record, so a failed scan returns to the point
        // where scanning began.
        const db::Bookmark start = t->bookmark();
        try {
            found = box_->ScanForRecord(case_->isChecked());
        } catch (const db::DbError &e) {
            // The search goes back to where it started and says why.
            found = false;
            if (start.isValid()) t->gotoBookmark(start);
            HandleApplicationError(e);
            return;
        }
        if (!found && start.isValid()) t->gotoBookmark(start);
    } else {
        // The check box asks for case to matter while the table's argument asks for it to be
        // ignored, hence the negation.
        found = box_->LocateRecord(!case_->isChecked(), true);
    }
    if (found) {
        // Emitted while the dialog is still open and the table stands on the found record. Without
        // a hit the dialog stays open with its rows for another try.
        emit recordFound();
        accept();
        return;
    }
    prompter().message(MessageKind::Plain, QStringLiteral("Paieška"),
                       QStringLiteral("Toks įrašas nerastas."));
}

// ---------------------------------------------------------------- button

TFindButton::TFindButton(QWidget *parent) : QToolButton(parent) {
    setToolTip(QStringLiteral("Paieška"));
    connect(this, &QToolButton::clicked, this, [this] { Click(); });
}

TFindButton::~TFindButton() {
    if (form_) form_->deleteLater();  // it points at the window's table
}

void TFindButton::SetDBDataSet(db::Table *table, const QList<FilterField> &fields) {
    dataSet_ = table;
    fields_ = fields;
    if (form_) form_->findBox()->SetDBDataSet(table, fields);
}

void TFindButton::Click() {
    if (!dataSet_ || !dataSet_->isOpen()) return;
    if (!form_) {
        // Created on the first press and kept, so rows and values are still there next time. It
        // has no parent, so the button's destructor has to dispose of it.
        form_ = new TfFindForm;
        form_->findButton = this;
        form_->findBox()->SetDBDataSet(dataSet_, fields_);
        // The first row comes after the table is set; built earlier, its field list would be
        // empty.
        form_->SBAddClick();
        connect(form_, &TfFindForm::recordFound, this, &TFindButton::recordFound);
    }
    if (IsNonModalOwner(this))
        form_->show();
    else
        form_->exec();
}

}  // namespace core
