// "Kasos čekių sąrašas": the receipts taken over from the cash registers with
// the lines of the current one, the totals of the receipts in view, and the
// printed form of type 56. Read only.
#pragma once

#include "core/ui/record_toolbar.h"
#include "reports/trade/register_receipts.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

namespace trade {

class TfrmKasosCekiai : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfrmKasosCekiai(const QString &dataFolder, QWidget *parent = nullptr);
    ~TfrmKasosCekiai() override;

    core::TDBSortGrid *DBSortGrid1 = nullptr, *DBSortGrid2 = nullptr;
    core::TFilterButton *FilterButton1 = nullptr;
    core::TFindButton *FindButton1 = nullptr;
    core::TSearchPanel *SearchPanel1 = nullptr;
    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QToolButton *bbSuma = nullptr;

    void bbSumaClick();
    void Spausdinti();
    // What the printed form copies (the view and the totals shown).
    ReceiptListSource printSource() const;
    db::Table *receipts() const { return receipts_.get(); }

    void recordPrint() override { Spausdinti(); }
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmKasosCekiai"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void followReceipt();
    QString folder_;
    std::unique_ptr<db::Table> receipts_, lines_;
    core::TDataSource *receiptSource_ = nullptr, *lineSource_ = nullptr;
    QHash<qint64, QString> names_;
};

void registerReceiptListWindow(core::FormRegistry &registry);

}  // namespace trade
