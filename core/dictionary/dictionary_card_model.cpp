/*
 * Holds the one row a dictionary card shows, lets it be edited and writes it back. values_ is what
 * the card shows, stored_ what it is compared with, and loadedKey_ the code the row was read
 * under, which still finds it after the code is edited. load and move fill all three through
 * showRow, which drops typed changes, so resolvePending has to come before leaving a row. save and
 * remove write through a ChangeCache, unless the description brings its own deleteRow.
 */
#include "core/dictionary/dictionary_card_model.h"

#include "core/table_changes.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/prompts.h"
#include "core/text_helpers.h"
#include "platform/db/date_text.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace core {

namespace {

// A question of the card: its own text when it has one, else the catalogue's
// numbered one. 1 "Taip", 2 "Ne", 3 "Atsisakyti" (and a closed window).
int askCardQuestion(const QString &text, int code, bool withCancel) {
    // withCancel reaches just the card's own text; a catalogue question is asked by its code
    // alone.
    switch (text.isEmpty() ? AskByCode(code) : prompter().ask(catalogueCaption(), text, withCancel)) {
        case Answer::Yes: return 1;
        case Answer::No: return 2;
        default: return 3;
    }
}

RowValues readRow(db::Table &t, const QList<DictionaryField> &fields) {
    RowValues row;
    for (const DictionaryField &f : fields) row[f.name] = t.field(f.name).value();
    return row;
}


}  // namespace

// A number 0 is not blank, so it differs from an empty text, while the number 5 and the text "5"
// are the same.
bool sameStoredValue(const QVariant &a, const QVariant &b) {
    const bool blankA = a.isNull() || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
    const bool blankB = b.isNull() || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
    if (blankA || blankB) return blankA == blankB;
    if (a.typeId() == b.typeId()) return a == b;
    return a.toString() == b.toString();
}

DictionaryCardModel::DictionaryCardModel(const DictionaryDescription &description, const QString &folder)
    : desc_(description), folder_(folder) {}

// The kind values lead and the code comes last, the order in which save and remove name the key
// fields to ChangeCache: kind 2 and code "A" give {2, "A"}.
QVariantList DictionaryCardModel::fullKey(const QVariant &code) const {
    QVariantList key = desc_.kindValues;
    key << code;
    return key;
}

// Without kind fields the result is a default Condition; move sets the filter just when there are
// some.
db::Condition DictionaryCardModel::kindFilter() const {
    QList<db::Condition> parts;
    for (int i = 0; i < desc_.kindFields.size() && i < desc_.kindValues.size(); ++i)
        parts << db::Condition::eq(desc_.kindFields.at(i), desc_.kindValues.at(i));
    return parts.isEmpty() ? db::Condition() : db::Condition::all(parts);
}

// Ignores case, unlike the lookups in values_ and stored_, which need the name's exact spelling.
// Null means the description does not list the field.
const DictionaryField *DictionaryCardModel::fieldDesc(const QString &name) const {
    for (const DictionaryField &f : desc_.fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// Both copies get the same row, so isModified is false right after.
void DictionaryCardModel::showRow(const RowValues &row) {
    mode_ = Mode::Showing;
    stored_ = row;
    values_ = row;
    loadedKey_ = row.value(desc_.keyField);
    focusField_.clear();
}

// When the key is not found the card keeps what it showed.
bool DictionaryCardModel::load(const QVariant &key) {
    db::Table t(folder_, desc_.table);
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey(fullKey(key))) return false;
    showRow(readRow(t, desc_.fields));
    return true;
}

// values_ is not cleared first: fields of the row shown before carry over unless newValues
// replaces them, and blankNewValues fills just those still blank. loadedKey_ stays as well, so
// discard can return to that row.
void DictionaryCardModel::startNew() {
    mode_ = Mode::New;
    for (auto it = desc_.newValues.cbegin(); it != desc_.newValues.cend(); ++it) values_[it.key()] = it.value();
    for (auto it = desc_.blankNewValues.cbegin(); it != desc_.blankNewValues.cend(); ++it) {
        const QVariant shown = values_.value(it.key());
        if (!shown.isValid() || shown.isNull()) values_[it.key()] = it.value();
    }
    // Set after the defaults, so the code of the row shown before does not carry over.
    values_[desc_.keyField] = desc_.proposeCode ? desc_.proposeCode(folder_) : QVariant();
    stored_ = values_;
    started_ = values_;
    // Without the code in stored_, a proposed code alone makes the card modified and it can be
    // saved as it stands; started_ keeps the code, so isUntouchedNew can still tell that nobody
    // typed.
    stored_.remove(desc_.keyField);
    focusField_.clear();
}

// values_ keeps the code of the source row, so save refuses the copy while that code is unchanged
// and still in the table.
void DictionaryCardModel::startCopy() {
    mode_ = Mode::Copy;
    // The copy counts as an edit: saving it writes a new row.
    stored_.clear();
    focusField_.clear();
}

QString DictionaryCardModel::text(const QString &field) const {
    const QVariant v = values_.value(field);
    if (v.typeId() == QMetaType::QDate) return db::dateToText(v.toDate());
    return v.toString();
}

// Returns the text the edit should now show, which may differ from what was typed.
QString DictionaryCardModel::setText(const QString &field, const QString &typed) {
    QString t = typed;
    const DictionaryField *fd = fieldDesc(field);
    if (fd && fd->integer) {
        bool ok = false;
        const int n = t.trimmed().toInt(&ok);
        // A text that is no number is refused and the old value stays; "12 " is taken as 12, and a
        // blank text is stored as null rather than 0.
        if (!t.trimmed().isEmpty() && !ok) {
            ShowTranslatedException(ConvertError("value"));
            return text(field);
        }
        values_[field] = t.trimmed().isEmpty() ? QVariant() : QVariant(n);
        return text(field);
    }
    if (const DictionaryField *f = fd) {
        // Blanks go before the length is checked: "AB 12" with a limit of 4 becomes "AB12" and is
        // not cut.
        if (f->removeBlanks) t.remove(QLatin1Char(' '));
        if (f->maxLength > 0 && t.size() > f->maxLength) {
            TruncateWithWarning(t, f->maxLength);
            t = t.left(f->maxLength);
        }
    }
    values_[field] = t;
    return t;
}

// Takes the value as it is, without the number, blank and length handling of setText.
void DictionaryCardModel::setValue(const QString &field, const QVariant &value) { values_[field] = value; }

bool DictionaryCardModel::isModified() const {
    if (mode_ == Mode::Copy) return true;
    // Just the described fields count; other entries of values_ do not make the card modified.
    for (const DictionaryField &f : desc_.fields)
        if (!sameStoredValue(values_.value(f.name), stored_.value(f.name))) return true;
    return false;
}

bool DictionaryCardModel::isUntouchedNew() const {
    if (mode_ != Mode::New) return false;
    for (const DictionaryField &f : desc_.fields)
        if (!sameStoredValue(values_.value(f.name), started_.value(f.name))) return false;
    return true;
}

// Checks run from the description's validate through blank required fields to a code already
// taken, and the first that fails refuses the save. On refusal the mode and the typed values stay,
// so the user can correct and save again.
DictionaryCardModel::SaveResult DictionaryCardModel::save() {
    focusField_.clear();
    if (!isModified()) return SaveResult::NothingToSave;
    if (desc_.validate && !desc_.validate(*this, &focusField_)) return SaveResult::Refused;
    const QVariant code = key();
    // Used twice: for the check before the write, and for a key violation during it, as when a
    // shown row's code is changed to one already taken.
    auto keyExists = [&] {
        focusField_ = desc_.keyField;
        if (desc_.showKeyExists)
            desc_.showKeyExists(code);
        else
            ShowErrorByCode(16, code.toString());
    };
    // A card showing no row (its table empty) takes what is typed as a new
    // row, as an edit of an empty table appends one.
    const bool isNew = mode_ != Mode::Showing || !loadedKey_.isValid();
    // stamp works on a copy, so a refused save leaves the card without its changes.
    RowValues row = values_;
    if (desc_.stamp) desc_.stamp(row);
    {
        db::Table t(folder_, desc_.table);
        t.open(db::OpenMode::ReadOnly);
        // A field the table cannot keep blank, named before the engine refuses it.
        for (int i = 0; i < t.fieldCount(); ++i) {
            const db::Field f = t.fieldByPos(i);
            // Kind fields are skipped because setMaster supplies them when the row is inserted.
            if (!f.required() || desc_.kindFields.contains(f.name(), Qt::CaseInsensitive)) continue;
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                if (it.key().compare(f.name(), Qt::CaseInsensitive) != 0 || !it.value().toString().trimmed().isEmpty())
                    continue;
                focusField_ = it.key();
                // A field without a caption is named by its field name.
                ShowErrorByCode(0, requiredFieldText(captions_.value(it.key(), it.key())));
                return SaveResult::Refused;
            }
        }
        if (isNew && t.findKey(fullKey(code))) {
            keyExists();
            return SaveResult::Refused;
        }
    }
    ChangeCache cache(folder_, desc_.table, desc_.kindFields + QStringList{desc_.keyField});
    if (!desc_.kindFields.isEmpty()) cache.setMaster(desc_.kindFields, desc_.kindValues);
    if (isNew) {
        cache.insertRow(row);
    } else {
        RowValues changes;
        // Written are the fields that differ from stored_ or are absent there, and those the
        // description does not list, such as one added by stamp, as stored_ may not hold their
        // current value.
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (!stored_.contains(it.key()) || !sameStoredValue(it.value(), stored_.value(it.key())) ||
                !fieldDesc(it.key()))
                changes[it.key()] = it.value();
        // Found by the code as loaded, so an edited code changes this row instead of adding a
        // second one.
        cache.editStored(fullKey(loadedKey_), changes);
    }
    std::function<void()> alsoWrite;
    // Runs as the extraWork of apply, so a db::DbError in it undoes the row as well.
    if (desc_.alsoWrite) alsoWrite = [this, &row] { desc_.alsoWrite(folder_, row); };
    const ChangeCache::ApplyResult r = ChangeCache::apply({&cache}, alsoWrite);
    if (!r) {
        if (r.failure.code == db::ErrorCode::KeyViolation) {
            keyExists();
        } else {
            ShowTranslatedException(db::DbError(r.failure.code, r.failure.message));
        }
        return SaveResult::Refused;
    }
    RowValues shown = values_;
    // Values changed by stamp reach the card here, and showRow then takes the saved code as
    // loadedKey_.
    for (const DictionaryField &f : desc_.fields) shown[f.name] = row.value(f.name);
    showRow(shown);
    return SaveResult::Saved;
}

// Deletes the loaded row by loadedKey_, not by a code typed since; a new card or a copy is not
// deleted.
bool DictionaryCardModel::remove() {
    if (mode_ != Mode::Showing || !loadedKey_.isValid()) return false;
    // Without a deleteBlocked function nothing blocks the deletion.
    const auto blocked = [this] { return desc_.deleteBlocked && desc_.deleteBlocked(folder_, loadedKey_); };
    const auto refuse = [this] {
        if (desc_.deleteRefusedText.isEmpty())
            ShowErrorByCode(desc_.deleteRefusedCode);
        else
            ShowMessageBox(4, desc_.deleteRefusedText);
        return false;
    };
    if (blocked()) return refuse();
    if (askCardQuestion(desc_.deleteQuestion, 7, false) != 1) return false;
    // Looked at again inside the deletion's write: another station may have
    // stored a document of the row while the question waited.
    bool blockedMeanwhile = false;
    try {
        db::Transaction tx;
        blockedMeanwhile = blocked();
        if (!blockedMeanwhile) {
            if (desc_.deleteRow) {
                desc_.deleteRow(folder_, loadedKey_);
            } else {
                ChangeCache cache(folder_, desc_.table, desc_.kindFields + QStringList{desc_.keyField});
                cache.deleteStored(fullKey(loadedKey_));
                const ChangeCache::ApplyResult r = ChangeCache::apply({&cache});
                // apply reports an error by its result, so it is thrown again here to leave the
                // block before tx.commit.
                if (!r) throw db::DbError(r.failure.code, r.failure.message);
            }
            tx.commit();
        }
    } catch (const db::DbError &e) {
        ShowTranslatedException(e);
        return false;
    }
    // Told after the transaction's block has ended, so no write stays open while the user reads
    // the message.
    if (blockedMeanwhile) return refuse();
    // A description's own deleteRow does not pass through ChangeCache::apply, which notes the
    // table by itself.
    noteTableWritten(desc_.table);
    // The row the order lands on: the next one, else the last.
    db::Table t(folder_, desc_.table);
    t.open(db::OpenMode::ReadOnly);
    if (!desc_.kindFields.isEmpty()) t.setRange(desc_.kindValues, desc_.kindValues);
    // With codes 1, 3 and 5, deleting 3 shows 5; deleting 5 runs past the end and shows 3.
    t.findNearest(fullKey(loadedKey_));
    if (t.eof()) t.last();
    if (t.isEmpty()) {
        // With no row left loadedKey_ is invalid, so the next save inserts what is typed.
        stored_.clear();
        values_.clear();
        loadedKey_ = QVariant();
        mode_ = Mode::Showing;
    } else {
        showRow(readRow(t, desc_.fields));
    }
    return true;
}

// False means there is no row that way, and the card stays as it was.
bool DictionaryCardModel::move(Move where) {
    db::Table t(folder_, desc_.table);
    t.open(db::OpenMode::ReadOnly);
    if (!indexOrder_.isEmpty()) t.setIndexFields(indexOrder_);
    // A filter rather than a range, as the order in indexOrder_ need not begin with the kind
    // fields.
    if (!desc_.kindFields.isEmpty()) t.setFilter(kindFilter());
    // With no row loaded, Next and the step back both go to the first row.
    if (where == Move::First || where == Move::Last || !loadedKey_.isValid()) {
        if (where == Move::Last) t.last(); else t.first();
        if (t.eof() || t.bof() || t.isEmpty()) return false;
    } else {
        // Find the shown row in the order, then step.
        QVariantList orderKey;
        // Built from stored_, not values_, because the table still has the row under its values
        // before the edits.
        for (const QString &f : t.indexFields()) {
            const int k = desc_.kindFields.indexOf(f, 0);
            orderKey << (k >= 0 && k < desc_.kindValues.size() ? desc_.kindValues.at(k) : stored_.value(f));
        }
        if (!t.findKey(orderKey)) t.findNearest(orderKey);
        // Several rows may share the order's values, such as one name; this walks through them to
        // the one with the loaded code.
        while (!t.eof() && !sameStoredValue(t.field(desc_.keyField).value(), loadedKey_) && t.keyMatches(orderKey))
            t.next();
        if (where == Move::Next) {
            if (t.eof()) return false;
            t.next();
            if (t.eof()) return false;
        } else {
            // Past the end, the last row is already the one before the sought place, so no further
            // step back is taken.
            if (t.eof()) t.last(); else t.prior();
            if (t.bof()) return false;
        }
    }
    showRow(readRow(t, desc_.fields));
    return true;
}

void DictionaryCardModel::discard() {
    // Reads the row again, so changes stored meanwhile by others show up. If it is gone or none
    // was loaded, the card falls back to stored_, which startCopy has left empty.
    if (loadedKey_.isValid() && load(loadedKey_)) return;
    mode_ = Mode::Showing;
    values_ = stored_;
    focusField_.clear();
}

DictionaryCardModel::Pending DictionaryCardModel::resolvePending(int questionCode) {
    // A new row nobody typed into is no change: leaving it asks nothing and
    // stores nothing (its proposed code alone makes it modified).
    if (!isModified() || isUntouchedNew()) return Pending::Proceed;
    switch (askCardQuestion(desc_.pendingQuestion, questionCode, true)) {
        // NothingToSave lets the user go on as well; just a refused save keeps them on the card.
        case 1: return save() == SaveResult::Refused ? Pending::Stay : Pending::Proceed;
        case 2: discard(); return Pending::Proceed;
        default: return Pending::Stay;
    }
}

// Builds a check to be used as a description's validate: a field in kept may not be blanked while
// namedBy still finds items naming the row. The lists and the text are moved into the function, so
// it does not depend on the caller's variables.
std::function<bool(const DictionaryCardModel &, QString *)> keepFilledWhileNamed(QStringList kept, NamingItems namedBy,
                                                                                QString refusal) {
    return [kept = std::move(kept), namedBy = std::move(namedBy), refusal = std::move(refusal)](
               const DictionaryCardModel &m, QString *focus) {
        const QVariant key = m.loadedKey();
        if (!key.isValid()) return true;
        // The row as stored now, not as it was when the card showed it.
        db::Table t(m.folder(), m.description().table);
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey(m.fullKey(key))) return true;
        for (const QString &field : kept) {
            // A field already blank in the table may stay blank, and one still filled on the card
            // needs no check.
            if (t.field(field).asString().trimmed().isEmpty() || !m.text(field).trimmed().isEmpty()) continue;
            const QStringList items = namedBy(m.folder(), key, kListedItems + 1);
            // The items do not depend on the field, so when none names the row the other fields
            // need no look.
            if (items.isEmpty()) return true;
            ShowErrorByCode(0, refusal + ListedItems(items));
            *focus = field;
            return false;
        }
        return true;
    };
}

}  // namespace core
