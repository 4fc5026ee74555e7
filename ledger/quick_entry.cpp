/*
 * Holds a grid in which each row is a simple debit and credit operation, and posts the rows to the
 * ledger in one transaction. Each accepted edit goes into rows_ and is mirrored at once to a table
 * in the work folder. The date and the comment are shared by all rows. post() checks the closing
 * date and the codes, writes the rows that need it through posting_, and only after the commit
 * stores the numbers and a snapshot of what was posted. rowNeedsPosting() compares against that
 * snapshot, which lets a posted row be changed and posted again under its number.
 */
#include "ledger/quick_entry.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/ledger/closing_date.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/numbering.h"
#include "documents/stored_codes.h"
#include "ledger/operation_numbers.h"
#include "ledger/work_copy.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook.h"


#include <cmath>

namespace ledger {

namespace {

// The field name serves both as the column of the work table and as the place reported for an
// unknown code.
struct QuickColumnInfo {
    const char *field;
    const char *title;
    int pickKind;
};

// Pick-list kinds: 4 accounts, 16 departments, 22 projects, 23 objects.
const QuickColumnInfo kQuickColumns[QuickEntryModel::ColumnCount] = {
    {"Dokumentas", "Dokumentas", 0},         {"Bsask", "Deb.sąsk.", 4},
    {"Ksask", "Kred.sąsk.", 4},              {"DPkodas", "Deb.padal.", 16},
    {"KPkodas", "Kred.padal.", 16},          {"DProjektas", "Deb.projektas", 22},
    {"KProjektas", "Kred.projektas", 22},    {"DObjektas", "Deb.objektas", 23},
    {"KObjektas", "Kred.objektas", 23},      {"Suma", "Suma", 0},
};

// These lengths size the fields of the work table and also limit the typed text in setText(), so
// the two cannot drift apart.
constexpr int kQuickDocumentLength = 15;
constexpr int kQuickAccountLength = 10;
// Amounts up to this are no amount: such a new row is not posted.
constexpr double kQuickNoAmount = 0.009;

// Relies on the six code columns standing together in the enum, from DPkodas to KObjektas.
bool quickIsCode(int column) { return column >= QuickEntryModel::DPkodas && column <= QuickEntryModel::KObjektas; }

bool quickBlank(const QVariant &v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// A code cell's text: none for an empty cell or 0.
QString quickCodeText(const QVariant &v) { return v.isNull() || v.toInt() == 0 ? QString() : QString::number(v.toInt()); }

// The names must equal those in kQuickColumns, since storeRow() finds the fields through
// fieldName(). Numeris has no grid column; it keeps the ledger number of a posted row.
db::TableDef quickWorkTableDef() {
    using db::FieldType;
    db::TableDef def;
    def.fields = {
        {QStringLiteral("Nr"), FieldType::AutoInc, 0, false},
        {QStringLiteral("Dokumentas"), FieldType::Alpha, kQuickDocumentLength, false},
        {QStringLiteral("Bsask"), FieldType::Alpha, kQuickAccountLength, false},
        {QStringLiteral("Ksask"), FieldType::Alpha, kQuickAccountLength, false},
        {QStringLiteral("DPkodas"), FieldType::Short, 0, false},
        {QStringLiteral("KPkodas"), FieldType::Short, 0, false},
        {QStringLiteral("DProjektas"), FieldType::Short, 0, false},
        {QStringLiteral("KProjektas"), FieldType::Short, 0, false},
        {QStringLiteral("DObjektas"), FieldType::Short, 0, false},
        {QStringLiteral("KObjektas"), FieldType::Short, 0, false},
        {QStringLiteral("Suma"), FieldType::Number, 0, false},
        {QStringLiteral("Numeris"), FieldType::Integer, 0, false},
    };
    return def;
}

// The text a DbError of the one posting path carries is shown as it is.
bool quickShowsOwnText(const db::DbError &e) {
    return e.message() == QString::fromUtf8(core::kOperationGoneMessage) ||
           e.message() == QString::fromUtf8(core::kRecordLockedMessage);
}

}  // namespace

QString QuickEntryModel::fieldName(int column) {
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(kQuickColumns[column].field) : QString();
}

QString QuickEntryModel::title(int column) {
    return column >= 0 && column < ColumnCount ? QString::fromUtf8(kQuickColumns[column].title) : QString();
}

// 0 means the column has no pick list, which is also the answer for a column out of range.
int QuickEntryModel::pickKind(int column) {
    return column >= 0 && column < ColumnCount ? kQuickColumns[column].pickKind : 0;
}

QuickEntryModel::QuickEntryModel(const QString &dataFolder, const QString &workFolder, QObject *parent)
    : QAbstractTableModel(parent),
      dataFolder_(dataFolder),
      workFolder_(workFolder),
      posting_(dataFolder),
      date_(defaultDate()) {
    workTable_ = freeWorkTableName(workFolder_, QStringLiteral("NewOperac"));
    db::Folder::createTable(workFolder_, workTable_, quickWorkTableDef());
    work_ = std::make_unique<db::Table>(workFolder_, workTable_);
    work_->open();
}

QuickEntryModel::~QuickEntryModel() {
    // The table stays in the work folder; the shared clean-up removes it.
    if (work_) work_->close();
    closeLookupTables();
}

// Takes the earlier of today and the company's limit, or today when no limit is set. With a limit
// of 2024.03.31 and today 2024.05.10 the date is 2024.03.31. The dates are compared as text, which
// depends on both having the same year-first layout.
QString QuickEntryModel::defaultDate() {
    const QString todayText = db::dateToText(core::today());
    const QString upper = core::companySettings().TIK_DATA_E2.trimmed();
    return !upper.isEmpty() && upper <= todayText ? upper : todayText;
}

// A new date or comment makes every posted row differ from its snapshot, so the next post()
// rewrites all of them.
void QuickEntryModel::setDateText(const QString &text) { date_ = text.trimmed(); }

void QuickEntryModel::setComment(const QString &text) { comment_ = text; }

// The row exists only in memory until its first accepted setText() stores it in the work table.
int QuickEntryModel::appendRow() {
    const int row = int(rows_.size());
    beginInsertRows(QModelIndex(), row, row);
    rows_.push_back(Row());
    endInsertRows();
    return row;
}

// All edits pass through here. A refused text returns false before anything is assigned, so the
// cell keeps its old value. Blank text empties the cell.
bool QuickEntryModel::setText(int row, int column, const QString &text) {
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= ColumnCount) return false;
    const QString t = text.trimmed();
    QVariant v;
    if (!t.isEmpty()) {
        if (column == Suma) {
            double d = 0;
            // parseGridNumber() alone is not enough: an infinite or undefined value has to be kept
            // out of the ledger sums too.
            if (!core::parseGridNumber(t, &d) || !std::isfinite(d)) {
                core::ShowTranslatedException(core::ConvertError("Suma"));
                return false;
            }
            v = d;
        } else if (quickIsCode(column)) {
            bool ok = false;
            const int n = t.toInt(&ok);
            // Short integer fields.
            if (!ok || n < -32768 || n > 32767) {
                core::ShowTranslatedException(core::ConvertError(fieldName(column).toStdString()));
                return false;
            }
            // 0 is no code: the cell holds none.
            if (n != 0) v = n;
        } else {
            const int limit = column == Dokumentas ? kQuickDocumentLength : kQuickAccountLength;
            // The document text keeps its outer spaces, while an account is trimmed. A text over
            // the limit is cut with a warning and still accepted.
            QString s = column == Dokumentas ? text : t;
            if (s.size() > limit) {
                core::TruncateWithWarning(s, limit);
                s = s.left(limit);
            }
            v = s;
        }
    }
    rows_[size_t(row)].values[size_t(column)] = v;
    // storeRow() reads the row from rows_, so the value has to be assigned before this call.
    storeRow(row);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    return true;
}

QVariant QuickEntryModel::value(int row, int column) const {
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= ColumnCount) return QVariant();
    return rows_[size_t(row)].values[size_t(column)];
}

int QuickEntryModel::number(int row) const {
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].number : 0;
}

bool QuickEntryModel::isBlank(int row) const {
    if (row < 0 || row >= int(rows_.size())) return false;
    const Row &r = rows_[size_t(row)];
    // A posted row is never blank, even with all its cells emptied. Otherwise post() would drop it
    // from the grid and its operation would stay in the ledger unchanged.
    if (r.number != 0) return false;
    for (const QVariant &v : r.values)
        if (!quickBlank(v)) return false;
    return true;
}

// Takes the row out of the work table and the grid only; the ledger is not touched.
void QuickEntryModel::removeRow(int row) {
    if (row < 0 || row >= int(rows_.size())) return;
    const qint64 stored = rows_[size_t(row)].stored;
    // A stored value of 0 means the row was never written to the work table, so there is no record
    // to remove.
    if (stored != 0 && work_->gotoBookmark(db::Bookmark{stored})) work_->remove();
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void QuickEntryModel::storeRow(int row) {
    Row &r = rows_[size_t(row)];
    // Edits the row's record when it has one that can still be found, and inserts a new one
    // otherwise.
    db::EditGuard guard(*work_, r.stored != 0 && work_->gotoBookmark(db::Bookmark{r.stored})
                                    ? db::EditGuard::Start::Edit
                                    : db::EditGuard::Start::Insert);
    for (int c = 0; c < ColumnCount; ++c) work_->field(fieldName(c)).setValue(r.values[size_t(c)]);
    // A row without a ledger number stores an empty field, not 0.
    work_->field(QStringLiteral("Numeris")).setValue(r.number ? QVariant(r.number) : QVariant());
    guard.post();
    // Read after the post, because an inserted record has its row id only then. The next
    // storeRow() or removeRow() finds the record by it.
    r.stored = work_->bookmark().rid;
}

// The table object is closed while its table is emptied and opened again because later storeRow()
// calls write through it.
void QuickEntryModel::emptyWorkTable() {
    work_->close();
    db::Folder::emptyTable(workFolder_, workTable_);
    work_->open();
}

// A row with a number needs posting when its cells, the date or the comment differ from the last
// posted state. A new row needs it only for its amount: 0.01 and -5 count, 0.005 does not. A new
// row with accounts but no amount is skipped by post() and stays in the grid.
bool QuickEntryModel::rowNeedsPosting(int row) const {
    if (row < 0 || row >= int(rows_.size())) return false;
    const Row &r = rows_[size_t(row)];
    if (r.number != 0)
        return r.values != r.postedValues || r.postedDate != date_ || r.postedComment != comment_;
    return std::fabs(r.values[Suma].toDouble()) > kQuickNoAmount;
}

bool QuickEntryModel::isModified() const {
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rowNeedsPosting(i)) return true;
    return false;
}

// Collects the codes of all rows, including those that need no posting. Each code carries its
// field name and row, from which codesKnown() finds the cell again.
documents::StoredCodes QuickEntryModel::storedCodes() const {
    documents::StoredCodes codes;
    for (int row = 0; row < int(rows_.size()); ++row) {
        const Values &v = rows_[size_t(row)].values;
        for (int c : {Bsask, Ksask})
            codes.addAccount(v[size_t(c)].toString(), {fieldName(c), row});
        for (int c : {DPkodas, KPkodas, DProjektas, KProjektas, DObjektas, KObjektas}) {
            if (v[size_t(c)].isNull()) continue;
            // The kind follows from the enum order, in which the department pair comes before the
            // project pair and the object pair comes last.
            const documents::CodeKind kind = c <= KPkodas     ? documents::CodeKind::Department
                                             : c <= KProjektas ? documents::CodeKind::Project
                                                               : documents::CodeKind::Object;
            codes.add(kind, v[size_t(c)].toInt(), {fieldName(c), row});
        }
    }
    return codes;
}

// Returns true when nothing is unknown. Otherwise it records the failed cell and shows the
// messages of that row only. With unknown codes in rows 2 and 5, listed in that order, the user
// hears about row 2 and meets row 5 at the next attempt.
bool QuickEntryModel::codesKnown(const QList<documents::UnknownCode> &unknown) {
    if (unknown.isEmpty()) return true;
    // The first row with an unknown code: every one of its unknown codes is named.
    const documents::CodePlace &first = unknown.first().place;
    failedRow_ = first.line;
    failedColumn_ = Bsask;
    for (int c = 0; c < ColumnCount; ++c)
        if (fieldName(c) == first.field) failedColumn_ = c;
    const core::Answers answers = core::promptAnswers();
    for (const documents::UnknownCode &u : unknown)
        if (u.place.line == failedRow_) answers.show(u.message);
    return false;
}

// Blank rows are removed from the last to the first, so a removal does not shift the rows still to
// be visited. With no rows left there is nothing to post, and that counts as success.
bool QuickEntryModel::post() {
    failedRow_ = -1;
    failedColumn_ = Bsask;
    // A new row left empty is no row.
    for (int i = int(rows_.size()) - 1; i >= 0; --i)
        if (isBlank(i)) removeRow(i);
    if (rows_.empty()) return true;

    // The date is common to all rows, so one check covers them. It runs before any number is
    // taken.
    if (const QString closing = core::journalClosedBefore(date_); !closing.isEmpty()) {
        core::ShowErrorByCode(1, closing);
        return false;
    }
    // This first check runs outside the transaction, so the user can read the messages without a
    // transaction being open.
    const documents::StoredCodes codes = storedCodes();
    if (!codesKnown(codes.allUnknown(dataFolder_))) return false;

    // Numbers are given to the rows only once the transaction is committed.
    std::vector<std::pair<int, int>> posted;  // row, number
    try {
        db::Transaction tx;
        // The codes are checked again inside the transaction, since one may have been deleted
        // after the first check. The rollback comes before codesKnown() so that no message is
        // shown while the transaction is open.
        if (codes.firstGoneInWrite(dataFolder_)) {
            tx.rollback();
            codesKnown(codes.allUnknown(dataFolder_));
            return false;
        }
        // Asked for once; further new rows count on from it. If it gives 120 and the rows are new,
        // posted as 57, and new, they get 120, 57 and 121. Rows that need no posting use up no
        // number.
        int next = int(documents::takeNextNumber(operationNumberSeries(1, dataFolder_)));
        for (int i = 0; i < int(rows_.size()); ++i) {
            if (!rowNeedsPosting(i)) continue;
            const Row &r = rows_[size_t(i)];
            const int number = r.number != 0 ? r.number : next++;
            core::OperationHeader h;
            h.Dtip = 1;
            h.Dnum = number;
            h.Odata = date_;
            h.Rdata = date_;
            h.Koment = comment_;
            h.Dokumentas = r.values[Dokumentas].toString();
            QList<core::OperationLine> lines;
            const double sum = r.values[Suma].toDouble();
            // A changed posted row without an amount keeps its header and loses its lines.
            if (std::fabs(sum) > kQuickNoAmount) {
                // Builds one side of the operation. An amount of 150 gives two lines of 150 each:
                // the debit account with Sapoz 1 and the credit account with Sapoz 2.
                const auto line = [&](int account, int dept, int project, int object, int side) {
                    core::OperationLine l;
                    l.Bsask = r.values[size_t(account)].toString().trimmed();
                    l.Pkodas = quickCodeText(r.values[size_t(dept)]);
                    l.Sapoz = side;
                    l.Suma = sum;
                    l.Projekt = quickCodeText(r.values[size_t(project)]);
                    l.Objekt = quickCodeText(r.values[size_t(object)]);
                    l.Rdata = date_;
                    return l;
                };
                lines << line(Bsask, DPkodas, DProjektas, DObjektas, 1)
                      << line(Ksask, KPkodas, KProjektas, KObjektas, 2);
            }
            // The same call serves new and changed rows; a changed row passes its old number and
            // so replaces its own operation.
            posting_.ReplaceOperation(h, lines, core::HeaderFields::Posting);
            posted.emplace_back(i, number);
        }
        tx.commit();
    } catch (const db::DbError &e) {
        // Rolled back: nothing of this "Gerai" is in the book.
        posting_.CloseLookupTables();
        if (quickShowsOwnText(e))
            core::prompter().message(core::MessageKind::Error, core::catalogueCaption(), e.message());
        else
            core::ShowTranslatedException(e);
        // The rows keep their old numbers and snapshots, so they still count as unposted and the
        // next post() tries them all again.
        return false;
    }
    // Runs only after a successful commit. The snapshot makes a second post() without changes
    // write nothing, and storeRow() carries the number into the work table.
    for (const auto &[row, number] : posted) {
        Row &r = rows_[size_t(row)];
        r.number = number;
        r.postedValues = r.values;
        r.postedDate = date_;
        r.postedComment = comment_;
        storeRow(row);
    }
    if (!posted.empty()) emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, ColumnCount - 1));
    return true;
}

// Starts a new batch. Unposted changes are asked about first: Yes posts and goes on only if that
// succeeds, No drops them, and any other answer keeps everything. The date stays for the next
// batch, while the comment is cleared.
bool QuickEntryModel::clearForNew() {
    if (isModified()) {
        const core::Answer answer = core::AskByCode(2);
        if (answer == core::Answer::Yes) {
            if (!post()) return false;
        } else if (answer != core::Answer::No) {
            return false;
        }
    }
    beginResetModel();
    rows_.clear();
    emptyWorkTable();
    endResetModel();
    comment_.clear();
    failedRow_ = -1;
    return true;
}

bool QuickEntryModel::confirmClose() {
    if (!isModified()) return true;
    const core::Answer answer = core::AskByCode(2);
    // A failed post() returns false, which keeps the window open with the rows as typed.
    if (answer == core::Answer::Yes) return post();
    return answer == core::Answer::No;
}

void QuickEntryModel::closeLookupTables() {
    posting_.CloseLookupTables();
}

// Gives the texts of the columns before Suma in column order, so an index in the list is also the
// column number. fillSheet() relies on that. The amount is left to amount().
QStringList QuickEntryModel::printTexts(int row) const {
    QStringList out;
    for (int c = Dokumentas; c < Suma; ++c) {
        const QVariant v = value(row, c);
        out << (quickIsCode(c) ? quickCodeText(v) : v.toString());
    }
    return out;
}

double QuickEntryModel::amount(int row) const { return value(row, Suma).toDouble(); }

// Row 1 holds the company, row 2 the date and the comment, row 3 the titles, and the entries start
// in row 4. Sheet cells count from 1, hence the + 1 on each column.
void QuickEntryModel::fillSheet(excel::Sheet &sheet) const {
    sheet.setText(1, 1, core::companySettings().companyTitle);
    sheet.setText(2, 1, date_);
    sheet.setText(2, 3, comment_);
    for (int c = 0; c < ColumnCount; ++c) sheet.setText(3, c + 1, title(c));
    sheet.setText(3, ColumnCount + 1, QStringLiteral("Numeris"));
    const excel::Range titles(3, 1, 3, ColumnCount + 1);
    sheet.setVerticalAlignment(titles, excel::VerticalAlignment::Center);
    sheet.setRowHeight(3, 25);
    sheet.setBorders(titles, excel::AllEdges);
    sheet.setBold(excel::Range(1, 1, 3, ColumnCount + 1));
    for (int i = 0; i < int(rows_.size()); ++i) {
        const int row = 4 + i;
        // The leading apostrophe makes Excel keep a value as text; without it an account such as
        // "0012" would turn into the number 12.
        const QStringList texts = printTexts(i);
        for (int c = 0; c < texts.size(); ++c)
            if (!texts.at(c).isEmpty()) sheet.setValue(row, c + 1, QLatin1Char('\'') + texts.at(c));
        const QVariant sum = value(i, Suma);
        // An amount never typed leaves its cell empty, while a typed 0 is written as 0.00.
        if (!sum.isNull()) {
            sheet.setNumber(row, Suma + 1, sum.toDouble());
            sheet.setNumberFormat(excel::Range(row, Suma + 1), QStringLiteral("0.00"));
        }
        // Only posted rows show a number; 0 means the row has none yet.
        if (number(i) != 0) sheet.setNumber(row, ColumnCount + 1, number(i));
    }
    sheet.setColumnWidth(excel::Range(QStringLiteral("A:K")), 10);
}

QString QuickEntryModel::exportToExcel() const {
    excel::Workbook book = core::StartExcel(QStringLiteral("Operacijų įvedimas"));
    fillSheet(book.activeSheet());
    return core::FinishExcel(book, QStringLiteral("OperVedim"));
}

// The model is a flat table, so a valid parent, which would be a cell, has no rows beneath it.
int QuickEntryModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int QuickEntryModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Display and editing get the same text. An amount has two decimals, so 12.5 shows as "12.50", and
// an empty cell gives an empty text.
QVariant QuickEntryModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
    const QVariant v = value(index.row(), index.column());
    if (v.isNull()) return QString();
    if (index.column() == Suma) return QString::number(v.toDouble(), 'f', 2);
    return v.toString();
}

// Goes through setText(), so an edit in the view meets the same checks and reaches the work table
// in the same way.
bool QuickEntryModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    return setText(index.row(), index.column(), value.toString());
}

QVariant QuickEntryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Horizontal) return title(section);
    // Rows are numbered from 1 for the user.
    return section + 1;
}

Qt::ItemFlags QuickEntryModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// Rows can be added only at the end. They start blank and, as with appendRow(), reach the work
// table with their first accepted text.
bool QuickEntryModel::insertRows(int row, int count, const QModelIndex &parent) {
    if (parent.isValid() || row != int(rows_.size()) || count <= 0) return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    rows_.resize(rows_.size() + size_t(count));
    endInsertRows();
    return true;
}

}  // namespace ledger
