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
