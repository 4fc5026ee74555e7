// The open sales prepayment invoice as the invoice container prints it
// (document type 3, source kind 1).
#pragma once

#include "sales/container/invoice_sources.h"

namespace sales {

class SalesPrepaymentModel;

class SalesPrepaymentModelSource : public PrepaymentSource {
public:
    explicit SalesPrepaymentModelSource(const SalesPrepaymentModel &model) : model_(model) {}
    PrepaymentValues values() const override;

private:
    const SalesPrepaymentModel &model_;
};

}  // namespace sales
