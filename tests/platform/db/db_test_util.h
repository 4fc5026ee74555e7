// Small helpers shared by the engine tests.
#pragma once

#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "support/table_defs.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace dbtest {

// The engine error code a call throws; None when it throws none.
inline db::ErrorCode codeOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const db::DbError &e) {
        return e.code();
    }
    return db::ErrorCode::None;
}

using testsupport::fieldDef;
using testsupport::primaryIndex;
using testsupport::secondaryIndex;

// Values of one field from the current record to the end.
inline QStringList walk(db::Table &t, const QString &field) {
    QStringList out;
    db::Field f = t.field(field);
    for (; !t.eof(); t.next())
        out << f.asString();
    return out;
}

inline QStringList walkAll(db::Table &t, const QString &field) {
    t.first();
    return walk(t, field);
}

// A fresh folder per test; the engine lets go of it at the end.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder = dir_.path();
    }
    void TearDown() override { db::shutdown(); }

    QString subFolder(const QString &name) {
        QDir(folder).mkpath(name);
        return folder + u'/' + name;
    }

    // Table "pard1" (Kodas, Pav) holding the rows A and B.
    void makeTwoRowTable() {
        db::TableDef def;
        def.fields = {fieldDef("Kodas", db::FieldType::Alpha, 10), fieldDef("Pav", db::FieldType::Alpha, 20)};
        def.indexes = {primaryIndex({"Kodas"})};
        db::Folder::createTable(folder, "pard1", def);
        db::Table t(folder, "pard1");
        t.open();
        t.appendRecord({"A", "a"});
        t.appendRecord({"B", "b"});
    }

    QString folder;

private:
    QTemporaryDir dir_;
};

}  // namespace dbtest
