// A company for the stock documents' tests: departments 1 and 2, goods 10
// and 11 of a stocked group with its accounts in the chart, lots laid out by
// name (B1, B2...) and read back, and the ledger's agreement checked.
#pragma once

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/turnover_check.h"
#include "core/lock_wait.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "stock/lot.h"
#include "stock/lot_read.h"
#include "support/company_fixture.h"
#include "support/scripted_answers.h"
#include "support/table_rows.h"

#include <QDateTime>

#include <cmath>

#include "support/qstring_text.h"
#include "platform/db/engine.h"

namespace stocktest {

using testsupport::FieldValues;

// A lot as a test lays it out: its Dnum is its name's number (B1 -> 1).
struct LotRow {
    const char *name;
    int department;
    const char *date;
    // The sum is given, not worked out from quantity and price, so a test can lay out a lot whose
    // cents do not match, such as 4 at 2.40 for 9.62.
    double quantity, price, sum;
    // Left out, they describe a lot nothing was taken from. putLot derives the used-up flag from
    // issued.
    double issued = 0, issuedSum = 0;
    int goods = 10;
    int kind = stock::kPurchaseLots;
};

// Skips one character and reads the rest as the number, so B12 gives 12. A name without digits
// after its first character gives 0.
inline int lotNumber(const char *name) { return QString::fromLatin1(name + 1).toInt(); }

// The three values an issue changes in a lot. Quantities and costs are sums of doubles, so they
// compare within 1e-9, while the flag must match exactly.
struct LotState {
    double issued = 0, cost = 0;
    bool usedUp = false;
    bool operator==(const LotState &o) const {
        return std::abs(issued - o.issued) < 1e-9 && std::abs(cost - o.cost) < 1e-9 && usedUp == o.usedUp;
    }
};
// Lets a failed comparison print the values instead of raw bytes.
inline std::ostream &operator<<(std::ostream &os, const LotState &s) {
    return os << "(" << s.issued << ", " << s.cost << ", " << s.usedUp << ")";
}

// Prepares the process-wide session, settings, clock and lock probing for one test and puts them
// back afterwards. A derived fixture that overrides SetUp or TearDown has to call these too, or
// one test's state reaches the next.
class StockDocumentsFixture : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::setLockProbeIntervalMs(0);
        // The resets come before the assignments below, which they would otherwise wipe out.
        core::resetSession();
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
        core::session().pdbPath = pdbPath();
        core::session().workFolder = work_.path();
        // Reads the session's work folder, so it has to follow the line that sets it.
        db::setScratchFolder(core::session().workFolder);
        core::session().userId = 3;
        // A fixed time keeps anything that depends on today's date the same on whatever day the
        // tests run.
        core::setClock(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        core::CompanySettings &cs = core::companySettings();
        cs.company.Pr_Kiek = 2;
        cs.company.Pirk_Kain = 2;
        cs.company.Pard_Kain = 2;
        cs.company.Itipas = QStringLiteral("0");
        put(ddf::Padal::table_, {{"Kodas", 1}, {"Pava", "Sandėlis"}});
        put(ddf::Padal::table_, {{"Kodas", 2}, {"Pava", "Parduotuvė"}});
        // The goods below join this group through LNr 5. Its accounts 6000 and 2040 are among
        // those the next loop puts in the chart.
        put(ddf::Lentyna::table_, {{"Lnr", 5}, {"LPav", "Prekės"}, {"PardSvk", "6000"}, {"PirkSa", "2040"}, {"Poz", "S"}});
        for (const char *a : {"6000", "2040", "6900", "2041"})
            put(ddf::SASK::table_, {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita ") + a}});
        put(ddf::prekes::table_, {{"PrKodas", 10}, {"PrPav", "Varžtai"}, {"Vienet", "vnt"}, {"LNr", 5}, {"Kaina", 2.40},
                                  {"Artikulas", "V-10"}});
        put(ddf::prekes::table_, {{"PrKodas", 11}, {"PrPav", "Veržlės"}, {"Vienet", "vnt"}, {"LNr", 5}, {"Kaina", 1.00},
                                  {"Artikulas", "V-11"}});
    }
    void TearDown() override {
        core::setLockProbeIntervalMs(500);
        core::setClock(QDateTime());
        core::resetSession();
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }

    void put(const char *table, const FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // The line number is fixed at 1, so lots of one kind and goods need different numbers in their
    // names. The used-up flag is set only when the issued quantity equals the lot's: 5 of 5 is
    // used up, while 6 issued of 4 is not.
    void putLot(const LotRow &l) {
        put(ddf::PrekJud::table_,
            {{"Pkodas", l.department}, {"PrKodas", l.goods}, {"Data", QString::fromLatin1(l.date)}, {"Dtipas", l.kind},
             {"Dnum", lotNumber(l.name)}, {"Eilnr", 1}, {"Kiekis", l.quantity}, {"Kaina", l.price}, {"Suma", l.sum},
             {"PardKie", l.issued}, {"PardSum", l.issuedSum}, {"PardPoz", std::abs(l.quantity - l.issued) < 1e-9}});
    }
    LotState lot(const char *name, int goods = 10, int kind = stock::kPurchaseLots) {
        const QList<testsupport::StoredRow> lots = testsupport::ReadKeyRows(
            dataFolder(), stock::LotTable(), QStringLiteral("Dtipas;Dnum;Eilnr;Prkodas"), {kind, lotNumber(name), 1, goods});
        // A missing lot raises an error, because zeros returned in its place would look like a lot
        // nothing was taken from.
        if (lots.isEmpty())
            throw stock::LotError(stock::LotErrorCode::NoSuchLot, QStringLiteral("No lot %1/%2/%3 of goods %4")
                                                                      .arg(kind)
                                                                      .arg(lotNumber(name))
                                                                      .arg(1)
                                                                      .arg(goods));
        const testsupport::StoredRow &lot = lots.first();
        return {lot.number(ddf::PrekJud::PardKie), lot.number(ddf::PrekJud::PardSum),
                lot.boolean(ddf::PrekJud::PardPoz)};
    }
    // Rows of a table in its order, as "field=value" texts of the fields asked.
    // An index is named by its fields; no key reads all its rows.
    QStringList rows(const char *table, const QStringList &fields, const QString &index = QString()) {
        const QString name = QString::fromLatin1(table);
        QStringList out;
        for (const testsupport::StoredRow &row : index.isEmpty() ? testsupport::ReadRows(dataFolder(), name)
                                                                 : testsupport::ReadKeyRows(dataFolder(), name, index, {})) {
            QStringList values;
            for (const QString &f : fields)
                values << row.text(f);
            out << values.join(u' ');
        }
        return out;
    }
    qint64 count(const char *table) { return testsupport::RowCount(dataFolder(), QString::fromLatin1(table)); }
    QVariant value(const char *table, const QVariantList &key, const char *field) {
        const std::optional<testsupport::StoredRow> row = testsupport::FindRow(dataFolder(), QString::fromLatin1(table), key);
        // The text tells a missing row from a blank field, which reads as an empty string.
        if (!row)
            return QStringLiteral("<missing>");
        return row->value(QString::fromLatin1(field));
    }
    // Operation lines: side account amount department text.
    QStringList ledger(int dtip, int dnum) {
        QStringList out;
        for (const testsupport::StoredRow &line : testsupport::ReadKeyRows(
                 dataFolder(), QString::fromLatin1(ddf::buh2::table_), QStringLiteral("Dtip;Dnum"), {dtip, dnum}))
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(line.text(ddf::buh2::Sapoz), line.text(ddf::buh2::Bsask),
                            QString::number(line.number(ddf::buh2::Suma), 'f', 2), line.text(ddf::buh2::Pkodas),
                            line.text(ddf::buh2::Tekstas));
        // Sorted as text, so two ledgers compare equal whatever order their lines were written in.
        out.sort();
        return out;
    }
    // The check returns the differences it found, and an empty result means agreement.
    bool turnoversAgree() { return core::CompareTurnoversWithLines(dataFolder()).empty(); }

    QTemporaryDir work_;
    testsupport::ScriptedAnswers script_;
    // Declared before scoped_, which keeps its address. Members are destroyed in reverse order, so
    // scoped_ goes first.
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

}  // namespace stocktest
