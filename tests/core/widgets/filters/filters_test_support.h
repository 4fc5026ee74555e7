// What the filter and search window tests share.
#pragma once

#include "platform/db/db_types.h"

namespace filterstest {

// The fields of the test table, in the order the windows list them.
enum Field { Kodas, Pavad, Suma, Data };

// The test table: code (its key), name, sum and date.
inline db::TableDef listDef() {
    db::TableDef d;
    d.fields = {{"Kodas", db::FieldType::Alpha, 20, false},
                {"Pavad", db::FieldType::Alpha, 40, false},
                {"Suma", db::FieldType::Number, 0, false},
                {"Data", db::FieldType::Date, 0, false}};
    d.indexes = {{"Kodas", {"Kodas"}, true, true, false, false}};
    return d;
}

}  // namespace filterstest
