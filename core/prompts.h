// The shared prompt routines every module shows its short messages,
// questions and date prompts with. They go through prompter(), which shows
// them in the program's own windows (core/ui/dialogs.h) or, in tests and
// batch runs, answers from a script.
#pragma once

#include "core/prompter.h"

#include <QString>

#include <functional>

namespace core {

struct DialogState {
    QString LastMessageText;  // the last ShowMessageBox message and kind
    int LastMessageKind = 0;
    QString DateInputText;    // the date-input window's text and accepted flag
    bool DateAccepted = false;
};
DialogState &dialogState();

struct ConfirmState {
    int DialogAnswer = 0;  // 1 when the last yes/no showing ended with "&Taip"
};
ConfirmState &confirmState();

// Hooks to parts built elsewhere; an empty hook is skipped.
struct DialogHooks {
    // Date normalisation to yyyy.mm.dd (with its own messages); none: text kept.
    std::function<QString(const QString &)> normalizeDate;
    // Every record toolbar action disabled.
    std::function<void()> toolbarOff;
};
DialogHooks &dialogHooks();

// A message with the picture of its kind (1 question, 2 error, 3 information,
// 4 warning; any other kind no picture), caption "Dėmesio !".
void ShowMessageBox(int kind, const QString &message);
// True only when "&Taip" was pressed; also sets DialogAnswer.
bool AskYesNo(const QString &question);
// The accepted date as yyyy.mm.dd; empty when cancelled.
QString InputDate(const QString &caption, const QString &prompt, const QString &defaultText);

// Answers of the three-button question of the production and low-value
// asset windows.
enum ThreeWayAnswer { ThreeWayYes = 1, ThreeWayCancel = 2, ThreeWayNo = 7 };
// The three-button question through the prompter: 1 "&Taip", 7 "&Ne", 2 otherwise.
int AskGamDlg(const QString &question, bool showCancel);

// The message kind of a picture kind and back.
MessageKind messageKindOfPicture(int kind);
int pictureOfMessageKind(MessageKind kind);

}  // namespace core
