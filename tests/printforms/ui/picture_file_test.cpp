#include "printforms/ui/picture_file.h"

#include "support/hostile_files.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A form's picture is read as any outside file: a pipe no one writes or an
// endless device prints as no picture at once (a print waited for ever); a
// picture is known by its content whatever its name says.
TEST(PictureFile, APipeOrADeviceIsNoPictureAndAPictureIsKnownByItsContent) {
    QTemporaryDir dir;
    for (const testsupport::HostileFile &h : testsupport::HostileFiles(dir.path(), QStringLiteral("logo.bmp"))) {
        SCOPED_TRACE(h.what);
        EXPECT_TRUE(testsupport::WithinDeadline(h.what, [&] { return printforms::ReadPictureFile(h.path); }).isNull());
    }
    QImage logo(3, 2, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString named = QDir(dir.path()).filePath(QStringLiteral("logo.jpg"));
    ASSERT_TRUE(logo.save(named, "PNG"));
    const QImage read = printforms::ReadPictureFile(named);
    EXPECT_EQ(read.size(), QSize(3, 2));
    EXPECT_EQ(read.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_TRUE(printforms::ReadPictureFile(QDir(dir.path()).filePath(QStringLiteral("nera.bmp"))).isNull());
}

}  // namespace
