// dBase fixture files written with shapelib, the library the reader uses:
// fields of type C (text), N (number) and L (logical), texts in
// Windows-1257, records marked deleted where asked.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace testsupport {

struct DbfField {
    const char *name;
    char type;  // 'C', 'N', 'L'
    int width;
    int decimals = 0;
};

struct DbfRecord {
    // In field order; a null QVariant leaves the field empty; a text in a
    // number field is written as it stands.
    QList<QVariant> values;
    bool deleted = false;
};

// False when shapelib refused.
bool WriteDbf(const QString &path, const QList<DbfField> &fields, const QList<DbfRecord> &records);

}  // namespace testsupport
