// A printed form as a tree of plain element objects (texts, groups, lines,
// pictures, bands) positioned in design units of 0.25 mm relative to their
// parent, and the page settings of the form that owns the tree.
#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace printforms {

// Stored as ExprType.
enum ElementKind { KindText = 0, KindGroup = 1, KindLine = 2, KindPicture = 3, KindBand = 4 };

// Band kinds (the sort number of a band).
enum BandKind {
    BandDocumentHeader = 100,
    BandPageHeader = 101,
    BandRows = 102,
    BandPageFooter = 103,
    BandDocumentFooter = 104,
    BandMasterHeader = 105,
    BandMasterFooter = 106,
};

// Line shapes (the sort number of a line).
enum LineShape { LineHorizontal = 0, LineVertical = 1, LineRising = 2, LineFalling = 3, LineRectangle = 4 };

// Sort number of a literal text; slot 80 is the page number.
constexpr int kLiteralText = -1;
constexpr int kPageNumberSlot = 80;

// Font style bits.
enum FontStyleBit { StyleBold = 1, StyleItalic = 2, StyleUnderline = 4, StyleStrikeOut = 8 };
constexpr int kBalticCharset = 186;

struct ElementFont {
    QString name = QStringLiteral("Times New Roman");
    int size = 10;  // points; a line's width in printer pixels
    int color = 0;  // Windows colour integer
    int style = 0;  // FontStyleBit
    int charset = kBalticCharset;
    // The stored code: style in bits 0-3, character set in bits 8-15.
    int styleCode() const { return (style & 0xF) | ((charset & 0xFF) << 8); }
    // Reads a stored code (below 256 gives the Baltic set); the set is then
    // taken again from the name, as for every element read.
    void setStyleCode(int code);
    // 0 for the bar-code font, else the Baltic set.
    void charsetFromName();
};

class Element {
public:
    explicit Element(int kind = KindText, int sort = kLiteralText);
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    int kind = KindText;
    int sort = kLiteralText;  // slot, line shape, picture flag or band kind
    int left = 0;
    int top = 0;
    int width = 100;
    int height = 18;
    int alignment = 0;
    QString text;  // literal, variable name, band caption or picture path
    ElementFont font;
    int nr = 0;        // running number of the last save or read
    int parentNr = 0;  // as read

    Element *parent = nullptr;
    std::vector<std::unique_ptr<Element>> children;  // groups and bands

    bool isGroup() const { return kind == KindGroup || kind == KindBand; }
    bool isBand() const { return kind == KindBand; }
    // A new child of a known kind (nullptr for any other kind), kept inside
    // this group. Only groups take children.
    Element *Naujas(int childKind, int childSort);
    // Keeps the element inside its parent: at least 4 x 4, no negative
    // position, no larger than the parent, moved back inside it.
    void SetInto();
    // The first direct child with that sort number among bands, or nullptr.
    Element *findBand(int bandKind) const;
};

enum class DocumentClass { Standard, Static, MasterDetail };

// The root of a form: the page and its settings. The page itself is the root
// element (kind group); its children are the bands and loose elements.
class Form {
public:
    Form();
    Form(const Form &) = delete;
    Form &operator=(const Form &) = delete;

    int type = 0;
    int number = 0;
    int count = 1;  // copies of the document asked for at creation
    DocumentClass documentClass = DocumentClass::Standard;
    bool landscape = false;
    int paperSize = 0;  // 0 A4, 1 A5, 2 A6, 3 B5, 4 custom
    int copiesPerPage = 1;
    bool newPagePerRecord = false;
    int leftMargin = 40;
    int topMargin = 40;
    int rightMargin = 40;
    int bottomMargin = 40;
    // The page in design units, its 3-unit frame included.
    int width() const { return root.width; }
    int height() const { return root.height; }
    Element root;

    // The band of that kind directly on the page, or nullptr.
    Element *findBand(int bandKind) const { return root.findBand(bandKind); }
    // A band placed on the page with the surface's width between the margins.
    Element *addBand(int bandKind);
    // Stacks the bands between the margins (run after bands change).
    void Islyginti();
};

// The text a text element prints: its literal text, the page-number text
// with "[Psl]" (any case, first occurrence) replaced, or the slot's value.
QString TextExpression(const Element &e, const QString &slotValue, const QString &pageNumber);

}  // namespace printforms
