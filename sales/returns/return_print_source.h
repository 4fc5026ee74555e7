// The open sales return as the invoice container prints it (document type 3,
// source kind 10).
#pragma once

#include "sales/container/invoice_sources.h"

namespace sales {

class SalesReturnModel;

class SalesReturnModelSource : public SalesReturnSource {
public:
    explicit SalesReturnModelSource(SalesReturnModel &model) : model_(model) {}
    ReturnValues values() const override;

private:
    SalesReturnModel &model_;
};

}  // namespace sales
