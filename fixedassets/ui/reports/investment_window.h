// "Investicijų paskaičiavimas": the year, the selection, the asset group and
// the order set in the window; "Gerai" calculates, "Spausdinti" prints
// through type 34.
#pragma once

#include "core/ui/record_toolbar.h"
#include "fixedassets/reports/investment_calculation.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace fixedassets {

class TfrmITInvest : public QWidget, public core::RecordWindow, public InvestmentPrintSource {
    Q_OBJECT
public:
    explicit TfrmITInvest(const QString &folder, QWidget *parent = nullptr);

    QSpinBox *seMetai = nullptr;
    QButtonGroup *RadioGroup1 = nullptr;  // 0 "Investicija", 1 "Įsigytas turtas"
    QLabel *Label2 = nullptr, *Label11 = nullptr, *Label5 = nullptr, *Label6 = nullptr;
    QComboBox *DBLookupComboBox1 = nullptr;
    QRadioButton *rbInvNr = nullptr, *rbPirkData = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;

    // "Gerai": the calculation of the chosen selection into the grid.
    void Calculate();
    // The workbook; the file written, or empty.
    QString SpeedButton1Click();
    void writeSheet(excel::Sheet &sheet) const;

    void recordOk() override { Calculate(); }
    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmITInvest"); }

    int printedYear() const override;
    bool printedByPurchaseDate() const override;
    QString printedValueTotal() const override;
    QString printedDepreciationTotal() const override;
    QString printedGroupName() const override;
    QList<InvestmentRow> printedRows() const override { return rows_; }

private:
    void RadioGroup1Click(int id);
    QString folder_;
    QList<InvestmentRow> rows_;
};

void registerInvestmentWindow(core::FormRegistry &registry);

}  // namespace fixedassets
