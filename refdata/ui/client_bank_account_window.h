// "TPoFPasBnk": the pick window of a client's bank account, made once and
// then shown and hidden by the client-bank-account picker.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/widgets_forward.h"

#include <QPointer>
#include <QWidget>

namespace refdata {

class TPoFPasBnk : public QWidget, public core::ReopenableWindow {
    Q_OBJECT
public:
    explicit TPoFPasBnk(QWidget *parent = nullptr);

    QTableWidget *grid() const { return grid_; }
    QLineEdit *mainAccountEdit() const { return main_; }
    // Shows the accounts of the client whose code is the request's RecordKey;
    // the choice goes to its PickTarget.
    void load(const core::OpenRequest &request);
    void reopen(const core::OpenRequest &request) override;
    // Enter or a double click: the row's account, or the main account when
    // its field has the focus, into the target; then the window hides.
    void choose();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QTableWidget *grid_ = nullptr;
    QLineEdit *main_ = nullptr;
    QPointer<QWidget> target_;
    bool mainHasFocus_ = false;
};

void registerClientBankAccountWindow(core::FormRegistry &registry);

}  // namespace refdata
