// The price lists "TPoFKainSr" and the price-list editor "TPoFKainor": the
// list's rows in a grid written row by row, filling, selecting, surcharges
// and recalculations as whole-list operations, printout and "KAIN".
#pragma once

#include "core/open_request.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/pick_list.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QTableView>
#include <QWidget>

#include <functional>
#include <memory>

namespace refdata {

class PriceListRows;

core::DictionaryListDef priceListListDef();

// The editor's grid: Enter moves to the next editable cell (two on from
// "Kaina su PVM"), '+', '*' or '-' in "Kodas" opens the goods picker, and a
// picked code goes into the current row.
class PriceListGrid : public QTableView, public core::PickReceiver {
    Q_OBJECT
public:
    PriceListGrid(PriceListRows *rows, QWidget *parent = nullptr);
    PriceListRows *rows() const { return rows_; }
    std::function<void()> rowsChanged;

    Kind pickReceiverKind() const override { return Kind::DataGrid; }
    bool canReceivePick() const override { return true; }
    void editRecord() override {}
    void setPickedText(const QString &value) override;
    QString selectedFieldName() const override;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    PriceListRows *rows_;
};

class PriceListEditorWindow : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit PriceListEditorWindow(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~PriceListEditorWindow() override;

    int list() const { return list_; }
    PriceListRows *rows() const { return rows_; }
    PriceListGrid *grid() const { return grid_; }
    QLineEdit *codeEdit() const { return code_; }
    QLineEdit *nameEdit() const { return name_; }
    QLabel *countLabel() const { return count_; }
    QGroupBox *panel() const { return panel_; }
    QPushButton *panelButton() const { return panelButton_; }
    QCheckBox *warnBox() const { return warn_; }
    QCheckBox *selectedBox() const { return selected_; }
    QLineEdit *surchargeEdit() const { return surcharge_; }
    QLineEdit *rangeEdit() const { return range_; }
    QRadioButton *inStockButton() const { return inStock_; }
    QComboBox *methodBox() const { return method_; }
    // The filter and search windows over the list's rows of kainos.db.
    core::TFilterButton *filterButton() const { return filter_; }
    core::TFindButton *findButton() const { return find_; }

    void showList(int list);
    void moveTo(int move);  // PriceListMove
    void newList();
    void copyList();
    void togglePanel();

    // The buttons; each whole-list operation keeps the current row.
    void fillAll();
    void fillGroup(qint64 group);
    void markAll();
    void markGroup(qint64 group);
    void invertMarks();
    void setSurcharge();
    void recalculate();
    void recalculateGross();
    void removeSelected();
    void exportList();

    void recordNew() override { newList(); }
    void recordCopy() override { copyList(); }
    void recordDelete() override;
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TPoFKainor"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool proceed(const QString &question) const;
    void afterBulk(int result);
    void updateCount();
    void codeEdited();
    // The search table follows the list: unfiltered, on the current row.
    void resetRowFilter();
    void filterChanged();
    void followCurrentRow();
    void showFound();

    QString folder_;
    int list_ = 0;
    bool newList_ = false;  // its code stays editable while it has no rows
    int designWidth_ = 0;   // the width with the panel shown
    std::unique_ptr<db::Table> searchTable_;  // kainos.db of the shown list
    core::TFilterButton *filter_ = nullptr;
    core::TFindButton *find_ = nullptr;
    PriceListRows *rows_ = nullptr;
    PriceListGrid *grid_ = nullptr;
    QLineEdit *code_ = nullptr;
    QLineEdit *name_ = nullptr;
    QComboBox *listMethod_ = nullptr;
    QLabel *count_ = nullptr;
    QGroupBox *panel_ = nullptr;
    QPushButton *panelButton_ = nullptr;
    QCheckBox *warn_ = nullptr;
    QCheckBox *selected_ = nullptr;
    QLineEdit *surcharge_ = nullptr;
    QLineEdit *range_ = nullptr;
    QRadioButton *inStock_ = nullptr;
    QComboBox *method_ = nullptr;
};

void registerPriceListWindows(core::FormRegistry &registry);

}  // namespace refdata
