#include "platform/input/outside_file.h"

#include "platform/dbf/dbf_table.h"
#include "platform/excel/template_filler.h"
#include "platform/excel/workbook_reader.h"
#include "platform/paradox/paradox_table.h"
#include "support/hostile_files.h"
#include "support/sparse_file.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

namespace {

using testsupport::OverBoundFile;
using testsupport::OverBoundRefusal;
using testsupport::SparseFile;

TEST(OutsideFile, AFileOverTheBoundIsRefusedByNameAndBound) {
    QTemporaryDir dir;
    const QString over = OverBoundFile(dir.path(), QStringLiteral("israsas.txt"));
    ASSERT_FALSE(over.isEmpty());
    EXPECT_EQ(QFileInfo(over).size(), 256LL * 1024 * 1024 + 1);
    const input::OutsideFile big = input::ReadOutsideFile(over);
    EXPECT_EQ(big.refusal, input::Refusal::TooLarge);
    EXPECT_EQ(big.message, OverBoundRefusal(over));
    EXPECT_TRUE(big.bytes.isEmpty());
    // The bound itself, empty, one line: read whole.
    for (const auto &[path, size] : {std::pair{SparseFile(dir.path(), QStringLiteral("lygiai.txt"), input::kMaxOutsideFileBytes),
                                               input::kMaxOutsideFileBytes},
                                     std::pair{SparseFile(dir.path(), QStringLiteral("tuscias.txt"), 0), qint64(0)},
                                     std::pair{SparseFile(dir.path(), QStringLiteral("eilute.txt"), 5, "1;2\r\n"), qint64(5)}}) {
        SCOPED_TRACE(path.toStdString());
        const input::OutsideFile read = input::ReadOutsideFile(path);
        EXPECT_TRUE(read.ok());
        EXPECT_TRUE(read.message.isEmpty());
        EXPECT_EQ(read.bytes.size(), size);
    }
    EXPECT_EQ(input::ReadOutsideFile(SparseFile(dir.path(), QStringLiteral("e.txt"), 5, "1;2\r\n")).bytes, "1;2\r\n");
    // Missing, a folder, no name: not this refusal.
    const QString missing = dir.filePath(QStringLiteral("nera.txt"));
    EXPECT_EQ(input::ReadOutsideFile(missing).refusal, input::Refusal::Missing);
    EXPECT_EQ(input::ReadOutsideFile(missing).message, QStringLiteral("Nerastas failas: ") + missing);
    EXPECT_EQ(input::ReadOutsideFile(dir.path()).refusal, input::Refusal::NotAFile);
    EXPECT_EQ(input::ReadOutsideFile(QString()).refusal, input::Refusal::Missing);
}

// The table and workbook readers refuse such a file before reading it, with
// its head that of a real file of their kind.
TEST(OutsideFile, EveryTableAndWorkbookReaderRefusesAFileOverTheBound) {
    QTemporaryDir dir;
    // A Paradox data file's head, a dBase head, a zip's.
    QByteArray paradoxHead(0x58, '\0');
    paradoxHead[0] = 0x20;
    paradoxHead[2] = 0x00;
    paradoxHead[3] = 0x08;
    paradoxHead[4] = 0x02;
    paradoxHead[5] = 0x02;
    QByteArray dbfHead(32, '\0');
    dbfHead[0] = 0x03;
    dbfHead[8] = 65;
    const QString db = OverBoundFile(dir.path(), QStringLiteral("Uzm05.db"), paradoxHead);
    const QString dbf = OverBoundFile(dir.path(), QStringLiteral("kasa.dbf"), dbfHead);
    const QString xlsx = OverBoundFile(dir.path(), QStringLiteral("kainos.xlsx"), QByteArray("PK\x03\x04", 4));
    const QString xls = OverBoundFile(dir.path(), QStringLiteral("kainos.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));

    paradox::Table p;
    EXPECT_FALSE(p.open(db));
    EXPECT_EQ(p.error(), OverBoundRefusal(db));
    dbf::Table d;
    EXPECT_FALSE(d.open(dbf));
    EXPECT_EQ(d.error(), OverBoundRefusal(dbf));
    dbf::Writer w;
    EXPECT_FALSE(w.open(dbf));
    EXPECT_EQ(w.error(), OverBoundRefusal(dbf));

    const QString tooLarge = QStringLiteral("Failas per didelis (daugiau nei 256 MB).");
    // Each throws the reader's error of too large a file, with the bound.
    const auto refused = [&](const char *what, const std::function<void()> &read) {
        SCOPED_TRACE(what);
        try {
            read();
            ADD_FAILURE() << "read";
        } catch (const excel::WorkbookReadError &e) {
            EXPECT_EQ(e.kind(), excel::WorkbookReadError::Kind::TooLarge);
            EXPECT_EQ(e.reason(), tooLarge);
        } catch (const excel::TemplateFillError &e) {
            EXPECT_EQ(e.kind(), excel::TemplateFillError::Kind::TooLarge);
            EXPECT_EQ(e.reason(), tooLarge);
        }
    };
    for (const QString &book : {xlsx, xls}) {
        SCOPED_TRACE(book.toStdString());
        refused("active sheet", [&] { excel::ReadActiveSheet(book); });
        refused("workbook", [&] { excel::ReadWorkbook(book); });
    }
    refused("template", [&] {
        excel::FillTemplate(xlsx, QStringLiteral("Lapas1"), {}, dir.filePath(QStringLiteral("kopija.xlsx")));
    });
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("kopija.xlsx"))));
}

// What is no plain file is refused before it is opened for reading: a pipe
// no one writes (an open would wait for ever), the endless devices (a read
// would fill the memory), a link to the pipe, a folder.
TEST(OutsideFile, WhatIsNoPlainFileIsRefusedAtOnce) {
    QTemporaryDir dir;
    QList<testsupport::HostileFile> hostile = testsupport::HostileFiles(dir.path());
    ASSERT_EQ(hostile.size(), 4);
    hostile.append({"folder", dir.path()});
    for (const testsupport::HostileFile &h : hostile) {
        SCOPED_TRACE(h.what);
        const input::OutsideFile read = testsupport::WithinDeadline(h.what, [&] { return input::ReadOutsideFile(h.path); });
        EXPECT_EQ(read.refusal, input::Refusal::NotAFile);
        EXPECT_EQ(read.message, QStringLiteral("Nerastas failas: ") + h.path);
        EXPECT_EQ(read.messageOr(QStringLiteral("Duomenų perkėlimas neįmanomas!")), read.message);
        QFile file;
        EXPECT_EQ(testsupport::WithinDeadline(h.what, [&] { return input::OpenPlainFile(file, h.path); }),
                  input::Refusal::NotAFile);
        EXPECT_FALSE(file.isOpen());
    }
}

// The bound holds whatever size the file showed at the start: a file of the
// system that tells 0 bytes and holds more is refused past the bound, and a
// file growing by 8 MiB blocks while it is read is refused once it passes it.
TEST(OutsideFile, AFileIsReadAtMostToTheBoundWhateverItsSizeSaidAtTheStart) {
    const QString status = QStringLiteral("/proc/self/status");
    ASSERT_EQ(QFileInfo(status).size(), 0);
    const input::OutsideFile whole = input::ReadOutsideFile(status, 1 << 20);
    ASSERT_TRUE(whole.ok());
    ASSERT_GT(whole.bytes.size(), 100);
    EXPECT_TRUE(whole.bytes.startsWith("Name:"));
    const input::OutsideFile cut = input::ReadOutsideFile(status, 100);
    EXPECT_EQ(cut.refusal, input::Refusal::TooLarge);
    EXPECT_EQ(cut.message, QStringLiteral("Failas per didelis (daugiau nei 0 MB): ") + status);
    EXPECT_TRUE(cut.bytes.isEmpty());

    QTemporaryDir dir;
    const QString growing = testsupport::SparseFile(dir.path(), QStringLiteral("auga.txt"), 1 << 20, "1;2\r\n");
    ASSERT_FALSE(growing.isEmpty());
    constexpr qint64 kBound = 64LL << 20;
    std::atomic<bool> reading{true};
    std::thread grow([&] {
        QFile f(growing);
        if (!f.open(QIODevice::ReadWrite)) return;
        for (qint64 size = 1 << 20; reading && size < 4 * kBound; size += 8 << 20) {
            f.resize(size + (8 << 20));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const input::OutsideFile read = testsupport::WithinDeadline("a growing file", [&] {
        input::OutsideFile r;
        // Until the file has passed the bound; each read keeps to it.
        do r = input::ReadOutsideFile(growing, kBound);
        while (r.ok() && r.bytes.size() <= kBound);
        return r;
    });
    reading = false;
    grow.join();
    EXPECT_EQ(read.refusal, input::Refusal::TooLarge);
    EXPECT_TRUE(read.bytes.isEmpty());
}

// Every table and workbook reader refuses what is no plain file at once.
TEST(OutsideFile, EveryTableAndWorkbookReaderRefusesWhatIsNoPlainFile) {
    QTemporaryDir dir;
    for (const QString &name : {QStringLiteral("Uzm05.db"), QStringLiteral("kasa.dbf"), QStringLiteral("kainos.xlsx"),
                                QStringLiteral("kainos.xls")}) {
        for (const testsupport::HostileFile &h : testsupport::HostileFiles(dir.path(), name)) {
            SCOPED_TRACE(name.toStdString() + " " + h.what);
            testsupport::WithinDeadline(h.what, [&] {
                paradox::Table p;
                EXPECT_FALSE(p.open(h.path));
                EXPECT_EQ(p.error(), QStringLiteral("Nerastas failas: ") + h.path);
                dbf::Table d;
                EXPECT_FALSE(d.open(h.path));
                EXPECT_EQ(d.error(), QStringLiteral("Nerastas failas: ") + h.path);
                dbf::Writer w;
                EXPECT_FALSE(w.open(h.path));
                EXPECT_EQ(w.error(), QStringLiteral("Nerastas failas: ") + h.path);
                for (int which = 0; which < 2; ++which) {
                    try {
                        if (which == 0) excel::ReadActiveSheet(h.path);
                        else excel::ReadWorkbook(h.path);
                        ADD_FAILURE() << "read";
                    } catch (const excel::WorkbookReadError &e) {
                        EXPECT_EQ(e.kind(), excel::WorkbookReadError::Kind::Missing);
                    }
                }
                try {
                    excel::FillTemplate(h.path, QStringLiteral("Lapas1"), {}, dir.filePath(QStringLiteral("kopija.xlsx")));
                    ADD_FAILURE() << "filled";
                } catch (const excel::TemplateFillError &e) {
                    // An .xls is refused by its name before it is looked at.
                    EXPECT_EQ(e.kind(), h.path.endsWith(QLatin1String(".xls")) ? excel::TemplateFillError::Kind::OldFormat
                                                                           : excel::TemplateFillError::Kind::Missing);
                }
            });
        }
    }
}

}  // namespace
