/*
 * Compares a posting's date with the closing date from the company settings and builds the
 * refusal.
 */
#include "core/ledger/closing_date.h"

#include "core/company_settings.h"

namespace core {

QString journalClosingDate() {
    return companySettings().company.Uzdata.trimmed();
}

QString journalClosedBefore(const QString &date) {
    const QString closing = journalClosingDate();
    // Compared as text: the closing date itself is open, while a blank date sorts before it and
    // counts as closed.
    if (closing.isEmpty() || date.trimmed() >= closing) return QString();
    return closing;
}

std::optional<Ask> closedJournalRefusal(const QString &date, int mark) {
    const QString closing = journalClosedBefore(date);
    if (closing.isEmpty()) return std::nullopt;
    return Ask::refusal(1, closing, mark);
}

}  // namespace core
