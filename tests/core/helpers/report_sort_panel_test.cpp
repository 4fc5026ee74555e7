/*
 * Exercises a panel in which captions move between lists of available, sorted, groupable and
 * subtotal fields, and the lookup that turns a caption into a field name and kind. Calls address
 * captions by their index in the list as it stands at that moment, so each step shifts the meaning
 * of the next index. Adding a subtotal locks the panel until the groups or the whole panel are
 * cleared. The lists can be saved to four text files and loaded into another panel built from the
 * same captions.
 */
#include "core/report_sort_panel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using core::SortGroupPanel;

const QStringList kCaptions{QStringLiteral("Kort. Nr."), QStringLiteral("Pavadinimas"), QStringLiteral("Padalinys"),
                            QStringLiteral("Mat. atsk. asmuo"), QStringLiteral("Buh. klasė")};
const QStringList kFiles{QStringLiteral("TTSt1.txt"), QStringLiteral("TTSt2.txt"), QStringLiteral("TTSt3.txt"),
                         QStringLiteral("TTSt4.txt")};

TEST(ReportSortPanel, CaptionsMapToFieldsAndKinds) {
    const struct {
        // Empty strings in the table stand for a caption without a field. Captions after the first
        // nine are found despite outer blanks, as " Data" shows.
        const char *caption;
        const char *field, *kind;
    } cases[] = {{"Kort. Nr.", "KortNr", "S"},        {"Pavadinimas", "pavad", "S"}, {"Padalinys", "Pkodas", "I"},
                 {"Mat. atsk. asmuo", "MatAtsnew", "I"}, {"Buh. klasė", "klase", "S"},  {"Sąskaita", "tsask", "S"},
                 {"Fondas", "fondas", "S"},              {"Turto rūšis", "Rusys", "I"}, {"Įsig.priežastis", "Priezastis", "I"},
                 {" Priežastis ", "Priezastis", "I"},    {"Dok.Nr. ", "DNum", "I"},     {" Data", "Data", "S"},
                 // The first nine are compared exactly.
                 {" Padalinys", "", ""},                 {"padalinys", "", ""},         {"Kaina", "", ""}};
    for (const auto &c : cases) {
        const auto f = core::SortFieldForLabel(QString::fromUtf8(c.caption));
        EXPECT_EQ(f ? f->name : QString(), QString::fromLatin1(c.field)) << c.caption;
        EXPECT_EQ(f ? f->kind : QString(), QString::fromLatin1(c.kind)) << c.caption;
    }
    // The opening balances know the person as MatAts and only nine captions.
    EXPECT_EQ(core::GroupFieldForLabel(QStringLiteral("Mat. atsk. asmuo"), core::CaptionMapping::OpeningBalances),
              QStringLiteral("MatAts"));
    EXPECT_TRUE(core::GroupFieldForLabel(QStringLiteral("Data"), core::CaptionMapping::OpeningBalances).isEmpty());
    // The flags are set, never cleared.
    bool card = false, name = true;
    core::SortFieldForLabel(QStringLiteral("Kort. Nr."), &card, &name);
    EXPECT_TRUE(card);
    EXPECT_TRUE(name);
    // Blanks around either number are accepted, but an end that is not a number gives no range at
    // all.
    EXPECT_EQ(core::ParseCodeRange(QStringLiteral(" 3 - 7")), std::make_pair(3, 7));
    EXPECT_FALSE(core::ParseCodeRange(QStringLiteral("3-x")));
}

TEST(ReportSortPanel, TheGroupableListFollowsTheSortOrderAndSubtotalsLockIt) {
    SortGroupPanel p(kCaptions);
    p.AddSortField(0);  // Kort. Nr.
    // With "Kort. Nr." gone, "Pavadinimas" has moved to index 0 and "Padalinys" to 1; once that is
    // taken too, index 0 is "Pavadinimas".
    p.AddSortField(1);  // Padalinys
    p.AddSortField(0);  // Pavadinimas
    EXPECT_EQ(p.order, (QStringList{"Kort. Nr.", "Padalinys", "Pavadinimas"}));
    p.MoveSortFieldDown(0);
    // A removed field goes to the end of the available list, not back to its first place.
    p.RemoveSortField(2);
    EXPECT_EQ(p.order, (QStringList{"Padalinys", "Kort. Nr."}));
    EXPECT_EQ(p.groupable, p.order);
    EXPECT_EQ(p.available, (QStringList{"Mat. atsk. asmuo", "Buh. klasė", "Pavadinimas"}));
    // Out-of-range buttons do nothing.
    p.MoveSortFieldUp(0);
    p.AddSortField(9);
    EXPECT_EQ(p.order, (QStringList{"Padalinys", "Kort. Nr."}));

    // Subtotals chosen in the order "Kort. Nr.", "Padalinys" follow the sort order in the table.
    p.AddGroupField(1);
    p.AddGroupField(0);
    EXPECT_TRUE(p.locked());
    const core::ReportFieldTable t = p.fieldTable();
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0].name, "Pkodas");
    EXPECT_EQ(t[0].group, "Pkodas");
    EXPECT_EQ(t[1].group, "KortNr");
    // Removing the last subtotal line keeps the lock until "X".
    p.RemoveGroupField(0);
    // The remaining subtotal has moved up, so index 0 is right a second time.
    p.RemoveGroupField(0);
    EXPECT_TRUE(p.subtotals.isEmpty());
    EXPECT_TRUE(p.locked());
    // Clearing the groups refills the groupable list from the sort order as well as lifting the
    // lock.
    p.ClearGroups();
    EXPECT_FALSE(p.locked());
    EXPECT_EQ(p.groupable, p.order);
}

TEST(ReportSortPanel, TheFourListsAreRememberedAndClearRestoresTheDesign) {
    QTemporaryDir dir;
    SortGroupPanel p(kCaptions);
    p.AddSortField(2);  // Padalinys
    p.AddSortField(0);  // Kort. Nr.
    // Groupable fields stand in sort order, so index 0 is "Padalinys", the field added first.
    p.AddGroupField(0);
    ASSERT_TRUE(p.save(dir.path(), kFiles));
    // Written in Windows-1257, one caption a line.
    QFile f(dir.filePath(QStringLiteral("TTSt4.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The fourth file holds the captions still available. The byte EB is "ė" in Windows-1257; in
    // UTF-8 it would take two bytes.
    EXPECT_EQ(f.readAll(), QByteArray("Pavadinimas\r\nMat. atsk. asmuo\r\nBuh. klas\xEB\r\n"));
    f.close();
    // A caption edited in by hand is skipped.
    QFile g(dir.filePath(QStringLiteral("TTSt1.txt")));
    ASSERT_TRUE(g.open(QIODevice::Append));
    g.write("Nezinomas\r\n");
    g.close();

    SortGroupPanel q(kCaptions);
    q.load(dir.path(), kFiles);
    EXPECT_EQ(q.order, (QStringList{"Padalinys", "Kort. Nr."}));
    EXPECT_EQ(q.groupable, QStringList{"Kort. Nr."});
    EXPECT_EQ(q.subtotals, QStringList{"Padalinys"});
    // The four files hold only captions, so the lock has to follow from the loaded subtotals.
    EXPECT_TRUE(q.locked());
    // Clear brings back the captions in the order given to the constructor, not in the order in
    // which they were returned.
    q.Clear();
    EXPECT_EQ(q.available, kCaptions);
    EXPECT_TRUE(q.order.isEmpty());
    EXPECT_FALSE(q.locked());

    // Without file 1 nothing is loaded.
    QTemporaryDir empty;
    SortGroupPanel r(kCaptions);
    r.load(empty.path(), kFiles);
    EXPECT_EQ(r.available, kCaptions);
}

}  // namespace
