/*
 * Edits one income definition as a Qt table model: a code and a name from one table, and dated
 * formula columns from a second. An inner ID joins the two, so the code can change without
 * touching that link. Edits stay in memory and are compared with a saved copy to tell whether
 * something is pending. Issaugoti writes both tables in one transaction and then renews that copy;
 * Naujas first lets resolvePending save or drop the edits. Messages and questions go through the
 * Answers object the caller passes in.
 */
#include "contracts/income_definitions.h"

#include "core/asks.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace contracts {

namespace {

namespace D = ddf::sutpaj1;
namespace C = ddf::sutpaj2;

QString rn(const char *s) { return QString::fromLatin1(s); }

const char kDuplicate[] = "Nepavyko išsaugoti. Toku kodu apibrežimas jau yra.";
const char kPeriodOrder[] = "Data \"Nuo\" turi būti  mažesnė arba lygi datai \"Iki\".";
const char kChanged[] = "Apibrėžimas buvo pakeistas. Ar išsaugoti pakeitimus?";
const char kDeleteQuestion[] = "Ar pašalinti šį apibrėžimą?";

// The 14th counts as the month's middle in February, the 15th elsewhere.
int middleDay(const QDate &d) { return d.month() == 2 ? 14 : 15; }

// An invalid date stands for an open end of the period and is stored as null.
QVariant dateValue(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

// The highest value of the field in the order of its index; 0 in an empty table.
int lastOf(db::Table &t, const char *field) {
    // The cursor stays in this field's order afterwards, so a caller that goes on using it has to
    // set the order again, as Issaugoti does.
    t.setIndexFields(rn(field));
    t.last();
    return t.eof() && t.bof() ? 0 : int(t.field(rn(field)).asInteger());
}

}  // namespace

// Character code 64 lies just before A, so 1 gives A and 26 gives Z; other numbers give an empty
// string.
QString incomeColumnLetter(int eilNr) { return eilNr >= 1 && eilNr <= 26 ? QString(QChar(64 + eilNr)) : QString(); }

// Rounds to the nearer month start: 14 March gives 1 March, 15 March gives 1 April, and 14
// February already gives 1 March. A date in late December moves to 1 January of the next year. The
// first of a month stays as it is, so entering a rounded date again changes nothing.
QDate incomePeriodStart(const QDate &typed) {
    if (!typed.isValid()) return typed;
    const QDate first(typed.year(), typed.month(), 1);
    return typed.day() >= middleDay(typed) ? first.addMonths(1) : first;
}

// Rounds to a month end: 14 March gives the last day of February, 15 March gives 31 March.
// Stepping one day back from the first of a month takes care of month lengths and leap years.
QDate incomePeriodEnd(const QDate &typed) {
    if (!typed.isValid()) return typed;
    const QDate first(typed.year(), typed.month(), 1);
    return typed.day() < middleDay(typed) ? first.addDays(-1) : first.addMonths(1).addDays(-1);
}

IncomeDefinitionModel::IncomeDefinitionModel(const QString &dataFolder, QObject *parent)
    : QAbstractTableModel(parent), folder_(dataFolder) {}

// With exact set, only the given code will do, and a missing one leaves the model empty with
// stored_ false. Otherwise a neighbouring definition is accepted, so stored_ stays false only when
// the table is empty. openDefinition and Pasalinti rely on that.
void IncomeDefinitionModel::load(int kodas, bool exact) {
    beginResetModel();
    columns_.clear();
    storedKodas_ = 0;
    stored_ = false;
    id_ = 0;
    kodas_.clear();
    pavadinimas_.clear();
    db::Table defs(folder_, rn(D::table_));
    defs.open(db::OpenMode::ReadOnly);
    defs.setIndex(QString());
    bool found = !defs.isEmpty();
    if (found) {
        defs.findNearest({kodas});
        // Past the end there is no higher code, so the highest one is taken: with codes 1, 3 and
        // 7, asking for 9 opens 7.
        if (defs.eof()) defs.last();
        if (exact && !defs.keyMatches({kodas})) found = false;
    }
    if (found) {
        stored_ = true;
        storedKodas_ = int(defs.field(rn(D::Kodas)).asInteger());
        id_ = int(defs.field(rn(D::ID)).asInteger());
        kodas_ = QString::number(storedKodas_);
        pavadinimas_ = defs.field(rn(D::Pavadinimas)).asString();
        db::Table cols(folder_, rn(C::table_));
        cols.open(db::OpenMode::ReadOnly);
        // The columns are tied to the inner ID, not to the code. Their order here becomes their
        // row and letter; EilNr itself is not kept, since saving numbers them anew.
        cols.setRange({id_}, {id_});
        for (cols.first(); !cols.eof(); cols.next()) {
            IncomeColumn c;
            c.Pavadinimas = cols.field(rn(C::Pavadinimas)).asString();
            c.DataNuo = cols.field(rn(C::DataNuo)).asDate();
            c.DataIki = cols.field(rn(C::DataIki)).asDate();
            c.Formule = cols.field(rn(C::Formule)).asString();
            columns_ << c;
        }
    }
    endResetModel();
    markClean();
    failedRow_ = -1;
}

void IncomeDefinitionModel::markClean() {
    savedKodas_ = kodas_;
    savedPavadinimas_ = pavadinimas_;
    savedColumns_ = columns_;
}

void IncomeDefinitionModel::openDefinition(int kodas) {
    closeWanted_ = false;
    load(kodas, false);
    // Nothing was found although any neighbour would have done, so the table is empty and a first
    // definition is begun.
    if (!stored_) newDefinition();
}

void IncomeDefinitionModel::newDefinition() {
    db::Table defs(folder_, rn(D::table_));
    defs.open(db::OpenMode::ReadOnly);
    // The code is only a proposal, read outside any transaction. If another station stores it
    // first, saving reports the duplicate and the user can pick another.
    const int last = lastOf(defs, D::Kodas);
    beginResetModel();
    columns_.clear();
    stored_ = false;
    storedKodas_ = 0;
    id_ = 0;
    pavadinimas_.clear();
    endResetModel();
    // Untouched it asks nothing at close; "Gerai" still stores it.
    kodas_ = QString::number(last + 1);
    markClean();
    failedRow_ = -1;
    closeWanted_ = false;
}

// Compares contents and not the fact of editing, so a change that is typed back no longer counts.
// A new definition is unmodified too until something is entered.
bool IncomeDefinitionModel::isModified() const {
    return kodas_ != savedKodas_ || pavadinimas_ != savedPavadinimas_ || columns_ != savedColumns_;
}

// Keeps the code as normalised text, so 007 becomes 7 and does not look like a change from a
// stored 7. Numbers must fit a signed 16-bit field; on a refusal the old code stays. A blank code
// is accepted here and refused only by Issaugoti.
bool IncomeDefinitionModel::setKodasText(const QString &text, const core::Answers &answers) {
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        bool ok = false;
        const int v = t.toInt(&ok);
        if (!ok || v < -32768 || v > 32767) {
            answers.show(core::Ask::failure(core::ConvertError("Kodas")));
            return false;
        }
        kodas_ = QString::number(v);
    } else {
        kodas_.clear();
    }
    return true;
}

void IncomeDefinitionModel::setPavadinimas(const QString &text) { pavadinimas_ = text.left(40); }

bool IncomeDefinitionModel::addColumn() {
    if (columns_.size() >= kIncomeColumnsMax) return false;
    beginInsertRows(QModelIndex(), int(columns_.size()), int(columns_.size()));
    columns_ << IncomeColumn();
    endInsertRows();
    return true;
}

bool IncomeDefinitionModel::deleteColumn(int row) {
    if (row < 0 || row >= columns_.size()) return false;
    beginRemoveRows(QModelIndex(), row, row);
    columns_.removeAt(row);
    endRemoveRows();
    // The letters of the later columns moved up.
    if (row < columns_.size()) emit dataChanged(index(row, ColLetter), index(int(columns_.size()) - 1, ColLetter));
    return true;
}

bool IncomeDefinitionModel::setCellText(int row, int column, const QString &text, const core::Answers &answers) {
    if (row < 0 || row >= columns_.size()) return false;
    IncomeColumn &c = columns_[row];
    switch (column) {
    case ColName:
        c.Pavadinimas = text.left(15);
        break;
    case ColFormula:
        // Trimmed first so that outer spaces do not use up the 40 characters, and cut last because
        // converting to upper case can lengthen a text.
        c.Formule = text.trimmed().toUpper().left(40);
        break;
    case ColFrom:
    case ColTo: {
        QDate d;
        // A blank cell leaves d invalid, which clears that end of the period.
        if (!text.trimmed().isEmpty()) {
            const std::optional<QString> full = core::ExpandTypedDate(text.trimmed());
            if (!full) {
                answers.show(core::Ask::refusal(18, text.trimmed()));
                return false;
            }
            d = core::DateTextToDate(*full);
            // The typed day is replaced by a month boundary, so the cell may show another date
            // than the one entered.
            d = column == ColFrom ? incomePeriodStart(d) : incomePeriodEnd(d);
        }
        (column == ColFrom ? c.DataNuo : c.DataIki) = d;
        break;
    }
    default:
        return false;
    }
    emit dataChanged(index(row, column), index(row, column));
    return true;
}

// A missing date on either side passes, as do equal dates. Rounding can itself reverse a period:
// 10 March typed in both cells gives 1 March as the start and the end of February as the end,
// which is refused here.
bool IncomeDefinitionModel::checkColumn(int row, const core::Answers &answers) const {
    if (row < 0 || row >= columns_.size()) return true;
    const IncomeColumn &c = columns_[row];
    if (c.DataNuo.isValid() && c.DataIki.isValid() && c.DataIki < c.DataNuo) {
        answers.show(core::Ask::refusal(0, QString::fromUtf8(kPeriodOrder)));
        return false;
    }
    return true;
}

bool IncomeDefinitionModel::Issaugoti(const core::Answers &answers) {
    failedRow_ = -1;
    // An unmodified definition counts as saved only if it is in the table; a new one goes on and
    // is inserted with its proposed code.
    if (!isModified() && stored_) return true;
    if (kodas_.trimmed().isEmpty()) {
        answers.show(core::Ask::refusal(0, QStringLiteral("Įveskite kodą")));
        return false;
    }
    for (int r = 0; r < columns_.size(); ++r) {
        if (!checkColumn(r, answers)) {
            // Tells the window which row to return to; for other kinds of failure it stays -1.
            failedRow_ = r;
            return false;
        }
    }
    const int kodas = kodas_.toInt();
    // The new ID stays in a local variable, and the members are updated after the commit only. A
    // failed save thus leaves the model modified and ready for another try.
    int id = id_;
    try {
        db::Transaction tx;
        db::Table defs(folder_, rn(D::table_));
        defs.open();
        if (stored_) {
            // Looked up by the code last stored, because kodas_ may already hold a new one. If the
            // row has gone since it was loaded, the save fails with an error instead of inserting
            // it again.
            if (!defs.findKey({storedKodas_})) throw db::DbError(db::ErrorCode::NoCurrentRecord, rn(D::table_));
            db::EditGuard edit(defs);
            defs.field(rn(D::Kodas)).setValue(kodas);
            defs.field(rn(D::Pavadinimas)).setValue(pavadinimas_);
            edit.post();
        } else {
            // The inner ID taken inside the transaction: two stations adding
            // at once never share one.
            id = lastOf(defs, D::ID) + 1;
            // lastOf left the cursor ordered by ID, so the order is set back before the insert.
            defs.setIndex(QString());
            db::EditGuard edit(defs, db::EditGuard::Start::Insert);
            defs.field(rn(D::Kodas)).setValue(kodas);
            defs.field(rn(D::ID)).setValue(id);
            defs.field(rn(D::Pavadinimas)).setValue(pavadinimas_);
            edit.post();
        }
        db::Table cols(folder_, rn(C::table_));
        cols.open();
        // The columns are replaced as a whole: the old rows of this ID go and the current ones are
        // inserted, so deleted or shifted columns need no tracking.
        cols.setRange({id}, {id});
        cols.first();
        while (!cols.eof()) cols.remove();
        cols.cancelRange();
        for (int r = 0; r < columns_.size(); ++r) {
            const IncomeColumn &c = columns_[r];
            db::EditGuard edit(cols, db::EditGuard::Start::Insert);
            cols.field(rn(C::ID)).setValue(id);
            // Numbered by position: when the second of three columns was deleted, the former third
            // is stored as 2 and reads B.
            cols.field(rn(C::EilNr)).setValue(r + 1);
            cols.field(rn(C::Pavadinimas)).setValue(c.Pavadinimas);
            cols.field(rn(C::DataNuo)).setValue(dateValue(c.DataNuo));
            cols.field(rn(C::DataIki)).setValue(dateValue(c.DataIki));
            cols.field(rn(C::Formule)).setValue(c.Formule);
            edit.post();
        }
        tx.commit();
    } catch (const db::DbError &e) {
        if (e.code() == db::ErrorCode::KeyViolation)
            answers.show(core::Ask::refusal(0, QString::fromUtf8(kDuplicate)));
        else
            answers.show(core::Ask::failure(e));
        return false;
    }
    stored_ = true;
    storedKodas_ = kodas;
    id_ = id;
    markClean();
    // Reported after the commit, so a write that failed is never announced.
    core::noteTableWritten(rn(D::table_));
    core::noteTableWritten(rn(C::table_));
    return true;
}

// True means the caller may go on. Answering Yes passes on the result of the save, so a refused
// save stops the caller just as a cancelled question does.
bool IncomeDefinitionModel::resolvePending(const core::Answers &answers) {
    if (!isModified()) return true;
    switch (answers.answer(core::Ask::question(0, QString::fromUtf8(kChanged)))) {
    case core::Answer::Yes:
        return Issaugoti(answers);
    case core::Answer::No:
        if (stored_) {
            // Reloaded by exact code, so if the definition has been deleted meanwhile the model
            // ends up empty and does not show a neighbour.
            load(storedKodas_, true);
        } else {
            beginResetModel();
            columns_.clear();
            pavadinimas_.clear();
            endResetModel();
            kodas_.clear();
            markClean();
        }
        return true;
    default:
        return false;
    }
}

bool IncomeDefinitionModel::Naujas(const core::Answers &answers) {
    if (!resolvePending(answers)) return false;
    newDefinition();
    return true;
}

bool IncomeDefinitionModel::Pasalinti(const core::Answers &answers) {
    if (answers.answer(core::Ask::question(0, QString::fromUtf8(kDeleteQuestion))) != core::Answer::Yes)
        return false;
    // Remembered before load() resets storedKodas_, because the code is needed to find a
    // neighbour: with 1, 3 and 7 stored, deleting 7 opens 3. A definition not yet stored has no
    // rows to remove and is simply dropped by that load.
    const int kodas = stored_ ? storedKodas_ : kodas_.toInt();
    if (stored_) {
        try {
            db::Transaction tx;
            db::Table cols(folder_, rn(C::table_));
            cols.open();
            // Columns and definition go in one transaction, so a failure cannot leave columns
            // whose definition is gone.
            cols.setRange({id_}, {id_});
            cols.first();
            while (!cols.eof()) cols.remove();
            db::Table defs(folder_, rn(D::table_));
            defs.open();
            if (defs.findKey({storedKodas_})) defs.remove();
            tx.commit();
        } catch (const db::DbError &e) {
            answers.show(core::Ask::failure(e));
            return false;
        }
        core::noteTableWritten(rn(D::table_));
        core::noteTableWritten(rn(C::table_));
    }
    load(kodas, false);
    // No neighbour was found, so the last definition has been deleted and the window is asked to
    // close without a question about changes.
    if (!stored_) {
        closeWanted_ = true;
        markClean();
    }
    return true;
}

int IncomeDefinitionModel::rowCount(const QModelIndex &parent) const {
    // A valid parent is a cell, and cells of a table have no children, so Qt expects 0 for it.
    return parent.isValid() ? 0 : int(columns_.size());
}

int IncomeDefinitionModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant IncomeDefinitionModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= columns_.size()) return {};
    // Display and edit share one text, so an editor opens with exactly what the cell shows.
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const IncomeColumn &c = columns_[index.row()];
    switch (index.column()) {
    case ColLetter: return incomeColumnLetter(index.row() + 1);
    case ColName: return c.Pavadinimas;
    case ColFrom: return c.DataNuo.isValid() ? core::systemDateText(c.DataNuo) : QString();
    case ColTo: return c.DataIki.isValid() ? core::systemDateText(c.DataIki) : QString();
    case ColFormula: return c.Formule;
    }
    return {};
}

bool IncomeDefinitionModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    // Edits made in the view put their messages to the user directly; a refused value returns
    // false and the cell keeps its old content.
    return setCellText(index.row(), index.column(), value.toString(), core::promptAnswers());
}

QVariant IncomeDefinitionModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColLetter: return QStringLiteral("Nr.");
    case ColName: return QStringLiteral("Pavadinimas");
    case ColFrom: return QStringLiteral("Nuo");
    case ColTo: return QStringLiteral("Iki");
    case ColFormula: return QStringLiteral("Formulė");
    }
    return {};
}

Qt::ItemFlags IncomeDefinitionModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The letter follows from the row position, so it cannot be edited; setCellText refuses that
    // column as well.
    if (index.column() != ColLetter) f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace contracts
