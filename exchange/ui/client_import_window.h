// "Klientų importas" (TfImportKlient): the file, the first code to try,
// "Importuoti".
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>

namespace exchange {

// Imports clients from a chosen text file and keeps the code at which the next import goes on. The
// click methods are public, so an import can be run without the mouse.
class TfImportKlient : public ImportWindow {
    Q_OBJECT
public:
    TfImportKlient(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportKlient() override;

    QLineEdit *fileEdit() const { return EditFailas; }
    QLineEdit *codeEdit() const { return EditKodas; }
    QPushButton *importButton() const { return SpeedButton3; }

    void SpeedButton2Click();
    void SpeedButton3Click();

    QString recordFormName() const override { return QStringLiteral("TfImportKlient"); }

    // Set by the constructor, so replace it only afterwards. An empty answer or an unset function
    // leaves the file field unchanged.
    std::function<QString(const QString &start)> chooseFile;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;

    // Changed only by a run without refused lines; settingsChanges() reads it.
    int nextCode_ = -1;  // -1: not run
    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QLineEdit *EditKodas = nullptr;
    QPushButton *SpeedButton3 = nullptr;
};

void registerClientImportWindow(core::FormRegistry &registry);

}  // namespace exchange
