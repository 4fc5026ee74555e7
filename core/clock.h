// Today's date and the time of day come from one clock that tests can set.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace core {

QDateTime now();
QDate today();
QTime timeNow();

// Fixes the clock at a moment (tests); an invalid value returns to real time.
void setClock(const QDateTime &fixed);

}  // namespace core
