// The list of ledger operation headers (Buh1.db): the typed numbers shown in
// it ("Pa.12"), the reading of a typed number back into type and number, and
// the four ways the list searches. Window-free: the window shows the cursor.
#pragma once

#include "core/open_request.h"
#include "platform/forward.h"

#include <QString>

#include <memory>
#include <optional>

namespace ledger {

// The prefix shown before the number of an operation of the type ("Pa." for
// a sales invoice); empty for manual operations and unknown types.
QString operationPrefix(int dtip);
// The prefix followed by the number ("Pa.12", "12").
QString typedOperationNumber(int dtip, int dnum);

struct OperationKey {
    int type = 1;
    int number = 0;
    bool operator==(const OperationKey &) const = default;
};

// A number typed in the search edit: letters naming a document kind ("pa",
// "Pps.") give its type, anything else a manual operation; the number follows
// the prefix (with or without a point). Text that gives no number gives 0.
OperationKey parseTypedOperationNumber(const QString &text);

enum class OperationSearchMode { Number = 1, Date = 2, Comment = 3, Document = 4 };

// The index fields of Buh1.db a mode orders the list by ("" the primary order).
QString searchModeIndexFields(OperationSearchMode mode);

// The open request of the operation card: the operation to show, or a new one.
core::OpenRequest operationCardRequest(const std::optional<OperationKey> &operation);

// The list's cursor over Buh1.db with its search mode and its searches. Every
// search starts from the first operation in the mode's order and reads forward
// through the index; one that finds nothing leaves the list on its last operation.
class OperationList {
public:
    explicit OperationList(const QString &dataFolder);
    ~OperationList();
    OperationList(const OperationList &) = delete;
    OperationList &operator=(const OperationList &) = delete;

    db::Table &table() { return *table_; }

    OperationSearchMode mode() const { return mode_; }
    // Switches the order to the mode's index and goes to the first operation.
    void setMode(OperationSearchMode mode);

    // Searches by the mode for the typed text; true when found. In the
    // comment and document modes a non-empty text becomes the text the
    // search continues with.
    bool search(const QString &text);
    // The text "continue the search" looks for; empty when there is none.
    QString continueText() const { return continueText_; }
    // From the current operation to the next one matching continueText()
    // (comment and document modes); true when found.
    bool continueSearch();

    bool isEmpty();
    // The current operation; none on an empty list.
    std::optional<OperationKey> current();
    // Re-reads the table (the card may have written it).
    void refresh();

private:
    bool findFromStart(const QString &text);
    std::unique_ptr<db::Table> table_;
    OperationSearchMode mode_ = OperationSearchMode::Number;
    QString continueText_;
};

}  // namespace ledger
