// TfPagalba "fPagalba": saves the lines of an open sales invoice, purchase
// invoice or write-off window to a file in the work folder and loads them
// back (core/line_files.h). The record toolbar does nothing while it is
// active.
#pragma once

#include "core/ui/record_toolbar.h"

#include <QWidget>

class QPushButton;

namespace core {

class TfPagalba : public QWidget, public RecordWindow {
public:
    explicit TfPagalba(QWidget *parent = nullptr);

    std::array<bool, RecordActionCount> offeredActions() const override;
    ToolbarState toolbarState() const override { return ToolbarState{}; }

    void SpeedButton1Click();  // load the sales lines
    void SpeedButton2Click();  // save the sales lines
    void SpeedButton3Click();  // save the purchase lines
    void SpeedButton4Click();  // load the purchase lines
    void SpeedButton5Click();  // save the write-off lines
    void SpeedButton6Click();  // load the write-off lines

    QPushButton *SpeedButton1 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QPushButton *SpeedButton4 = nullptr;
    QPushButton *SpeedButton5 = nullptr;
    QPushButton *SpeedButton6 = nullptr;
};

// Registers TfPagalba with the window registry (a new window per command).
void registerLineFilesWindow();

}  // namespace core
