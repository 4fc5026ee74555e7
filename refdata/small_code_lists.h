// The small code lists edited in one grid each (cities, projects, objects,
// routes, excise rates, write-off reasons, purchase expenses,
// public-procurement codes, sales document series, tax payment codes,
// client categories, drivers), described once as data: one grid window
// serves them all.
#pragma once

#include "core/dictionary/grid_edit_model.h"

#include <QList>
#include <QString>

namespace refdata {

enum class SmallListVariant {
    Editor,        // cached; "Gerai" saves and stays; closing asks question 9
    SaveAndClose,  // cached; "Gerai" saves and closes; closing asks question 6
    Plain,         // each row written when the grid leaves it
};

struct SmallCodeList {
    QString className;
    QString caption;
    QString table;
    QString keyField;
    SmallListVariant variant = SmallListVariant::Editor;
    QList<core::GridEditColumn> columns;
    bool printable = false;  // projects and objects
    // A new row with an empty code is written (and refused by the engine,
    // which requires the code) rather than dropped: excise rates, series.
    bool postsEmptyKey = false;
    // A plain list whose "Gerai" writes the row in edit and closes; the
    // others do nothing on "Gerai" (the grid writes rows as it leaves them).
    bool geraiPostsAndCloses = false;
    // The export "Ataskaitą į EXCEL": widths of A and B and the file name;
    // no export when the file name is empty.
    double exportWidthA = 0;
    double exportWidthB = 0;
    QString exportFile;
    // Every column exported as text under its title, with these widths (the
    // drivers); empty: code and name only, as above.
    QList<double> exportWidths;
    // A deleted row waits for "Gerai" like any edit (client categories);
    // otherwise it goes at once.
    bool deleteWaitsForSave = false;
};

const QList<SmallCodeList> &smallCodeLists();
// Null for a class that is not one of them.
const SmallCodeList *findSmallCodeList(const QString &className);

// True when a ledger line (buh2.db) names the project or object code; such
// a code may not be deleted. The code is bound, never put into the SQL.
enum class LedgerCodeField { Project, Object };
bool codeUsedInLedger(const QString &folder, LedgerCodeField field, const QString &code);

// The code the object card proposes: the highest object code + 1.
int nextObjectCode(const QString &folder);

}  // namespace refdata
