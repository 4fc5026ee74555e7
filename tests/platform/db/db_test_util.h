// Small helpers shared by the engine tests.
#pragma once

#include "platform/db/db.h"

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

inline db::FieldDef fd(const QString &name, db::FieldType type, int size = 0, bool required = false) {
    db::FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    f.required = required;
    return f;
}

inline db::IndexDef primaryIndex(const QStringList &fields) {
    db::IndexDef i;
    i.name = fields.join(u';');
    i.fields = fields;
    i.primary = true;
    i.unique = true;
    return i;
}

inline db::IndexDef secondaryIndex(const QString &name, const QStringList &fields, bool ci = false,
                                   bool unique = false) {
    db::IndexDef i;
    i.name = name;
    i.fields = fields;
    i.caseInsensitive = ci;
    i.unique = unique;
    return i;
}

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

    QString folder;

private:
    QTemporaryDir dir_;
};

}  // namespace dbtest
