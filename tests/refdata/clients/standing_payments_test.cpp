/*
 * Covers the copying of standing payments from pastmok.db into numbered rows of param.db. The
 * first fixture calls the copy function directly and checks which row each payment lands in; the
 * second, built on it, saves through the dictionary card and checks the messages as well. The row
 * depends on the payment's kind and on whether its code already has a row. Rows 50 and 500 are
 * planted outside the ranges used here and have to come through each copy unchanged.
 */
#include "refdata/client_rules.h"

#include "core/dictionary/dictionary_card_model.h"
#include "core/prompter.h"
#include "refdata/standing_payments.h"

#include "platform/db/folder.h"
#include "refdata/refdata_fixture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

class StandingPaymentCopy : public refdatatest::DataFixture {
protected:
    // The base SetUp has to run first because it provides the data folder. The two planted rows
    // have no Pav1, Lauk1 or Lauk2, which is why they read back as "50 kitas" and "500 kitas" with
    // three trailing spaces.
    void SetUp() override {
        DataFixture::SetUp();
        db::Folder::emptyTable(dataFolder(), QStringLiteral("param.db"));
        addRow(50, "kitas");
        addRow(500, "kitas");
    }
    void addRow(int code, const QString &pav2) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("param.db"), {{"Kodas", code}, {"Pav2", pav2}});
    }
    // The accounts are fixed, so every copied row should end in "6110 1001", the values of Lauk1
    // and Lauk2.
    bool copy(int kind, const char *code, const char *text) {
        return refdata::CopyStandingPaymentToParam(
            dataFolder(), {kind, QString::fromLatin1(code), QString::fromUtf8(text), "6110", "1001"});
    }
    // "Kodas Pav2 Pav1 Lauk1 Lauk2" of every row.
    QStringList rows() {
        QStringList out;
        for (const testsupport::StoredRow &row : testsupport::ReadRows(dataFolder(), QStringLiteral("param.db"))) {
            QStringList r;
            for (const char *f : {"Kodas", "Pav2", "Pav1", "Lauk1", "Lauk2"}) r << row.text(f);
            out << r.join(u' ');
        }
        return out;
    }
};

TEST_F(StandingPaymentCopy, EachKindFillsItsOwnRangeAndASavedCodeRewritesItsRow) {
    EXPECT_TRUE(copy(1, "NUOMA", "Nuoma"));
    EXPECT_TRUE(copy(1, "ELEKTRA", "Elektra"));
    EXPECT_TRUE(copy(2, "NUOMA", "Nuomos pajamos"));
    // Kind 1 already has NUOMA in row 110, so this call replaces the text there and does not take
    // row 112. The NUOMA of kind 2 sits in row 300 and keeps its own text.
    EXPECT_TRUE(copy(1, "NUOMA", "Patalpų nuoma"));
    EXPECT_EQ(rows(), QStringList({"50 kitas   ", "110 NUOMA Patalpų nuoma 6110 1001", "111 ELEKTRA Elektra 6110 1001",
                                   "300 NUOMA Nuomos pajamos 6110 1001", "500 kitas   "}));
}

TEST_F(StandingPaymentCopy, TheHundredAndNinetiethPaymentTakesRow299AndThenTheRangeIsFull) {
    // Codes 110 to 298 make 189 rows, which leaves 299 as the only free row for kind 1.
    for (int code = 110; code <= 298; ++code) addRow(code, QStringLiteral("M%1").arg(code));
    EXPECT_TRUE(copy(1, "PASKUTINIS", "Paskutinis"));
    EXPECT_FALSE(copy(1, "PERTEKLIUS", "Netelpa"));
    const QStringList r = rows();
    // 2 planted rows + 189 fillers + 1 copy = 192. With row 50 at index 0 and row 110 at index 1,
    // code n sits at index n - 109: 299 at 190 and 200 at 91.
    ASSERT_EQ(r.size(), 192);
    EXPECT_EQ(r.at(190), "299 PASKUTINIS Paskutinis 6110 1001");
    EXPECT_TRUE(copy(1, "M200", "Pakeistas"));  // a full range still rewrites its own rows
    EXPECT_EQ(rows().at(91), "200 M200 Pakeistas 6110 1001");
}

// The card of standing payments over pastmok.db with the copy into param.db.
class StandingPaymentCard : public StandingPaymentCopy {
protected:
    // Only account 6110 exists after this, so 9999 is an unknown account for the card.
    void SetUp() override {
        StandingPaymentCopy::SetUp();
        emptyTables({"pastmok.db", "SASK.DB"});
        add("SASK.DB", {{"BSASK", "6110"}});
    }
    core::DictionaryCardModel::SaveResult saveNew(core::DictionaryCardModel &m, const char *code, const char *account,
                                                 const char *text = "Nuoma") {
        m.startNew();
        m.setText("Kodas", QString::fromLatin1(code));
        m.setText("Turinys", QString::fromUtf8(text));
        m.setText("Bsask", QString::fromLatin1(account));
        m.setText("Imoka", "1001");
        return m.save();
    }
    int standing() {
        return testsupport::RowCount(dataFolder(), QStringLiteral("pastmok.db"));
    }
    // Declared before scoped_, which takes its address; members are destroyed in reverse order, so
    // the scope ends while the prompter still exists.
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(StandingPaymentCard, AnEmptyCodeOrAnUnknownAccountIsRefusedWithItsMessage) {
    using R = core::DictionaryCardModel::SaveResult;
    // An empty message means that only the number of prompts and the focused field are checked.
    // The double space in the second message is where the empty account code was put in.
    struct Case {
        const char *code;
        const char *account;
        const char *message;
        const char *focus;
    } cases[] = {
        {"", "6110", "", "Kodas"},
        {"N1", "", "Sąskaitos  nėra žodynuose!", "Bsask"},
        {"N1", "9999", "Sąskaitos 9999 nėra žodynuose!", "Bsask"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code + std::string("/") + c.account);
        // Cleared for each case, so the count of one below covers this case's save alone.
        prompter_.asked.clear();
        core::DictionaryCardModel m(refdata::standingPaymentsDescription(1, true), dataFolder());
        EXPECT_EQ(saveNew(m, c.code, c.account), R::Refused);
        ASSERT_EQ(prompter_.texts().size(), 1);
        if (*c.message) EXPECT_EQ(prompter_.texts().first(), QString::fromUtf8(c.message));
        EXPECT_EQ(m.focusField(), QString::fromLatin1(c.focus));
    }
    EXPECT_EQ(standing(), 0);
    EXPECT_EQ(rows().size(), 2);  // param.db untouched
}

// With the copy on, a save writes param.db too, and rewrites the code's row
// on the next save; without it param.db stays as it was.
TEST_F(StandingPaymentCard, TheCopyIntoTheParametersFollowsTheDatabaseSetting) {
    using R = core::DictionaryCardModel::SaveResult;
    core::DictionaryCardModel off(refdata::standingPaymentsDescription(1, false), dataFolder());
    EXPECT_EQ(saveNew(off, "N0", "6110"), R::Saved);
    EXPECT_EQ(rows().size(), 2);

    core::DictionaryCardModel on(refdata::standingPaymentsDescription(2, true), dataFolder());
    EXPECT_EQ(saveNew(on, "N1", "6110"), R::Saved);
    // The card stays on the saved payment, so the next save is an edit: row 300 gets the new text
    // and no row 301 appears.
    on.setText("Turinys", "Nuomos pajamos");
    EXPECT_EQ(on.save(), R::Saved);
    EXPECT_EQ(rows(), QStringList({"50 kitas   ", "300 N1 Nuomos pajamos 6110 1001", "500 kitas   "}));
    // A repeated code of the kind: its own message, nothing written.
    EXPECT_EQ(saveNew(on, "N1", "6110", "Kitas"), R::Refused);
    EXPECT_EQ(prompter_.texts().last(), "Nepavyko išsaugoti. Buvo pasikartojančių kodų.");
    // These are N0 from the card without the copy and N1 from the one with it.
    EXPECT_EQ(standing(), 2);
    // The prompter is not cleared in this test, so one entry also proves that the three successful
    // saves asked nothing.
    EXPECT_TRUE(prompter_.asked.size() == 1);
}

// The 190th payment takes row 299; with the range full the payment is saved
// and the user is told its copy is not.
TEST_F(StandingPaymentCard, AFullRangeSavesThePaymentAndSaysTheCopyIsNotWritten) {
    using R = core::DictionaryCardModel::SaveResult;
    for (int code = 110; code <= 298; ++code) addRow(code, QStringLiteral("M%1").arg(code));
    core::DictionaryCardModel m(refdata::standingPaymentsDescription(1, true), dataFolder());
    EXPECT_EQ(saveNew(m, "P190", "6110"), R::Saved);
    EXPECT_TRUE(prompter_.texts().isEmpty());
    EXPECT_EQ(rows().at(190), "299 P190 Nuoma 6110 1001");
    // The payment itself must not be lost when its copy finds no row, so the save succeeds and the
    // message is the only sign.
    EXPECT_EQ(saveNew(m, "P191", "6110"), R::Saved);
    EXPECT_EQ(prompter_.texts(),
              QStringList{"Parametrų lentelėje nebėra laisvų eilučių, kopija į ją neįrašyta."});
    EXPECT_EQ(standing(), 2);
    EXPECT_EQ(rows().size(), 192);
    // M200 already owns a row in the full range and can be rewritten, P191 would need a new one,
    // and for kind 2 the range starting at 300 is still empty.
    EXPECT_TRUE(refdata::standingPaymentCopyFits(dataFolder(), 1, "M200"));
    EXPECT_FALSE(refdata::standingPaymentCopyFits(dataFolder(), 1, "P191"));
    EXPECT_TRUE(refdata::standingPaymentCopyFits(dataFolder(), 2, "P191"));
}

}  // namespace
