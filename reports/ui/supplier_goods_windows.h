// The windows of the supplier goods sold: the query window, which opens the
// report at cost or at the sales price on every "Gerai", and the two report
// windows over the result they built (grid, totals, printout, workbook, CSV).
#pragma once

#include "core/open_request.h"
#include "reports/ui/trade_report_frame.h"
#include "reports/trade/supplier_goods.h"

#include <functional>

class QTableView;

namespace trade {

struct SupplierGoodsRequest : core::OpenPayload {
    SupplierGoodsParams params;
};

inline constexpr char kSupplierGoodsQueryClass[] = "TfTiekPardPrekesUzkl";
inline constexpr char kSupplierGoodsCostClass[] = "TfTiekPardPrekes";
inline constexpr char kSupplierGoodsPriceClass[] = "TfTiekPardPrekPardKaina";

class TfTiekPardPrekesUzkl : public TradeQueryWindow {
    Q_OBJECT
public:
    explicit TfTiekPardPrekesUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfTiekPardPrekesUzkl() override;

    QLineEdit *LaikotarpisEdit, *TiekejasEdit, *KategTiekEdit, *PrekeEdit, *GrupeEdit, *PadalinysEdit, *PirkejasEdit,
        *KategorijaEdit, *AgentasEdit;
    QComboBox *ComboBoxGrupavimas;
    JournalRadioGroup *RadioGroupForma, *RadioGroup1;

    void recordOk() override;
    SupplierGoodsParams parameters();
    std::function<void(const SupplierGoodsParams &)> reportOpener;
};

// What the two report windows share.
class SupplierGoodsWindow : public PrintedResultWindow {
    Q_OBJECT
public:
    ~SupplierGoodsWindow() override;

    const SupplierGoodsResult &result() const { return result_; }
    QLabel *LabelLaikotarpis, *LabelTiekejas, *LabelPreke, *LabelGrupe, *LabelPadalinys, *LabelPirkejas = nullptr;
    QLineEdit *Edit1, *Edit2 = nullptr;
    QPushButton *sbXLS, *SpeedButton3;
    QTableView *AtaskGrid;

    QString SpeedButton3Click();
    std::function<QString(const QString &start)> chooseFolder;

protected:
    SupplierGoodsWindow(const SupplierGoodsParams &params, QWidget *parent);

private:
    SupplierGoodsResult result_;
    ReportRowsModel *model_;
};

class TfTiekPardPrekes : public SupplierGoodsWindow {
    Q_OBJECT
public:
    explicit TfTiekPardPrekes(const SupplierGoodsParams &params, QWidget *parent = nullptr);
};

class TfTiekPardPrekPardKaina : public SupplierGoodsWindow {
    Q_OBJECT
public:
    explicit TfTiekPardPrekPardKaina(const SupplierGoodsParams &params, QWidget *parent = nullptr);
};

void printSupplierGoods(core::TextListPrinter &printer, const SupplierGoodsResult &r);

void registerSupplierGoodsWindows(core::FormRegistry &registry);

}  // namespace trade
