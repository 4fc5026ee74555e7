/*
 * Copies the open prepayment invoice from its model into the plain values the print container
 * works on. The source keeps a reference to the model, so the model must outlive it, and each call
 * reads the model's current state.
 */
#include "sales/prepayment/prepayment_print_source.h"

#include "sales/prepayment/prepayment_model.h"

namespace sales {

PrepaymentValues SalesPrepaymentModelSource::values() const {
    const SalesPrepaymentModel &m = model_;
    PrepaymentValues v;
    v.number = m.numberText;
    v.date = m.date;
    // Code 0 means no client and is passed as empty text, not as "0"; the department below follows
    // the same rule.
    v.clientText = m.client != 0 ? QString::number(m.client) : QString();
    v.contact = m.contact;
    v.term = m.term;
    v.settlementDate = m.dueDate;
    v.comment = m.comment;
    v.ourPerson = m.ourPerson;
    v.departmentCode = m.department != 0 ? QString::number(m.department) : QString();
    v.departmentName = m.departmentName;
    v.rateText = QString::number(m.rate);
    v.bankIndex = m.bank;
    v.currencyCode = m.currency;
    v.net = m.totals.net;
    v.vat = m.totals.vat;
    v.gross = m.totals.total;
    v.baseNet = m.totals.baseNet;
    v.baseVat = m.totals.baseVat;
    v.baseGross = m.totals.baseTotal;
    // A line takes the goods code and figures across, without a goods name.
    for (const SalesPrepaymentRow &r : m.lines()) {
        PrepaymentLine l;
        l.Kodas = r.Kodas;
        l.Kiekis = r.Kiekis;
        l.Kaina = r.Kaina;
        l.Proc = r.Proc;
        l.Suma = r.Suma;
        l.KainLt = r.KainLt;
        l.SumLt = r.SumLt;
        l.Pvm = r.Pvm;
        v.lines << l;
    }
    return v;
}

}  // namespace sales
