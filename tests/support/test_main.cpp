#include <QApplication>

#include <gtest/gtest.h>

#include "core/prompter.h"
#include "platform/db/db.h"

namespace {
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
}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    FailingPrompter failing;
    core::setPrompter(&failing);
    db::setTestDurability(true);
    int rc = RUN_ALL_TESTS();
    db::shutdown();
    return rc;
}
