// The payment-order window's selection as lists: the full and the short
// workbook ("ElPavedimai") and the printed forms of document type 87
// ("Elektroninių pavedimų sarašas"), all over every row as the work table
// holds it, marked or not.
#pragma once

#include "bank/orders/order_rows.h"
#include "printforms/container.h"
#include "platform/forward.h"

namespace bank {

inline constexpr int kOrderListType = 87;

// The window's values the lists and the print take.
struct OrderListHead {
    QString companyHeading;  // company name " - " code
    QString caption = QStringLiteral("Elektroniniai pavedimai");
    QString bankCode;        // "B/k"
    QString bankText;        // the chosen company bank
    QString account;         // "A/S"
    QString method;          // "Mok. būdas"
    QString period;          // "Laikotarpis"
};

void FillFullOrderList(excel::Sheet &sheet, const OrderListHead &head, const QList<OrderRow> &rows);
void FillShortOrderList(excel::Sheet &sheet, const OrderListHead &head, const QList<OrderRow> &rows);

// The amount in words in the base currency of valiuta.db: " eurai"/"ct" for
// EUR, " litai" for LTL, else the currency's sign.
QString BaseAmountInWords(const QString &dataFolder, double amount);

// What the print of type 87 reads from the open window.
struct OrderListSource : printforms::PrintSource {
    QString dataFolder;
    OrderListHead head;
    QList<OrderRow> rows;
};

class TElPavContainer : public printforms::Container {
public:
    TElPavContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// The container and the variables menus of type 87.
void registerOrderListPrinting();

}  // namespace bank
