/*
 * Searches the operation headers and translates between operation keys and the numbers users type,
 * such as "Pa.15". The list keeps one open table whose cursor is the shared state: setMode chooses
 * the index and returns to the first row, search moves the cursor, and current reads the key under
 * it. Number and date searches go through the index to the nearest row, while comment and document
 * searches scan by a condition and can be continued from the current row.
 */
#include "ledger/operation_list.h"

#include "core/clock.h"
#include "core/dates.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <array>

namespace ledger {

namespace {

QString ol(const char *name) { return QString::fromLatin1(name); }

// Prefixes shown, by type 1 to 20.
const std::array<const char *, 20> kShownPrefixes = {
    "",    "Pa.", "Pg.", "Pi.", "Pm.", "IMP.", "KI.", "Pps.", "Pv.", "IT.",
    "Ga.", "Ta.", "TN.", "TE.", "DU.", "AA.",  "TJ.", "TTN.", "PK.", "Mp."};

// The letters must be lower case, since they are compared with the lowered text.
struct TypedPrefix {
    const char *letters;
    int type;
};

// The typed prefixes in the order they are tried: "it" and "pv" first, then
// "pps" and "ki", then "imp", then the other two-letter ones.
const TypedPrefix kTypedPrefixes[] = {
    {"it", 10}, {"pv", 9},  {"pps", 8}, {"ki", 7},  {"imp", 6}, {"aa", 16}, {"du", 15},
    {"te", 14}, {"tn", 13}, {"ta", 12}, {"ga", 11}, {"pm", 5},  {"pi", 4},  {"pg", 3}, {"pa", 2}};

// Text that is no integer, or one too large for int, gives 0, the same as a typed 0.
int numberOrZero(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

}  // namespace

// An empty result means type 1 or a type outside 1 to 20.
QString operationPrefix(int dtip) {
    if (dtip < 1 || dtip > int(kShownPrefixes.size())) return QString();
    return QString::fromLatin1(kShownPrefixes[size_t(dtip - 1)]);
}

QString typedOperationNumber(int dtip, int dnum) { return operationPrefix(dtip) + QString::number(dnum); }

// "Pa.15" matches "pa" (type 2, length 2); the dot makes the number start at position 3, giving
// 15. "pa15" has no dot, so it starts at position 2 and gives the same key. "IMP.7" skips four
// characters and gives type 6, number 7.
OperationKey parseTypedOperationNumber(const QString &text) {
    OperationKey key;
    int prefixLength = 2;
    const QString lower = text.toLower();
    for (const TypedPrefix &p : kTypedPrefixes) {
        if (lower.startsWith(QLatin1String(p.letters))) {
            key.type = p.type;
            prefixLength = int(qstrlen(p.letters));
            break;
        }
    }
    // True only when the whole text is an integer, so no prefix matched and the type keeps its
    // default.
    bool whole = false;
    const int plain = text.trimmed().toInt(&whole);
    if (text.contains(QLatin1Char('.')))
        key.number = numberOrZero(text.mid(prefixLength + 1));
    else if (whole)
        key.number = plain;
    else
        key.number = numberOrZero(text.mid(prefixLength));
    return key;
}

// Date mode orders by Rdata, the registration date, not Odata. Document mode has no index fields,
// which setMode turns into an empty index name.
QString searchModeIndexFields(OperationSearchMode mode) {
    switch (mode) {
    case OperationSearchMode::Number: return QStringLiteral("Dtip;Dnum");
    case OperationSearchMode::Date: return ol(ddf::Buh1::Rdata);
    case OperationSearchMode::Comment: return ol(ddf::Buh1::Koment);
    case OperationSearchMode::Document: return QString();
    }
    return QString();
}

core::OpenRequest operationCardRequest(const std::optional<OperationKey> &operation) {
    core::OpenRequest r(QStringLiteral("TOperpForma"));
    if (operation) {
        // The order type, then number is the one requestedOperation expects in RecordKey.
        r.RecordKey = QVariantList{operation->type, operation->number};
        r.DocumentToOpen = operation->number;
    } else {
        r.NewRecordRequested = 1;
        r.DocumentToOpen = -1;
    }
    return r;
}

OperationList::OperationList(const QString &dataFolder)
    : table_(std::make_unique<db::Table>(dataFolder, ol(ddf::Buh1::table_))) {
    // Must be open before setMode, which sets the index and moves the cursor.
    table_->open();
    setMode(OperationSearchMode::Number);
}

OperationList::~OperationList() = default;

// continueText_ is kept, so a text searched in one of the scanning modes can be continued in the
// other.
void OperationList::setMode(OperationSearchMode mode) {
    mode_ = mode;
    const QString fields = searchModeIndexFields(mode);
    if (fields.isEmpty())
        table_->setIndex(QString());
    else
        table_->setIndexFields(fields);
    table_->first();
}

// An empty text in document mode looks for headers whose Dokumentas is null. A miss leaves the
// cursor on the last row.
bool OperationList::findFromStart(const QString &text) {
    const db::Condition match = mode_ == OperationSearchMode::Comment
                                    ? db::Condition::contains(ol(ddf::Buh1::Koment), text, true)
                                : text.isEmpty() ? db::Condition::isNull(ol(ddf::Buh1::Dokumentas))
                                                 : db::Condition::eq(ol(ddf::Buh1::Dokumentas), text);
    const db::Bookmark found = table_->findNext(db::Bookmark(), match);
    if (found.isValid() && table_->gotoBookmark(found)) return true;
    table_->last();
    return false;
}

// In the number and date modes true means only that the cursor did not run past the end, not that
// the key matched exactly; callers must read current() to see where it stands. Past the end, it
// goes back to the last row.
bool OperationList::search(const QString &text) {
    switch (mode_) {
    case OperationSearchMode::Number: {
        const OperationKey key = parseTypedOperationNumber(text);
        table_->findNearest({key.type, key.number});
        if (!table_->eof()) return true;
        table_->last();
        return false;
    }
    case OperationSearchMode::Date: {
        const QString date =
            text.size() < 6 ? core::systemDateText(core::today()) : core::NormalizeDateText(text);
        table_->findNearest({date});
        if (!table_->eof()) return true;
        table_->last();
        return false;
    }
    case OperationSearchMode::Comment:
    case OperationSearchMode::Document:
        // An empty search leaves the earlier text in place, and continueSearch goes on with that
        // one.
        if (!text.isEmpty()) continueText_ = text;
        return findFromStart(text);
    }
    return false;
}

bool OperationList::continueSearch() {
    if (mode_ != OperationSearchMode::Comment && mode_ != OperationSearchMode::Document) return false;
    // Both eof and bof at once mean there are no rows to start from.
    if (continueText_.isEmpty() || (table_->eof() && table_->bof())) return false;
    const db::Condition match = mode_ == OperationSearchMode::Comment
                                    ? db::Condition::contains(ol(ddf::Buh1::Koment), continueText_, true)
                                    : db::Condition::eq(ol(ddf::Buh1::Dokumentas), continueText_);
    // Starts from the current row, so moving the cursor between calls changes where the search
    // resumes. Unlike findFromStart, a miss does not send the cursor to the last row.
    const db::Bookmark found = table_->findNext(table_->bookmark(), match);
    return found.isValid() && table_->gotoBookmark(found);
}

bool OperationList::isEmpty() { return table_->isEmpty(); }

// With no rows the result is nullopt, which operationCardRequest would take as a request for a new
// operation.
std::optional<OperationKey> OperationList::current() {
    if (table_->isEmpty() || (table_->eof() && table_->bof())) return std::nullopt;
    return OperationKey{int(table_->field(ol(ddf::Buh1::Dtip)).asInteger()),
                        int(table_->field(ol(ddf::Buh1::Dnum)).asInteger())};
}

void OperationList::refresh() { table_->refresh(); }

}  // namespace ledger
