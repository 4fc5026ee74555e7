// "Debeto mokėjimo pavedimai " (TfIplFormav): the open sales invoices of a
// period ticked for direct debit and the unconfirmed receipts formed from them.
#pragma once

#include "bank/orders/debit_orders.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/text_list_printer.h"
#include "core/work_progress.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <memory>

namespace bank {

// Table model over a DebitList it does not own. It answers the view from its own copy of the rows,
// so changes made directly in the list appear only after reload().
class DebitRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The values are the column positions in the grid and the indexes of the titles; ColumnCount
    // must stay last to remain their count.
    enum Column { ColClient, ColName, ColInvoice, ColDate, ColSum, ColTicked, ColumnCount };
    explicit DebitRowsModel(DebitList *list, QObject *parent = nullptr);
    void reload();
    const QList<DebitRow> &rows() const { return rows_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Accepts the tick alone; all other cells are read-only.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    // Not owned: the list must exist for as long as the model is used.
    DebitList *list_;
    QList<DebitRow> rows_;
};

// Owns the list and its model, and keeps the period last listed and the last order number between
// the steps.
class TfIplFormav : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfIplFormav(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfIplFormav() override;

    QLineEdit *periodEdit() const { return period_; }
    QLineEdit *methodEdit() const { return method_; }
    QLabel *methodLabel() const { return methodName_; }
    QLineEdit *numberEdit() const { return number_; }
    QLineEdit *dateEdit() const { return date_; }
    QTableView *grid() const { return grid_; }
    DebitRowsModel *model() const { return model_; }
    QToolButton *formButton() const { return form_; }

    // Lists the invoices when the period text changed since the last listing.
    void ListOpenInvoices();
    // "Suformuoti mokėjimus": the window closes after a forming.
    DebitOutcome FormDebitReceipts();
    // "Spausdinti": the list, ticked rows or not; pdfPath forces a PDF there.
    core::PageDescription PrintList(const QString &pdfPath = QString());
    void recordPrint() override { PrintList(); }

    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfIplFormav"); }

    // Makes the progress display for a listing or a forming. It may be replaced or set to null, in
    // which case the work runs with a null progress pointer.
    std::function<std::unique_ptr<core::WorkProgress>()> progress;

protected:
    // Handles keys of the four edits: Enter and Down go forward, Escape and Up go back.
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void refreshMethodName();

    QString dataFolder_;
    QString pdbPath_;
    DebitList list_;
    // The normalized period of the last listing, null before the first one; it guards against
    // listing the same period twice.
    QString listed_;
    // The last order number used, not the next one. It changes only when a forming succeeds.
    qint64 lastNumber_ = 0;
    QLineEdit *period_ = nullptr;
    QLineEdit *method_ = nullptr;
    QLabel *methodName_ = nullptr;
    QLineEdit *number_ = nullptr;
    QLineEdit *date_ = nullptr;
    QTableView *grid_ = nullptr;
    DebitRowsModel *model_ = nullptr;
    QToolButton *form_ = nullptr;
};

void registerDebitOrdersWindow(core::FormRegistry &registry);

}  // namespace bank
