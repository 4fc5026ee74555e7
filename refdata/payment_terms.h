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
// The kind a stored Tipas is read as (core::PaymentTermTypes' reading): 'K'
// cash, 'G' return, 'L' charity, and 'N' normal for "N" and any other value
// (an empty one too), which every reader takes as a normal term.
QChar paymentTermKind(const QString &tipas);
// The Tipas a save writes: one of the four kinds as the rule reads it, in
// upper case; any other value (none too) kept as stored.
QVariant storedPaymentTermType(const QVariant &tipas);
// "Normalus", "Kasa", "Grąžinimas" or "Labdara".
QString paymentTermKindCaption(QChar kind);

QList<core::ListExportColumn> paymentTermsExportColumns();
core::ListRowSource paymentTermsExportRows(const QString &folder);
QString ExportPaymentTerms(const QString &folder, const QString &sheetName);

}  // namespace refdata
