// The overdue client debts: the query window TfUzdelstuSkoluUzkl and the
// report window TfUzdelstSkoluAtask over debts::OverdueDebts.
#pragma once

#include "core/page_description.h"
#include "core/ui/report_windows.h"
#include "debts/overdue_debts.h"
#include "debts/ui/report_frame.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <memory>

class QStandardItemModel;

namespace debts {

inline constexpr char kOverdueQueryClass[] = "TfUzdelstuSkoluUzkl";
inline constexpr char kOverdueReportClass[] = "TfUzdelstSkoluAtask";

class TfUzdelstuSkoluUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    // buyers: the sales side; false: debts to suppliers.
    TfUzdelstuSkoluUzkl(QMdiArea *area, bool buyers, QWidget *parent = nullptr);
    ~TfUzdelstuSkoluUzkl() override;

    void recordOk() override;
    // The parameters as the controls give them; false (a message shown)
    // when the debt date is no date.
    bool parameters(OverdueDebtParams *p);

    QLineEdit *EditLaikotarpis, *EditKlientas, *EditMiestas, *EditVadybininkas, *EditBsask;
    QSpinBox *SpinEdit1;
    QRadioButton *Keturi, *Dvylika;
    QCheckBox *CheckBoxIsiminti = nullptr;
    QPushButton *SpeedButton1 = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool buyers_;
};

class TfUzdelstSkoluAtask : public DebtReportWindow {
    Q_OBJECT
public:
    explicit TfUzdelstSkoluAtask(const OverdueDebtParams &params, QWidget *parent = nullptr);
    ~TfUzdelstSkoluAtask() override;

    const OverdueDebts &report() const { return *report_; }
    void recordPrint() override;
    // The printout (a PDF at pdfPath when given).
    core::PageDescription Print(const QString &pdfPath = QString());
    // The workbook "Suvestinė"; the file written, empty when none was.
    QString sbXLSClick() override;

    QLabel *Label1, *Label2, *Label4, *Label5, *Label3;
    QLineEdit *Edit1;

private:
    std::unique_ptr<OverdueDebts> report_;
};

void registerOverdueWindows(core::FormRegistry &registry);

}  // namespace debts
