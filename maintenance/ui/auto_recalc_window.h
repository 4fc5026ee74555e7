// TfAutoPerskaiciavim ("Automatinis likučių perskaičiavimas"): waits with a
// one-second timer for the start time and runs the ticked rebuilds once,
// over closing::AutoRecalc; its settings are read at opening and written at
// closing.
#pragma once

#include "maintenance/closing/auto_recalc.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>
#include <memory>

class QTimer;

namespace maintenance {

class TfAutoPerskaiciavim : public QWidget {
    Q_OBJECT
public:
    // Without jobs the real services run on the open database.
    explicit TfAutoPerskaiciavim(const QString &pdbPath, QWidget *parent = nullptr,
                                 std::unique_ptr<closing::AutoRecalc> run = nullptr);
    ~TfAutoPerskaiciavim() override;

    // The clock's tick at a given time (the timer passes the current one).
    void Timer1Timer(const QTime &now);
    closing::AutoRecalcSettings settings() const;

    QLineEdit *MaskEdit1 = nullptr;
    QCheckBox *CheckBox[5] = {};
    QPlainTextEdit *Memo1 = nullptr;
    QTimer *Timer1 = nullptr;

    static void registerWindow(core::FormRegistry &registry);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString pdbPath_;
    std::unique_ptr<core::WorkProgress> progress_;
    std::unique_ptr<closing::AutoRecalc> run_;
};

}  // namespace maintenance
