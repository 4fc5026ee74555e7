// What the production document and recipe windows share: the button row of
// record moves and line deletion, grid cells, and their small helpers.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QGridLayout;
class QObject;
class QTableWidget;
class QLabel;
class QLineEdit;
class QKeyEvent;
class QMdiArea;
class QTableWidgetItem;
class QToolButton;
class QWidget;

namespace core {
struct Answers;
}

namespace production {

struct TransferredProduct;
struct ProductionHeader;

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
