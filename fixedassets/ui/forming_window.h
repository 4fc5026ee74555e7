// TfrmTurtas "IT kortelių formavimas iš pirkimų": the purchase lines, the
// series of cards formed from the chosen line, and its cards completed in
// the card fields.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "fixedassets/card_forming.h"
#include "core/ui/widgets_forward.h"

#include <QWidget>

#include <memory>

namespace fixedassets {

// Held only by pointer in this header, so a forward declaration is enough; code that calls into
// the fields has to include their own header.
class CardFields;

class TfrmTurtas : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
    Q_OBJECT
public:
    TfrmTurtas(const QString &folder, const FixedAssetSettings &settings, QWidget *parent = nullptr);
    ~TfrmTurtas() override;

    bool hasLines() const { return !lines_.isEmpty(); }
    // Dereferences the owning pointer without a check, so it may be called only while forming_ is
    // set. The reference is valid no longer than the window that owns the object.
    CardForming &forming() { return *forming_; }
    CardFields *fields() const { return fields_; }
    QTableWidget *lineGrid() const { return lineGrid_; }
    QTableWidget *cardGrid() const { return cardGrid_; }
    QLineEdit *startEdit() const { return start_; }
    QPushButton *seriesButton() const { return series_; }

    void selectLine(int row);
    void btnInvNrClick();
    void moveTo(CardModel::Move where);
    // Makes the card current when it is among the shown line's cards.
    void showRequestedCard(const QString &invNr);

    void recordOk() override;
    void recordDelete() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    // The form name carries no leading T, unlike the class: code that matches on it has to compare
    // with frmTurtas, not TfrmTurtas.
    QString recordFormName() const override { return QStringLiteral("frmTurtas"); }
    void reopen(const core::OpenRequest &request) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    const PurchaseLine *currentLine() const;
    void showCards();
    void showCard();
    bool saveCard();
    void updateToolbar();

    std::unique_ptr<CardForming> forming_;
    QList<PurchaseLine> lines_;
    // Plain pointers, null until they are given a widget; the accessors above hand them out
    // unchecked.
    QTableWidget *lineGrid_ = nullptr;
    QTableWidget *cardGrid_ = nullptr;
    QLineEdit *start_ = nullptr;
    QPushButton *series_ = nullptr;
    CardFields *fields_ = nullptr;
    // Kept in 64 bits, so a number above 2147483647, such as 3000000000, still fits.
    qint64 startNumber_ = 0;
    bool discardOnClose_ = false;
};

void registerFormingWindow(core::FormRegistry &registry);

}  // namespace fixedassets
