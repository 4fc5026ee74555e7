/*
 * Checks how the name of a mail file is read, using plain strings and no files on disk. A table of
 * names goes through parseFileName, which yields recipient, id, password and final name; the
 * second test covers the extension filter, the index name and the base name.
 */
#include "mailer/file_names.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char *name;
    const char *recipient;
    qint64 id;  // -1: none
    const char *password;
    bool archived;
    const char *finalName;
};

TEST(FileNamesTest, NameGivesRecipientIdPasswordAndFinalName) {
    // Without a bracketed id or password the last four characters before the extension are cut,
    // whatever they are: INVOICE123 leaves INVOIC. The text (1a) is no number, so it gives no id
    // and falls away as four such characters.
    const NameCase cases[] = {
        {"a@x.lt(12)[pw].htm", "a@x.lt", 12, "pw", true, "a@x.lt(12).htm"},
        {"a@x.lt[pw].pdf", "a@x.lt", -1, "pw", true, "a@x.lt.pdf"},
        {"a@x.lt(12).htm", "a@x.lt", 12, "", false, "a@x.lt(12).htm"},
        {"a@x.lt0001.htm", "a@x.lt", -1, "", false, "a@x.lt0001.htm"},
        {"a@x.lt0001.HTML", "a@x.lt", -1, "", false, "a@x.lt0001.HTML"},
        {"a@x.lt0001.jpeg", "a@x.lt", -1, "", false, "a@x.lt0001.jpeg"},
        {"a@x.lt(1a).htm", "a@x.lt", -1, "", false, "a@x.lt(1a).htm"},
        {"o'brien@z.lt(14).htm", "o'brien@z.lt", 14, "", false, "o'brien@z.lt(14).htm"},
        {"INVOICE123.XML", "INVOIC", -1, "", false, "INVOICE123.XML"},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.name);
        const mailer::ParsedName p = mailer::parseFileName(QString::fromUtf8(c.name));
        EXPECT_EQ(p.recipient, QString::fromUtf8(c.recipient));
        // A missing id becomes -1, the table's mark for none.
        EXPECT_EQ(p.id.value_or(-1), c.id);
        EXPECT_EQ(p.password, QString::fromUtf8(c.password));
        EXPECT_EQ(p.archived, c.archived);
        EXPECT_EQ(p.finalName, QString::fromUtf8(c.finalName));
    }
}

TEST(FileNamesTest, MailedExtensionsWithoutCase) {
    for (const char *yes : {"a.htm", "a.HTML", "a.bmp", "a.Jpg", "a.JPEG", "a.gif", "a.xls", "a.PDF", "a.xml"})
        EXPECT_TRUE(mailer::isMailedExtension(yes)) << yes;
    for (const char *no : {"a.txt", "a.emf", "a.wmf", "a", "a.htm.bak", "a.xlsx"})
        EXPECT_FALSE(mailer::isMailedExtension(no)) << no;
    EXPECT_TRUE(mailer::isServiceIndex("kvd_info.xml"));
    EXPECT_FALSE(mailer::isServiceIndex("kvd_info2.xml"));
    EXPECT_EQ(mailer::baseName("a@x.lt(12).HTML"), "a@x.lt(12)");
    EXPECT_EQ(mailer::baseName("a@x.lt(12).jpeg"), "a@x.lt(12)");
}

}  // namespace
