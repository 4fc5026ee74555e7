#include "core/clock.h"
#include "core/stamp_day.h"

namespace core {
namespace {
QDateTime g_fixed;
}

QDateTime now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }
QTime timeNow() { return now().time(); }
void setClock(const QDateTime &fixed) { g_fixed = fixed; }

QDate stampDay() {
    if (g_fixed.isValid())
        return g_fixed.date();
    // The system's milliseconds need no time zone; the local date does
    // (several microseconds a call, which a posting of many headers feels).
    // A minute bounds how late a changed time zone is seen.
    thread_local QDate day;
    thread_local qint64 readAt = 0, dayEnds = 0;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (day.isValid() && ms >= readAt && ms - readAt < 60000 && ms < dayEnds)
        return day;
    day = QDateTime::fromMSecsSinceEpoch(ms).date();
    readAt = ms;
    dayEnds = day.addDays(1).startOfDay().toMSecsSinceEpoch();
    return day;
}

}  // namespace core
