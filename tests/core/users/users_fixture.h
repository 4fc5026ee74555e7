// A company database with rows of Secure.db made as a test needs them.
#pragma once

#include "core/database_session.h"
#include "core/password_hash.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/users.h"
#include "platform/db/table.h"
#include "support/company_fixture.h"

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
        db::Table t(dataFolder(), "Secure.db");
        t.open();
        t.insert();
        t.field("UserID").setAsInteger(r.id);
        t.field("UserName").setAsString(r.name);
        t.field("Password").setAsString(r.password);
        if (!r.mode.isNull()) t.field("UserMode").setAsInteger(r.mode.toInt());
        t.field("AccessLevel").setAsInteger(r.access);
        t.field("M1").setAsString(r.m1);
        t.field("M2").setAsString(r.m2);
        t.field("IsOn").setAsBoolean(r.isOn);
        t.post();
    }

    // Field of the row with that user number.
    QVariant fieldOf(int id, const QString &field) {
        db::Table t(dataFolder(), "Secure.db");
        t.open();
        if (!t.locate({"UserID"}, {id})) return QVariant();
        return t.field(field).value();
    }
    bool isOn(int id) {
        db::Table t(dataFolder(), "Secure.db");
        t.open();
        return t.locate({"UserID"}, {id}) && t.field("IsOn").asBoolean();
    }
    void setOn(int id, bool on) {
        db::Table t(dataFolder(), "Secure.db");
        t.open();
        ASSERT_TRUE(t.locate({"UserID"}, {id}));
        t.edit();
        t.field("IsOn").setAsBoolean(on);
        t.post();
    }
    qint64 rowCount() {
        db::Table t(dataFolder(), "Secure.db");
        t.open();
        return t.recordCount();
    }

    int ends = 0;
    QList<int> appliedMasks;
    core::UserHooks savedHooks_;
};

}  // namespace userstest
