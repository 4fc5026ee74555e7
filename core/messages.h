// The numbered message catalogue: windows pass a message number and the text
// for its gap; the catalogue composes the text, captions it with the active
// document window and returns the answer. The program-wide values below keep
// it for the windows that read them; services never do (core/asks.h).
#pragma once

#include "core/asks.h"

#include <QString>

#include <functional>
#include <optional>

namespace core {

enum class MessageKind;  // core/prompter.h

struct MessageState {
    QString MessageText;         // the last composed message
    int MessageHelpContext = 0;  // kept until a code with its own topic changes it
    int QuestionAnswer = 0;      // 1 when the last question was answered "&Taip"
    int AnswerCode = 0;          // 0 none, 1 "&Taip", 2 "&Ne", 3 "&Atsisakyti"; 3 after a message
    QString TruncatedText;       // result of TruncateWithWarning
};

MessageState &messageState();
void resetMessageState();  // tests

// Messages of our own, numbered apart from the inherited codes.
inline constexpr int kMsgBadEmailAddress = 101;  // + the address
inline constexpr int kMsgFileOpen = 102;         // + line break and file name
inline constexpr int kMsgSendFailed = 103;
inline constexpr int kMsgNoInvoice = 104;        // + the invoice number
inline constexpr int kMsgFileNotWritten = 105;   // + the file name
inline constexpr int kMsgFormatUnsupported = 106;
// An additional cost with no chosen goods line to carry it (+ the cost code).
inline constexpr int kMsgNoLinesForCost = 107;
// A field of an outside file that is no number the field can keep (+ "3,
// laukas 6: „nan“").
inline constexpr int kMsgNotANumber = 108;
// A line of an outside file with fewer fields than its layout reads (+ "5:
// laukų 8, reikia 16").
inline constexpr int kMsgLineTooShort = 109;
// An amount computed from an outside file's numbers (a quantity times a
// price, a converted sum) beyond what an amount field keeps (+ "3, laukas 5:
// „12000000000000.00“").
inline constexpr int kMsgAmountTooLarge = 110;

// Hooks to parts built elsewhere; an empty hook is skipped.
struct MessageHooks {
    // Caption of the active document window; nullopt when no window is open.
    std::function<std::optional<QString>()> activeWindowCaption;
    // The look-up found flag, cleared when a question shows and set by "&Taip".
    std::function<void(bool)> setLookupFound;
    // Opens a help topic ("Scribble10500").
    std::function<void(const QString &topic)> helpJump;
};

MessageHooks &messageHooks();

// The caption for a catalogue dialog: the active document window's, else "Dėmesio".
QString catalogueCaption();

// Composed texts, cut at 255 characters.
QString errorTextByCode(int code, const QString &text);
QString questionTextByCode(int code, const QString &text);
// The help topic of an error code; 0 when it has none.
int errorHelpTopic(int code);

// Shows numbered message `code`; AnswerCode becomes 3. A message that tells
// of work done (23 "Duomenų bazė sukurta !", 35, 37, 41) shows the
// information picture, any other the warning one.
void ShowErrorByCode(int code, const QString &text = QString());
// The same with the picture given: a caller's own text (code 0) of work done
// is shown as information.
void ShowErrorByCode(int code, const QString &text, MessageKind kind);
// The picture ShowErrorByCode gives the code.
MessageKind messageKindOfCode(int code);
// Asks numbered question `code` with "&Taip", "&Ne" and "&Atsisakyti" and
// returns the answer; QuestionAnswer and AnswerCode keep it for the windows
// that read them. `enterAnswer` No makes "&Ne" the default button.
Answer AskByCode(int code, const QString &text = QString(), Answer enterAnswer = Answer::Yes);
// The end of an import run's finishing message (35, 36, 43): a line with how
// many documents were imported and refused, or "Nieko neimportuota.".
QString ImportCountsText(int imported, int refused);
// When text is longer than n: TruncatedText = its first n characters and
// message 21 with n. Otherwise nothing changes.
void TruncateWithWarning(const QString &text, int n);

}  // namespace core
