// TfrmAbout "Apie programą": the product line and version, the credits on
// Alt+I, and the two update buttons. This version contacts no server and
// starts no program: the buttons say how the program is brought up to date.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace core {

// The texts the update buttons show.
QString onlineUpdateUnavailableText();
QString remoteSupportUnavailableText();
QString networkUpdateUnavailableText();
// The memo's lines when the window shows, and after Alt+I.
QStringList aboutMemoLines();
QStringList aboutCreditLines();

class TfrmAbout : public QWidget, public RecordWindow {
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    // The record toolbar does nothing while the window is active.
    std::array<bool, RecordActionCount> offeredActions() const override;
    ToolbarState toolbarState() const override { return ToolbarState{}; }

    void FormShow();
    void OKButtonClick();
    // "Atnaujinimas internetu": the update, or with item 1 or 2 of
    // "Prisijungimas" the remote-support tool.
    void btnAtnaujintiInternetuClick();
    void DownloadAndStartTool(int tool);
    void btnAtnaujintiTinkluClick();
    // Alt+I.
    void ShowCredits();

    QLabel *Image1 = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblTitleShadow = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *OKButton = nullptr;
    QLabel *lblPrisijungimas = nullptr;
    QComboBox *cbPrisijungimas = nullptr;
    QPushButton *btnAtnaujintiInternetu = nullptr;
    QPushButton *btnAtnaujintiTinklu = nullptr;
};

// Registers TfrmAbout with the window registry.
void registerAboutWindow();

}  // namespace core
