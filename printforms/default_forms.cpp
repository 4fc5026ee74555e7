/*
 * Holds one process-wide table of chosen form numbers, indexed by document type and copied from
 * and to a settings file. Entry 0 is unused because types start at 1.
 */
#include "printforms/default_forms.h"

#include "platform/ini/ini_file.h"

#include <array>

namespace printforms {
namespace {
std::array<int, kDocumentTypeCount + 1> g_forms{};
const QString kSection = QStringLiteral("DOKUMENTAI");
QString key(int type) { return QStringLiteral("NR%1").arg(type); }
}  // namespace

int DefaultFormOf(int documentType) {
    if (documentType < 1 || documentType > kDocumentTypeCount) return 0;
    return g_forms[documentType];
}

void SetDefaultForm(int documentType, int formNumber) {
    if (documentType < 1 || documentType > kDocumentTypeCount) return;
    g_forms[documentType] = formNumber;
}

void LoadDefaultForms(const ini::IniFile &pdb) {
    // Replaces the entries of all types, so choices set but not yet saved are lost.
    for (int t = 1; t <= kDocumentTypeCount; ++t) g_forms[t] = pdb.readInteger(kSection, key(t), 0);
}

void SaveDefaultForms(ini::IniFile &pdb) {
    ini::IniFile::Changes c;
    // Collects the whole table first and hands it over in one update.
    for (int t = 1; t <= kDocumentTypeCount; ++t) c.writeInteger(kSection, key(t), g_forms[t]);
    (void)pdb.update(c);  // the choices are read again at the next open
}

}  // namespace printforms
