#include "payments/payment_errors.h"

namespace payments {

EKlaidaKodas::EKlaidaKodas(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}

}  // namespace payments
