// "Programos parametrai": the two program options of Tarvel.ini, and the
// repair buttons of document data.
#pragma once

#include "core/ui/widgets_forward.h"
#include "platform/forward.h"

#include <QWidget>
#include <memory>

namespace core {

class TPoFProgramosParam : public QWidget {
    Q_OBJECT
public:
    explicit TPoFProgramosParam(QWidget *parent = nullptr);
    ~TPoFProgramosParam() override;

    QCheckBox *CheckBoxPaskutine = nullptr;
    QCheckBox *CheckBoxOneInstance = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;

    bool changed() const { return changed_; }

    void RadioGroupClick();
    // Asks to save a change; returns after the file is written or left.
    void FormClose();
    void SpeedButton4Click();
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    std::unique_ptr<ini::IniFile> ini_;
    bool changed_ = false;
    bool closed_ = false;
};

}  // namespace core
