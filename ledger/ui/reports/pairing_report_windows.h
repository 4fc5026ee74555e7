// The account turnover by quarters (query TfSaskPagalKetvUzkl, report
// TfSaskPagalKetv printed through the forms of type 85) and the
// corresponding-accounts summary (query TfKorespSaskUzkl, report
// TfKorespSaskAtask with its text printout and the forms of type 76). The
// query windows hand their parameters to the report window they open.
#pragma once

#include "ledger/reports/correspondents.h"
#include "ledger/reports/quarter_turnover.h"
#include "ledger/ui/reports/report_windows.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QDate>

#include <functional>

namespace ledger {

class ReportTableModel;

using FormListHook = std::function<void(int type, int copies, const printforms::PrintSource *source)>;

class TfSaskPagalKetvUzkl : public ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfSaskPagalKetvUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfSaskPagalKetvUzkl() override;

    QSpinBox *EditMetai;
    QComboBox *ComboBoxKetvirtis;
    QLineEdit *EditSask, *EditPadalinys, *EditProjektas, *EditObjektas;
    QCheckBox *CheckBox2, *CheckBox4, *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    QuarterTurnoverParams parameters() const;
    void recordOk() override;
};

class TfSaskPagalKetv : public ReportResultWindow {
    Q_OBJECT
public:
    explicit TfSaskPagalKetv(const QuarterTurnoverParams &params, QWidget *parent = nullptr);

    const QuarterTurnoverResult &result() const { return result_; }
    ReportTableModel *model() const { return model_; }
    QTableView *Grid;
    QLabel *LabelLaikotarpis, *Label1, *Label2, *Label3, *Label4;
    QPushButton *sbXLS;

    // "Spausdinti": the forms of type 85 filled from this report.
    void recordPrint() override;
    QString sbXLSClick();
    FormListHook showFormList;

private:
    QuarterTurnoverResult result_;
    ReportTableModel *model_;
};

class TfKorespSaskUzkl : public ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfKorespSaskUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfKorespSaskUzkl() override;

    QLineEdit *EditLaikotarpis, *EditSask, *EditPadalinys, *EditKorSask, *EditKorPadalinys, *EditProjektas,
        *EditObjektas;
    QRadioButton *Trumpa, *Detali;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    // The period normalised first.
    CorrespondentsParams parameters();
    void recordOk() override;
};

class TfKorespSaskAtask : public ReportResultWindow {
    Q_OBJECT
public:
    explicit TfKorespSaskAtask(const CorrespondentsParams &params, QWidget *parent = nullptr);

    const CorrespondentsResult &result() const { return result_; }
    ReportTableModel *model() const { return model_; }
    QTableView *Grid;
    QLabel *LabelLaikotarpis, *Label1, *Label2, *Label3, *Label4;
    QPushButton *sbXLS, *SpeedButton1;

    void recordPrint() override;  // the text printout
    QString sbXLSClick();
    void PrintForms();  // the forms of type 76
    FormListHook showFormList;

private:
    CorrespondentsResult result_;
    ReportTableModel *model_;
};

int printCorrespondents(core::TextListPrinter &printer, const CorrespondentsResult &result);

void registerPairingReportWindows(core::FormRegistry &registry);

}  // namespace ledger
