// A company whose ledger the report tests fill: the chart, departments,
// projects, objects, opening balances and operations posted through the one
// path (so the monthly turnovers agree with the lines), with the session's
// folders pointed at it.
#pragma once

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/turnover_check.h"
#include "core/session_state.h"
#include "ledger/reports/report_book.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace reportbook {

// An entry line with its dimensions; the text names a correspondent.
struct Entry {
    const char *account;
    int side;  // 1 debit, 2 credit
    double amount;
    const char *department = "";
    const char *project = "";
    const char *object = "";
    const char *text = "";
    const char *date = "";  // the header's when empty
};

class LedgerBook : public SessionCompany {
protected:
    void SetUp() override {
        SessionCompany::SetUp();
        core::setClock(QDateTime(QDate(2009, 2, 3), QTime(9, 0)));
        for (const char *t : {"SASK.DB", "buh2.db", "Buh1.db", "dkapm.db", "dklik.db", "Padal.db", "projekt.db",
                              "objekt.db", "ABALANS.DB", "APELNAS.DB", "Astraip.db", "KASA.DB"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123456789");
        core::companySettings().company.Imfin = QStringLiteral("Buhalterė");
        core::companySettings().company.Imvad = QStringLiteral("Vadovas");
    }
    void TearDown() override {
        core::setClock(QDateTime());
        core::resetCompanySettings();
        SessionCompany::TearDown();
    }
    void account(const char *code, const char *name, int type = 1, int detail = 0) {
        testsupport::AppendValues(dataFolder(), QStringLiteral("SASK.DB"),
                                  {QString::fromUtf8(code), QString::fromUtf8(name), type, QVariant(), detail});
    }
    void department(int code, const char *name, int parent = 0) {
        testsupport::FieldValues values{{"Kodas", code}, {"Pava", QString::fromUtf8(name)}};
        if (parent) values.append({"PagrPadalinys", parent});
        testsupport::InsertRow(dataFolder(), QStringLiteral("Padal.db"), values);
    }
    void dictionary(const char *table, int code, const char *name) {
        // The name is the table's second field, whatever it is called.
        const QString nameField = db::Folder::tableDef(dataFolder(), QString::fromLatin1(table)).fields.at(1).name;
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table),
                               {{"Kodas", code}, {nameField, QString::fromUtf8(name)}});
    }
    void balance(const char *account, const char *date, int department, double debit, double credit) {
        testsupport::AppendValues(dataFolder(), QStringLiteral("dklik.db"),
                                  {QString::fromLatin1(account), QString::fromLatin1(date), department, debit, credit});
    }
    // An operation of the type and number; otip 1 marks the income-and-expense summary.
    void operation(int dtip, int dnum, const char *date, const std::vector<Entry> &entries, const char *comment = "",
                   const char *document = "", int otip = 0) {
        core::OperationHeader h = header(dtip, dnum, QString::fromLatin1(date));
        h.Koment = QString::fromUtf8(comment);
        h.Dokumentas = QString::fromUtf8(document);
        h.Otip = otip;
        QList<core::OperationLine> lines;
        for (const Entry &e : entries) {
            core::OperationLine l;
            l.Bsask = QString::fromUtf8(e.account);
            l.Sapoz = e.side;
            l.Suma = e.amount;
            l.Pkodas = QString::fromLatin1(e.department);
            l.Projekt = QString::fromLatin1(e.project);
            l.Objekt = QString::fromLatin1(e.object);
            l.Tekstas = QString::fromUtf8(e.text);
            l.Rdata = QString::fromLatin1(e.date);
            lines << l;
        }
        post(dataFolder(), h, lines, core::HeaderFields::Card);
    }
    void turnoversAgree() { ASSERT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty()); }
};

}  // namespace reportbook
