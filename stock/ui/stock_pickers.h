// The stock-lot pickers: the goods in stock with their balances per
// department (TfPasirinkLikut) and the lot texts of one goods item
// (TfPasirinkPrTeksta). They are opened by class name through the frame's
// entries (core::PickStockBalanceOnKey, core::PickGoodsTextOnKey), which hand
// the target in the request's PickTarget and the department filter or the
// goods code in its RecordKey. A choice goes into a data-grid target.
#pragma once

#include "core/ui/form_registry.h"
#include "core/widgets/pickers.h"

#include <QString>

namespace stock {

class TfPasirinkLikut : public core::PickerWindowBase, public core::ReopenableWindow {
    Q_OBJECT
public:
    TfPasirinkLikut();
    void setDepartmentFilter(const QString &f) { departmentFilter_ = f.trimmed(); }
    void chooseCurrent() override;
    // Re-targets the window and lists the stock of the request's department
    // filter (RecordKey; empty for all).
    void reopen(const core::OpenRequest &request) override;
    core::LotSearch *search() const { return search_; }
    // The goods code and department of the last choice.
    QString pickedGoodsCode() const { return pickedCode_; }
    QString pickedGoodsDepartment() const { return pickedDepartment_; }

protected:
    void fill() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString departmentFilter_;
    core::LotSearch *search_ = nullptr;
    QString pickedCode_, pickedDepartment_;
};

class TfPasirinkPrTeksta : public core::PickerWindowBase, public core::ReopenableWindow {
    Q_OBJECT
public:
    TfPasirinkPrTeksta();
    void setGoodsCode(int code) { goodsCode_ = code; }
    void chooseCurrent() override;
    // Re-targets the window and lists the lots of the goods code in RecordKey.
    void reopen(const core::OpenRequest &request) override;
    // The lot text of the last choice.
    QString pickedGoodsText() const { return pickedText_; }

protected:
    void fill() override;

private:
    int goodsCode_ = 0;
    QString pickedText_;
};

// The windows, created on first use; freed by destroyStockPickers() or at
// the program's end.
TfPasirinkLikut &stockPicker();
TfPasirinkPrTeksta &goodsTextPicker();
void destroyStockPickers();

// The goods picker by groups for a goods-code cell of a stock document:
// only the stocked groups (Poz "S") are listed, since only their goods have
// lots to write off or move.
void pickStockedGoods(QWidget *target);

// Registers both by class name ("F": one window each).
void registerStockPickers(core::FormRegistry &registry);

}  // namespace stock
