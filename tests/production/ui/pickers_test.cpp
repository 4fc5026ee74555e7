/*
 * Drives the production pickers through real key presses and mouse clicks and checks what they
 * hand back to the window that asked. The fixture seeds goods groups, goods, accounts and clients,
 * registers the picker windows in the shared FormRegistry and shows an Asker. Each test opens a
 * picker with that Asker as PickTarget; the choice returns through reopen(), where the payload is
 * copied and counted. The registry and the prompter are shared by the process, so SetUp installs
 * the test's own and TearDown takes them out again.
 */
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "production/pick_result.h"
#include "production/ui/pickers.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testsupport::InsertRow;

// Latin-1 suits the ASCII names of tables, fields and widgets; texts with Lithuanian letters go
// through fromUtf8 or QStringLiteral, since their UTF-8 bytes would come out garbled here.
QString L(const char *s) { return QString::fromLatin1(s); }

// The window that asked: keeps what a picker hands back.
class Asker : public QWidget, public core::ReopenableWindow {
public:
    Asker() { setObjectName(QStringLiteral("AskerForm")); }
    // Other payloads are ignored, so answers counts pick results alone. A cancelled pick is
    // delivered too, with Picked false, and raises the count as well.
    void reopen(const core::OpenRequest &request) override {
        if (const auto *r = request.payloadAs<production::ProductionPickResult>()) {
            got = *r;
            ++answers;
        }
    }
    production::ProductionPickResult got;
    int answers = 0;
};

class ProductionPickers : public testsupport::SessionCompanyFixture {
protected:
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        previous_ = core::setPrompter(&prompter_);
        InsertRow(dataFolder(), L(ddf::Lentyna::table_), {{"Lnr", 1}, {"LPav", "Medžiagos"}, {"Poz", "S"}});
        InsertRow(dataFolder(), L(ddf::Lentyna::table_), {{"Lnr", 2}, {"LPav", "Paslaugos"}, {"Poz", "P"}});
        InsertRow(dataFolder(), L(ddf::Lentyna::table_), {{"Lnr", 3}, {"LPav", "Taros"}, {"Poz", "S"}});
        // Goods 50 names group 9, which has no row in Lentyna, and 30 belongs to the group with
        // Poz P; the materials picker must leave both out.
        const struct {
            int code;
            const char *name;
            const char *unit;
            int group;
        } goods[] = {{11, "Miltai", "kg", 1}, {12, "Cukrus", "kg", 1}, {30, "Kepimas", "val", 2},
                     {40, "Dėžė", "vnt", 3}, {50, "Be grupės", "vnt", 9}};
        for (const auto &g : goods)
            InsertRow(dataFolder(), L(ddf::prekes::table_),
                      {{"PrKodas", g.code}, {"PrPav", QString::fromUtf8(g.name)}, {"Vienet", g.unit}, {"LNr", g.group}});
        for (const auto &[code, name] : {std::pair{"2010", "Medžiagos"}, std::pair{"2040", "Produkcija"}})
            InsertRow(dataFolder(), L(ddf::SASK::table_), {{"BSASK", code}, {"SAPAV", QString::fromUtf8(name)}});
        for (const auto &[code, name] : {std::pair{5, "Zuikis"}, std::pair{6, "Antis"}})
            InsertRow(dataFolder(), L(ddf::Pirktiek::table_), {{"Tpkodas", code}, {"TPav", name}});
        core::FormRegistry::instance().clearFactories();
        production::registerPickerWindows(core::FormRegistry::instance());
        asker.show();
    }
    void TearDown() override {
        // Pickers are top-level windows without a parent to take them along, so they are closed
        // one by one; the old prompter comes back after that, because closing may still ask
        // something.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (dynamic_cast<production::ProductionPicker *>(w)) w->close();
        QApplication::processEvents();
        core::FormRegistry::instance().clearFactories();
        core::setPrompter(previous_);
        SessionCompanyFixture::TearDown();
    }
    template <class W>
    W *open(const char *name, int kind = 0, QVariant key = {}) {
        core::OpenRequest r(L(name));
        r.PickTarget = &asker;
        r.RequestedWindowKind = kind;
        r.RecordKey = key;
        // create() builds the window by its name; W is the type the test expects, and a window of
        // another type gives null, which the callers assert.
        auto *w = qobject_cast<W *>(core::FormRegistry::instance().create(r, nullptr));
        QApplication::processEvents();
        return w;
    }
    static QStringList column(production::ProductionPicker *w, const char *field) {
        QStringList out;
        for (int i = 0; i < w->model()->rowCount(); ++i) out << w->model()->text(i, L(field));
        return out;
    }
    // Events posted by the key, such as a window closing or opening, are run before the test looks
    // at the result.
    void key(QWidget *w, Qt::Key k) {
        QTest::keyClick(w, k);
        QApplication::processEvents();
    }

    core::ScriptedPrompter prompter_;
    core::Prompter *previous_ = nullptr;
    Asker asker;
};

TEST_F(ProductionPickers, TheMaterialsPickerListsStockedGoodsAndHandsBackTheChosenOne) {
    auto *w = open<production::TGamMedAt>(production::kMaterialPicker, 1);
    ASSERT_TRUE(w);
    EXPECT_THAT(column(w, "PrKodas"), testing::ElementsAre("11", "12", "40"));
    key(w->grid(), Qt::Key_Down);
    key(w->grid(), Qt::Key_Return);
    ASSERT_EQ(asker.answers, 1);
    EXPECT_TRUE(asker.got.Picked);
    EXPECT_EQ(asker.got.Kind, 8);
    EXPECT_EQ(asker.got.Code, 12);
    EXPECT_EQ(asker.got.Group, 1);
    EXPECT_EQ(asker.got.Text, "Cukrus");
    EXPECT_EQ(asker.got.Text2, "kg");
}

TEST_F(ProductionPickers, TheGroupPickerRefusesAServiceGroupThenLeadsToItsGoods) {
    auto *groups = open<production::TGamlent>(production::kMaterialGroupPicker);
    ASSERT_TRUE(groups);
    key(groups->grid(), Qt::Key_Down);  // group 2, services
    key(groups->grid(), Qt::Key_Return);
    EXPECT_THAT(prompter_.texts(), testing::ElementsAre(QStringLiteral("Šiai prekei likučiai neskaičiuojami!")));
    EXPECT_EQ(asker.answers, 0);
    key(groups->grid(), Qt::Key_Down);  // group 3
    key(groups->grid(), Qt::Key_Return);
    production::TGamMedAt *goods = nullptr;
    // The goods picker was opened by the group picker, so the test holds no pointer to it and
    // looks for a visible window of that type.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<production::TGamMedAt *>(t); m && m->isVisible()) goods = m;
    ASSERT_TRUE(goods);
    // Entered from group 3, the picker lists the goods of that group: 40 alone, out of the three
    // stocked goods the first test sees.
    EXPECT_THAT(column(goods, "PrKodas"), testing::ElementsAre("40"));
    key(goods->grid(), Qt::Key_Return);
    ASSERT_EQ(asker.answers, 1);
    EXPECT_EQ(asker.got.Code, 40);
    EXPECT_EQ(asker.got.Text, QString::fromUtf8("Dėžė"));
    QApplication::processEvents();
    for (QWidget *t : QApplication::topLevelWidgets())
        EXPECT_FALSE(dynamic_cast<production::ProductionPicker *>(t) && t->isVisible()) << t->objectName().toStdString();
}

TEST_F(ProductionPickers, AccountsAndClientsBySortAndSearch) {
    auto *clients = open<production::TGamSas1>(production::kAccountOrClientPicker, 2);
    ASSERT_TRUE(clients);
    EXPECT_EQ(clients->windowTitle(), QString::fromUtf8("Tiekėjas.Atrinkimas"));
    QTest::mouseClick(clients->findChild<QPushButton *>(L("Button2")), Qt::LeftButton);
    QTest::keyClicks(clients->searchEdit(), "Zu");
    key(clients->searchEdit(), Qt::Key_Return);
    key(clients->grid(), Qt::Key_Return);
    ASSERT_EQ(asker.answers, 1);
    EXPECT_TRUE(asker.got.Picked);
    EXPECT_EQ(asker.got.Code, 5);

    auto *accounts = open<production::TGamSasAt>(production::kAccountPicker);
    ASSERT_TRUE(accounts);
    key(accounts->grid(), Qt::Key_Down);
    QTest::mouseClick(accounts->findChild<QPushButton *>(L("btnGerai")), Qt::LeftButton);
    QApplication::processEvents();
    // The count runs on from the client pick before, so 2 means one new answer.
    ASSERT_EQ(asker.answers, 2);
    EXPECT_EQ(asker.got.Kind, 7);
    EXPECT_EQ(asker.got.Text, "2040");
    EXPECT_EQ(asker.got.Text2, "Produkcija");

    // Esc cancels: nothing picked.
    auto *again = open<production::TGamSas1>(production::kAccountOrClientPicker, 1);
    ASSERT_TRUE(again);
    key(again->grid(), Qt::Key_Escape);
    ASSERT_EQ(asker.answers, 3);
    // Cancelling still answers, so the asking window must look at Picked before it uses the other
    // fields.
    EXPECT_FALSE(asker.got.Picked);
}

}  // namespace
