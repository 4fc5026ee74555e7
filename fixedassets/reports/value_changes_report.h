// The value changes and repair expenses of a period (months "yyyy.mm" first
// to last) per asset in inventory number order: a summary line per asset
// with the period's totals and, in the detailed form, its entries under it
// (value changes, then repairs). Rows are values one function formats for
// grid, workbook and printout; eight grid columns.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fixedassets {

enum class ValueChangeLineKind { Empty, Summary, Entry, Dashes, Total };

struct ValueChangeLine {
    ValueChangeLineKind kind = ValueChangeLineKind::Empty;
    int number = 0;  // summary lines: running number from 1
    QString invNr, name, purchaseMonth;
    double value = 0, change = 0, repair = 0;
    QString reason;  // entry lines: "yyyy.mm.dd: reason"
};

// content: 1 value changes, 2 repairs, 3 both, 0 none chosen.
struct ValueChangesRequest {
    QString firstMonth, lastMonth;
    int content = 0;
    bool shortForm = false;
    bool budget = false;  // [ITURTAS] BUDGET: a disposal in the last month leaves the card out
};

struct ValueChangesReport {
    QList<ValueChangeLine> rows;  // row 0 stays empty
    double value = 0, change = 0, repair = 0;
    bool cancelled = false;  // "Nutraukti": only the empty row
};

// The eight grid texts of a line: amounts of a cent or more either way.
QStringList ValueChangeCells(const ValueChangeLine &line);

// The caption panel: the period's caption, the form and the content.
QString ValueChangesCaption(const QString &periodCaption, bool shortForm, int content);

ValueChangesReport BuildValueChangesReport(const QString &folder, const ValueChangesRequest &request,
                                           core::WorkProgress *progress = nullptr);

}  // namespace fixedassets
