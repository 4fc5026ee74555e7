/*
 * Copies a finished debt analysis into numbered print slots and offers the same numbers in the
 * menus of form variables. Registration ties the container factory and the menus to one document
 * type. Kopijuoti fills the header slots and adds one print row per report line. The slot numbers
 * are the only link between filling and menus, so a number changed in one must be changed in the
 * other.
 */
#include "debts/analysis/analysis_container.h"

#include "printforms/fillers.h"

#include <memory>

namespace debts {

TSkolAnalizContainer::TSkolAnalizContainer() : Container(Kind::Detail) {}

void TSkolAnalizContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    // A null source or one of another type leaves the form with the company variables only.
    const auto *s = dynamic_cast<const AnalysisPrintSource *>(source);
    if (!s) return;
    for (int i = 0; i < s->titles.size() && i < kAnalysisMaxColumns; ++i) setSlot(30 + i, s->titles.at(i).left(100));
    setSlot(70, s->definitionName);
    setSlot(71, s->documents);
    setSlot(72, s->account);
    setSlot(73, s->client);
    setSlot(74, s->category);
    setSlot(75, s->department);
    // The titles decide the width: with 3 titles just row slots 100 to 102 are written, even if a
    // row holds more values.
    const int columns = int(qMin<qsizetype>(s->titles.size(), kAnalysisMaxColumns));
    for (const DebtAnalysisRow &r : s->rows) {
        printforms::TEilute &row = rows().AddRow();
        row.AddValue(26, r.Kodas);
        row.AddValue(15, r.Pavadinimas);
        for (int i = 0; i < columns; ++i) {
            // A row shorter than the titles and an absent value both give empty text, while a
            // present zero prints as 0.00.
            const std::optional<double> v = i < int(r.values.size()) ? r.values[i] : std::nullopt;
            row.AddValue(100 + i, v ? QString::number(*v, 'f', 2) : QString());
        }
    }
}

printforms::VariablesMenus analysisVariablesMenus() {
    printforms::VariablesMenus m;
    const QString titles = QStringLiteral("Stulpelių pavadinimai");
    for (int i = 0; i < kAnalysisMaxColumns; ++i) {
        const QString caption = QString(QChar('A' + i)) + QStringLiteral(" stulpelis");
        // Column C (i = 2) is slot 32 in the header and slot 102 in the rows.
        m.header << printforms::VariableItem{caption, titles + QStringLiteral(": ") + caption, 30 + i};
        m.rows << printforms::VariableItem{caption, caption, 100 + i};
    }
    static const std::pair<int, const char *> head[] = {{70, "Apibrežimo pavadinimas"}, {71, "Dokumentai"},
                                                         {72, "Sąskaita"},               {73, "Klientas"},
                                                         {74, "Klientų kategorija"},     {75, "Padalinys"}};
    for (const auto &[slotNo, caption] : head)
        m.header << printforms::VariableItem{QString::fromUtf8(caption), QString::fromUtf8(caption), slotNo};
    // Kodas is prepended last so that it ends up first, ahead of Pavadinimas and the columns.
    m.rows.prepend(printforms::VariableItem{QStringLiteral("Pavadinimas"), QStringLiteral("Pavadinimas"), 15});
    m.rows.prepend(printforms::VariableItem{QStringLiteral("Kodas"), QStringLiteral("Kodas"), 26});
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    return m;
}

void registerAnalysisPrinting() {
    printforms::RegisterContainer(kAnalysisDocumentType, [] { return std::make_unique<TSkolAnalizContainer>(); });
    printforms::RegisterVariablesMenus(kAnalysisDocumentType, analysisVariablesMenus());
}

}  // namespace debts
