// The report windows of the ledger report parameter window: the general
// ledger TA3Forma, the balance sheet TA4Forma and the profit and loss
// TA5Forma by line definitions, with their printouts, workbooks and the
// general ledger's CSV files.
#pragma once

#include "core/page_description.h"
#include "ledger/open_requests.h"
#include "ledger/reports/balance_lines.h"
#include "ledger/reports/general_ledger.h"
#include "ledger/ui/reports/report_windows.h"
#include "core/forward.h"

#include <QDate>

#include <functional>

namespace ledger {

class ReportTableModel;

class TA3Forma : public ReportResultWindow {
    Q_OBJECT
public:
    explicit TA3Forma(const LedgerReportParams &params, QWidget *parent = nullptr);

    const GeneralLedgerResult &result() const { return result_; }
    ReportTableModel *model() const { return model_; }
    QTableView *Grid;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QPushButton *sbXLS, *SpeedButton1, *SpeedButton2;

    void recordPrint() override;
    QString sbXLSClick();
    // The CSV file, with the euro column for SpeedButton1; the path written.
    QString SpeedButton1Click(bool withEuro);
    // The folder the CSV goes to, asked from the user (tests replace it).
    std::function<QString(const QString &start)> chooseFolder;

private:
    GeneralLedgerResult result_;
    ReportTableModel *model_;
};

// TA4Forma ("Balansas") and TA5Forma ("Pelnas ir nuostolis").
class LineReportWindow : public ReportResultWindow {
    Q_OBJECT
public:
    LineReportWindow(LineReportKind kind, const LedgerReportParams &params, QWidget *parent = nullptr);

    const LineReportResult &result() const { return result_; }
    ReportTableModel *model() const { return model_; }
    QTableView *Grid;
    QLabel *Label1, *Label2;
    QPushButton *sbXLS;

    void recordPrint() override;
    QString sbXLSClick();

private:
    LineReportKind kind_;
    QString periodText_;
    LineReportResult result_;
    ReportTableModel *model_;
};

class TA4Forma : public LineReportWindow {
    Q_OBJECT
public:
    explicit TA4Forma(const LedgerReportParams &params, QWidget *parent = nullptr)
        : LineReportWindow(LineReportKind::Balance, params, parent) {}
};

class TA5Forma : public LineReportWindow {
    Q_OBJECT
public:
    explicit TA5Forma(const LedgerReportParams &params, QWidget *parent = nullptr)
        : LineReportWindow(LineReportKind::Profit, params, parent) {}
};

// The text printouts; the rows printed.
int printGeneralLedger(core::TextListPrinter &printer, const GeneralLedgerResult &result, const QDate &today);
int printLineReport(core::TextListPrinter &printer, LineReportKind kind, const LineReportResult &result,
                    const QString &periodText, const QDate &today);

void registerGeneralLedgerWindows(core::FormRegistry &registry);

}  // namespace ledger
