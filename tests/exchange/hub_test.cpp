// The hub's two lists and what their items open; the other-database choice's
// check of a chosen .pdb.
#include "exchange/exchange_hub.h"

#include "bank/open_requests.h"
#include "exchange/open_requests.h"
#include "sales/open_requests.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using exchange::HubAction;

TEST(ExchangeHub, ListsHoldTheTextsOfBothModes) {
    // The sizes are asserted, not just expected, because the lines below index into the lists up
    // to their last items.
    ASSERT_EQ(exchange::importItems().size(), 36);
    ASSERT_EQ(exchange::exportItems().size(), 22);
    // Two blanks after a one-digit number, one after two digits.
    EXPECT_EQ(exchange::importItems().at(0).text, QStringLiteral("1.  Automatinis"));
    EXPECT_EQ(exchange::importItems().at(2).text, QStringLiteral("3.  Pirkimų importas iš \"UVS Remote 97\" (w*.)"));
    EXPECT_EQ(exchange::importItems().at(26).text, QStringLiteral("27. Dokumentų importas iš CSV failo"));
    EXPECT_EQ(exchange::importItems().at(35).text, QStringLiteral("36. Pardavimų skolų likučių importas iš Alnos."));
    EXPECT_EQ(exchange::exportItems().at(4).text,
              QStringLiteral("5.  Prekių eksportas į UAB \"Astera\" SĄMATOS programą (vidutinės kainos)"));
    EXPECT_EQ(exchange::exportItems().at(21).text, QStringLiteral("22. Pardavimų faktūrų eksportas į TELEMĄ"));
    // Each text starts with its own number.
    for (const auto *list : {&exchange::importItems(), &exchange::exportItems()})
        for (int i = 0; i < list->size(); ++i)
            EXPECT_TRUE(list->at(i).text.startsWith(QString::number(i + 1) + QLatin1Char('.'))) << i;
    // The mode is the caption: only "Eksportas" is the export mode.
    EXPECT_EQ(exchange::hubItems(QStringLiteral("Eksportas")).size(), 22);
    EXPECT_EQ(exchange::hubItems(QStringLiteral("eksportas")).size(), 36);
    EXPECT_EQ(exchange::hubItems(QString()).size(), 36);
}

TEST(ExchangeHub, ItemsHandTheirModeAsTheWindowsPayload) {
    const auto &imports = exchange::importItems();
    // The index counts from 0 while the item texts count from 1, so index 4 is item 5. Items the
    // hub handles on its own (Own) name no window class.
    struct Case {
        int index;
        const char *cls;
        HubAction action;
    };
    const Case cases[] = {
        {1, "TPoFImport", HubAction::OtherDatabase}, {4, "TfBuhImport", HubAction::Open},
        {5, "TfAtsarguBuhImport", HubAction::OtherDatabase}, {6, "TfBuhImport", HubAction::Open},
        {26, "TfImportCSV", HubAction::Open}, {33, "TfIplaukosLK", HubAction::Open},
        {0, "", HubAction::Own}, {7, "", HubAction::Own}, {17, "", HubAction::Own}, {29, "", HubAction::Own},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(imports.at(c.index).className, QString::fromLatin1(c.cls)) << c.index;
        EXPECT_EQ(imports.at(c.index).action, c.action) << c.index;
    }
    // Items 5 and 7 open the same window class; the mode in the payload, 15 or 5, is all that
    // tells them apart.
    const auto payroll = exchange::hubItemRequest(imports.at(4)).payloadOr<exchange::PayrollImportRequest>();
    EXPECT_EQ(payroll.mode, 15);
    EXPECT_EQ(exchange::hubItemRequest(imports.at(6)).payloadOr<exchange::PayrollImportRequest>().mode, 5);
    // The requests are kept: a payload lives as long as its request.
    const core::OpenRequest receiptsRequest = exchange::hubItemRequest(imports.at(33));
    const auto *receipts = receiptsRequest.payloadAs<bank::ReceiptImportRequest>();
    // Asserted because payloadAs gives a null pointer when the request holds a payload of another
    // type, and the next line reads through it.
    ASSERT_NE(receipts, nullptr);
    EXPECT_TRUE(receipts->sheetMode);
    // Kept in a variable for the same reason: norfa points into the payload of this request.
    const core::OpenRequest norfaRequest = exchange::hubItemRequest(exchange::exportItems().at(21));
    const auto *norfa = norfaRequest.payloadAs<sales::SalesXmlExportRequest>();
    ASSERT_NE(norfa, nullptr);
    EXPECT_EQ(norfa->NorfaExportFlag, 1);
    EXPECT_EQ(exchange::exportItems().at(2).action, HubAction::OpenModal);
    // The folder chosen by the user is the second argument and travels to the window in the
    // payload.
    const auto other = exchange::hubItemRequest(imports.at(1), QStringLiteral("/x/y"));
    ASSERT_NE(other.payloadAs<exchange::OtherDatabaseRequest>(), nullptr);
    EXPECT_EQ(other.payloadAs<exchange::OtherDatabaseRequest>()->dataFolder, QStringLiteral("/x/y"));
}

TEST(ExchangeHub, OtherDatabaseChoiceRefusesTheOwnFolders) {
    QTemporaryDir root;
    const QString own = root.filePath(QStringLiteral("Own"));
    const QString otherFolder = root.filePath(QStringLiteral("Other"));
    const QString work = root.filePath(QStringLiteral("Work"));
    // The folders are made on disk first, so that the link below has a target and paths can be
    // compared by what they lead to.
    for (const QString &f : {own, otherFolder, work})
        ASSERT_TRUE(QDir().mkpath(f));
    const QString link = root.filePath(QStringLiteral("ownLink"));
    ASSERT_TRUE(QFile::link(own, link));
    // Writes a .pdb file whose address line depends on the text: a null one leaves the line out,
    // an empty one writes "Adresas=" with nothing after it. The file is closed when f goes out of
    // scope, so its content is on disk before the check reads it.
    auto pdbWith = [&](const QString &name, const QString &address) {
        const QString path = root.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[DBAZE]\n");
        if (!address.isNull()) f.write(("Adresas=" + address + "\n").toUtf8());
        return path;
    };
    const QString notThisVersion = QStringLiteral("Pasirinkote ne šios versijos duomenų bazę!");
    const QString same = QStringLiteral("Negalima importuoti duomenų iš tos pačios bazės!");
    struct Case {
        QString address;
        QString refusal;
    };
    // The first two cases are the null and the empty address, both refused as no database of this
    // version. The next five all lead to the own data folder or the work folder, and the last is
    // the one folder accepted.
    const Case cases[] = {
        {QString(), notThisVersion},
        {QStringLiteral(""), notThisVersion},
        {own, same},
        {own.toUpper(), same},  // letter case does not tell folders apart here
        {link, same},           // the own folder through a symbolic link
        {own + QStringLiteral("/"), same},
        {work, same},
        {otherFolder, QString()},
    };
    // Each case gets a file of its own, c1.pdb, c2.pdb and on, so none reads what another left.
    int n = 0;
    for (const Case &c : cases) {
        const auto r = exchange::checkOtherDatabase(pdbWith(QStringLiteral("c%1.pdb").arg(++n), c.address), own, work,
                                                    QString());
        EXPECT_EQ(r.refusal, c.refusal) << c.address.toStdString();
        // A folder is returned exactly when nothing is refused, so a caller cannot go on with the
        // address of a refused choice.
        EXPECT_EQ(r.dataFolder.isEmpty(), !c.refusal.isEmpty()) << c.address.toStdString();
    }
}

}  // namespace
