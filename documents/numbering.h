// Document numbers. A number is proposed outside the save (read only, for
// the window to show) and taken inside the save's write transaction, where
// no other station can write meanwhile: there the probe sees every committed
// number and the counters rise with the rows. The .pdb counters live in a
// file several stations share: they are read and written under the file's
// lock, either at once (a counter a proposal takes) or by the save after its
// commit (PdbCounters, applied by DocumentSave). Two stations never get one
// number.
#pragma once

#include "platform/forward.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace documents {

// Where a document kind keeps its numbers: a table ordered by an index whose
// leading fields hold the prefix (the kind, when the table holds several)
// and then the number.
struct NumberSeries {
    QString folder;       // empty: the open database
    QString table;        // "pard1.db"
    QString indexFields;  // "FaktNr", "Tipas;Nr"; empty: the primary index
    QVariantList prefix;  // values of the fields before the number
    QString numberField;  // "FaktNr"
};

// The highest number of the series; 0 when it has none. Read only: a
// proposal may use it outside a transaction.
qint64 lastNumber(const NumberSeries &series);
bool numberTaken(const NumberSeries &series, qint64 number);
// After a taken number: the first free one among the `tries` following,
// else the last number + 1.
qint64 freeNumberAfter(const NumberSeries &series, qint64 taken, int tries);

// Inside the save's write transaction: the number when it is still free,
// else the free one after it by the rule above. DocumentError outside a
// transaction, for a number below one or a series the folder lacks.
qint64 takeNumber(const NumberSeries &series, qint64 wanted, int tries);
// Inside the save's write transaction: the last number + 1.
qint64 takeNextNumber(const NumberSeries &series);

// The same on a cursor the save holds open: ordered by the series' index,
// its range and filter cleared. The last number of the rows starting with
// prefix; 0 when none.
qint64 lastNumber(db::Table &table, const QVariantList &prefix, const QString &numberField);

// A settings table's counter of last numbers (the first row of a one-row
// table such as pardsask.db), raised to at least number inside the save's
// transaction; the row is made when the table is empty.
void raiseTableCounter(const QString &folder, const QString &table, const QString &field, qint64 number);

// A counter row of param.db (Kodas code, the last number in Pav2 as text,
// empty 0): its value, the row made with the text when missing (outside a
// transaction too: the document window does so when it opens).
qint64 paramCounter(const QString &folder, int code, const QString &text);
// Inside the save's write transaction: the counter raised to at least number.
void raiseParamCounter(const QString &folder, int code, const QString &text, qint64 number);

// The .pdb counters a save keeps, written after its commit in one locked
// update of the file.
class PdbCounters {
public:
    // Raises section/key to at least value, as the file holds it then; a
    // counter at -1 is off and stays so, a missing one is not made.
    void raiseTo(const QString &section, const QString &key, qint64 value);
    bool isEmpty() const { return raises_.isEmpty(); }
    // Applies them to the file; false when the file is missing, stayed busy
    // or could not be written (the counters stay as the file has them; a
    // proposal from it is then a taken number, which the next save moves on from).
    bool apply(const QString &pdbPath) const;

private:
    struct Raise {
        QString section, key;
        qint64 value = 0;
    };
    QList<Raise> raises_;
};

// A .pdb counter taken at once under the file's lock: read as the file has
// it now, raised by one and written. The other keys of the section named in
// alsoRead are read under the same lock.
struct TakenCounter {
    bool taken = false;  // false: the file is missing or busy, or the counter is -1 (off)
    qint64 value = 0;    // the new value
    QStringList also;    // the alsoRead values, in order
};
TakenCounter takePdbCounter(const QString &pdbPath, const QString &section, const QString &key,
                            const QStringList &alsoRead = {});

}  // namespace documents
