/*
 * Turns designer input into edits of a form tree. Free functions supply the menus, captions, grip
 * geometry and millimetre conversion; DesignSurface combines them around a referenced form and a
 * raw pointer to the selected element. An edit typically changes coordinates, lets SetInto pull
 * the element back inside its parent, restacks with Islyginti if a band was touched, and ends in
 * changed(), which sets the flag and tells the window. The form must outlive the surface, and the
 * selection must be dropped when its element is destroyed.
 */
#include "printforms/designer_model.h"

#include "core/prompter.h"
#include "printforms/container.h"
#include "printforms/form_storage.h"
#include "printforms/layout_math.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <cstdlib>

namespace printforms {

QList<int> BandsMenuKinds(DocumentClass cls) {
    switch (cls) {
    case DocumentClass::Static: return {BandDocumentHeader};
    case DocumentClass::MasterDetail:
        return {BandDocumentHeader, BandPageHeader, BandMasterHeader, BandRows, BandMasterFooter,
                BandPageFooter, BandDocumentFooter};
    default: return {BandDocumentHeader, BandPageHeader, BandRows, BandPageFooter, BandDocumentFooter};
    }
}

QString BandCaption(int kind, DocumentClass cls) {
    switch (kind) {
    case BandDocumentHeader:
        return cls == DocumentClass::Static ? QStringLiteral("Dokumentas") : QStringLiteral("Dokumento antraštė");
    case BandPageHeader: return QStringLiteral("Puslapio antraštė");
    case BandMasterHeader: return QStringLiteral("Pagrindinio įrašo antraštė");
    case BandRows: return QStringLiteral("Detalizacija");
    case BandMasterFooter: return QStringLiteral("Pagrindinio įrašo pabaiga");
    case BandPageFooter: return QStringLiteral("Puslapio pabaiga");
    case BandDocumentFooter: return QStringLiteral("Dokumento pabaiga");
    default: return QString();
    }
}

QString BandsMenuText(int kind, DocumentClass cls) {
    // Page bands lie inside the document, master bands inside the page, the
    // rows inside both.
    int depth = 0;
    if (kind == BandPageHeader || kind == BandPageFooter)
        depth = 1;
    else if (kind == BandMasterHeader || kind == BandMasterFooter)
        depth = 2;
    else if (kind == BandRows)
        depth = cls == DocumentClass::MasterDetail ? 3 : 2;
    // Two spaces per level: the rows band gets six in a master-detail form but four in a standard
    // one, where no master level surrounds it.
    return QString(depth * 2, QLatin1Char(' ')) + BandCaption(kind, cls);
}

// Works on a copy, so the caller's menus stay as they were. The two print items have an empty
// hint, which makes FromMenus use their caption as the variable name.
VariablesMenus DesignerMenus(const VariablesMenus &menus) {
    VariablesMenus m = menus;
    m.rows.append({QStringLiteral("Eilės numeris"), QStringLiteral("Eil.nr."), kRowNumberSlot});
    m.master.append({QStringLiteral("Eilės numeris"), QStringLiteral("Eil.nr."), kMasterNumberSlot});
    m.header.append({QStringLiteral("Spausd. data"), QString(), kPrintDateSlot});
    m.header.append({QStringLiteral("Spausd. laikas"), QString(), kPrintTimeSlot});
    return m;
}

// The result refers into menus, so menus must outlive it; do not pass a temporary and keep the
// reference.
const QList<VariableItem> &MenuForBand(const VariablesMenus &menus, int bandKind) {
    if (bandKind == BandRows)
        return menus.rows;
    if (bandKind == BandMasterHeader || bandKind == BandMasterFooter)
        return menus.master;
    return menus.header;
}

VariableNames VariableNames::FromMenus(const VariablesMenus &menus) {
    VariableNames v;
    // The lists are read in this order and a later entry overwrites an earlier one, so a slot
    // found in both header and master gets the master name.
    for (const QList<VariableItem> *list : {&menus.header, &menus.rows, &menus.master})
        for (const VariableItem &item : *list) {
            if (item.caption == QLatin1String("-") || item.caption == QLatin1String("|"))
                continue;
            if (item.slot < 0 || item.slot >= int(v.names_.size()))
                continue;
            const QString name = item.hint.isEmpty() ? item.caption : item.hint;
            v.names_[size_t(item.slot)] = name.left(kVariableNameLength);
        }
    return v;
}

QString VariableNames::name(int slot) const {
    if (slot < 0 || slot >= int(names_.size()))
        return QString();
    return names_[size_t(slot)];
}

void RenameVariables(Element &e, const VariableNames &names) {
    // Literal texts and the page number hold wording that is itself printed, so they must not be
    // overwritten. For the other texts the stored text is just a label; printing takes the slot's
    // value.
    if (e.kind == KindText && e.sort != kLiteralText && e.sort != kPageNumberSlot) {
        const QString name = names.name(e.sort);
        // A slot no menu names keeps its stored text.
        if (!name.isEmpty())
            e.text = name;
    }
    for (auto &c : e.children)
        RenameVariables(*c, names);
}

// Corners are tested before edge middles, and on elements under 8 units the zones overlap, so the
// order decides. For 100 x 18, (2, 2) is the top left corner, (2, 9) the left grip, and (2, 6)
// moves, being 3 units from the middle.
int GripAt(int x, int y, int w, int h) {
    const bool left = x < 4, right = x >= w - 4, top = y < 4, bottom = y >= h - 4;
    if (left && top)
        return GripTopLeft;
    if (right && bottom)
        return GripBottomRight;
    if (right && top)
        return GripTopRight;
    if (left && bottom)
        return GripBottomLeft;
    if (std::abs(y - h / 2) <= 2 && (left || right))
        return left ? GripLeft : GripRight;
    if (std::abs(x - w / 2) <= 2 && (top || bottom))
        return top ? GripTop : GripBottom;
    return GripMove;
}

void DragGrip(Element &e, int grip, int x, int y, int pressX, int pressY) {
    if (e.isBand()) {
        if (grip == GripBottom || grip == GripBottomRight || grip == GripBottomLeft)
            e.height = y + 2;
        return;
    }
    // The lambdas need the size from before the drag step, because the opposite edge has to stay
    // put. With left 50, width 100 and x = 12, left becomes 60 and width 90, so the right edge
    // remains at 150. Nothing is clamped here: a size can turn negative until SetInto runs.
    const int w = e.width, h = e.height;
    auto moveLeftEdge = [&] {
        e.left += x - 2;
        e.width = w - x + 2;
    };
    auto moveTopEdge = [&] {
        e.top += y - 2;
        e.height = h - y + 2;
    };
    switch (grip) {
    case GripMove:
        // x and y are relative to the element, so the distance from the press point is the whole
        // shift still to be made.
        e.left += x - pressX;
        e.top += y - pressY;
        break;
    case GripTopLeft: moveLeftEdge(); moveTopEdge(); break;
    case GripTopRight: e.width = x + 2; moveTopEdge(); break;
    case GripBottomRight: e.width = x + 2; e.height = y + 2; break;
    case GripBottomLeft: moveLeftEdge(); e.height = y + 2; break;
    case GripTop: moveTopEdge(); break;
    case GripBottom: e.height = y + 2; break;
    case GripLeft: moveLeftEdge(); break;
    case GripRight: e.width = x + 2; break;
    default: break;
    }
}

// A band scrolled past its top gets the element at the visible edge, but no lower than leaves k
// units. With top 200, height 100, k 20 and scrollY 290, the result is 80 rather than 90. A band
// shorter than k gives a negative value, which SetInto in addToBand raises to 0.
int InsertTop(int scrollY, const Element &band, int k) {
    const int inside = scrollY - band.top;
    if (inside < 0)
        return 0;
    return std::min(inside, band.height - k);
}

int InsertRoom(int kind) {
    switch (kind) {
    case KindLine: return 30;
    case KindPicture: return 40;
    default: return 20;
    }
}

QString FontDescription(const ElementFont &font) {
    QString styles;
    if (font.style & StyleBold)
        styles += QStringLiteral("Bold");
    if (font.style & StyleItalic)
        styles += QStringLiteral(" Italic");
    if (font.style & StyleUnderline)
        styles += QStringLiteral(" Underline");
    if (font.style & StyleStrikeOut)
        styles += QStringLiteral(" Strikeout");
    if (styles.isEmpty())
        styles = QStringLiteral("Normal");
    return font.name + QStringLiteral(", ") + styles + QStringLiteral(", ") + QString::number(font.size);
}

namespace {
int unitsToMm(int units) { return RoundHalf(units * 0.25); }
constexpr int kPaperSizes = 5;
}  // namespace

PageSettingsMm PageSettingsOf(const Form &form) {
    PageSettingsMm s;
    s.top = unitsToMm(form.topMargin);
    s.right = unitsToMm(form.rightMargin);
    s.bottom = unitsToMm(form.bottomMargin);
    s.left = unitsToMm(form.leftMargin);
    // The 3-unit frame is taken off before converting: a width of 843 gives 840 units, or 210 mm.
    // ApplyPageSettings adds it back.
    s.width = unitsToMm(form.width() - 3);
    s.height = unitsToMm(form.height() - 3);
    // An index outside the five known sizes falls back to 0.
    s.paperSize = form.paperSize >= 0 && form.paperSize < kPaperSizes ? form.paperSize : 0;
    s.landscape = form.landscape;
    s.copiesPerPage = form.copiesPerPage;
    s.newPagePerRecord = form.newPagePerRecord;
    return s;
}

// Equality fails too, since margins of 105 + 105 on a 210 mm page leave no width. If both
// directions fail, the width is reported.
int CheckPageSettings(const PageSettingsMm &s) {
    if (s.left + s.right >= s.width)
        return 1;
    if (s.top + s.bottom >= s.height)
        return 2;
    return 0;
}

void ApplyPageSettings(Form &form, const PageSettingsMm &s) {
    form.topMargin = s.top * 4;
    form.rightMargin = s.right * 4;
    form.bottomMargin = s.bottom * 4;
    form.leftMargin = s.left * 4;
    // The page size has to be set before the loop below, because SetInto limits each band to its
    // parent's size.
    form.root.width = s.width * 4 + 3;
    form.root.height = s.height * 4 + 3;
    form.paperSize = s.paperSize;
    form.landscape = s.landscape;
    form.copiesPerPage = std::max(1, s.copiesPerPage);
    form.newPagePerRecord = s.newPagePerRecord;
    for (auto &c : form.root.children)
        if (c->isBand()) {
            c->left = form.leftMargin;
            // For example, a 210 mm page with 10 mm margins gives 843 - 40 - 40 - 2 = 761 units,
            // the same formula as Form::addBand.
            c->width = form.root.width - form.leftMargin - form.rightMargin - 2;
            c->SetInto();
        }
    form.Islyginti();
}

// ---------------------------------------------------------------- surface

DesignSurface::DesignSurface(Form &form, DesignNotices notices) : form_(form), notices_(std::move(notices)) {}

// The notices fire on each call, even if the flag already had that value. Clearing the flag by
// hand also sends the saved notice.
void DesignSurface::setModified(bool modified) {
    modified_ = modified;
    if (modified && notices_.modified)
        notices_.modified();
    if (!modified && notices_.saved)
        notices_.saved();
}

void DesignSurface::changed() { setModified(true); }

void DesignSurface::select(Element *e) {
    // The page itself is stored as no selection, so deleteSelected and the key and drag edits
    // cannot touch the root. The window still gets the group notice, as it does for nullptr.
    selected_ = e == &form_.root ? nullptr : e;
    if (e && !e->isGroup()) {
        if (notices_.elementSelected)
            notices_.elementSelected();
    } else if (notices_.groupSelected) {
        notices_.groupSelected();
    }
}

// Climbs from the selection towards the page, counting a selected band as its own. Loose elements
// on the page and an empty selection give nullptr, which makes addToBand refuse.
Element *DesignSurface::activeBand() const {
    for (Element *e = selected_; e; e = e->parent)
        if (e->isBand())
            return e;
    return nullptr;
}

Element *DesignSurface::addBand(int kind) {
    if (form_.findBand(kind))
        return nullptr;
    Element *b = form_.addBand(kind);
    b->text = BandCaption(kind, form_.documentClass);
    if (notices_.bandCreated)
        notices_.bandCreated(kind);
    changed();
    return b;
}

Element *DesignSurface::addToBand(int kind, int sort, int scrollX, int scrollY, const QString &text) {
    Element *band = activeBand();
    if (!band)
        return nullptr;
    Element *e = band->Naujas(kind, sort);
    if (!e)
        return nullptr;
    e->text = text;
    // A new child starts at left 0, so this puts it at the scrolled position; SetInto then pulls
    // it back if it sticks out. The selection is unchanged, so further additions go to the same
    // band.
    e->left += scrollX;
    e->top = InsertTop(scrollY, *band, InsertRoom(kind));
    e->SetInto();
    changed();
    return e;
}

Element *DesignSurface::addPageNumber() {
    Element *e = form_.root.Naujas(KindText, kPageNumberSlot);
    // TextExpression replaces the [Psl] mark with the page number when the text is printed.
    e->text = QStringLiteral("Lapas [Psl]");
    e->left = form_.leftMargin;
    e->top = form_.topMargin;
    e->SetInto();
    changed();
    return e;
}

bool DesignSurface::deleteSelected() {
    Element *e = selected_;
    if (!e || !e->parent)
        return false;
    if (e->isBand()) {
        const core::Answer a = core::prompter().ask(
            QStringLiteral("Dėmesio!"),
            QStringLiteral("Ar tikrai norite pašalinti juostą \"%1\"?").arg(e->text), false);
        if (a != core::Answer::Yes && a != core::Answer::Ok)
            return false;
    }
    // Parent and kind are read now because the erase below destroys the element together with its
    // children.
    Element *parent = e->parent;
    const bool band = e->isBand();
    const int kind = e->sort;
    auto &kids = parent->children;
    kids.erase(std::find_if(kids.begin(), kids.end(), [e](const auto &c) { return c.get() == e; }));
    // Cleared before any notice runs, so a callback asking for the selection cannot get the
    // destroyed element.
    selected_ = nullptr;
    if (band) {
        // Closes the gap the removed band left in the stack.
        form_.Islyginti();
        if (notices_.bandDestroyed)
            notices_.bandDestroyed(kind);
    }
    select(parent);
    changed();
    return true;
}

namespace {
void moveAmongSiblings(Element *e, bool front) {
    if (!e || !e->parent)
        return;
    auto &kids = e->parent->children;
    auto it = std::find_if(kids.begin(), kids.end(), [e](const auto &c) { return c.get() == e; });
    // Ownership is taken out first, so the erase drops an empty pointer and the element survives.
    // Pointers to it, the selection included, stay valid.
    std::unique_ptr<Element> held = std::move(*it);
    kids.erase(it);
    if (front)
        kids.push_back(std::move(held));
    else
        kids.insert(kids.begin(), std::move(held));
}
}  // namespace

void DesignSurface::bringToFront() {
    if (!selected_)
        return;
    moveAmongSiblings(selected_, true);
    changed();
}

void DesignSurface::sendToBack() {
    if (!selected_)
        return;
    moveAmongSiblings(selected_, false);
    changed();
}

bool DesignSurface::keyEdit(int qtKey, bool shift, bool ctrl) {
    // Exactly one modifier must be held; neither or both leaves the key unhandled.
    if (!selected_ || shift == ctrl)
        return false;
    int dx = 0, dy = 0;
    switch (qtKey) {
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    default: return false;
    }
    Element &e = *selected_;
    // Shift resizes and Ctrl moves, one unit per key press. Bands are not moved, because Islyginti
    // derives their position from the stacking order.
    if (shift) {
        e.width += dx;
        e.height += dy;
    } else if (!e.isBand()) {
        e.left += dx;
        e.top += dy;
    }
    e.SetInto();
    if (e.isBand())
        form_.Islyginti();
    changed();
    return true;
}

void DesignSurface::dragSelected(int grip, int x, int y, int pressX, int pressY) {
    if (!selected_)
        return;
    DragGrip(*selected_, grip, x, y, pressX, pressY);
    // Bands are re-stacked at once; other elements when released.
    if (selected_->isBand()) {
        selected_->SetInto();
        form_.Islyginti();
    }
    changed();
}

void DesignSurface::finishDrag() {
    if (!selected_)
        return;
    // Brings an element dragged outside its parent back in. The flag needs no update, since
    // dragSelected already set it.
    selected_->SetInto();
    if (selected_->isBand())
        form_.Islyginti();
}

void DesignSurface::save(const QString &dataFolder) {
    SaveForm(dataFolder, form_);
    // Runs only after SaveForm has returned, so an exception from it leaves the form marked as
    // modified.
    setModified(false);
}

}  // namespace printforms
