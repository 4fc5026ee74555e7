// The creditor debt by expense items: the query window TfSkolosPagalStrUzkl
// and the report window TfSkolosPagalStr over debts::CreditorDebts.
#pragma once

#include "debts/creditor_debts.h"
#include "debts/ui/report_frame.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <memory>

class QStandardItemModel;

namespace debts {

inline constexpr char kCreditorQueryClass[] = "TfSkolosPagalStrUzkl";
inline constexpr char kCreditorReportClass[] = "TfSkolosPagalStr";

class TfSkolosPagalStrUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfSkolosPagalStrUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfSkolosPagalStrUzkl() override;

    void recordOk() override;  // ShowReport
    CreditorDebtParams parameters();

    QLineEdit *EditLaikotarpis, *EditPadalinys, *EditProjektas, *EditObjektas, *EditKlientas;
    QRadioButton *Trumpa, *Detali;
    QCheckBox *CheckBoxIsiminti = nullptr;
    QPushButton *SpeedButton1 = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

class TfSkolosPagalStr : public DebtReportWindow {
    Q_OBJECT
public:
    explicit TfSkolosPagalStr(const CreditorDebtParams &params, QWidget *parent = nullptr);
    ~TfSkolosPagalStr() override;

    const CreditorDebts &report() const { return *report_; }
    void recordPrint() override;
    // The printout (a PDF at pdfPath when given).
    core::PageDescription Print(const QString &pdfPath = QString());
    // The workbook "Suvestinė"; the file written, empty when none was.
    QString sbXLSClick() override;

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;

private:
    std::unique_ptr<CreditorDebts> report_;
};

void registerCreditorWindows(core::FormRegistry &registry);

}  // namespace debts
