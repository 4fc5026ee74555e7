// TPoFSuder, the mutual settlement act's window: a thin window over
// debts::SettlementAct with the pages "Faktūros", "Sąskaitos", "Kita" and
// "Valiutų kursai", served by the record toolbar.
#pragma once

#include "core/ui/record_toolbar.h"
#include "debts/acts/settlement_act.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

namespace debts {

inline constexpr char kSettlementActWindowClass[] = "TPoFSuder";

// Columns of the documents grid.
enum ActColumn {
    ColTipas = 0,
    ColNumeris,
    ColData,
    ColValiuta,
    ColKursas,
    ColSumaValiuta,
    ColDebetas,
    ColDengDebetas,
    ColKreditas,
    ColDengKreditas,
    ColDengValiuta,
    ActColumnCount
};

class TPoFSuder : public QWidget, public core::RecordWindow {
public:
    explicit TPoFSuder(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TPoFSuder() override;

    SettlementAct &model() { return model_; }
    // "Dokumentą į EXCEL": the act as shown; the file written.
    QString ExportToExcel();

    void recordOk() override;
    void recordNew() override;
    void recordDelete() override;
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildUi();
    void showHeader();
    void pullHeader();
    void showDocuments();
    void showRow(int row);
    void showTotals();
    void showAccounts();
    void showRates();
    void setReadOnly(bool on);
    void changed();
    void clientLeft();
    // "Pirmas/Ankstesnis/Kitas/Paskutinis įrašas" (0..3) in the order of the act numbers.
    void moveTo(int where);
    // Offers to save a changed act; false when the user stays.
    bool askSaveChanges();
    void showLoaded();
    // The act's rows into the work table SudAktas that "Filtras" filters;
    // the grid then shows the rows the filter lets through.
    void writeLinesTable();
    void writeLineRow(int row);
    void applyFilter();
    void supplierLeft();
    void actDateLeft();
    void totalLeft(bool debit);
    void collect();
    bool save();
    void refreshToolbar();

    SettlementAct model_;
    bool loading_ = false;
    QString shownClient_, shownSupplier_, shownDate_;
    QLineEdit *numeris_, *aktoNr_, *data_, *operData_, *asmuo_, *klientas_, *klientoAsmuo_, *tiekejas_,
        *tiekejoAsmuo_, *sutartis_, *skoluData_;
    QLabel *klientoPav_, *tiekejoPav_;
    QCheckBox *patvirtinti_, *trisalis_, *skoluSuder_;
    QTabWidget *pages_;
    QTableWidget *documents_, *accounts_, *rates_;
    QLabel *debitOpen_, *creditOpen_, *accountDebit_, *accountCredit_, *ratesDate_;
    QLineEdit *debitTotal_, *creditTotal_;
    QPushButton *sulyginti_, *excel_;
    QSpinBox *copies_;
    core::TFilterButton *filtras_;
    QString linesTable_;
    std::unique_ptr<db::Table> linesView_;
    int loadedNumber_ = 0;  // the act as loaded or saved; 0 for a new one
    QPlainTextEdit *notes_;
    QComboBox *bank_;
};

void registerSettlementActWindow(core::FormRegistry &registry);

}  // namespace debts
