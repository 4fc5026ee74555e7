/*
 * Builds and arranges the element tree of a form. A parent owns its children through unique_ptr,
 * while each child points back with a raw parent pointer. Naujas creates and links a child,
 * SetInto keeps a subtree within its parents, and Islyginti stacks the bands, so code changing
 * sizes or margins calls the latter two again, in that order.
 */
#include "printforms/elements.h"

#include "printforms/layout_math.h"

#include <algorithm>

namespace printforms {

// Set the name first, because the character set that remains is derived from it. Code 5 gives bold
// and underline.
void ElementFont::setStyleCode(int code) {
    style = code & 0xF;
    charset = code < 256 ? kBalticCharset : (code >> 8) & 0xFF;
    charsetFromName();
}

void ElementFont::charsetFromName() {
    charset = IsBarCodeFont(name) ? 0 : kBalticCharset;
}

Element::Element(int kind_, int sort_) : kind(kind_), sort(sort_) {
    switch (kind) {
    case KindLine:
        width = 30;
        height = 30;
        font.size = 1;
        break;
    case KindPicture:
        height = width;
        break;
    case KindBand:
        height = 40;
        alignment = 1;
        break;
    default:
        break;
    }
}

Element *Element::Naujas(int childKind, int childSort) {
    if (!isGroup() || childKind < KindText || childKind > KindBand)
        return nullptr;
    auto child = std::make_unique<Element>(childKind, childSort);
    // The parent must be linked before SetInto, which otherwise has no bounds to apply.
    child->parent = this;
    Element *e = child.get();
    children.push_back(std::move(child));
    e->SetInto();
    return e;
}

void Element::SetInto() {
    width = std::max(width, 4);
    height = std::max(height, 4);
    left = std::max(left, 0);
    top = std::max(top, 0);
    if (parent) {
        // Size is limited before position, so moving back cannot make left or top negative. In a
        // parent 100 wide, a child at 90 with width 30 moves to 70. Children follow last, against
        // the final size.
        width = std::min(width, parent->width);
        height = std::min(height, parent->height);
        if (left + width > parent->width)
            left = parent->width - width;
        if (top + height > parent->height)
            top = parent->height - height;
    }
    for (auto &c : children)
        c->SetInto();
}

Element *Element::findBand(int bandKind) const {
    for (const auto &c : children)
        if (c->isBand() && c->sort == bandKind)
            return c.get();
    return nullptr;
}

Form::Form() : root(KindGroup, 0) {
    root.left = 2;
    root.top = 2;
    root.width = 837;
    root.height = 1185;
    root.nr = 1;
}

Element *Form::addBand(int bandKind) {
    Element *b = root.Naujas(KindBand, bandKind);
    b->left = leftMargin;
    b->width = root.width - leftMargin - rightMargin - 2;
    b->SetInto();
    Islyginti();
    return b;
}

void Form::Islyginti() {
    const int available = root.height - topMargin - bottomMargin;
    auto &kids = root.children;
    if (kids.empty())
        return;
    if (documentClass == DocumentClass::Static) {
        Element &first = *kids.front();
        first.top = topMargin;
        if (first.height > available)
            first.height = available;
        return;
    }
    const bool md = documentClass == DocumentClass::MasterDetail;
    int sum = 0;
    for (const auto &c : kids)
        if (!md || c->isBand())
            sum += c->height;
    if (sum > available) {
        // Too tall a stack loses its individual heights. With 1105 units available, five bands get
        // 221 each.
        const int each = available / int(kids.size());
        for (auto &c : kids)
            if (!md || c->isBand())
                c->height = each;
    }
    static const int kStandardOrder[] = {100, 101, 102, 103, 104};
    static const int kMasterOrder[] = {100, 101, 105, 102, 106, 103, 104};
    int y = topMargin;
    // A missing band takes no space, so the next kind moves up directly beneath the previous one.
    auto place = [&](int kind) {
        if (Element *b = findBand(kind)) {
            if (b->top != y)
                b->top = y;
            y += b->height;
        }
    };
    if (md)
        for (int k : kMasterOrder) place(k);
    else
        for (int k : kStandardOrder) place(k);
}

QString TextExpression(const Element &e, const QString &slotValue, const QString &pageNumber) {
    if (e.sort == kLiteralText)
        return e.text;
    if (e.sort == kPageNumberSlot) {
        QString t = e.text;
        // Page 3 turns "Lapas [psl]" into "Lapas 3"; text without the mark prints unchanged.
        const qsizetype at = t.indexOf(QLatin1String("[Psl]"), 0, Qt::CaseInsensitive);
        if (at >= 0)
            t.replace(at, 5, pageNumber);
        return t;
    }
    return slotValue;
}

}  // namespace printforms
