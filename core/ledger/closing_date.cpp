#include "core/ledger/closing_date.h"

#include "core/company_settings.h"

namespace core {

std::optional<Ask> closedJournalRefusal(const QString &date, int mark) {
    const QString closing = companySettings().company.Uzdata.trimmed();
    if (closing.isEmpty() || date.trimmed() >= closing) return std::nullopt;
    return Ask::refusal(1, closing, mark);
}

}  // namespace core
