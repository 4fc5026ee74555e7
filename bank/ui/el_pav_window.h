// "Elektroniniai pavedimai" (TPoFElPav): the company's bank payments of one
// method and period selected into a work table, checked and marked in a
// grid, and written as a payment-order file in the layout of the bank tab.
// The window writes nothing to the database.
#pragma once

#include "bank/orders/order_export.h"
#include "bank/orders/order_lists.h"
#include "core/open_request.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace bank {

class OrderRowsModel;
class OrderWorkTable;
struct SelectionRequest;

class TPoFElPav : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TPoFElPav(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TPoFElPav() override;

    struct TabControls {
        QComboBox *bank = nullptr;         // "Bankas"
        QLabel *bankCode = nullptr;        // "B/k"
        QLabel *account = nullptr;         // "A/S"
        QLineEdit *method = nullptr;       // "Mok. būdas"
        QLineEdit *file = nullptr;         // "Failas"
        QToolButton *browse = nullptr;
        QPushButton *exportButton = nullptr;  // "Eksportuoti"
        QCheckBox *litas = nullptr;        // "LITAS-ESIS formatas"
        QCheckBox *kbl = nullptr;          // SEB: "Kovertuoti tekstą į KBL"
        QCheckBox *nordea = nullptr;       // SEB: "NordeaBank"
        QCheckBox *international = nullptr;  // Vereinsbank: "Tarptautiniai"
        QLineEdit *charges = nullptr;      // Vereinsbank, SEB international: "Komisinių mokesčių s."
        QLineEdit *chargesCurrency = nullptr;  // SEB international: "Komisinių valiut.kodas"
        QCheckBox *asask20 = nullptr;      // Swedbank: "Atsisk.sąsk. 20 ženklų"
    };

    QLineEdit *periodEdit() const { return period_; }
    QPushButton *selectButton() const { return select_; }
    QPushButton *negativeButton() const { return negative_; }
    QPushButton *markAllButton() const { return markAll_; }
    QPushButton *unmarkAllButton() const { return unmarkAll_; }
    QPushButton *openButton() const { return open_; }
    QPushButton *fullListButton() const { return fullList_; }
    QPushButton *shortListButton() const { return shortList_; }
    QToolButton *printButton() const { return print_; }
    QTabWidget *tabs() const { return tabs_; }
    const TabControls &tab(int i) const { return tabControls_[i]; }
    QTableView *grid() const { return grid_; }
    core::TFilterButton *filterButton() const { return filter_; }
    core::TFindButton *findButton() const { return find_; }
    QLineEdit *purposeEdit() const { return purpose_; }
    QLineEdit *codeEdit() const { return code_; }
    OrderRowsModel *model() const { return model_; }
    OrderWorkTable &workTable() const { return *table_; }

    // The handlers, under the system's names.
    void Button1Click();          // "Atrinkti"
    void SpeedButton12Click();    // "Įkelti mokėjimus, įvestus per įplaukas su minusu"
    void MarkAll(bool mark);      // "Pažymėti visus" / "Atžymėti visus"
    void PerkeltiClick();         // "Eksportuoti"
    void OpenPayment();           // "Atidaryti mokėjimą"
    void sbXLSClick();            // "Ataskaitą į EXCEL(pilna)"
    void sbXLStClick();           // "Ataskaitą į EXCEL(trumpa)"
    void PrintClick();            // the print forms of type 87
    // The values the lists and the print take from the window.
    OrderListHead listHead() const;

    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TPoFElPav"); }

    // Where the requests go; by default the window registry.
    std::function<void(const core::OpenRequest &)> opener;
    // The file dialog (title, start folder, default extension); tests replace it.
    std::function<QString(const QString &start, const QString &extension)> chooseFile;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildTab(int index);
    void comboChanged(int tab);
    void methodLeft(int tab);
    void tabChanged();
    void currentRowChanged();
    void normalizePeriod();
    void setSelectionShown(bool shown);
    void openView();
    void closeView();
    void showFound();
    SelectionRequest request() const;
    BankLabels labels(int tab) const;
    void gatherSettings();
    void writeSettings();

    QString dataFolder_;
    QString pdbPath_;
    ElPavSettings settings_;
    std::unique_ptr<OrderWorkTable> table_;
    std::unique_ptr<db::Table> view_;  // the grid's cursor: closed before table_ goes
    QString from_;
    QString to_;
    bool settingsWritten_ = false;
    QLineEdit *period_ = nullptr;
    QPushButton *select_ = nullptr;
    QPushButton *negative_ = nullptr;
    QPushButton *markAll_ = nullptr;
    QPushButton *unmarkAll_ = nullptr;
    QPushButton *open_ = nullptr;
    QPushButton *fullList_ = nullptr;
    QPushButton *shortList_ = nullptr;
    QToolButton *print_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    TabControls tabControls_[kBankTabs];
    QTableView *grid_ = nullptr;
    core::TFilterButton *filter_ = nullptr;
    core::TFindButton *find_ = nullptr;
    QLineEdit *purpose_ = nullptr;
    QLineEdit *code_ = nullptr;
    OrderRowsModel *model_ = nullptr;
};

void registerElPavWindow(core::FormRegistry &registry);

}  // namespace bank
