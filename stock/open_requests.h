// What the windows of the stock subsystem are handed beside the shared values
// of core::OpenRequest (core/open_request.h).
#pragma once

#include "core/open_request.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

namespace stock {

struct StocktakingHandover;

// The lot chooser's choice (cost 0: none) and the sale-price chooser's, handed
// back to the window that opened them (its PickTarget) for its current line.
// A window whose own values carry more derives from it.
struct ChosenValues : core::OpenPayload {
    double ChosenLotCost = 0;
    QString ChosenLotText;
    int ChosenLotTextNumber = 0;
    // The quantity typed at "Nurašyti:" (0: none) and the chosen row's balance.
    double ChosenLotQuantity = 0;
    double ChosenLotBalance = 0;
    bool SalePriceChosen = false;
    double ChosenSalePrice = 0;
};

// The lot chooser TfPasKain is opened with DocumentToOpen = the goods code,
// RecordKey = the department, RequestedWindowKind 1 for lots by date and
// price ("Nurašyti:" shown) or 0 for balances by date, and PickTarget = the
// window that takes the choice. The sale-price chooser TPoFPasir with
// DocumentToOpen = the goods code and PickTarget.
inline constexpr char kLotChooserClass[] = "TfPasKain";
inline constexpr char kSalePriceChooserClass[] = "TPoFPasir";

// The consignment waybill card TfVaztarastis is opened for a source document
// with RequestedWindowKind = its kind (0 sales invoice, 1 internal movement,
// 2 purchase return, 3 stock write-off) and DocumentToOpen = its number. A
// document window that is open hands this too: its header and lines as they
// stand, saved or not, which the card shows instead of the saved ones.
struct WaybillLineSnapshot {
    int Kodas = 0;
    double Kiekis = 0, Kaina = 0, Suma = 0;  // a sales invoice's in the base currency
    int Pvm = 0;
    double Proc = 0;
    // A sales invoice's own weights; otherwise the goods item's are taken.
    bool weightsGiven = false;
    double Netto1 = 0, Netto2 = 0, Brutto1 = 0, Brutto2 = 0;
    QString GaliojaIki, Pastaba, AkcizoKodas;
    double AkcizoTarifas = 0, AkcizoSuma = 0;
    bool Tara = false;
};
struct WaybillRequest : core::OpenPayload {
    QString date;
    int receiver = 0;  // buyer or supplier; a department for kinds 1 and 3
    QString receiverName;
    // A sales invoice's page "Važtaraštis" and "Kita".
    QString driver, cargoText, loading, unloading;
    double exciseTotal = 0;
    int buyerDepartment = 0;
    int carrierItem = 0;  // 0 the company, 1 the receiver, 2 another client
    std::vector<WaybillLineSnapshot> lines;
};
inline constexpr char kWaybillCardClass[] = "TfVaztarastis";

// The stocktaking act TfAtsargInventAktas is opened with the rows and
// figures of the balances-at-cost window it is formed from.
struct StocktakingActRequest : core::OpenPayload {
    std::shared_ptr<const StocktakingHandover> handover;
};
inline constexpr char kStocktakingActClass[] = "TfAtsargInventAktas";

// The goods-list exports TfrmEmpirijaDOS and TfrmAsteraSamatos read the rows
// of an open stock balance report window: the balances at a date (source 1,
// TfrmAtsrgLik) or at detailed prices (source 2, TfrmAtsrgLkD). The window
// offers its goods rows in its own order, each with its raw quantity and its
// quantity and price in the texts the export writes, and its department range.
struct GoodsExportRow {
    int PrKodas = 0;
    double Kiekis = 0;
    QString KiekisText, KainaText;
};
struct GoodsExportRows {
    int source = 1;
    QString dataFolder;
    int departmentFrom = -1, departmentTo = 32600;
    std::vector<GoodsExportRow> rows;
};
// A report window that offers its rows (the exports call it when the list is
// built, so a report closed meanwhile is no longer read).
class GoodsExportSource {
public:
    virtual ~GoodsExportSource() = default;
    virtual int goodsExportSource() const = 0;
    virtual GoodsExportRows goodsExportRows() const = 0;
};
// Opened from a report window's export list with that window; from the
// exchange hub without one (the export then takes the last active report
// window of its source). The mode text "1"/"2" gives the hub's source.
struct GoodsExportRequest : core::OpenPayload {
    int source = 1;
    QPointer<QObject> report;
};
inline constexpr char kEmpirijaExportClass[] = "TfrmEmpirijaDOS";
inline constexpr char kAsteraExportClass[] = "TfrmAsteraSamatos";

}  // namespace stock
