// Standing payments (kind 1) and standing receipts (kind 2) of pastmok.db:
// one description per kind over the shared table, the copy into param.db
// that a save makes when the database asks for it, and the export "PASTMOK".
#pragma once

#include "core/dictionary/dictionary_card_model.h"

namespace refdata {

// "Pastovūs mokėjimai" for kind 1, "Pastovios įplaukos" for kind 2.
QString standingPaymentsCaption(int kind);

// The card of one kind: an empty code is message 6, an account missing
// from the chart message 8 (an empty one too), a code the kind holds
// already "Nepavyko išsaugoti. Buvo pasikartojančių kodų.". With copyToParam
// the save also writes the row into param.db in its own transaction; when
// the kind's rows there are all taken, the user is told the copy is not
// written and the row is saved all the same.
core::DictionaryDescription standingPaymentsDescription(int kind, bool copyToParam);
// The same, with copyToParam from the open database's VerNr/E1 = 1.
core::DictionaryDescription standingPaymentsDescription(int kind);

// True when a save of the code can be copied into param.db: the code has its
// row there, or the kind's range has a free row.
bool standingPaymentCopyFits(const QString &folder, int kind, const QString &code);

// "Ataskaitą į EXCEL": sheet "Pastovus mokejimai", the company heading in
// A1, the caption in B2, the titles in row 3 and one row per code of the
// kind from row 4, every value as text; the workbook "PASTMOK". Returns the
// file written (empty when none was).
QString ExportStandingPayments(const QString &folder, int kind, const QString &caption);

}  // namespace refdata
