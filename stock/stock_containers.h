// The print containers of the stock documents: type 13, the internal
// movement (TAtsVidContainer, filled from the open MovementModel), and type
// 14, the write-off act (filled from the open WriteOffModel: its lines, or
// its lot lines when the window shows the page "Pagal FIFO", and its account
// summary; or from the write-off report it is printed from), with their
// designer menus.
#pragma once

#include "printforms/container.h"
#include "printforms/forward.h"

namespace stock {

inline constexpr int kMovementDocumentType = 13;
inline constexpr int kWriteOffDocumentType = 14;

class TAtsVidContainer : public printforms::Container {
public:
    TAtsVidContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class StockWriteOffReport;
class WriteOffModel;

class TAtsNurContainer : public printforms::Container {
public:
    TAtsNurContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;

private:
    // The document's lines, or its lot lines when the window shows them,
    // and their totals.
    void KopijuotiPrekes(const WriteOffModel &m, printforms::VariableFillers &fill);
    // The debit and credit accounts of the account summary.
    void KopijuotiSaskaitas(const WriteOffModel &m);
    // The report's filters, its rows but the totals row, its totals.
    void KopijuotiPrekes2(const StockWriteOffReport &report);
};

// A sale price without and with VAT from the line's price, the VAT rate and
// whether the movement's prices are without VAT (VidinioPardKainaSuPVM 1):
// the computed side rounded to the sale-price decimals.
struct NetGross {
    double net = 0, gross = 0;
};
NetGross SalePriceWithVat(double price, double rate, bool pricesWithoutVat, int salePriceDecimals);

// Registers both containers and their variable menus.
void registerStockContainers();

}  // namespace stock
