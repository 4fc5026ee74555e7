/*
 * Builds the top rows that the operations import windows share and hands the grid back, so that
 * each window can add its own widgets from row 3 on.
 */
#include "exchange/ui/operations_import_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace exchange {

// Installs the grid as the window's layout, so call it once, before adding other layouts.
QGridLayout *OperationsImportWindow::fileAndAccountGrid() {
    auto *grid = new QGridLayout(this);
    grid->addWidget(namedLabel("Label14", "Importuojamų failų adresas"), 0, 0, 1, 3);
    EditFailas = filteredEdit("EditFailas");
    grid->addWidget(EditFailas, 1, 0, 1, 2);
    SpeedButton1 = browseButton("SpeedButton1");
    grid->addWidget(SpeedButton1, 1, 2);
    grid->addWidget(namedLabel("Label1", "Kredito sąskaita"), 2, 0);
    EditSaskaita = filteredEdit("EditSaskaita");
    grid->addWidget(EditSaskaita, 2, 1);
    return grid;
}

}  // namespace exchange
