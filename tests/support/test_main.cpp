// main() of every test program. TARVEL_TEST_LAYER: 0 platform (no prompter),
// 1 services (QCoreApplication), 2 windows (QApplication).
#if TARVEL_TEST_LAYER >= 2
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include <gtest/gtest.h>

#if TARVEL_TEST_LAYER >= 1
#include "core/prompter.h"
#endif
#include "platform/db/db.h"

namespace {
#if TARVEL_TEST_LAYER >= 1
// Fails a test that shows a message nobody scripted for.
class FailingPrompter : public core::Prompter {
public:
    void message(core::MessageKind, const QString &caption, const QString &text) override {
        ADD_FAILURE() << "unexpected message: " << caption.toStdString() << ": " << text.toStdString();
    }
    core::Answer ask(const QString &caption, const QString &text, bool) override {
        ADD_FAILURE() << "unexpected question: " << caption.toStdString() << ": " << text.toStdString();
        return core::Answer::No;
    }
    bool input(const QString &caption, const QString &label, QString *) override {
        ADD_FAILURE() << "unexpected input box: " << label.toStdString();
        return false;
    }
};
#endif
}  // namespace

int main(int argc, char **argv) {
#if TARVEL_TEST_LAYER >= 2
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
#if TARVEL_TEST_LAYER >= 1
    FailingPrompter failing;
    core::setDefaultPrompter(&failing);
#endif
    // Test programs only: the engine does not sync to disk.
    db::setTestDurability(true);
    int rc = RUN_ALL_TESTS();
    db::shutdown();
    return rc;
}
