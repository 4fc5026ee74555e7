/*
 * Keeps the program's languages in a constant table and looks them up by code. A lookup is plain
 * indexing, so it relies on the codes running from 1 without gaps in table order; languageName
 * goes through findLanguage and so shares its range check. The pointers handed out lead into the
 * static table, so callers must not free them.
 */
#include "refdata/languages.h"

namespace refdata {

namespace {

// The entry of code n must stand at index n - 1, since the lookup does not read the code field.
const Language kLanguages[kLanguageCount] = {
    {1, "Lietuvių (BALTIC)", 186, "00020427"},  {2, "Anglų (Amerikiečių)", 186, "00000409"},
    {3, "Albanų", 238, "0000041C"},            {4, "Arabų", 178, "00000401"},
    {5, "Bulgarų", 238, "00000402"},           {6, "Čekų", 238, "00000405"},
    {7, "Danų", 186, "00000406"},              {8, "Estų", 186, "00000425"},
    {9, "Graikų", 161, "00000408"},            {10, "Islandų", 186, "0000040F"},
    {11, "Ispanų", 186, "0000040A"},           {12, "Italų", 186, "00000410"},
    {13, "Kroatų", 238, "0000041A"},           {14, "Latvių", 186, "00000426"},
    {15, "Lenkų", 238, "00000415"},            {16, "Norvegų", 186, "00000414"},
    {17, "Olandų", 186, "00000413"},           {18, "Portugalų", 186, "00000416"},
    {19, "Prancūzų", 186, "0000040C"},         {20, "Rumunų", 238, "00000418"},
    {21, "Rusų", 204, "00000419"},             {22, "Suomių", 186, "0000040B"},
    {23, "Slovakų", 238, "0000041B"},          {24, "Slovėnų", 238, "00000424"},
    {25, "Švedų", 186, "0000041D"},            {26, "Turkų", 162, "0000041F"},
    {27, "Vengrų", 238, "0000040E"},           {28, "Vokiečių", 186, "00000409"},
    {29, "Hebrajų", 177, "0000040D"},
};

}  // namespace

const Language *languages() { return kLanguages; }

const Language *findLanguage(int code) {
    // Code 29 reads element 28; 0 and 30 give null before the array is touched.
    if (code < 1 || code > kLanguageCount) return nullptr;
    return &kLanguages[code - 1];
}

QString languageName(int code) {
    const Language *l = findLanguage(code);
    return l ? QString::fromUtf8(l->name) : QString();
}

}  // namespace refdata
