// A company for the debt tests: the session's folders on it, rows written by
// field names, and the documents the summary and the settlement act read
// (invoices with their account lines, receipts and payments with their
// lines, purchase book entries, advances used, acts).
#pragma once

#include "core/company_settings.h"
#include "core/session_state.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <ostream>

#include "support/qstring_text.h"

namespace debtstest {

using testsupport::FieldValues;

// Gives each debt test a company with its session folders set and a few base rows already stored,
// and offers short writers for the documents the debt code reads. The writers all end in add,
// which puts one row into a table of the data folder, so the base SetUp has to run before any of
// them. Session and company settings are global state: SetUp fills them and TearDown clears them
// before the base class is torn down, so one test's folders don't reach the next. Invoices,
// purchases and receipts default to client 101, which SetUp creates.
class DebtsFixture : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        ASSERT_TRUE(work_.isValid());
        // The reset comes before the title is set; after it, the title would be lost.
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
        core::session().workFolder = work_.path();
        core::session().pdbPath = pdbPath();
        core::companySettings().companyTitle = QStringLiteral("UAB Tarvelis - 111");
        // The invoice writers put "30" into MTerm, which picks this term of 30 days: an invoice of
        // 2024.05.01 falls due on 2024.05.31.
        add("Mter.db", {{"Kodas", "30"}, {"Tipas", "N"}, {"Dienos", 30}});
        add("Mter.db", {{"Kodas", "K"}, {"Tipas", "K"}});
        add("Mter.db", {{"Kodas", "L"}, {"Tipas", "L"}});
        add("Mter.db", {{"Kodas", "G"}, {"Tipas", "G"}});
        add("mokejim.db", {{"mkod", 1}, {"bsask", "2710"}});
        add("Pirktiek.db", {{"Tpkodas", 101}, {"TPav", "UAB Pirkėjas"}, {"Poztp", 1}});
    }
    void TearDown() override {
        core::session().dataFolder.clear();
        core::session().workFolder.clear();
        core::session().pdbPath.clear();
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }

    QString workFolder() const { return work_.path(); }

    void add(const char *table, const FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    void client(int code, const QString &name, int type = 1, const FieldValues &more = {}) {
        // The extra fields are appended after the defaults, here and in the other writers, so a
        // repeated field name comes last.
        add("Pirktiek.db", FieldValues{{"Tpkodas", code}, {"TPav", name}, {"Poztp", type}} + more);
    }
    // A confirmed sales invoice dated and entered on the date.
    void sale(int number, const QString &date, double suma, const QString &account, int client = 101,
              const FieldValues &more = {}) {
        add("pard1.db", FieldValues{{"FaktNr", number}, {"FaktD", date}, {"OData", date}, {"TpKodas", client},
                                    {"BSask", account}, {"Suma", suma}, {"TPoz", "T"}, {"MTerm", "30"}} +
                            more);
    }
    void saleLine(int number, const QString &account, int side, double suma, const QString &kind = QString()) {
        add("pard3.db", {{"FaktNr", number}, {"Bsask", account}, {"Sapoz", side}, {"Suma", suma}, {"Otipas", kind}});
    }
    // A confirmed purchase book entry.
    void purchase(int number, const QString &date, double suma, const QString &account, int client = 101,
                  const FieldValues &more = {}) {
        add("pirknyg1.db", FieldValues{{"FaktNr", number}, {"FaktD", date}, {"OData", date}, {"TpKodas", client},
                                       {"TFaktNr", QStringLiteral("T%1").arg(number)}, {"BSask", account},
                                       {"Suma", suma}, {"TPoz", "T"}, {"MTerm", "30"}} +
                               more);
    }
    // A confirmed receipt (or, with payments, a payment) with one line.
    void settling(const char *headers, const char *lines, int number, const QString &date, int client,
                  const FieldValues &header, const FieldValues &line) {
        // No Suma is set here: the caller passes it in header and line separately. The two rows
        // are tied by the same Mnum and Mbud.
        add(headers, FieldValues{{"Mnum", number}, {"Mbud", 1}, {"Mdata", date}, {"Odata", date},
                                 {"Tpkodas", client}, {"Tpoz", "T"}} +
                         header);
        add(lines, FieldValues{{"Mnum", number}, {"Mbud", 1}, {"Gkodas", client}, {"Mdata", date}, {"Tpoz", "T"}} +
                       line);
    }
    void receipt(int number, const QString &date, int invoice, const QString &invoiceDate, double suma,
                 const QString &account, int client = 101, const FieldValues &header = {}) {
        // The same sum goes into the header and its only line, so the receipt balances unless
        // header brings another Suma.
        settling("ipl1.db", "ipl2.db", number, date, client, FieldValues{{"Suma", suma}} + header,
                 {{"FaktNr", invoice}, {"Faktd", invoiceDate}, {"Bsask", account}, {"Suma", suma}});
    }

    // Created with the fixture object and deleted with it; gtest builds a new object per test, so
    // files never carry over.
    QTemporaryDir work_;
};

}  // namespace debtstest
