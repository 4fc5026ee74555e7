// The window of the ledger operation card TOperpForma: the header edits, the
// line grid PDBGrid and the buttons over OperationCardModel, which does the
// work. Opened by an OpenRequest carrying the operation or "new".
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "ledger/operation_card.h"
#include "core/ui/widgets_forward.h"

#include <QWidget>

namespace ledger {

class OperationLinesTable;

class TOperpForma : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
    Q_OBJECT
public:
    explicit TOperpForma(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TOperpForma() override;

    OperationCardModel &model() { return model_; }

    QLineEdit *Edit1 = nullptr;  // Skirtumas
    QLineEdit *Edit2 = nullptr;  // Iš viso
    QLineEdit *Edit3 = nullptr;  // Numeris
    QLineEdit *Edit4 = nullptr;  // Data
    QLineEdit *Edit5 = nullptr;  // Dok.nr.
    QLineEdit *Edit6 = nullptr;  // Registr.data
    QLineEdit *Edit7 = nullptr;  // Komentaras
    QLineEdit *PadalinysEdit = nullptr;
    QLabel *PadalinysLabel = nullptr;
    QCheckBox *Box1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QTableView *PDBGrid = nullptr;
    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr,
                *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton6 = nullptr;
    QPushButton *DelBtn = nullptr;

    // Uzrasyti: true when saved or there was nothing to save.
    bool Uzrasyti();
    void Nforma(bool copy);
    void DelBtnClick();
    void SpeedButton6Click();
    // Shows the model in the controls.
    void showModel();

    void recordOk() override { Uzrasyti(); }
    void recordNew() override { Nforma(false); }
    void recordCopy() override { Nforma(true); }
    void recordCancel() override;
    void recordDelete() override { Pasalinti(); }
    // Deletes the shown operation and shows the one the book then stands on.
    void Pasalinti();
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QString::fromLatin1(kOperationCardFormName); }
    void reopen(const core::OpenRequest &request) override;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void applyRequest(const core::OpenRequest &request);
    void moveTo(OperationCardModel::Move m);
    void updateState();
    void gridCellLeft(int row, int column);
    void gridKeyReleased(QKeyEvent *k);
    void gridEnter();
    void goToCell(int row, int column);
    // The field or line cell of the code the last save refused.
    void focusRefusedCode();

    OperationCardModel model_;
    OperationLinesTable *lines_ = nullptr;
    bool showing_ = false;
    bool skipExit_ = false;
    bool returnPressedInGrid_ = false;  // the Enter being released was pressed in the grid
    bool discardOnClose_ = false;
};

// Registers TOperpForma with the window registry.
void registerOperationCardWindow(core::FormRegistry &registry);

}  // namespace ledger
