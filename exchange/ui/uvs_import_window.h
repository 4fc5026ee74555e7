// "Pirkimo dokumentų importas iš "UVS Remote 97"" (TfrmUVSRemote97Pi, hub
// import item 3): "Pasirinkti failą" chooses the file and imports it (a
// cancelled choice imports nothing); the file's lines are shown, and lines of
// the list may be removed or cleared (the file stays as it is).
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>

namespace exchange {

class TfrmUVSRemote97Pi : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfrmUVSRemote97Pi(QWidget *parent = nullptr);
    ~TfrmUVSRemote97Pi() override;
    core::ToolbarState toolbarState() const override { return {}; }
    std::array<bool, core::RecordActionCount> offeredActions() const override { return {}; }
    QString recordFormName() const override { return QStringLiteral("frmUVSRemote97Pi"); }

    QLabel *Label6 = nullptr, *Label7 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QPushButton *BitBtn11 = nullptr, *BitBtn9 = nullptr, *Button2 = nullptr, *Button1 = nullptr;
    QListWidget *lbExp = nullptr;

    void BitBtn11Click();
    void BitBtn9Click();
    // The folder-and-file dialog (tests replace it): the chosen file's full path, empty when cancelled.
    std::function<QString(const QString &folder, const QString &fileName)> chooseFile;

private:
    QString folder_;
};

void registerUvsImportWindow(core::FormRegistry &registry);

}  // namespace exchange
