// The date that stamps rows written many in a row (the day a header was
// written): core::today() without reading the local time zone each call.
#pragma once

#include <QDate>

namespace core {

// today(): the clock as set for tests, else the local date, read again from
// the system only when it may have changed (past the day's end, a minute
// after the last read, or when the system clock went back).
QDate stampDay();

}  // namespace core
