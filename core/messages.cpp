/*
 * Turns message codes into Lithuanian texts, shows them through the prompter and leaves the
 * outcome in one shared message state. A code is looked up in the error or the question table,
 * joined with the caller's text and cut to the common length limit. Errors only inform; questions
 * return the answer and also record it in the state for code that reads it there. Captions and the
 * lookup flag go through hooks that may be unset.
 */
#include "core/messages.h"

#include "core/prompter.h"


namespace core {
namespace {

// The state and the hooks are kept apart, so resetMessageState() clears the last message without
// unhooking anything.
MessageState g_state;
MessageHooks g_messageHooks;

// The limit covers the whole composed text, not just the caller's part.
constexpr int kMaxText = 255;

// One row of a table. When withText is false, both the caller's text and `after` are ignored; a
// helpTopic of 0 means that the message has none.
struct CodedText {
    int code;
    const char *before;  // text before the caller's text, or the whole text
    bool withText;       // the caller's text follows `before`
    const char *after;
    int helpTopic;
};

// Codes missing here show the caller's text unchanged.
const CodedText kErrors[] = {
    {1, "Operacijų žurnalas uždarytas iki: ", true, "", 10500},
    {3, "Klaidingas numeris ( gali būti tik skaičiai ): ", true, "", 10520},
    {4, "Numeris  ", true, "  jau yra!", 10530},
    {5, "Klaidinga suma ( gali būti tik skaičiai ): ", true, "", 10540},
    {6, "Klaidingas ", true, " kodas!", 10550},
    {7, "Kodo ", true, " nėra žodynuose!", 10560},
    {8, "Sąskaitos ", true, " nėra žodynuose!", 10570},
    {9, "Nesutvarkytos ", true, " sąskaitos!", 10580},
    {11, "Klaidingai suvesta operacija - nėra balanso lygybės!", false, "", 10600},
    {13, "Nėra faktūros : ", true, " Grąžinimas neįmanomas!", 0},
    {14, "Apmokėtos sąskaitos negalima išmesti. ", true, "", 10630},
    {15, "Negalima pašalinti! Yra įvesta duomenų!", false, "", 10640},
    {16, "Kodas ", true, " jau yra!", 10650},
    {18, "Klaidinga data: ", true, "", 10670},
    {19, "Sąskaitos kodas gali būti nuo 2 iki 10 ženklų!", false, "", 10680},
    {20, "Į ataskaitą bus įtrauktos tik tos faktūros,kuriose yra tik viena paslauga!", false, "", 0},
    {21, "Galima įvesti tik iki ", true, " simbolių!", 0},
    {22, "", true, "Duomenų perkėlimas neįmanomas!", 0},
    {23, "Duomenų bazė sukurta !", false, "", 10690},
    {25, "Negalima pašalinti iš šio pirkimo jau nurašyta savikaina.", true, "", 0},
    {27, "Avanso suma negali būti didesnė už dokumento sumą!", false, "", 0},
    {28, "Yra vėliau darytų kurso įtakos perskaičiavimų. Nr.", true, "", 0},
    {31, "Negalima grąžinti daugiau negu parduota", false, "", 0},
    {32, "Nepavyko išsaugoti. Yra pasikartojančių kodų.", false, "", 0},
    {33, "Nurodykite klientą arba darbuotoją.", false, "", 0},
    {34, "Tam pačiam klientui negali būti skirtingų valiutų", false, "", 0},
    {35, "Duomenų importas įvykdytas.", true, "", 0},
    {36, "Nevisi mokėjimai buvo atrinkti.Peržiūrėkit klaidų protokolą.", true, "", 0},
    {37, "Duomenų kaupimas įvykdytas.", false, "", 0},
    {38, "Turi būti priskaičiuoti delspinigiai,bet prekių(grupių) žodyne nėra delspinigių kodo!",
     false, "", 0},
    {39, " Vartotojas dabar rašo. Dokumento nepavyko išsaugoti. Bandykite dar kartą!", false, "", 0},
    {40, "Dokumento nepavyko išsaugoti. Bandykite dar kartą!", false, "", 0},
    {41, "CSV failas suformuotas: ", true, "", 0},
    {42, "Klaidingas failų katalogas", false, "", 0},
    {43, "Nevisi dokumentai buvo importuoti.Peržiūrėkit klaidų protokolą.", true, "", 0},
    {46, "Nerastas eilučių failas arba dokumento eilučių lentelė.", false, "", 0},
    {kMsgBadEmailAddress, "Netinkamas el. pašto adresas: ", true, "", 0},
    {kMsgFileOpen, "Byla jau atidaryta !!!\n", true, "", 0},
    {kMsgSendFailed, "Nepavyko išsiųsti.", false, "", 0},
    {kMsgNoInvoice, "Nėra faktūros : ", true, "", 0},
    {kMsgFileNotWritten, "Nepavyko įrašyti bylos ", true, "", 0},
    {kMsgFormatUnsupported, "Šis formatas nepalaikomas", false, "", 0},
    {kMsgNoLinesForCost, "Nėra pažymėtų prekių išlaidai paskirstyti: ", true, "", 0},
    {kMsgNotANumber, "Eilutė ", true, " – ne skaičius", 0},
    {kMsgLineTooShort, "Eilutė ", true, " – eilutė nepilna", 0},
    {kMsgAmountTooLarge, "Eilutė ", true, " – suma per didelė", 0},
};

// The numbers are separate from those of the errors: 4 is a number already in use there, but a
// sale above the stock here. The help topics of this table are not read by AskByCode().
const CodedText kQuestions[] = {
    {1, "Ar teisingai užrašėte datą : ", true, "", 0},
    {2, "Dokumentas buvo pakeistas. Ar išsaugoti?", false, "", 0},
    {3, "Ar tikrai pašalinti šį dokumentą ?", false, "", 0},
    {4, "Norite parduoti daugiau negu yra sandėlyje : ", true, "   ?", 0},
    {5, "Operaciją buvo pakeista. Ar išsaugoti?", false, "", 0},
    {6, "Įrašas buvo pakeistas. Ar išsaugoti?", false, "", 0},
    {7, "Ar tikrai pašalinti šį įrašą ?", false, "", 0},
    {8, "Dokumentas nebus užrašytas į bendrąjį žurnalą! Ar teisinga data?", false, "", 0},
    {9, "Žodynas buvo pakeistas. Ar išsaugoti pakeitimus?", false, "", 0},
    {10, "Valiuta ", true, " bus pašalinta kartu su įvestais kursais. Šalinti?", 0},
    {11, "Prekė ", true, " parduodama žemiau savikainos.", 0},
    {12, "Ar prieš įrašant prekes, ištrinti esančias prekes?", false, "", 0},
    {13, "Duomenys jau yra sukaupti.Norite kaupti iš naujo?", false, "", 0},
    {14, "Kitas vartuotojas ", true, " šiuo metu rašo. Ar kartoti užrašymą automatiškai ?", 0},
};

// The array size is deduced, so new rows need no count to be updated. The first row with the code
// wins, so a code must stand only once in a table; null means it is not there.
template <size_t N>
const CodedText *find(const CodedText (&table)[N], int code) {
    for (const CodedText &c : table)
        if (c.code == code) return &c;
    return nullptr;
}

// Error 4 with the text "15" gives "Numeris  15  jau yra!", while error 15 gives its fixed text
// whatever the caller passes. The spaces around the text come from the table, so callers pass it
// bare.
QString compose(const CodedText *c, const QString &text) {
    QString out;
    if (!c)
        out = text;
    else if (c->withText)
        out = QString::fromUtf8(c->before) + text + QString::fromUtf8(c->after);
    else
        out = QString::fromUtf8(c->before);
    // Cuts from the end, so a long text loses the closing words: in error 16 "Kodas " takes 6
    // characters, 249 of the caller's remain and " jau yra!" is dropped.
    return out.left(kMaxText);
}

}  // namespace

MessageState &messageState() { return g_state; }

void resetMessageState() { g_state = MessageState(); }

MessageHooks &messageHooks() { return g_messageHooks; }

// The hook may be unset or may return no value; both lead to the default caption. An empty string
// it returns is used as it is.
QString catalogueCaption() {
    if (g_messageHooks.activeWindowCaption) {
        if (std::optional<QString> c = g_messageHooks.activeWindowCaption()) return *c;
    }
    return QStringLiteral("Dėmesio");
}

QString errorTextByCode(int code, const QString &text) { return compose(find(kErrors, code), text); }

QString questionTextByCode(int code, const QString &text) {
    return compose(find(kQuestions, code), text);
}

// Gives 0 both for a code without a topic and for one not in the table.
int errorHelpTopic(int code) {
    const CodedText *c = find(kErrors, code);
    return c ? c->helpTopic : 0;
}

// Codes that are not in the table warn as well. A new message of finished work must be added to
// the cases here, or it appears as a warning.
MessageKind messageKindOfCode(int code) {
    // The catalogue's messages of work done; the others warn.
    switch (code) {
        case 23:  // "Duomenų bazė sukurta !"
        case 35:  // "Duomenų importas įvykdytas."
        case 37:  // "Duomenų kaupimas įvykdytas."
        case 41:  // "CSV failas suformuotas: "
            return MessageKind::Information;
        default: return MessageKind::Warning;
    }
}

void ShowErrorByCode(int code, const QString &text) { ShowErrorByCode(code, text, messageKindOfCode(code)); }

void ShowErrorByCode(int code, const QString &text, MessageKind kind) {
    // Set before the prompt is shown; it is the same value that AskByCode() records for Cancel.
    g_state.AnswerCode = 3;
    g_state.MessageText = errorTextByCode(code, text);
    // A code without a topic leaves the context as it stands, and that value goes to the prompt.
    // Error 18 sets 10670; error 42 after it is shown with whatever the state then holds.
    if (const int topic = errorHelpTopic(code)) g_state.MessageHelpContext = topic;
    PromptOptions options;
    options.window = PromptWindow::CodedMessage;
    options.helpContext = g_state.MessageHelpContext;
    prompter().messageWith(kind, catalogueCaption(), g_state.MessageText, options);
}

// Asks and reports in three ways: the returned answer, AnswerCode in the state and the lookup
// flag. The question's text is not put into MessageText, which keeps that of the last error.
Answer AskByCode(int code, const QString &text, Answer enterAnswer) {
    // Stays 0 when the window is closed without a button, which tells that case from No (2) and
    // Cancel (3).
    g_state.AnswerCode = 0;
    const QString question = questionTextByCode(code, text);
    // Cleared before the question, so code that runs while it is open does not see an earlier yes;
    // only Yes sets it again.
    if (g_messageHooks.setLookupFound) g_messageHooks.setLookupFound(false);
    PromptOptions options;
    options.window = PromptWindow::CodedQuestion;
    // Only No moves the default button; any other value, Cancel included, leaves the option false.
    options.noByDefault = enterAnswer == Answer::No;
    const Answer a = prompter().askWith(catalogueCaption(), question, true, options);
    switch (a) {
        case Answer::Yes: g_state.AnswerCode = 1; break;
        case Answer::No: g_state.AnswerCode = 2; break;
        case Answer::Cancel: g_state.AnswerCode = 3; break;
        default: break;  // closed without a button
    }
    const bool found = a == Answer::Yes;
    if (found && g_messageHooks.setLookupFound) g_messageHooks.setLookupFound(true);
    // No, Cancel and a closed window all give 0 here; AnswerCode keeps them apart.
    g_state.QuestionAnswer = found ? 1 : 0;
    return a;
}

// The text begins with a line break so that it can follow the sentence of a coded message. 3 and 1
// give "Importuota dokumentų: 3, atmesta: 1."; 0 and 2 give "Nieko neimportuota. Atmesta
// dokumentų: 2."; with 0 and 0 the refusals are left out.
QString ImportCountsText(int imported, int refused) {
    if (imported > 0) return QStringLiteral("\nImportuota dokumentų: %1, atmesta: %2.").arg(imported).arg(refused);
    QString s = QStringLiteral("\nNieko neimportuota.");
    if (refused > 0) s += QStringLiteral(" Atmesta dokumentų: %1.").arg(refused);
    return s;
}

// A text of exactly n characters fits: nothing is shown and TruncatedText keeps its old value, so
// the caller must not take it as the result then. "abcdef" with 4 stores "abcd" and shows error 21
// with the number 4.
void TruncateWithWarning(const QString &text, int n) {
    if (n >= text.size()) return;
    // QString::left() returns the whole string for a negative length, so the limit is raised to 0,
    // which gives an empty text.
    g_state.TruncatedText = text.left(qMax(n, 0));
    ShowErrorByCode(21, QString::number(n));
}

}  // namespace core
