#include "debts/journals/journal_container.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "debts/journals/payment_journal.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

#include <memory>

namespace debts {

namespace {

printforms::VariableItem mzVariable(const char *caption, int slot) {
    const QString c = QString::fromUtf8(caption);
    return printforms::VariableItem{c, c, slot};
}

QString fixed2(double v) {
    const QString t = QString::number(v, 'f', 2);
    return t == QLatin1String("-0.00") ? QStringLiteral("0.00") : t;
}

}  // namespace

TMokZurContainer::TMokZurContainer() : Container(Kind::Detail) {}

void TMokZurContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *journal = dynamic_cast<const PaymentJournalResult *>(source);
    if (!journal) return;
    printforms::VariableFillers fill;
    fill.OpenClientVariablesTable();
    setSlot(98, journal->dateFrom + u'-' + journal->dateTo);
    setSlot(104, fixed2(journal->total));
    setSlot(106, journal->labelMbudas);
    setSlot(107, journal->label2);
    setSlot(108, journal->label3);
    setSlot(109, journal->label1);
    // The payment journal's body (its closing rows left out); every row of
    // the journal by groups.
    const int rows = journal->byGroups ? int(journal->rows.size()) : journal->bodyRows();
    static const int kSlots[6] = {99, 100, 101, 110, 105, 102};
    for (int i = 0; i < rows; ++i) {
        const PaymentJournalRow &row = journal->rows[size_t(i)];
        printforms::TEilute &e = this->rows().AddRow();
        for (int c = 0; c < 6; ++c) e.AddValue(kSlots[c], journal->cell(row, c).trimmed());
        const QString amountText = journal->cell(row, 5).trimmed();
        if (!amountText.isEmpty()) {
            bool ok = false;
            double amount = amountText.toDouble(&ok);
            if (!ok) amount = 0;
            e.AddValue(103, core::AmountInWords(core::companySettings().currencySign, QStringLiteral("ct"), amount));
        }
        bool whole = false;
        const int client = journal->cell(row, 3).trimmed().toInt(&whole);
        fill.AddClientValues(e, whole ? client : -99);
    }
    fill.CloseClientVariablesTable();
}

void registerPaymentJournalContainer() {
    printforms::RegisterContainer(kPaymentJournalFormType, [] { return std::make_unique<TMokZurContainer>(); });
    printforms::VariablesMenus m;
    m.header = {mzVariable("Laikotarpis", 98),    mzVariable("Bendra suma", 104), mzVariable("Mokėjimo būdas", 106),
                mzVariable("Projektas", 107),     mzVariable("Objektas", 108),    mzVariable("Padalinys", 109)};
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    m.rows = {mzVariable("Numeris", 99),          mzVariable("Data", 100),        mzVariable("Pavedimo numeris", 101),
              mzVariable("Kodas", 110),           mzVariable("Pavadinimas", 105), mzVariable("Suma", 102),
              mzVariable("Suma žodžiais", 103)};
    printforms::InsertSharedGroup(m.rows, 0, printforms::SharedGroup::Buyer);
    printforms::RegisterVariablesMenus(kPaymentJournalFormType, m);
}

}  // namespace debts
