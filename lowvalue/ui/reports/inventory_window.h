// The low-value inventory record window (TfrmTTInvenT): the heading data of
// the record and the choices of the list on the first page, the list with
// the commission's counted figures, its totals and search on the second,
// the accountant who compared it on the closing page. "Gerai" forms the
// list; the two print buttons preview the description and the comparison
// statement. Nothing is written to the module's tables.
#pragma once

#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"
#include "printforms/forward.h"

#include <functional>
#include <memory>

namespace lowvalue {

class InventoryRecord;
class InventoryGridModel;
enum class InventoryForm;

class TfrmTTInvenT : public core::ReportQueryWindow {
    Q_OBJECT
public:
    TfrmTTInvenT(QMdiArea *area, QWidget *parent = nullptr);
    ~TfrmTTInvenT() override;

    void recordOk() override;  // FormList
    void recordPrint() override {}
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

    bool FormList();
    // SpeedButton11Click: the printout of the form over the list in the sort
    // choice's order; false with an empty list.
    bool print(InventoryForm form);
    void SearchFromTop();
    void SearchNext();

    const InventoryRecord &record() const { return *record_; }
    // Shows a printout (its preview titled "Ataskaita" by default; tests take it).
    std::function<void(const printforms::BandedReport &, InventoryForm)> printout;

    QTabWidget *pages = nullptr;
    QLineEdit *ebNr = nullptr, *ebPadalinys = nullptr, *ebMatats = nullptr, *ebKlase = nullptr, *EBInvData = nullptr,
              *ebKP = nullptr, *ebN1 = nullptr, *ebN2 = nullptr, *ebN3 = nullptr, *ebN4 = nullptr, *ebIsak = nullptr,
              *ebData = nullptr, *ebMAA = nullptr, *ebNR1 = nullptr, *ebNR2 = nullptr, *ebStart = nullptr,
              *ebEnd = nullptr, *ebBuh = nullptr, *Edit1 = nullptr;
    QLabel *lblPadalinys = nullptr, *lblMatats = nullptr, *lblKP = nullptr, *lblN1 = nullptr, *lblN2 = nullptr,
           *lblN3 = nullptr, *lblN4 = nullptr, *lblN5 = nullptr, *lblBuh = nullptr;
    QRadioButton *rbKortNr = nullptr, *rbPav = nullptr, *rbPadal = nullptr;
    QCheckBox *cbFaktas = nullptr, *cbDetail = nullptr;
    QTableView *grid = nullptr;
    QLabel *lblFaktKiekis = nullptr, *lblFaktVerte = nullptr, *lblBuhKiekis = nullptr, *lblBuhVerte = nullptr;
    QToolButton *sbByCard = nullptr, *sbByName = nullptr, *sbNext = nullptr;
    QPushButton *sbDescription = nullptr, *sbStatement = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showName(QLineEdit *edit, QLabel *label, bool department);
    void RecalcTotals();
    void chooseSearch(bool byName);
    std::unique_ptr<InventoryRecord> record_;
    InventoryGridModel *model_ = nullptr;
    bool formed_ = false;
    bool searchByName_ = false;
};

void registerInventoryWindow(core::FormRegistry &registry);

}  // namespace lowvalue
