// What the production document and recipe windows share: the button row of
// record moves and line deletion, grid cells, and their small helpers.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QObject;
class QKeyEvent;

namespace production {

struct TransferredProduct;
struct ProductionHeader;
struct ProductionPrintValues;

// The names of a production document's header codes: a department's
// ("Padalinys") or a person's ("Mat.atsak."); found false when unknown.
using HeaderNameLookup = std::function<QString(bool department, int code, bool &found)>;

// The header's four codes into Edit3 ... Edit6 (edits[2] ... edits[5]) and
// their names into the labels beside them.
void showHeaderCodes(const ProductionHeader &h, const std::vector<QLineEdit *> &edits,
                     const std::vector<QLabel *> &names, const HeaderNameLookup &name);
// A code left in Edit3 ... Edit6 (index 0 ... 3): its name beside it and the
// code into the header. False, with "Tokio padalinio nėra!" or "Neteisingas
// asmuo!" and the focus kept, for an unknown code.
bool takeHeaderCode(int index, QLineEdit *edit, QLabel *name, ProductionHeader &h, const HeaderNameLookup &lookup,
                    const core::Answers &answers);
// The edit a refused save's field (ProductionDocument::Field) stands in, or
// fallback.
QWidget *fieldWidget(int field, const std::vector<QLineEdit *> &edits, QWidget *fallback);

// The work area the window stands in (none for a free window).
QMdiArea *areaOf(QWidget *w);
// A quantity in the production quantity format.
QString quantityText(double v);
// A grid cell; a number stands to the right.
QTableWidgetItem *cell(const QString &text, bool editable, bool number = false);
bool isEnter(const QKeyEvent *k);

// A button of the window's own row that never takes the focus.
QToolButton *addRowButton(QWidget *window, QBoxLayout *row, const char *name, const QString &text,
                          const QString &hint, const std::function<void()> &run);

struct RecordButtons {
    std::array<QToolButton *, 4> moves{};  // SBtn1 ... SBtn4
    QToolButton *del = nullptr;            // DelBtn
};
// "Pirmas/Ankstesnis/Kitas/Paskutinis įrašas" (moveTo 1 ... 4) and DelBtn,
// captioned by its hint, added to row.
RecordButtons addRecordButtons(QWidget *window, QBoxLayout *row, const std::function<void(int)> &moveTo,
                               const QString &deleteHint, const std::function<void()> &del);
// ---- the two production document editors
// The header rows: "Dokum.Nr", "Data", "Patvirtinti", "Pirkimo Nr."; the
// producing and the receiving department and person with their names.
QGridLayout *addHeaderRows(QWidget *window, const std::vector<QLineEdit *> &edits, const std::vector<QLabel *> &names,
                           QCheckBox *confirm, QLabel *purchaseNumber);
// The header's tab order (Edit1, Edit2, "Patvirtinti", Edit3 ... Edit6, the
// pages) and the number and date typed into header.
void wireHeaderEdits(QWidget *window, const std::vector<QLineEdit *> &edits, QCheckBox *confirm, QWidget *pages,
                     ProductionHeader &header, const std::function<void()> &touched);
// A key in a header control: Enter leaves it for the next (the last edit
// for the product grid), Esc and Up for the previous; leave checks the edit
// left; move steps the focus (next or previous). True when the key was used.
bool headerKey(QObject *control, const QKeyEvent *k, QLineEdit *last, const std::function<bool(QLineEdit *)> &leave,
               const std::function<void()> &toGrid, const std::function<void(bool next)> &move);
// Enter in the product grid: from the code to the quantity (the name
// skipped); from a quantity to a new line's code (newLine shows it).
void stepInProductGrid(QTableWidget *grid, int lineCount, const std::function<void()> &newLine);
// "Norite išsaugoti pakeitimus?" for a modified document: "Taip" saves
// (true when saved), "Ne" goes on, anything else stops.
bool askSaveChanges(const core::Answers &answers, bool modified, const std::function<bool()> &save);
// The purchase number of the production document to move to from the
// purchase number shown (1 first, 2 previous, 3 next, 4 last), in document
// number order; 0 when there is none.
int productionDocumentToMoveTo(const QString &dataFolder, int purchaseNumber, int direction);

// ---- the header and product lines both editors make alike
// A money figure of the editors.
QString editorMoneyText(double v);
// A grid of the captions: read-only until the window allows editing, one
// cell selected at a time, no row numbers.
QTableWidget *editorGrid(QWidget *parent, const QStringList &captions, const char *name);

// The header's controls: Edit1 ... Edit<editCount> with their keys watched
// by the window (from Edit7 on, figures: read-only, out of the focus chain,
// right-aligned), the names beside Edit3 ... Edit6 (Label5, Label6,
// Label10, Label12), the purchase number (Label17) and "Patvirtinti"
// (CheckBox1, its keys watched too).
struct EditorHeader {
    std::vector<QLineEdit *> edits;
    std::vector<QLabel *> names;
    QLabel *purchaseNumber = nullptr;
    QCheckBox *confirm = nullptr;
};
EditorHeader makeEditorHeader(QWidget *window, int editCount);
// The document's header shown: number, date, the codes with their names,
// no edit modified, "Patvirtinti", the purchase number (blank for none).
void showEditorHeader(const EditorHeader &c, const ProductionHeader &h, int purchaseNumber,
                      const HeaderNameLookup &names);
// A confirmed document's header (Edit1 ... Edit6, "Patvirtinti") and product
// lines are not edited; DelBtn serves the product page only.
void setEditorReadOnly(const EditorHeader &c, QTableWidget *products, QToolButton *del, int page, bool readOnly);
// The print values of the header as shown (confirmation and write-off
// number are the window's).
ProductionPrintValues headerPrintValues(const EditorHeader &c, const ProductionHeader &h);

// The product grid: a cell the user ends goes to edited (not while showing),
// and Enter that ends a cell's edit steps on as Enter on the cell does (not
// while closing).
QTableWidget *makeProductGrid(QWidget *window, const QStringList &captions, const bool &showing, const bool &closing,
                              const std::function<void(int row, int column, const QString &text)> &edited,
                              const std::function<void()> &step);
// The product lines in the grid, texts(i) the columns of line i (code, name,
// quantity, unit, sum, price, account and the window's own); code and
// quantity editable; a blank line to type on after them while typing or
// when there are none, never on a read-only document.
void showProductRows(QTableWidget *grid, int lineCount, bool typingRow, bool readOnly,
                     const std::function<QStringList(int line)> &texts);
// Once a product cell's edit has ended: the rows shown again and the cell
// (of the last row at most) current.
void reshowProductCell(QWidget *window, QTableWidget *grid, int row, int column, const std::function<void()> &showLines);
// The keys of the product grid: Enter steps on, Esc goes to Edit1, keypad '+'
// to the code column, Ctrl+Insert (not read-only) transfers products. True
// when the key was used.
bool productGridKey(QTableWidget *grid, const QKeyEvent *k, QLineEdit *first, bool readOnly,
                    const std::function<void()> &step, const std::function<void()> &transfer);
// headerKey over the editor's header, the last edit (Edit6) leading to the
// product page's code column.
bool editorHeaderKey(QObject *control, const QKeyEvent *k, const EditorHeader &c, QTabWidget *pages,
                     QTableWidget *products, const std::function<bool(QLineEdit *)> &leave,
                     const std::function<void(bool next)> &move);
// The header edit holding the focus left (true when none does).
bool leaveFocusedHeaderEdit(QWidget *window, const EditorHeader &c, const std::function<bool(QLineEdit *)> &leave);
// "Ar tikrai norite išmesti eilutę <code>?" answered "Taip".
bool confirmLineRemoval(const core::Answers &answers, const QString &code);
// The record toolbar of the editors: "Gerai" only while modified.
std::array<bool, core::RecordActionCount> editorOfferedActions();
core::ToolbarState editorToolbarState(bool modified);

// DelBtn's hint and caption for the page shown.
void setDeleteHint(QToolButton *del, const QString &hint);

// Shows w (deleted on close) in the work area of editor, active; a window
// of its own where editor has none.
void showInEditorsArea(QWidget *w, QWidget *editor);

// Opens the product transfer for window, which waits for it (disabled) and
// then gives the focus to focusAfter; add gets the products it hands over
// while window still stands.
void openProductTransfer(QWidget *window, QWidget *focusAfter,
                         const std::function<void(const std::vector<TransferredProduct> &)> &add);

}  // namespace production
