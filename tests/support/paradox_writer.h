// Writes a Paradox table file with pxlib, as another program's file would
// be: the tests' fixtures for the Paradox reader and the imports over it.
#pragma once

#include "platform/text/cp1257.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

// pxlib declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}

#include <cstring>
#include <vector>

namespace testsupport {

struct ParadoxField {
    const char *name;
    char type;  // pxfAlpha, pxfShort, pxfLong, pxfNumber, pxfDate, pxfLogical
    int length;
};

// Rows by field position; an invalid QVariant leaves the field empty. Texts
// go in as Windows-1257. False when pxlib refused.
inline bool WriteParadoxTable(const QString &path, const QList<ParadoxField> &fields,
                              const QList<QList<QVariant>> &rows) {
    QFile::remove(path);
    pxdoc_t *px = PX_new();
    if (!px)
        return false;
    auto *defs = static_cast<pxfield_t *>(px->malloc(px, sizeof(pxfield_t) * size_t(fields.size()), "fields"));
    for (int i = 0; i < fields.size(); ++i) {
        defs[i].px_fname = PX_strdup(px, fields[i].name);
        defs[i].px_ftype = fields[i].type;
        defs[i].px_flen = fields[i].length;
        defs[i].px_fdc = 0;
    }
    if (PX_create_file(px, defs, int(fields.size()), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0) {
        PX_delete(px);
        return false;
    }
    PX_set_parameter(px, "codepage", "1257");
    bool ok = true;
    for (const QList<QVariant> &row : rows) {
        std::vector<pxval_t *> values(size_t(fields.size()), nullptr);
        std::vector<QByteArray> texts(size_t(fields.size()));
        for (int i = 0; i < fields.size(); ++i) {
            pxval_t *v = nullptr;
            MAKE_PXVAL(px, v);
            const QVariant value = i < row.size() ? row[i] : QVariant();
            v->isnull = value.isValid() ? 0 : 1;
            v->type = fields[i].type;
            if (value.isValid()) {
                switch (fields[i].type) {
                case pxfAlpha:
                    texts[size_t(i)] = text::toCp1257(value.toString());
                    v->value.str.val = texts[size_t(i)].data();
                    v->value.str.len = int(texts[size_t(i)].size());
                    break;
                case pxfNumber:
                case pxfCurrency:
                    v->value.dval = value.toDouble();
                    break;
                case pxfDate: {
                    const QDate d = QDate::fromString(value.toString(), QStringLiteral("yyyy.MM.dd"));
                    v->value.lval = PX_GregorianToSdn(d.year(), d.month(), d.day()) - 1721425L;
                    break;
                }
                default:
                    v->value.lval = long(value.toLongLong());
                    break;
                }
            }
            values[size_t(i)] = v;
        }
        ok = PX_insert_record(px, values.data()) >= 0 && ok;
        for (pxval_t *v : values)
            FREE_PXVAL(px, v);
    }
    PX_close(px);
    PX_delete(px);
    return ok;
}

}  // namespace testsupport
