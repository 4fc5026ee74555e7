// One fixed-asset card as its editor and the forming windows edit it: load,
// typed values, the rules of leaving a field (liquidation value, norm, end of
// life), the save with its checks and notices and the archive row of the
// version it replaced (all in one write transaction), the deletion with the
// card's value changes, repairs and mileage, moves in inventory-number order
// over all cards or over one purchase line's, and the card's detail rows.
#pragma once

#include "core/dictionary/change_cache.h"
#include "fixedassets/routines.h"
#include "fixedassets/settings.h"
#include "printforms/container.h"
#include "platform/forward.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace fixedassets {

// One row of the depreciation history grid: the year, the twelve months and
// the year's total as the grid shows them.
struct HistoryRow {
    QString year;
    std::array<QString, 12> months;
    QString yearTotal;
};
struct History {
    QList<HistoryRow> rows;
    QString total;  // "Iš viso": PradNusdv, or AmIsViso of the last row ("%10.2f")
};

// A typed date as "yyyy.mm.dd" ("yyyy.mm.dd", "yy.mm.dd", "yymmdd",
// "yyyymmdd"; two-digit years split at the century divider); empty for an
// empty text or one that is no date.
QString ReadTypedDate(const QString &typed, int centuryDivider);

// A typed amount, whole number or date as the field stores it (null for an
// empty text or a date that cannot be read). A text that is no number gives
// the catalogue's message (5 amounts, 3 whole numbers) and false.
enum class TypedKind { Amount, Whole, Date };
bool ReadTypedValue(TypedKind kind, const QString &typed, QVariant *value);

// The card printout (type 22) copies from the model as the editor shows it.
class CardModel : public printforms::PrintSource {
public:
    // The editor rounds the amounts only when no notice was shown and
    // clears the write-off and sale dates of other states; the forming windows
    // always round and cap the liquidation value by the residual value.
    enum class Rules { Editor, Forming };
    enum class Move { First, Prior, Next, Last };

    CardModel(const QString &folder, const FixedAssetSettings &settings, Rules rules, const QString &caption);

    QString folder() const { return folder_; }
    const FixedAssetSettings &settings() const { return settings_; }
    Rules rules() const { return rules_; }

    // The cards moved over: all cards, or those of one purchase line (the
    // hand-formed cards are the "line" kHandFormedCard), or the cards from
    // opening balances (Likutis set).
    void setLine(std::optional<int> iTurtID) { line_ = iTurtID; }
    std::optional<int> line() const { return line_; }
    void setOpeningBalances(bool on) { balances_ = on; }
    bool openingBalances() const { return balances_; }
    QStringList numbers() const;
    // Whether any card has the number (another than the one shown).
    bool numberTaken(const QString &invNr) const;

    // Shows the stored card; false (and no card) when there is none.
    bool load(const QString &invNr);
    void clear();
    // A new card of the values given (not stored until saved).
    void startNew(const core::RowValues &values);
    // A new card copying the shown card's fields but those left out, numbered
    // "Keisti!" (not stored until saved).
    void startCopy(const QStringList &leftOut);
    bool hasCard() const { return hasCard_; }
    bool isNew() const { return isNew_; }
    QString storedNumber() const { return storedKey_; }

    QVariant value(const char *field) const;
    QString text(const char *field) const;  // as the edit shows it
    void setValue(const char *field, const QVariant &v);
    // Typed text of an edit: numbers with ',' or '.', dates read as typed
    // (no date: the field is emptied). A number that is no number is refused
    // with the catalogue's message and nothing changes.
    bool setText(const char *field, const QString &typed);
    const core::RowValues &values() const { return values_; }
    bool isModified() const;

    // Leaving PradVerte: the liquidation value from DEFAULT_LV.
    void pradVerteLeft();
    // Leaving PradNusdv (forming): above PradVerte it shows the message and
    // goes back to 0 (false); then the liquidation value is kept within the
    // residual value. The hand and opening-balance windows only cap (checkValue
    // false), so a PradNusdv above PradVerte gives a negative liquidation value.
    bool pradNusdvLeft(bool checkValue = true);
    // Leaving AmSifras: the norm from the code's years.
    void amSifrasLeft();
    // Leaving EksplData or AmNorma after a change: PaskNaudData.
    void useDatesLeft();

    // The save: CheckITCard (its message; Refused, the card stays in edit),
    // SuPVM, the notices (each shown, the save goes on), the roundings; then
    // the row, a renamed card's depreciation rows, value changes, repairs
    // and mileage under the new number, and the archive row of the version
    // it replaced, in one write transaction. A number that exists gives
    // message 4 and Refused, with nothing written.
    enum class SaveResult { Saved, NothingToSave, Refused };
    SaveResult save();

    // Deletes the card with its value changes, repairs and mileage (the
    // archive stays), refused while it has depreciation rows.
    bool remove();
    // The stored card again (or none when it was new).
    void discard();

    // The state list of the editor: the fields a chosen state sets (saved by
    // the caller). 3 and 4 open their pages with the reason emptied.
    enum class StatePage { Other, WriteOff, Sale };
    StatePage chooseState(int code);
    // "Atšaukti operaciją" / "Naikinti operaciją": the state and reason
    // remembered when the panel opened, the write-off (and sale) date emptied.
    void restoreState(const QVariant &state, const QVariant &reason, bool sale);

    // Moves over the set; false when there is nowhere to go.
    bool move(Move where);

    // Names of the codes shown beside them (empty when not found).
    QString codeName(const char *field) const;
    // The class's accounts: asset, depreciation, expense.
    std::array<QString, 3> classAccounts() const;

    CardBalance balance() const;
    History history() const;
    QList<core::RowValues> detailRows(const char *table) const;  // ITverte, ITRemont, ITRida, AMORTARX

private:
    void readStored(db::Table &t);
    QString nameIn(const char *table, const char *keyField, const char *nameField, const QVariant &key) const;

    QString folder_;
    FixedAssetSettings settings_;
    Rules rules_;
    QString caption_;
    std::optional<int> line_;
    bool balances_ = false;
    bool hasCard_ = false;
    bool isNew_ = false;
    QString storedKey_;
    core::RowValues stored_;  // the version editing began from
    core::RowValues values_;
};

}  // namespace fixedassets
