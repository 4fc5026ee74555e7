// TFUzsakImp "Užsakymų importas iš interneto": a modal window with the pasted
// order lines and "Importuoti" over contracts::ImportPastedOrders.
#pragma once

#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QDialog>

namespace contracts {

class TFUzsakImp : public QDialog {
    Q_OBJECT
public:
    explicit TFUzsakImp(QWidget *parent = nullptr);

    QPlainTextEdit *memo() const { return memo_; }
    QPushButton *importButton() const { return button_; }

    // "Importuoti": the short lines dropped from the text box, the orders
    // written, what was imported and refused shown; the window closes after
    // a run that wrote or refused orders and stays open when a line does not
    // convert.
    void BitBtn1Click();

private:
    QPlainTextEdit *memo_;
    QPushButton *button_;
};

void registerOrderImportWindow(core::FormRegistry &registry);

}  // namespace contracts
