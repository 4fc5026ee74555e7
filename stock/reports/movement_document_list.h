// The list of internal stock-movement documents ("Atsargų vidinio judėjimo
// dokumentai"): the confirmed movements of a period, one line per document,
// optionally grouped by the sending or the receiving department with
// subtotals; the cost value and, on request, the sale value. One bound
// query on the headers' date index; nothing is written.
#pragma once

#include "core/forward.h"

#include <QStringList>

#include <vector>

namespace stock {

struct MovementListParams {
    QString dataFolder;
    QString heading;                             // company name - code
    QString periodText, periodStart, periodEnd;  // the dates yyyy.mm.dd
    QString senders, receivers;                  // "a-b" or one code; empty: all
    QString grouping;                            // "", "Siuntėjas", "Gavėjas"
    bool saleValue = false;                      // "Suma pagal pard.kainą"
};

enum class MovementListRowKind { Document, GroupHeading, Subtotal, Empty, Totals };

struct MovementListRow {
    MovementListRowKind kind = MovementListRowKind::Document;
    QStringList cells = QStringList(7);
};

// A department range of the list: "a-b" split at the first '-', one code for
// both ends; an end that is no number is 0 at the start and 32760 at the end.
struct DepartmentSpan {
    int from = 0, to = 32760;
};
DepartmentSpan SplitDepartmentRange(const QString &text);

class MovementDocumentList {
public:
    // core::ConvertError for a period that is no date.
    explicit MovementDocumentList(MovementListParams params);

    // The grid's rows; a cancel keeps the rows so far without the totals.
    void Calculate(core::WorkProgress *progress = nullptr);

    const MovementListParams &params() const { return p_; }
    const std::vector<MovementListRow> &rows() const { return rows_; }
    int columnCount() const { return p_.saleValue ? 7 : 6; }
    QStringList titles() const;
    QList<int> columnWidths() const;
    static QString caption() { return QStringLiteral("Atsargų vidinio judėjimo dokumentai"); }
    QString LabelLaikotarpis, LabelSiuntejas, LabelGavejas;
    double totalCost = 0, totalSale = 0;
    bool cancelled() const { return cancelled_; }
    // The statement (the query-plan tests read it).
    QString sql() const;

private:
    MovementListParams p_;
    std::vector<MovementListRow> rows_;
    bool cancelled_ = false;
};

// The grid into sheet "Vidiniai" from row 6 (the sale value left out).
void writeMovementListSheet(excel::Sheet &sheet, const MovementDocumentList &list);
QString ExportMovementListToExcel(const MovementDocumentList &list);

}  // namespace stock
