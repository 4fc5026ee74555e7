// The picture of a printed form, read from the file it names by the rule of
// outside files: a plain file, within the bound, read once; its format known
// by the content, whatever the name says.
#pragma once

#include <QImage>
#include <QString>

namespace printforms {

// A null image when the file cannot be read so or holds no picture Qt reads.
QImage ReadPictureFile(const QString &path);

}  // namespace printforms
