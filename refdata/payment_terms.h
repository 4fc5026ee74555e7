// Payment terms (Mter.db): the description of their card, the kinds and the
// export "TERM".
#pragma once

#include "core/dictionary/dictionary_card_model.h"
#include "core/dictionary/list_export.h"

#include <QChar>

namespace refdata {

core::DictionaryDescription paymentTermsDescription();

// A term code as stored: upper case, blanks around it dropped.
QString paymentTermCode(const QString &typed);
// The kind a stored Tipas stands for: 'N' normal, 'K' cash, 'L' charity, and
// 'G' return for any other value (an empty one too).
QChar paymentTermKind(const QString &tipas);
// "Normalus", "Kasa", "Grąžinimas" or "Labdara".
QString paymentTermKindCaption(QChar kind);

QList<core::ListExportColumn> paymentTermsExportColumns();
core::ListRowSource paymentTermsExportRows(const QString &folder);
QString ExportPaymentTerms(const QString &folder, const QString &sheetName);

}  // namespace refdata
