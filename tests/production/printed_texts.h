// What the production printout tests read of a report: its pages' texts in
// print order, and whether some of them stand one after another.
#pragma once

#include "core/page_description.h"
#include "printforms/banded_report.h"

#include <QStringList>

namespace production_test {

struct PrintedTextsOptions {
    bool skipEmpty = true;  // labels with no text left out
    bool markBold = false;  // bold texts marked with a leading "*"
};

inline QStringList printedTexts(const printforms::BandedReport &r, PrintedTextsOptions o = {}) {
    const core::PageDescription d = printforms::DescribeReport(r);
    QStringList out;
    for (int i = 0; i < d.pageCount(); ++i)
        for (const core::PageItem &item : d.page(i))
            if (item.kind == core::PageItem::Kind::Text && !(o.skipEmpty && item.text.isEmpty()))
                out << (o.markBold && item.bold ? QStringLiteral("*") : QString()) + item.text;
    return out;
}

// The texts contain `expected` one after another.
inline bool inOrder(const QStringList &texts, const QStringList &expected) {
    qsizetype at = 0;
    for (const QString &e : expected) {
        at = texts.indexOf(e, at);
        if (at < 0) return false;
        ++at;
    }
    return true;
}

}  // namespace production_test
