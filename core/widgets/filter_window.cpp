/*
 * Lets a user filter a database table through rows of field, condition, value and connective, and
 * keep such filters for later. A button opens the dialog, whose box holds the rows; on "Filtruoti"
 * the rows become an engine condition that is set on the table, joined with the filter the table
 * had before. The same rows also give a readable text, which is shown and saved but not used for
 * filtering. Saved filters lie in two tables, a header and its rows, and belong to the identity of
 * the button. The table and its fields must be set before rows are added, since each row copies
 * the field list when it is made.
 */
#include "core/widgets/filter_window.h"

#include "core/error_messages.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "core/prompter.h"
#include "core/session_state.h"
#include "core/widgets/date_edit.h"
#include "ddf/names.h"

namespace core {

namespace {

// Two tables hold the saved filters: this one has a record per filter, the next a record per
// condition row, tied to its filter by FiltravimasId.
const QString kFiltersTable = ddf::Filtravimas::table_;
const QString kRowsTable = ddf::FiltravimasDetal::table_;

// The operator each condition writes into the expression text.
const char *const kOperators[9] = {"=", "<>", ">", "<", ">=", "<=", "=", "=", "="};
// Indexed by the connective number, which is also the position in the row's list: 0 is "IR", 1 is
// "ARBA".
const char *const kConnectives[2] = {"and", "or"};

// The engine conditions of the list's items: six comparisons, then "Prasideda",
// "Baigiasi" and "Turi" on text.
using Comparison = db::Condition (*)(const QString &, const QVariant &);
// Indexed by condition numbers 0 to 5, so the order must match kOperators and
// kFilterConditionCaptions.
const Comparison kComparisons[6] = {&db::Condition::eq, &db::Condition::ne, &db::Condition::gt,
                                    &db::Condition::lt, &db::Condition::ge, &db::Condition::le};
using TextMatch = db::Condition (*)(const QString &, const QString &, bool);
// Conditions 6 to 8, reached with the condition number less 6. The last argument asks for a match
// without regard to case.
const TextMatch kTextMatches[3] = {&db::Condition::startsWith, &db::Condition::endsWith,
                                   &db::Condition::contains};

// A stored condition outside the list is "Lygu".
int conditionIndex(int condition) {
    // Keeps the number usable as an index into the nine-element arrays: -1, which a list without a
    // selection gives, and 9 both become 0.
    return condition >= 0 && condition <= 8 ? condition : 0;
}

// A row counts only with a known field and a value that is not blank. Both the text and the
// condition builder ask this, so they leave out the same rows.
bool rowTakesPart(const QList<FilterField> &fields, const FilterRowValues &r) {
    return r.field >= 0 && r.field < fields.size() && !r.value.trimmed().isEmpty();
}

// Deletes the rows of a table whose field holds the id.
void deleteWhere(const QString &folder, const QString &table, const QString &field, int id) {
    // Only the id is bound as a parameter. The table and field names become part of the statement
    // itself, so callers pass the constants of the table definitions here, not typed text.
    db::Query q(folder);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                  .arg(db::Folder::sqlName(folder, table), field));
    q.bind(1, id);
    q.exec();
}

// Runs a change of the saved filters as one transaction, committed when the
// change returns true. On an engine error nothing of it is kept and the user
// is told; false then.
bool commitOrReport(const std::function<bool()> &change) {
    // When the change returns false, the transaction goes out of scope without a commit and the
    // user gets no message. Only engine errors are caught; other exceptions pass on to the caller.
    try {
        db::Transaction tx;
        if (!change()) return false;
        tx.commit();
        return true;
    } catch (const db::DbError &e) {
        HandleApplicationError(e);
        return false;
    }
}

// The typed name of a filter to save; empty after telling the user it is missing.
QString filterName(const QLineEdit *edit) {
    // Blanks around the name are dropped, so a name of blanks only counts as missing too. Callers
    // stop on an empty result without a message of their own.
    const QString name = edit->text().trimmed();
    if (name.isEmpty())
        prompter().message(MessageKind::Plain, QString(), QStringLiteral("Nėra filtro pavadinimo."));
    return name;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, QRect geo) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geo);
    return b;
}

}  // namespace

bool isDateField(const FilterField &f) {
    return f.type == db::FieldType::Date || f.type == db::FieldType::DateTime;
}


// The position in this list is the condition number that the rows carry and that is stored with
// saved filters. Changing the order would change the meaning of filters already saved.
const char *const kFilterConditionCaptions[9] = {"Lygu",      "Nelygu",       "Daugiau",
                                                 "Mažiau",    "Daugiau/lygu", "Mažiau/lygu",
                                                 "Prasideda", "Baigiasi",     "Turi"};

// Returned by reference so that the program can install its pick-list opener by assignment. Until
// then the function is empty, which callers must test before calling it.
std::function<void(int, QWidget *)> &pickListRequestHook() {
    static std::function<void(int, QWidget *)> hook;
    return hook;
}

// Takes the fields in the order of the table definition. Their tag is 0, so a "+" typed in the
// value is an ordinary character for them.
QList<FilterField> CollectVisibleFields(const db::Table &table) {
    QList<FilterField> out;
    for (const db::FieldDef &f : table.def().fields)
        out << FilterField{f.name, QString(), f.type, 0};
    return out;
}

// Fits a window's field list to the real table: name and type come from the table definition,
// while the other members stay as the window gave them.
QList<FilterField> CheckedFields(const db::Table &table, const QList<FilterField> &fields) {
    QList<FilterField> out;
    for (FilterField f : fields) {
        const int pos = table.fieldPos(f.name);
        // A field the table lacks is dropped, which moves the later ones up. Rows, saved ones
        // included, refer to fields by their position in the resulting list.
        if (pos < 0) continue;
        f.name = table.def().fields[pos].name;
        f.type = table.def().fields[pos].type;
        out << f;
    }
    return out;
}

QString ExpandFilterDateText(const QString &s) {
    return ExpandDateText(s);
}

// A true result means the key is used up and must not reach the edit. That holds even when no hook
// is installed: on a field with a pick list the "+" is never typed. Fields with a tag below 1 let
// it through.
bool pickOnPlus(const QList<FilterField> &fields, const QComboBox *fieldList, QLineEdit *valueEdit,
                const QEvent *event) {
    if (event->type() != QEvent::KeyPress ||
        static_cast<const QKeyEvent *>(event)->text() != QLatin1String("+"))
        return false;
    const int i = fieldList->currentIndex();
    if (i < 0 || i >= fields.size() || fields[i].tag < 1) return false;
    if (pickListRequestHook()) pickListRequestHook()(fields[i].tag, valueEdit);
    return true;
}

// Writes the expanded date back into the edit, so the user sees the value that will be used.
// Without a chosen field or with an empty value nothing changes.
void expandRowDate(const QList<FilterField> &fields, const QComboBox *fieldList,
                   QLineEdit *valueEdit) {
    const int i = fieldList->currentIndex();
    if (i < 0 || i >= fields.size() || valueEdit->text().isEmpty()) return;
    if (isDateField(fields[i])) valueEdit->setText(ExpandFilterDateText(valueEdit->text()));
}

// Gives the readable form of the rows. With a number field Kiekis "Daugiau" 5, then "IR", then a
// text field Kodas "Turi" abc, the result is " Kiekis>5 and Kodas='*abc*'", with a leading space.
// The stars stand for the open ends of the three text matches, which all use the operator "=".
QString BuildFilterText(const QList<FilterField> &fields, const QList<FilterRowValues> &rows,
                        int limit, bool *applicable) {
    QString text;
    QString pending;
    for (const FilterRowValues &r : rows) {
        if (!rowTakesPart(fields, r)) continue;
        const FilterField &f = fields[r.field];
        const int c = conditionIndex(r.condition);
        QString value = r.value;
        if (db::isTextType(f.type)) {
            value = c == 6   ? value + '*'
                    : c == 7 ? '*' + value
                    : c == 8 ? '*' + value + '*'
                             : value;
            value = '\'' + value + '\'';
        }
        // The date is shown expanded and in quotes. If the expansion gives nothing, the value
        // stays as typed, without quotes.
        if (isDateField(f)) {
            const QString d = ExpandFilterDateText(r.value.trimmed());
            if (!d.isEmpty()) value = '\'' + d + '\'';
        }
        // The connective of a row is held in pending and written only when another row follows, so
        // the last one never shows. The cut is made after each row: once the limit is reached,
        // later rows add nothing.
        text = (text + pending + ' ' + f.name + QLatin1String(kOperators[c]) + value).left(limit);
        pending = ' ' + QLatin1String(kConnectives[r.connective == 1 ? 1 : 0]);
    }
    if (applicable) *applicable = true;  // every row has an engine operation
    return text;
}

// "IR" binds tighter than "ARBA". Rows A IR B ARBA C become the groups (A, B) and (C), each joined
// by "all", and the groups are then joined by "any". Nothing is cut to a length here, so a long
// filter works in full even where its text is shortened.
db::Condition BuildFilterCondition(const db::TableDef &def, const QList<FilterField> &fields,
                                   const QList<FilterRowValues> &rows, bool caseSensitive) {
    QList<db::Condition> groups;  // "ARBA" of groups of "IR"
    QList<db::Condition> group;
    bool any = false;
    // The connective of the last row that took part. A skipped row's connective is not read: A
    // "ARBA", a blank row "IR", then B still gives A or B.
    int join = 0;
    for (const FilterRowValues &r : rows) {
        if (!rowTakesPart(fields, r)) continue;
        const FilterField &ff = fields[r.field];
        const int pos = def.fieldIndex(ff.name);
        // Thrown before anything is set on the table, so the caller can report the error with the
        // table's filter unchanged.
        if (pos < 0) throw db::DbError(db::ErrorCode::NoSuchField, ff.name);
        const db::FieldDef &f = def.fields[pos];
        const bool text = db::isTextType(f.type);
        const bool ci = !caseSensitive && text;
        // Blanks are part of a text value and are kept, as they may matter in a match; around
        // numbers and dates they are removed.
        QString value = text ? r.value : r.value.trimmed();
        if (f.type == db::FieldType::Date || f.type == db::FieldType::DateTime)
            value = ExpandFilterDateText(value);
        int c = conditionIndex(r.condition);
        if (!text && c == 6) c = 0;  // a number or date "begins with" is written as equality
        db::Condition leaf =
            c < 6 ? kComparisons[c](f.name, value) : kTextMatches[c - 6](f.name, value, ci);
        // The six comparisons take no argument for case, so the flag is set on the finished
        // condition. It is true only for text fields, and only when the user did not ask for case
        // to count.
        leaf.caseInsensitive = ci;
        // The join belongs to the row before, so an "ARBA" closes the group before the present
        // leaf is added to the next one.
        if (any && join == 1) {
            groups << db::Condition::all(group);
            group.clear();
        }
        group << leaf;
        any = true;
        join = r.connective == 1 ? 1 : 0;
    }
    // An empty condition means that no row took part; the caller tells this apart with isEmpty().
    if (!any) return db::Condition();
    // The loop closes a group only when a further row follows, so the last group is still open
    // here.
    groups << db::Condition::all(group);
    return groups.size() == 1 ? groups.first() : db::Condition::any(groups);
}

// Starts at the widget itself and climbs. An MDI sub-window on the way decides for a non-modal
// dialog; otherwise the first real window decides by its stay-on-top flag. Null gives false.
bool IsNonModalOwner(const QWidget *w) {
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (qobject_cast<const QMdiSubWindow *>(p)) return true;
        if (p->isWindow()) return p->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    }
    return false;
}

// ---------------------------------------------------------------- rows

TFilterRow::TFilterRow(TFilterBox *box, QWidget *parent) : QFrame(parent), box_(box) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::TabFocus);
    resize(345, 21);
    fieldList_ = new QComboBox(this);
    fieldList_->setObjectName(QStringLiteral("FieldList"));
    fieldList_->setGeometry(0, 0, 125, 21);
    fieldList_->setMaxVisibleItems(20);
    // Filled in the order of the box's fields, so the list's index serves directly as the field
    // position.
    for (const FilterField &f : box->FilterFields()) fieldList_->addItem(f.displayName());
    // A new row starts without a field and so takes no part until the user picks one.
    fieldList_->setCurrentIndex(-1);
    conditionList_ = new QComboBox(this);
    conditionList_->setObjectName(QStringLiteral("ConditionList"));
    conditionList_->setGeometry(126, 0, 85, 21);
    conditionList_->setMaxVisibleItems(9);
    for (const char *c : kFilterConditionCaptions) conditionList_->addItem(QString::fromUtf8(c));
    conditionList_->setCurrentIndex(0);
    valueEdit_ = new QLineEdit(this);
    valueEdit_->setObjectName(QStringLiteral("ValueEdit"));
    valueEdit_->setGeometry(212, 0, 77, 21);
    // The row watches the edit for two events: the "+" key, which may open a pick list, and the
    // loss of focus, which expands a date.
    valueEdit_->installEventFilter(this);
    connectiveList_ = new QComboBox(this);
    connectiveList_->setObjectName(QStringLiteral("ConnectiveList"));
    connectiveList_->setGeometry(290, 0, 54, 21);
    connectiveList_->addItems({QStringLiteral("IR"), QStringLiteral("ARBA")});
    connectiveList_->setCurrentIndex(0);
    // Connected after the starting values are set, so that building a row does not announce
    // changes of a row that is not yet in the box.
    for (QComboBox *b : {fieldList_, conditionList_, connectiveList_})
        connect(b, &QComboBox::currentIndexChanged, this, [this] { RowChange(); });
    connect(valueEdit_, &QLineEdit::textChanged, this, [this] { RowChange(); });
}

// The values are handed over raw: the field may be -1 and the value may have blanks around it.
// Whoever uses them applies the checks.
FilterRowValues TFilterRow::rowValues() const {
    return {fieldList_->currentIndex(), conditionList_->currentIndex(), valueEdit_->text(),
            connectiveList_->currentIndex()};
}

// Values from a saved filter may no longer fit: a field position past the end of the list leaves
// the row without a field, and unknown conditions or connectives fall back to the first entry.
// Each control that changes announces it, so the shown text is rebuilt along the way.
void TFilterRow::setRowValues(const FilterRowValues &s) {
    fieldList_->setCurrentIndex(s.field < fieldList_->count() ? s.field : -1);
    conditionList_->setCurrentIndex(conditionIndex(s.condition));
    valueEdit_->setText(s.value);
    connectiveList_->setCurrentIndex(s.connective == 1 ? 1 : 0);
}

bool TFilterRow::hasFocusedControl() const {
    return fieldList_->hasFocus() || conditionList_->hasFocus() || valueEdit_->hasFocus() ||
           connectiveList_->hasFocus();
}

void TFilterRow::RowChange() {
    emit box_->textChanged();
}

void TFilterRow::ValueExit() {
    expandRowDate(box_->FilterFields(), fieldList_, valueEdit_);
}

// Only a used "+" is swallowed. The loss of focus is passed on after the date is expanded, because
// the edit still has to handle it.
bool TFilterRow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == valueEdit_) {
        if (pickOnPlus(box_->FilterFields(), fieldList_, valueEdit_, event)) return true;
        if (event->type() == QEvent::FocusOut) ValueExit();
    }
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------- box

TFilterBox::TFilterBox(QWidget *parent) : QScrollArea(parent) {
    resize(360, 109);
    // Made without a parent because setWidget() below takes ownership. As the area does not resize
    // it, restack() must set its size whenever the rows change.
    inner_ = new QWidget;
    inner_->resize(345, 0);
    setWidget(inner_);
    setWidgetResizable(false);
}

// The table's filter at this moment is remembered as the prior one, to be joined with the user's
// filter and put back when that is switched off. Rows already in the box are not rebuilt and keep
// the field list they were made with.
void TFilterBox::SetDBDataSet(db::Table *table, const QList<FilterField> &fields) {
    dataSet_ = table;
    fields_.clear();
    prior_ = db::Condition();
    if (table) {
        fields_ = fields.isEmpty() ? CollectVisibleFields(*table) : CheckedFields(*table, fields);
        prior_ = table->filter();
    }
}

TFilterRow *TFilterBox::AddRow() {
    auto *row = new TFilterRow(this, inner_);
    rows_ << row;
    restack();
    // A child added to a widget that is already visible stays hidden until it is shown explicitly.
    row->show();
    emit textChanged();
    return row;
}

// The row to remove is the one with the keyboard focus; without one nothing happens. The button
// that calls this must therefore not take the focus itself.
void TFilterBox::RemoveRow() {
    int at = -1;
    for (int i = 0; i < rows_.size() && at < 0; ++i)
        if (rows_[i]->hasFocusedControl()) at = i;
    if (at < 0) return;
    TFilterRow *gone = rows_.takeAt(at);
    // Hidden at once, since deleteLater() frees the row only when control is back in the event
    // loop.
    gone->hide();
    gone->deleteLater();
    // The focus goes to the row that takes the removed one's place, or to the new last one, so
    // that a further click removes the next row. With three rows and the last removed, at is 2,
    // two rows remain and min(2, 1) picks row 1.
    if (!rows_.isEmpty()) rows_[std::min<int>(at, rows_.size() - 1)]->fieldList()->setFocus();
    restack();
    emit textChanged();
}

// The rows are deleted at once, not later, so this must not be called from a slot that runs while
// a row is still sending its own signal, such as one connected to textChanged.
void TFilterBox::ClearRows() {
    while (!rows_.isEmpty()) delete rows_.takeLast();
    restack();
    emit textChanged();
}

// Three rows of 21 pixels land at 0, 21 and 42 and make the inner widget 63 high. The last row's
// connective has nothing to join and is hidden, but it keeps its value for when a row is added
// below.
void TFilterBox::restack() {
    int top = 0;
    for (int i = 0; i < rows_.size(); ++i) {
        rows_[i]->move(0, top);
        rows_[i]->connectiveList()->setVisible(i + 1 < rows_.size());
        top += rows_[i]->height();
    }
    inner_->resize(345, std::max(top, 1));
}

QList<FilterRowValues> TFilterBox::allRowValues() const {
    QList<FilterRowValues> out;
    for (TFilterRow *r : rows_) out << r->rowValues();
    return out;
}

QString TFilterBox::BuildFilterText(int limit, bool *applicable) const {
    // The namespace is needed: within the class the plain name finds this method and not the free
    // function.
    return core::BuildFilterText(fields_, allRowValues(), limit, applicable);
}

// ---------------------------------------------------------------- saved filters

SavedFilters::SavedFilters(const QString &folder, const QString &identity)
    : folder_(folder), identity_(identity) {}

// Both tables must exist, as a filter is spread over them. The public methods ask this first and
// return an empty result when it fails.
bool SavedFilters::available() const {
    return !folder_.isEmpty() && db::Folder::tableExists(folder_, kFiltersTable) &&
           db::Folder::tableExists(folder_, kRowsTable);
}

QList<SavedFilter> SavedFilters::list() const {
    QList<SavedFilter> out;
    if (!available()) return out;
    db::Table t(folder_, kFiltersTable);
    t.open(db::OpenMode::ReadOnly);
    // The table is shared by all filter buttons; the identity picks out the filters of this one.
    t.setFilter(db::Condition::eq(ddf::Filtravimas::Identas, identity_));
    for (t.first(); !t.eof(); t.next())
        out << SavedFilter{int(t.field(ddf::Filtravimas::Id).asInteger()),
                           t.field(ddf::Filtravimas::Pavadinimas).asString(),
                           t.field(ddf::Filtravimas::Salyga1).asString(),
                           t.field(ddf::Filtravimas::Raides).asInteger() == 1,
                           t.field(ddf::Filtravimas::Pagrindinis).asInteger() == 1};
    return out;
}

QList<FilterRowValues> SavedFilters::rows(int id) const {
    QList<FilterRowValues> out;
    if (!available()) return out;
    db::Table t(folder_, kRowsTable);
    t.open(db::OpenMode::ReadOnly);
    t.setFilter(db::Condition::eq(ddf::FiltravimasDetal::FiltravimasId, id));
    for (t.first(); !t.eof(); t.next())
        out << FilterRowValues{int(t.field(ddf::FiltravimasDetal::Laukas).asInteger()),
                             int(t.field(ddf::FiltravimasDetal::Salyga).asInteger()),
                             t.field(ddf::FiltravimasDetal::Reiksme).asString(),
                             int(t.field(ddf::FiltravimasDetal::Jungtis).asInteger())};
    return out;
}

// Only adds rows: an update must delete the old ones first. It opens its table without asking
// available(), so the callers check that and run it within their transaction. Rows without a field
// or value are not stored.
void SavedFilters::writeRows(int id, const QList<FilterRowValues> &rows) {
    db::Table t(folder_, kRowsTable);
    t.open();
    for (const FilterRowValues &r : rows) {
        if (r.field < 0 || r.value.trimmed().isEmpty()) continue;
        t.insert();
        t.field(ddf::FiltravimasDetal::FiltravimasId).setAsInteger(id);
        t.field(ddf::FiltravimasDetal::Laukas).setAsInteger(r.field);
        t.field(ddf::FiltravimasDetal::Salyga).setAsInteger(r.condition);
        t.field(ddf::FiltravimasDetal::Reiksme).setAsString(r.value.left(255));
        t.field(ddf::FiltravimasDetal::Jungtis).setAsInteger(r.connective);
        t.post();
    }
}

// Returns the new id, or 0 when nothing was saved.
int SavedFilters::saveNew(const QString &name, const QString &text, bool caseSensitive,
                          const QList<FilterRowValues> &rows) {
    if (!available()) return 0;
    int id = 0;
    const bool saved = commitOrReport([&] {
        db::Query q(folder_);
        q.exec(QStringLiteral("SELECT max(%1) AS id FROM %2")
                   .arg(ddf::Filtravimas::Id, db::Folder::sqlName(folder_, kFiltersTable)));
        // Ids are numbered across the filters of all identities: if the highest is 7, the new
        // filter gets 8.
        id = int(q.asInteger(QStringLiteral("id"))) + 1;
        q.close();
        // Read before the insert, since afterwards the list would hold the new filter too. The
        // first filter of an identity becomes its main one.
        const bool first = list().isEmpty();
        db::Table t(folder_, kFiltersTable);
        t.open();
        t.insert();
        t.field(ddf::Filtravimas::Id).setAsInteger(id);
        t.field(ddf::Filtravimas::Identas).setAsString(identity_);
        t.field(ddf::Filtravimas::Pavadinimas).setAsString(name);
        t.field(ddf::Filtravimas::Salyga1).setAsString(text);
        t.field(ddf::Filtravimas::Raides).setAsInteger(caseSensitive ? 1 : 0);
        if (first) t.field(ddf::Filtravimas::Pagrindinis).setAsInteger(1);
        t.post();
        writeRows(id, rows);
        return true;
    });
    // The id is set before the writing is done, so after a failure it must not be handed out.
    return saved ? id : 0;
}

// Identity and main mark are left as they are. The condition rows are not compared with the old
// ones but replaced as a whole, in the same transaction as the header.
bool SavedFilters::update(int id, const QString &name, const QString &text, bool caseSensitive,
                          const QList<FilterRowValues> &rows) {
    if (!available()) return false;
    return commitOrReport([&] {
        db::Table t(folder_, kFiltersTable);
        t.open();
        // Looked up before any write, so a filter that is no longer there ends the update with
        // nothing changed.
        if (!t.locate({ddf::Filtravimas::Id}, {id})) return false;
        t.edit();
        t.field(ddf::Filtravimas::Pavadinimas).setAsString(name);
        t.field(ddf::Filtravimas::Salyga1).setAsString(text);
        t.field(ddf::Filtravimas::Raides).setAsInteger(caseSensitive ? 1 : 0);
        t.post();
        deleteWhere(folder_, kRowsTable, ddf::FiltravimasDetal::FiltravimasId, id);
        writeRows(id, rows);
        return true;
    });
}

// Condition rows and header go in one transaction, so that no rows are left behind without their
// filter. No other filter is made main in place of a removed one.
bool SavedFilters::remove(int id) {
    if (!available()) return false;
    return commitOrReport([&] {
        deleteWhere(folder_, kRowsTable, ddf::FiltravimasDetal::FiltravimasId, id);
        deleteWhere(folder_, kFiltersTable, ddf::Filtravimas::Id, id);
        return true;
    });
}

// Goes through all filters of this identity, marking the given one and clearing the mark of the
// others, so that one main filter remains. The transaction keeps the old marks if a step fails.
bool SavedFilters::makeMain(int id) {
    if (!available()) return false;
    return commitOrReport([&] {
        db::Table t(folder_, kFiltersTable);
        t.open();
        t.setFilter(db::Condition::eq(ddf::Filtravimas::Identas, identity_));
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            if (t.field(ddf::Filtravimas::Id).asInteger() == id)
                t.field(ddf::Filtravimas::Pagrindinis).setAsInteger(1);
            else
                t.field(ddf::Filtravimas::Pagrindinis).clear();
            t.post();
        }
        return true;
    });
}

// ---------------------------------------------------------------- window

TfFilterForm::TfFilterForm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fFilterForm"));
    setWindowTitle(QStringLiteral("Filtras"));
    setFixedSize(534, 457);
    const struct {
        const char *name;
        const char *text;
        int left;
    } headers[] = {{"Label3", "Laukas", 10},
                   {"Label4", "Sąlyga", 136},
                   {"Label5", "Reikšmė", 222},
                   {"Label6", "Jungtis", 300}};
    for (const auto &h : headers) {
        auto *l = new QLabel(QString::fromUtf8(h.text), this);
        l->setObjectName(QLatin1String(h.name));
        l->move(h.left, 6);
    }
    box_ = new TFilterBox(this);
    box_->setObjectName(QStringLiteral("FilterBox"));
    box_->setGeometry(8, 24, 365, 109);
    // A change in any row, and adding or removing rows, arrives here as one signal and rebuilds
    // the shown text.
    connect(box_, &TFilterBox::textChanged, this, [this] { ShowFilterText(); });

    connect(makeButton(this, "SpeedButton1", QStringLiteral("Nauja eilutė"), {384, 24, 142, 25}),
            &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    auto *remove =
        makeButton(this, "SpeedButton2", QStringLiteral("Pašalinti eilutę"), {384, 52, 142, 25});
    remove->setFocusPolicy(Qt::NoFocus);  // the focused row is the one removed
    connect(remove, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(makeButton(this, "SpeedButton3", QStringLiteral("Išvalyti"), {384, 80, 142, 25}),
            &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(makeButton(this, "SBFilter", QStringLiteral("Filtruoti"), {384, 108, 142, 25}),
            &QPushButton::clicked, this, [this] { SBFilterClick(); });
    connect(makeButton(this, "SBCancel", QStringLiteral("Atsisakyti"), {384, 136, 142, 25}),
            &QPushButton::clicked, this, [this] { SBCancelClick(); });
    makeButton(this, "SBHelp", QStringLiteral("Pagalba"), {384, 164, 142, 25})->hide();

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    // Read-only because the filter is made from the rows; a text edited here would have no effect
    // on it.
    memo_->setReadOnly(true);
    memo_->setGeometry(8, 140, 365, 56);
    caseBox_ = new QCheckBox(QStringLiteral("Išskirti didžiąsias ir mažąsias raides"), this);
    caseBox_->setObjectName(QStringLiteral("CheckBox1"));
    caseBox_->setGeometry(8, 202, 365, 20);

    grid_ = new QTableWidget(0, 3, this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setGeometry(8, 228, 518, 140);
    grid_->setHorizontalHeaderLabels({QStringLiteral(" Pavadinimas "), QStringLiteral(" Sąlyga "),
                                      QStringLiteral(" Pagrindinis ")});
    grid_->setColumnWidth(0, 70);
    grid_->setColumnWidth(1, 338);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    // Moving between cells of one row does not load it again, which would discard what the user
    // changed in the box. MakingMain holds loading back while code, not the user, moves the
    // selection.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int prev, int) {
        if (row != prev && !MakingMain) loadCurrent();  // Table1AfterScroll
    });
    auto *nameLabel = new QLabel(QStringLiteral("Filtro pavadinimas"), this);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    nameLabel->move(8, 374);
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("Edit1"));
    nameEdit_->setMaxLength(100);
    nameEdit_->setGeometry(8, 390, 365, 21);
    connect(makeButton(this, "SpeedButton4", QStringLiteral("Išsaugoti"), {8, 420, 100, 25}),
            &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(makeButton(this, "SpeedButton7", QStringLiteral("Išsaugoti kaip naują"),
                       {112, 420, 140, 25}),
            &QPushButton::clicked, this, [this] { SpeedButton7Click(); });
    connect(makeButton(this, "SpeedButton5", QStringLiteral("Pašalinti"), {256, 420, 100, 25}),
            &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(
        makeButton(this, "Button1", QStringLiteral("Padaryti pagrindiniu"), {360, 420, 166, 25}),
        &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TfFilterForm::ShowFilterText() {
    memo_->setPlainText(box_->BuildFilterText(255, nullptr));
}

void TfFilterForm::SpeedButton1Click() {
    box_->AddRow();
}
void TfFilterForm::SpeedButton2Click() {
    box_->RemoveRow();
}
void TfFilterForm::SpeedButton3Click() {
    box_->ClearRows();
}
void TfFilterForm::SBCancelClick() {
    reject();
}

// The condition is built before the table is touched. On an engine error the user is told and the
// dialog stays open, so the rows can be corrected.
void TfFilterForm::SBFilterClick() {
    db::Table *t = box_->DBDataSet();
    if (!t) return;
    try {
        const db::Condition expr = BuildFilterCondition(t->def(), box_->FilterFields(),
                                                        box_->allRowValues(), caseBox_->isChecked());
        const db::Condition &prior = box_->PriorFilter();
        // A filter the table had beforehand keeps its effect: the user's condition only narrows it
        // further.
        if (!expr.isEmpty())
            t->setFilter(prior.isEmpty() ? expr : db::Condition::all({prior, expr}));
        else
            t->setFilter(db::Condition());
        // The button shows whether a filter is on, and its signal tells the window that the
        // table's rows may have changed.
        if (filterButton) {
            filterButton->SetFiltered(!expr.isEmpty());
            emit filterButton->filterChanged();
        }
    } catch (const db::DbError &) {
        prompter().message(MessageKind::Error, QStringLiteral("Klaida"),
                           QStringLiteral("Filtras yra neteisingas."));
        return;
    }
    accept();
}

// Made on first use, with the folder and identity valid at that time. A later change of either has
// no effect until store_ is reset.
SavedFilters *TfFilterForm::store() {
    if (!store_) {
        const QString folder =
            savedFilterFolder.isEmpty() ? session().dataFolder : savedFilterFolder;
        store_ = std::make_unique<SavedFilters>(folder, FilterIdentity);
    }
    return store_.get();
}

// Gives 0 when no row is selected; callers take that as nothing to do.
int TfFilterForm::currentSavedFilter() const {
    const int r = grid_->currentRow();
    return r >= 0 && r < saved_.size() ? saved_[r].id : 0;
}

// An id that is not in the list leaves the selection alone. Selecting another row loads its
// conditions through the grid's signal.
void TfFilterForm::selectSavedFilter(int id) {
    for (int i = 0; i < saved_.size(); ++i)
        if (saved_[i].id == id) grid_->setCurrentCell(i, 0);
}

// Selects the given filter, or the first one if the id is not found, but does not load its rows
// into the box; a caller that wants them calls loadCurrent() afterwards.
void TfFilterForm::reloadSaved(int selectId) {
    const bool making = MakingMain;
    MakingMain = true;  // no loading of rows while the grid is refilled
    saved_ = store()->list();
    grid_->setRowCount(0);
    grid_->setRowCount(saved_.size());
    int current = -1;
    for (int i = 0; i < saved_.size(); ++i) {
        grid_->setItem(i, 0, new QTableWidgetItem(saved_[i].name));
        grid_->setItem(i, 1, new QTableWidgetItem(saved_[i].text));
        grid_->setItem(i, 2,
                       new QTableWidgetItem(saved_[i].main ? QStringLiteral("1") : QString()));
        if (saved_[i].id == selectId) current = i;
    }
    if (current < 0 && !saved_.isEmpty()) current = 0;
    grid_->setCurrentCell(current, 0);
    // The former value is put back, not false, because Button1Click calls this with the flag
    // already set.
    MakingMain = making;
}

// Replaces the rows in the box with those of the selected saved filter, along with name and case
// setting. Without a selection the box keeps what the user entered.
void TfFilterForm::loadCurrent() {
    const int id = currentSavedFilter();
    if (!id) return;
    box_->ClearRows();
    for (const FilterRowValues &r : store()->rows(id)) box_->AddRow()->setRowValues(r);
    const SavedFilter &f = saved_[grid_->currentRow()];
    nameEdit_->setText(f.name);
    caseBox_->setChecked(f.caseSensitive);
}

void TfFilterForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Loading happens at the first showing only; when the dialog is opened again, the rows are as
    // the user left them.
    if (!opened_) {
        opened_ = true;
        if (filterButton) FilterIdentity = filterButton->identity();
        // The store keeps the identity it was made with, so one made before the line above must be
        // dropped.
        store_.reset();
        int mainId = 0;
        for (const SavedFilter &f : store()->list())
            if (f.main && !mainId) mainId = f.id;
        reloadSaved(mainId);
        loadCurrent();
    }
    if (saved_.isEmpty()) SpeedButton1Click();
}

void TfFilterForm::SpeedButton7Click() {
    const QString name = filterName(nameEdit_);
    if (name.isEmpty()) return;
    // The shown text and the rows are saved together. If saving fails, the id is 0 and the
    // selection stays on the present filter.
    const int id =
        store()->saveNew(name, memo_->toPlainText(), caseBox_->isChecked(), box_->allRowValues());
    reloadSaved(id ? id : currentSavedFilter());
}

// Overwrites the selected filter; while there is none at all, it saves a new one instead.
void TfFilterForm::SpeedButton4Click() {
    if (saved_.isEmpty()) {
        SpeedButton7Click();
        return;
    }
    const QString name = filterName(nameEdit_);
    if (name.isEmpty()) return;
    const int id = currentSavedFilter();
    store()->update(id, name, memo_->toPlainText(), caseBox_->isChecked(), box_->allRowValues());
    reloadSaved(id);
}

void TfFilterForm::SpeedButton5Click() {
    const int id = currentSavedFilter();
    if (!id) return;
    store()->remove(id);
    // No saved filter is meant by 0, so the first remaining one gets selected.
    reloadSaved(0);
}

void TfFilterForm::Button1Click() {
    const int id = currentSavedFilter();
    if (!id) return;
    // The grid is refilled to show the new mark, but the rows in the box must stay as they are, so
    // loading is held back. Painting is off meanwhile to avoid flicker.
    MakingMain = true;
    grid_->setUpdatesEnabled(false);
    store()->makeMain(id);
    reloadSaved(id);
    grid_->setUpdatesEnabled(true);
    MakingMain = false;
}

// ---------------------------------------------------------------- button

TFilterButton::TFilterButton(QWidget *parent) : QToolButton(parent) {
    setToolTip(QStringLiteral("Filtras"));
    setCheckable(true);
    connect(this, &QToolButton::clicked, this, [this] { Click(); });
}

TFilterButton::~TFilterButton() {
    if (form_) form_->deleteLater();  // it points at this button and at the window's table
}

// A dialog that exists already is given the new table too, and with it takes over that table's
// present filter as the prior one.
void TFilterButton::SetDBDataSet(db::Table *table, const QList<FilterField> &fields) {
    dataSet_ = table;
    fields_ = fields;
    if (form_) form_->filterBox()->SetDBDataSet(table, fields);
}

// setChecked() does not send clicked, so marking the button does not open the dialog.
void TFilterButton::SetFiltered(bool on) {
    filtered_ = on;
    setChecked(on);
}

// Climbs to the form that holds the button, stopping at a window or just below an MDI sub-window.
// A button "FilterButton1" on a form "fList" gives "fList.FilterButton1". Saved filters are found
// by this text, so renaming either object cuts them off.
QString TFilterButton::identity() const {
    const QWidget *w = this;
    while (w->parentWidget() && !w->isWindow() &&
           !qobject_cast<const QMdiSubWindow *>(w->parentWidget()))
        w = w->parentWidget();
    return w->objectName() + QLatin1Char('.') + objectName();
}

// The right button switches the filter off and is not passed on, so it does not press the button.
void TFilterButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton) {
        FilterButtonMouseDown();
        return;
    }
    QToolButton::mousePressEvent(event);
}

// Puts back the filter the table had before the user's one. The dialog keeps its rows, so the same
// filter can be applied again from there.
void TFilterButton::FilterButtonMouseDown() {
    if (!form_ || !filtered_ || !dataSet_) return;
    dataSet_->setFilter(form_->filterBox()->PriorFilter());
    SetFiltered(false);
    emit filterChanged();
}

void TFilterButton::Click() {
    if (!dataSet_ || !dataSet_->isOpen()) return;
    if (!form_) {
        // Made at the first click and kept for later ones. It has no parent, so the destructor of
        // the button has to free it.
        form_ = new TfFilterForm;
        // This must come before the first row is added, because the row fills its field list from
        // the box. It also records the table's filter before the dialog can change it.
        form_->filterBox()->SetDBDataSet(dataSet_, fields_);
        form_->SpeedButton1Click();
        form_->filterButton = this;
    }
    // From an MDI sub-window or a stay-on-top window the dialog opens beside the list and control
    // returns at once; elsewhere exec() waits until it is closed.
    if (IsNonModalOwner(this))
        form_->show();
    else
        form_->exec();
}

}  // namespace core
