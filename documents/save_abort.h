// The failure that ends a document's save inside its transaction: what() and
// text() hold the message the user reads. The invoices' own refusals derive
// from it.
#pragma once

#include "core/forward.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace documents {

class SaveAbort : public std::runtime_error {
public:
    explicit SaveAbort(const QString &text);
    QString text() const { return text_; }

private:
    QString text_;
};

// Runs save; a SaveAbort or an engine error ends it with message 40 and the
// reason (an engine error by SaveFailureAsk), and false.
bool SaveOrShowWhy(const core::Answers &by, const std::function<bool()> &save);

}  // namespace documents
