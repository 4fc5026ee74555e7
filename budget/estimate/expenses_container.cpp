/*
 * Fills the numbered slots of a printed form from a finished report and registers the menu that
 * names those slots. Kopijuoti and registerBudgetExpensesPrinting must agree on the numbers, so a
 * slot moved in one has to move in the other. Amounts are taken as the grid's own text, which
 * keeps blanks and the single decimal of thousands.
 */
#include "budget/estimate/expenses_container.h"

#include "printforms/fillers.h"
#include "printforms/registry.h"

#include <memory>

namespace budget {

namespace {

constexpr int kTitleSlots = 15;  // "Sulpelis1" .. "Sulpelis15": grid columns 2 to 16

}  // namespace

TSamatosIslContainer::TSamatosIslContainer() : Container(Kind::Detail) {}

// The company variables are set whatever the source is. The rest needs a
// BudgetExpensesPrintSource, and a null or different source ends the fill early.
void TSamatosIslContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *s = dynamic_cast<const BudgetExpensesPrintSource *>(source);
    if (!s) return;
    setSlot(60, s->result.caption);
    setSlot(61, s->labels.period);
    setSlot(62, s->labels.department);
    setSlot(63, s->labels.project);
    setSlot(64, s->labels.item);
    const QStringList titles = BudgetExpensesTitles(s->result);
    for (const BudgetExpensesRow &r : s->result.rows) {
        printforms::TEilute &row = rows().AddRow();
        // Grid column 0 goes to slot 81, so the code is 81, the name 82 and the first group 83.
        for (int c = 0; c < 15 && c < titles.size(); ++c)
            row.AddValue(81 + c, BudgetExpensesCell(s->result, r, c).trimmed());
    }
    // Titles past the fifteenth slot go nowhere.
    for (int c = 2; c < titles.size() && c - 2 < kTitleSlots; ++c) setSlot(29 + c, titles.at(c).trimmed());
}

void registerBudgetExpensesPrinting() {
    printforms::RegisterContainer(kBudgetExpensesDocumentType, [] { return std::make_unique<TSamatosIslContainer>(); });
    printforms::VariablesMenus m;
    static const std::pair<int, const char *> head[] = {{60, "Ataskaitos pavadinimas"}, {61, "Laikotarpis"},
                                                         {62, "Padalinys"},              {63, "Projektas"},
                                                         {64, "Išlaidų straipsnis"}};
    for (const auto &[slotNo, caption] : head)
        m.header << printforms::VariableItem{QString::fromUtf8(caption), QString::fromUtf8(caption), slotNo};
    // Slots 31 to 45, the same ones Kopijuoti reaches as 29 plus grid columns 2 to 16.
    for (int i = 1; i <= kTitleSlots; ++i) {
        const QString caption = QStringLiteral("Sulpelis%1").arg(i);
        m.header << printforms::VariableItem{caption, caption, 30 + i};
    }
    m.rows << printforms::VariableItem{QStringLiteral("Kodai"), QStringLiteral("Kodai"), 81}
           << printforms::VariableItem{QStringLiteral("Pavadinimas"), QStringLiteral("Pavadinimas"), 82};
    for (int i = 1; i <= 15; ++i) {
        const QString caption = QStringLiteral("Suma%1").arg(i);
        m.rows << printforms::VariableItem{caption, caption, 82 + i};
    }
    // Must come before the menus are moved into the registry.
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    printforms::RegisterVariablesMenus(kBudgetExpensesDocumentType, std::move(m));
}

}  // namespace budget
