// The text forms of dates the engine's tables keep.
#pragma once

#include <QDate>
#include <QString>

namespace db {

// Text forms used everywhere: dates "yyyy.MM.dd", times "HH:mm:ss".
QString dateToText(const QDate &d);
QDate textToDate(const QString &text);  // invalid date when not yyyy.mm.dd

}  // namespace db
