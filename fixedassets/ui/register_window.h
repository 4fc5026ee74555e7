// TfrmITSaras "IT elementų sąrašas": the cards of a state with their values
// and totals, the search, the workbook "ES", the printout (type 23) and the
// card editor opened on the chosen card.
#pragma once

#include "core/ui/record_toolbar.h"
#include "fixedassets/element_register.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace fixedassets {

class TfrmITSaras : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfrmITSaras(const QString &folder, QWidget *parent = nullptr);
    ~TfrmITSaras() override;

    ElementRegister &list() { return *list_; }
    QComboBox *stateList() const { return states_; }
    QTableView *grid() const { return grid_; }
    QLineEdit *searchEdit() const { return search_; }
    QPushButton *findNextButton() const { return findNext_; }
    QLabel *totalLabel(int i) const { return totals_[size_t(i)]; }

    // Fills the list again for the state shown, keeping the selected card.
    void refresh();
    void setOrder(ElementRegister::Column column);
    void searchNow();   // Enter in the search edit
    void searchNext();  // the find-next button
    void openSelectedCard();
    QString exportToExcel();

    void recordOk() override { openSelectedCard(); }
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmITSaras"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void fill();
    void showTotals();
    void search(int start);

    QString folder_;
    ElementRegister *list_ = nullptr;
    QComboBox *states_ = nullptr;
    QTableView *grid_ = nullptr;
    QLineEdit *search_ = nullptr;
    QPushButton *findNext_ = nullptr;
    std::array<QLabel *, 4> totals_{};
    std::array<QPushButton *, 3> columnButtons_{};
    ElementRegister::Column column_ = ElementRegister::ColumnInvNr;
    int lastFound_ = -1;
    bool enteredAnew_ = true;
};

void registerRegisterWindow(core::FormRegistry &registry);

}  // namespace fixedassets
