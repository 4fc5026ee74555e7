// The fixtures of the reference-data tests: a fresh company database with
// rows put in, counted and listed by table name; the same with the session's
// data folder pointing at it (as the windows read it); questions answered
// from a script.
#pragma once

#include "core/prompter.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QStringList>
#include <QVariantMap>

#include <initializer_list>
#include <map>

namespace refdatatest {

class DataFixture : public testsupport::CompanyFixture {
protected:
    // Empties the tables a test fills itself.
    void emptyTables(std::initializer_list<const char *> tables) {
        for (const char *t : tables) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
    }
    // The sales invoice headers (pard1.db) empty; a database without them gets
    // a table of the two fields the client checks read.
    void emptySalesHeaders() {
        const QString table = QStringLiteral("pard1.db");
        if (db::Folder::tableExists(dataFolder(), table)) {
            db::Folder::emptyTable(dataFolder(), table);
            return;
        }
        db::TableDef def;
        def.fields = {{QStringLiteral("FaktNr"), db::FieldType::Integer, 0, true},
                      {QStringLiteral("TpKodas"), db::FieldType::Integer, 0, false}};
        def.indexes = {{QStringLiteral("FaktNr"), {QStringLiteral("FaktNr")}, true, true},
                       {QStringLiteral("Tpkodas"), {QStringLiteral("TpKodas")}, false, false, true}};
        db::Folder::createTable(dataFolder(), table, def);
    }
    void add(const QString &table, const QVariantMap &values) {
        testsupport::FieldValues fields;
        for (auto it = values.begin(); it != values.end(); ++it) fields.append({it.key(), it.value()});
        testsupport::InsertRow(dataFolder(), table, fields);
    }
    // The same with the names header's constants.
    void put(const char *table, const std::map<const char *, QVariant> &values) {
        testsupport::FieldValues fields;
        for (const auto &[name, value] : values) fields.append({QString::fromLatin1(name), value});
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), fields);
    }
    // Goods groups 1 "Prekės" (accounts, marks, method 3) and 2 "Paslaugos"
    // (Tara empty), and no other.
    void seedGoodsGroups() {
        using namespace ddf::Lentyna;
        db::Folder::emptyTable(dataFolder(), QString::fromLatin1(table_));
        put(table_, {{Lnr, 1}, {LPav, "Prekės"}, {PardSa, "5000"}, {PardSvk, "6000"}, {PirkSa, "2040"}, {Poz, "S"},
                     {NurasMetodas, 3}, {Tara, false}, {Istraipsnis, "IS1"}, {Fondas, "F1"}});
        put(table_, {{Lnr, 2}, {LPav, "Paslaugos"}});
    }
    // A field of a stored goods group; "<none>" without the group.
    QVariant storedGroupField(int group, const char *field) {
        const auto row = testsupport::FindRow(dataFolder(), QString::fromLatin1(ddf::Lentyna::table_), {group});
        if (!row) return QStringLiteral("<none>");
        return row->value(QString::fromLatin1(field));
    }
    int rows(const QString &table) { return testsupport::RowCount(dataFolder(), table); }
    // The key values of every row, "a/b" per row, in primary order.
    QStringList keys(const char *table, const char *first, const char *second = nullptr) {
        QStringList out;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), QString::fromLatin1(table)))
            out << r.text(QString::fromLatin1(first)) +
                       (second ? u'/' + r.text(QString::fromLatin1(second)) : QString());
        return out;
    }
};

class SessionFixture : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        core::session().dataFolder = dataFolder();
    }
    void TearDown() override {
        core::session().dataFolder.clear();
        DataFixture::TearDown();
    }
};

class ScriptedQuestions {
protected:
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

}  // namespace refdatatest
