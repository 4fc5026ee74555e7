// TfrmITElmKrt "IT elemento kortelė": one card with its history, value
// changes, repairs, mileage and earlier versions; the state panel; moves over
// all cards; the card printout. Opened by the register on a card
// (OpenRequest::RecordKey, the inventory number).
#pragma once

#include "core/ui/record_toolbar.h"
#include "fixedassets/card_model.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

namespace fixedassets {

class CardFields;

class TfrmITElmKrt : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfrmITElmKrt(const QString &folder, const FixedAssetSettings &settings, const QString &invNr,
                 QWidget *parent = nullptr);
    ~TfrmITElmKrt() override;

    CardModel &model() { return *model_; }
    CardFields *fields() const { return fields_; }
    QTabWidget *tabs() const { return tabs_; }
    QTableWidget *historyGrid() const { return history_; }
    QTableWidget *detailGrid(const char *table) const;
    QLabel *residualLabel() const { return residual_; }
    QLabel *totalLabel() const { return total_; }
    QWidget *statePanel() const { return statePanel_; }
    QListWidget *stateList() const { return states_; }
    QStackedWidget *statePages() const { return pages_; }
    QMenu *printMenu() const { return printMenu_; }

    // Saves a changed card ("Gerai"); false when refused.
    bool save();
    // The state panel ("Keisti IT kortelės stovį") and its choices.
    void showStatePanel();
    void chooseState(int code);
    void carryOut();       // "Įvykdyti nurašymą" / "Įvykdyti pardavimą"
    void cancelOperation(bool sale);  // "Atšaukti operaciją" / "Naikinti operaciją"
    void finishStatePanel();  // "Baigti"
    void moveTo(CardModel::Move where);

    void recordOk() override { save(); }
    void recordDelete() override;
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmITElmKrt"); }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void showCard();
    void fillDetails();
    void updateToolbar();

    std::unique_ptr<CardModel> model_;
    CardFields *fields_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    QTableWidget *history_ = nullptr;
    std::map<QString, QTableWidget *> details_;
    QLabel *residual_ = nullptr;
    QLabel *total_ = nullptr;
    QWidget *statePanel_ = nullptr;
    QListWidget *states_ = nullptr;
    QStackedWidget *pages_ = nullptr;
    QLineEdit *writeOffDate_ = nullptr;
    QLineEdit *saleDate_ = nullptr;
    QComboBox *writeOffReason_ = nullptr;
    QComboBox *saleReason_ = nullptr;
    QLabel *writeOffState_ = nullptr;
    QLabel *saleState_ = nullptr;
    QMenu *printMenu_ = nullptr;
    QVariant rememberedState_;
    QVariant rememberedReason_;
    bool filling_ = false;
};

void registerCardEditorWindow(core::FormRegistry &registry);

}  // namespace fixedassets
