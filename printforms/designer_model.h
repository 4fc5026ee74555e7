// What the form designer does to a form, without windows: the bands menu of
// each document class, the variable names and menus, selection, adding and
// deleting, grips and mouse dragging, keyboard editing and the page
// settings. The designer window shows the form and forwards its input here.
#pragma once

#include "printforms/elements.h"
#include "printforms/registry.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace printforms {

constexpr int kVariableNameLength = 100;

// Band kinds the bands menu offers, in menu order.
QList<int> BandsMenuKinds(DocumentClass cls);
// The caption a new band of the kind gets ("Dokumentas" for the static class).
QString BandCaption(int kind, DocumentClass cls);
// The bands menu entry: the caption indented to show nesting.
QString BandsMenuText(int kind, DocumentClass cls);

// The three variable menus of a type with the designer's own items appended
// (row and master numbers, print date and time).
VariablesMenus DesignerMenus(const VariablesMenus &menus);
// The menu offered in a band of the kind: rows for 102, master rows for 105
// and 106, the header menu elsewhere.
const QList<VariableItem> &MenuForBand(const VariablesMenus &menus, int bandKind);

// For each slot the name a variable text shows in the designer.
class VariableNames {
public:
    // Every item of the three menus except separators ("-") and column
    // breaks ("|"): its hint, or its caption without one, cut to 100.
    static VariableNames FromMenus(const VariablesMenus &menus);
    QString name(int slot) const;

private:
    std::array<QString, 271> names_;
};

// Gives every variable text of the tree the current name of its slot.
void RenameVariables(Element &e, const VariableNames &names);

// Grips of a selected element; Move anywhere else.
enum Grip { GripMove = 0, GripTopLeft = 1, GripTopRight = 2, GripBottomRight = 3, GripBottomLeft = 4,
            GripTop = 5, GripBottom = 6, GripLeft = 7, GripRight = 8 };
// The grip under (x, y) within an element of size w x h.
int GripAt(int x, int y, int w, int h);
// The mouse at (x, y) within the element while dragging grip (pressed at
// press): moves it or moves the edges under the mouse, 2 units beyond it.
// A band only follows the mouse with its height at the bottom grips.
void DragGrip(Element &e, int grip, int x, int y, int pressX, int pressY);

// The top of an element added to a band seen from vertical scroll position
// scrollY (design units); k is the room the new element needs.
int InsertTop(int scrollY, const Element &band, int k);
// The room of each kind: 30 lines and rectangles, 40 pictures, 20 texts.
int InsertRoom(int kind);

// "Times New Roman, Bold Italic, 10": name, styles ("Normal" when none), size.
QString FontDescription(const ElementFont &font);

// Page settings in millimetres as the page dialog shows them.
struct PageSettingsMm {
    int top = 10, right = 10, bottom = 10, left = 10;
    int width = 210, height = 297;
    int paperSize = 0;
    bool landscape = false;
    int copiesPerPage = 1;
    bool newPagePerRecord = false;
};
PageSettingsMm PageSettingsOf(const Form &form);
// 0 when the margins leave room; 1 when left + right do not fit the width
// (the first margin edit takes the focus), 2 when top + bottom do not fit
// the height (the second one).
int CheckPageSettings(const PageSettingsMm &s);
// Stores checked settings (millimetres x 4, the page 3 units larger), keeps
// every band inside and re-stacks the bands.
void ApplyPageSettings(Form &form, const PageSettingsMm &s);

// What a design surface tells its window.
struct DesignNotices {
    std::function<void()> elementSelected;     // an element, not a group
    std::function<void()> groupSelected;       // a group or a band
    std::function<void(int)> bandCreated;      // its kind
    std::function<void(int)> bandDestroyed;    // its kind
    std::function<void()> saved;
    std::function<void()> modified;
};

// One form being designed: the selection chain, the edits and the modified
// flag.
class DesignSurface {
public:
    explicit DesignSurface(Form &form, DesignNotices notices = {});

    Form &form() { return form_; }
    DesignNotices &notices() { return notices_; }

    bool isModified() const { return modified_; }
    void setModified(bool modified);
    // Called after every change: the flag and the notice.
    void changed();

    // The innermost selected element (nullptr: only the page).
    Element *selected() const { return selected_; }
    // Selects the element with its parents and tells the window.
    void select(Element *e);
    // The band that is selected or holds the selection.
    Element *activeBand() const;

    // Adds a band of the kind with its caption; nullptr when one exists.
    Element *addBand(int kind);
    // Adds an element to the active band as seen from the scroll position;
    // nullptr without an active band. Variables take their slot's name.
    Element *addToBand(int kind, int sort, int scrollX, int scrollY, const QString &text = QString());
    // The page-number text, on the page outside any band.
    Element *addPageNumber();
    // Deletes the selected element; a band only after the question.
    // False when nothing was deleted.
    bool deleteSelected();
    void bringToFront();
    void sendToBack();

    // Shift or Ctrl with an arrow key on the selected element. False when
    // the key is not one of them.
    bool keyEdit(int qtKey, bool shift, bool ctrl);

    // Mouse dragging of the selected element (see DragGrip) and its end,
    // which keeps it inside its parent.
    void dragSelected(int grip, int x, int y, int pressX, int pressY);
    void finishDrag();

    // Saves the form; the modified flag is cleared on success only.
    void save(const QString &dataFolder);

private:
    Form &form_;
    DesignNotices notices_;
    Element *selected_ = nullptr;
    bool modified_ = false;
};

}  // namespace printforms
