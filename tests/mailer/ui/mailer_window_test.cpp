// The window "Siuntimas" during a send, as a person uses it: the window keeps
// answering while a server stalls, shows how far the send is, and
// "Nutraukti" (or closing the window) ends it at once with the files kept.
#include "../mailer_fixture.h"

#include "mailer/ui/mailer_window.h"
#include "support/smtp_sink.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using mailertest::MailerFixture;

QPushButton *button(QWidget &w, const QString &text) {
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

bool showsText(QWidget &w, const QString &start) {
    for (QLabel *l : w.findChildren<QLabel *>())
        if (l->isVisible() && l->text().startsWith(start))
            return true;
    return false;
}

class MailerWindowTest : public MailerFixture {
public:
    void SetUp() override {
        MailerFixture::SetUp();
        writeIni("Duomenys1", "Katalogas", mailFolder);
        writeSmtp({{"SMTPServeris", sink.address()}, {"From", "saskaitos@imone.lt"}, {"Subject", "Sąskaita"}});
        // A stalled transfer would hold the send for a minute.
        model().setTimeouts({5, 60, 60});
        sink.setSilentAfterData(true);
        addFile("a@x.lt(1).htm");
        addFile("b@y.lt(2).htm");
    }
    testsupport::SmtpSink sink;
};

TEST_F(MailerWindowTest, AStalledSendShowsItsProgressAndStopsOnNutraukti) {
    mailer::MailerWindow window(model());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QPushButton *send = button(window, QStringLiteral("Siųsti"));
    QPushButton *stop = button(window, QStringLiteral("Nutraukti"));
    ASSERT_TRUE(send && stop);
    EXPECT_FALSE(stop->isVisible());

    // While the first mail stalls the window answers: its progress is shown
    // and "Nutraukti" is pressed.
    bool progressShown = false, sendDisabled = false, stopped = false;
    QTimer::singleShot(500, &window, [&] {
        progressShown = showsText(window, QStringLiteral("Siunčiama 1 iš 2: a@x.lt"));
        sendDisabled = !send->isEnabled();
        if (stop->isVisible()) {
            QTest::mouseClick(stop, Qt::LeftButton);
            stopped = true;
        }
    });
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(sendDisabled);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(stop->isVisible());
    EXPECT_TRUE(send->isEnabled());
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_EQ(messages.texts.last(),
              QStringLiteral("Nepavyko išsiųsti šiuos failus: a@x.lt(1).htm,b@y.lt(2).htm\n"
                             "a@x.lt(1).htm: siuntimas nutrauktas\nb@y.lt(2).htm: siuntimas nutrauktas"));
    EXPECT_TRUE(mailFileExists("a@x.lt(1).htm"));
    EXPECT_TRUE(mailFileExists("b@y.lt(2).htm"));
    // The list shows both files again.
    auto *list = window.findChild<QListWidget *>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 2);
}

// Closing the window during a send stops it first; the window then closes.
TEST_F(MailerWindowTest, ClosingDuringASendStopsItAndCloses) {
    mailer::MailerWindow window(model());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTimer::singleShot(500, &window, [&] { window.close(); });
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(button(window, QStringLiteral("Siųsti")), Qt::LeftButton);
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(mailFileExists("a@x.lt(1).htm"));
}

}  // namespace
