// TfrmITurtas1 "Naujos ilgalaikio turto kortelės" and TfrmITLikuc
// "Ilgalaikio turto likučiai": the cards formed by hand and the opening
// balances with their count and totals, opening a card (or a new one) in its
// forming window.
#pragma once

#include "core/ui/record_toolbar.h"
#include "fixedassets/card_lists.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace fixedassets {

class CardListWindow : public QWidget, public core::RecordWindow, public CardListPrintSource {
    Q_OBJECT
public:
    CardListWindow(CardListKind kind, const QString &folder, QWidget *parent = nullptr);
    ~CardListWindow() override;

    core::TDBSortGrid *grid() const { return grid_; }
    core::TFilterButton *filterButton() const { return filter_; }
    core::TFindButton *findButton() const { return find_; }
    QLabel *countLabel() const { return count_; }
    QLabel *valueLabel() const { return value_; }
    QLabel *depreciationLabel() const { return depreciation_; }
    QLabel *dateLabel() const { return date_; }
    db::Table &table() const { return *table_; }

    // On activation (new cards: while the refresh flag is set).
    void activated();
    void refresh();
    // Enter, double click, "Gerai": the row's card in its forming window.
    void openSelectedCard();
    void NewCard();

    void recordOk() override { openSelectedCard(); }
    void recordNew() override { NewCard(); }
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override;

    // How long a write of the settings file waits for another workstation's.
    int pdbWaitMs = 3000;

    // CardListPrintSource
    CardListKind listKind() const override { return kind_; }
    QString balanceDateText() const override;
    QString countText() const override;
    QString valueTotalText() const override;
    QString depreciationTotalText() const override;
    QList<CardListRow> printedRows() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showTotals();
    bool empty() const;

    CardListKind kind_;
    QString folder_;
    std::unique_ptr<db::Table> table_;
    core::TDataSource *source_ = nullptr;
    core::TDBSortGrid *grid_ = nullptr;
    core::TSearchPanel *search_ = nullptr;
    core::TFilterButton *filter_ = nullptr;
    core::TFindButton *find_ = nullptr;
    QLabel *count_ = nullptr;
    QLabel *value_ = nullptr;
    QLabel *depreciation_ = nullptr;
    QLabel *date_ = nullptr;
    bool refreshOnActivation_ = true;
};

void registerCardListWindows(core::FormRegistry &registry);

}  // namespace fixedassets
