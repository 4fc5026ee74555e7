// TPoFAtnauj "Duomenų bazės atnaujinimas": the modal window of the database
// update. The update itself is DatabaseUpdate (maintenance/database_update.h);
// the window shows its log, current table, progress and elapsed time.
#pragma once

#include "maintenance/database_update.h"
#include "core/ui/widgets_forward.h"

#include <QDialog>

class QTimer;

namespace maintenance {

class TPoFAtnauj : public QDialog, public UpdateView {
    Q_OBJECT
public:
    TPoFAtnauj(const QString &dataFolder, QWidget *parent = nullptr);
    ~TPoFAtnauj() override;

    // Opened by the database open: the update starts as the window shows and
    // the window closes after a successful update.
    void setAutomaticMode(bool on) { automatic_ = on; }
    bool automaticMode() const { return automatic_; }

    void ButtonAtnaujintiClick();
    void ButtonNutrauktiClick();
    void Timer1Timer();

    DatabaseUpdate &update() { return update_; }
    DatabaseUpdate::Result lastResult() const { return result_; }

    // UpdateView
    void lineLogged(const LogLine &line) override;
    void currentTable(const QString &text) override;
    void currentCaption(const QString &text) override;
    void progress(int position, int maximum) override;
    void running(bool on) override;
    void processEvents() override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    DatabaseUpdate update_;
    DatabaseUpdate::Result result_ = DatabaseUpdate::Result::Refused;
    bool automatic_ = false;
    bool started_ = false;
    bool scrollStopped_ = false;
    int seconds_ = 0;
    QTextEdit *RichEdit = nullptr;
    QLabel *LabelAtnauj = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *LabelTrukme = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPushButton *ButtonAtnaujinti = nullptr;
    QPushButton *ButtonNutraukti = nullptr;
    QTimer *Timer1 = nullptr;
};

}  // namespace maintenance
