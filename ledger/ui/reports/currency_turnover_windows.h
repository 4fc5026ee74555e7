// Currency account turnover: the query window "TfValiutSaskUzkl" and the
// report window "TfValiutSaskAtask" with its printout and workbook.
#pragma once

#include "core/ui/record_toolbar.h"
#include "ledger/reports/currency_turnover.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QTableView;

namespace core {
class FormRegistry;
class TextListPrinter;
class TUzklParametrai;
}  // namespace core

namespace ledger {

void printCurrencyTurnover(core::TextListPrinter &printer, const QString &caption, const QString &accountLabel,
                           const QString &baseSign, const std::vector<CurrencyTurnoverRow> &rows);

class TfValiutSaskUzkl : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfValiutSaskUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfValiutSaskUzkl() override;

    QLineEdit *Edit1, *Edit2;
    QCheckBox *CheckBoxIsiminti;

    CurrencyTurnoverParams parameters();
    void recordOk() override;
    std::function<void(const CurrencyTurnoverParams &)> reportOpener;

    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QMdiArea *area_;
    core::TUzklParametrai *memory_;
};

class TfValiutSaskAtask : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfValiutSaskAtask(const CurrencyTurnoverParams &params, QWidget *parent = nullptr);
    ~TfValiutSaskAtask() override;

    QLabel *Label1, *Label2;
    QTableView *AtaskGrid;
    QPushButton *sbXLS;
    CurrencyTurnoverModel *model() const { return model_; }

    void build();
    void recordPrint() override;
    QString sbXLSClick();

    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

private:
    CurrencyTurnoverParams params_;
    CurrencyTurnoverModel *model_;
};

void registerCurrencyTurnoverWindows(core::FormRegistry &registry);

}  // namespace ledger
