// Small operations of the production windows, which the low-value-asset,
// fixed-asset and stock windows share: their messages, the stocked-goods
// look-ups, quantity formats, month codes, code names and the folders of
// their tables. Window free; the toolbar take-over of these windows is the
// frame's (core/ui/toolbar_take_over.h).
#pragma once

#include "platform/forward.h"

#include <QPointer>
#include <QString>

namespace db {
class Field;
}  // namespace db

class QObject;

namespace production {

// ---- messages
constexpr int kProductionMessageCount = 23;
// Production message n (1 to 23); empty for any other number. Message 3,
// "Tokio kodo nėra !!!", is also the name the goods look-ups give an unknown code.
QString ProductionMessage(int n);
// Why a header's department or responsible person is refused: an empty person
// edit (code 0) is named by its side ("Nenurodytas materialiai atsakingas
// asmuo: Pagamino"), any other code not found gives message 7 or 8.
QString HeaderCodeRefusal(bool department, bool issuing, int code);

// ---- texts and numbers
// The text without leading and trailing blanks (spaces and control characters).
QString TrimBlanks(const QString &text);
// "0." followed by one "0" per decimal: 3 gives "0.000", 0 gives "0.".
QString MakeDecimalFormat(int decimals);
// The quantity format of the production windows: MakeDecimalFormat of the
// company's quantity decimals, at most 10 characters.
QString productionQuantityFormat();
// The value formatted with the format and read back (the production windows'
// rounding of quantities and sums).
double RoundToFormat(double value, const QString &format);
// Rewrites the field (of a record being edited) with its own value formatted
// by the format, so the stored value keeps only the decimals shown; a blank
// field becomes 0.
void RoundFieldToFormat(db::Field field, const QString &format);
// Sets the field from the typed text, then rounds it to the production
// quantity format. A text that is not a number throws core::ConvertError
// (shown by the application's error handler) and leaves the field unchanged.
void SetQuantityFieldFromText(const QString &text, db::Field field);
// Sets result to the month's three-letter code ("JAN" ... "DEC"); any other
// month leaves result unchanged.
void MonthCode(int month, QString &result);

// ---- tables
// Points the table at the open database's data folder, or at the work folder
// of temporary tables.
void SetDataFolder(db::Table &table);
void SetWorkFolder(db::Table &table);
// The number, followed by three blanks and the record's "Pava" when the
// number is found on the table's current index.
QString AppendCodeName(db::Table &table, int number);

// ---- stocked goods
// Capacities of the caller's texts (the name is cut to its capacity before
// and after the blanks are trimmed).
struct GoodsTextCapacities {
    int name = 255;
    int unit = 255;
    int purchaseAccount = 255;
    int Artikulas = 255;
    int Paieska = 255;
};

struct GoodsLookup {
    bool found = false;
    QString name;             // PrPav; message 3 when not found
    QString unit;             // Vienet
    QString purchaseAccount;  // PirkSa of the group
    QString Artikulas;
    QString Paieska;
    int groupNumber = 0;      // LNr
    double plannedCost = 0;   // PlanSavik
};

// The goods code on the goods table's current index (normally its primary,
// PrKodas), then its LNr on the group table's current index. Found only when
// both exist and the group's Poz is "S" (stocked). Both cursors move.
GoodsLookup lookupStockGoods(db::Table &goods, db::Table &groups, int code,
                             const GoodsTextCapacities &capacities = {});

// The forms the windows call: when found, every output is set and found is
// true; otherwise found is false, the name becomes message 3 and the other
// outputs keep their values.
void LookupStockGoods(db::Table &goods, db::Table &groups, int code, QString &name, QString &unit,
                      QString &purchaseAccount, bool &found, int &groupNumber,
                      const GoodsTextCapacities &capacities = {});
// The same, also giving Artikulas, Paieska and the planned cost PlanSavik.
void LookupProductionGoods(db::Table &goods, db::Table &groups, int code, QString &name,
                           QString &unit, QString &purchaseAccount, QString &Artikulas,
                           QString &Paieska, bool &found, int &groupNumber, double &plannedCost,
                           const GoodsTextCapacities &capacities = {});

// ---- windows
// True when the object's name contains "FORM" in any letter case.
bool isFormName(const QObject *control);
// True when the control still exists and is named as a form.
template <class T>
bool IsLiveFormReference(const QPointer<T> &control) {
    return !control.isNull() && isFormName(control.data());
}

}  // namespace production
