/*
 * Drives the definition list window by toolbar, mouse and keyboard, then checks both the rows on
 * screen and the tables in the data folder. Definitions are put into the tables first and the list
 * is opened over them. In place of the viewer, a registered form turns an open request into a
 * short string in `viewer`, which the tests compare. Indicators and user reports share the window
 * class but keep separate tables.
 */
#include "tax_window_fixture.h"

#include "platform/db/folder.h"
#include "tax/definitions/definition_store.h"
#include "tax/open_requests.h"
#include "tax/ui/definition_list_window.h"

#include <QLabel>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

class DefinitionList : public taxtest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The viewer is a window of its own: here it only records what it was asked to show.
        core::FormRegistry::instance().registerForm(
            QStringLiteral("TFFinList"), core::FormKind::F, [this](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
                // The record is the family letter, the code and " new" for a new definition, so a
                // copy stored as indicator 7 reads "F7 new". A request without this payload is
                // recorded as such instead of being dereferenced.
                const auto *p = r.payloadAs<tax::DefinitionViewRequest>();
                viewer << (p ? QStringLiteral("%1%2%3").arg(p->family == tax::DefinitionFamily::Indicators ? "F" : "A")
                                   .arg(p->code)
                                   .arg(p->newDefinition ? " new" : "")
                             : QStringLiteral("no payload"));
                return nullptr;
            });
    }
    // Turns each character of `codes` into a definition with a list row and its own line table, so
    // "125" makes three. The list table has to exist before rows are inserted.
    void make(tax::DefinitionFamily family, const QString &codes) {
        tax::DefinitionStore store(family);
        store.ensureListTable();
        for (QChar c : codes) {
            insert(family == tax::DefinitionFamily::Indicators ? "Fin_rod.db" : "Atask.db",
                   {{"Bylos_kodas", QString(c)}, {"Pavadinimas", QStringLiteral("Apibrėžimas ") + c}});
            store.ensureLineTable(c);
        }
    }
    tax::TFinRod *openList(const char *mode) {
        core::OpenRequest r(QStringLiteral("TFinRod"));
        r.DefinitionListCode = QString::fromLatin1(mode);
        return open<tax::TFinRod>(r);
    }
    // Makes the row with this code current, because copy and delete act on the current row. Item
    // rectangles are in viewport coordinates, so the click goes to the viewport.
    void clickRow(tax::TFinRod *w, const QString &code) {
        QTableWidget *g = w->grid();
        for (int i = 0; i < g->rowCount(); ++i)
            if (g->item(i, 0)->text() == code) {
                const QRect cell = g->visualItemRect(g->item(i, 1));
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
            }
        QApplication::processEvents();
    }
    QStringList shown(tax::TFinRod *w) {
        QStringList out;
        for (int i = 0; i < w->grid()->rowCount(); ++i)
            out << w->grid()->item(i, 0)->text() + u'|' + w->grid()->item(i, 1)->text();
        return out;
    }
    QStringList viewer;
};

TEST_F(DefinitionList, NewCopyDeleteAndOpenThroughTheViewerRequest) {
    make(tax::DefinitionFamily::Indicators, QStringLiteral("125"));
    make(tax::DefinitionFamily::UserReports, QStringLiteral("1"));
    tax::TFinRod *w = openList("@@12");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Finansiniai rodikliai"));
    EXPECT_EQ(shown(w), QStringList({"1|Apibrėžimas 1", "2|Apibrėžimas 2", "5|Apibrėžimas 5"}));
    EXPECT_TRUE(toolbar->action(core::ActionGerai)->isEnabled());

    press(core::ActionNaujas);
    // Codes 1, 2 and 5 are taken and the new definition gets 6, one past the highest, not the free
    // 3. Its line table exists at once.
    EXPECT_EQ(viewer, QStringList({"F6 new"}));
    EXPECT_EQ(shown(w).last(), QStringLiteral("6|"));
    EXPECT_TRUE(db::Folder::tableExists(dataFolder(), QStringLiteral("Fin_rod6.db")));

    activate(w);
    clickRow(w, QStringLiteral("2"));
    press(core::ActionKopija);
    EXPECT_EQ(viewer.last(), QStringLiteral("F7 new"));
    EXPECT_EQ(shown(w).last(), QStringLiteral("7|Apibrėžimas 2"));

    activate(w);
    clickRow(w, QStringLiteral("5"));
    // Queued before the press, because the question comes up while the delete is running.
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionPasalinti);
    EXPECT_EQ(prompter_.texts(), QStringList({"Ar tikrai pašalinti šį dokumentą ?"}));
    EXPECT_EQ(shown(w), QStringList({"1|Apibrėžimas 1", "2|Apibrėžimas 2", "6|", "7|Apibrėžimas 2"}));
    EXPECT_FALSE(db::Folder::tableExists(dataFolder(), QStringLiteral("Fin_rod5.db")));
    EXPECT_TRUE(db::Folder::tableExists(dataFolder(), QStringLiteral("Atask1.db")));

    // Enter on a row opens it as it is.
    clickRow(w, QStringLiteral("1"));
    QTest::keyClick(w->grid(), Qt::Key_Return);
    EXPECT_EQ(viewer.last(), QStringLiteral("F1"));
}

TEST_F(DefinitionList, UserReportsKeepToTheirOwnTables) {
    make(tax::DefinitionFamily::Indicators, QStringLiteral("1"));
    make(tax::DefinitionFamily::UserReports, QStringLiteral("3"));
    tax::TFinRod *w = openList("@@22");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Vartotojo ataskaitos"));
    EXPECT_EQ(shown(w), QStringList({"3|Apibrėžimas 3"}));
    press(core::ActionNaujas);
    // The next code is counted within the family: the highest user report is 3, so 4 follows,
    // whatever the indicators hold.
    EXPECT_EQ(viewer, QStringList({"A4 new"}));
    EXPECT_TRUE(db::Folder::tableExists(dataFolder(), QStringLiteral("Atask4.db")));
    EXPECT_FALSE(db::Folder::tableExists(dataFolder(), QStringLiteral("Fin_rod4.db")));
    // A double click opens the viewer too.
    activate(w);
    QTableWidget *g = w->grid();
    // As a double click arrives: a press and release, then the double click.
    const QPoint at = g->visualItemRect(g->item(0, 1)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    // A single "A3" shows that the plain click before the double click did not open the viewer as
    // well.
    EXPECT_EQ(viewer.join(u',').toStdString(), "A4 new,A3");
}

}  // namespace
