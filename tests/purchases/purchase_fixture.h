// A company database for the purchase invoice: the worked example's
// supplier 100 (debt account 4430), goods 10 stocked on 2040 at 2.00 with VAT
// code 1 (21 %, no purchase VAT account: role 102 = 2441), department 1 without
// a sub-account suffix, purchases posted from 2024.01.01, the last invoice 14;
// a second supplier 200 (4431) for additional costs, a service 20 on 6000.
#pragma once

#include "purchases/purchase_fakes.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/turnover_check.h"
#include "documents/amounts.h"
#include "core/lock_wait.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/db/folder.h"
#include "purchases/invoice/invoice_model.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/scripted_answers.h"
#include "support/table_rows.h"

#include <QDateTime>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace purchasetest {

// Derived tests get a database with known suppliers, goods and accounts, a fixed clock and a
// scripted prompter. They drive the model, then read the stored rows back through the helpers
// below.
class PurchaseFixture : public testsupport::CompanyFixture {
protected:
    // The base SetUp comes first because all later steps work on its data folder. The settings are
    // changed after StartSession, so that they apply to the running session.
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::session().userId = 1;
        // The clock stands still on a day after the example's invoice date, so results that depend
        // on the current time are the same in each run.
        core::setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)));
        // Without a pause between lock probes, a test that meets a locked table does not slow the
        // run. TearDown sets the interval back to 500.
        core::setLockProbeIntervalMs(0);
        prompterScope_ = std::make_unique<core::ScopedPrompter>(&prompter_);
        core::CompanySettings &cs = core::companySettings();
        const core::CompanySettings accounts = purchaseSettings();
        // Only the account lists are taken over from purchaseSettings; the other settings stay as
        // the session left them, apart from those assigned below.
        cs.purchaseAccounts = accounts.purchaseAccounts;
        // This has to follow the copy above, which brings 2450 for this role.
        cs.purchaseAccounts[4] = QStringLiteral("4430");  // role 105 falls back on 101
        cs.salesAccounts = accounts.salesAccounts;
        cs.company.Pirk_Kain = 2;
        cs.company.Pr_Kiek = 2;
        cs.company.Pard_Kain = 2;
        cs.currencySign = QStringLiteral("EUR");
        // Account 2040 is the goods' stock account and 4431 the second supplier's debt account.
        // Neither has a purchase role, so they are added to the list here.
        for (const QString &a : purchaseRoleAccounts() + QStringList{"2040", "4431"})
            addRow("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita ") + a}});
        addRow("Lentyna.db", {{"Lnr", 3}, {"LPav", "Prekės"}, {"Poz", "S"}, {"PirkSa", "2040"}});
        addRow("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PirkSa", "6000"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 3}, {"PVMKodas", 1},
                             {"Kaina", 2.00}});
        addRow("prekes.db", {{"PrKodas", 20}, {"PrPav", "Pervežimas"}, {"Vienet", "vnt"}, {"LNr", 4}, {"PVMKodas", 1},
                             {"Kaina", 5.00}});
        // VAT rows already in the table would stand beside code 1, so they are removed first.
        db::Folder::emptyTable(dataFolder(), "pvm.db");
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
        addRow("Pirktiek.db", {{"Tpkodas", 100}, {"TPav", "UAB Tiekėjas"}, {"Ksask2", "4430"}});
        addRow("Pirktiek.db", {{"Tpkodas", 200}, {"TPav", "UAB Vežėjas"}, {"Ksask2", "4431"}});
        // The company database may already hold department 1; the check avoids a second row with
        // the same code.
        if (count("Padal.db", db::Condition::eq("Kodas", 1)) == 0) addRow("Padal.db", {{"Kodas", 1}, {"Pava", "Sandėlis"}});
        addRow("Islaidos.db", {{"Kodas", "TR"}, {"Turinys", "Transportas"}});
        // The journal's last number is 14, so the next new invoice becomes 15, the number the
        // worked example expects.
        addRow("PIRKSASK.DB", {{"Fdata", "2024.01.01"}, {"Faktnr", 14}, {"Knygnr", 0}});
    }
    // Undone in reverse: the prompter scope ends while the session still exists, and the base
    // class comes last.
    void TearDown() override {
        prompterScope_.reset();
        core::setLockProbeIntervalMs(500);
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }

    void addRow(const QString &table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), table, values);
    }
    qint64 count(const QString &table, const db::Condition &c = db::Condition()) {
        return testsupport::RowCount(dataFolder(), table, c);
    }
    // The fields of the first row matching the condition, by name; empty when none.
    QMap<QString, QVariant> row(const QString &table, const db::Condition &c) {
        QMap<QString, QVariant> out;
        const auto first = testsupport::FirstRow(dataFolder(), table, c);
        if (!first) return out;
        // Cells and field definitions run in parallel, so index i gives a value and its name.
        for (int i = 0; i < first->cells.size(); ++i) out.insert(first->def.fields.at(i).name, first->cells.at(i).value);
        return out;
    }
    // A missing row or field also gives 0. A test that expects 0 should check separately, for
    // example with count(), that the row exists.
    double number(const QString &table, const db::Condition &c, const char *field) {
        return row(table, c).value(QString::fromLatin1(field)).toDouble();
    }
    QString text(const QString &table, const db::Condition &c, const char *field) {
        return row(table, c).value(QString::fromLatin1(field)).toString().trimmed();
    }
    static db::Condition eq(const char *field, const QVariant &v) { return db::Condition::eq(QString::fromLatin1(field), v); }
    static db::Condition both(const db::Condition &a, const db::Condition &b) { return db::Condition::all({a, b}); }

    // Net debit less credit per account of the operation (4, book number).
    QMap<QString, double> ledgerNet(int book) {
        QMap<QString, double> net;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), "buh2.db")) {
            if (r.integer("Dtip") != 4 || r.integer("Dnum") != book) continue;
            const double sum = r.number("Suma");
            // Sapoz 1 marks a debit and adds; any other value is a credit and subtracts. A single
            // credit of 24.20 on 4430 gives -24.20.
            net[r.text("Bsask").trimmed()] += r.integer("Sapoz") == 1 ? sum : -sum;
        }
        // Rounding after the summing removes binary residue, so tests can compare with plain
        // two-decimal amounts.
        for (double &v : net) v = documents::round2(v);
        return net;
    }
    // Net debit less credit per account of the month's turnovers.
    QMap<QString, double> turnovers() {
        QMap<QString, double> net;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), "dkapm.db")) {
            const double v = r.number("Dsuma") - r.number("Ksuma");
            if (std::fabs(v) > 0.0001) net[r.text("Bsask").trimmed()] += v;
        }
        for (auto it = net.begin(); it != net.end();) {
            *it = documents::round2(*it);
            // Accounts whose turnovers cancel out are dropped, whereas ledgerNet keeps them with
            // 0. erase returns the next iterator, so the loop must not advance a second time.
            it = std::fabs(*it) < 0.001 ? net.erase(it) : std::next(it);
        }
        return net;
    }

    // The document tables a save may write, row by row.
    QStringList tables() {
        // Two snapshots, taken before and after an action, can be compared to show whether it
        // changed any of these tables.
        return testsupport::TableSnapshot(dataFolder(), {"pirkim1.db", "pirkim2.db", "pirkim3.db", "pirknyg1.db",
                                                         "pirknyg2.db", "PrekJud.db", "Buh1.db", "buh2.db",
                                                         "PIRKSASK.DB"});
    }

    // The worked example typed into the model: invoice 15 of supplier 100,
    // department 1, dated 2024.03.01, one line 10 x 2.00 of goods 10.
    void typeWorkedExample(purchases::PurchaseInvoiceModel &m, double quantity = 10) {
        // The steps follow the order of typing: a field is set and then left, because the Leave
        // call is what makes the model react to the new value. Assigning the fields alone would
        // skip that.
        m.NewInvoice();
        m.header.TpKodas = 100;
        m.LeaveSupplier();
        m.header.PKodas = 1;
        m.LeaveDepartment();
        m.header.FaktD = QStringLiteral("2024.03.01");
        m.LeaveInvoiceDate(true);
        m.header.TFaktNr = QStringLiteral("A-15");
        const int nr = m.appendLine(m.NewLine());
        m.EnterGoodsCode(nr, 10);
        // The copy is taken after EnterGoodsCode, so it carries the name, unit and price filled in
        // from the goods. A copy taken earlier would overwrite them with blanks in updateLine.
        purchases::LineRow l = m.lines().first();
        l.Kiekis = quantity;
        m.updateLine(l);
        // Leaving the quantity column works out the line and the totals: 10 x 2.00 gives 20.00,
        // and with 21 % VAT 24.20.
        m.LeaveLineColumn(nr, QStringLiteral("Kiekis"));
    }

    QTemporaryDir work_;
    // Declared before prompterScope_, which points to it: members are destroyed in reverse order,
    // so the prompter outlives the scope.
    core::ScriptedPrompter prompter_;
    std::unique_ptr<core::ScopedPrompter> prompterScope_;
    testsupport::ScriptedAnswers answers_;
};

}  // namespace purchasetest
