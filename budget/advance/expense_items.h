// The expense items of advance reports (avansisl.db): a code, a text and
// an expense account, edited in one grid whose edits stay cached until
// "Gerai" writes them all in one transaction. A line of a report finds its
// item by the code typed as text, read as a number ("007" is item 7).
// Qt Core only.
#pragma once

#include "core/asks.h"
#include "core/forward.h"

#include <QString>

#include <memory>
#include <optional>

namespace budget {

class AdvanceExpenseItems {
public:
    explicit AdvanceExpenseItems(const QString &dataFolder);
    ~AdvanceExpenseItems();

    core::GridEditModel &grid() { return *grid_; }
    // Who answers the questions and reads the messages.
    core::Answers answers;

    // "Gerai": every edit written in one transaction; a repeated code shows
    // message 32 and keeps every edit (nothing is written).
    bool Uzrasyti();
    // "Pašalinti": question 7, then the row deleted and written at once
    // (with the other pending edits: one apply, as the window's cache does).
    bool Pasalinti(int row);
    // Before closing: question 9 when edited; "Taip" closes only after a
    // successful save, "Ne" drops the edits, "Atsisakyti" stays.
    bool AskSaveChanges();

    enum Column { Kodas, Tekstas, Bsask };

private:
    std::unique_ptr<core::GridEditModel> grid_;
};

struct AdvanceExpenseItem {
    int Kodas = 0;
    QString Tekstas;
    QString Bsask;
};

// The item of a code typed as text ("007" finds 7); none for a text that is
// no whole number or a code not in the dictionary.
std::optional<AdvanceExpenseItem> findAdvanceExpenseItem(const QString &dataFolder, const QString &codeText);

}  // namespace budget
