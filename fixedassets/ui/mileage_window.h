// TfrmITRida "Ridos reikšmės": the kilometres of the mileage cards per period.
#pragma once

#include "core/ui/record_toolbar.h"
#include "fixedassets/list_print.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace fixedassets {

// Forward declarations are enough here, since the header holds these two classes by pointer only.
class CardDetailRows;
class DetailGridView;

class TfrmITRida : public QWidget, public core::RecordWindow, public MileagePrintSource {
    Q_OBJECT
public:
    explicit TfrmITRida(const QString &folder, QWidget *parent = nullptr);
    ~TfrmITRida() override;

    QSpinBox *yearControl() const { return year_; }
    QComboBox *monthControl() const { return month_; }
    QTableView *cardGrid() const { return cards_; }
    DetailGridView *mileageGrid() const { return mileage_; }
    // The chosen year and month as "2024.03", the text stored in new mileage rows.
    QString period() const;
    // Number of the selected card, empty when none is selected.
    QString currentCard() const;

    // The printed rows (type 62): each mileage card with the km of its first
    // row in period order.
    QList<Row> mileageRows() const override;
    QString printedPeriod() const override;

    void recordOk() override;
    void recordDelete() override;
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmITRida"); }

private:
    // Moves the mileage grid to the selected card; does nothing if that card is already shown.
    void cardChanged();
    void updateToolbar();

    QString folder_;
    // The widgets and models below are created with this window as their Qt parent, which deletes
    // them; they must not be deleted here.
    QSpinBox *year_ = nullptr;
    QComboBox *month_ = nullptr;
    QTableView *cards_ = nullptr;
    // Filled once in the constructor; both the card grid and the printout read it.
    core::GridModel *cardRows_ = nullptr;
    CardDetailRows *rows_ = nullptr;
    DetailGridView *mileage_ = nullptr;
    // Card whose rows are loaded, kept to recognise a repeated selection.
    QString shownCard_;
};

void registerMileageWindow(core::FormRegistry &registry);

}  // namespace fixedassets
