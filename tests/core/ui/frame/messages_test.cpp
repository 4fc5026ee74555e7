/*
 * Checks the catalogue of coded messages and questions: the text each code gives, its caption, its
 * help topic and the state it leaves behind. ShowErrorByCode and AskByCode build the text, pass it
 * to the current prompter and record the outcome in messageState(). A scripted prompter stands in
 * for the windows, so most tests compare what it was asked with what the state holds afterwards.
 * That state outlives a call, and several tests set it to a telling value first.
 */
#include "core/messages.h"
#include "core/ui/form_registry.h"

#include "core/prompter.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

using core::Answer;
using core::messageState;

// Puts a scripted prompter in place and starts each test from clean message state and empty hooks.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        core::resetMessageState();
        core::messageHooks() = core::MessageHooks();
    }
    // Some tests set hooks that refer to their own local variables, so the hooks are dropped
    // before the next test.
    void TearDown() override { core::messageHooks() = core::MessageHooks(); }

    core::ScriptedPrompter scripted;
    // Declared after `scripted`, so it is destroyed first and the prompter outlives its use.
    core::ScopedPrompter scope{&scripted};
};

// One row of the tables below: `text` is what the caller passes, `shown` the whole sentence
// expected from it.
struct CodedCase {
    int code;
    const char *text;
    const char *shown;
    int help;  // topic the code sets; 0 when it keeps the earlier one
};

// Some codes put the caller's text into a sentence, such as 4 with "12", and some add it at the
// end, such as 14. Others ignore it, as 11 shows, and 0, 2, 30, 44 and 255 show it unchanged.
const CodedCase kErrorCases[] = {
    {0, "Bet koks tekstas", "Bet koks tekstas", 0},
    {1, "2024.01.01", "Operacijų žurnalas uždarytas iki: 2024.01.01", 10500},
    {2, "Savas", "Savas", 0},
    {3, "12a", "Klaidingas numeris ( gali būti tik skaičiai ): 12a", 10520},
    {4, "12", "Numeris  12  jau yra!", 10530},
    {5, "1,2x", "Klaidinga suma ( gali būti tik skaičiai ): 1,2x", 10540},
    {6, "PVM", "Klaidingas PVM kodas!", 10550},
    {7, "K1", "Kodo K1 nėra žodynuose!", 10560},
    {8, "2410", "Sąskaitos 2410 nėra žodynuose!", 10570},
    {9, "pirkimo", "Nesutvarkytos pirkimo sąskaitos!", 10580},
    {11, "ignoruojama", "Klaidingai suvesta operacija - nėra balanso lygybės!", 10600},
    {13, "F5", "Nėra faktūros : F5 Grąžinimas neįmanomas!", 0},
    {14, "Nr.7", "Apmokėtos sąskaitos negalima išmesti. Nr.7", 10630},
    {15, "", "Negalima pašalinti! Yra įvesta duomenų!", 10640},
    {16, "A", "Kodas A jau yra!", 10650},
    {18, "2024.13.01", "Klaidinga data: 2024.13.01", 10670},
    {19, "", "Sąskaitos kodas gali būti nuo 2 iki 10 ženklų!", 10680},
    {20, "", "Į ataskaitą bus įtrauktos tik tos faktūros,kuriose yra tik viena paslauga!", 0},
    {21, "40", "Galima įvesti tik iki 40 simbolių!", 0},
    {22, "Nurodytu adresu importo failo nėra. ",
     "Nurodytu adresu importo failo nėra. Duomenų perkėlimas neįmanomas!", 0},
    {23, "", "Duomenų bazė sukurta !", 10690},
    {25, " P1", "Negalima pašalinti iš šio pirkimo jau nurašyta savikaina. P1", 0},
    {27, "", "Avanso suma negali būti didesnė už dokumento sumą!", 0},
    {28, "15", "Yra vėliau darytų kurso įtakos perskaičiavimų. Nr.15", 0},
    {30, "Trisdešimt", "Trisdešimt", 0},
    {31, "", "Negalima grąžinti daugiau negu parduota", 0},
    {32, "", "Nepavyko išsaugoti. Yra pasikartojančių kodų.", 0},
    {33, "", "Nurodykite klientą arba darbuotoją.", 0},
    {34, "", "Tam pačiam klientui negali būti skirtingų valiutų", 0},
    {35, "", "Duomenų importas įvykdytas.", 0},
    {36, "", "Nevisi mokėjimai buvo atrinkti.Peržiūrėkit klaidų protokolą.", 0},
    {37, "", "Duomenų kaupimas įvykdytas.", 0},
    {38, "", "Turi būti priskaičiuoti delspinigiai,bet prekių(grupių) žodyne nėra delspinigių kodo!", 0},
    {39, "", " Vartotojas dabar rašo. Dokumento nepavyko išsaugoti. Bandykite dar kartą!", 0},
    {40, "", "Dokumento nepavyko išsaugoti. Bandykite dar kartą!", 0},
    {41, "/tmp/a.csv", "CSV failas suformuotas: /tmp/a.csv", 0},
    {42, "x", "Klaidingas failų katalogas", 0},
    {43, "", "Nevisi dokumentai buvo importuoti.Peržiūrėkit klaidų protokolą.", 0},
    {44, "Keturiasdešimt keturi", "Keturiasdešimt keturi", 0},
    {255, "Paskutinis", "Paskutinis", 0},
};

TEST_F(Catalogue, ErrorTextsByCode) {
    for (const CodedCase &c : kErrorCases) {
        SCOPED_TRACE(c.code);
        scripted.asked.clear();
        // A value that no code sets, so a message without a topic can be seen to leave it alone:
        // code 2 ends with 1, code 3 with 10520.
        messageState().MessageHelpContext = 1;
        // Differs from the 3 expected below, so the call itself must have set it.
        messageState().AnswerCode = 0;
        core::ShowErrorByCode(c.code, QString::fromUtf8(c.text));
        ASSERT_EQ(scripted.asked.size(), 1u);
        EXPECT_EQ(scripted.asked[0].text, QString::fromUtf8(c.shown));
        EXPECT_EQ(scripted.asked[0].window, core::PromptWindow::CodedMessage);
        const int help = c.help ? c.help : 1;
        EXPECT_EQ(scripted.asked[0].helpContext, help);
        EXPECT_EQ(messageState().MessageHelpContext, help);
        EXPECT_EQ(messageState().MessageText, QString::fromUtf8(c.shown));
        EXPECT_EQ(messageState().AnswerCode, 3);
        // Work done is told as information, everything else as a warning.
        const bool done = c.code == 23 || c.code == 35 || c.code == 37 || c.code == 41;
        EXPECT_EQ(scripted.asked[0].kind, done ? core::MessageKind::Information : core::MessageKind::Warning);
    }
}

// A caller's own text of work done (code 0) names its picture.
TEST_F(Catalogue, ACallersTextOfWorkDoneIsInformation) {
    // Code 0 is a warning unless told otherwise, so the kind has to be passed in.
    core::ShowErrorByCode(0, QStringLiteral("Indeksų atkūrimas baigtas..."), core::MessageKind::Information);
    ASSERT_EQ(scripted.asked.size(), 1u);
    EXPECT_EQ(scripted.asked[0].kind, core::MessageKind::Information);
    EXPECT_EQ(scripted.asked[0].window, core::PromptWindow::CodedMessage);
    EXPECT_EQ(messageState().AnswerCode, 3);
}

// Code 10 places the text inside the sentence, 1 at its end, and 3 has no place for it. 0 and 15
// show it as given.
const CodedCase kQuestionCases[] = {
    {0, "Tęsti?", "Tęsti?", 0},
    {1, "2024.05.06", "Ar teisingai užrašėte datą : 2024.05.06", 0},
    {2, "", "Dokumentas buvo pakeistas. Ar išsaugoti?", 0},
    {3, "", "Ar tikrai pašalinti šį dokumentą ?", 0},
    {4, "5,000", "Norite parduoti daugiau negu yra sandėlyje : 5,000   ?", 0},
    {5, "", "Operaciją buvo pakeista. Ar išsaugoti?", 0},
    {6, "", "Įrašas buvo pakeistas. Ar išsaugoti?", 0},
    {7, "", "Ar tikrai pašalinti šį įrašą ?", 0},
    {8, "", "Dokumentas nebus užrašytas į bendrąjį žurnalą! Ar teisinga data?", 0},
    {9, "", "Žodynas buvo pakeistas. Ar išsaugoti pakeitimus?", 0},
    {10, "USD", "Valiuta USD bus pašalinta kartu su įvestais kursais. Šalinti?", 0},
    {11, "P-1", "Prekė P-1 parduodama žemiau savikainos.", 0},
    {12, "", "Ar prieš įrašant prekes, ištrinti esančias prekes?", 0},
    {13, "", "Duomenys jau yra sukaupti.Norite kaupti iš naujo?", 0},
    {14, "Jonas", "Kitas vartuotojas Jonas šiuo metu rašo. Ar kartoti užrašymą automatiškai ?", 0},
    {15, "Penkiolika", "Penkiolika", 0},
};

TEST_F(Catalogue, QuestionTextsByCode) {
    for (const CodedCase &c : kQuestionCases) {
        SCOPED_TRACE(c.code);
        scripted.asked.clear();
        // Gives the question an answer to return; only its wording and its window are checked
        // here.
        scripted.answers = {Answer::Yes};
        core::AskByCode(c.code, QString::fromUtf8(c.text));
        ASSERT_EQ(scripted.asked.size(), 1u);
        EXPECT_EQ(scripted.asked[0].text, QString::fromUtf8(c.shown));
        EXPECT_EQ(scripted.asked[0].window, core::PromptWindow::CodedQuestion);
    }
}

TEST_F(Catalogue, AnswerCodeAndQuestionAnswerAfterEachAnswer) {
    struct Case {
        Answer answer;
        int answerCode;
        int questionAnswer;
    };
    // No, Cancel and Closed all give a QuestionAnswer of 0; AnswerCode keeps them apart as 2, 3
    // and 0.
    const Case cases[] = {
        {Answer::Yes, 1, 1},
        {Answer::No, 2, 0},
        {Answer::Cancel, 3, 0},
        {Answer::Closed, 0, 0},
    };
    std::vector<bool> found;
    // Keeps each call in order, because both the first and the last value matter.
    core::messageHooks().setLookupFound = [&found](bool f) { found.push_back(f); };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        found.clear();
        messageState().AnswerCode = 3;  // as a message before it left it
        // Starts as "yes", so the answers other than Yes must clear it.
        messageState().QuestionAnswer = 1;
        scripted.answers = {c.answer};
        core::AskByCode(7);
        EXPECT_EQ(messageState().AnswerCode, c.answerCode);
        EXPECT_EQ(messageState().QuestionAnswer, c.questionAnswer);
        // The question clears the look-up flag; only "&Taip" sets it.
        ASSERT_FALSE(found.empty());
        // For Yes the calls begin with false and end with true; for the other answers the last one
        // is false as well.
        EXPECT_FALSE(found.front());
        EXPECT_EQ(found.back(), c.answer == Answer::Yes);
    }
}

TEST_F(Catalogue, HelpTopicKeptByLaterMessagesWithoutOne) {
    core::ShowErrorByCode(1, QStringLiteral("2024.01.01"));
    // Code 0 has no topic of its own, so the message still carries the 10500 set by code 1.
    core::ShowErrorByCode(0, QStringLiteral("Kitas"));
    ASSERT_EQ(scripted.asked.size(), 2u);
    EXPECT_EQ(scripted.asked[1].text, QStringLiteral("Kitas"));
    EXPECT_EQ(scripted.asked[1].helpContext, 10500);
}

TEST_F(Catalogue, TextsAreCutAt255) {
    // Longer than the limit even before the catalogue adds its own words.
    const QString longText(300, QLatin1Char('x'));
    core::ShowErrorByCode(1, longText);
    scripted.answers = {Answer::No};
    core::AskByCode(0, longText);
    ASSERT_EQ(scripted.asked.size(), 2u);
    // The limit holds for the finished sentence: the opening words of code 1 stay and the end of
    // the x's is lost.
    EXPECT_EQ(scripted.asked[0].text.size(), 255);
    EXPECT_TRUE(scripted.asked[0].text.startsWith(QStringLiteral("Operacijų")));
    EXPECT_EQ(scripted.asked[1].text, longText.left(255));
}

TEST_F(Catalogue, CaptionIsTheActiveWindowsOrDemesio) {
    // Asked before any hook is set, which gives the default caption.
    core::ShowErrorByCode(0, QStringLiteral("a"));
    std::optional<QString> active = QStringLiteral("Pirkimo sąskaita");
    // Captures by reference, so changing `active` later changes what the hook reports.
    core::messageHooks().activeWindowCaption = [&active] { return active; };
    core::ShowErrorByCode(0, QStringLiteral("b"));
    scripted.answers = {Answer::Yes};
    core::AskByCode(2);
    // The hook is still set but now reports no window, and the caption falls back to the default
    // as if there were no hook.
    active.reset();
    scripted.answers = {Answer::Yes};
    core::AskByCode(2);
    ASSERT_EQ(scripted.asked.size(), 4u);
    EXPECT_EQ(scripted.asked[0].caption, QStringLiteral("Dėmesio"));
    EXPECT_EQ(scripted.asked[1].caption, QStringLiteral("Pirkimo sąskaita"));
    EXPECT_EQ(scripted.asked[2].caption, QStringLiteral("Pirkimo sąskaita"));
    EXPECT_EQ(scripted.asked[3].caption, QStringLiteral("Dėmesio"));
}

TEST_F(Catalogue, MdiChildCaption) {
    QMdiArea area;
    // An area without children gives no value at all, which differs from a child with an empty
    // title.
    EXPECT_FALSE(core::mdiChildCaption(&area).has_value());
    auto *child = new QWidget;
    child->setWindowTitle(QStringLiteral("Kasos knyga"));
    // The area takes the child over through its subwindow and deletes it, so the test does not.
    area.addSubWindow(child)->show();
    EXPECT_EQ(core::mdiChildCaption(&area).value_or(QString()), QStringLiteral("Kasos knyga"));
}

TEST_F(Catalogue, TruncateWithWarning) {
    // Set beforehand to show that text which fits leaves the earlier value untouched.
    messageState().TruncatedText = QStringLiteral("ankstesnis");
    // Five characters with a limit of 5 still fit; the limit itself is allowed.
    core::TruncateWithWarning(QStringLiteral("abcde"), 5);
    core::TruncateWithWarning(QStringLiteral("abcde"), 9);
    EXPECT_TRUE(scripted.asked.empty());
    EXPECT_EQ(messageState().TruncatedText, QStringLiteral("ankstesnis"));

    // Six characters with a limit of 4: the first four are kept in TruncatedText and the user is
    // told the limit once, in the words of code 21.
    core::TruncateWithWarning(QStringLiteral("abcdef"), 4);
    EXPECT_EQ(messageState().TruncatedText, QStringLiteral("abcd"));
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Galima įvesti tik iki 4 simbolių!")});
    EXPECT_EQ(messageState().AnswerCode, 3);
}

}  // namespace
