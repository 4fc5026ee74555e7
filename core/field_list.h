// Index field lists ("Dtip;Dnum") composed from the names of the structure
// files, so that a list is checked by the compiler as a single name is:
//     t.setIndexFields(fieldList({ddf::Buh1::Dtip, ddf::Buh1::Dnum}));
#pragma once

#include "ddf/names.h"

#include <QString>

#include <initializer_list>

namespace core {

struct FieldList {
    char text[128] = {};
    operator QString() const { return QString::fromUtf8(text); }
};

// The names joined with ';', at compile time; a list too long for the buffer
// does not compile.
consteval FieldList fieldList(std::initializer_list<const char *> names) {
    FieldList list;
    unsigned n = 0;
    auto put = [&](char c) {
        if (n + 1 >= sizeof list.text) throw "field list too long";
        list.text[n++] = c;
    };
    for (const char *name : names) {
        if (n > 0) put(';');
        for (const char *c = name; *c; ++c) put(*c);
    }
    return list;
}

}  // namespace core
