#include "core/dictionary/dictionary_card_model.h"

#include "core/prompter.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "support/company_fixture.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using core::DictionaryCardModel;

const QString kPastmokTable = QStringLiteral("pastmok.db");

// pastmok.db holds two kinds under the key Pozymis;Kodas: a card of one kind
// keeps to its rows.
class KindCardModel : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        db::Folder::emptyTable(dataFolder(), kPastmokTable);
        const std::tuple<int, const char *, const char *> seed[] = {
            {1, "A", "Nuoma"}, {1, "C", "Elektra"}, {2, "B", "Pajamos"}, {2, "C", "Palūkanos"}, {1, "E", "Vanduo"}};
        for (const auto &[kind, code, text] : seed) add(kind, code, text);
    }
    void add(int kind, const char *code, const char *text) {
        db::Table t(dataFolder(), kPastmokTable);
        t.open();
        t.insert();
        t.field("Pozymis").setAsInteger(kind);
        t.field("Kodas").setAsString(QString::fromLatin1(code));
        t.field("Turinys").setAsString(QString::fromUtf8(text));
        t.post();
    }
    core::DictionaryDescription description(int kind) {
        core::DictionaryDescription d;
        d.table = kPastmokTable;
        d.keyField = QStringLiteral("Kodas");
        d.kindFields = {QStringLiteral("Pozymis")};
        d.kindValues = {kind};
        d.fields = {{QStringLiteral("Kodas"), 15}, {QStringLiteral("Turinys"), 60}};
        return d;
    }
    // "kind code text" of every row in key order.
    QStringList rows() {
        db::Table t(dataFolder(), kPastmokTable);
        t.open(db::OpenMode::ReadOnly);
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.field("Pozymis").asString() + ' ' + t.field("Kodas").asString() + ' ' +
                       t.field("Turinys").asString();
        return out;
    }
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(KindCardModel, LoadsSavesAndRefusesWithinItsKind) {
    DictionaryCardModel receipts(description(2), dataFolder());
    ASSERT_TRUE(receipts.load("C"));
    EXPECT_EQ(receipts.text("Turinys"), QStringLiteral("Palūkanos"));
    EXPECT_FALSE(receipts.load("A"));  // a payment's code

    receipts.load("C");
    receipts.setText("Turinys", "Palūkanų pajamos");
    EXPECT_EQ(receipts.save(), DictionaryCardModel::SaveResult::Saved);

    // A code the other kind holds is free; one of its own kind is not.
    receipts.startNew();
    receipts.setText("Kodas", "A");
    receipts.setText("Turinys", "Nauja");
    EXPECT_EQ(receipts.save(), DictionaryCardModel::SaveResult::Saved);
    receipts.startNew();
    receipts.setText("Kodas", "B");
    EXPECT_EQ(receipts.save(), DictionaryCardModel::SaveResult::Refused);
    EXPECT_EQ(prompter_.texts().size(), 1);
    EXPECT_EQ(receipts.text("Kodas"), "B");  // the edit stays
    EXPECT_EQ(rows(), (QStringList{"1 A Nuoma", "1 C Elektra", "1 E Vanduo", "2 A Nauja", "2 B Pajamos",
                                   "2 C Palūkanų pajamos"}));
}

TEST_F(KindCardModel, MovesAndDeletesStayInTheKind) {
    for (const QString &order : {QString(), QStringLiteral("Kodas")}) {
        SCOPED_TRACE(order.toStdString());
        DictionaryCardModel payments(description(1), dataFolder());
        payments.setIndexOrder(order);
        ASSERT_TRUE(payments.move(DictionaryCardModel::Move::First));
        QStringList seen{payments.text("Kodas")};
        while (payments.move(DictionaryCardModel::Move::Next)) seen << payments.text("Kodas");
        EXPECT_EQ(seen, (QStringList{"A", "C", "E"}));
        ASSERT_TRUE(payments.move(DictionaryCardModel::Move::Prior));
        EXPECT_EQ(payments.text("Kodas"), "C");
        ASSERT_TRUE(payments.move(DictionaryCardModel::Move::Last));
        EXPECT_EQ(payments.text("Kodas"), "E");
    }

    // Deleting the payment C leaves the receipt C; the card lands on the next payment.
    prompter_.answers = {core::Answer::Yes};
    DictionaryCardModel payments(description(1), dataFolder());
    ASSERT_TRUE(payments.load("C"));
    ASSERT_TRUE(payments.remove());
    EXPECT_EQ(payments.text("Kodas"), "E");
    EXPECT_EQ(rows(), (QStringList{"1 A Nuoma", "1 E Vanduo", "2 B Pajamos", "2 C Palūkanos"}));
}

// The save's other writes share its transaction: one that fails takes the
// row back with it, and the card keeps its edits.
TEST_F(KindCardModel, AFailingWriteOfTheSaveRollsTheRowBack) {
    core::DictionaryDescription d = description(1);
    int calls = 0;
    d.alsoWrite = [&calls](const QString &, const core::RowValues &row) {
        ++calls;
        if (row.value("Kodas").toString() == "X")
            throw db::DbError(db::ErrorCode::KeyViolation, QStringLiteral("param"));
    };
    DictionaryCardModel m(d, dataFolder());
    m.startNew();
    m.setText("Kodas", "X");
    m.setText("Turinys", "Nepavyks");
    EXPECT_EQ(m.save(), DictionaryCardModel::SaveResult::Refused);
    EXPECT_EQ(rows().size(), 5);
    EXPECT_TRUE(m.isModified());
    m.setText("Kodas", "Y");
    EXPECT_EQ(m.save(), DictionaryCardModel::SaveResult::Saved);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(rows().contains("1 Y Nepavyks"));
}

}  // namespace

namespace {

// A card over a table (or kind) with no rows shows nothing; what is typed
// into it is saved as a new row, as an edit of an empty table appends one.
TEST_F(KindCardModel, TypedIntoACardOfNoRowsSavesANewRow) {
    DictionaryCardModel empty(description(3), dataFolder());
    EXPECT_FALSE(empty.move(DictionaryCardModel::Move::First));
    EXPECT_FALSE(empty.hasRow());
    empty.setText("Kodas", "Z");
    empty.setText("Turinys", "Kita");
    EXPECT_EQ(empty.save(), DictionaryCardModel::SaveResult::Saved);
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
    EXPECT_TRUE(rows().contains("3 Z Kita"));
    EXPECT_TRUE(empty.hasRow());
    EXPECT_EQ(empty.key(), "Z");
}

}  // namespace
