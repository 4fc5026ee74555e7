// A canvas with fixed metrics that records texts with their size and
// weight, and the helpers the layout tests read a page with.
#pragma once

#include "core/page_description.h"
#include "printforms/elements.h"
#include "support/page_canvas.h"

#include <QStringList>

#include <optional>

namespace paytest {

// Turns drawing calls into page items that can be inspected: setFont keeps weight and size, and
// drawText stamps them on the item it adds to the caller's page description, which PageReader then
// searches. A font therefore affects only texts drawn after it, and texts drawn before any setFont
// are 10 point and not bold.
class RecordingCanvas : public testsupport::PageCanvas {
public:
    RecordingCanvas(core::PageDescription &out, int lineHeight) : PageCanvas(out, lineHeight, true) {}
    void setFont(const printforms::ElementFont &f, int) override {
        bold_ = f.style & printforms::StyleBold;
        size_ = f.size;
    }
    void drawText(int x, int y, const QString &t) override {
        core::PageItem i = textItem(x, y, t);
        i.bold = bold_;
        i.pointSize = size_;
        pages_.add(i);
    }

private:
    bool bold_ = false;
    int size_ = 10;
};

// The texts of a page description, looked up by their beginning.
struct PageReader {
    // Held by reference, so the description must outlive the reader.
    const core::PageDescription &pages;
    // Must equal the line height the page was laid out with, or lineOf gives wrong lines.
    int lineHeight = 50;

    // Returns a copy of the first match in recorded order, so a prefix shared by several texts
    // finds the earliest.
    std::optional<core::PageItem> text(int page, const QString &prefix) const {
        for (const core::PageItem &i : pages.page(page))
            if (i.kind == core::PageItem::Kind::Text && i.text.startsWith(prefix)) return i;
        return std::nullopt;
    }
    std::optional<core::PageItem> exact(int page, const QString &t) const {
        for (const core::PageItem &i : pages.page(page))
            if (i.kind == core::PageItem::Kind::Text && i.text == t) return i;
        return std::nullopt;
    }
    int lineOf(int page, const QString &prefix) const {
        const auto i = text(page, prefix);
        return i ? i->rect.y() / lineHeight : -1;
    }
    QStringList texts(int page) const {
        QStringList out;
        for (const core::PageItem &i : pages.page(page))
            if (i.kind == core::PageItem::Kind::Text) out << i.text;
        return out;
    }
    int count(int page, const QString &exact) const {
        int n = 0;
        for (const core::PageItem &i : pages.page(page))
            if (i.kind == core::PageItem::Kind::Text && i.text == exact) ++n;
        return n;
    }
};

}  // namespace paytest
