// The internal movement window TVidinis ("Vidinis", an MDI child): header
// edits, the line pages at cost, at sale price, the accounts, the physical
// quantities and the lines by article over MovementModel, the buttons and
// the record commands of the main window's toolbar.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "stock/ui/buffer_grid.h"
#include "stock/movement_model.h"
#include "core/ui/widgets_forward.h"

#include <QWidget>

#include <array>

namespace stock {

class BufferGridModel;
class BufferGridView;

inline constexpr char kMovementWindowClass[] = "TVidinis";

class TVidinis : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
    Q_OBJECT
public:
    explicit TVidinis(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TVidinis() override;

    MovementModel &model() { return model_; }

    QLineEdit *Edit1 = nullptr;  // "&Nr."
    QLineEdit *Edit2 = nullptr;  // "&Data"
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
    QCheckBox *Box1 = nullptr;
    QTabWidget *Pages = nullptr;
    std::array<BufferGridView *, 5> Grids{};  // cost, sale, accounts, physical, article
    QLabel *TotalLabel = nullptr, *QuantityLabel = nullptr;
    QPushButton *SBtn1 = nullptr, *SBtn2 = nullptr, *SBtn3 = nullptr, *SBtn4 = nullptr, *SaveButton = nullptr;
    QPushButton *DelBtn = nullptr, *WaybillButton = nullptr, *TransferAllButton = nullptr;
    QPushButton *ExportButton = nullptr, *FormsButton = nullptr, *ImportButton = nullptr;

    void Uzrasyti();
    void Nforma(bool copy);
    void Nutr();
    void Pasalinti();
    void Spausdinti();
    void showModel();

    void recordOk() override { Uzrasyti(); }
    void recordNew() override { Nforma(false); }
    void recordCopy() override { Nforma(true); }
    void recordDelete() override { Pasalinti(); }
    void recordPrint() override { Spausdinti(); }
    void recordPrevious() override;
    void recordNext() override;
    void recordCancel() override { Nutr(); }
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("Vidinis"); }
    void reopen(const core::OpenRequest &request) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void applyRequest(const core::OpenRequest &request);
    void pullHeader();
    void headerExit(QLineEdit *edit);
    void refresh();
    void updateToolbar();
    bool gridKey(BufferGridView *grid, QKeyEvent *key);
    void moveTo(MovementModel::Move m);
    void openChooser(const QString &className, int row, bool lotMode);
    QString goodsName(int code, bool unit);

    MovementModel model_;
    std::array<BufferGridModel *, 5> models_{};
    QList<MovementLine> lines_;
    QList<MovementAccountRow> accounts_;
    GoodsNames goods_{[this] { return model_.dataFolder(); }};
    bool showing_ = false;
    bool closing_ = false;
    bool orderShown_ = false;
};

void registerMovementWindow(core::FormRegistry &registry);

}  // namespace stock
