// The register of acquired goods: the posted purchase-book documents of a
// period, one row a document or one row a goods line of the purchase invoice
// behind it, with the supplier's identification code and the net and VAT
// amounts in the document's and the base currency. Window-free: parameters,
// computation and rows as values.
#pragma once

#include "core/work_progress.h"

#include <QString>

#include <functional>
#include <vector>

namespace trade {

inline constexpr char kAcquiredGoodsCaption[] = "Įsigytų prekių registravimo žurnalas";

struct AcquiredGoodsParams {
    QString dataFolder;
    QString periodText, dateFrom, dateTo;  // yyyy.mm.dd
    int form = 0;       // 0 "Trumpa pagal faktūras", 1 "Detali pagal prekes"
    int documents = 0;  // 0 "Pirkimai", 1 "Grąžinimai", 2 "Visos"
    QString client, category, currency;  // value lists as typed
};

// A register row, in the fields of the work table.
struct AcquiredGoodsRow {
    QString faktNr, faktD, tpKodas, tPav;
    double vSuma = 0, pvmVSuma = 0, suma = 0, pvmSuma = 0;
    QString valiuta, tekstas;
};

struct AcquiredGoodsResult {
    std::vector<AcquiredGoodsRow> rows;
    double vSuma = 0, pvmVSuma = 0, suma = 0, pvmSuma = 0;
    bool cancelled = false;  // rows so far, the totals not shown
};

// The supplier's identification: its VAT payer code, else its company code, else the client code.
QString acquiredGoodsIdentification(const QString &vatPayerCode, const QString &companyCode, const QString &clientCode);
// The VAT in the document's currency: a foreign one (currency code not 0)
// converts by the rate; a rate of 0 cannot convert and gives 0.
double acquiredGoodsCurrencyVat(double vat, int currencyCode, double rate, int units);

AcquiredGoodsResult BuildAcquiredGoodsRegister(const AcquiredGoodsParams &p, core::WorkProgress *progress = nullptr);
// The same rows handed to sink one by one as they are read, none kept: the
// result carries the totals and the cancel mark only. A document's texts are
// shared by its lines (one copy in memory however many lines it has).
AcquiredGoodsResult BuildAcquiredGoodsRegister(const AcquiredGoodsParams &p,
                                               const std::function<void(AcquiredGoodsRow &&)> &sink,
                                               core::WorkProgress *progress = nullptr);

}  // namespace trade
