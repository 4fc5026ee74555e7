#include "core/pdf_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A PDF is named after its document, with what could leave the folder or
// confuse a file manager made harmless.
TEST(DocumentPdfPath, NamesTheFileAfterTheDocumentInsideTheFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char *name, *file;
    } cases[] = {{"Faktūra AB0012", "Faktūra_AB0012.pdf"},
                 {"Faktūra AB/0012", "Faktūra_AB_0012.pdf"},
                 {"../../etc/passwd", "_.._etc_passwd.pdf"},
                 {"  Pirkimo faktūra 15 ", "Pirkimo_faktūra_15.pdf"}};
    for (const auto &c : cases) {
        const QString path = core::DocumentPdfPath(dir.path(), QString::fromUtf8(c.name));
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath()) << c.name;
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromUtf8(c.file)) << c.name;
    }
    const QString unnamed = QFileInfo(core::DocumentPdfPath(dir.path(), QStringLiteral(" / "))).fileName();
    EXPECT_EQ(unnamed, QStringLiteral("_.pdf"));
    EXPECT_TRUE(QFileInfo(core::DocumentPdfPath(dir.path(), QString())).fileName().startsWith(QStringLiteral("Rozarera")));
    // A file of that name is there: the new one gets a time tag.
    QFile taken(dir.filePath(QStringLiteral("Faktūra_AB0012.pdf")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    const QString again = QFileInfo(core::DocumentPdfPath(dir.path(), QStringLiteral("Faktūra AB0012"))).fileName();
    EXPECT_NE(again, QStringLiteral("Faktūra_AB0012.pdf"));
    EXPECT_TRUE(again.startsWith(QStringLiteral("Faktūra_AB0012_"))) << again.toStdString();
}

}  // namespace
