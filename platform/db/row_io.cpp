/*
 * Moves single fields between typed members and either a cursor's record or a query row. RowReader
 * and RowWriter find each field by name, keeping a running position so that fields asked for in
 * definition order need no look-up. QueryRowReader goes by column position alone, so its calls
 * must follow the order of the selected columns.
 */
#include "platform/db/row_io.h"

#include "platform/db/db.h"

namespace db {

namespace {

// The position of a field asked for in definition order: the hinted one
// when its name matches, else a look-up.
int positionOf(Table &t, int &next, const char *name) {
    const QString n = QLatin1String(name);
    const QList<FieldDef> &fields = t.def().fields;
    if (next >= 0 && next < fields.size() && fields.at(next).name.compare(n, Qt::CaseInsensitive) == 0)
        return next++;
    // A missing field leaves the hint alone. With fields A and B, asking for A, X, B finds A at 0,
    // misses X, and still finds B at the hinted 1.
    const int p = t.fieldPos(n);
    if (p >= 0)
        next = p + 1;
    return p;
}

}  // namespace

// A reader used for a second record starts with the hint past the last field; one look-up then
// sets it right again.
int RowReader::position(const char *name) { return positionOf(table_, next_, name); }

void RowReader::get(int &value, const char *name) {
    if (const int p = position(name); p >= 0)
        value = int(table_.fieldByPos(p).asInteger());
}

void RowReader::get(double &value, const char *name) {
    if (const int p = position(name); p >= 0)
        value = table_.fieldByPos(p).asFloat();
}

void RowReader::get(bool &value, const char *name) {
    if (const int p = position(name); p >= 0)
        value = table_.fieldByPos(p).asBoolean();
}

void RowReader::get(QString &value, const char *name) {
    if (const int p = position(name); p >= 0)
        value = table_.fieldByPos(p).asString();
}

void RowReader::get(QByteArray &value, const char *name) {
    if (const int p = position(name); p >= 0)
        value = table_.fieldByPos(p).value().toByteArray();
}

int RowWriter::position(const char *name) { return positionOf(table_, next_, name); }

// A zero is written as 0, not as a blank, unlike an empty text below.
void RowWriter::put(const char *name, int value) {
    if (const int p = position(name); p >= 0)
        table_.fieldByPos(p).setValue(value);
}

void RowWriter::put(const char *name, double value) {
    if (const int p = position(name); p >= 0)
        table_.fieldByPos(p).setValue(value);
}

void RowWriter::put(const char *name, bool value) {
    if (const int p = position(name); p >= 0)
        table_.fieldByPos(p).setValue(value);
}

void RowWriter::put(const char *name, const QString &value) {
    if (const int p = position(name); p >= 0)
        table_.fieldByPos(p).setValue(value.isEmpty() ? QVariant() : QVariant(value));
}

// Empty bytes are written as a blank too, so null and empty arrays are stored alike.
void RowWriter::put(const char *name, const QByteArray &value) {
    if (const int p = position(name); p >= 0)
        table_.fieldByPos(p).setValue(value.isEmpty() ? QVariant() : QVariant(value));
}

// Each get() moves on one column whatever it found, so a skipped or extra call shifts every later
// member.
void QueryRowReader::get(int &value) { value = query_.value(column_++).toInt(); }
void QueryRowReader::get(double &value) { value = query_.value(column_++).toDouble(); }
void QueryRowReader::get(bool &value) { value = query_.value(column_++).toBool(); }
void QueryRowReader::get(QString &value) { value = query_.value(column_++).toString(); }
void QueryRowReader::get(QByteArray &value) { value = query_.value(column_++).toByteArray(); }

// Names go in unquoted, so they must be plain identifiers. A count of 0 gives an empty text.
QString columnList(const char *const *names, int count, const QString &alias) {
    QString out;
    for (int i = 0; i < count; ++i) {
        if (i)
            out += QStringLiteral(", ");
        if (!alias.isEmpty())
            out += alias + QLatin1Char('.');
        out += QLatin1String(names[i]);
    }
    return out;
}

}  // namespace db
