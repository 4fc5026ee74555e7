// The cash book: the query window "TfKasosKnygaUzkl", the report window
// "TfKasosKnyga" with its wages edit, printout and CSV file.
#pragma once

#include "ledger/reports/cash_book.h"
#include "ledger/ui/reports/report_windows.h"

#include <functional>
#include <memory>

namespace ledger {

// Prints the grid's rows with the page head and the signature lines; the
// printer not begun yet.
void printCashBook(core::TextListPrinter &printer, const QString &caption, const QString &accountLabel,
                   const CashBookModel &model);

class TfKasosKnygaUzkl : public ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfKasosKnygaUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfKasosKnygaUzkl() override;

    QLineEdit *Edit1, *Edit2;
    QCheckBox *CheckBoxIsiminti;

    CashBookParams parameters();
    void recordOk() override;
    std::function<void(const CashBookParams &)> reportOpener;
};

class TfKasosKnyga : public ReportResultWindow {
    Q_OBJECT
public:
    explicit TfKasosKnyga(const CashBookParams &params, QWidget *parent = nullptr);
    ~TfKasosKnyga() override;

    QLabel *Label1, *Label2;
    QTableView *AtaskGrid;
    QLineEdit *EditAlgos;
    QPushButton *CsvButton;
    CashBookModel *model() const { return model_; }

    void build();
    // Leaving the wages edit.
    void EditAlgosExit();
    void recordPrint() override;
    // "CSV": the file in the chosen folder; the path written, empty when none.
    QString CsvButtonClick();
    // Asks for the folder of the CSV file, starting at the given one; empty: cancelled.
    std::function<QString(const QString &start)> folderChooser;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    CashBookParams params_;
    std::unique_ptr<CashBookReport> report_;
    CashBookModel *model_;
};

void registerCashBookWindows(core::FormRegistry &registry);

}  // namespace ledger
