// The selection of the electronic payment-order window: the bank payments of
// one method and period (and receipts entered with a minus) as rows with the
// beneficiary's bank data and the purpose text, kept in a work table of the
// work folder named per window.
#pragma once

#include "bank/orders/order_rows.h"
#include "bank/orders/purpose.h"
#include "platform/forward.h"

#include <QList>
#include <QString>

namespace bank {

// What the active tab and the period edit hold.
struct SelectionRequest {
    QString periodText;  // "Laikotarpis" as typed, for the blank check
    QString from;        // yyyy.mm.dd
    QString to;
    QString methodText;  // the tab's "Mok. būdas"
    int bankIndex = -1;  // the tab's company-bank combo
    QString bankText;    // its chosen item
    QString bankCode;    // the tab's "B/k" label
};

// The message that stops a selection; empty when the inputs hold.
QString CheckSelection(const SelectionRequest &request);

// The rows of the payments (mok1 with at least one mok2 line) and of the
// receipts with a negative amount (ipl1), in date order. Reads only.
QList<OrderRow> SelectPayments(const QString &dataFolder, const SelectionRequest &request,
                               const PurposeSettings &settings);
QList<OrderRow> SelectNegativeReceipts(const QString &dataFolder, const SelectionRequest &request,
                                       const PurposeSettings &settings);

// Copy of Pavedimai.DB of one window: created with the window, dropped with it.
class OrderWorkTable {
public:
    explicit OrderWorkTable(const QString &workFolder);
    ~OrderWorkTable();
    OrderWorkTable(const OrderWorkTable &) = delete;
    OrderWorkTable &operator=(const OrderWorkTable &) = delete;

    QString folder() const { return folder_; }
    QString table() const { return table_; }

    // A selection stands (from "Atrinkti" to the next tab change).
    bool isOpen() const { return open_; }
    // Emptied and closed (a tab change, the window's close).
    void close();
    // Emptied, the rows written, open.
    void replace(QList<OrderRow> rows);
    // The rows added after those there (the table must be open).
    void append(QList<OrderRow> rows);
    QList<OrderRow> rows() const;
    // The rows a cursor on the table shows (its filter applied), in its order.
    static QList<OrderRow> rowsOf(db::Table &view);
    int count() const;
    // The stored row of that Nr rewritten; false when there is none.
    bool update(const OrderRow &row);
    // Formuoti of every row.
    void markAll(bool mark);

private:
    void write(QList<OrderRow> &rows);
    QString folder_;
    QString table_;
    bool open_ = false;
};

// "Atrinkti" and "Įkelti mokėjimus, įvestus per įplaukas su minusu": the
// message shown (empty on success).
QString RunSelection(const QString &dataFolder, OrderWorkTable &table, const SelectionRequest &request,
                     const PurposeSettings &settings);
QString AddNegativeReceipts(const QString &dataFolder, OrderWorkTable &table, const SelectionRequest &request,
                            const PurposeSettings &settings);

}  // namespace bank
