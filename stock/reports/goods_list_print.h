// Document type 15 "Prekių sąrašas": the container TUzsakPrekContainer
// (variables TfDok_UzsakPrek) filled from the window it is printed from, a
// goods list (source 0) or the sales at realisation prices (source 1);
// printed from the form list alone it fills the company slots only.
#pragma once

#include "printforms/container.h"

#include <QHash>
#include <QString>

namespace stock {

class GoodsList;
class RealisationPrices;

inline constexpr int kGoodsListPrintType = 15;

// Source 0: the list with its window's caption and criteria labels by slot
// (1 period, 105 to 118 the criteria, the orders' side and the form).
struct GoodsListPrint : printforms::PrintSource {
    const GoodsList *list = nullptr;
    QString caption;
    QHash<int, QString> labels;
};

// Source 1: the sales at realisation prices of a window.
struct RealisationPrint : printforms::PrintSource {
    const RealisationPrices *report = nullptr;
};

class TUzsakPrekContainer : public printforms::Container {
public:
    TUzsakPrekContainer();

    void KopijuotiPrekes(const GoodsListPrint &source);
    void KopijuotiPrekes2(const RealisationPrices &report);

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// Registers the container and its variable menus.
void registerGoodsListContainer();

}  // namespace stock
