// A company database with a small chart of accounts, departments, projects,
// objects and operation templates, and the prompter answering from a script:
// the ground of the operation card's tests.
#pragma once

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/ledger/turnover_check.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/db/folder.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QStringList>

#include <vector>

namespace cardtest {

// Gives each test the same starting ground: known settings, a fixed clock and seeded code tables.
// The settings, session, clock and prompter are reached through core's shared accessors, so they
// outlive a test; SetUp assigns what the tests depend on, and TearDown puts back the prompter,
// clock and folder before the base fixture goes. A derived fixture must call this SetUp first and
// this TearDown last.
class CardFixture : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // setPrompter returns the prompter it replaces. It is kept because the new one is a member
        // of this fixture and must not stay installed once the fixture is destroyed.
        previous_ = core::setPrompter(&prompter);
        core::session().dataFolder = dataFolder();
        core::companySettings().company.Uzdata.clear();
        core::companySettings().dateWindow = false;
        core::companySettings().TIK_DATA_E1.clear();
        core::companySettings().TIK_DATA_E2.clear();
        core::companySettings().DKPProjektus = false;
        core::dateTexts().OperationNumberSetting = 0;
        // A fixed moment, so that results depending on today's date are the same on any day the
        // tests run.
        core::setClock(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
        // Emptied before seeding, so that the rows added below are the whole content. Templates
        // (buhop.db, BUHOP2.DB) and dklik.db start with no rows.
        for (const char *t : {"SASK.DB", "Padal.db", "projekt.db", "objekt.db", "buhop.db", "BUHOP2.DB", "dklik.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // SATIP runs from 1 to 4 over the accounts. The last one has five digits beside the
        // four-digit ones, so a test can use a code of another length.
        for (const auto &[code, name, type] : std::initializer_list<std::tuple<const char *, const char *, int>>{
                 {"2410", "Pirkėjų skolos", 1},
                 {"4480", "PVM", 2},
                 {"5000", "Pardavimo pajamos", 3},
                 {"5100", "Kitos pajamos", 3},
                 {"6110", "Prekių savikaina", 4},
                 {"6300", "Nuoma", 4},
                 {"60100", "Ilga sąskaita", 4}})
            add("SASK.DB", {{"BSASK", code}, {"SAPAV", QString::fromUtf8(name)}, {"SATIP", type}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        add("Padal.db", {{"Kodas", 2}, {"Pava", "Filialas"}});
        add("projekt.db", {{"Kodas", 7}, {"Pavadinimas", "Statyba"}});
        add("objekt.db", {{"Kodas", 3}, {"Pavadinimas", "Sandėlis"}});
    }
    void TearDown() override {
        core::setPrompter(previous_);
        core::setClock(QDateTime());
        core::session().dataFolder.clear();
        CompanyFixture::TearDown();
    }

    // Appends a row with the named fields set.
    void add(const char *table, const QList<QPair<QString, QVariant>> &values) {
        testsupport::AppendRow(dataFolder(), table, values);
    }
    // Writes the template's header row, then its lines numbered from 2 in the order given: two
    // lines get Eiln 2 and 3.
    void addTemplate(int code, const QString &koment, const QList<std::tuple<QString, int, QString>> &lines) {
        add("buhop.db", {{"OKodas", code}, {"Koment", koment}});
        int eiln = 2;
        for (const auto &[account, side, form] : lines)
            add("BUHOP2.DB", {{"OKODAS", code}, {"Eiln", eiln++}, {"BSASK", account}, {"SAPOZ", side}, {"FORM", form}});
    }
    qint64 rows(const char *table) { return testsupport::RowCount(dataFolder(), QString::fromLatin1(table)); }
    // Every row of the named tables, to tell whether a step changed them.
    QString snapshot(const std::vector<const char *> &tables) {
        // Each table gives its name on a line, then a line per row with '|' after each cell, so a
        // department row reads like "1|Centras|". Row order counts: the same rows read in another
        // order give a different text.
        QString out;
        for (const char *name : tables) {
            out += QString::fromLatin1(name) + u'\n';
            for (const testsupport::StoredRow &row : testsupport::ReadRows(dataFolder(), QString::fromLatin1(name))) {
                for (const testsupport::StoredRow::Cell &c : row.cells)
                    out += c.text + u'|';
                out += u'\n';
            }
        }
        return out;
    }
    void expectTurnoversEqualLines() {
        // Reports each difference as a non-fatal failure, so one run lists them all and the test
        // goes on.
        const auto diff = core::CompareTurnoversWithLines(dataFolder());
        for (const auto &d : diff)
            ADD_FAILURE() << d.toString().toStdString();
    }

    core::ScriptedPrompter prompter;

private:
    core::Prompter *previous_ = nullptr;
};

}  // namespace cardtest
