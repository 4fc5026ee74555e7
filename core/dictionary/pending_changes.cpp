/*
 * Maps the user's answer to go on or stay; an answer other than Yes or No stays.
 */
#include "core/dictionary/pending_changes.h"

#include "core/messages.h"

namespace core {

bool resolvePendingChanges(int questionCode, const std::function<bool()> &save) {
    switch (AskByCode(questionCode)) {
        case Answer::Yes: return save();
        case Answer::No: return true;
        default: return false;
    }
}

}  // namespace core
