// The import controls of the sales invoice window's page "Kita": the
// R-Keeper period and its "Importuoti", the data collector's file, document
// number and "Importuoti". The work is sales/invoicefiles'.
#pragma once

class QFormLayout;

namespace sales {

class TPardavimas;

void AddInvoiceImportControls(TPardavimas &window, QFormLayout *page);

}  // namespace sales
