// TfPardFaktPertvirt ("Atsargų koregavimas"): the two period edits and eight
// buttons over stock::StockCorrection; opened by "T" of the program settings.
#pragma once

#include "stock/stock_correction.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>

namespace stock {

class TfPardFaktPertvirt : public QWidget {
    Q_OBJECT
public:
    explicit TfPardFaktPertvirt(QWidget *parent = nullptr);

    QLineEdit *Edit2 = nullptr;  // the un-confirm period
    QLineEdit *Edit1 = nullptr;  // the re-confirm period
    QPushButton *SpeedButton[9] = {};  // 1..8 as their names

    // The rebuild of "Perskaičiuoti atsargų likučius" (the command
    // "recalculateStockLots" by default).
    std::function<void()> rebuildLots;

    static void registerWindow(core::FormRegistry &registry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void normalize(QLineEdit *edit, CorrectionPeriod *period);
    void run(const std::function<void(StockCorrection &)> &command);
};

void registerStockCorrectionWindow(core::FormRegistry &registry);

}  // namespace stock
