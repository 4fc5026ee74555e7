/*
 * Keeps a form as one header row and a set of element rows, and rebuilds its tree from them.
 * SaveForm clears the rows of the type and number, then writes the page row and the elements below
 * it, each row naming its parent by number. LoadForm reads those rows back and hangs each under
 * the group with that number. The header is separate: SaveForm neither writes nor checks it, while
 * LoadForm refuses a form without one, so AddFormHeader has to be called for a saved form to load.
 */
#include "printforms/form_storage.h"

#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "printforms/elements.h"

#include <QHash>

#include <functional>

namespace printforms {

namespace d1 = ddf::dokum1;
namespace d2 = ddf::dokum2;

void AddFormHeader(const QString &dataFolder, int type, int number, const QString &name) {
    db::Table t(dataFolder, d1::table_);
    t.open();
    db::EditGuard g(t, db::EditGuard::Start::Insert);
    t.field(d1::Tipas).setAsInteger(type);
    t.field(d1::Ataskaita).setAsInteger(number);
    t.field(d1::Pavadinimas).setAsString(name);
    g.post();
}

// The table is looked for before it is opened, so a folder without one answers false. The key
// values go in the order type, number.
bool FormHeaderExists(const QString &dataFolder, int type, int number) {
    if (!db::Folder::tableExists(dataFolder, d1::table_))
        return false;
    db::Table t(dataFolder, d1::table_);
    t.open(db::OpenMode::ReadOnly);
    return t.findKey({type, number});
}

namespace {

// One element row in field order of the table.
class RowWriter {
public:
    RowWriter(db::Table &t, int type, int number) : t_(t), type_(type), number_(number) {}

    // Each value is placed by the position of its named field, so the table's column order does
    // not matter. Fields not set here stay empty QVariants in the appended row.
    void write(int nr, int parent, int left, int top, int width, int height, int kind, const QVariant &fontName,
               int fontStyle, int fontSize, int fontColor, int alignment, int sort, const QVariant &text) {
        QVariantList v(t_.fieldCount());
        auto set = [&](const char *name, const QVariant &value) { v[t_.fieldPos(QLatin1String(name))] = value; };
        set(d2::Tipas, type_);
        set(d2::Ataskaita, number_);
        set(d2::Nr, nr);
        set(d2::Parent, parent);
        set(d2::Left, left);
        set(d2::Top, top);
        set(d2::Width, width);
        set(d2::Height, height);
        set(d2::ExprType, kind);
        set(d2::FontName, fontName);
        set(d2::FontStyle, fontStyle);
        set(d2::FontSize, fontSize);
        set(d2::FontColor, fontColor);
        set(d2::Alignment, alignment);
        set(d2::Sort, sort);
        set(d2::Pav, text);
        t_.appendRecord(v);
    }

private:
    // Held by reference: the table must be open when write runs and must outlive the writer.
    db::Table &t_;
    int type_;
    int number_;
};

// Numbers the tree parent first, with one counter shared by the whole recursion. Under page 1, a
// group with two texts gets 2 and its texts 3 and 4 with parent 2; the group's next sibling gets
// 5. The element's own nr is neither used nor updated, so numbers in memory can differ from the
// stored ones.
void saveElement(RowWriter &w, const Element &e, int parentNr, int &counter) {
    const int nr = ++counter;
    w.write(nr, parentNr, e.left, e.top, e.width, e.height, e.kind, e.font.name, e.font.styleCode(), e.font.size,
            e.font.color, e.alignment, e.sort, e.text);
    for (const auto &c : e.children)
        saveElement(w, *c, nr, counter);
}

// LoadForm fills this by position from a braced list. Twelve members are ints, so reordering them
// here alone would still compile and mix up the values.
struct StoredRow {
    int nr, parent, left, top, width, height, kind, style, size, color, alignment, sort;
    QString fontName, text;
};

}  // namespace

void SaveForm(const QString &dataFolder, const Form &form) {
    db::Transaction tr;
    db::Query q(dataFolder);
    // Names cannot be bound as parameters, so table and columns go into the text and only the
    // values are bound. The delete comes first because numbering restarts at 1, and a form that
    // lost elements would otherwise leave old rows behind.
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE \"%2\" = :t AND \"%3\" = :a")
                  .arg(db::Folder::sqlName(dataFolder, QLatin1String(d2::table_)), QLatin1String(d2::Tipas),
                       QLatin1String(d2::Ataskaita)));
    q.bind(QStringLiteral("t"), form.type);
    q.bind(QStringLiteral("a"), form.number);
    q.exec();
    db::Table t(dataFolder, d2::table_);
    t.open();
    RowWriter w(t, form.type, form.number);
    // The page row reuses the element columns for the page settings.
    const int pageFlags = (form.landscape ? 1 : 0) | (form.newPagePerRecord ? 2 : 0);
    // Left and Top hold the right and bottom margins, Alignment and Sort the left and top ones,
    // FontSize the copies and FontColor the paper size. FontStyle holds the flags: landscape with
    // a new page per record is 3. Sizes are stored 3 smaller, 800 as 797, and LoadForm adds the 3
    // back, so both places must change together.
    w.write(1, 0, form.rightMargin, form.bottomMargin, form.width() - 3, form.height() - 3, KindGroup, QVariant(),
            pageFlags, qMax(1, form.copiesPerPage), form.paperSize, form.leftMargin, form.topMargin, QVariant());
    // The page row has taken number 1, so the first element gets 2.
    int counter = 1;
    for (const auto &c : form.root.children)
        saveElement(w, *c, 1, counter);
    t.close();
    tr.commit();
}

// The caller sets type and number beforehand. Both refusals come before the first assignment, so
// the form is unchanged when false is returned.
bool LoadForm(const QString &dataFolder, Form &form) {
    if (!FormHeaderExists(dataFolder, form.type, form.number))
        return false;
    db::Table t(dataFolder, d2::table_);
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(QStringLiteral("%1;%2").arg(QLatin1String(d2::Tipas), QLatin1String(d2::Ataskaita)));
    // The same pair as lower and upper bound leaves just this form's rows for the loop below.
    t.setRange({form.type, form.number}, {form.type, form.number});
    std::vector<StoredRow> rows;
    const int pNr = t.fieldPos(QLatin1String(d2::Nr)), pParent = t.fieldPos(QLatin1String(d2::Parent)),
              pLeft = t.fieldPos(QLatin1String(d2::Left)), pTop = t.fieldPos(QLatin1String(d2::Top)),
              pWidth = t.fieldPos(QLatin1String(d2::Width)), pHeight = t.fieldPos(QLatin1String(d2::Height)),
              pKind = t.fieldPos(QLatin1String(d2::ExprType)), pStyle = t.fieldPos(QLatin1String(d2::FontStyle)),
              pSize = t.fieldPos(QLatin1String(d2::FontSize)), pColor = t.fieldPos(QLatin1String(d2::FontColor)),
              pAlign = t.fieldPos(QLatin1String(d2::Alignment)), pSort = t.fieldPos(QLatin1String(d2::Sort)),
              pFont = t.fieldPos(QLatin1String(d2::FontName)), pPav = t.fieldPos(QLatin1String(d2::Pav));
    for (t.first(); !t.eof(); t.next()) {
        auto i = [&](int pos) { return int(t.fieldByPos(pos).asInteger()); };
        rows.push_back({i(pNr), i(pParent), i(pLeft), i(pTop), i(pWidth), i(pHeight), i(pKind), i(pStyle), i(pSize),
                        i(pColor), i(pAlign), i(pSort), t.fieldByPos(pFont).asString(),
                        t.fieldByPos(pPav).asString()});
    }
    // Points into rows, which must not grow from here on. The first row with parent 0 is the page;
    // a later one is filed under 0 like an ordinary child.
    const StoredRow *page = nullptr;
    QHash<int, QList<int>> byParent;  // parent number -> rows in table order
    for (int i = 0; i < int(rows.size()); ++i) {
        if (rows[size_t(i)].parent == 0 && !page)
            page = &rows[size_t(i)];
        else
            byParent[rows[size_t(i)].parent].append(i);
    }
    if (!page)
        return false;
    form.leftMargin = page->alignment;
    form.topMargin = page->sort;
    form.rightMargin = page->left;
    form.bottomMargin = page->top;
    form.root.width = page->width + 3;
    form.root.height = page->height + 3;
    // The stored number is taken over rather than assumed to be 1, because readChildren finds the
    // top elements by it.
    form.root.nr = page->nr;
    form.copiesPerPage = page->size <= 0 ? 1 : page->size;
    form.paperSize = page->color;
    form.landscape = (page->style & 1) != 0;
    form.newPagePerRecord = (page->style & 2) != 0;
    // Without this, loading into a filled form would add to its old elements.
    form.root.children.clear();

    // Guards against endless recursion: a group row with Nr 1 and Parent 1 is a child of page 1
    // and would then find itself among its own children.
    std::vector<bool> read(rows.size(), false);
    std::function<void(Element &)> readChildren = [&](Element &group) {
        // constFind adds no entry, so the lists that outer calls are still walking stay in place.
        const auto it = byParent.constFind(group.nr);
        if (it == byParent.constEnd())
            return;
        for (int index : *it) {
            if (read[size_t(index)])
                continue;  // a row reached twice through a loop of numbers
            read[size_t(index)] = true;
            const StoredRow &r = rows[size_t(index)];
            Element *e = group.Naujas(r.kind, r.sort);
            // When no element results, the row is dropped together with the rows below it, as its
            // children are never looked up.
            if (!e)
                continue;
            e->left = r.left;
            e->top = r.top;
            e->width = r.width;
            e->height = r.height;
            e->alignment = r.alignment;
            e->text = r.text;
            e->font.name = r.fontName;
            e->font.size = r.size;
            e->font.setStyleCode(r.style);
            e->font.color = r.color;
            e->nr = r.nr;
            e->parentNr = r.parent;
            e->SetInto();
            if (e->isGroup())
                readChildren(*e);
        }
    };
    readChildren(form.root);
    return true;
}

}  // namespace printforms
