// The banded printouts of the grouped write-off report: the detailed one (a
// line per write-off line), the short one (a line per combination of the sort
// fields, its columns placed from the level table) and the act, whose
// preparation writes the act table (`AtsNurV`, one per report window) in
// print order for the printed form and the workbook.
#pragma once

#include "printforms/banded_report.h"
#include "printforms/container.h"
#include "platform/forward.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace stock {

class GroupedWriteOffReport;

// A row of the act table. Poz: 0 goods line, 1 group heading, 2 group
// total, 3 grand total.
struct WriteOffActRow {
    QString PrKodas, Pavadinimas, Vienet;
    std::optional<double> PrKiekis, PrKaina, PrSuma;
    int Poz = 0;
};

struct WriteOffActOptions {
    bool totalText = false;  // "Spausdinti tekstą eilutėje "Iš viso""
    bool groupCode = false;  // "Spausdinti grupės kodą"
};

// The printouts read the report's rows and level table as they are now; the
// report may go before the printout.
printforms::BandedReport BuildWriteOffDetailPrintout(const GroupedWriteOffReport &report);
printforms::BandedReport BuildWriteOffShortPrintout(const GroupedWriteOffReport &report);
// With actRows, every preparation of the printout fills them anew in print
// order (the act's "Dokumentas" and "Excel"); without, it only prints.
printforms::BandedReport BuildWriteOffActPrintout(const GroupedWriteOffReport &report, const WriteOffActOptions &options,
                                                  std::shared_ptr<std::vector<WriteOffActRow>> actRows = nullptr);

// The act table of one report window in the work folder, replaced by each
// act prepared for a document or a workbook and dropped with the window.
class ReportWorkTable;
class WriteOffActTable : public printforms::PrintSource {
public:
    explicit WriteOffActTable(QString workFolder);
    ~WriteOffActTable() override;
    // The report window's period text (slot 101, cell C3).
    QString periodText;
    // Creates the table afresh (an earlier act's table is dropped) and writes
    // the rows in one transaction, quantities, prices and amounts rounded to
    // their formats.
    void CreateActTable(const std::vector<WriteOffActRow> &rows, int quantityDecimals, int priceDecimals);
    bool exists() const { return bool(table_); }
    QString name() const;
    // The rows in table order (none before the first act).
    std::vector<WriteOffActRow> rows() const;

private:
    QString folder_;
    std::unique_ptr<ReportWorkTable> table_;
};

// Type 82, "Nurašymo aktas (vart)": the company slots, 101 the period, a
// print row per act-table row (121 the running number of goods lines,
// 122-127 code, name, unit, quantity, price, amount by row kind). Without
// an act table: the company slots only.
inline constexpr int kWriteOffActType = 82;
class TAtsNurVartContainer : public printforms::Container {
public:
    TAtsNurVartContainer();
    void Kopijuoti(const printforms::PrintSource *source) override;
    void FillActRows(const WriteOffActTable &act);
};
void registerWriteOffActContainer();

// The act as workbook "AA" (sheet "AA", "Medžiagų nurašymo aktas"): the file
// written, empty when none was.
void writeWriteOffActSheet(excel::Sheet &sheet, const WriteOffActTable &act, const QString &heading,
                           int quantityDecimals, int priceDecimals);
QString ExportActToExcel(const WriteOffActTable &act, const QString &heading, int quantityDecimals,
                         int priceDecimals);

}  // namespace stock
