/*
 * Drives the client card through opening, editing, department lines, mail, questions and focus
 * checks, and compares the result with the tables. A request tells the card which client to show,
 * in what order to step, whether to start a new record and where to return the code. Edits and
 * department changes stay in the card's model until saveCard() writes them. Messages and questions
 * end up in prompter_, which also supplies the answers.
 */
#include "refdata/ui/client_card_window.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/open_request.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/grid_edit_view.h"
#include "core/widgets/pickers.h"
#include "core/widgets/sort_grid.h"
#include "platform/process/url_opener.h"
#include "refdata/client_card.h"
#include "refdata/ui/client_windows.h"
#include "refdata/refdata_fixture.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using refdata::ClientCardWindow;

class ClientCardWindowTest : public refdatatest::SessionFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        emptyTables({"Pirktiek.db", "tieksask.db", "tiekpadal.db", "pirkim1.db", "valiuta.db"});
        // Beta has the lower code and Alfa the earlier name, so stepping by code and stepping by
        // name give different results.
        add("Pirktiek.db", {{"Tpkodas", 3}, {"TPav", "Beta"}, {"Epastas", "b@b.lt"}});
        add("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "Alfa"}, {"Pnuol", 2.5}});
        add("tiekpadal.db", {{"TpKodas", 5}, {"PadalKodas", 1}, {"Pavadinimas", "Sandėlis"}});
    }
    QMdiArea area_;
};

// The list hands the card its current client and, sorted by name, its order.
TEST_F(ClientCardWindowTest, TheListOpensTheCardOnItsClientInItsOrder) {
    core::DictionaryListWindow list(refdata::clientListDef(), core::OpenRequest(QStringLiteral("Ttiepirforma")), &area_);
    list.show();
    // Sorting by the name column is what makes the request below carry TPAV as its index field.
    list.grid()->setIndexColumn(1);
    list.grid()->selectRow(0);
    const core::OpenRequest request = list.cardRequest(false, false);
    EXPECT_EQ(request.className, "TTiekejas");
    EXPECT_EQ(request.ListIndexFields, "TPAV");
    ClientCardWindow card(request);
    EXPECT_EQ(card.windowTitle(), "Kliento peržiūra");
    EXPECT_EQ(card.edit("TPav")->text(), "Alfa");
    // The stored 2.5 is shown with two decimals.
    EXPECT_EQ(card.edit("Pnuol")->text(), "2.50");
    EXPECT_TRUE(card.edit("Tpkodas")->isReadOnly());
    EXPECT_EQ(card.model().departments().rowCount(), 1);
    EXPECT_FALSE(card.saveButton()->isVisibleTo(&card));
    // Alfa has the highest code, 5, so in code order there would be no client after it. By name
    // the next one is Beta.
    card.recordNext();
    EXPECT_EQ(card.edit("TPav")->text(), "Beta");  // by name, not by code
}

// A card opened for a pick list's "Naujas" writes the saved code back.
TEST_F(ClientCardWindowTest, ANewClientGoesBackToThePickTarget) {
    QLineEdit target;
    core::OpenRequest request(QStringLiteral("TTiekejas"));
    request.NewRecordRequested = 1;
    request.PickTarget = &target;
    ClientCardWindow card(request);
    EXPECT_EQ(card.windowTitle(), "Naujas klientas");
    // The stored codes are 3 and 5. The proposed 6 follows the highest one and does not fill the
    // gap at 4.
    EXPECT_EQ(card.edit("Tpkodas")->text(), "6");
    EXPECT_FALSE(card.edit("Tpkodas")->isReadOnly());
    card.edit("Tpkodas")->setText("12");
    // setText() does not emit textEdited, which Qt keeps for input by the user, so the signal is
    // sent by hand to make this count as typing.
    emit card.edit("Tpkodas")->textEdited("12");
    card.edit("TPav")->setText("Naujas");
    emit card.edit("TPav")->textEdited("Naujas");
    // The new line becomes row 0 of a client that has no departments yet; its code goes into
    // column 0.
    card.addDepartment();
    card.model().departments().setText(0, 0, "4");
    EXPECT_TRUE(card.saveButton()->isVisibleTo(&card));
    ASSERT_TRUE(card.saveCard());
    EXPECT_EQ(target.text(), "12");
    EXPECT_EQ(card.windowTitle(), "Kliento peržiūra");
    EXPECT_EQ(rows("tiekpadal.db"), 2);
    // The department has to be saved under the typed client code 12, not under the 6 proposed when
    // the card was opened.
    EXPECT_TRUE(testsupport::FindRow(dataFolder(), QStringLiteral("tiekpadal.db"), {12, 4}).has_value());
}

// The addresses reach the mail program encoded; without one the user is told.
TEST_F(ClientCardWindowTest, TheMailButtonOpensTheEncodedAddress) {
    core::OpenRequest request(QStringLiteral("TTiekejas"));
    request.RecordKey = 3;
    ClientCardWindow card(request);
    card.edit("Epastas")->setText("b@b.lt&body=x");
    emit card.edit("Epastas")->textEdited("b@b.lt&body=x");
    process::RecordingUrlOpener opener;
    // Puts the recording opener in place for this scope, so that no mail program starts. The
    // opener is declared first and therefore outlives its use.
    process::ScopedUrlOpener scoped(&opener);
    card.mailButton()->click();
    // The ampersand becomes %26 and the equals sign %3D, so the text stays part of the address and
    // cannot start a body field in the mailto link.
    EXPECT_EQ(opener.urls, std::vector<QString>{"mailto:b@b.lt%26body%3Dx"});
    EXPECT_TRUE(prompter_.texts().isEmpty());
    opener.result = process::OpenResult::NoHandler;
    card.writeMail();
    EXPECT_EQ(prompter_.texts(), QStringList{"Nepavyko atidaryti elektroninio pašto programos."});
}

// "Ne" to the department question keeps the row; the client's delete with
// "Ne" keeps everything.
TEST_F(ClientCardWindowTest, QuestionsOfTheCard) {
    core::OpenRequest request(QStringLiteral("TTiekejas"));
    request.RecordKey = 5;
    ClientCardWindow card(request);
    // The removal works on the grid's current line, so one has to be current before it is called.
    card.departmentGrid()->setCurrentIndex(card.model().departments().index(0, 0));
    prompter_.answers = {core::Answer::No};
    card.removeDepartment();
    EXPECT_EQ(card.model().departments().rowCount(), 1);
    // Yes takes the line out of the model only. The table still holds the department, as the row
    // count further down shows.
    prompter_.answers = {core::Answer::Yes};
    card.removeDepartment();
    EXPECT_EQ(card.model().departments().rowCount(), 0);
    EXPECT_TRUE(card.saveButton()->isVisibleTo(&card));
    prompter_.answers = {core::Answer::No};
    card.recordDelete();
    EXPECT_EQ(rows("Pirktiek.db"), 2);
    EXPECT_EQ(rows("tiekpadal.db"), 1);
    // Each attempt asks again: twice for the department, then once for the client.
    EXPECT_EQ(prompter_.texts(), QStringList({"Ar tikrai pašalinti šį kliento padalinį?",
                                              "Ar tikrai pašalinti šį kliento padalinį?",
                                              "Ar tikrai pašalinti šį įrašą ?"}));
    // The removal was never saved, so cancelling must leave the department's row in the table.
    card.recordCancel();
    EXPECT_EQ(rows("tiekpadal.db"), 1);
}

}  // namespace

namespace {

// "Koreguoti" of the client-department pick list: the card shows the client
// handed over and closes after the save.
TEST_F(ClientCardWindowTest, CorrectionFromTheDepartmentPickListClosesAfterTheSave) {
    // What the pick list hands over (core/widgets/pickers.cpp).
    core::OpenRequest request(QStringLiteral("TTiekejas"));
    request.CorrectionMode = 1;
    request.RecordKey = qint64(5);
    // Qt deletes this card when it closes, so it must not live on the stack.
    auto *card = new ClientCardWindow(request);
    QPointer<ClientCardWindow> alive(card);
    card->setAttribute(Qt::WA_DeleteOnClose);
    card->show();
    EXPECT_EQ(card->edit("TPav")->text(), "Alfa");
    card->edit("Telef")->setText("8-600");
    emit card->edit("Telef")->textEdited("8-600");
    ASSERT_TRUE(card->saveCard());
    // Delivers the pending deletion, which would otherwise wait for an event loop. The card
    // pointer must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    const auto t = testsupport::FindRow(dataFolder(), QStringLiteral("Pirktiek.db"), {5});
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->text(QStringLiteral("Telef")), "8-600");
}

}  // namespace

namespace {

// Leaving an unknown currency tells once and takes the focus back; the field
// the focus is taken from meanwhile is not checked, so the two never answer
// each other.
TEST_F(ClientCardWindowTest, ARefusedFieldTakesTheFocusBackWithoutChecksInBetween) {
    core::OpenRequest request(QStringLiteral("TTiekejas"));
    request.RecordKey = 5;
    ClientCardWindow card(request);
    // Sends the event straight to the edit, because the card is not shown and no real focus moves.
    // The reason matters: the checks below depend on why the field was left.
    auto leave = [](QLineEdit *e, Qt::FocusReason why) {
        QFocusEvent out(QEvent::FocusOut, why);
        QCoreApplication::sendEvent(e, &out);
    };
    // Both fields get codes that are not in the dictionaries, so either would complain if it were
    // checked. The currency table was emptied in SetUp.
    card.edit("Vkodas")->setText("7");
    emit card.edit("Vkodas")->textEdited("7");
    card.edit("Ksask1")->setText("9999");
    emit card.edit("Ksask1")->textEdited("9999");
    // Leaving with Tab is a real departure and brings the one message for the currency.
    leave(card.edit("Vkodas"), Qt::TabFocusReason);
    EXPECT_EQ(prompter_.texts(), QStringList{"Kodo 7 nėra žodynuose!"});
    // Ksask1 is wrong too, but it loses the focus only because the card is taking it back to
    // Vkodas. A check here would start a second complaint.
    leave(card.edit("Ksask1"), Qt::OtherFocusReason);  // the focus going back
    // Losing the focus to another window does not count as leaving the field, so the count stays
    // at one.
    leave(card.edit("Vkodas"), Qt::ActiveWindowFocusReason);  // a pick list or a message
    EXPECT_EQ(prompter_.texts().size(), 1);
    // With the focus back in Vkodas the return is complete, and fields are checked again from here
    // on. That is why leaving Ksask1 now brings its own message.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(card.edit("Vkodas"), &in);
    leave(card.edit("Ksask1"), Qt::TabFocusReason);
    EXPECT_EQ(prompter_.texts().last(), "Sąskaitos 9999 nėra žodynuose!");
    // Holds an answer ready for any question still to come, since the card goes out of scope with
    // unsaved edits.
    prompter_.answers = {core::Answer::No};
}

}  // namespace
