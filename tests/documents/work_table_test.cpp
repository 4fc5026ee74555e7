// A document window's buffer emptied while a grid holds it open, and its
// rows read at once as stored against the rows read by the cursor.
#include "documents/work_table.h"

#include "documents/work_rows.h"
#include "support/commit_counter.h"

#include "support/company_session.h"

#include "platform/db/db_types.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class WorkTableTest : public testsupport::SessionCompanyFixture {
protected:
    QTemporaryDir work_;
};

TEST_F(WorkTableTest, ClearWorksWhileAGridHoldsTheTable) {
    db::TableDef def;
    def.fields = {documents::WorkField("Nr", db::FieldType::AutoInc), documents::WorkField("Pav", db::FieldType::Alpha, 20)};
    def.indexes = {documents::WorkKey()};
    documents::WorkTable buffer(work_.path(), QStringLiteral("Bandymas"), def);
    for (const char *name : {"a", "b", "c"}) buffer.append({QVariant(), QString::fromLatin1(name)});

    // The grid's cursor, open on the second row.
    db::Table grid(work_.path(), buffer.name());
    grid.open(db::OpenMode::ReadOnly);
    grid.first();
    grid.next();
    ASSERT_EQ(grid.field(QStringLiteral("Pav")).asString(), QStringLiteral("b"));

    buffer.clear();
    EXPECT_EQ(buffer.count(), 0);
    grid.first();
    EXPECT_TRUE(grid.eof());
    // Filled again under the same grid.
    buffer.append({QVariant(), QStringLiteral("d")});
    grid.first();
    ASSERT_FALSE(grid.eof());
    EXPECT_EQ(grid.field(QStringLiteral("Pav")).asString(), QStringLiteral("d"));
}

// Converted by field type as a return's rows are, the rows read at once as
// stored are the rows the cursor reads: blanks, flags, texts, numbers and
// a row removed between others.
TEST_F(WorkTableTest, RowsReadAtOnceConvertAsTheCursorsRows) {
    using T = db::FieldType;
    const QList<T> types{T::AutoInc, T::Alpha, T::Number, T::Logical, T::Integer, T::Short};
    db::TableDef def;
    def.fields = {documents::WorkField("Nr", T::AutoInc), documents::WorkField("Pav", T::Alpha, 5),
                  documents::WorkField("Kaina", T::Number), documents::WorkField("Sand", T::Logical),
                  documents::WorkField("Kodas", T::Integer), documents::WorkField("Pvm", T::Short)};
    def.indexes = {documents::WorkKey()};
    documents::WorkTable buffer(work_.path(), QStringLiteral("Bandymas"), def);
    buffer.replace({{QVariant(), QStringLiteral("Varžtas ilgas"), 1.25, true, 10, 1},
                    {QVariant(), QString(), QVariant(), false, QVariant(), QVariant()},
                    {QVariant(), QStringLiteral(" "), 0.0, QVariant(), 0, 0},
                    {QVariant(), QStringLiteral("x"), -3.0, true, -7, 2}});
    buffer.remove(2);
    const auto typed = [&types](QList<QVariantList> rows) {
        QStringList out;
        for (QVariantList &row : rows) {
            QStringList cells;
            for (int i = 0; i < row.size(); ++i) {
                const QVariant v = row.at(i);
                switch (types.at(i)) {
                case T::Alpha: cells << QLatin1Char('"') + v.toString() + QLatin1Char('"'); break;
                case T::Number: cells << QString::number(v.toDouble(), 'g', 17); break;
                case T::Logical: cells << QString::number(v.toBool()); break;
                default: cells << QString::number(v.toInt()); break;
                }
            }
            out << cells.join(u'|');
        }
        return out;
    };
    const QStringList cursor = typed(buffer.rows());
    ASSERT_EQ(cursor.size(), 3);
    EXPECT_EQ(cursor.first(), QStringLiteral("1|\"Varžt\"|1.25|1|10|1"));
    EXPECT_EQ(typed(buffer.storedRows()), cursor);
    buffer.clear();
    EXPECT_TRUE(buffer.storedRows().isEmpty());
}

// Rows appended one by one inside a OneWorkWrite are one commit, whatever
// their number (each was a commit of its own); left by an exception, the
// rows written stay and the exception goes on; inside a write transaction
// the scope is a part of it and commits nothing itself.
TEST_F(WorkTableTest, RowsAppendedInOneWorkWriteAreOneCommit) {
    db::TableDef def;
    def.fields = {documents::WorkField("Nr", db::FieldType::AutoInc), documents::WorkField("Kiekis", db::FieldType::Integer)};
    def.indexes = {documents::WorkKey()};
    documents::WorkTable buffer(work_.path(), QStringLiteral("Bandymas"), def);
    {
        testsupport::CommitCounter commits;
        ASSERT_TRUE(commits.counting());
        documents::OneWorkWrite write;
        for (int i = 1; i <= 200; ++i) buffer.update(buffer.append({QVariant(), i}), {QVariant(), 2 * i});
        EXPECT_EQ(buffer.count(), 200);  // read inside: the rows written
        write.commit();
        EXPECT_EQ(commits.commits(), 1);
    }
    EXPECT_EQ(buffer.rows().at(199).value(1).toInt(), 400);
    {
        testsupport::CommitCounter commits;
        EXPECT_THROW(
            {
                documents::OneWorkWrite write;
                for (int i = 1; i <= 10; ++i) buffer.append({QVariant(), i});
                throw std::runtime_error("nutrūko");
            },
            std::runtime_error);
        EXPECT_EQ(commits.commits(), 1);
        EXPECT_EQ(buffer.count(), 210);
    }
    {
        testsupport::CommitCounter commits;
        db::Transaction outer;
        {
            documents::OneWorkWrite write;
            buffer.append({QVariant(), 1});
            write.commit();
        }
        EXPECT_EQ(commits.commits(), 0);
        outer.rollback();
        EXPECT_EQ(buffer.count(), 210);
    }
}

}  // namespace
