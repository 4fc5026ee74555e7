/*
 * Takes the file's bytes through the outside-file reader and lets Qt decode them from memory, so
 * the decoder does not open the path itself.
 */
#include "printforms/ui/picture_file.h"

#include "platform/input/outside_file.h"

#include <QBuffer>
#include <QImageReader>

namespace printforms {

QImage ReadPictureFile(const QString &path) {
    input::OutsideFile file = input::ReadOutsideFile(path);
    if (!file.ok()) return QImage();
    QBuffer in(&file.bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

}  // namespace printforms
