// The languages of foreign goods names: a constant table of the program.
#pragma once

#include <QString>

namespace refdata {

struct Language {
    int code;
    const char *name;      // UTF-8
    int charset;           // font character set, shown as data
    const char *keyboard;  // keyboard layout identifier, shown as data
};

constexpr int kLanguageCount = 29;
// Languages 1 to 29 in code order.
const Language *languages();
// The language of the code; nothing outside 1 to 29.
const Language *findLanguage(int code);
// Its name; empty outside 1 to 29.
QString languageName(int code);

}  // namespace refdata
