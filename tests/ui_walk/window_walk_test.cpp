// Every window the modules register, opened on a company database with a
// little reference data, typed into by the keyboard and closed again: no
// window may crash, leave an empty frame or leave a modal dialog open.
#include "walk_support.h"

#include "core/ui/grid_edit_view.h"

#include <QAbstractItemView>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class WindowWalk : public walk::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        addRow("SASK.DB", {{"BSASK", "2410"}, {"SAPAV", "Pirkėjai"}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}});
        addInvoice(1, {{"TpKodas", 5}, {"TPav", "UAB Pirkėjas"}});
    }
};

TEST_F(WindowWalk, EveryRegisteredWindowOpensTakesKeysAndClosesWhole) {
    core::FormRegistry &registry = core::FormRegistry::instance();
    QStringList walked;
    for (const QString &cls : registry.knownNames()) {
        if (!registry.hasFactory(cls)) continue;
        SCOPED_TRACE(cls.toStdString());
        modals.clear();
        prompter_.asked.clear();
        QPointer<QWidget> w = registry.open(core::OpenRequest(cls), area);
        QCoreApplication::processEvents();
        if (!w || !w->isVisible()) continue;  // a dialog the watch closed, or a message instead
        walked << cls;
        core::bringToFront(w);
        core::focusFirstControl(w);
        // The first editable field or cell takes a key, then the keys that move.
        type(QStringLiteral("1"));
        key(Qt::Key_Tab);
        key(Qt::Key_Return);
        key(Qt::Key_Down);
        key(Qt::Key_Escape);
        QCoreApplication::processEvents();
        if (w) {
            if (auto *rw = dynamic_cast<core::RecordWindow *>(w.data()))
                rw->recordCancel();
            QCoreApplication::processEvents();
        }
        if (w && w->isVisible()) core::closeWithFrame(w);
        QTest::qWait(30);
        QCoreApplication::processEvents();
        EXPECT_TRUE(emptyFrames().isEmpty()) << emptyFrames().join(", ").toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Whatever stayed open (a question kept it) is closed for the next window.
        area->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
    EXPECT_GT(walked.size(), 40) << walked.join(", ").toStdString();
}

}  // namespace
