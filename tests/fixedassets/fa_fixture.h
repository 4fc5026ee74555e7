// The fixed-asset tests' company: cards, their detail rows, classes and the
// ledger laid out by field names, the session on the company, questions
// answered from a script.
#pragma once

#include "core/clock.h"
#include "core/ledger/turnover_check.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "fixedassets/settings.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QTemporaryDir>

#include <ostream>

#include <map>

#include "support/qstring_text.h"

namespace fatest {

using Values = std::map<const char *, QVariant>;

// Opens a session on a test company with a fixed clock and scripted answers, and offers helpers
// that write table rows directly. Each helper brings in the names of one table's namespace, so
// `table_` means a different table in each, and passes its values through insert() and fields().
// Related figures, such as a month's depreciation and its running total, are stored as the caller
// gives them. rows() and count() read the tables back for comparison.
class Fixture : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // These fields are set once StartSession has run, on the session the tests will use.
        core::session().pdbPath = pdbPath();
        core::session().userId = 7;
        // Pinned to 15 June 2025, 10:00, so results that depend on today's date don't change with
        // the day of the run.
        core::setClock(QDateTime(QDate(2025, 6, 15), QTime(10, 0)));
        // Keeps the prompter that was installed before, for TearDown to put back.
        previous_ = core::setPrompter(&prompter_);
    }
    void TearDown() override {
        // Runs before the fixture is destroyed: prompter_ is a member, and a pointer to it left
        // installed would dangle.
        core::setPrompter(previous_);
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }

    static testsupport::FieldValues fields(const Values &v) {
        testsupport::FieldValues out;
        // The map is ordered by the address of the names, not by their text, so the order of the
        // fields carries no meaning.
        for (const auto &[name, value] : v) out.append({QString::fromLatin1(name), value});
        return out;
    }
    void insert(const char *table, const Values &v) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), fields(v));
    }
    // A card in use, straight line, named after its number; `v` adds or replaces fields.
    void card(const QString &invNr, Values v = {}) {
        using namespace ddf::AMORT;
        Values all{{InvNr, invNr},       {Pavadinimas, QStringLiteral("Turtas ") + invNr},
                   {Stovis, 1},          {SkaicMetodas, 1},
                   {ITurtID, 999999998}, {TurtoGrupe, 1}};
        // Names are compared by text because the map's keys are pointers, and equal names at two
        // addresses would count as two fields. With {Stovis, 3} the default 1 is replaced; a field
        // without a default, such as PradVerte, is added.
        for (const auto &[k, value] : v) {
            bool replaced = false;
            for (auto &[name, old] : all)
                if (qstrcmp(name, k) == 0) old = value, replaced = true;
            if (!replaced) all.emplace(k, value);
        }
        insert(table_, all);
    }
    // `period` is a month such as "2025.02"; `total` includes this month's amount, so 50.0 after a
    // total of 500.0 goes in with 550.0.
    void element(const QString &invNr, const QString &period, double amount, double total) {
        using namespace ddf::ELEMENT;
        insert(table_, {{InvNr, invNr}, {SkaicData, period}, {AmSuma, amount}, {AmIsViso, total}});
    }
    void valueChange(const QString &invNr, int nr, const QString &date, double amount) {
        using namespace ddf::ITverte;
        // The reason is a text in this table, while the tests give a card's own Priezastis as a
        // number.
        insert(table_, {{InvNr, invNr}, {EilNr, nr}, {Data, date}, {Suma, amount}, {Priezastis, "Pagerinimas"}});
    }
    void repair(const QString &invNr, int nr, const QString &date, double amount) {
        using namespace ddf::ITRemont;
        insert(table_, {{InvNr, invNr}, {EilNr, nr}, {Data, date}, {Suma, amount}, {Priezastis, "Remontas"}});
    }
    void mileage(const QString &invNr, const QString &period, double km) {
        using namespace ddf::ITRida;
        insert(table_, {{InvNr, invNr}, {Periodas, period}, {Km, km}});
    }
    void assetClass(const QString &id, const QString &name, const QString &asset, const QString &depreciation,
                    const QString &expense) {
        using namespace ddf::klases;
        insert(table_, {{klaseid, id}, {pavadinima, name}, {TurtoSask, asset}, {NusdSask, depreciation},
                        {SandSask, expense}});
    }
    int count(const char *table) { return testsupport::RowCount(dataFolder(), QString::fromLatin1(table)); }
    // Rows of "SELECT columns FROM table rest" as "a|b|c" texts (amounts with 2 decimals).
    QStringList rows(const char *table, const QString &columns, const QString &rest = QString()) {
        db::Query q(dataFolder());
        // The three texts go into the SQL as they are, so `rest` must bring its own WHERE or ORDER
        // BY. Without an ORDER BY the row order is not guaranteed.
        q.exec(QStringLiteral("SELECT %1 FROM %2 %3")
                   .arg(columns, db::Folder::sqlName(dataFolder(), QString::fromLatin1(table)), rest));
        QStringList out;
        // The query already stands on the first row after exec(), so next() comes last; an empty
        // result gives an empty list.
        for (; !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const QVariant v = q.value(i);
                // Only doubles are formatted, so 1100.0 becomes "1100.00" while an integer 3 stays
                // "3".
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString());
            }
            out << cells.join(u'|');
        }
        return out;
    }
    // The monthly turnovers agree with the lines.
    void expectTurnoversAgree() {
        const auto diffs = core::CompareTurnoversWithLines(dataFolder());
        QStringList texts;
        for (const auto &d : diffs) texts << d.toString();
        // Prints every difference on its own line, and the test carries on after a failure.
        EXPECT_TRUE(diffs.isEmpty()) << texts.join(u'\n').toStdString();
    }

    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    // Borrowed, not owned; only handed back in TearDown.
    core::Prompter *previous_ = nullptr;
    fixedassets::FixedAssetSettings settings_;
};

}  // namespace fatest
