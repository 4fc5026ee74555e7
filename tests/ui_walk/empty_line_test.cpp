// Every document with a lines grid typed as every grid is typed: the head,
// then one line cell by cell with Enter, and Enter on past its last cell,
// which leaves an empty line after it. "Gerai" then stores the document
// with its one line and says nothing: the empty line never blocks a save.
#include "walk_support.h"

#include "modal_prompter.h"

#include "platform/db/folder.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

class EmptyLine : public walk::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        scope_ = std::make_unique<core::ScopedPrompter>(&messages_);
        for (const char *account : {"4492", "2410", "5000", "6000", "2040"})
            addRow("SASK.DB", {{"BSASK", account}, {"SAPAV", QString::fromLatin1(account)}});
        db::Folder::emptyTable(dataFolder(), "pvm.db");
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}, {"Pvmpirk", "4492"}});
        addRow("Lentyna.db", {{"Lnr", 2}, {"LPav", "Paslaugos"}, {"NurasMetodas", 0}, {"PardSa", "5000"},
                              {"PardSvk", "6000"}, {"PirkSa", "6000"}});
        addRow("prekes.db", {{"PrKodas", 2001}, {"PrPav", "Montavimas"}, {"LNr", 2}, {"PVMKodas", 1}, {"RKaina", 20},
                             {"Kaina", 20}, {"Vienet", "val"}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}, {"Ksask2", "4492"}});
        addRow("Pirktiek.db", {{"Tpkodas", 100}, {"TPav", "UAB Tiekėjas"}, {"Ksask1", "2410"}, {"Ksask2", "4492"}});
        addRow("Padal.db", {{"Kodas", 1001}, {"Pava", "Vilnius"}});
        addRow("Padal.db", {{"Kodas", 1002}, {"Pava", "Kaunas"}});
        // Ten bought at 5.00 into the first department.
        addRow("PrekJud.db", {{"Pkodas", 1001}, {"PrKodas", 2001}, {"Data", "2024.03.01"}, {"Dtipas", 1}, {"Dnum", 1},
                              {"Eilnr", 1}, {"Kiekis", 10.0}, {"Kaina", 5.0}, {"Suma", 50.0}, {"PardKie", 0.0},
                              {"PardSum", 0.0}, {"PardPoz", false}});
        core::companySettings().purchaseAccounts.fill(QStringLiteral("4492"));
        setLastNumber(300);
    }
    void TearDown() override {
        scope_.reset();
        ProgramFixture::TearDown();
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        if (QWidget *t = target()) QTest::keyPress(t, k, m);
        if (QWidget *t = target()) QTest::keyRelease(t, k, m);
        QCoreApplication::processEvents();
    }
    // A new document of the class, in front: "Naujas" in its list where it
    // has one (list "cls:list"), else the class opened new.
    QWidget *openNew(const char *name) {
        const QString cls = QString::fromLatin1(name).section(QLatin1Char(':'), 0, 0);
        const QString list = QString::fromLatin1(name).section(QLatin1Char(':'), 1);
        if (!list.isEmpty()) {
            QWidget *l = core::FormRegistry::instance().open(core::OpenRequest(list), area);
            QCoreApplication::processEvents();
            if (!l) return nullptr;
            core::bringToFront(l);
            core::focusFirstControl(l);
            key(Qt::Key_N, Qt::ControlModifier);
            for (QMdiSubWindow *s : area->subWindowList())
                if (s->widget() && s->widget()->objectName() != l->objectName() && s->widget() != l) return s->widget();
            return nullptr;
        }
        core::OpenRequest r(cls);
        r.NewRecordRequested = 1;
        QWidget *w = core::FormRegistry::instance().open(r, area);
        QCoreApplication::processEvents();
        if (w) core::bringToFront(w);
        return w;
    }
    // A head field typed into as a person does: a click, the text, Enter.
    static void typeField(QWidget *w, const char *name, const char *text) {
        auto *e = w->findChild<QLineEdit *>(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr) << name;
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        type(QString::fromUtf8(text));
        key(Qt::Key_Return);
    }
    // One line typed into the grid cell by cell with Enter, from its first
    // line (begun by Enter, or Insert, where the grid is empty), then Enter on until a
    // line follows it: the empty line. False when no line followed.
    static bool typeLine(QWidget *w, const char *grid, const QStringList &cells) {
        auto *g = w->findChild<QAbstractItemView *>(QString::fromLatin1(grid));
        if (!g) {
            ADD_FAILURE() << "no grid " << grid;
            return false;
        }
        // The page it stands on, in front.
        for (QWidget *child = g, *p = g->parentWidget(); p; child = p, p = p->parentWidget())
            if (auto *pages = qobject_cast<QStackedWidget *>(p)) pages->setCurrentWidget(child);
        g->setFocus();
        QCoreApplication::processEvents();
        if (g->model()->rowCount() == 0) key(Qt::Key_Return);
        if (g->model()->rowCount() == 0) key(Qt::Key_Insert);
        if (g->model()->rowCount() == 0) {
            ADD_FAILURE() << "no first line";
            return false;
        }
        if (!g->currentIndex().isValid()) g->setCurrentIndex(g->model()->index(0, 0));
        for (const QString &c : cells) {
            type(c);
            key(Qt::Key_Return);
        }
        for (int n = 0; n < 16 && g->model()->rowCount() < 2; ++n) key(Qt::Key_Return);
        return g->model()->rowCount() == 2;
    }
    void gerai() {
        toolbar->action(core::ActionGerai)->trigger();
        QCoreApplication::processEvents();
    }

    walk::ModalPrompter messages_;
    std::unique_ptr<core::ScopedPrompter> scope_;
};

struct Document {
    const char *window;
    std::function<void(QWidget *)> head;  // the head typed before the lines
    const char *grid;
    QStringList cells;  // the line's cells typed, each with Enter
    const char *lines;  // the table of the stored lines
    const char *codeField;
};

TEST_F(EmptyLine, EveryDocumentTypedToItsEndByEnterSavesWithoutItsEmptyLine) {
    const Document documents[] = {
        {"TPardUzsa", [](QWidget *w) { typeField(w, "Edit3", "5"); }, "Grid", {"2001", "3", "20"}, "parduz2.db",
         "Prkodas"},
        {"TPirkUzsa", [](QWidget *w) { typeField(w, "Edit3", "100"); }, "Grid", {"2001", "3", "20"}, "pirkuz2.db",
         "Prkodas"},
        {"TPirkFakt", [](QWidget *w) { typeField(w, "Edit4", "100"); }, "Grid", {"4492", "1001", "100", "1"},
         "pirknyg2.db", "Bsask"},
        {"TNurasymas:TNurasym", [](QWidget *w) { typeField(w, "Edit7", "1001"); }, "Grid", {"2001", "5", "2"}, "atsnur2.db",
         "Prkodas"},
        {"TPardavimas:TPardSar", [](QWidget *w) { typeField(w, "EditPirkejas", "5"); }, "PDBGrid1", {"2001", "3"},
         "pard2.db", "PrKodas"},
        {"TPirkimas:TPirkSar",
         [](QWidget *w) {
             typeField(w, "Edit3", "100");
             typeField(w, "Edit9", "A-15");
         },
         "Grid", {"2001", "3", "5"}, "pirkim2.db", "PrKodas"},
    };
    QStringList blocked, noEmptyLine;
    for (const Document &d : documents) {
        SCOPED_TRACE(d.window);
        messages_.asked.clear();
        QWidget *w = openNew(d.window);
        ASSERT_NE(w, nullptr);
        d.head(w);
        if (!typeLine(w, d.grid, d.cells)) noEmptyLine << QString::fromLatin1(d.window);
        const QStringList typing = messages_.texts();
        messages_.asked.clear();
        gerai();
        if (!messages_.texts().isEmpty() || count(d.lines) != 1)
            blocked << QString::fromLatin1(d.window) + QStringLiteral(": ") + (typing + messages_.texts()).join('|') +
                           QStringLiteral(" (%1 lines)").arg(count(d.lines));
        EXPECT_EQ(count(d.lines, db::Condition::eq(QString::fromLatin1(d.codeField), d.cells[0])), 1)
            << (typing + messages_.texts()).join('|').toStdString();
        area->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(blocked, QStringList()) << blocked.join('\n').toStdString();
    EXPECT_EQ(noEmptyLine, QStringList());
}

}  // namespace
