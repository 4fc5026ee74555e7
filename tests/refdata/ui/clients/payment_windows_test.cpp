#include "refdata/ui/payment_windows.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/open_request.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/db/db.h"
#include "platform/process/launcher.h"
#include "support/company_fixture.h"
#include "support/xlsx_reader.h"

#include <QAbstractButton>

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class PaymentWindows : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        for (const char *t : {"Mter.db", "mokejim.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
    }
    void TearDown() override {
        core::session().dataFolder.clear();
        CompanyFixture::TearDown();
    }
    void addTerm(const char *code, const char *kind) {
        db::Table t(dataFolder(), QStringLiteral("Mter.db"));
        t.open();
        t.insert();
        t.field("Kodas").setValue(QString::fromLatin1(code));
        t.field("Pavad").setValue(QStringLiteral("Terminas"));
        t.field("Tipas").setValue(QString::fromLatin1(kind));
        t.post();
    }
    QString storedKind(const char *code) {
        db::Table t(dataFolder(), QStringLiteral("Mter.db"));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({QString::fromLatin1(code)})) return QStringLiteral("<none>");
        return t.field("Tipas").asString();
    }
    std::unique_ptr<core::DictionaryCardWindow> card(const char *code) {
        core::OpenRequest r(QStringLiteral("TMokTerp"));
        if (code) r.RecordKey = QString::fromLatin1(code);
        else r.NewRecordRequested = 1;
        auto w = std::make_unique<core::DictionaryCardWindow>(refdata::paymentTermCardDef(), r);
        w->show();
        return w;
    }
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

// The kind buttons show the stored letter; any other letter is a return and
// is saved as one.
TEST_F(PaymentWindows, TheKindButtonsFollowTheStoredLetter) {
    struct Case {
        const char *stored;
        const char *shown;
        const char *saved;
    } cases[] = {{"N", "Normalus", "N"}, {"K", "Kasa", "K"}, {"L", "Labdara", "L"}, {"G", "Grąžinimas", "G"},
                 {"", "Grąžinimas", "G"}, {"X", "Grąžinimas", "G"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        db::Folder::emptyTable(dataFolder(), QStringLiteral("Mter.db"));
        addTerm("T1", c.stored);
        auto w = card("T1");
        QButtonGroup *g = w->radioGroup("Tipas");
        ASSERT_NE(g, nullptr);
        ASSERT_NE(g->checkedButton(), nullptr);
        EXPECT_EQ(g->checkedButton()->text(), QString::fromUtf8(c.shown));
        QTest::keyClicks(w->edit("Pavad"), "x");
        EXPECT_TRUE(w->saveCard());
        EXPECT_EQ(storedKind("T1"), QString::fromLatin1(c.saved));
    }
}

TEST_F(PaymentWindows, ANewTermIsStoredInUpperCaseWithTheChosenKind) {
    auto w = card(nullptr);
    EXPECT_EQ(w->windowTitle(), "Mokėjimo terminas - Naujas");
    QTest::keyClicks(w->edit("Kodas"), "ab");
    QTest::keyClicks(w->edit("Dienos"), "30");
    w->radioGroup("Tipas")->button(1)->click();
    EXPECT_TRUE(w->saveCard());
    EXPECT_EQ(storedKind("AB"), "K");
    // An empty code is refused with the term's wording.
    auto second = card(nullptr);
    QTest::keyClicks(second->edit("Pavad"), "be kodo");
    EXPECT_FALSE(second->saveCard());
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_TRUE(prompter_.texts().last().contains("mokėjimo termino"));
}

TEST_F(PaymentWindows, TheMethodGridDropsEmptyCodesAndRefusesDuplicates) {
    std::unique_ptr<core::GridDictionaryWindow> w(refdata::makePaymentMethodsWindow(dataFolder()));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    core::GridEditModel *m = w->view()->editModel();
    w->recordNew();
    m->setText(0, 0, "1");
    m->setText(0, 1, "Kasa");
    w->recordNew();
    m->setText(1, 1, "Be kodo");
    w->recordOk();
    EXPECT_TRUE(prompter_.texts().isEmpty());
    EXPECT_FALSE(w->isVisible());
    {
        db::Table t(dataFolder(), QStringLiteral("mokejim.db"));
        t.open(db::OpenMode::ReadOnly);
        EXPECT_EQ(t.recordCount(), 1);
    }
    std::unique_ptr<core::GridDictionaryWindow> again(refdata::makePaymentMethodsWindow(dataFolder()));
    again->setAttribute(Qt::WA_DeleteOnClose, false);
    again->show();
    m = again->view()->editModel();
    ASSERT_EQ(m->rowCount(), 1);
    again->recordNew();
    m->setText(1, 0, "1");
    again->recordOk();
    EXPECT_EQ(prompter_.texts(), QStringList{"Nepavyko išsaugoti. Yra pasikartojančių kodų."});
    EXPECT_TRUE(again->isVisible());
    again->recordCancel();
}

TEST_F(PaymentWindows, TheMethodGridPicksAccountsCurrenciesAndBanks) {
    std::unique_ptr<core::GridDictionaryWindow> w(refdata::makePaymentMethodsWindow(dataFolder()));
    QMap<int, int> kinds = w->view()->pickKinds;
    QList<int> found = kinds.values();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<int>{4, 17, 19}));
}

TEST_F(PaymentWindows, TheMethodExportButtonWritesTheMethods) {
    {
        db::Table t(dataFolder(), QStringLiteral("mokejim.db"));
        t.open();
        t.insert();
        t.field("mkod").setAsInteger(4);
        t.field("Koment").setValue(QStringLiteral("Kasa"));
        t.field("bsask").setValue(QStringLiteral("2711"));
        t.post();
    }
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    std::unique_ptr<core::GridDictionaryWindow> w(refdata::makePaymentMethodsWindow(dataFolder()));
    QPushButton *button = nullptr;
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == "Ataskaitą į EXCEL") button = b;
    ASSERT_NE(button, nullptr);
    button->click();
    const QStringList files = QDir(dir.path()).entryList({"MBUD*"}, QDir::Files);
    core::session().workFolder.clear();
    ASSERT_EQ(files.size(), 1);
    testsupport::XlsxFile x(dir.filePath(files.first()));
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.cell("A1").text, "Kodas");
    EXPECT_EQ(s.cell("F1").text, "Valiuta");
    EXPECT_EQ(s.cell("A2").text, "4");
    EXPECT_EQ(s.cell("B2").text, "Kasa");
    EXPECT_EQ(s.cell("C2").text, "2711");
}

}  // namespace
