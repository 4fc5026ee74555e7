/*
 * Copies a finished invoice payments report into numbered print slots and row values, and
 * registers that container together with the menus that offer the same numbers to a form's
 * designer. Report texts and totals go into single slots, while each report row becomes a print
 * row with values 81 to 89 and, where it has a client code, the client's own values. A number
 * filled in Kopijuoti and its entry in the menu lists must stay equal, since the number is all
 * that links them.
 */
#include "debts/summary/invoice_payments_container.h"

#include <cmath>
#include <memory>

#include "debts/container_helpers.h"
#include "debts/summary/invoice_payments.h"

namespace debts {

TFaktMokContainer::TFaktMokContainer() : Container(Kind::Detail) {}

void TFaktMokContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *r = dynamic_cast<const InvoicePaymentsResult *>(source);
    if (!r) return;
    setSlot(118, r->clientText);
    setSlot(119, r->itemText);
    setSlot(1, r->periodText);
    setSlot(120, formAmount(r->invoices));
    setSlot(121, formAmount(r->paid));
    setSlot(122, formAmount(r->remainder));
    // Opened once before the loop and closed after it, so one opening serves the client lookups of
    // all rows.
    printforms::VariableFillers fill(r->dataFolder);
    fill.OpenClientVariablesTable();
    for (const InvoicePaymentsRow &row : r->rows) {
        printforms::TEilute &e = rows().AddRow();
        if (row.Tpkodas) fill.AddClientValues(e, *row.Tpkodas);
        e.AddValue(81, row.Tpkodas ? QString::number(*row.Tpkodas) : QString());
        e.AddValue(82, row.Pavadin);
        e.AddValue(83, row.TFaktNr);
        e.AddValue(84, row.Data);
        e.AddValue(85, row.FaktNr ? QString::number(*row.FaktNr) : QString());
        e.AddValue(86, row.Istraipsnis);
        const double f = row.FakturuSuma.value_or(0), m = row.MokejimSuma.value_or(0),
                     l = row.Likutis.value_or(0);
        // Amounts within 0.009 of zero count as none. One that counts brings in all three: an
        // invoice of 100.00 with nothing paid also gets value 88, made from a zero.
        if (std::abs(f) > 0.009 || std::abs(m) > 0.009 || std::abs(l) > 0.009) {
            e.AddValue(87, formAmount(f));
            e.AddValue(88, formAmount(m));
            e.AddValue(89, formAmount(l));
        }
    }
    fill.CloseClientVariablesTable();
}

void registerInvoicePaymentsContainer() {
    printforms::RegisterContainer(kInvoicePaymentsFormType,
                                  [] { return std::make_unique<TFaktMokContainer>(); });
    registerFormMenus(
        kInvoicePaymentsFormType,
        {formVariable("Laikotarpis", 1), formVariable("Klientas", 118),
         formVariable("Išlaidų straipsnis", 119), formVariable("Bendra faktūrų suma", 120),
         formVariable("Bendra mokėjimų suma", 121), formVariable("Likutis ", 122)},
        {formVariable("Kodas", 81), formVariable("Pavadinimas", 82),
         formVariable("Tiekėjo faktūros numeris", 83), formVariable("Data", 84),
         formVariable("Numeris", 85), formVariable("Išlaidų straipsnis", 86),
         formVariable("Faktūros suma", 87), formVariable("Sumokėta suma", 88),
         formVariable("Likutis", 89)},
        2);
}

}  // namespace debts
