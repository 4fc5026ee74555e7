// The .pdb keys a settings test expects after a save, checked one by one
// from a table (a missing key reads "<none>").
#pragma once

#include "platform/ini/ini_file.h"

#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

namespace refdatatest {

struct PdbKey {
    const char *section, *key, *value;
};

inline void ExpectPdbKeys(const QString &pdbPath, std::initializer_list<PdbKey> keys) {
    const ini::IniFile pdb(pdbPath);
    for (const PdbKey &k : keys)
        EXPECT_EQ(pdb.readString(QString::fromUtf8(k.section), QString::fromUtf8(k.key), QStringLiteral("<none>")),
                  QString::fromUtf8(k.value))
            << k.section << '/' << k.key;
}

}  // namespace refdatatest
