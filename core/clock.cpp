#include "core/clock.h"

namespace core {
namespace {
QDateTime g_fixed;
}

QDateTime now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }
QTime timeNow() { return now().time(); }
void setClock(const QDateTime &fixed) { g_fixed = fixed; }

}  // namespace core
