// What the purchase and the sales invoice compute alike: the term's due date,
// a buffer's rows written back after a computation, a record read into a row.
#include "documents/invoice_core.h"
#include "documents/work_rows.h"
#include "documents/work_table.h"

#include "support/company_session.h"
#include "support/table_rows.h"

#include "platform/db/db_types.h"
#include "platform/db/table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class InvoiceCore : public testsupport::SessionCompanyFixture {
protected:
    QTemporaryDir work_;

    // A buffer of numbered texts kept by name, as the invoices keep theirs.
    QString buffer(int rows) {
        db::TableDef def;
        def.fields = {documents::WorkField("Nr", db::FieldType::AutoInc),
                      documents::WorkField("Pav", db::FieldType::Alpha, 20)};
        def.indexes = {documents::WorkKey()};
        const QString name = documents::CreateWorkTable(work_.path(), "Band", def);
        QList<QVariantList> values;
        for (int i = 1; i <= rows; ++i) values << QVariantList{i, QStringLiteral("r%1").arg(i)};
        documents::RefillWorkTable(work_.path(), name, values);
        return name;
    }
    QStringList texts(const QString &table) {
        QStringList out;
        documents::ForEachWorkRecord(work_.path(), table, [&out](db::Table &t) {
            out << QString::number(t.fieldByPos(0).asInteger()) + QLatin1Char(':') + t.fieldByPos(1).asString();
        });
        return out;
    }
};

TEST_F(InvoiceCore, DueTermFromTheTermsTable) {
    testsupport::InsertRow(dataFolder(), QStringLiteral("Mter.db"),
                           {{QStringLiteral("Kodas"), QStringLiteral("30")}, {QStringLiteral("Dienos"), 30},
                            {QStringLiteral("Tipas"), QStringLiteral("g")}, {QStringLiteral("Bsask"), QStringLiteral("2420")}});
    testsupport::InsertRow(dataFolder(), QStringLiteral("Mter.db"),
                           {{QStringLiteral("Kodas"), QStringLiteral("B")}, {QStringLiteral("Dienos"), 5}});
    struct Case {
        const char *code, *date;
        bool known;
        const char *type, *account, *due;
    };
    const Case cases[] = {
        {"", "2024.03.05", true, "N", "", "2024.03.05"},             // no term: due on the invoice date
        {"30", "2024.03.05", true, "G", "2420", "2024.04.04"},       // 26 days of March and 4 of April; "g" read as "G"
        {"B", "2024.02.27", true, "N", "", "2024.03.03"},            // a blank type is the normal one; 29 February
        {"30", "bloga", true, "G", "2420", "bloga"},                 // no date: due on the text as it is
        {"77", "2024.03.05", false, "was", "was", "was"},            // unknown: nothing changes
    };
    for (const Case &c : cases) {
        QString type = QStringLiteral("was"), account = type, due = type;
        EXPECT_EQ(documents::TakeDueTerm(dataFolder(), QString::fromLatin1(c.code), QString::fromLatin1(c.date), type,
                                         account, due),
                  c.known)
            << c.code;
        EXPECT_EQ(type, QString::fromLatin1(c.type)) << c.code;
        EXPECT_EQ(account, QString::fromLatin1(c.account)) << c.code;
        EXPECT_EQ(due, QString::fromLatin1(c.due)) << c.code;
    }
}

TEST_F(InvoiceCore, ChangedRowsAreWrittenInPlaceUnlessRowsCameOrWentOrManyChanged) {
    // A row the computation did not see (3:extra) shows whether the buffer
    // was written in place (it stays) or emptied and filled again (it goes).
    struct Case {
        const char *what;
        int changed;     // rows whose text the computation changes
        bool addOne;     // the computation adds a row
        bool refilled;
    };
    const Case cases[] = {
        {"nothing changed", 0, false, false},
        {"one changed", 1, false, false},
        {"sixteen changed", 16, false, false},
        {"seventeen changed", 17, false, true},
        {"a row added", 0, true, true},
    };
    for (const Case &c : cases) {
        const QString table = buffer(20);
        QList<QVariantList> before;
        documents::ForEachWorkRecord(work_.path(), table, [&before](db::Table &t) {
            before << QVariantList{int(t.fieldByPos(0).asInteger()), t.fieldByPos(1).asString()};
        });
        documents::UpdateWorkRow(work_.path(), table, 3, {3, QStringLiteral("extra")});
        QList<QVariantList> after = before;
        for (int i = 0; i < c.changed; ++i) after[i][1] = QStringLiteral("new%1").arg(i + 1);
        if (c.addOne) after << QVariantList{21, QStringLiteral("r21")};

        documents::WriteChangedWorkRows(work_.path(), table, before, after);

        const QStringList now = texts(table);
        ASSERT_EQ(now.size(), after.size()) << c.what;
        for (int i = 0; i < after.size(); ++i) {
            const QString expected = i == 2 && i >= c.changed && !c.refilled ? QStringLiteral("3:extra")
                                                                             : after[i][0].toString() + QLatin1Char(':') +
                                                                                   after[i][1].toString();
            EXPECT_EQ(now.at(i), expected) << c.what;
        }
        documents::DropWorkTables(work_.path(), {table});
    }
}

TEST_F(InvoiceCore, RecordFieldsReadIntoMembersByTheirKind) {
    db::TableDef def;
    def.fields = {documents::WorkField("Nr", db::FieldType::AutoInc), documents::WorkField("Kodas", db::FieldType::Integer),
                  documents::WorkField("Suma", db::FieldType::Number), documents::WorkField("Pav", db::FieldType::Alpha, 10),
                  documents::WorkField("Tara", db::FieldType::Logical)};
    def.indexes = {documents::WorkKey()};
    documents::WorkTable t(work_.path(), QStringLiteral("Band"), def);
    t.append({QVariant(), 7, 12.35, QStringLiteral("Pienas"), true});

    int nr = 0, code = 0;
    double sum = 0;
    QString name;
    bool tare = false;
    documents::ForEachWorkRecord(work_.path(), t.name(), [&](db::Table &r) {
        documents::WorkRecordReader(r) >> nr >> code >> sum >> name >> tare;
    });
    EXPECT_EQ(nr, 1);
    EXPECT_EQ(code, 7);
    EXPECT_DOUBLE_EQ(sum, 12.35);
    EXPECT_EQ(name, QStringLiteral("Pienas"));
    EXPECT_TRUE(tare);

    // From a later field, and from the values a WorkTable gives.
    code = 0;
    sum = 0;
    documents::ForEachWorkRecord(work_.path(), t.name(), [&](db::Table &r) { documents::WorkRecordReader(r, 1) >> code >> sum; });
    EXPECT_EQ(code, 7);
    EXPECT_DOUBLE_EQ(sum, 12.35);
    name.clear();
    tare = false;
    documents::WorkRowReader(t.rows().first()) >> nr >> code >> sum >> name >> tare;
    EXPECT_EQ(name, QStringLiteral("Pienas"));
    EXPECT_TRUE(tare);
}

}  // namespace
