// The low-value asset tests' company: departments, persons, classes, kinds,
// reasons and batches laid out by field names, the session on the company
// with price decimals 2 and quantity decimals 0, questions answered from a
// script, and the rows and sums the tests compare.
#pragma once

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/turnover_check.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "support/company_session.h"
#include "support/scripted_answers.h"
#include "support/table_rows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include "support/qstring_text.h"

namespace lvtest {

using Values = QList<QPair<QString, QVariant>>;

// Tests derive from this and call its SetUp before adding their own rows, because the rows go into
// the folder that CompanyFixture prepares. Session, settings, clock and prompter are process-wide,
// so whatever a test reads from them was set here first.
class Fixture : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::session().userId = 7;
        core::companySettings().company.Pard_Kain = 2;
        core::companySettings().company.Pr_Kiek = 0;
        // The clock stands still at 10:00 on 2024-06-15, so dates and times taken from it are the
        // same on each run.
        core::setClock(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        // The prompter that was in place is kept, as the global pointer now aims at a member of
        // this object.
        previous_ = core::setPrompter(&prompter_);
        // The worked example's dictionaries.
        for (int d : {1, 2, 3, 4, 5})
            insert("Padal.db", {{"Kodas", d}, {"Pava", QStringLiteral("Padalinys %1").arg(d)}});
        for (int p : {7, 8})
            insert("asmenys.db", {{"Kodas", p}, {"Pava", QStringLiteral("Asmuo %1").arg(p)}});
        // K1's accounts 2044 and 2049 are also the defaults in batch(); a batch meant for K2 must
        // replace Klase, Tsask and Fondas itself.
        assetClass("K1", "2044", "2049", "6110");
        assetClass("K2", "2045", "2059", "6120");
        insert("NurasPriez.db", {{"kodas", 4}, {"pavad", QStringLiteral("Susidėvėjo")}, {"Bsask", "6116"}});
        // Reason 5 has no Bsask value, the counterpart of reason 4 with its account 6116.
        insert("NurasPriez.db", {{"kodas", 5}, {"pavad", QStringLiteral("Be sąskaitos")}});
        insert("Pirktiek.db", {{"Tpkodas", 501}, {"TPav", QStringLiteral("Tiekėjas")}});
        for (const char *a : {"2044", "2045", "2049", "2059", "6110", "6116", "6120"})
            insert("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita %1").arg(a)}});
    }
    // The prompter goes back first, while prompter_ still exists; then the session ends, and the
    // base cleans up last.
    void TearDown() override {
        core::setPrompter(previous_);
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }

    void insert(const char *table, const Values &v) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), v);
    }
    void assetClass(const char *id, const char *asset, const char *fund, const char *expense) {
        insert("ttklases.db", {{"klaseid", id}, {"pavadinima", QStringLiteral("Klasė ") + id}, {"TurtoSask", asset},
                               {"SandSask", fund}, {"NusdSask", expense}});
    }
    // A batch of the card; `v` adds or replaces fields.
    void batch(const QString &card, int line, int dept, int person, double qty, double price, double sum,
               const QString &date, Values v = {}) {
        // KoNr is the card number as an integer, so a card with letters gets 0. The zero PardKie
        // and PardSum and the false PardPoz describe a batch of which nothing has gone out yet.
        Values all{{"KortNr", card},  {"KortEil", line}, {"KoNr", card.toInt()}, {"Data", date},
                   {"DNum", 1},       {"DTipas", 1},     {"Pkodas", dept},        {"MatAts", person},
                   {"Kaina", price},  {"Kiekis", qty},   {"Suma", sum},           {"PardKie", 0.0},
                   {"PardSum", 0.0},  {"PardPoz", false}, {"Klase", "K1"},        {"Tsask", "2044"},
                   {"Fondas", "2049"}};
        // A given field replaces the default of the same name, otherwise it is appended: {"Tsask",
        // "2045"} overwrites 2044, while {"PrData", ...} finds no match and becomes a further
        // field. The names are compared with case, so "PKodas" would not replace "Pkodas" but add
        // a second entry.
        for (const auto &[k, value] : v) {
            bool replaced = false;
            for (auto &[name, old] : all)
                if (name == k) old = value, replaced = true;
            if (!replaced) all.append({k, value});
        }
        insert("ttkort.db", all);
    }
    void cardRow(const QString &card, const QString &name) {
        insert("TTKortP.db", {{"KortNr", card}, {"Pavad", name}, {"Matvnt", "vnt"}});
    }
    int count(const char *table) { return testsupport::RowCount(dataFolder(), QString::fromLatin1(table)); }
    // Rows of "SELECT columns FROM table rest" as "a|b|c" texts (reals with 2 decimals).
    QStringList rows(const char *table, const QString &columns, const QString &rest = QString()) {
        db::Query q(dataFolder());
        // The columns and the tail go into the statement as they are, so a caller quotes its own
        // literals. Only the table name is translated, by sqlName.
        q.exec(QStringLiteral("SELECT %1 FROM %2 %3")
                   .arg(columns, db::Folder::sqlName(dataFolder(), QString::fromLatin1(table)), rest));
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const QVariant v = q.value(i);
                // Reals get a fixed two decimals, so 16 and 16.0 stored in a real column both read
                // "16.00"; integers and texts keep their own form.
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString());
            }
            out << cells.join(u'|');
        }
        return out;
    }
    void expectTurnoversAgree() {
        const auto diffs = core::CompareTurnoversWithLines(dataFolder());
        // The differences are collected as text so that a failure lists them all. EXPECT lets the
        // test go on afterwards.
        QStringList texts;
        for (const auto &d : diffs) texts << d.toString();
        EXPECT_TRUE(diffs.isEmpty()) << texts.join(u'\n').toStdString();
    }
    QStringList snapshot(const QStringList &tables) { return testsupport::TableSnapshot(dataFolder(), tables); }

    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    // Whatever setPrompter returned in SetUp; TearDown hands it back unchanged.
    core::Prompter *previous_ = nullptr;
    // Its answering() is given to each document or record separately, unlike prompter_, which is
    // installed globally. The messages shown can be read back through texts().
    testsupport::ScriptedAnswers script_;
};

}  // namespace lvtest
