#include "core/dictionary/pending_changes.h"

#include "core/messages.h"

namespace core {

bool resolvePendingChanges(int questionCode, const std::function<bool()> &save) {
    AskByCode(questionCode);
    switch (messageState().AnswerCode) {
        case 1: return save();
        case 2: return true;
        default: return false;
    }
}

}  // namespace core
