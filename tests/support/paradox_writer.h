// Writes a Paradox table file with pxlib, as another program's file would
// be: the tests' fixtures for the Paradox reader and the imports over it.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// pxlib declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}

namespace testsupport {

struct ParadoxField {
    const char *name;
    char type;  // pxfAlpha, pxfShort, pxfLong, pxfNumber, pxfDate, pxfLogical
    int length;
};

// Rows by field position; an invalid QVariant leaves the field empty. Texts
// go in as Windows-1257. False when pxlib refused.
bool WriteParadoxTable(const QString &path, const QList<ParadoxField> &fields,
                       const QList<QList<QVariant>> &rows);

}  // namespace testsupport
