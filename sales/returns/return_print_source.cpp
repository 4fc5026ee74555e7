/*
 * Copies the open return's header, totals and goods rows out of the model into one plain value set
 * for printing. The model is only read and nothing is recalculated here, so the totals printed are
 * those it held after its last recalculation.
 */
#include "sales/returns/return_print_source.h"

#include "sales/returns/return_model.h"

namespace sales {

ReturnValues SalesReturnModelSource::values() const {
    const SalesReturnModel &m = model_;
    ReturnValues v;
    v.dataFolder = m.dataFolder();
    v.clientText = QString::number(m.buyer);
    v.date = m.date;
    // Department 0 gives an empty text, as does the buyer's department below; a buyer code of 0
    // has no such case and comes out as "0".
    v.departmentCode = m.department != 0 ? QString::number(m.department) : QString();
    v.departmentName = m.departmentName;
    v.comment = m.comment;
    v.invoiceText = m.invoiceText;
    v.documentNumber = m.documentNumber;
    v.buyerDepartment = m.buyerDepartment != 0 ? QString::number(m.buyerDepartment) : QString();
    v.returnNumber = m.numberText;
    v.currencyCode = m.currency;
    v.net = m.totals.lineSums;
    v.vat = m.totals.vat;
    v.gross = m.totals.grand;
    v.packaging = m.totals.packaging;
    v.discount = m.totals.discount;
    for (const SalesReturnLine &l : m.lines()) {
        ReturnLine r;
        r.Kodas = l.Kodas;
        r.Kiekis = l.Kiekis;
        r.GrazKiekis = l.GrazKiekis;
        r.Kaina = l.Kaina;
        r.Suma = l.Suma;
        r.Pvm = l.Pvm;
        r.Savikaina = l.Savikaina;
        v.lines << r;
    }
    return v;
}

}  // namespace sales
