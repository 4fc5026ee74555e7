/*
 * Fills the slots of the journal's printed form from a finished journal result and registers the
 * form with its two menus of variables. Kopijuoti sets the header slots once, then adds one print
 * row per journal row, its values under the slot numbers that registerPaymentJournalContainer
 * gives to the menus, so the two lists of numbers must stay in step. The client variables table is
 * opened before the rows and closed after them.
 */
#include "debts/journals/journal_container.h"

#include <memory>

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "debts/container_helpers.h"
#include "debts/journals/payment_journal.h"

namespace debts {

TMokZurContainer::TMokZurContainer() : Container(Kind::Detail) {}

void TMokZurContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *journal = dynamic_cast<const PaymentJournalResult *>(source);
    if (!journal) return;
    printforms::VariableFillers fill;
    fill.OpenClientVariablesTable();
    setSlot(98, journal->dateFrom + u'-' + journal->dateTo);
    setSlot(104, formAmount(journal->total));
    setSlot(106, journal->labelMbudas);
    setSlot(107, journal->label2);
    setSlot(108, journal->label3);
    setSlot(109, journal->label1);
    // The payment journal's body (its closing rows left out); every row of
    // the journal by groups.
    const int rows = journal->byGroups ? int(journal->rows.size()) : journal->bodyRows();
    // Slots of the grid's columns 0 to 5: column 3, the code, goes to 110 and column 5, the
    // amount, to 102.
    static const int kSlots[6] = {99, 100, 101, 110, 105, 102};
    for (int i = 0; i < rows; ++i) {
        const PaymentJournalRow &row = journal->rows[size_t(i)];
        printforms::TEilute &e = this->rows().AddRow();
        for (int c = 0; c < 6; ++c) e.AddValue(kSlots[c], journal->cell(row, c).trimmed());
        const QString amountText = journal->cell(row, 5).trimmed();
        // A row without an amount, such as a heading, gets no slot 103, while 0.00 is still put
        // into words.
        if (!amountText.isEmpty()) {
            bool ok = false;
            double amount = amountText.toDouble(&ok);
            if (!ok) amount = 0;
            e.AddValue(103, core::AmountInWords(core::companySettings().currencySign,
                                                QStringLiteral("ct"), amount));
        }
        bool whole = false;
        // A code that is no whole number, an empty one included, is passed as -99, so each row
        // still gets its client values.
        const int client = journal->cell(row, 3).trimmed().toInt(&whole);
        fill.AddClientValues(e, whole ? client : -99);
    }
    fill.CloseClientVariablesTable();
}

void registerPaymentJournalContainer() {
    printforms::RegisterContainer(kPaymentJournalFormType,
                                  [] { return std::make_unique<TMokZurContainer>(); });
    registerFormMenus(kPaymentJournalFormType,
                      {formVariable("Laikotarpis", 98), formVariable("Bendra suma", 104),
                       formVariable("Mokėjimo būdas", 106), formVariable("Projektas", 107),
                       formVariable("Objektas", 108), formVariable("Padalinys", 109)},
                      {formVariable("Numeris", 99), formVariable("Data", 100),
                       formVariable("Pavedimo numeris", 101), formVariable("Kodas", 110),
                       formVariable("Pavadinimas", 105), formVariable("Suma", 102),
                       formVariable("Suma žodžiais", 103)},
                      0);
}

}  // namespace debts
