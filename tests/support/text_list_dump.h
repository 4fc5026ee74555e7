// A text printout as millimetres from the margin and line numbers, free of
// font metrics, for comparing with golden files.
#pragma once

#include "core/page_description.h"
#include "core/ui/text_list_printer.h"

#include <QString>

namespace testsupport {

// Turns the printer's page description into plain text that a golden file can hold. Pages are
// walked in order, and each gets a heading counted from 1. Every text, frame or rule then becomes
// one row in stored order, so a change of drawing order changes the dump too; an item of another
// kind leaves no row.
inline QString textListDump(const core::TextListPrinter &p) {
    QString out;
    const core::PageDescription &d = p.description();
    for (int i = 0; i < d.pageCount(); ++i) {
        out += QStringLiteral("page %1\n").arg(i + 1);
        for (const core::PageItem &it : d.page(i)) {
            const int x = qRound(double(it.rect.left()) / p.unitsPerMm() - p.leftMarginMm());
            // Lines count from 0, a fraction of a line is dropped, and no top margin is taken off,
            // unlike the left margin in x.
            const int line = it.rect.top() / p.linePitch();
            if (it.kind == core::PageItem::Kind::Text)
                out += QStringLiteral("text %1 line %2%3 \"%4\"\n")
                           .arg(x)
                           .arg(line)
                           .arg(it.bold ? QStringLiteral(" bold") : QString())
                           .arg(it.text);
            else if (it.kind == core::PageItem::Kind::Rect)
                out += QStringLiteral("frame %1 line %2 width %3 lines %4\n")
                           .arg(x)
                           .arg(line)
                           .arg(qRound(double(it.rect.width()) / p.unitsPerMm()))
                           .arg(qRound(double(it.rect.height()) / p.linePitch()));
            else if (it.kind == core::PageItem::Kind::Line)
                out += QStringLiteral("rule %1 line %2\n").arg(x).arg(line);
        }
    }
    return out;
}

}  // namespace testsupport
