// Small stored print forms for tests: bands of text elements, 18 pixels
// high, laid out from tables.
#pragma once

#include "printforms/elements.h"
#include "printforms/form_storage.h"

#include <initializer_list>

namespace testsupport {

struct FormText {
    int slot;
    const char *text;  // UTF-8
    int left, top, width;
    int alignment = 0;
};

struct FormBand {
    int kind;
    int height;
    std::initializer_list<FormText> texts;
};

// Stores form number of the type with its header named title.
inline void storeTextForm(const QString &folder, int type, int number, const QString &title,
                          std::initializer_list<FormBand> bands) {
    printforms::Form form;
    form.type = type;
    form.number = number;
    for (const FormBand &b : bands) {
        printforms::Element *band = form.addBand(b.kind);
        band->height = b.height;
        for (const FormText &t : b.texts) {
            printforms::Element *e = band->Naujas(printforms::KindText, t.slot);
            e->left = t.left;
            e->top = t.top;
            e->width = t.width;
            e->height = 18;
            e->text = QString::fromUtf8(t.text);
            if (t.alignment != 0)
                e->alignment = t.alignment;
        }
    }
    form.Islyginti();
    printforms::AddFormHeader(folder, form.type, form.number, title);
    printforms::SaveForm(folder, form);
}

}  // namespace testsupport
