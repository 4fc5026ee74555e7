// The PSDF report's definition (PSDFapyskap.db): its expense items (code,
// name, line number), the payment methods with the report column each feeds
// (1 to 7), and where an item's code sits inside a debt-account code. The
// window edits copies in two work tables of the work folder; "Gerai" writes
// the stored definition anew, whole, in one transaction.
#pragma once

#include "core/forward.h"

#include <QString>

#include <memory>

namespace budget {

// The work tables' names in the work folder.
inline constexpr char kPsdfItemsTable[] = "PSDFstraipsniai.db";
inline constexpr char kPsdfMethodsTable[] = "PSDFMokBudai.db";

// The kinds of PSDFapyskap's rows.
enum PsdfRowKind { PsdfItem = 1, PsdfMethod = 2, PsdfSettings = 3 };

class PsdfDefinitionEditor {
public:
    PsdfDefinitionEditor(const QString &dataFolder, const QString &workFolder);
    ~PsdfDefinitionEditor();
    PsdfDefinitionEditor(const PsdfDefinitionEditor &) = delete;
    PsdfDefinitionEditor &operator=(const PsdfDefinitionEditor &) = delete;

    // Fills the work tables from the stored definition (made when missing,
    // emptied first): the first stored row of a code wins; an item without a
    // line number takes the one after the previous item's. Throws the
    // engine's error when the stored definition or a work table cannot be used.
    void load();

    // The expense items ("Kodas", "Tekstas", "EilNr"; by line number) and the
    // payment methods ("Kodas", "Tekstas", "StulpNr"; by code).
    core::GridEditModel &items() { return *items_; }
    core::GridEditModel &methods() { return *methods_; }

    // The "Kita" page: the item's first character in a debt account and
    // its length (texts as typed; 1 when the definition has none).
    QString positionText() const { return position_; }
    QString lengthText() const { return length_; }
    void setPositionText(const QString &text) { position_ = text; }
    void setLengthText(const QString &text) { length_ = text; }

    // The grids' edits or the "Kita" page differ from what was read or saved.
    bool isModified() const;

    // "Gerai": the grids written into the work tables, then the stored
    // definition rewritten in one transaction: the items by line number,
    // the payment methods by code, one settings row. False when refused (the
    // message told, every edit kept).
    bool SaveDefinition(const core::Answers &answers);
    // The delete buttons: asked "Ar tikrai pašalinti straipsnį:" + the code;
    // nothing on an empty grid or without "Taip".
    bool deleteItem(int row, const core::Answers &answers);
    bool deleteMethod(int row, const core::Answers &answers);
    // Closing: changes asked about ("Taip" saves, "Ne" drops them); false
    // when the window is to stay (a refused save, "Atsisakyti").
    bool resolvePending(const core::Answers &answers);

private:
    bool deleteRow(core::GridEditModel &grid, int row, const core::Answers &answers);
    void createWorkTables();

    QString data_;
    QString work_;
    std::unique_ptr<core::GridEditModel> items_;
    std::unique_ptr<core::GridEditModel> methods_;
    QString position_, length_;
    QString savedPosition_, savedLength_;
    // The work tables hold edits the stored definition has not got (a save
    // that failed after writing them).
    bool workAhead_ = false;
};

}  // namespace budget
