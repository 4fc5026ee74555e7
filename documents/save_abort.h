// The failure that ends a document's save inside its transaction: what() and
// text() hold the message the user reads. The invoices' own refusals derive
// from it.
#pragma once

#include "core/forward.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace db {
class DbError;
}  // namespace db

namespace documents {

class SaveAbort : public std::runtime_error {
public:
    explicit SaveAbort(const QString &text);
    QString text() const { return text_; }

private:
    QString text_;
};

// Runs save; a SaveAbort or an engine error ends it, told by TellSaveFailure,
// and false.
bool SaveOrShowWhy(const core::Answers &by, const std::function<bool()> &save);

// Why a save failed, once: message 40 ("Dokumento nepavyko išsaugoti.
// Bandykite dar kartą!") comes first only where trying again may mend it (a
// record or table another station holds, the disk, a number taken
// meanwhile); a refusal of what the document holds (no stock, a wrong code,
// a field to fill) is told alone. An empty reason tells nothing more.
void TellSaveFailure(const core::Answers &by, const QString &reason);
void TellSaveFailure(const core::Answers &by, const db::DbError &error);

}  // namespace documents
