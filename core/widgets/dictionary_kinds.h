// The dictionaries the shared pick list shows (kinds 1 to 55) and the smaller
// table of code-with-name captions of the report filters (kinds 0 to 18).
#pragma once

#include "platform/db/db_types.h"

#include <QString>
#include <QStringList>

namespace core {

// A fixed condition of a dictionary kind. The value of FieldEqualsPickFilter
// is the caller's PickFilterValue, always bound.
enum class DictionaryFilter {
    None,
    FieldEquals,           // field = value
    FieldIsNull,           // field is blank
    FieldEqualsPickFilter, // field = PickFilterValue
    FieldOutside3To4,      // (field < 3) or (field > 4)
};

struct DictionaryKind {
    int kind = 0;
    QString caption;
    QString nameTitle;
    QString table;
    QString keyField;
    QString nameField;
    QString codeOrder;  // index field list of the code column (also the opening order)
    QString nameOrder;  // of the name column; empty: none
    DictionaryFilter filter = DictionaryFilter::None;
    QString filterField;
    int filterValue = 0;
    bool offersNew = false;
};

constexpr int kDictionaryKindCount = 55;

// Kind 1 to 55; nullptr outside.
const DictionaryKind *dictionaryKind(int kind);

struct CaptionKind {
    QString table;
    QString keyField;
    QString nameField;
    DictionaryFilter filter = DictionaryFilter::None;
    QString filterField;
    int filterValue = 0;
};

constexpr int kCaptionKindCount = 19;

// Kind 0 to 18; nullptr outside.
const CaptionKind *captionKind(int kind);

// A condition no row meets.
db::Condition noRowCondition();

// The condition of a kind's filter with the values bound; empty for None.
// A FieldEqualsPickFilter with an empty value matches no row.
db::Condition dictionaryCondition(DictionaryFilter filter, const QString &field, int value,
                                  const QString &pickFilterValue);

// The stored name of a field given by a name that may differ from the stored
// one in case or be its leading part ("Pareig" for "Pareigos"); empty when
// neither fits.
QString resolveFieldName(const db::TableDef &def, const QString &name);

}  // namespace core
