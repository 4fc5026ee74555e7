#include "refdata/ui/client_windows.h"

#include "core/open_request.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/widgets/sort_grid.h"
#include "platform/db/db.h"
#include "support/company_fixture.h"

#include <QMdiArea>

#include <gtest/gtest.h>

namespace {

class ClientListWindow : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        for (const char *t : {"Pirktiek.db", "tieksask.db", "tiekpadal.db", "pirkim1.db", "pard1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (int code : {5, 6}) {
            add("Pirktiek.db", {{"Tpkodas", code}, {"TPav", QStringLiteral("Klientas %1").arg(code)}});
            add("tieksask.db", {{"Tiekejas", code}, {"Saskaita", QStringLiteral("LT%1").arg(code)}});
            add("tiekpadal.db", {{"TpKodas", code}, {"PadalKodas", 1}, {"Pavadinimas", "Sandėlis"}});
        }
        add("pirkim1.db", {{"FaktNr", 1}, {"TpKodas", 5}});
    }
    void TearDown() override {
        core::session().dataFolder.clear();
        CompanyFixture::TearDown();
    }
    void add(const QString &table, const QVariantMap &values) {
        db::Table t(dataFolder(), table);
        t.open();
        t.insert();
        for (auto it = values.begin(); it != values.end(); ++it) t.field(it.key()).setValue(it.value());
        t.post();
    }
    int rows(const char *table) {
        db::Table t(dataFolder(), QString::fromLatin1(table));
        t.open(db::OpenMode::ReadOnly);
        return t.recordCount();
    }
    QMdiArea area_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

// A client named by a purchase stays; "Ne" keeps a client with its details;
// "Taip" takes its accounts and departments with it.
TEST_F(ClientListWindow, DeletingAClientTakesItsDetailsUnlessADocumentNamesIt) {
    core::DictionaryListWindow w(refdata::clientListDef(), core::OpenRequest(QStringLiteral("Ttiepirforma")), &area_);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Įmonės klientai");
    w.grid()->selectRow(0);
    ASSERT_EQ(w.currentKey().toInt(), 5);
    w.recordDelete();
    EXPECT_EQ(prompter_.texts(), QStringList{"Negalima pašalinti! Yra įvesta duomenų!"});
    EXPECT_EQ(rows("Pirktiek.db"), 2);

    prompter_.asked.clear();
    w.grid()->selectRow(1);
    ASSERT_EQ(w.currentKey().toInt(), 6);
    prompter_.answers = {core::Answer::No};
    w.recordDelete();
    EXPECT_EQ(prompter_.texts(), QStringList{"Ar tikrai pašalinti šį įrašą ?"});
    EXPECT_EQ(rows("Pirktiek.db") + rows("tieksask.db") + rows("tiekpadal.db"), 6);

    prompter_.answers = {core::Answer::Yes};
    w.recordDelete();
    EXPECT_EQ(rows("Pirktiek.db"), 1);
    EXPECT_EQ(rows("tieksask.db"), 1);
    EXPECT_EQ(rows("tiekpadal.db"), 1);
}

}  // namespace
