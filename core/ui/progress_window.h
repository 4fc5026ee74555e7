// The progress window of long work: one window per pass, a label, a gauge and
// "Nutraukti", which sets CancelRequested. Callers test the flag after every
// step; only the next StartProgress clears it.
#pragma once

#include "core/ui/widgets_forward.h"

#include <QProgressBar>
#include <QWidget>

class QCloseEvent;

namespace core {

extern bool CancelRequested;

// A blue gauge whose percentage stays readable: white over the filled part,
// black over the rest.
class GaugeBar : public QProgressBar {
public:
    explicit GaugeBar(QWidget *parent = nullptr);

    static QColor fillColor();

protected:
    void paintEvent(QPaintEvent *e) override;
};

class TfrmProcess : public QWidget {
public:
    explicit TfrmProcess(QWidget *parent = nullptr);

    QFrame *Panel1;
    QLabel *Label1;
    QToolButton *SpeedButton1;
    QProgressBar *G;

    void SpeedButton1Click();

protected:
    // A close asked of the window (the window manager's close key) is
    // "Nutraukti": the window stays, keeping the program's commands waiting,
    // until the work ends and closes it.
    void closeEvent(QCloseEvent *e) override;
};

// Clears CancelRequested and shows a new progress window with `caption`, the
// gauge from 0 to `maximum`. The window is modal to the main window: the
// program's other commands wait until the work ends.
void StartProgress(const QString &caption, int maximum);
// Label and gauge; does not process window messages.
void StepProgress(const QString &text, int position);
// Gauge at the current record number of a walk (cursor recNo()); processes
// pending window messages so that a click on "Nutraukti" is seen.
void StepProgressByRecord(qint64 recordNumber);
// Frees the window; nothing when none is open.
void CloseProgress();
// The open progress window, or null.
TfrmProcess *progressWindow();

}  // namespace core
