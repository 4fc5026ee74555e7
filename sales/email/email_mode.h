#pragma once

namespace sales::email {

// Which invoices an e-mail run sends: the batch window's modes 1 and 2.
enum class EmailMode { Sales = 1, Prepayment = 2 };

}  // namespace sales::email
