// Shared operations on tables and grids: duplicating records with some fields
// changed, copying a table by field names, packing the data folder, closing
// the cached look-up tables of other windows, the Enter-key walk of entry
// grids, cell texts, file deletion by mask and plain-text printing.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <stdexcept>

class QPainter;
class QPrinter;
class QWidget;

namespace db {
class Table;
}

namespace core {

// Passed among the new values: the field gets no new value.
constexpr qint64 NoValueSentinel = -2147483647;

// Up to this many fields a record can be duplicated.
constexpr int kMaxDuplicatedFields = 60;

// "Lentelėje per daug laukų." for a table of more fields.
class TooManyFieldsError : public std::runtime_error {
public:
    TooManyFieldsError();
};

// One record's fields as texts, slot i for field i.
struct TMemoryTableRecord {
    QStringList values;
};

// Appends a copy of the current record and sets the named fields (names
// separated by ";"; values[i] for name i, one value for one name). A value
// equal to NoValueSentinel clears the field. The copy stays unposted.
// Auto-increment fields get their own new value.
void DuplicateCurrentRecord(db::Table &table, const QString &fieldNames, const QVariantList &values);

// Appends and posts a copy of every record of the cursor (within its range and
// filter) with the named fields set; NoValueSentinel keeps the copied value.
// Copies are never copied again.
void DuplicateAllRecords(db::Table &table, const QString &fieldNames, const QVariantList &values);

// Appends every record from the source's current one to its end into the
// target, copying same-named fields as text (a field that does not convert is
// left blank), then closes both.
void CopyTableByFieldNames(db::Table &source, db::Table &target);

// Copies the default printed forms (dokum1.db, dokum2.db of "Uninst__.___"
// beside the program) into the data folder's form tables when all four exist.
// Errors are ignored.
void AppendDefaultDocumentForms(const QString &dataFolder);

// Packs every table of the folder; the open database's when empty.
void PackAllTables(const QString &dataFolder = QString());

// Windows that cache look-up tables register a closer; CloseCachedLookupTables
// calls every one. The id removes the closer again.
int addCachedLookupCloser(std::function<void()> closer);
void removeCachedLookupCloser(int id);
void CloseCachedLookupTables();

// Enter in an entry grid: the next column that is not read-only, continuing on
// the next row; past the last row a row is appended. Widgets other than table
// views are left alone.
void GridGoToNextEditableCell(QWidget *grid);

// Where DrawGridCellText starts the text (left of the text, top of the text).
QPoint gridCellTextOrigin(const QRect &cell, int alignment, int textWidth);
// alignment: 0 left, 1 right, 2 centre.
void DrawGridCellText(QPainter &painter, const QRect &cell, int alignment, const QString &text);

// Deletes every file (and table) matching the mask in the mask's folder.
void DeleteFilesByMask(const QString &pathWithMask);

// Starts a plain-text print job "Rozarera" on the printer, painting through
// painter in the program's print font at 10 points, and gives the printer
// units per mm (page width div 210), the line height and the lines per page
// (page height div (line height + 2)). False when the job cannot start.
bool BeginTextPrint(QPrinter &printer, QPainter &painter, int *unitsPerMm, int *linesPerPage,
                    int *lineHeight);

}  // namespace core
