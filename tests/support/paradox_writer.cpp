/*
 * Creates the table anew at the path through pxlib, then turns each row of QVariants into pxlib
 * values and inserts it. The field list fixes the column order and the type each value is
 * converted to, so rows are read by position. The result is true when the table was created and no
 * insert failed.
 */
#include "support/paradox_writer.h"

#include "platform/text/cp1257.h"

#include <QDate>
#include <QFile>

#include <cstring>
#include <vector>

namespace testsupport {

bool WriteParadoxTable(const QString &path, const QList<ParadoxField> &fields,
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
        // Owns the encoded bytes that str.val points into, so it has to outlive PX_insert_record.
        std::vector<QByteArray> texts(size_t(fields.size()));
        for (int i = 0; i < fields.size(); ++i) {
            pxval_t *v = nullptr;
            MAKE_PXVAL(px, v);
            // A row shorter than the field list leaves its remaining fields null.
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
                    // The stored date counts 1 January of year 1 as day 1: 2000.01.01 is serial
                    // day 2451545 and goes in as 730120.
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
        // The insert stands before the && so that a failed row does not keep the later ones from
        // being written.
        ok = PX_insert_record(px, values.data()) >= 0 && ok;
        for (pxval_t *v : values)
            FREE_PXVAL(px, v);
    }
    PX_close(px);
    PX_delete(px);
    return ok;
}

}  // namespace testsupport
