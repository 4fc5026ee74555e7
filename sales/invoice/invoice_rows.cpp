#include "sales/invoice/invoice_rows.h"
