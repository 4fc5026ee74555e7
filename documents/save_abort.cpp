#include "documents/save_abort.h"

#include "documents/document_error.h"

namespace documents {

SaveAbort::SaveAbort(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}

bool SaveOrShowWhy(const core::Answers &by, const std::function<bool()> &save) {
    try {
        return save();
    } catch (const SaveAbort &e) {
        by.show(core::Ask::refusal(40));
        by.show(core::Ask::refusal(0, e.text()));
    } catch (const db::DbError &e) {
        by.show(core::Ask::refusal(40));
        by.show(SaveFailureAsk(e));
    }
    return false;
}

}  // namespace documents
