// What the two operations imports (the estimate file, the workbook) share:
// the file with its browse button, the credit account, "Importuoti" and the
// error list.
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"
#include "documents/forward.h"
#include "platform/forward.h"

#include <functional>

class QGridLayout;

namespace exchange {

class OperationsImportWindow : public ImportWindow {
public:
    QLineEdit *fileEdit() const { return EditFailas; }
    QLineEdit *accountEdit() const { return EditSaskaita; }
    QPushButton *importButton() const { return ImportuotiButton; }
    QPlainTextEdit *errorList() const { return Memo1; }

    // The open-file dialog (tests replace it); empty cancels.
    std::function<QString(const QString &start)> chooseFile;

protected:
    using ImportWindow::ImportWindow;
    // The window's grid with the file (rows 0 and 1) and the credit
    // account (row 2).
    QGridLayout *fileAndAccountGrid();

    QString lastFolder_;
    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLineEdit *EditSaskaita = nullptr;
    QPushButton *ImportuotiButton = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
};

}  // namespace exchange
