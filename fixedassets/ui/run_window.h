// TfrmNsdSkaic "Nusidėvėjimas už": the cards one by one with their
// depreciation rows, the period, the run with its questions, the manual
// change of a card's last amount and the posted type-10 operations.
#pragma once

#include "core/ui/record_toolbar.h"
#include "fixedassets/card_model.h"
#include "fixedassets/depreciation_run.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

namespace fixedassets {

// A window over two helpers that it owns: model_ holds the current card and run_ checks and
// carries out calculations. The methods named after buttons are public, so they can be called
// without a click. The widgets are children of the window and are deleted with it.
class TfrmNsdSkaic : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfrmNsdSkaic(const QString &folder, const FixedAssetSettings &settings, QWidget *parent = nullptr);
    ~TfrmNsdSkaic() override;

    // Tells whether a card is loaded at the moment, which straight after construction means that
    // at least one exists.
    bool hasCards() const { return model_->hasCard(); }
    DepreciationRun &run() { return *run_; }
    CardModel &card() { return *model_; }
    QString period() const { return period_; }
    // The accessors from here on hand out the live widgets, not copies. Changing the year or the
    // month through them runs periodChanged, as a user's edit does.
    QSpinBox *yearControl() const { return year_; }
    QComboBox *monthControl() const { return month_; }
    QCheckBox *departments() const { return useDept_; }
    QCheckBox *balanceBox() const { return balanceBox_; }
    QPushButton *runButton() const { return runButton_; }
    QTableWidget *historyGrid() const { return history_; }
    QLineEdit *residualEdit() const { return residual_; }
    QTableWidget *operations() const { return operations_; }
    QTableWidget *operationLines() const { return lines_; }
    QLineEdit *amountEdit() const { return amount_; }
    QLineEdit *totalEdit() const { return total_; }
    QPushButton *changeButton() const { return change_; }
    QPushButton *writeChangeButton() const { return writeChange_; }
    QLineEdit *searchEdit() const { return searchEdit_; }

    // The period controls changed (seMetaiChange, cbMenuoChange).
    void periodChanged();
    void btnSkaicClick();
    void bbtnKeistiSumaClick();
    void bbtnIrasytiPakeitimusClick();
    void moveTo(CardModel::Move where);
    void showOperations();

    void recordOk() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmNsdSkaic"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Draws what model_ currently holds and does not load anything itself, so it must follow a
    // move or a load.
    void showCard();
    void showOperationLines();

    QString folder_;
    FixedAssetSettings settings_;
    std::unique_ptr<DepreciationRun> run_;
    std::unique_ptr<CardModel> model_;
    // Set by periodChanged; btnSkaicClick takes the period from here and does not read the
    // controls.
    QString period_;
    QTabWidget *tabs_ = nullptr;
    QSpinBox *year_ = nullptr;
    QComboBox *month_ = nullptr;
    QCheckBox *useDept_ = nullptr;
    QCheckBox *balanceBox_ = nullptr;  // " Likutis", read-only
    QPushButton *runButton_ = nullptr;
    // Value labels by card field name, plus lblSask0 to lblSask2 for the accounts.
    std::map<QString, QLabel *> values_;
    QTableWidget *history_ = nullptr;
    QLineEdit *residual_ = nullptr;
    QLineEdit *searchEdit_ = nullptr;
    QWidget *searchPanel_ = nullptr;
    QPushButton *change_ = nullptr;
    QLineEdit *amount_ = nullptr;
    QLineEdit *total_ = nullptr;
    QLabel *changedPeriod_ = nullptr;
    QPushButton *writeChange_ = nullptr;
    QTableWidget *operations_ = nullptr;
    QTableWidget *lines_ = nullptr;
    // True until the constructor has set the controls; periodChanged returns at once while it is.
    bool settingUp_ = true;
};

void registerRunWindow(core::FormRegistry &registry);

}  // namespace fixedassets
