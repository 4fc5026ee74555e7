// The batch printing of receipts (TfIplSpausd "Įplaukų spausdinimas")
// without its window: the receipts of a period, optionally only those with a
// paid line of an object in a range, selected into a work table named for
// this window (PardFaktur + time tag), each ticked for printing; the ticked
// ones printed through a stored form of type 4 with the stored-receipt
// source, the current one previewed, the list printed as text.
#pragma once

#include "platform/forward.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace payments {

class StoredReceiptSource;

class ReceiptBatch {
public:
    // Empty folders follow the open database's data and work folders.
    explicit ReceiptBatch(const QString &dataFolder = QString(), const QString &workFolder = QString());
    ~ReceiptBatch();
    ReceiptBatch(const ReceiptBatch &) = delete;
    ReceiptBatch &operator=(const ReceiptBatch &) = delete;

    QString dataFolder() const { return dataFolder_; }
    QString workFolder() const { return workFolder_; }
    QString workTable() const { return table_; }
    // The work table's cursor (Faktnr, Faktd, TpKodas, TPav, Suma, Tvirtinti).
    db::Table &list();

    QString period;        // EditLaikotarpis "from-to"; today-today at the start
    QString objectText;    // Edit1
    QString objectName;    // Label5
    bool objectFilter = false;
    int lowObject = 0;
    int highObject = 32760;
    int ticked = 0;        // Label3

    // Leaving Edit1: the filter on or off, its ends (0 and 32760 for an end
    // that is no number), the object's name when both ends are one code.
    void Edit1Exit(const QString &text);
    // "Atrinkti": the period normalised, the table refilled from one bound
    // statement; progress(done, of) false stops reading (the rows so far
    // stay). Returns the rows selected.
    int Atrinkti(const std::function<bool(int done, int of)> &progress = {});
    // The tick of the list's current row.
    void setTick(bool on);
    bool tick();
    qint64 currentNumber();

    // Each ticked receipt `copies` times before the next one, through print
    // with the stored receipt as the source. Returns the prints made.
    int PrintTickedReceipts(int copies, const std::function<void(const StoredReceiptSource &)> &print);

    // The list printout's rows in their texts: number, date, client (padded
    // to 8), name, amount (padded to 12), "***" when ticked.
    QList<QStringList> listRows();

private:
    QString dataFolder_;
    QString workFolder_;
    QString table_;
    std::unique_ptr<db::Table> list_;
};

}  // namespace payments
