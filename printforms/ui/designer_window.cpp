/*
 * Lets the user edit one stored form: a page view that paints the elements and turns mouse and
 * keys into edits, and a window around it with the toolbar, the number and name fields, the
 * dialogs and the saving. Both work on the same Form through one DesignSurface, which holds the
 * selection and the modified flag. The surface reports back through notices, which the window
 * re-emits as signals to switch its actions on and off and repaint. The constructor loads or
 * creates the form before it builds the surface, and the surface before the view. Nothing edited
 * reaches the database until saveDocument, which closing asks for when changes are pending.
 */
#include "printforms/ui/designer_window.h"

#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "printforms/form_storage.h"
#include "printforms/layout_math.h"
#include "printforms/print_elements.h"
#include "printforms/registry.h"
#include "printforms/ui/element_dialogs.h"
#include "printforms/ui/picture_file.h"
#include "printforms/ui/qt_canvas.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>

namespace printforms {

namespace {

namespace dk1 = ddf::dokum1;
namespace dk2 = ddf::dokum2;

// The lowest byte is red and the third is blue, the reverse of the usual RGB order: 16747660 is
// 0xFF8C8C and gives red 140, green 140, blue 255.
QColor fromWindowsColor(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The element's top-left corner on the page.
QPoint pageOrigin(const Element &e) {
    // An element's position is relative to its parent, so the offsets of all ancestors are added.
    // The root's own offset is included, which makes the result a point of the view widget, not of
    // the white page.
    QPoint p(e.left, e.top);
    for (const Element *a = e.parent; a; a = a->parent)
        p += QPoint(a->left, a->top);
    return p;
}

// The innermost element under a page point, the front one first.
Element *elementAt(Element &group, QPoint at) {
    // Children are painted from first to last, so the last one lies on top; walking backwards
    // finds what the user sees. The point is relative to the group's corner, as the children are.
    for (auto it = group.children.rbegin(); it != group.children.rend(); ++it) {
        Element &c = **it;
        const QRect r(c.left, c.top, c.width, c.height);
        if (!r.contains(at))
            continue;
        // In a group the search goes on with the point moved into the group's coordinates. If no
        // child is hit, the group itself is the answer, so a band can be picked by its empty area.
        if (c.isGroup())
            if (Element *inner = elementAt(c, at - r.topLeft()))
                return inner;
        return &c;
    }
    return nullptr;
}

}  // namespace

// The design page: grid, margins, the elements and the grips of the
// selected one, one design unit per pixel.
class DesignView : public QWidget {
public:
    // Mouse tracking delivers moves without a pressed button, which the grip cursors need.
    // WA_OpaquePaintEvent stops Qt from clearing the widget, so paintEvent has to fill all of it.
    explicit DesignView(DesignerWindow &w) : w_(w) {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void fitToForm() {
        // The 6 extra pixels hold the page's offset and its 2 pixel shadow; an offset above 4
        // would cut the shadow off.
        resize(w_.form().width() + 6, w_.form().height() + 6);
        update();
    }

protected:
    // Paints from back to front: background, shadow, page, grid, rulers, margins, elements, and
    // the grips last so that no element covers them.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const Form &f = w_.form();
        p.fillRect(rect(), palette().color(QPalette::Button));
        const QRect page(f.root.left, f.root.top, f.width(), f.height());
        p.fillRect(page.adjusted(2, 2, 2, 2), Qt::black);  // shadow
        p.fillRect(page, Qt::white);
        // From here on the origin is the page's corner, the system in which the root's children
        // are placed.
        p.translate(page.topLeft());
        for (int x = 20; x < f.width(); x += 20) {
            // Lines run every 20 units, and those at multiples of 40 are darker: x = 20 leaves a
            // remainder and gets the pale grey, x = 40 leaves none and gets the stronger one.
            p.setPen(fromWindowsColor(x % 40 ? 16382457 : 15198183));
            p.drawLine(x, 0, x, f.height() - 1);
        }
        for (int y = 20; y < f.height(); y += 20) {
            p.setPen(fromWindowsColor(y % 40 ? 16382457 : 15921906));
            p.drawLine(0, y, f.width() - 1, y);
        }
        QFont small(QStringLiteral("Liberation Sans"));
        small.setPixelSize(8);
        p.setFont(small);
        p.setPen(Qt::gray);
        p.drawText(1, 9, QStringLiteral("cm"));
        // The ruler counts 40 units as one centimetre, so "3" stands just right of x = 120. Zero
        // is left out, as "cm" stands in that corner.
        for (int i = 1; i * 40 < f.width(); ++i)
            p.drawText(i * 40 + 1, 9, QString::number(i));
        for (int i = 1; i * 40 < f.height(); ++i)
            p.drawText(1, i * 40 + 9, QString::number(i));
        p.setPen(QPen(fromWindowsColor(16747660), 1, Qt::DotLine));
        // drawRect with a one pixel pen covers one pixel more than the given size, hence the -1
        // here and in the frames below.
        p.drawRect(f.leftMargin, f.topMargin, f.width() - f.leftMargin - f.rightMargin - 1,
                   f.height() - f.topMargin - f.bottomMargin - 1);
        p.setPen(Qt::black);
        p.drawRect(0, 0, f.width() - 1, f.height() - 1);
        for (const auto &c : f.root.children)
            paintElement(p, *c, QPoint(0, 0));
        if (Element *s = w_.surface().selected())
            paintGrips(p, *s);
    }

    // The origin is the parent's corner in page coordinates; groups pass their own corner on, so
    // nesting needs no walk up the parents.
    void paintElement(QPainter &p, const Element &e, QPoint origin) {
        const QRect r(origin + QPoint(e.left, e.top), QSize(e.width, e.height));
        switch (e.kind) {
        case KindBand:
        case KindGroup: {
            p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            // Only a band shows its own text, in light grey behind its children. A plain group has
            // just the dashed frame.
            if (e.isBand()) {
                p.setPen(Qt::lightGray);
                // Points become pixels at 96 per inch: a size of 12 gives 12 * 96 / 72 = 16.
                p.setFont(MakeFont(e.font, RoundHalf(e.font.size * 96.0 / 72.0)));
                p.drawText(r, int(Qt::AlignVCenter) | alignmentFlag(e.alignment), e.text);
            }
            for (const auto &c : e.children)
                paintElement(p, *c, r.topLeft());
            break;
        }
        case KindLine: paintLine(p, e, r); break;
        case KindPicture: {
            // The file is resolved and read on every repaint, so a changed picture shows at the
            // next one. A picture that cannot be read gets a dotted frame, which keeps the element
            // visible and easy to select.
            const QImage img = ReadPictureFile(ResolvePicturePath(e.text, core::session().dataFolder));
            if (img.isNull()) {
                p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
                p.drawRect(r.adjusted(0, 0, -1, -1));
            } else {
                p.drawImage(r, img);
            }
            break;
        }
        default: {
            // A negative colour is drawn as black.
            p.setPen(fromWindowsColor(e.font.color < 0 ? 0 : e.font.color));
            p.setFont(MakeFont(e.font, RoundHalf(e.font.size * 96.0 / 72.0)));
            p.drawText(r, int(Qt::AlignTop) | int(Qt::TextWordWrap) | alignmentFlag(e.alignment), e.text);
            break;
        }
        }
    }

    static int alignmentFlag(int a) {
        return a == 1 ? int(Qt::AlignHCenter) : a == 2 ? int(Qt::AlignRight) : int(Qt::AlignLeft);
    }

    // For a line the font size is the pen width, at least 1, and the alignment says where in its
    // box it runs: 0 at the top or left, 1 in the middle, anything else at the bottom or right. A
    // box with top 10 and height 9 puts a horizontal line at y = 10, 14 or 18.
    static void paintLine(QPainter &p, const Element &e, const QRect &r) {
        p.setPen(QPen(Qt::black, qMax(1, e.font.size)));
        const int midY = e.alignment == 0 ? r.top() : e.alignment == 1 ? r.center().y() : r.bottom();
        const int midX = e.alignment == 0 ? r.left() : e.alignment == 1 ? r.center().x() : r.right();
        switch (e.sort) {
        case LineHorizontal: p.drawLine(r.left(), midY, r.right(), midY); break;
        case LineVertical: p.drawLine(midX, r.top(), midX, r.bottom()); break;
        case LineFalling: p.drawLine(r.topLeft(), r.bottomRight()); break;
        case LineRising: p.drawLine(r.bottomLeft(), r.topRight()); break;
        // Any other sort is drawn as a rectangle around the box.
        default: p.drawRect(r.adjusted(0, 0, -1, -1)); break;
        }
    }

    void paintGrips(QPainter &p, const Element &e) {
        // pageOrigin includes the root's offset, but the painter is already moved by it, so it is
        // taken off again; otherwise the grips would sit beside the element.
        const QRect r(pageOrigin(e) - QPoint(w_.form().root.left, w_.form().root.top), QSize(e.width, e.height));
        p.setPen(QPen(Qt::blue, 1, Qt::DotLine));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // Eight squares of 4 pixels, the centre one skipped. For a box at 0 with width 40 the
        // columns start at 0, 18 and 36, so the last ends at pixel 39, on the box's right edge.
        const int xs[3] = {r.left(), r.center().x() - 1, r.right() - 3};
        const int ys[3] = {r.top(), r.center().y() - 1, r.bottom() - 3};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (i != 1 || j != 1)
                    p.fillRect(xs[i], ys[j], 4, 4, Qt::black);
    }

    // The point in the selected element's own coordinates.
    QPoint local(QPoint widgetPoint, const Element &e) const { return widgetPoint - pageOrigin(e); }

    // Selects what lies under the pointer, then either offers the variables (right button) or
    // prepares a drag (left button). The selection comes first because the drag and the edits work
    // on the surface's selected element.
    void mousePressEvent(QMouseEvent *ev) override {
        setFocus();
        Form &f = w_.form();
        const QPoint at = ev->position().toPoint();
        Element *hit = elementAt(f.root, at - QPoint(f.root.left, f.root.top));
        DesignSurface &s = w_.surface();
        // A press on the empty page selects the root; pressing the element that is already
        // selected does not select it again.
        if (hit != s.selected())
            s.select(hit ? hit : &f.root);
        update();
        if (ev->button() != Qt::LeftButton || !hit) {
            // The menu is for texts bound to a variable, so literal texts and the page number are
            // excluded.
            if (ev->button() == Qt::RightButton && hit && hit->kind == KindText && hit->sort != kLiteralText &&
                hit->sort != kPageNumberSlot)
                showVariables(hit, ev->globalPosition().toPoint());
            return;
        }
        // The grip is fixed at the press, from the element's size at that time, and stays the same
        // for the whole drag even when the pointer crosses another grip.
        press_ = local(at, *hit);
        grip_ = GripAt(press_.x(), press_.y(), hit->width, hit->height);
        dragging_ = true;
        moved_ = false;
    }

    void mouseMoveEvent(QMouseEvent *ev) override {
        DesignSurface &s = w_.surface();
        Element *e = s.selected();
        const QPoint at = ev->position().toPoint();
        if (!e) {
            unsetCursor();
            return;
        }
        // Measured from the element's current corner, which a drag may have moved since the press.
        // dragSelected thus gets the pointer and the press point in the same local coordinates.
        const QPoint l = local(at, *e);
        if (dragging_) {
            s.dragSelected(grip_, l.x(), l.y(), press_.x(), press_.y());
            // Marks a real drag, so that a plain click does not run finishDrag on release.
            moved_ = true;
            update();
            return;
        }
        // The grips are asked for only inside the element; elsewhere the arrow is shown.
        const bool inside = QRect(0, 0, e->width, e->height).contains(l);
        setCursor(inside ? cursorOf(GripAt(l.x(), l.y(), e->width, e->height)) : Qt::ArrowCursor);
    }

    void mouseReleaseEvent(QMouseEvent *) override {
        if (dragging_ && moved_)
            w_.surface().finishDrag();
        dragging_ = false;
        update();
    }

    // The first press of the double click has already selected the element. Qt's default handler
    // would treat the second press as an ordinary one; this override does not, so no drag starts
    // while the dialog opens.
    void mouseDoubleClickEvent(QMouseEvent *) override { w_.editSelected(); }

    // Delete and the keys that move the focus are handled here, then the surface gets its chance
    // with keyEdit. Keys that neither takes go to QWidget, which lets the parent widgets have
    // them.
    void keyPressEvent(QKeyEvent *ev) override {
        const bool shift = ev->modifiers() & Qt::ShiftModifier;
        const bool ctrl = ev->modifiers() & Qt::ControlModifier;
        switch (ev->key()) {
        case Qt::Key_Delete:
            w_.surface().deleteSelected();
            update();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter: focusNextChild(); return;
        case Qt::Key_Escape: focusPreviousChild(); return;
        default: break;
        }
        if (w_.surface().keyEdit(ev->key(), shift, ctrl)) {
            update();
            return;
        }
        QWidget::keyPressEvent(ev);
    }

private:
    // Opposite grips share a cursor, as they resize along the same axis; moving the whole element
    // keeps the arrow.
    static Qt::CursorShape cursorOf(int grip) {
        switch (grip) {
        case GripTopLeft:
        case GripBottomRight: return Qt::SizeFDiagCursor;
        case GripTopRight:
        case GripBottomLeft: return Qt::SizeBDiagCursor;
        case GripTop:
        case GripBottom: return Qt::SizeVerCursor;
        case GripLeft:
        case GripRight: return Qt::SizeHorCursor;
        default: return Qt::ArrowCursor;
        }
    }

    // A variable text's menu adds another variable to the active band; the
    // clicked text stays as it was.
    void showVariables(Element *clicked, QPoint global) {
        // The menu depends on the band that holds the text, however deep in groups it lies. A text
        // outside any band gets the menu of the document header.
        const Element *band = clicked->parent;
        while (band && !band->isBand())
            band = band->parent;
        QMenu menu;
        for (const VariableItem &item : MenuForBand(w_.menus(), band ? band->sort : BandDocumentHeader)) {
            // A caption of "-" stands for a separator and has no slot to choose.
            if (item.caption == QLatin1String("-")) {
                menu.addSeparator();
                continue;
            }
            QAction *a = menu.addAction(item.caption);
            a->setToolTip(item.hint);
            a->setData(item.slot);
        }
        if (QAction *chosen = menu.exec(global))
            w_.addVariable(chosen->data().toInt());
    }

    DesignerWindow &w_;
    // A drag lasts from the left press on an element to the release; moved_, grip_ and press_ have
    // a meaning only in between. press_ is in the element's own coordinates.
    bool dragging_ = false;
    bool moved_ = false;
    int grip_ = GripMove;
    QPoint press_;
};

// ---------------------------------------------------------------- window

DesignerWindow::DesignerWindow(int type, int formNo, DesignerOpen open, QWidget *parent)
    : QWidget(parent), type_(type), folder_(core::session().dataFolder), form_(std::make_unique<Form>()) {
    const DocumentTypeInfo *info = DocumentType(type);
    const QString caption = info ? info->caption : QString();
    setWindowTitle(caption);
    form_->type = type;
    form_->number = formNo;
    form_->documentClass = info ? info->documentClass : DocumentClass::Standard;
    // The menus come before the names made from them, and the names before RenameVariables below,
    // which needs both them and the loaded elements.
    menus_ = DesignerMenus(VariablesMenusOf(type));
    names_ = VariableNames::FromMenus(menus_);

    QString name = caption;
    // A new form skips this and starts without stored elements, named by the type's caption. For
    // the other two the stored name replaces the caption, which stays when the header has no row.
    if (open == DesignerOpen::Existing || open == DesignerOpen::Copy) {
        LoadForm(folder_, *form_);
        db::Query q(folder_);
        q.prepare(QStringLiteral("SELECT \"%1\" FROM %2 WHERE \"%3\" = :t AND \"%4\" = :a")
                      .arg(QLatin1String(dk1::Pavadinimas), db::Folder::sqlName(folder_, QLatin1String(dk1::table_)),
                           QLatin1String(dk1::Tipas), QLatin1String(dk1::Ataskaita)));
        q.bind(QStringLiteral("t"), type);
        q.bind(QStringLiteral("a"), formNo);
        q.exec();
        if (!q.eof())
            name = q.value(0).toString();
    }
    RenameVariables(form_->root, names_);
    // A new form or a copy gets the number after the type's highest: with forms 1, 2 and 7 stored
    // it becomes 8. The header row is written at once, for a copy together with its elements in
    // one transaction, so the number is taken before the user saves. For a copy the number is
    // changed after loading, so the load still reads the source form.
    if (open != DesignerOpen::Existing) {
        form_->number = lastFormNumber() + 1;
        db::Transaction tr;
        AddFormHeader(folder_, type, form_->number, name);
        if (open == DesignerOpen::Copy)
            SaveForm(folder_, *form_);
        tr.commit();
    }

    // The surface knows nothing of Qt signals; each notice is turned into one here. The notices
    // capture this window, which owns the surface.
    auto notices = DesignNotices{};
    notices.elementSelected = [this] { emit elementSelected(); };
    notices.groupSelected = [this] { emit groupSelected(); };
    notices.bandCreated = [this](int k) { emit bandCreated(k); };
    notices.bandDestroyed = [this](int k) { emit bandDestroyed(k); };
    notices.saved = [this] { emit saved(); };
    notices.modified = [this] { emit modified(); };
    surface_ = std::make_unique<DesignSurface>(*form_, notices);

    toolbar_ = new QToolBar(this);
    number_ = new QLineEdit(QString::number(form_->number), this);
    number_->setMaximumWidth(60);
    name_ = new QLineEdit(name, this);
    name_->setMaxLength(60);
    scroll_ = new QScrollArea(this);
    view_ = new DesignView(*this);
    // The scroll area takes ownership of the view.
    scroll_->setWidget(view_);
    view_->fitToForm();
    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Nr."), this));
    header->addWidget(number_);
    header->addWidget(new QLabel(QStringLiteral("Pavadinimas"), this));
    header->addWidget(name_, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar_);
    layout->addLayout(header);
    layout->addWidget(scroll_, 1);
    // The slots connected below look the actions up by hint and use the result, so the toolbar has
    // to be filled before any of them can run.
    buildToolbar();
    toolbar_->installEventFilter(this);

    // With an element selected, the adding actions go off and those that change an element go on.
    // The number and name fields are disabled until the pointer enters the toolbar; see
    // eventFilter.
    connect(this, &DesignerWindow::elementSelected, this, [this] {
        setAdding(false);
        for (const char *hint : {"Pašalinti", "Išraiškos parametrai", "Iškelti į viršų", "Nustumti į apačią"})
            action(QString::fromUtf8(hint))->setEnabled(true);
        number_->setEnabled(false);
        name_->setEnabled(false);
    });
    connect(this, &DesignerWindow::groupSelected, this, [this] {
        setAdding(true);
        number_->setEnabled(false);
        name_->setEnabled(false);
    });
    // A band kind present on the form cannot be added again: its menu entry is off until the band
    // is destroyed.
    connect(this, &DesignerWindow::bandCreated, this, [this](int k) {
        if (QAction *a = bandAction(k))
            a->setEnabled(false);
    });
    connect(this, &DesignerWindow::bandDestroyed, this, [this](int k) {
        if (QAction *a = bandAction(k))
            a->setEnabled(true);
    });
    connect(this, &DesignerWindow::saved, this, [this] { action(QStringLiteral("Išsaugoti"))->setEnabled(false); });
    connect(this, &DesignerWindow::modified, this, [this] {
        action(QStringLiteral("Išsaugoti"))->setEnabled(true);
        view_->update();
    });
    // textEdited reports typing only, not text set by the program, so filling the fields does not
    // mark the form modified.
    connect(name_, &QLineEdit::textEdited, this, [this] { surface_->changed(); });
    connect(number_, &QLineEdit::textEdited, this, [this] { surface_->changed(); });

    // The bands that came with the loaded form are switched off here; the bandCreated slot takes
    // care of those added later.
    for (const auto &c : form_->root.children)
        if (c->isBand())
            if (QAction *a = bandAction(c->sort))
                a->setEnabled(false);
    // A new or copied form starts as modified, so closing it straight away asks whether to save;
    // an existing one starts unmodified.
    surface_->setModified(open != DesignerOpen::Existing);
    resize(900, 700);
}

DesignerWindow::~DesignerWindow() = default;

QWidget *DesignerWindow::view() const { return view_; }

int DesignerWindow::lastFormNumber() const {
    // The table may not exist yet in the data folder; 0 then makes the first form number 1.
    if (!db::Folder::tableExists(folder_, QLatin1String(dk1::table_)))
        return 0;
    db::Query q(folder_);
    q.prepare(QStringLiteral("SELECT MAX(\"%1\") FROM %2 WHERE \"%3\" = :t")
                  .arg(QLatin1String(dk1::Ataskaita), db::Folder::sqlName(folder_, QLatin1String(dk1::table_)),
                       QLatin1String(dk1::Tipas)));
    q.bind(QStringLiteral("t"), type_);
    q.exec();
    return q.eof() ? 0 : q.value(0).toInt();
}

// The hint is the key, so the texts passed here must match those in buildToolbar letter for
// letter. An unknown hint gives null, and the callers in this window use the result without a
// test.
QAction *DesignerWindow::action(const QString &hint) const {
    auto it = actions_.find(hint);
    return it == actions_.end() ? nullptr : it->second;
}

QAction *DesignerWindow::bandAction(int kind) const {
    auto it = bandActions_.find(kind);
    return it == bandActions_.end() ? nullptr : it->second;
}

void DesignerWindow::buildToolbar() {
    // Registers the action under its hint as well as showing it, so action() can find it later.
    auto add = [this](const QString &hint, auto slot) {
        QAction *a = toolbar_->addAction(hint);
        a->setToolTip(hint);
        actions_[hint] = a;
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("Dokumento parametrai"), [this] { editPage(); });
    // Off until the modified signal turns it on; the saved signal turns it off again.
    add(QStringLiteral("Išsaugoti"), [this] { saveDocument(); })->setEnabled(false);
    add(QStringLiteral("Pašalinti"), [this] {
        surface_->deleteSelected();
        refresh();
    });
    bandsMenu_ = new QMenu(this);
    // The document class decides which bands are offered and how they are named. The kind is the
    // key under which the window later switches the entry on and off.
    for (int kind : BandsMenuKinds(form_->documentClass)) {
        QAction *a = bandsMenu_->addAction(BandsMenuText(kind, form_->documentClass));
        bandActions_[kind] = a;
        connect(a, &QAction::triggered, this, [this, kind] {
            surface_->addBand(kind);
            refresh();
        });
    }
    QAction *bands = add(QStringLiteral("Dokumento juostos"), [this] {
        bandsMenu_->exec(QCursor::pos());
    });
    bands->setMenu(bandsMenu_);
    add(QStringLiteral("Vertikali linija"), [this] { addElement(KindLine, LineVertical, QString()); });
    add(QStringLiteral("Horizontali linija"), [this] { addElement(KindLine, LineHorizontal, QString()); });
    add(QStringLiteral("Stačiakampis"), [this] { addElement(KindLine, LineRectangle, QString()); });
    add(QStringLiteral("Tekstas"), [this] { addElement(KindText, kLiteralText, QStringLiteral("<<Tekstas>>")); });
    add(QStringLiteral("Paveikslėlis"), [this] { addElement(KindPicture, 1, QString()); });
    add(QStringLiteral("Išraiška"), [this] { showVariablesMenu(); });
    auto *system = new QMenu(this);
    QAction *pageNumber = system->addAction(QStringLiteral("Puslapio numeris"));
    connect(pageNumber, &QAction::triggered, this, [this] {
        surface_->addPageNumber();
        refresh();
    });
    // The menu pointer is captured by value; the window owns the menu, so it lives as long as the
    // action.
    add(QStringLiteral("Sisteminės išraiškos"), [system] { system->exec(QCursor::pos()); })->setMenu(system);
    add(QStringLiteral("Iškelti į viršų"), [this] {
        surface_->bringToFront();
        refresh();
    });
    add(QStringLiteral("Nustumti į apačią"), [this] {
        surface_->sendToBack();
        refresh();
    });
    add(QStringLiteral("Išraiškos parametrai"), [this] { editSelected(); });
    // Closes only after a successful save, so a refused number leaves the window open with the
    // input in place. The button below closes without saving first, and closeEvent then asks about
    // pending changes.
    add(QStringLiteral("Gerai"), [this] {
        if (saveDocument())
            close();
    });
    add(QStringLiteral("Nutraukti"), [this] { close(); });
}

void DesignerWindow::setAdding(bool on) {
    for (const char *hint : {"Vertikali linija", "Horizontali linija", "Stačiakampis", "Tekstas", "Paveikslėlis",
                             "Išraiška"})
        action(QString::fromUtf8(hint))->setEnabled(on);
}

void DesignerWindow::refresh() {
    view_->update();
}

// The scroll position goes along so that the surface knows which part of the page is in view. The
// result may be null when nothing was added; otherwise the new element becomes the selection,
// ready for editing.
void DesignerWindow::addElement(int kind, int sort, const QString &text) {
    Element *e = surface_->addToBand(kind, sort, scroll_->horizontalScrollBar()->value(),
                                     scroll_->verticalScrollBar()->value(), text);
    if (e)
        surface_->select(e);
    refresh();
}

// The slot is stored as the element's sort, which tells it from a literal text, and the name from
// the menus is its text on the page. Unlike addElement this leaves the selection alone and returns
// the element to the caller.
Element *DesignerWindow::addVariable(int slot) {
    Element *e = surface_->addToBand(KindText, slot, scroll_->horizontalScrollBar()->value(),
                                     scroll_->verticalScrollBar()->value(), names_.name(slot));
    refresh();
    return e;
}

void DesignerWindow::showVariablesMenu() {
    // The active band decides which variables are offered; without one there is nowhere to put
    // them, and no menu opens.
    Element *band = surface_->activeBand();
    if (!band)
        return;
    QMenu menu;
    for (const VariableItem &item : MenuForBand(menus_, band->sort)) {
        if (item.caption == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        QAction *a = menu.addAction(item.caption);
        a->setToolTip(item.hint);
        a->setData(item.slot);
    }
    if (QAction *chosen = menu.exec(QCursor::pos()))
        addVariable(chosen->data().toInt());
}

// Stores the number, the name and the elements in one transaction and returns true only after the
// commit. A bad or taken number and a database error all end in the same message and false;
// exceptions other than DbError pass on to the caller.
bool DesignerWindow::saveDocument() {
    bool ok = false;
    const int number = number_->text().trimmed().toInt(&ok);
    auto refuse = [] {
        core::prompter().message(core::MessageKind::Error, QStringLiteral("Klaida"),
                                 QStringLiteral("Tokiu kodu dokumentas jau egzistuoja"));
        return false;
    };
    // Text that is not a whole number, zero and negative numbers are refused before the database
    // is touched.
    if (!ok || number <= 0)
        return refuse();
    try {
        db::Transaction tr;
        const QString h = db::Folder::sqlName(folder_, QLatin1String(dk1::table_));
        // The check for a taken number runs only when the number has changed, as the form's own
        // header would otherwise count as a conflict. Changing 3 to 5 moves the header and the
        // element rows of form 3 to 5, unless the type already has a form 5.
        if (number != form_->number) {
            if (FormHeaderExists(folder_, type_, number))
                return refuse();
            // The form moves to its new number with its element rows.
            for (const char *table : {dk1::table_, dk2::table_}) {
                db::Query q(folder_);
                q.prepare(QStringLiteral("UPDATE %1 SET \"Ataskaita\" = :n WHERE \"Tipas\" = :t AND \"Ataskaita\" = :a")
                              .arg(db::Folder::sqlName(folder_, QLatin1String(table))));
                q.bind(QStringLiteral("n"), number);
                q.bind(QStringLiteral("t"), type_);
                q.bind(QStringLiteral("a"), form_->number);
                q.exec();
            }
        }
        // Covers a form whose header row is absent. The update that follows writes the name in
        // either case, so an existing header gets the edited name too.
        if (!FormHeaderExists(folder_, type_, number))
            AddFormHeader(folder_, type_, number, name_->text());
        db::Query q(folder_);
        q.prepare(QStringLiteral("UPDATE %1 SET \"%2\" = :p WHERE \"%3\" = :t AND \"%4\" = :a")
                      .arg(h, QLatin1String(dk1::Pavadinimas), QLatin1String(dk1::Tipas),
                           QLatin1String(dk1::Ataskaita)));
        q.bind(QStringLiteral("p"), name_->text());
        q.bind(QStringLiteral("t"), type_);
        q.bind(QStringLiteral("a"), number);
        q.exec();
        // SaveForm takes the number from the form, so it is set before the call. If the save
        // throws, the old number comes back: the move was not committed, and a retry must look for
        // the rows under the old number.
        const int previous = form_->number;
        form_->number = number;
        try {
            SaveForm(folder_, *form_);
        } catch (...) {
            form_->number = previous;
            throw;
        }
        tr.commit();
    } catch (const db::DbError &) {
        return refuse();
    }
    // Cleared only after the commit, so a failed save leaves the form modified and closing still
    // asks.
    surface_->setModified(false);
    return true;
}

// The dialog is built at its first use and kept for later ones, so it must be loaded before each
// run. The three getters below work the same way.
TextDialog &DesignerWindow::textDialog() {
    if (!text_)
        text_ = std::make_unique<TextDialog>(this);
    return *text_;
}

LineDialog &DesignerWindow::lineDialog() {
    if (!line_)
        line_ = std::make_unique<LineDialog>(this);
    return *line_;
}

PictureDialog &DesignerWindow::pictureDialog() {
    if (!picture_)
        picture_ = std::make_unique<PictureDialog>(this);
    return *picture_;
}

PageDialog &DesignerWindow::pageDialog() {
    if (!page_)
        page_ = std::make_unique<PageDialog>(this);
    return *page_;
}

// The element's kind picks the dialog; everything that is neither line nor picture, bands
// included, gets the text dialog. The element is changed only after the dialog is accepted.
void DesignerWindow::editSelected() {
    Element *e = surface_->selected();
    if (!e)
        return;
    bool accepted = false;
    if (e->kind == KindLine) {
        LineDialog &d = lineDialog();
        d.load(*e);
        if ((accepted = d.exec() == QDialog::Accepted))
            d.apply(*e);
    } else if (e->kind == KindPicture) {
        PictureDialog &d = pictureDialog();
        d.load(*e);
        if ((accepted = d.exec() == QDialog::Accepted))
            d.apply(*e);
    } else {
        TextDialog &d = textDialog();
        d.load(*e);
        if ((accepted = d.exec() == QDialog::Accepted))
            d.apply(*e);
    }
    if (accepted) {
        // After a band was edited the whole form goes through Islyginti, before changed()
        // announces the edit and the view repaints.
        if (e->isBand())
            form_->Islyginti();
        surface_->changed();
    }
    refresh();
}

void DesignerWindow::editPage() {
    PageDialog &d = pageDialog();
    d.load(*form_);
    // Refused values open the dialog again. It is loaded once, before the loop, so the input is
    // not overwritten by the form's values; cancelling ends the loop with no change reported.
    while (d.exec() == QDialog::Accepted) {
        if (d.apply(*form_)) {
            surface_->changed();
            // The page may have a new size, so the view is resized as well as repainted.
            view_->fitToForm();
            break;
        }
    }
}

bool DesignerWindow::eventFilter(QObject *watched, QEvent *event) {
    // Moving the pointer onto the toolbar makes the number and name editable again after a
    // selection has disabled them. The event itself is passed on.
    if (watched == toolbar_ && event->type() == QEvent::Enter) {
        number_->setEnabled(true);
        name_->setEnabled(true);
    }
    return QWidget::eventFilter(watched, event);
}

// Without pending changes the window just closes. Yes closes only if the save succeeds, No drops
// the changes, and any other answer keeps the window open.
void DesignerWindow::closeEvent(QCloseEvent *event) {
    if (surface_->isModified()) {
        const core::Answer answer = core::AskByCode(2);
        if (answer == core::Answer::Yes) {
            if (!saveDocument()) {
                event->ignore();
                return;
            }
        } else if (answer != core::Answer::No) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

}  // namespace printforms
