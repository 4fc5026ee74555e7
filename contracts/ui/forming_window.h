// TPoFSutartFormav: the forming of sales invoices from contracts in four
// steps on one window (query, editing of the proposals, warning, the list of
// created invoices) over ContractForming.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QHash>
#include <QWidget>

#include <memory>

namespace contracts {

// Keeps one ContractForming object, owned by the window, behind a stack of pages and a set of
// buttons. Proposals, lines and created rows are shown through RowsGridModel objects, while
// issuedGrid_ goes with a database table and a data source. The order of the shown proposals is
// held in the window as a list of numbers, separate from the forming object. Callers reach the
// forming object by reference, so that reference is good only while the window lives.
class ContractForming;

class TPoFSutartFormav : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TPoFSutartFormav(QWidget *parent = nullptr);
    // ContractForming is only forward-declared here, so the destructor has to be defined where
    // that type is complete; unique_ptr cannot delete an incomplete type.
    ~TPoFSutartFormav() override;

    ContractForming &forming() { return *forming_; }
    int step() const;
    QLineEdit *edit(const char *name) const;
    core::RowsGridView *proposalsGrid() const { return proposals_; }
    core::RowsGridView *linesGrid() const { return lines_; }
    QPushButton *nextButton() const { return next_; }
    QPushButton *backButton() const { return back_; }
    // The proposals in the grid's order and filter.
    const QList<int> &shownProposals() const { return order_; }

    void Toliau();
    void Atgal();
    void SortBy(int column);

    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    void recordCancel() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildQueryStep(QWidget *page);
    void buildEditingStep(QWidget *page);
    void showStep(int step);
    void refreshProposals();
    void refreshCurrent();
    void showTotals();
    int currentProposal() const;
    bool proposalText(int row, const QString &field, const QString &text);
    bool lineText(int row, const QString &field, const QString &text);
    void renumber();
    void openContract();
    void toExcel();

    std::unique_ptr<ContractForming> forming_;
    QHash<QString, QLineEdit *> edits_;
    QStackedWidget *steps_ = nullptr;
    QPushButton *back_ = nullptr;
    QPushButton *next_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QPushButton *excel_ = nullptr;
    core::RowsGridModel *proposalsModel_ = nullptr;
    core::RowsGridView *proposals_ = nullptr;
    core::RowsGridModel *linesModel_ = nullptr;
    core::RowsGridView *lines_ = nullptr;
    core::RowsGridModel *createdModel_ = nullptr;
    QCheckBox *onlyTicked_ = nullptr;
    QLabel *totals_ = nullptr;
    QLabel *period_ = nullptr;
    QPlainTextEdit *warning_ = nullptr;
    // Owned as a member, so it is destroyed before the QWidget base deletes child widgets. A
    // source or grid that is a child of the window must not touch the table after that point.
    std::unique_ptr<db::Table> issued_;
    core::TDataSource *issuedSource_ = nullptr;
    core::TDBSortGrid *issuedGrid_ = nullptr;
    QList<int> order_;
    int sortColumn_ = 0;
    QList<int> created_;
};

void registerFormingWindow(core::FormRegistry &registry);

}  // namespace contracts
