// The exception that ends the save of a receipt or payment: a wrong
// department, project, object or paid document, or a paid document another
// station holds. text() is what the user reads, alone (documents::TellSaveFailure).
#pragma once

#include "core/forward.h"

#include <QString>

#include <functional>

#include <stdexcept>

namespace payments {

class EKlaidaKodas : public std::runtime_error {
public:
    explicit EKlaidaKodas(const QString &text);
    QString text() const { return text_; }

private:
    QString text_;
};

inline constexpr char kWrongFinancialDepartment[] = "Klaidingas finans.padalinio kodas: ";
inline constexpr char kWrongProject[] = "Klaidingas projekto kodas: ";
inline constexpr char kWrongObject[] = "Klaidingas objekto kodas: ";
inline constexpr char kWrongDepartment[] = "Klaidingas padalinio kodas: ";
inline constexpr char kWrongPaidDocument[] = "Klaidingas nurodytas apmokamas dokumentas: ";
inline constexpr char kPaymentDocumentNumberTaken[] = "Toks mokėjimo dokumento Nr. jau yra.";

// The reason a save or delete failed after message 40 (code 0: none; 40 as
// documents::TellSaveFailure says when it comes): the
// save's own text, an engine error as every document's save tells it
// (documents::SaveFailureAsk), anything else translated.
void showSaveFailure(const core::Answers &answers, const std::exception &e, int code);
// Runs a save; a save that ends (EKlaidaKodas) or an engine error is shown
// after message 40 and counts as not saved.
bool saveShowingFailure(const core::Answers &answers, const std::function<bool()> &save);

}  // namespace payments
