/*
 * Runs the shared message, question and date dialogs in two ways: against a scripted prompter that
 * records what was asked and returns prepared answers, and against the real modal windows. For the
 * real ones a test first queues its key presses and clicks with whenShown and then makes the call
 * that blocks; the dialog's own event loop runs the queued part. Message state, hooks and session
 * are global, so the common fixture resets them around each test.
 */
#include "core/ui/confirm_dialogs.h"
#include "core/ui/dialogs.h"
#include "core/asks.h"
#include "core/messages.h"
#include "core/session_state.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using core::Answer;

// Stand-in for the date normalisation: yymmdd with the century divider 30.
QString normalizeShortDate(const QString &t) {
    // Text of any other length comes back as it is, such as 2024.01.01. With six characters 240315
    // gives 2024.03.15, as 24 is below 30, while 300101 gives 1930.01.01.
    if (t.size() != 6) return t;
    const int yy = t.left(2).toInt();
    return QStringLiteral("%1.%2.%3").arg(yy < 30 ? 2000 + yy : 1900 + yy).arg(t.mid(2, 2), t.mid(4, 2));
}

// Runs `act` on the modal window once it is shown.
void whenShown(std::function<void(QWidget *)> act) {
    // The timer fires once an event loop runs, which here is the loop of the modal window opened
    // afterwards. So whenShown has to come before the call that opens the window, and `act` has to
    // close that window or the call does not return. `act` is captured by copy because this
    // function has returned by then.
    QTimer::singleShot(0, [act] {
        QWidget *w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        act(w);
    });
}

// Looks through all descendants by object name and gives null when no button has it.
QPushButton *buttonOf(QWidget *w, const char *name) {
    return w->findChild<QPushButton *>(QString::fromLatin1(name));
}

// Base of both groups below; they differ only in the prompter that they put in place.
class SharedDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        core::resetMessageState();
        core::messageHooks() = core::MessageHooks();
        // A default object drops each hook an earlier test may have set.
        core::dialogHooks() = core::DialogHooks();
        // Set after the reset above, which would wipe it.
        core::dialogHooks().normalizeDate = normalizeShortDate;
        core::session().ActiveFormName.clear();
    }
    void TearDown() override {
        // The hooks of some tests capture local variables by reference, so they must not outlive
        // the test.
        core::messageHooks() = core::MessageHooks();
        core::dialogHooks() = core::DialogHooks();
        core::session().ActiveFormName.clear();
    }
};

// ---------------------------------------------------------------- scripted

class ScriptedDialogs : public SharedDialogs {
protected:
    core::ScriptedPrompter scripted;
    // Destroyed before `scripted`, as members go in reverse order, so the prompter is still there
    // when the scope ends.
    core::ScopedPrompter scope{&scripted};
};

TEST_F(ScriptedDialogs, MessageBoxKinds) {
    struct Case {
        int kind;
        core::MessageKind shown;
    };
    // Only 1 to 4 have a kind of their own; 0 below them and 5 above them both come out as plain.
    const Case cases[] = {{0, core::MessageKind::Plain},       {1, core::MessageKind::Question},
                          {2, core::MessageKind::Error},       {3, core::MessageKind::Information},
                          {4, core::MessageKind::Warning},     {5, core::MessageKind::Plain}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // Cleared on each pass, so that size 1 and index 0 refer to the call just made.
        scripted.asked.clear();
        core::ShowMessageBox(c.kind, QStringLiteral("Pranešimas"));
        ASSERT_EQ(scripted.asked.size(), 1u);
        EXPECT_EQ(scripted.asked[0].kind, c.shown);
        EXPECT_EQ(scripted.asked[0].caption, QStringLiteral("Dėmesio !"));
        EXPECT_EQ(scripted.asked[0].window, core::PromptWindow::Notice);
        EXPECT_EQ(core::dialogState().LastMessageKind, c.kind);
        EXPECT_EQ(core::dialogState().LastMessageText, QStringLiteral("Pranešimas"));
        // The picture is missing exactly for the plain kinds, 0 and 5 in this table.
        EXPECT_EQ(core::messagePicture(c.kind).isNull(), c.kind < 1 || c.kind > 4);
    }
}

TEST_F(ScriptedDialogs, AskYesNoAnswers) {
    const std::pair<Answer, bool> cases[] = {
        {Answer::Yes, true}, {Answer::No, false}, {Answer::Closed, false}};
    // Closing the window counts as "no", both in the returned value and in DialogAnswer.
    for (const auto &[answer, yes] : cases) {
        scripted.answers = {answer};
        EXPECT_EQ(core::AskYesNo(QStringLiteral("Trinti įrašą?")), yes);
        EXPECT_EQ(core::confirmState().DialogAnswer, yes ? 1 : 0);
    }
    EXPECT_EQ(scripted.asked.back().caption, QStringLiteral("Dėmesio !"));
    EXPECT_EQ(scripted.asked.back().text, QStringLiteral("Trinti įrašą?"));
}

TEST_F(ScriptedDialogs, InputDateNormalisesTheTypedDateOrIsEmptyWhenCancelled) {
    // One input for two calls: the first takes it, the second finds none and behaves as cancelled.
    // The text passes through the normalizeDate hook, so 240315 comes back as 2024.03.15.
    scripted.inputs = {QStringLiteral("240315")};
    EXPECT_EQ(core::InputDate(QStringLiteral("Likučiai"), QStringLiteral("Data:"),
                              QStringLiteral("2024.01.01")),
              QStringLiteral("2024.03.15"));
    EXPECT_TRUE(core::dialogState().DateAccepted);
    EXPECT_EQ(core::InputDate(QStringLiteral("Likučiai"), QStringLiteral("Data:"),
                              QStringLiteral("2024.01.01")),
              QString());
    // The flag tells whether the date was accepted, so it must fall back to false after the
    // earlier success.
    EXPECT_FALSE(core::dialogState().DateAccepted);
    ASSERT_EQ(scripted.asked.size(), 2u);
    EXPECT_EQ(scripted.asked[0].caption, QStringLiteral("Likučiai"));
    EXPECT_EQ(scripted.asked[0].window, core::PromptWindow::DateInput);
}

TEST_F(ScriptedDialogs, ThreeWayQuestionResults) {
    // Closing gives 2, the same as Cancel, so a caller cannot take it for a "no", which is 7.
    const std::pair<Answer, int> cases[] = {
        {Answer::Yes, 1}, {Answer::No, 7}, {Answer::Cancel, 2}, {Answer::Closed, 2}};
    for (const auto &[answer, result] : cases) {
        scripted.answers = {answer};
        EXPECT_EQ(core::AskGamDlg(QStringLiteral("Gaminti?"), true), result);
    }
    EXPECT_EQ(scripted.asked.back().caption, QStringLiteral("Dialog"));
}

// ---------------------------------------------------------------- windows

class DialogWindows : public SharedDialogs {
protected:
    core::DialogPrompter windows;
    // From here on the calls open real windows and block until these are closed.
    core::ScopedPrompter scope{&windows};
};

TEST_F(DialogWindows, DateInputWithATypedDate) {
    int toolbarOff = 0;
    // Captures a local by reference; the fixture drops the hook in TearDown without calling it.
    core::dialogHooks().toolbarOff = [&toolbarOff] { ++toolbarOff; };
    core::session().ActiveFormName = QStringLiteral("frmLikuciai");
    whenShown([](QWidget *w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("dlgDataIved"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Likučių data"));
        EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Data:"));
        auto *edit = w->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        EXPECT_EQ(edit->text(), QStringLiteral("2024.01.01"));
        // Removes the offered date, so that the field holds nothing but the typed digits.
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("240315"));
        QTest::keyClick(edit, Qt::Key_Return);  // to "Taip", not pressing it
        // Return only moves on from the field; had it accepted the date, the window would be gone
        // before the button is clicked.
        EXPECT_TRUE(w->isVisible());
        buttonOf(w, "btnTaip")->click();
    });
    EXPECT_EQ(core::InputDate(QStringLiteral("Likučių data"), QStringLiteral("Data:"),
                              QStringLiteral("2024.01.01")),
              QStringLiteral("2024.03.15"));
    EXPECT_EQ(core::dlgDataIved().helpContext, 50000);
    // One dialog switches the toolbar off once.
    EXPECT_EQ(toolbarOff, 1);
}

TEST_F(DialogWindows, DateInputCancelledOrClosed) {
    // Esc stands for the cancel button and gives an empty date.
    whenShown([](QWidget *w) {
        EXPECT_EQ(buttonOf(w, "btnNe")->text(), QStringLiteral("Nutraukti"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(core::InputDate(QStringLiteral("Įvedimas"), QStringLiteral("Data:"),
                              QStringLiteral("2024.01.01")),
              QString());
    // Closing by the title bar is not the same as cancelling: the date that was offered comes back
    // unchanged.
    whenShown([](QWidget *w) { w->close(); });
    EXPECT_EQ(core::InputDate(QStringLiteral("Įvedimas"), QStringLiteral("Data:"),
                              QStringLiteral("2024.01.01")),
              QStringLiteral("2024.01.01"));
}

TEST_F(DialogWindows, YesNoByEnterAndEsc) {
    const std::pair<Qt::Key, bool> cases[] = {{Qt::Key_Return, true}, {Qt::Key_Escape, false}};
    for (const auto &[key, yes] : cases) {
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        Qt::Key k = key;
        whenShown([k](QWidget *w) {
            EXPECT_EQ(w->objectName(), QStringLiteral("dlgDlgYesNo"));
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Dėmesio !"));
            EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                      QStringLiteral("Trinti įrašą?"));
            EXPECT_FALSE(w->findChild<QLabel *>(QStringLiteral("P"))->pixmap().isNull());
            // Sent to the window and not to a button, so the window itself has to turn Return into
            // yes and Esc into no.
            QTest::keyClick(w, k);
        });
        EXPECT_EQ(core::AskYesNo(QStringLiteral("Trinti įrašą?")), yes);
        EXPECT_EQ(core::confirmState().DialogAnswer, yes ? 1 : 0);
    }
}

TEST_F(DialogWindows, CodedQuestionButtons) {
    struct Case {
        const char *button;  // null: Esc; "close": the title bar
        int answerCode;
        int questionAnswer;
    };
    // Esc acts like AtsiBtn and gives 3, while the title bar leaves 0. QuestionAnswer is 1 for
    // OKBtn alone, so the different ways of not agreeing can be told apart only by AnswerCode.
    const Case cases[] = {
        {"OKBtn", 1, 1}, {"CancelBtn", 2, 0}, {"AtsiBtn", 3, 0}, {nullptr, 3, 0}, {"close", 0, 0}};
    // The question takes its title from this hook, which is why the window is expected to be
    // called "Prekės".
    core::messageHooks().activeWindowCaption = [] { return std::optional<QString>(QStringLiteral("Prekės")); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button ? c.button : "Esc");
        const char *name = c.button;
        whenShown([name](QWidget *w) {
            EXPECT_EQ(w->objectName(), QStringLiteral("PranDlg"));
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Prekės"));
            EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Tekstas"))->text(),
                      QStringLiteral("Ar tikrai pašalinti šį įrašą ?"));
            // Null is tested first, since the name is used as text in the branches that follow.
            if (!name)
                QTest::keyClick(w, Qt::Key_Escape);
            else if (QByteArray(name) == "close")
                w->close();
            else
                buttonOf(w, name)->click();
        });
        core::AskByCode(7);
        EXPECT_EQ(core::messageState().AnswerCode, c.answerCode);
        EXPECT_EQ(core::messageState().QuestionAnswer, c.questionAnswer);
    }
}

// A question whose "Taip" gives something away has "Ne" as its default
// button: Enter answers "Ne" there and "Taip" elsewhere, through the answers
// a window gives its save as through the catalogue's question itself.
TEST_F(DialogWindows, EnterGivesTheQuestionsDefaultButton) {
    for (const core::Answer enter : {core::Answer::Yes, core::Answer::No}) {
        SCOPED_TRACE(enter == core::Answer::Yes ? "Taip" : "Ne");
        // With both defaults and both routes there are four rounds, and each must end in the same
        // answer as the default button.
        for (const bool throughAnswers : {true, false}) {
            whenShown([enter](QWidget *w) {
                EXPECT_EQ(w->objectName(), QStringLiteral("PranDlg"));
                EXPECT_EQ(buttonOf(w, "OKBtn")->isDefault(), enter == core::Answer::Yes);
                EXPECT_EQ(buttonOf(w, "CancelBtn")->isDefault(), enter == core::Answer::No);
                EXPECT_EQ(w->focusWidget(), buttonOf(w, enter == core::Answer::Yes ? "OKBtn" : "CancelBtn"));
                // Goes to the widget that has the focus, as a key from the keyboard would.
                QTest::keyClick(w->focusWidget(), Qt::Key_Return);
            });
            core::Ask q = core::Ask::question(0, QStringLiteral("Grąžinti nemokamai?"));
            q.enterAnswer = enter;
            // Code 0 shows the given text as it is, so both routes ask the same question.
            EXPECT_EQ(throughAnswers ? core::promptAnswers().answer(q) : core::AskByCode(0, q.text, enter), enter);
        }
    }
}

TEST_F(DialogWindows, CodedMessageOffersHelpWithItsTopic) {
    QStringList topics;
    // Collects the topics instead of opening any help.
    core::messageHooks().helpJump = [&topics](const QString &t) { topics << t; };
    whenShown([](QWidget *w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("GeraiDlg"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Dėmesio"));
        EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                  QStringLiteral("Numeris  12  jau yra!"));
        QPushButton *help = buttonOf(w, "BitBtn1");
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->text(), QStringLiteral("&Pagalba"));
        // Help leaves the message open: the next line still needs the window to press OKBtn.
        help->click();
        buttonOf(w, "OKBtn")->click();
    });
    core::ShowErrorByCode(4, QStringLiteral("12"));
    // The topic is "Scribble" followed by the number of the message; code 4 has 10530.
    EXPECT_EQ(topics, QStringList{QStringLiteral("Scribble10530")});
    EXPECT_EQ(core::GeraiDlg().helpContext, 0);

    // A help topic stays set for later messages that have none, so without this reset the second
    // window would still show the help button.
    core::resetMessageState();
    whenShown([](QWidget *w) {
        EXPECT_FALSE(buttonOf(w, "BitBtn1")->isVisible());
        QTest::keyClick(w, Qt::Key_Return);
    });
    core::ShowErrorByCode(0, QStringLiteral("Be pagalbos"));
    EXPECT_EQ(core::messageState().AnswerCode, 3);
}

// The message window shows the picture of its message: the warning one, the
// information one for work done.
TEST_F(DialogWindows, CodedMessageShowsThePictureOfItsKind) {
    // Pairs of message code and picture number: 8 is a warning and has picture 4, 23 reports work
    // done and has picture 3.
    for (const auto &[code, picture] : {std::pair{8, 4}, std::pair{23, 3}}) {
        SCOPED_TRACE(code);
        QImage shown;
        whenShown([&shown](QWidget *w) {
            // Copied out while the window exists; the comparison is made after the call has
            // returned.
            shown = w->findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().toImage();
            buttonOf(w, "OKBtn")->click();
        });
        core::ShowErrorByCode(code, QStringLiteral("2410"));
        EXPECT_EQ(shown, core::messagePicture(picture).toImage());
    }
}

TEST_F(DialogWindows, MessageBoxPictureByKind) {
    // 0 and 5 are plain kinds without a picture, 2 is the error kind with one.
    const std::pair<int, bool> cases[] = {{0, false}, {2, true}, {5, false}};
    for (const auto &[kind, picture] : cases) {
        // Copied for the lambda below, which cannot capture the structured binding itself before
        // C++20.
        const bool expected = picture;
        whenShown([expected](QWidget *w) {
            EXPECT_EQ(w->objectName(), QStringLiteral("dlgPranesim"));
            EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("P"))->pixmap().isNull(), !expected);
            EXPECT_EQ(buttonOf(w, "BitBtn1")->text(), QStringLiteral("Taip"));
            buttonOf(w, "BitBtn1")->click();
        });
        core::ShowMessageBox(kind, QStringLiteral("Tekstas"));
    }
}

TEST_F(DialogWindows, ThreeWayCancelButtonOnlyWhenAsked) {
    whenShown([](QWidget *w) {
        QPushButton *cancel = buttonOf(w, "CancelBtn");
        EXPECT_TRUE(cancel->isVisible());
        cancel->click();
    });
    EXPECT_EQ(core::AskGamDlg(QStringLiteral("Gaminti?"), true), 2);
    whenShown([](QWidget *w) {
        EXPECT_FALSE(buttonOf(w, "CancelBtn")->isVisible());
        // HelpBtn is the "no" of this dialog and gives 7, whatever its object name suggests.
        buttonOf(w, "HelpBtn")->click();
    });
    EXPECT_EQ(core::AskGamDlg(QStringLiteral("Gaminti?"), false), 7);
}

}  // namespace
