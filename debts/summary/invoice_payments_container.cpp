#include "debts/summary/invoice_payments_container.h"

#include "debts/summary/invoice_payments.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

#include <cmath>
#include <memory>

namespace debts {

namespace {

printforms::VariableItem fmVariable(const char *caption, int slot) {
    const QString c = QString::fromUtf8(caption);
    return printforms::VariableItem{c, c, slot};
}

QString fixed2(double v) {
    const QString t = QString::number(v, 'f', 2);
    return t == QLatin1String("-0.00") ? QStringLiteral("0.00") : t;
}

}  // namespace

TFaktMokContainer::TFaktMokContainer() : Container(Kind::Detail) {}

void TFaktMokContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *r = dynamic_cast<const InvoicePaymentsResult *>(source);
    if (!r) return;
    setSlot(118, r->clientText);
    setSlot(119, r->itemText);
    setSlot(1, r->periodText);
    setSlot(120, fixed2(r->invoices));
    setSlot(121, fixed2(r->paid));
    setSlot(122, fixed2(r->remainder));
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
        const double f = row.FakturuSuma.value_or(0), m = row.MokejimSuma.value_or(0), l = row.Likutis.value_or(0);
        if (std::abs(f) > 0.009 || std::abs(m) > 0.009 || std::abs(l) > 0.009) {
            e.AddValue(87, fixed2(f));
            e.AddValue(88, fixed2(m));
            e.AddValue(89, fixed2(l));
        }
    }
    fill.CloseClientVariablesTable();
}

void registerInvoicePaymentsContainer() {
    printforms::RegisterContainer(kInvoicePaymentsFormType, [] { return std::make_unique<TFaktMokContainer>(); });
    printforms::VariablesMenus m;
    m.header = {fmVariable("Laikotarpis", 1),
                fmVariable("Klientas", 118),
                fmVariable("Išlaidų straipsnis", 119),
                fmVariable("Bendra faktūrų suma", 120),
                fmVariable("Bendra mokėjimų suma", 121),
                fmVariable("Likutis ", 122)};
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    m.rows = {fmVariable("Kodas", 81),        fmVariable("Pavadinimas", 82),        fmVariable("Tiekėjo faktūros numeris", 83),
              fmVariable("Data", 84),         fmVariable("Numeris", 85),            fmVariable("Išlaidų straipsnis", 86),
              fmVariable("Faktūros suma", 87), fmVariable("Sumokėta suma", 88),     fmVariable("Likutis", 89)};
    printforms::InsertSharedGroup(m.rows, 2, printforms::SharedGroup::Buyer);
    printforms::RegisterVariablesMenus(kInvoicePaymentsFormType, m);
}

}  // namespace debts
