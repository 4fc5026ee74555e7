// The grouped depreciation listing: the cards of a kind's selection with
// their value, the period's and the accumulated depreciation and the residual
// value at the period end, grouped by the kind's field, with group and
// company totals. The rows are the window's own values; one function formats
// them for the grid, the workbook and the printout.
#pragma once

#include "core/text_helpers.h"
#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fixedassets {

// The listing kinds: 0 and 1 by the class's depreciation or expense account,
// 2 amortisation code, 3 department, 4 responsible person, 5 supplier, 6
// class, 7 asset kind, 8 state, 9 location, 10 future-period expenses, 11
// the element list of all cards, 12 and 13 by department and person.
struct ListingKind {
    int kind;
    const char *dictionary;  // joined for the group's name (null: not grouped)
    const char *dictionaryKey;
    const char *dictionaryName;
    const char *cardField;   // the card's grouping field (kinds 0 and 1: the class's account)
    const char *excelCode;
};
// The row of a kind; any other kind lists every card ungrouped ("AA").
const ListingKind &ListingKindOf(int kind);

struct ListingRequest {
    int kind = 9;
    QString periodStart, periodEnd;      // "yyyy.mm.dd"
    QString disposalStart, disposalEnd;  // the grouped listings: the period; the element list: its date
    core::SqlLines condition;            // the dialog's, over the card's and its class's fields
    bool futurePeriod = false;           // cards of state 9 kept by kinds below 10
    bool shortForm = false;              // one line per group
};

enum class ListingRowKind { Empty, Header, Card, Dashes, GroupTotal, ShortGroup, CompanyTotal };

struct ListingRow {
    ListingRowKind kind = ListingRowKind::Empty;
    int number = 0;         // card lines and short group lines
    QString code;           // AmSifras
    QString invNr;
    QString text;           // the card's name, the group's "key: name", or the total's label
    double value = 0, period = 0, accumulated = 0, residual = 0;
    double norm = 0;
    QString purchaseDate;   // "yyyy.mm.dd"
    int count = 0;          // short group line: its cards
    QString groupKey;
    QString depreciationAccount, expenseAccount;  // the card's class (kind 1)
    bool disposed = false;  // written off or sold within the period: shown negative, left out of the sums
};

// The ten grid texts of a row (amounts "0.00" padded on the left).
QStringList ListingRowCells(const ListingRow &row);

struct DepreciationListing {
    QList<ListingRow> rows;  // row 0 stays empty
    double value = 0, period = 0, accumulated = 0, residual = 0;  // the company's sums
    bool cancelled = false;  // "Nutraukti": the rows so far, no totals
};

// Forms the listing: the cards in one query, their value changes and
// depreciation rows in one grouped read each.
DepreciationListing FillDepreciationListing(const QString &folder, const ListingRequest &request,
                                            core::WorkProgress *progress = nullptr);

// The workbook of a listing: the title (A2), the residual heading (J2), the
// headings in row 4 and the grid's cells from row 5 (grid row 0 there), as
// the grid holds them (a user's edits too): amounts as numbers, the rest as
// texts; the widths from the contents, the period's depreciation hidden for
// the element lists (kinds 11 to 13).
void WriteListingSheet(excel::Sheet &sheet, int kind, const QList<QStringList> &grid, const QString &title,
                       const QString &residualHeading);
// The same into a new workbook named by the kind's code, saved and opened;
// the file written (empty: none).
QString ExportListingToExcel(int kind, const QList<QStringList> &grid, const QString &title,
                             const QString &residualHeading);

}  // namespace fixedassets
