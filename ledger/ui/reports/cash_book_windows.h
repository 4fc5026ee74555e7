// The cash book: the query window "TfKasosKnygaUzkl", the report window
// "TfKasosKnyga" with its wages edit, printout and CSV file.
#pragma once

#include "core/page_description.h"
#include "core/ui/record_toolbar.h"
#include "ledger/reports/cash_book.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QTableView;

namespace core {
class FormRegistry;
class TextListPrinter;
class TUzklParametrai;
}  // namespace core

namespace ledger {

// Prints the grid's rows with the page head and the signature lines; the
// printer not begun yet.
void printCashBook(core::TextListPrinter &printer, const QString &caption, const QString &accountLabel,
                   const CashBookModel &model);

class TfKasosKnygaUzkl : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfKasosKnygaUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfKasosKnygaUzkl() override;

    QLineEdit *Edit1, *Edit2;
    QCheckBox *CheckBoxIsiminti;

    CashBookParams parameters();
    void recordOk() override;
    std::function<void(const CashBookParams &)> reportOpener;

    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QMdiArea *area_;
    core::TUzklParametrai *memory_;
};

class TfKasosKnyga : public QWidget, public core::RecordWindow {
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

    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    CashBookParams params_;
    std::unique_ptr<CashBookReport> report_;
    CashBookModel *model_;
};

void registerCashBookWindows(core::FormRegistry &registry);

}  // namespace ledger
