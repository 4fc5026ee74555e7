// One small code list in its grid, with the rules its window needs: saving
// (cached variants in one transaction), deleting, and the question asked
// before edits would be lost.
#pragma once

#include "core/dictionary/list_print_layout.h"
#include "refdata/small_code_lists.h"

#include <memory>

namespace refdata {

class SmallCodeListModel {
public:
    SmallCodeListModel(const QString &folder, const SmallCodeList &list);
    ~SmallCodeListModel();

    const SmallCodeList &list() const { return list_; }
    core::GridEditModel &grid() { return *grid_; }

    // "Gerai": true when written. The excise rates are refused, with
    // message 8 and nothing written, while a row names an account missing
    // from the chart (an empty one too). A duplicate key gives message 32.
    bool save();
    // Nothing on an empty list; a project or object named on a ledger line
    // gives message 15; otherwise question 7 and the row goes at once.
    bool deleteRow(int row);
    // Before closing: question 9 (editor) or 6 (save-and-close) when edited;
    // the plain lists write the row in edit. True when the window may close.
    bool confirmClose();
    // The plain lists write a row when the grid leaves it.
    bool leaveRow(int row);

private:
    bool accountsKnown();
    // Writing row by row: false, with "Įveskite kodą", for a new row typed
    // without its code (the row stays in the grid as typed).
    bool keyTyped(int row);
    QString folder_;
    SmallCodeList list_;
    std::unique_ptr<core::GridEditModel> grid_;
};

// "Ataskaitą į EXCEL": code and name of every entry in code order, under the
// titles "Kodas" and "Pavadinimas"; the file written (empty when none was).
QString ExportSmallCodeList(const QString &folder, const SmallCodeList &list);

// The printout of projects and objects: code and name of every entry in
// code order under the list's caption.
core::TextListLayout smallCodeListPrintLayout(const SmallCodeList &list);
core::TextListRowSource smallCodeListPrintRows(const QString &folder, const SmallCodeList &list);

}  // namespace refdata
