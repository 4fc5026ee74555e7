// The forming windows of the cards that come from no purchase:
// TfrmTurtas1 "IT kortelių formavimas" (cards formed by hand) and
// TfrmLikuciai "IT kortelių formavimas iš likučių" (opening balances). One
// card at a time in number order, new cards and copies, the search panel,
// navigation that saves with its archive row, numbering by class.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "fixedassets/card_model.h"
#include "core/ui/widgets_forward.h"

#include <QWidget>

#include <memory>

namespace fixedassets {

class CardFields;

class OwnCardsWindow : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
    Q_OBJECT
public:
    enum class Kind { Hand, Balances };
    OwnCardsWindow(Kind kind, const QString &folder, const FixedAssetSettings &settings, QWidget *parent = nullptr);
    ~OwnCardsWindow() override;

    Kind kind() const { return kind_; }
    CardModel &card() { return *card_; }
    CardFields *fields() const { return fields_; }
    QFrame *searchPanel() const { return panel_; }
    QLineEdit *searchEdit() const { return search_; }
    QPushButton *searchButton() const { return openSearch_; }

    // "Naujas": the shown card saved first, then a new card with the defaults.
    void NewCard();
    // "Kopija": a copy of the shown card numbered "Keisti!".
    void CopyCard();
    void moveTo(CardModel::Move where);
    // sbS: the first card, then the card of the typed number when there is one.
    void searchNow();
    // Makes the card current when it is one of this window's cards.
    void showRequestedCard(const QString &invNr);

    void recordOk() override;
    void recordNew() override { NewCard(); }
    void recordCopy() override { CopyCard(); }
    void recordDelete() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override;
    // A later open: the card asked for, or a new card.
    void reopen(const core::OpenRequest &request) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool saveCard();
    void showCard();
    void fieldExited(const QString &field);
    void updateToolbar();

    Kind kind_;
    std::unique_ptr<CardModel> card_;
    CardFields *fields_ = nullptr;
    QFrame *panel_ = nullptr;
    QLineEdit *search_ = nullptr;
    QPushButton *openSearch_ = nullptr;
    bool newCard_ = false;  // set by "Naujas": the number typed is checked
};

void registerOwnCardsWindows(core::FormRegistry &registry);

}  // namespace fixedassets
