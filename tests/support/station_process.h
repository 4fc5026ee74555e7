// Another workstation in a process of its own: this test program started
// again with an environment variable naming what it works on and a
// --gtest_filter choosing the test that is the station. The station reads
// commands from its standard input, a line each, and answers each on a line
// of its output beginning "station: " (the program's own lines passed over),
// so that two connections to one company save in the order a test tells.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <iostream>
#include <string>

namespace testsupport {

class StationProcess {
public:
    ~StationProcess() { quit(); }

    // Starts the station and waits for its "ready"; false when it did not start.
    bool start(const char *variable, const QString &value, const QString &filter) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(variable), value);
        process_.setProcessEnvironment(env);
        process_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=") + filter});
        return process_.waitForStarted(5000) && said() == "ready";
    }
    // The station's next answer ("silent: ..." when it gave none in time).
    std::string said(int waitMs = 60000) {
        const QByteArray mark("station: ");
        for (;;) {
            while (!process_.canReadLine())
                if (!process_.waitForReadyRead(waitMs))
                    return "silent: " + process_.readAllStandardError().toStdString();
            const QByteArray line = process_.readLine().trimmed();
            if (line.startsWith(mark)) return line.mid(mark.size()).toStdString();
        }
    }
    void send(const std::string &line) {
        process_.write(line.c_str());
        process_.write("\n");
    }
    std::string tell(const std::string &line) {
        send(line);
        return said();
    }
    // Ends the station; its exit code (-1 when it crashed or was killed).
    int quit() {
        if (process_.state() != QProcess::NotRunning) {
            send("quit");
            if (!process_.waitForFinished(30000)) {
                process_.kill();
                process_.waitForFinished(5000);
                return -1;
            }
        }
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    QString output() {
        return QString::fromUtf8(process_.readAllStandardOutput() +
                                 process_.readAllStandardError());
    }

private:
    QProcess process_;
};

// The station's side: says "ready", then answers each line of its input
// until "quit" with what `answer` gives.
inline void RunStation(const std::function<std::string(const std::string &line)> &answer) {
    std::cout << "station: ready" << std::endl;
    for (std::string line; std::getline(std::cin, line) && line != "quit";)
        std::cout << "station: " << answer(line) << std::endl;
}

}  // namespace testsupport
