// The window-free model behind every dictionary card: a description of the
// table, its edited fields and its rules, and one model that loads by key,
// starts new or copy, keeps the edits, validates, saves through a change
// cache, deletes, and moves in a given index order. A dictionary is added by
// writing its description, not a window.
#pragma once

#include "core/dictionary/change_cache.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace core {

class DictionaryCardModel;

struct DictionaryField {
    QString name;
    int maxLength = 0;          // text limit: longer input gives message 21 and is cut; 0 none
    bool removeBlanks = false;  // blanks typed anywhere disappear (codes)
    bool integer = false;       // typed text must be a whole number (refused otherwise)
};

struct DictionaryDescription {
    QString table;
    QString keyField;               // the one-field code key
    // A table holding several kinds under one primary key (kind fields,
    // then the code): the card and its list keep to the rows whose leading
    // key fields hold these values, and a new row takes them.
    QStringList kindFields;
    QVariantList kindValues;
    QList<DictionaryField> fields;  // the edited fields, the key among them
    // The values "Naujas" shows; fields not named keep what was shown.
    RowValues newValues;
    // The values a new row takes where the card shows none (a card opened
    // new from its list): what the card's controls show for a blank.
    RowValues blankNewValues;
    // A save's own checks, after the edits are taken: shows its message,
    // names the field to focus and returns false to stop.
    std::function<bool(const DictionaryCardModel &, QString *focusField)> validate;
    // Values a save stamps on the row (today's date, ...).
    std::function<void(RowValues &)> stamp;
    // More writes of the save, inside its transaction after the row (a copy
    // of it elsewhere); an engine error it throws rolls the whole save back.
    std::function<void(const QString &folder, const RowValues &row)> alsoWrite;
    // True when the row may not be deleted (the message is shown by the caller: deleteRefusedCode).
    std::function<bool(const QString &folder, const QVariant &key)> deleteBlocked;
    int deleteRefusedCode = 15;
    // When set, shown instead (ShowMessageBox kind 4): a refusal in the dictionary's own words.
    QString deleteRefusedText;
    // A deletion that takes more than the row (its details), in its own write
    // transaction; empty: the row alone. An engine error propagates.
    std::function<void(const QString &folder, const QVariant &key)> deleteRow;
    // The questions before a deletion and before leaving with edits; empty:
    // the catalogue's 7 and 6 (or the number resolvePending is given).
    QString deleteQuestion;
    QString pendingQuestion;
    // The message of a key that exists already; by default message 16 with the code.
    std::function<void(const QVariant &key)> showKeyExists;
    // The code a new row proposes (last + 1 where a dictionary numbers its
    // rows); null: empty. A proposed code makes the new card modified.
    std::function<QVariant(const QString &folder)> proposeCode;
};

class DictionaryCardModel {
public:
    enum class Mode { Showing, New, Copy };
    enum class SaveResult { Saved, NothingToSave, Refused };
    enum class Move { First, Prior, Next, Last };
    enum class Pending { Proceed, Stay };

    DictionaryCardModel(const DictionaryDescription &description, const QString &folder);

    const DictionaryDescription &description() const { return desc_; }
    QString folder() const { return folder_; }

    // Shows the stored row of the key; false (and nothing shown) when none.
    bool load(const QVariant &key);
    // "Naujas": the description's new values; "Kopija": the shown values kept.
    void startNew();
    void startCopy();
    Mode mode() const { return mode_; }
    bool hasRow() const { return mode_ != Mode::Showing || loadedKey_.isValid(); }
    // The code of the stored row shown (invalid for a new or copied one).
    QVariant loadedKey() const { return mode_ == Mode::Showing ? loadedKey_ : QVariant(); }
    QVariant key() const { return values_.value(desc_.keyField); }

    QVariant value(const QString &field) const { return values_.value(field); }
    QString text(const QString &field) const;
    // Typed text: blanks removed where the field says so, cut at its limit
    // with message 21. Returns the text kept, which the edit should show.
    QString setText(const QString &field, const QString &text);
    void setValue(const QString &field, const QVariant &value);

    // Derived from the edits, never set by handlers.
    bool isModified() const;
    // A new row nobody typed into (its proposed code as proposed): modified,
    // so "Gerai" can store it, but no change worth a question on leaving.
    bool isUntouchedNew() const;

    // The save: validation, then the edits in one transaction. A refusal
    // shows its message, keeps every edit and names the field to focus; a
    // field the table requires left blank is refused by the words the card
    // shows over it (the field's name where it gives none).
    SaveResult save();
    void setFieldCaption(const QString &field, const QString &caption) { captions_[field] = caption; }
    QString focusField() const { return focusField_; }

    // Deletion of the shown row: the description's check (its message),
    // question 7, then the delete; the card then shows the row the order
    // lands on. False when nothing was deleted.
    bool remove();

    // The order moves follow ("BSASK" or "SAPAV;BSASK"); the primary by default.
    void setIndexOrder(const QString &fieldList) { indexOrder_ = fieldList; }
    // Moves to the first, prior, next or last row; false when there is none.
    bool move(Move where);

    // The question before moving on or closing with edits (message 6): Proceed
    // after "Taip" with a successful save or after "Ne" (edits dropped);
    // Stay after "Atsisakyti" or a refused save.
    Pending resolvePending(int questionCode = 6);
    // Drops the edits: the card shows the stored row again (or nothing).
    void discard();

    // The primary key of a code: the kind values, then the code.
    QVariantList fullKey(const QVariant &code) const;
    // The kind's rows only; an empty condition for a table of one kind.
    db::Condition kindFilter() const;

private:
    const DictionaryField *fieldDesc(const QString &name) const;
    void showRow(const RowValues &row);

    DictionaryDescription desc_;
    QString folder_;
    QString indexOrder_;
    Mode mode_ = Mode::Showing;
    QVariant loadedKey_;
    RowValues stored_;  // the row as read (or the values the new row started with)
    RowValues values_;  // the open edit
    RowValues started_;  // the values a new row started with, its proposed code too
    QString focusField_;
    QHash<QString, QString> captions_;
};

// The items (cards, documents) that name a dictionary row, at most `most`
// of them in their order.
using NamingItems = std::function<QStringList(const QString &folder, const QVariant &key, int most)>;
// A save check (`validate`) of a row whose fields the items naming it are
// posted with: while `namedBy` finds such items, none of the `kept` fields
// the stored row has filled may be emptied. The refusal (catalogue code 0)
// is `refusal` followed by the items (`ListedItems`); the focus goes to the
// field and the edit stays.
std::function<bool(const DictionaryCardModel &, QString *focusField)> keepFilledWhileNamed(
    QStringList kept, NamingItems namedBy, QString refusal);

}  // namespace core
