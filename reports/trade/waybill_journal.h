// The waybill journal: the consignment waybills (vaztar1) of a period, one
// line each, filtered by confirmation, client, driver and the department of
// the sales invoice behind the waybill, grouped by client or driver with
// subtotals. Window-free: parameters, computation, rows as values, the one
// formatting of a cell, the workbook and the printed form of type 71.
#pragma once

#include "core/work_progress.h"
#include "printforms/container.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace trade {

inline constexpr char kWaybillCaption[] = "Krovinio važtaraščių žurnalas";
inline constexpr char kWaybillQueryClass[] = "TfVaztarZurnalUzkl";
inline constexpr char kWaybillReportClass[] = "TfVaztarZurnal";
inline constexpr int kWaybillHelpContext = 33070;
inline constexpr int kWaybillFormType = 71;

struct WaybillJournalParams {
    QString dataFolder;
    QString periodText, dateFrom, dateTo;  // yyyy.mm.dd
    int choice = 0;                        // 0 "Tik patvirtinti", 1 "Nepatvirtinti", 2 "Visi"
    QString grouping;                      // "", "Klientas", "Vairuotojas"
    bool byNumber = false;                 // "Rūšiavimas" "Numeris" (else "Data")
    QString client, driver, department;    // the edits as typed
};

// A line of the grid (columns 0 date, 1 number, 2 client, 3 name, 4 weight, 5 amount).
struct WaybillRow {
    enum Kind { Empty, Waybill, Heading, GroupTotal, Total };
    Kind kind = Empty;
    QString date, number, client, name;
    std::optional<double> weight, amount;
    // A waybill's own source document and cargo text (the printed form's).
    int dtipas = -1;
    std::optional<int> documentNr;
    QString tekstas;
};

struct WaybillJournalResult : printforms::PrintSource {
    QString dataFolder;
    QString dateFrom, dateTo;
    QString caption;
    QString labelLaikotarpis, labelKlientas, labelVairuot, labelPadalinys, labelVisoSk;
    // The department filter: one code fills the printed form's department.
    bool departmentSet = false;
    int departmentFrom = 0, departmentTo = 32760;
    int weightDecimals = 2, quantityDecimals = 2;
    std::vector<WaybillRow> rows;  // every grid line below the titles
    double totalWeight = 0, totalAmount = 0;
    int count = 0;
    bool cancelled = false;
};

QStringList waybillGroupings();
QStringList waybillTitles();
// A cell as the grid, printout, workbook and printed form read it, padded as the journal pads it.
QString waybillCell(const WaybillJournalResult &r, const WaybillRow &row, int column);

// Builds the journal. Cancelled, it keeps the lines so far without totals and count.
WaybillJournalResult BuildWaybillJournal(const WaybillJournalParams &p, core::WorkProgress *progress = nullptr);

// StartExcel "Fakturos", the sheet, FinishExcel "VAZTARZUR"; the file written, empty when none.
QString ExportWaybillJournalToExcel(const WaybillJournalResult &r, const QString &companyHeading);

// The printed form of type 71: the journal's lines with the client's
// variables, the goods quantity and the delivery address of each waybill.
class TVaztarZurContainer : public printforms::Container {
public:
    TVaztarZurContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// The container and the variables menus of TfDok_VaztarZur.
void registerWaybillContainer();

}  // namespace trade
