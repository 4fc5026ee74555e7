#include "tax_window_fixture.h"

#include "core/clock.h"
#include "platform/db/db.h"
#include "platform/process/launcher.h"
#include "platform/text/cp1257.h"
#include "tax/ui/eu_supplies_window.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

class EuSupplies : public taxtest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        core::setClock(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
        for (const char *t : {"Pirktiek.db", "Mter.db", "Lentyna.db", "prekes.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        insert("Mter.db", {{"Kodas", "30"}, {"Tipas", "N"}});
        insert("Lentyna.db", {{"Lnr", 1}, {"Poz", "1"}});  // kept in stock: goods
        insert("Lentyna.db", {{"Lnr", 2}});                // services
        insert("prekes.db", {{"PrKodas", 10}, {"LNr", 1}});
        insert("prekes.db", {{"PrKodas", 20}, {"LNr", 2}});
        const std::tuple<int, const char *, const char *> buyers[] = {
            {1, "PL5210001", "Polska Sp. z o.o."}, {2, "LT111", "Lietuvos UAB"}, {3, "lt222", "Kita UAB"},
            {4, "", "Be kodo"}, {5, "DE123", "Deutsche GmbH"}};
        for (const auto &[code, vat, name] : buyers)
            insert("Pirktiek.db", {{"Tpkodas", code}, {"PVMMokKodas", vat}, {"TPav", QString::fromUtf8(name)}});
        sale(1, 1, "T", {{10, 100.40}, {20, 50.10}});
        sale(2, 1, "T", {{10, 200}});
        sale(3, 2, "T", {{10, 999}});
        sale(4, 3, "T", {{10, 999}});
        sale(5, 4, "T", {{10, 999}});
        sale(6, 5, "T", {{99, 30}});  // an unknown item counts as services
        sale(7, 1, "", {{10, 999}});  // not confirmed
        ASSERT_TRUE(out_.isValid());
    }
    void TearDown() override {
        core::setClock(QDateTime());
        WindowFixture::TearDown();
    }
    void sale(int nr, int buyer, const char *tpoz, std::initializer_list<std::pair<int, double>> lines) {
        insert("pard1.db", {{"FaktNr", nr}, {"FaktD", "2024.03.10"}, {"TpKodas", buyer}, {"MTerm", "30"}, {"TPoz", tpoz}});
        int n = 0;
        for (const auto &[item, amount] : lines)
            insert("pard2.db", {{"FaktNr", nr}, {"EilNr", ++n}, {"PrKodas", item}, {"PrSuma", amount}});
    }
    QStringList shown(QTableWidget *g) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c) cells << g->item(r, c)->text();
            out << cells.join(u'|');
        }
        return out;
    }
    QTemporaryDir out_;
};

TEST_F(EuSupplies, BuyersOfOtherStatesSummedAndWrittenWithTriangularTrade) {
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped(&launcher);
    auto *w = open<tax::TfForma0564>("TfForma0564");
    ASSERT_TRUE(w);
    typeInto(w->edit("EditLaikotarpis"), QStringLiteral("2024.03.01-2024.03.31"));
    typeInto(w->edit("EditFailas"), out_.path());
    QTest::mouseClick(w->button("Button1"), Qt::LeftButton);
    QApplication::processEvents();
    activate(w);
    QTableWidget *g = w->grid();
    EXPECT_EQ(shown(g), QStringList({"PL|5210001|Polska Sp. z o.o.|300.40|50.10", "DE|123|Deutsche GmbH|0.00|30.00"}));
    EXPECT_EQ(w->totalText(), QStringLiteral("         380.50"));
    // Triangular trade for the first buyer, by the mouse on its box.
    const QRect cell = g->visualItemRect(g->item(0, 5));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    EXPECT_TRUE(w->selection().rows()[0].TrikampP);

    QTest::mouseClick(w->button("SpeedButton3"), Qt::LeftButton);
    QFile csv(QDir(out_.path()).filePath(QStringLiteral("Forma0564.CSV")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text::fromCp1257(csv.readAll()).endsWith(
        QStringLiteral("Valstybė;Klientas;Pavadinimas;Prekių suma;Paslaugų suma;\r\n"
                       "PL;5210001;Polska Sp. z o.o.;300.40;50.10;\r\nDE;123;Deutsche GmbH;0.00;30.00;\r\n")));

    prompter_.answers = {core::Answer::No};
    QTest::mouseClick(w->button("Button2"), Qt::LeftButton);
    QApplication::processEvents();
    QFile f(QDir(out_.path()).filePath(QStringLiteral("FR0564.ffdata")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_TRUE(xml.contains("<Field Name=\"E18-1\">351</Field>"));  // 300.40 + 50.10
    EXPECT_TRUE(xml.contains("<Field Name=\"E13-1\"></Field>"));
    EXPECT_TRUE(xml.contains("<Field Name=\"E11-2\">DE</Field>"));
    EXPECT_TRUE(xml.contains("<Field Name=\"E14-2\">30</Field>"));
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_FALSE(find<tax::TfForma0564>());
}

}  // namespace
