// "Vartotojo ataskaita": the user-defined report's lines as its query window
// hands them over, with the filters above; printed through type 65.
#pragma once

#include "core/ui/record_toolbar.h"
#include "fixedassets/reports/user_report.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace fixedassets {

class TfrmAtaskVart : public QWidget, public core::RecordWindow, public UserReportPrintSource {
    Q_OBJECT
public:
    TfrmAtaskVart(const UserReportOutput &report, const QString &folder, QWidget *parent = nullptr);

    QLabel *lblLaikotarpis = nullptr, *lblGrupavimas = nullptr, *lblRusiavimas = nullptr;
    QList<QLabel *> filterLabels;  // lblPadal .. lblTR
    QTableWidget *sgA = nullptr;
    QToolButton *SpeedButton1 = nullptr;

    // The workbook; the file written, or empty.
    QString SpeedButton1Click();

    void recordCancel() override;
    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmAtaskVart"); }

    // The labels and the grid as shown (a user's edits too).
    UserReportOutput printedReport() const override;
    QString printedFolder() const override { return folder_; }

private:
    UserReportOutput report_;
    QString folder_;
};

void registerUserReportWindow(core::FormRegistry &registry);

}  // namespace fixedassets
