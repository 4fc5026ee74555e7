// TArxForm: the backup ("DuomKop") and restore ("DuomAtst") window over
// maintenance::BackupRestore. Its single action runs from "Gerai".
#pragma once

#include "core/open_request.h"
#include "core/ui/record_toolbar.h"
#include "maintenance/backup.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace maintenance {

class TArxForm : public QWidget, public core::RecordWindow, public BackupView {
    Q_OBJECT
public:
    TArxForm(const core::OpenRequest &request, const BackupRestore::Setup &setup, QWidget *parent = nullptr);
    ~TArxForm() override;

    // False when the window could not start (it was told to close).
    bool created() const { return created_; }
    BackupRestore &model() { return model_; }

    void RunBackupOrRestore();
    void RadioGroup1Click(int index);
    void ListBox1Click();
    void bbSablonaiClick();

    // RecordWindow
    void recordOk() override { RunBackupOrRestore(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return formName_; }

    // BackupView
    void showState(const QString &text) override;
    void showGauge(int percent) override;
    void showInfo(bool visible) override;
    void processEvents() override;

    // The work at close after a restore (tests replace it).
    AfterRestoreSteps afterRestore;

    // Registers the window class with the program's window registry.
    static void registerWindow(core::FormRegistry &registry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showModel();
    void closeWindow();

    BackupRestore model_;
    QString formName_;
    bool created_ = false;
    bool syncing_ = false;
    QGroupBox *RadioGroup1_ = nullptr;
    QRadioButton *choices_[4] = {};
    QLabel *Label1_ = nullptr;
    QLineEdit *Edit1_ = nullptr;
    QListWidget *ListBox1_ = nullptr;
    QListWidget *lbFullArxName_ = nullptr;
    QListWidget *lbInfo_ = nullptr;
    QLabel *laCopyDirectory_ = nullptr;
    QLineEdit *edCopyDirectory_ = nullptr;
    QLabel *laINFO_ = nullptr;
    QProgressBar *Gauge1_ = nullptr;
    QPushButton *bbSablonai_ = nullptr;
};

}  // namespace maintenance
