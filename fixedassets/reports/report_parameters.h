// What the fixed-asset report dialogs (TITDialogas, TdlgPeriodas and its pick
// list TfrmITAtskQr) leave for the report window they precede: the period,
// the typed code list as a bound condition (never SQL text), the chosen code,
// the form and the content. A report window copies the value once, at its
// creation, so two windows keep their own.
#pragma once

#include "core/text_helpers.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace fixedassets {

struct FixedAssetReportParameters {
    QString windowName;       // the report the dialog serves, e.g. "frmItAtBuv"
    bool accepted = false;    // "&Taip"; the menu creates the window only then
    QString periodText;       // "yyyy.mm.dd-yyyy.mm.dd", or the year and a period code
    core::SqlLines condition; // TITDialogas: the code list over the listing's field
    QVariant code;            // TdlgPeriodas: the chosen code (null: none)
    QString codeName;         // its name
    bool shortForm = false;   // " Forma " at "Trumpa"
    bool futurePeriod = false;  // "Ateinančio laikotarpio sąnaudos": state 9 kept
    int reportContent = 0;    // "Ataskaitos tipas" + 1 (0: none)
    QString codeField;        // "ItRusis" when the written-off report goes by asset kind
    QString reportDate;       // TFrmITDlg1: "yyyy.mm.dd"
    int listingType = 0;      // TFrmITDlg1: 0 plain, 1 by asset account, 2 by department
};

// The value the dialog shown last filled.
FixedAssetReportParameters &reportParameters();

// The listing dialog's kind of a report window: the code edit's label, its
// pick list (dictionary kind) and the field the codes are compared with;
// quoted fields hold texts, the others numbers. Null for a name it does not serve.
struct ListingDialogKind {
    const char *windowName;
    const char *label;  // empty: no code edit (future-period listing)
    int dictionaryKind;
    const char *field;
    bool quoted;
};
const ListingDialogKind *ListingDialogKindOf(const QString &windowName);

// The period text of TITDialogas as its two dates; false when it is no "from-to" of dates.
bool SplitListingPeriod(const QString &periodText, QString *from, QString *to);
// The period TITDialogas proposes when none is remembered: the year of today
// from its first day to today ("2026.01.01-2026.01.05").
QString DefaultListingPeriod(const QDate &today);

// "&Taip" of TITDialogas: the accepted parameters of the period and the
// typed code list (the balance-account listing tests the asset and the
// depreciation account: "(" the first " or " the second ")"). A list item
// that is no number for a numeric field refuses (false, the conversion
// message) before any query.
bool AcceptListingDialog(const QString &windowName, const QString &periodText, const QString &codeList,
                         bool futurePeriod, bool shortForm, FixedAssetReportParameters *out, QString *error);

// TdlgPeriodas' period combo: the twelve months, a separator, then
// "I ketvirtis", "II ketvirtis", "I pusmetis", "III ketvirtis", "IV ketvirtis",
// "II pusmetis", "Visi metai".
QStringList PeriodDialogItems();
// The period text of the year and the combo's item ("2005.03", "2005.K1",
// "2005.VM"); empty for the separator, which the dialog refuses with
// "Pasirinkite teisingą laikotarpį !".
QString PeriodDialogText(int year, int item);

// TdlgPeriodas' lookup of a typed code for its report (by asset kind when
// byKind): the code and its name, both empty when not found. A code that is
// no whole number throws core::ConvertError.
struct ReportCode {
    QVariant code;
    QString name;
};
ReportCode LookupReportCode(const QString &folder, const QString &windowName, bool byKind, const QString &typed);

// TfrmITAtskQr's list for a report: the codes the cards use with their names
// (by asset kind: every kind), in code order. Empty for a report it does not serve.
QList<ReportCode> ReportCodeChoices(const QString &folder, const QString &windowName, bool byKind);

}  // namespace fixedassets
