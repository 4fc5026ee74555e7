// What the filter and search window tests share.
#pragma once

namespace filterstest {

// The fields of the test table, in the order the windows list them.
enum Field { Kodas, Pavad, Suma, Data };

}  // namespace filterstest
