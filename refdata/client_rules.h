// Rules of the client, import and standing-payment dictionaries that need no
// table: the mail link, the code an imported client gets, the settings row a
// standing payment is copied to.
#pragma once

#include <QString>

#include <optional>

namespace refdata {

// "mailto:" with the client's addresses: the stored text may hold several,
// separated by ';' or ','; each is trimmed and percent-encoded, so a stored
// "?cc=", "&body=" or line break cannot add headers, and they are joined
// with ','. Empty parts are dropped.
QString ClientMailtoUrl(const QString &addresses);

// The code of a client imported from a workbook: the company code when it
// is a whole number that fits a client code (1 to 2147483647), otherwise
// the highest client code + 1 (an 11-digit personal code does not fit).
// Blanks around the company code are ignored.
qint64 ImportedClientCode(const QString &companyCode, qint64 highestClientCode);

// Standing payments (kind 1) own the param.db rows 110 to 299, standing
// receipts (kind 2) the rows 300 to 489.
struct ParamRowRange {
    int first;
    int last;
};
ParamRowRange StandingPaymentParamRows(int kind);

// The param.db row a new standing payment or receipt is copied to, given the
// highest row of its kind's range in use (none when the range is empty);
// none when the range is full.
std::optional<int> NewStandingPaymentParamRow(int kind, std::optional<int> highestUsedRow);

// The copy of a saved standing payment or receipt into param.db (when the
// database's VerNr/E1 is 1): the row of the kind's range whose Pav2 is the
// code gets the text (Pav1), account (Lauk1) and payment code (Lauk2); with
// none, a new row takes them. Runs inside the caller's transaction. False
// when the range is full and nothing was written.
struct StandingPaymentCopy {
    int kind = 1;
    QString code;
    QString text;
    QString account;
    QString paymentCode;
};
bool CopyStandingPaymentToParam(const QString &folder, const StandingPaymentCopy &payment);

}  // namespace refdata
