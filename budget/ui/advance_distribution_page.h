// The advance report window's page "Mokėjimų paskirstymas pagal išlaidų
// str.": the person's documents not covered by money per expense item,
// project and object, the amounts to push onto the person's payments
// ("Sulyginti" fills them), and "Paskirstyti mokėjimus" writing them.
#pragma once

#include <QWidget>

#include "budget/advance/distribution.h"
#include "core/ui/widgets_forward.h"

namespace budget {

class AdvanceReport;

class AdvanceDistributionPage : public QWidget {
public:
    AdvanceDistributionPage(AdvanceReport &report, QWidget *parent);

    // Builds the distribution again when it was never built or the report's
    // person, account or dates changed since.
    void bringUpToDate();
    const PaymentDistribution &distribution() const { return d_; }

    QLineEdit *EditNepaskirstyta = nullptr, *Edit1 = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *SBLygu = nullptr, *SpeedButton1 = nullptr;

private:
    void rebuild();
    void showRows(int currentRow = 0, int currentColumn = 4);
    void showToDistribute();
    void amountEdited(int row, int column);
    void keyEdited(int row, int column);
    void equalize();
    void distribute();

    AdvanceReport &report_;
    PaymentDistribution d_;
    bool built_ = false;
    bool showing_ = false;
};

void registerAdvanceDistributionPage();

}  // namespace budget
