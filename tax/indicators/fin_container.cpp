/*
 * Fills the numbered slots and detail rows of a printed form from a computed result, and registers
 * the menus that offer those slots by caption. Kopijuoti looks at the actual type of the source
 * and takes one of three paths: indicators, declaration, or neither. Slot numbers are the only
 * link between the values set there and the menu entries built in registerFinContainer, so a
 * number changed in one place must change in the other.
 */
#include "tax/indicators/fin_container.h"

#include "core/clock.h"
#include "core/dates.h"
#include "platform/db/date_text.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"
#include "tax/amount_texts.h"
#include "tax/indicators/indicator_outputs.h"
#include "tax/vat/declaration.h"

namespace tax {

namespace {

printforms::VariableItem finVariable(const QString &caption, int slot) { return printforms::VariableItem{caption, caption, slot}; }

// A date text's year (characters 3-4), month (6-7) and day (9-10).
QString part(const QString &dateText, int from) { return dateText.mid(from, 2); }

// Gives the date in words, or an empty text when the input does not parse as a date, so that a
// blank period end prints as nothing.
QString dateWords(const QString &dateText) {
    const QDate d = db::textToDate(dateText);
    return d.isValid() ? core::DateToLithuanianText(d) : QString();
}

QString amountOrZero(const QString &text) { return text.isEmpty() ? QStringLiteral("0.00") : text; }

}  // namespace

TFinContainer::TFinContainer() : Container(Kind::Detail) {}

// Sets the print date first, since it is wanted whatever the source is. A null source fails both
// casts and reaches the last line, which fills the company variables alone.
void TFinContainer::Kopijuoti(const printforms::PrintSource *source) {
    const QString today = core::systemDateText(core::today());
    setSlot(45, part(today, 2));
    setSlot(46, part(today, 5));
    setSlot(47, part(today, 8));
    if (const auto *r = dynamic_cast<const IndicatorResult *>(source)) {
        const PeriodParameters &p = r->params;
        setSlot(1, p.periodText);
        setSlot(15, p.periodStart);
        setSlot(16, p.periodEnd);
        setSlot(17, dateWords(p.periodStart));
        setSlot(18, dateWords(p.periodEnd));
        setSlot(27, r->objectName);
        setSlot(40, QString());
        setSlot(41, r->departmentLabel);
        setSlot(42, r->caption);
        // The period end is text in the form yyyy.mm.dd, so offset 2 gives the last two digits of
        // the year and offset 5 the month.
        setSlot(43, part(p.periodEnd, 2));
        setSlot(44, part(p.periodEnd, 5));
        setSlot(48, r->projectCode);
        setSlot(49, r->projectName);
        setSlot(50, r->objectCode);
        printforms::SetCompanyVariables(*this);
        int printed = 0;
        for (const IndicatorRow &row : r->rows) {
            // A row not to be printed takes no numbered position either.
            if (row.SpPoz == u"N") continue;
            // The changes are worked out from the row's amount texts and printed with two decimals
            // whatever the line's rounding: a debit of 100 and a credit of 40 give 60.00.
            const QString pokytis = QString::number(r->pokytis(row), 'f', 2);
            const QString apokytis = QString::number(r->apokytis(row), 'f', 2);
            // Each numbered block has 25 slots, and the four amount blocks lie end to end
            // (101-125, 126-150, 151-175, 176-200). Without the limit a 26th row would overwrite
            // the first slot of the next block.
            if (printed < 25) {
                setSlot(51 + printed, pokytis);
                setSlot(101 + printed, row.amounts[PSuma]);
                setSlot(126 + printed, row.amounts[DSuma]);
                setSlot(151 + printed, row.amounts[KSuma]);
                setSlot(176 + printed, row.amounts[Suma]);
            }
            ++printed;
            // Rows past the 25th still become detail rows; the limit holds for the numbered
            // positions alone. The numbers 19 to 34 used here leave out 27, which is the object
            // name in the header.
            printforms::TEilute &e = rows().AddRow();
            e.AddValue(19, row.Kodas);
            e.AddValue(20, QString::number(row.Nr));
            e.AddValue(21, row.Pavadinimas);
            e.AddValue(22, row.Saskaita);
            e.AddValue(23, row.amounts[PSuma]);
            e.AddValue(24, row.amounts[DSuma]);
            e.AddValue(25, row.amounts[KSuma]);
            e.AddValue(26, row.amounts[Suma]);
            e.AddValue(28, row.Kodai);
            e.AddValue(29, amountOrZero(pokytis));
            e.AddValue(30, row.amounts[APSuma]);
            e.AddValue(31, row.amounts[ADSuma]);
            e.AddValue(32, row.amounts[AKSuma]);
            e.AddValue(33, row.amounts[ASuma]);
            e.AddValue(34, amountOrZero(apokytis));
        }
        return;
    }
    // The declaration shares the form's numbering: Suma1 goes where the indicators put the debit
    // and Suma2 where they put the credit, both in the numbered blocks and in the rows.
    if (const auto *d = dynamic_cast<const DeclarationResult *>(source)) {
        setSlot(1, d->period.periodText);
        setSlot(15, d->period.start);
        setSlot(16, d->period.end);
        setSlot(17, dateWords(d->period.start));
        setSlot(18, dateWords(d->period.end));
        setSlot(42, d->caption);
        setSlot(43, part(d->period.end, 2));
        setSlot(44, part(d->period.end, 5));
        printforms::SetCompanyVariables(*this);
        // An amount that is not set prints as blank, while a real zero prints as 0. Values are
        // shown without decimals.
        const auto text = [](const std::optional<double> &v) { return v ? QString::number(*v, 'f', 0) : QString(); };
        int k = 0;
        for (const DeclarationLine &l : d->lines) {
            if (k < 25) {
                setSlot(126 + k, text(l.Suma1));
                setSlot(151 + k, text(l.Suma2));
            }
            ++k;
            printforms::TEilute &e = rows().AddRow();
            e.AddValue(21, l.Tekstas);
            e.AddValue(24, text(l.Suma1));
            e.AddValue(25, text(l.Suma2));
        }
        return;
    }
    printforms::SetCompanyVariables(*this);
}

// Ties the document type to a factory that builds a new container on each call, then registers the
// header and row menus under the same type.
void registerFinContainer() {
    printforms::RegisterContainer(kIndicatorDocumentType, [] { return std::make_unique<TFinContainer>(); });
    printforms::VariablesMenus menus;
    menus.header = {finVariable(QStringLiteral("Dokumento pavadinimas"), 42),
                    finVariable(QStringLiteral("Pradinė data"), 15),
                    finVariable(QStringLiteral("Galutinė data"), 16),
                    finVariable(QStringLiteral("Pilna pradinė data"), 17),
                    finVariable(QStringLiteral("Pilna galutinė data"), 18),
                    finVariable(QStringLiteral("Ataskaitinis laikotarpis"), 1),
                    finVariable(QStringLiteral("Metai"), 43),
                    finVariable(QStringLiteral("Menuo"), 44),
                    finVariable(QStringLiteral("Padalinys"), 41),
                    finVariable(QStringLiteral("Spausdinimo datos metai"), 45),
                    finVariable(QStringLiteral("Spausdinimo datos mėnuo"), 46),
                    finVariable(QStringLiteral("Spausdinimo datos diena"), 47),
                    finVariable(QStringLiteral("Projekto kodas"), 48),
                    finVariable(QStringLiteral("Projekto pavadinimas"), 49),
                    finVariable(QStringLiteral("Objekto kodas"), 50),
                    finVariable(QStringLiteral("Objekto pavadinimas"), 27)};
    // Here k counts from 1 while the position in Kopijuoti counts from 0, so the bases are one
    // lower: entry 1 of the opening balances is slot 101 in both.
    for (int k = 1; k <= 25; ++k) {
        menus.header << finVariable(QStringLiteral("Prad. likutis %1").arg(k), 100 + k)
                     << finVariable(QStringLiteral("Debetas %1").arg(k), 125 + k)
                     << finVariable(QStringLiteral("Kreditas %1").arg(k), 150 + k)
                     << finVariable(QStringLiteral("Gal. likutis %1").arg(k), 175 + k)
                     << finVariable(QStringLiteral("Pokytis %1").arg(k), 50 + k);
    }
    // Inserted at position 0 after the list is built, which puts the company's variables ahead of
    // the entries above.
    printforms::InsertSharedGroup(menus.header, 0, printforms::SharedGroup::Company);
    menus.rows = {finVariable(QStringLiteral("Kodas"), 19),
                  finVariable(QStringLiteral("Numeris"), 20),
                  finVariable(QStringLiteral("Tekstas"), 21),
                  finVariable(QStringLiteral("Sąskaita"), 22),
                  finVariable(QStringLiteral("Pradinis likutis"), 23),
                  finVariable(QStringLiteral("Debetas"), 24),
                  finVariable(QStringLiteral("Kreditas"), 25),
                  finVariable(QStringLiteral("Galutinis likutis"), 26),
                  finVariable(QStringLiteral("Kodai"), 28),
                  finVariable(QStringLiteral("Pokytis (debetas-kreditas)"), 29),
                  finVariable(QStringLiteral("Ankst.laikotarpio pr.likutis"), 30),
                  finVariable(QStringLiteral("Ankst.laikotarpio debetas"), 31),
                  finVariable(QStringLiteral("Ankst.laikotarpio kreditas"), 32),
                  finVariable(QStringLiteral("Ankst.laikotarpio gal.likutis"), 33),
                  finVariable(QStringLiteral("Ankst.laikotarpio pokytis"), 34)};
    printforms::RegisterVariablesMenus(kIndicatorDocumentType, menus);
}

}  // namespace tax
