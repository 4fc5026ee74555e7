// The opening balances window "TLikForma": the balance date, the grid over
// the window's work copy, the totals, the search and the printout.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QLineEdit>
#include <QWidget>

#include <memory>

namespace ledger {

class BalanceEditor;

void registerOpeningBalanceWindow(core::FormRegistry &registry);

class TLikForma : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TLikForma(const QString &dataFolder, const QString &workFolder, QWidget *parent = nullptr);
    ~TLikForma() override;

    BalanceEditor &editor() { return *editor_; }
    core::GridEditView *grid() const { return grid_; }
    QLineEdit *dateEdit() const { return date_; }
    QLineEdit *searchEdit() const { return search_; }
    QLineEdit *totalsEdit() const { return totals_; }
    QCheckBox *currencyBox() const { return currency_; }
    // The printout (pdfPath forces a PDF there); the drawing made.
    core::PageDescription print(const QString &pdfPath = QString());

    void recordOk() override;
    // "Gerai" with the focus in the date leaves it first.
    bool leaveFocusedControl() override { return !date_->hasFocus() || leaveDate(); }
    void recordNew() override;
    void recordDelete() override;
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TLikForma"); }

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showTotals();
    // Back to the row of the account last worked on, after the totals.
    void returnAfterTotals();
    void findTyped();
    // Leaving the balance date: a date the date routine accepts is written
    // out in full; anything else is refused once and kept (false).
    bool leaveDate();
    void showCurrency(bool shown);
    void refreshToolbar();
    std::unique_ptr<BalanceEditor> editor_;
    QLineEdit *date_ = nullptr;
    core::GridEditView *grid_ = nullptr;
    QLineEdit *search_ = nullptr;
    QLineEdit *totals_ = nullptr;
    QCheckBox *currency_ = nullptr;
    bool closeWithoutQuestion_ = false;
    bool leavingDate_ = false;
};

}  // namespace ledger
