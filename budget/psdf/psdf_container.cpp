/*
 * Fills the numbered slots of the PSDF form from a finished result and registers the menu that
 * names them. PsdfAmountSlots ties the order of a row's amounts to slot numbers. The menu repeats
 * those numbers by hand, so a change to either has to be made in both.
 */
#include "budget/psdf/psdf_container.h"

#include "core/dates.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

#include <memory>

namespace budget {

// Position f in a row's amounts prints in the slot at position f here: amounts[4] goes to 87 and
// amounts[7] to 88, while 77 and 80 stay unfilled. The array is static, so the returned reference
// stays valid.
const std::array<int, PsdfAmountCount> &PsdfAmountSlots() {
    static const std::array<int, PsdfAmountCount> amountSlots{73, 74, 75, 76, 87, 78, 79, 88, 81, 82, 83, 84, 85, 86};
    return amountSlots;
}

TPSDFApyskContainer::TPSDFApyskContainer() : Container(Kind::Detail) {}

// A source of another type, or none, still gets the company variables but no slots or rows of the
// report.
void TPSDFApyskContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *s = dynamic_cast<const PsdfPrintSource *>(source);
    if (!s) return;
    setSlot(60, s->labels.caption);
    setSlot(61, s->labels.period);
    // Stays empty when the conversion throws, and slot 62 is then set to an empty text.
    QString end;
    try {
        end = core::DateToLithuanianText(core::DateTextToDate(s->labels.periodEnd));
    } catch (const core::DateConversionError &) {
        // No period end, no date in words.
    }
    setSlot(62, end);
    setSlot(63, s->labels.items);
    setSlot(64, s->labels.clients);
    // The form prints with two decimals also after the rounding to thousands.
    for (const PsdfRow &r : s->result.rows) {
        printforms::TEilute &row = rows().AddRow();
        row.AddValue(71, r.Kodas);
        row.AddValue(72, r.Pavadinimas);
        // An unset amount prints as 0.00, not as a blank.
        for (int f = 0; f < PsdfAmountCount; ++f)
            row.AddValue(PsdfAmountSlots()[size_t(f)], QString::number(r.amounts[size_t(f)].value_or(0), 'f', 2));
    }
}

void registerPsdfPrinting() {
    printforms::RegisterContainer(kPsdfDocumentType, [] { return std::make_unique<TPSDFApyskContainer>(); });
    printforms::VariablesMenus m;
    static const std::pair<int, const char *> head[] = {{60, "Ataskaitos pavadinimas"}, {61, "Laikotarpis"},
                                                         {62, "Ataskaitos data"},        {63, "Išlaidų straipsnis"},
                                                         {64, "Klientas"}};
    for (const auto &[slotNo, caption] : head)
        m.header << printforms::VariableItem{QString::fromUtf8(caption), QString::fromUtf8(caption), slotNo};
    // Pairs are matched to the filled rows by slot number, not by position; 87 and 88 stand where
    // the amounts order has them.
    static const std::pair<int, const char *> detail[] = {
        {71, "Kodas"},          {72, "Pavadinimas"},          {73, "Deb.skola pradžioje"},
        {74, "Kred.skola pradžioje"}, {75, "Sutartyje numatyta suma"}, {76, "Faktūrų suma"},
        {87, "Apmokėta suma"},  {78, "Apmokėta suma1"},       {79, "Apmokėta suma2"},
        {88, "Apmokėta suma3"}, {81, "Apmokėta suma4"},       {82, "Apmokėta suma5"},
        {83, "Apmokėta suma6"}, {84, "Apmokėta suma7"},       {85, "Deb.skola pabaigoje"},
        {86, "Kred.skola pabaigoje"}};
    for (const auto &[slotNo, caption] : detail)
        m.rows << printforms::VariableItem{QString::fromUtf8(caption), QString::fromUtf8(caption), slotNo};
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    printforms::RegisterVariablesMenus(kPsdfDocumentType, std::move(m));
}

}  // namespace budget
