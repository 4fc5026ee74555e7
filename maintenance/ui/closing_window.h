// TfUzProc ("Laikotarpio uždarymas"): the closing date and options, the two
// questions, then closing::PeriodClosing with the families' captions lit in
// turn and the gauge; "Gerai" is its only toolbar button.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

namespace maintenance {

class TfUzProc : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfUzProc(const QString &pdbPath, QWidget *parent = nullptr);
    ~TfUzProc() override;

    // The closing run.
    void Gerai();
    bool running() const { return running_; }
    int PardKodas() const { return pardKodas_; }

    QLabel *Label1 = nullptr;  // the heading
    QLabel *Label2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QWidget *Panel1 = nullptr;
    QProgressBar *Gauge1 = nullptr;
    // The family caption lit now; empty when none.
    QString litCaption() const;

    void recordOk() override { Gerai(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("fUzProc"); }

    static void registerWindow(core::FormRegistry &registry);

private:
    class Progress;
    void light(const QString &caption);

    int pardKodas_ = 1;
    bool running_ = false;
    QList<QLabel *> captions_;
    std::unique_ptr<Progress> progress_;
};

}  // namespace maintenance
