/*
 * Creates the table, declares its columns, then fills it row by row and cell by cell, each value's
 * dBase form chosen by the field's type letter.
 */
#include "support/dbf_writer.h"

#include "platform/text/cp1257.h"

#include <QFile>

#include <shapefil.h>

namespace testsupport {

bool WriteDbf(const QString &path, const QList<DbfField> &fields, const QList<DbfRecord> &records) {
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/201");
    if (!h) return false;
    for (const DbfField &f : fields) {
        const DBFFieldType t = f.type == 'N' ? FTDouble : f.type == 'L' ? FTLogical : FTString;
        if (DBFAddField(h, f.name, t, f.width, f.decimals) < 0) return false;
    }
    for (int r = 0; r < records.size(); ++r) {
        const DbfRecord &rec = records.at(r);
        for (int i = 0; i < fields.size(); ++i) {
            // A record may list fewer values than there are fields: one value over three fields
            // fills the first and leaves the other two null.
            const QVariant v = i < rec.values.size() ? rec.values.at(i) : QVariant();
            if (v.isNull()) {
                DBFWriteNULLAttribute(h, r, i);
            } else if (fields.at(i).type == 'N' && v.typeId() == QMetaType::QString) {
                // A number field holding a text as it stands (a damaged file), right-aligned.
                QByteArray raw = v.toString().toLatin1().right(fields.at(i).width).rightJustified(fields.at(i).width, ' ');
                // Written directly, so the text is not parsed as a number. With width 5, "12x"
                // gets two blanks before it and "1234567" keeps its last five characters, "34567".
                DBFWriteAttributeDirectly(h, r, i, raw.data());
            } else if (fields.at(i).type == 'N') {
                DBFWriteDoubleAttribute(h, r, i, v.toDouble());
            } else if (fields.at(i).type == 'L') {
                DBFWriteLogicalAttribute(h, r, i, v.toBool() ? 'T' : 'F');
            } else {
                DBFWriteStringAttribute(h, r, i, text::toCp1257(v.toString()).constData());
            }
        }
        // Marked after the cells, since shapelib adds the record when its first cell is written.
        if (rec.deleted) DBFMarkRecordDeleted(h, r, 1);
    }
    DBFClose(h);
    return true;
}

}  // namespace testsupport
