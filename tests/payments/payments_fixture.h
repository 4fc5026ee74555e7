// A company with an open session for the receipt and payment tests: a work
// folder, a scripted prompter, the payment undo steps, a chart of accounts,
// a bank method, a buyer-supplier and the accounts of the settings roles.
#pragma once

#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/scripted_answers.h"
#include "support/table_rows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/lock_wait.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "payments/undo_steps.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

#include "support/qstring_text.h"

namespace paytest {

inline constexpr int kClient = 7;
inline constexpr int kBank = 1;      // method: bank account 2710, series KO
inline constexpr int kCash = 2;      // method: cash desk 2711
inline constexpr int kDollars = 2;   // currency code

class PaymentsFixture : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::setClock(QDateTime(QDate(2025, 3, 10), QTime(9, 0, 0)));
        prompterScope_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::setLockProbeIntervalMs(0);
        payments::registerPaymentUndoSteps();
        core::CompanySettings &s = core::companySettings();
        s.MokPagalProjektus = false;
        s.salesAccounts[6] = QStringLiteral("4490");  // advances received
        s.salesAccounts[7] = QStringLiteral("5800");  // rate gain
        s.salesAccounts[8] = QStringLiteral("6800");  // rate loss
        s.purchaseAccounts[0] = QStringLiteral("4430");  // creditors
        s.purchaseAccounts[3] = QStringLiteral("6810");  // bank charges
        s.purchaseAccounts[4] = QStringLiteral("2440");  // advances paid
        s.purchaseAccounts[6] = QStringLiteral("5801");  // rate gain
        s.purchaseAccounts[7] = QStringLiteral("6801");  // rate loss
        s.purchaseAccounts[10] = QStringLiteral("2450"); // accountable persons
        for (const char *a : {"2710", "2711", "2410", "4490", "5800", "6800", "4430", "6810", "2440", "5801", "6801",
                              "2450", "5000", "6000"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita ") + QString::fromLatin1(a)}, {"SATIP", 1}});
        add("mokejim.db", {{"mkod", kBank}, {"bsask", "2710"}, {"asask", "LT001"}, {"Vkodas", 0}, {"Serija", "KO"},
                           {"IplNumeris", 41}, {"Ilgis", 7}, {"LastNum", 41}, {"BankoKodas", "70440"}});
        add("mokejim.db", {{"mkod", kCash}, {"bsask", "2711"}, {"Vkodas", 0}});
        add("Pirktiek.db", {{"Tpkodas", kClient}, {"TPav", "UAB Klientas"}, {"Ksask3", "4490"}, {"Ksask4", "2440"},
                            {"Sasknr1", "LT777"}, {"Ikodas", "123456"}});
        add("valiuta.db", {{"Kodas", kDollars}, {"Pavadinimas", "JAV doleris"}, {"Zenklas", "USD"}, {"Kursas", 1}});
    }
    void TearDown() override {
        prompterScope_.reset();
        core::setLockProbeIntervalMs(500);
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }

    void add(const QString &table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), table, values);
    }
    // A field of the record of that primary key; "<missing>" when there is none.
    QVariant value(const QString &table, const QVariantList &key, const QString &field) {
        const auto row = testsupport::FindRow(dataFolder(), table, key);
        if (!row) return QVariant(QStringLiteral("<missing>"));
        return row->value(field);
    }
    double amount(const QString &table, const QVariantList &key, const QString &field) {
        return value(table, key, field).toDouble();
    }
    QString text(const QString &table, const QVariantList &key, const QString &field) {
        return value(table, key, field).toString();
    }
    qint64 count(const QString &table, const db::Condition &c = db::Condition()) {
        return testsupport::RowCount(dataFolder(), table, c);
    }
    // A confirmed sales invoice of the client.
    void salesInvoice(int number, double sum, const testsupport::FieldValues &more = {}) {
        add("pard1.db", testsupport::FieldValues{{"FaktNr", number}, {"FaktD", "2025.03.01"}, {"OData", "2025.03.01"},
                                                 {"TpKodas", kClient}, {"BSask", "2410"}, {"Suma", sum},
                                                 {"Vsuma", sum}, {"TPoz", "T"}} +
                            more);
    }
    // A confirmed purchase-book entry of the client.
    void bookEntry(int number, const QString &supplierNumber, double sum, const testsupport::FieldValues &more = {}) {
        add("pirknyg1.db", testsupport::FieldValues{{"FaktNr", number}, {"FaktD", "2025.03.01"}, {"TpKodas", kClient},
                                                   {"TFaktNr", supplierNumber}, {"BSask", "4430"}, {"Suma", sum},
                                                   {"Vsuma", sum}, {"TPoz", "T"}} +
                               more);
    }
    // The rows of an account-line table (mok3, ipl3, buh2) that match, as
    // "side account amount", sorted.
    QStringList sideSums(const QString &table, const db::Condition &c) {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::FilteredRows(dataFolder(), table, c))
            out << QStringLiteral("%1 %2 %3")
                       .arg(t.integer(QStringLiteral("Sapoz")))
                       .arg(t.text(QStringLiteral("Bsask")))
                       .arg(t.number(QStringLiteral("Suma")), 0, 'f', 2);
        out.sort();
        return out;
    }
    void setSettings(const char *table, const testsupport::FieldValues &values) {
        testsupport::SetFirstRow(dataFolder(), QString::fromLatin1(table), values);
    }

    QTemporaryDir work_;
    core::ScriptedPrompter prompter;
    testsupport::ScriptedAnswers script;

private:
    std::unique_ptr<core::ScopedPrompter> prompterScope_;
};

}  // namespace paytest
