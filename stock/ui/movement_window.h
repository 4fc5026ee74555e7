// The internal movement window TVidinis ("Vidinis", an MDI child): header
// edits, the line pages at cost, at sale price, the accounts, the physical
// quantities and the lines by article over MovementModel, the buttons and
// the record commands of the main window's toolbar.
#pragma once

#include "stock/movement_model.h"
#include "stock/ui/stock_document_window.h"
#include "core/ui/widgets_forward.h"

#include <array>

namespace stock {

inline constexpr char kMovementWindowClass[] = "TVidinis";

class TVidinis : public StockDocumentWindow {
    Q_OBJECT
public:
    explicit TVidinis(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TVidinis() override;

    MovementModel &model() { return model_; }

    QLineEdit *Edit3 = nullptr;  // "&Siuntėjas"
    QLabel *Label4 = nullptr;
    QLineEdit *Edit4 = nullptr;  // "&Gavėjas"
    QLabel *Label6 = nullptr;
    QLineEdit *Edit5 = nullptr;   // "&Komentaras"
    QLineEdit *Edit27 = nullptr;  // "Užsakymas"
    QLineEdit *EditPriezastis = nullptr;
    QLineEdit *EditAsmuo = nullptr;
    QLabel *LabelAsmuo = nullptr;
    std::array<QRadioButton *, 2> Kind{};
    QLineEdit *Edit7 = nullptr;  // "Klientas"
    QLabel *LabelKlientas = nullptr;
    QLabel *ClientLabel = nullptr;
    QTabWidget *Pages = nullptr;
    std::array<BufferGridView *, 5> Grids{};  // cost, sale, accounts, physical, article
    QLabel *TotalLabel = nullptr, *QuantityLabel = nullptr;
    QPushButton *SBtn1 = nullptr, *SBtn2 = nullptr, *SBtn3 = nullptr, *SBtn4 = nullptr, *SaveButton = nullptr;
    QPushButton *DelBtn = nullptr, *WaybillButton = nullptr, *TransferAllButton = nullptr;
    QPushButton *ExportButton = nullptr, *FormsButton = nullptr, *ImportButton = nullptr;

    void Nforma(bool copy);
    void Pasalinti();

    void recordNew() override { Nforma(false); }
    void recordCopy() override { Nforma(true); }
    void recordDelete() override { Pasalinti(); }
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("Vidinis"); }

protected:
    void applyRequest(const core::OpenRequest &request) override;
    void pullFields() override;
    void showFields() override;
    void refresh() override;
    bool headerKey(QLineEdit *e, QKeyEvent *k) override;
    bool headerLeft(QLineEdit *e) override;
    void headerEdited(QLineEdit *e) override;
    void print() override;
    void focusCode(const documents::CodePlace &at) override;

private:
    void build();
    bool gridKey(BufferGridView *grid, QKeyEvent *key);
    void openLineChooser(const QString &className, int row, bool lotMode);

    MovementModel model_;
    StockDocumentModel &document() override { return model_; }
    std::array<BufferGridModel *, 5> models_{};
    QList<MovementLine> lines_;
    QList<MovementAccountRow> accounts_;
    bool orderShown_ = false;
};

void registerMovementWindow(core::FormRegistry &registry);

}  // namespace stock
