/*
 * Turns the plain numbers and texts of callers into prompter() calls, naming for each routine the
 * window that shows it. The message, yes/no and date routines also leave their outcome in one set
 * of file-level state objects, so each call overwrites what the previous one left. The date prompt
 * takes its normalisation from a hook that may be unset.
 */
#include "core/prompts.h"

namespace core {
namespace {

DialogState g_state;
ConfirmState g_confirm;
DialogHooks g_dialogHooks;

}  // namespace

DialogState &dialogState() { return g_state; }
ConfirmState &confirmState() { return g_confirm; }
DialogHooks &dialogHooks() { return g_dialogHooks; }

// Kinds outside 1 to 4 all become Plain, so the way back loses them: 9 gives Plain, and
// pictureOfMessageKind turns that into 0.
MessageKind messageKindOfPicture(int kind) {
    switch (kind) {
        case 1: return MessageKind::Question;
        case 2: return MessageKind::Error;
        case 3: return MessageKind::Information;
        case 4: return MessageKind::Warning;
        default: return MessageKind::Plain;
    }
}

int pictureOfMessageKind(MessageKind kind) {
    switch (kind) {
        case MessageKind::Question: return 1;
        case MessageKind::Error: return 2;
        case MessageKind::Information: return 3;
        case MessageKind::Warning: return 4;
        default: return 0;
    }
}

void ShowMessageBox(int kind, const QString &message) {
    g_state.LastMessageText = message;
    g_state.LastMessageKind = kind;
    PromptOptions options;
    options.window = PromptWindow::Notice;
    prompter().messageWith(messageKindOfPicture(kind), QStringLiteral("Dėmesio !"), message, options);
}

bool AskYesNo(const QString &question) {
    // Reset before asking, so code that runs while the question is open reads 0 and not an earlier
    // answer.
    g_confirm.DialogAnswer = 0;
    PromptOptions options;
    options.window = PromptWindow::YesNo;
    const bool yes =
        prompter().askWith(QStringLiteral("Dėmesio !"), question, false, options) == Answer::Yes;
    g_confirm.DialogAnswer = yes ? 1 : 0;
    return yes;
}

QString InputDate(const QString &caption, const QString &prompt, const QString &defaultText) {
    g_state.DateInputText = defaultText;
    g_state.DateAccepted = false;
    PromptOptions options;
    options.window = PromptWindow::DateInput;
    // The hook is looked up when the text is normalised, not when the prompt is built.
    options.normalize = [](const QString &t) {
        return g_dialogHooks.normalizeDate ? g_dialogHooks.normalizeDate(t) : t;
    };
    QString value = defaultText;
    if (prompter().inputWith(caption, prompt, &value, options)) {
        g_state.DateInputText = value;
        g_state.DateAccepted = true;
    } else {
        // An accepted empty text also returns an empty string; DateAccepted tells it from a
        // cancel.
        g_state.DateInputText.clear();
        g_state.DateAccepted = false;
    }
    return g_state.DateInputText;
}

int AskGamDlg(const QString &question, bool showCancel) {
    PromptOptions options;
    options.window = PromptWindow::ThreeWay;
    switch (prompter().askWith(QStringLiteral("Dialog"), question, showCancel, options)) {
        case Answer::Yes: return ThreeWayYes;
        case Answer::No: return ThreeWayNo;
        default: return ThreeWayCancel;
    }
}

}  // namespace core
