// Every reader of a bank file (statements, receipts, payment lists, the
// health fund's and the communal payers' files) refuses a file over the bound
// of outside files by its name and the bound before reading it (a 20 GB
// statement ran the staging out of memory); an empty file and a file of one
// line are read as before, never refused for their size.
#include "bank/imports/health_fund_import.h"
#include "bank/imports/statement_ledger.h"
#include "bank/imports/vbam_import.h"
#include "bank/receipts/aiva_import.h"
#include "bank/receipts/communal_import.h"
#include "bank/receipts/itella_import.h"
#include "bank/receipts/receipt_import.h"
#include "bank/receipts/statement_staging.h"

#include "payments/payments_fixture.h"
#include "support/hostile_files.h"
#include "support/sparse_file.h"

#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

namespace {

using testsupport::OverBoundRefusal;

class BankFileSizeTest : public paytest::PaymentsFixture {
protected:
    struct Reader {
        const char *name;
        std::function<QString(const QString &path)> run;  // the message that stops the reading, if any
    };
    QString communal(const QString &path, bank::CommunalLayout layout) {
        bank::StatementTable t(work_.path());
        return bank::StageCommunalFile(
                   dataFolder(),
                   {.layout = layout, .path = path, .date = QStringLiteral("2025.03.10"), .methodText = QStringLiteral("1")}, t)
            .stop;
    }
    QList<Reader> readers() {
        const QString work = work_.path();
        const QString data = dataFolder();
        return {
            {"statement staging",
             [=](const QString &p) {
                 bank::StatementTable t(work);
                 return bank::StageStatement(data, t, {.filePath = p, .bankCode = QStringLiteral("70440")}).message;
             }},
            {"statement staging, tuition",
             [=](const QString &p) {
                 bank::StatementTable t(work);
                 return bank::StageStatement(data, t, {.filePath = p, .kind = bank::StatementKind::Tuition}).message;
             }},
            {"statement staging, vouchers",
             [=](const QString &p) {
                 bank::StatementTable t(work);
                 return bank::StageStatement(data, t, {.filePath = p, .kind = bank::StatementKind::Vouchers}).message;
             }},
            {"receipt import",
             [=](const QString &p) {
                 bank::StatementTable t(work);
                 return bank::StageImport(data, t, {.filePath = p, .methodText = QStringLiteral("1")}).message;
             }},
            {"receipt import, new layout",
             [=](const QString &p) {
                 bank::StatementTable t(work);
                 return bank::StageImport(data, t, {.filePath = p, .newFormat = true, .methodText = QStringLiteral("1")})
                     .message;
             }},
            {"statement to the ledger",
             [=](const QString &p) { return bank::ImportStatementToLedger(data, p, QStringLiteral("1")).message; }},
            {"health fund",
             [=](const QString &p) {
                 bank::TlkTable t(work);
                 return bank::ImportTlkFile(data, t, {.path = p, .methodText = QStringLiteral("1")}).stop;
             }},
            {"VBAM payments",
             [=](const QString &p) {
                 bank::VbamTable t(work);
                 return bank::StageVbamFile(data, t, p, QLatin1Char(';'), false).stop;
             }},
            {"AIVA",
             [=](const QString &p) {
                 bank::StatementTable t(work);
                 return bank::ImportAivaFile(data, p, false, t).message;
             }},
            {"communal text", [this](const QString &p) { return communal(p, bank::CommunalLayout::PostText); }},
            {"communal dBase", [this](const QString &p) { return communal(p, bank::CommunalLayout::PostDbf); }},
            {"communal flat", [this](const QString &p) { return communal(p, bank::CommunalLayout::Flat); }},
            {"communal Versme", [this](const QString &p) { return communal(p, bank::CommunalLayout::Versme); }},
            {"Itella",
             [=](const QString &p) {
                 bank::StatementTable t(work, QStringLiteral("PavedimITELA"));
                 return bank::StageItellaFile(data, QStringLiteral("1"), p, t).stop;
             }},
        };
    }
};

TEST_F(BankFileSizeTest, AFileOverTheBoundIsRefusedUnreadAndSmallOnesAreNot) {
    const QString over = testsupport::OverBoundFile(work_.path(), QStringLiteral("israsas.txt"));
    ASSERT_FALSE(over.isEmpty());
    const QString empty = testsupport::SparseFile(work_.path(), QStringLiteral("tuscias.txt"), 0);
    const QString oneLine = testsupport::SparseFile(work_.path(), QStringLiteral("eilute.txt"), 5, "1;2\r\n");
    for (const Reader &r : readers()) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.run(over), OverBoundRefusal(over));
        for (const QString &small : {empty, oneLine})
            EXPECT_FALSE(r.run(small).startsWith(QStringLiteral("Failas per didelis"))) << small.toStdString();
    }
}

// A named pipe no one writes, a link to it, /dev/zero and /dev/urandom given
// as any bank file: refused at once by the file's name (a pipe hung the
// staging for ever, /dev/zero read until the memory ran out).
TEST_F(BankFileSizeTest, WhatIsNoPlainFileIsRefusedAtOnceByItsName) {
    const QList<testsupport::HostileFile> hostile = testsupport::HostileFiles(work_.path());
    ASSERT_EQ(hostile.size(), 4);
    for (const Reader &r : readers()) {
        for (const testsupport::HostileFile &h : hostile) {
            SCOPED_TRACE(std::string(r.name) + ", " + h.what);
            const QString message = testsupport::WithinDeadline(h.what, [&] { return r.run(h.path); });
            EXPECT_TRUE(message.startsWith(QStringLiteral("Nerastas failas: "))) << message.toStdString();
            EXPECT_TRUE(message.contains(QFileInfo(h.path).fileName())) << message.toStdString();
        }
    }
}

}  // namespace
