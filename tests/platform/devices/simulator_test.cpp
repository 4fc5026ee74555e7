#include "platform/devices/devices.h"
#include "platform/devices/simulator.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Devices, TheShippedFactoryKnowsNoRegister) {
    EXPECT_EQ(devices::factory().createSa97(), nullptr);
}

TEST(Devices, TheSimulatorJournalsEveryCallWithItsArguments) {
    QTemporaryDir dir;
    devices::Simulator sim;
    sim.journalPath = dir.filePath("journal.txt");
    devices::ScopedFactory scope(&sim);
    auto r = devices::factory().createSa97();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Init("COM1", 9600, 4), 0);
    r->FOperation(QStringLiteral("Šokoladas"), "2", 12.1, 0);
    r->Ffinish(50, 0, "Grynais", 0);
    const QStringList expect{R"(Init("COM1", 9600, 4))", R"(FOperation("Šokoladas", "2", 12.1, 0))",
                             R"(Ffinish(50, 0, "Grynais", 0))"};
    EXPECT_EQ(sim.journal(), expect);
    QFile f(sim.journalPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), expect.join('\n') + '\n');
}

TEST(Devices, TheSimulatorAnswersAsScripted) {
    devices::Simulator sim;
    devices::ScopedFactory scope(&sim);
    sim.sa97InitResult = 3;
    EXPECT_EQ(devices::factory().createSa97()->Init("COM2", 9600, 4), 3);
    sim.sa97Registered = false;
    EXPECT_EQ(devices::factory().createSa97(), nullptr);
}

// The FP-550 answers the VAT contained in the sales the open receipt took,
// by group at the group's rate: A 24.20 at 21 % is 4.20, C 5.00 less 10 %
// at 15 % is 4.50 x 15 / 115 = 0.59; a refused sale and the sales of a
// cancelled receipt count nothing; a scripted answer is given as it is.
TEST(Devices, TheFp550AnswersTheVatOfWhatItTook) {
    devices::Simulator sim;
    sim.fp550VatRates = {21, 0, 15, 0, 0, 0};
    sim.fp550AnswerQueue[52] = {"OK", "OK", "PE"};
    devices::ScopedFactory scope(&sim);
    auto r = devices::factory().createDatecsFp550();
    ASSERT_NE(r, nullptr);
    r->CmdLine(48, "1,0000,0001,I");
    r->CmdLine(52, "Šokoladas\tA12.10*2");
    r->CmdLine(52, "Žurnalas\tC5.00*1,-10.00");
    r->CmdLine(52, "Duona\tA1.50*4");  // refused: paper out
    EXPECT_EQ(r->CmdPvm(), "0,420,0,59,0,0,0,");
    r->CmdLine(57, "");
    r->CmdLine(48, "1,0000,0001,I");
    EXPECT_EQ(r->CmdPvm(), "0,0,0,0,0,0,0,");
    sim.fp550VatAnswer = "0,1,,2,";
    EXPECT_EQ(r->CmdPvm(), "0,1,,2,");
}

// Command 113 answers the last receipt the register closed, after three
// characters: a receipt opened and closed takes the next number, one
// cancelled takes none, one refused is never opened; a scripted answer wins.
TEST(Devices, TheFp550AnswersItsLastReceiptNumber) {
    devices::Simulator sim;
    sim.fp550LastReceipt = 40;
    devices::ScopedFactory scope(&sim);
    auto r = devices::factory().createDatecsFp550();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->CmdLine(113, ""), "OK,40");
    r->CmdLine(48, "1,0000,0001,I");
    r->CmdLine(53, "Mokėti\tP50");
    EXPECT_EQ(r->CmdLine(113, ""), "OK,40");  // not closed yet
    r->CmdLine(56);
    EXPECT_EQ(r->CmdLine(113, ""), "OK,41");
    r->CmdLine(56);  // nothing open
    r->CmdLine(48, "1,0000,0001,I");
    r->CmdLine(57, "");
    r->CmdLine(63, "");
    r->CmdLine(56);
    EXPECT_EQ(r->CmdLine(113, ""), "OK,41");
    sim.fp550AnswerQueue[48] = {"ER"};
    r->CmdLine(48, "1,0000,0001,I");
    r->CmdLine(56);
    EXPECT_EQ(r->CmdLine(113, ""), "OK,41");
    sim.fp550Answers[113] = "OK,7";
    EXPECT_EQ(r->CmdLine(113, ""), "OK,7");
}

TEST(Devices, ARegisterThatStopsAnsweringThrowsFromThatCallOn) {
    devices::Simulator sim;
    sim.disconnectAt = 2;
    devices::ScopedFactory scope(&sim);
    auto r = devices::factory().createSa97();
    r->FBegin();
    try {
        r->FOperation("Duona", "1", 1.5, 0);
        FAIL() << "no error";
    } catch (const devices::DeviceError &e) {
        EXPECT_EQ(e.text(), sim.disconnectText);
    }
    EXPECT_THROW(r->Close(), devices::DeviceError);
    // Each call is journalled before it fails.
    EXPECT_EQ(sim.calls.size(), 3);
}

TEST(Devices, TheScopedFactoryPutsThePreviousOneBack) {
    devices::Simulator a;
    {
        devices::ScopedFactory scope(&a);
        EXPECT_EQ(&devices::factory(), &a);
    }
    EXPECT_EQ(devices::factory().createSa97(), nullptr);
}

}  // namespace
