// The way to a computed report: the choice list TfAtVartSar ("@@13"
// indicators, "@@23" user reports) opens the period form TAp2Forma for the
// chosen definition, which starts a new computation window: TAFinrod for the
// indicators, TfrmItFinRod for those of the fixed-asset register, TfAtVart
// (user_report_window.h) for the user reports. Each shows the computed rows
// and exports them into a new workbook or the definition's workbook template.
#pragma once

#include "core/open_request.h"
#include "core/ui/record_toolbar.h"
#include "tax/definitions/definition_store.h"
#include "tax/definitions/period_parameters.h"
#include "tax/indicators/asset_indicators.h"
#include "tax/indicators/indicator_outputs.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace tax {

void registerIndicatorWindows(core::FormRegistry &registry);

class TfAtVartSar : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfAtVartSar(const core::OpenRequest &request, QWidget *parent = nullptr);
    QTableWidget *grid() const { return grid_; }
    // "Gerai", Enter, a double click: the period form for the current row.
    void recordOk() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfAtVartSar"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString mode_;
    std::vector<DefinitionRow> rows_;
    QTableWidget *grid_;
};

class TAp2Forma : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TAp2Forma(const core::OpenRequest &request, QWidget *parent = nullptr);
    QLineEdit *edit(int n) const { return edits_[n - 1]; }  // Edit1 .. Edit5
    QCheckBox *box(const char *name) const;
    QCheckBox *rememberBox() const { return remember_; }
    // "Gerai": the parameters prepared and a new computation window started.
    void recordOk() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TAp2Forma"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QString mode_;
    DefinitionRow definition_;
    QLineEdit *edits_[5];
    QCheckBox *subDepartments_, *opening_, *turnovers_, *change_, *closing_, *skipClosing_, *remember_;
    QComboBox *grouping_;
    core::TUzklParametrai *memory_;
};

class TAFinrod : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TAFinrod(const PeriodParameters &params, QWidget *parent = nullptr);
    void compute(core::WorkProgress *progress = nullptr);
    const IndicatorResult &result() const { return result_; }
    QTableWidget *grid() const { return grid_; }
    QCheckBox *thousandsBox() const { return thousands_; }
    QPushButton *templateButton(int n) const { return n == 1 ? template1_ : template2_; }
    QPushButton *formsButton() const { return forms_; }
    QPushButton *excelButton() const { return excel_; }
    QLabel *label(int n) const { return labels_[n - 1]; }
    // The template export, first amount first or second first; the copy written or empty.
    QString exportToTemplate(bool secondFirst);
    // "Spausdinti": the plain-text printout.
    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TAFinrod"); }

private:
    void show();

    PeriodParameters params_;
    IndicatorColumns columns_;
    IndicatorResult result_;
    QLabel *labels_[6];
    QTableWidget *grid_;
    QCheckBox *thousands_;
    QPushButton *template1_, *template2_, *forms_, *excel_;
};

// The fixed-asset indicators: computed once when the window opens.
class TfrmItFinRod : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfrmItFinRod(const PeriodParameters &params, QWidget *parent = nullptr);
    void compute(core::WorkProgress *progress = nullptr);
    const assets::AssetIndicatorResult &result() const { return result_; }
    QTableWidget *grid() const { return grid_; }
    QLabel *label(int n) const { return labels_[n - 1]; }
    QCheckBox *CheckBox1 = nullptr;       // " Suapvalinti iki tūkstančių"
    QPushButton *sbXLS = nullptr;         // a new workbook
    QPushButton *SpeedButton1 = nullptr;  // the definition's template
    // The workbook or template copy written, or empty.
    QString sbXLSClick();
    QString ExportToTemplate();
    // "Spausdinti": the rows through the text printer.
    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfrmItFinRod"); }

private:
    void show();

    PeriodParameters params_;
    assets::AssetIndicatorResult result_;
    QLabel *labels_[3];
    QTableWidget *grid_;
};

}  // namespace tax
