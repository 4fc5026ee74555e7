// TfrmSablonai ("Šablonai"): backup templates over maintenance::Templates.
#pragma once

#include "core/ui/record_toolbar.h"
#include "maintenance/templates.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace maintenance {

// The slots bear the names of the model's methods they call. They are public, so they can also be
// called without a click.
class TfrmSablonai : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfrmSablonai(const QString &pdbPath, QWidget *parent = nullptr);
    ~TfrmSablonai() override;

    // A change made through this reference appears on screen only after a slot that redraws, as
    // showLists is private.
    Templates &model() { return model_; }

    void Button1Click();
    void cbSablonaiChange(int index);
    void Button2Click();
    void lbFilesClick();
    // Called from eventFilter, not connected to a signal.
    void lbSablonasEnter();
    void btnSClick();
    void btnFClick();
    void Button3Click();
    void Button4Click();
    void Button6Click();
    void Button7Click();
    void Button5Click();

    // RecordWindow: every action off.
    std::array<bool, core::RecordActionCount> offeredActions() const override { return {}; }
    core::ToolbarState toolbarState() const override { return {}; }

    static void registerWindow(core::FormRegistry &registry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showLists();

    // Held by value, so unsaved state in it ends with the window.
    Templates model_;
    bool syncing_ = false;
    // The widgets are children of this window and Qt deletes them with it; the destructor has
    // nothing to free.
    QComboBox *cbSablonai_ = nullptr;
    QListWidget *lbSablonas_ = nullptr;
    QListWidget *lbFiles_ = nullptr;
    QPushButton *btnS_ = nullptr;
    QPushButton *btnF_ = nullptr;
    QLineEdit *ebNaujas_ = nullptr;
    QProgressBar *pbP_ = nullptr;
};

}  // namespace maintenance
