/*
 * Copies a payment forecast into the numbered slots of a printed form and ties the same numbers to
 * menu items. Kopijuoti writes values by number and registerPaymentForecastContainer lists those
 * numbers with their captions, so a number changed in one must be changed in the other. Numbers 81
 * to 88 and 106 to 108 belong to the rows, while 18, 104 and 105 belong to the header.
 */
#include "debts/journals/forecast_container.h"

#include <QDate>
#include <memory>

#include "core/clock.h"
#include "debts/container_helpers.h"
#include "debts/journals/payment_forecast.h"

namespace debts {

TMokPrognozContainer::TMokPrognozContainer() : Container(Kind::Detail) {}

void TMokPrognozContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *r = dynamic_cast<const PaymentForecastResult *>(source);
    // The cast gives null both for no source and for one of another type, so either case ends with
    // the company variables alone.
    if (!r) return;
    printforms::VariableFillers fill(r->dataFolder);
    fill.OpenClientVariablesTable();
    // Overdue days count to the until date when one was entered, else to today.
    const QDate until =
        r->untilDate.trimmed().isEmpty()
            ? core::today()
            : QDate::fromString(r->untilDate.trimmed(), QStringLiteral("yyyy.MM.dd"));
    for (const ForecastRow &row : r->rows) {
        printforms::TEilute &e = rows().AddRow();
        e.AddValue(81, row.Adata);
        e.AddValue(82, row.Faktnr);
        // A row without a client still makes this call, with -99 in place of the code, while slot
        // 83 below gets an empty text.
        fill.AddSecondClientValues(e, row.Klientas.value_or(-99));
        e.AddValue(83, row.Klientas ? QString::number(*row.Klientas) : QString());
        e.AddValue(84, row.Pavad);
        if (row.Suma1) e.AddValue(85, formAmount(*row.Suma1));
        if (row.Suma2) e.AddValue(86, formAmount(*row.Suma2));
        e.AddValue(87, row.Bsask);
        e.AddValue(88, row.Dienos ? QString::number(*row.Dienos) : QString());
        // Group headers, separators and totals carry no settlement date.
        const QDate due = QDate::fromString(row.Adata, QStringLiteral("yyyy.MM.dd"));
        if (due.isValid()) {
            // The count is positive once the due date has passed: due on the 1st and until on the
            // 11th of a month give 10, the reverse gives -10. An until text that does not parse
            // drops only this value; 107 and 108 are still added.
            if (until.isValid()) e.AddValue(106, QString::number(due.daysTo(until)));
            e.AddValue(107, row.Faktd);
            e.AddValue(108, row.SutartisNr);
        }
    }
    setSlot(104, r->caption);
    setSlot(18, r->labelKlientas);
    setSlot(105, formAmount(r->total));
    if (r->oneClient) fill.SetBuyerVariables(*this, *r->oneClient);
    fill.CloseClientVariablesTable();
}

void registerPaymentForecastContainer() {
    printforms::RegisterContainer(kPaymentForecastFormType,
                                  [] { return std::make_unique<TMokPrognozContainer>(); });
    // The title band holds the buyer's group too (the client of a one-client range).
    QList<printforms::VariableItem> header{formVariable("Ataskaitos pavadinimas", 104),
                                           formVariable("Klientas", 18),
                                           formVariable("Bendra suma", 105)};
    printforms::InsertSharedGroup(header, int(header.size()), printforms::SharedGroup::Buyer);
    // The 11 equals the number of row variables in the list.
    registerFormMenus(
        kPaymentForecastFormType, header,
        {formVariable("Atsiskaitymo data", 81), formVariable("Faktūros numeris", 82),
         formVariable("Kliento kodas", 83), formVariable("Kliento pavadinimas", 84),
         formVariable("Suma", 85), formVariable("Iš viso suma", 86),
         formVariable("Skolos sąskaita", 87), formVariable("Mokėjimo terminas (dienom)", 88),
         formVariable("Pradelsta dienų", 106), formVariable("Faktūros data", 107),
         formVariable("Sutarties numeris", 108)},
        11, printforms::SharedGroup::SecondBuyer);
}

}  // namespace debts
