// The movement report of low-value assets (TfrmTTJudAt) without its window:
// for every batch read up to the period's end, its balance at the start of
// the period (kind 0) or its receipt in the period (kind 1), and every
// transfer out (kind 2) and write-off (kind 3) of the period as a negative
// row; then, per card, person or department, the start, the purchases, the
// transfers in and out, the write-offs and the end. The batches and the
// movement rows are read in one statement each.
#pragma once

#include "core/work_progress.h"

#include <QHash>
#include <QList>
#include <QString>

namespace lowvalue {

class DepartmentTree;

struct MovementParams {
    QString from, to;  // the period, yyyy.mm.dd
    QString cards, kinds, persons, departments;  // value lists
    int grouping = 0;  // 0 card, 1 responsible person, 2 department
    bool detailed = false;
    bool detailByDepartment = true;
};

// A row of the work table TTlaik1.
struct MovementRow {
    QString KortNr;
    int KortEil = 0;
    int IrasoPoz = 0;  // 0 start, 1 received in the period, 2 transfer out, 3 write-off
    int DNum = 0;
    QString Data;
    int PKodas = 0, Matats = 0;
    double Kaina = 0, Kiekis = 0, Suma = 0;
    int TPkodas = 0;
    int batchKind = 0;  // DTipas of the batch: a kind 1 row of a received batch is a transfer in
};

// One line of the short form: the group's figures.
struct MovementLine {
    QString key;  // the card, the person or the department
    QString name;
    double startQty = 0, start = 0;
    double purchasedQty = 0, purchased = 0;
    double inQty = 0, in = 0;
    double outQty = 0, out = 0;  // negative
    double writtenOffQty = 0, writtenOff = 0;  // negative
    double endQty = 0, end = 0;
};

struct MovementResult {
    bool cancelled = false;
    QList<MovementRow> rows;    // the batch rows, then the outflows
    QList<MovementLine> lines;  // per group, in the order of its key
    MovementLine total;
    QString subtitle;
    QHash<QString, QString> cardNames;  // "Pavad Artikulas" of each card read
};

// The column a row falls into: 0 start, 1 purchases, 2 transfers in,
// 3 transfers out, 4 write-offs.
enum MovementColumn { ColumnStart, ColumnPurchases, ColumnIn, ColumnOut, ColumnWriteOffs };
MovementColumn movementColumn(const MovementRow &row);

// BuildMovementTable with the cleaning of the batch rows and the outflows
// appended; the progress counts the batches and its cancel ends the run.
MovementResult BuildMovementTable(const QString &dataFolder, const MovementParams &p, const DepartmentTree &tree,
                                  core::WorkProgress *progress = nullptr);

}  // namespace lowvalue
