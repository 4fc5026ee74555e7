// A company database with rows of Secure.db made as a test needs them.
#pragma once

#include "core/database_session.h"
#include "core/password_hash.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/users.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

namespace userstest {

inline const QString kRefused = QStringLiteral("Nesankcionuotas priėjimas.");

struct Row {
    int id;
    QString name;
    QString password;  // stored as given (hash it first for a valid user)
    QVariant mode;     // null: blank level
    int access = 127;
    QString m1 = QString(160, u'1');
    QString m2 = QString(160, u'1');
    bool isOn = false;
};

class Users : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetSession();
        core::forgetSupervisor();
        core::session().dataFolder = dataFolder();
        core::session().pdbPath = pdbPath();
        savedHooks_ = core::userHooks();
        core::userHooks() = {};
        core::userHooks().endProgram = [this] { ++ends; };
        core::userHooks().applyModuleMask = [this](int mask) { appliedMasks.append(mask); };
    }
    void TearDown() override {
        core::userHooks() = savedHooks_;
        core::resetSession();
        CompanyFixture::TearDown();
    }

    void addRow(const Row &r) {
        testsupport::FieldValues values{{"UserID", qint64(r.id)}, {"UserName", r.name}, {"Password", r.password}};
        if (!r.mode.isNull()) values.append({"UserMode", qint64(r.mode.toInt())});
        values << testsupport::FieldValues{
            {"AccessLevel", qint64(r.access)}, {"M1", r.m1}, {"M2", r.m2}, {"IsOn", r.isOn}};
        testsupport::InsertRow(dataFolder(), "Secure.db", values);
    }

    // Field of the row with that user number.
    QVariant fieldOf(int id, const QString &field) {
        const auto t = testsupport::FirstRow(dataFolder(), "Secure.db", db::Condition::eq("UserID", id));
        if (!t) return QVariant();
        return t->value(field);
    }
    bool isOn(int id) {
        const auto t = testsupport::FirstRow(dataFolder(), "Secure.db", db::Condition::eq("UserID", id));
        return t && t->boolean("IsOn");
    }
    void setOn(int id, bool on) {
        // Secure.db has no key: each of the tests' users has one row.
        ASSERT_EQ(testsupport::UpdateRows(dataFolder(), "Secure.db", db::Condition::eq("UserID", id), {{"IsOn", on}}), 1);
    }
    qint64 rowCount() {
        return testsupport::RowCount(dataFolder(), "Secure.db");
    }

    int ends = 0;
    QList<int> appliedMasks;
    core::UserHooks savedHooks_;
};

}  // namespace userstest
