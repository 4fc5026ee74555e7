// TfAtVart: a user report computed when the window opens (from the period
// form), its rows in the grid with bold rows in bold; thousands once; a new
// workbook, the definition's template filled from its start cell, the block
// of the five amount columns into a copy of the template; "Spausdinti" the
// printed forms of type 7. The rows are this window's own.
#pragma once

#include "core/ui/record_toolbar.h"
#include "tax/definitions/period_parameters.h"
#include "tax/userreports/user_report_outputs.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace tax {

void registerUserReportWindow(core::FormRegistry &registry);

class TfAtVart : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfAtVart(const PeriodParameters &params, QWidget *parent = nullptr);
    void compute(core::WorkProgress *progress = nullptr);
    const userreports::UserReport &report() const { return report_; }
    QTableWidget *grid() const { return grid_; }
    QLabel *label(int n) const { return labels_[n - 1]; }  // Label1 .. Label5
    // The template path this window uses (Edit1's text once an export took it).
    QString templatePath() const { return templatePath_; }

    QPushButton *sbXLS = nullptr;         // a new workbook
    QPushButton *SpeedButton1 = nullptr;  // the template, from the start cell
    QPushButton *BitBtn1 = nullptr;       // "Exl": the block
    QLineEdit *Edit1 = nullptr;           // the template path
    QSpinBox *Edit9 = nullptr;            // the first amount column the template gets
    QCheckBox *CheckBox1 = nullptr;       // thousands
    QCheckBox *CheckBox2 = nullptr;       // zeros into the template's cells of empty amounts

    // The file written and opened, or empty.
    QString sbXLSClick();
    QString ExportToTemplate();
    QString BitBtn1Click();
    // "Spausdinti": the printed forms of type 7 over this window's rows.
    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfAtVart"); }

private:
    void show();
    QString opened(const userreports::UserTemplateExport &e);

    userreports::UserReport report_;
    QString templatePath_;
    QLabel *labels_[5];
    QTableWidget *grid_;
};

}  // namespace tax
