// Words for the field names (of the structure files and of the windows' work
// tables) that grids show as column headings where the window names no title
// of its own: a column of a field listed here is headed with its words, any
// other with its field name.
#pragma once

#include <QString>
#include <QStringList>

namespace core {

// The heading of a column over `field` (the field name itself when unknown).
QString FieldCaption(const QString &field);
inline QString FieldCaption(const char *field) { return FieldCaption(QString::fromLatin1(field)); }
// The heading of a grid column titled `title` over `field`: its title, but
// the field's words where it is titled with nothing or the field name only.
QString ColumnHeading(const QString &title, const QString &field);
// The headings of a row of titles, each as FieldCaption gives it.
QStringList FieldCaptions(const QStringList &fields);
// The field names that have words (tests).
QStringList CaptionedFieldNames();

}  // namespace core
