// A company database with an open session, a work folder and a scripted
// prompter, for the tests of the sales invoice.
#pragma once

#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/db/folder.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

#include "support/qstring_text.h"

namespace salestest {

class InvoiceFixture : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)));
        prompterScope_ = std::make_unique<core::ScopedPrompter>(&prompter_);
    }
    void TearDown() override {
        prompterScope_.reset();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }

    void addRow(const QString &table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), table, values);
    }
    qint64 count(const QString &table, const db::Condition &c = db::Condition()) {
        return testsupport::RowCount(dataFolder(), table, c);
    }
    void addInvoice(int number, const QList<QPair<QString, QVariant>> &more = {}) {
        QList<QPair<QString, QVariant>> v{{"FaktNr", number}, {"FaktD", "2024.03.01"}, {"OData", "2024.03.01"}};
        addRow("pard1.db", v + more);
    }
    // A company whose sales post and issue stock: the accounts, goods group 3
    // of stocked goods, goods 10 "Varžtas" at `price`, VAT code 1 of 21 % on
    // top, buyer 5 and department 1.
    void addSellingCompany(double price) {
        for (const char *account : {"2410", "5000", "6000", "2010", "4492", "4481"})
            addRow("SASK.DB", {{"BSASK", account}, {"SAPAV", QString::fromLatin1(account)}});
        addRow("Lentyna.db", {{"Lnr", 3}, {"LPav", "Prekės"}, {"NurasMetodas", 1}, {"Poz", "S"}, {"PardSa", "5000"},
                              {"PardSvk", "6000"}, {"PirkSa", "2010"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 3}, {"PVMKodas", 1},
                             {"RKaina", price}});
        db::Folder::emptyTable(dataFolder(), "pvm.db");
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}, {"Ksask3", "4481"}});
        if (count("Padal.db", db::Condition::eq("Kodas", 1)) == 0)
            addRow("Padal.db", {{"Kodas", 1}, {"Pava", "Sandėlis"}});
    }
    // The last invoice number of the sales counter (PARDSASK.DB).
    void setLastNumber(int n) { testsupport::SetFirstRow(dataFolder(), "PARDSASK.DB", {{"Faktnr", n}}); }

    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    std::unique_ptr<core::ScopedPrompter> prompterScope_;
};

}  // namespace salestest
