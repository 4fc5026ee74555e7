// The journal of advance reports: the query window TfAvApyskZurnalUzkl
// (period, persons, accounts, grouping, form) and the journal
// TfAvApyskZurnal built from what the query window hands it; container 90
// prints the journal whose button was pressed.
#pragma once

#include "budget/advance/advance_journal.h"
#include "core/page_description.h"
#include "core/ui/report_windows.h"
#include "payments/container/payment_containers.h"
#include "core/ui/widgets_forward.h"

namespace budget {

class TfAvApyskZurnalUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfAvApyskZurnalUzkl(QMdiArea *area, QWidget *parent = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3;
    QComboBox *ComboBoxGrupavimas;
    QButtonGroup *RadioGroupForma;
    QCheckBox *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    AdvanceJournalParams parameters();
    void recordOk() override;
};

class AdvanceJournalModel;

class TfAvApyskZurnal : public core::ReportResultWindow, public payments::AdvanceJournalSource {
    Q_OBJECT
public:
    TfAvApyskZurnal(const AdvanceJournalParams &params, QWidget *parent = nullptr);
    ~TfAvApyskZurnal() override;

    const AdvanceJournalResult &result() const { return result_; }
    payments::AdvanceJournalValues values() const override;

    QLabel *LabelLaikotarpis, *LabelAsmuo, *LabelSaskaita, *Label1, *Label2, *LabelVisoSk;
    QLineEdit *Edit1;
    QTableView *Grid;
    QPushButton *SpeedButton1, *sbXLS;

    void SpeedButton1Click();
    // The workbook "AvApysk"; its path.
    QString sbXLSClick();
    void recordPrint() override;
    // The journal on the printer (or the PDF given); what was drawn.
    core::PageDescription Spausdinti(const QString &pdfPath = QString());

private:
    AdvanceJournalParams params_;
    AdvanceJournalResult result_;
    AdvanceJournalModel *model_;
};

void registerAdvanceJournalWindows(core::FormRegistry &registry);

}  // namespace budget
