// The general journal TA1Form (printout, workbook, the forms of type 86) and
// the account history TA2Form (printout, workbook), opened by the ledger
// report parameter window.
#pragma once

#include "ledger/reports/account_history.h"
#include "ledger/reports/general_journal.h"
#include "ledger/ui/reports/report_windows.h"
#include "core/forward.h"

#include <QDate>

#include <functional>

namespace ledger {

class ReportTableModel;

class TA1Form : public ReportResultWindow {
    Q_OBJECT
public:
    explicit TA1Form(const LedgerReportParams &params, QWidget *parent = nullptr);

    const JournalResult &result() const { return result_; }
    ReportTableModel *model() const { return model_; }
    QTableView *Grid;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    QPushButton *sbXLS, *SpeedButton1;

    void recordPrint() override;
    QString sbXLSClick();
    // "Ataskaitos dokumentai": the forms of type 86 filled from this report.
    void SpeedButton1Click();
    // Shows the form list (tests replace it).
    std::function<void(int type, int copies, const printforms::PrintSource *source)> showFormList;

private:
    JournalResult result_;
    ReportTableModel *model_;
};

class TA2Form : public ReportResultWindow {
    Q_OBJECT
public:
    explicit TA2Form(const LedgerReportParams &params, QWidget *parent = nullptr);

    const HistoryResult &result() const { return result_; }
    ReportTableModel *model() const { return model_; }
    QTableView *Grid;
    QLabel *Label1, *Label2, *Label3, *Label4;
    QPushButton *sbXLS;

    void recordPrint() override;
    QString sbXLSClick();

private:
    HistoryResult result_;
    ReportTableModel *model_;
};

int printGeneralJournal(core::TextListPrinter &printer, const JournalResult &result, const QDate &today);
int printAccountHistory(core::TextListPrinter &printer, const HistoryResult &result, const QString &caption,
                        const QDate &today);

void registerJournalHistoryWindows(core::FormRegistry &registry);

}  // namespace ledger
