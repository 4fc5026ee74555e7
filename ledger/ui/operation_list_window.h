// The ledger operation list "Toperforma": the headers of Buh1.db under their
// typed numbers, four search modes, the typed search with its continue
// button, filter and search buttons, and the operation card opened for the
// current or a new operation.
#pragma once

#include "core/open_request.h"
#include "core/ui/record_toolbar.h"
#include "ledger/operation_list.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace ledger {

class Toperforma : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    Toperforma(const QString &dataFolder, QMdiArea *area, QWidget *parent = nullptr);
    ~Toperforma() override;

    OperationList &list() { return *list_; }
    core::TDBSortGrid *grid() const { return grid_; }
    QLineEdit *searchEdit() const { return Edit1; }
    QPushButton *continueButton() const { return RBtn; }
    QPushButton *modeButton(OperationSearchMode mode) const;
    QPushButton *marker() const { return SpBt; }

    // The sort buttons: switch the search mode.
    void setSearchMode(OperationSearchMode mode);
    // Enter released in the search edit.
    void Edit1KeyUp();
    // "Tęsti paiešką pagal nurodytą tekstą".
    void RBtnClick();
    // Re-reads the list (on activation).
    void refresh();

    // Opens the card for the current operation (false) or a new one (true).
    void openCard(bool isNew);
    // Where the card is opened; the registry by default (tests replace it).
    std::function<void(const core::OpenRequest &)> cardOpener;

    void recordOk() override { openCard(false); }
    void recordNew() override { openCard(true); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void showCurrent();
    void placeMarker();
    QString folder_;
    QMdiArea *area_;
    std::unique_ptr<OperationList> list_;
    core::TDataSource *source_ = nullptr;
    core::TDBSortGrid *grid_ = nullptr;
    std::array<QPushButton *, 4> modeButtons_{};
    QPushButton *SpBt = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *RBtn = nullptr;
    core::TFilterButton *FilterButton1 = nullptr;
    core::TFindButton *FindButton1 = nullptr;
    // Distances from the window's bottom kept on resizing.
    int gridBottomGap_ = 0, labelBottomGap_ = 0, editBottomGap_ = 0;
};

void registerOperationListWindows(core::FormRegistry &registry);

}  // namespace ledger
