// Folders and html.ini of one mail-sender run in a temporary folder.
#pragma once

#include "mailer/mailer_model.h"
#include "mailer/messenger.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace mailertest {

// Tests fill the folder and the ini file through the helpers and reach the sender through model(),
// which works on the same paths and reports into messages.
class MailerFixture : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        mailFolder = tmp.filePath("pastas");
        ASSERT_TRUE(QDir().mkpath(mailFolder));
        startup.suffix = "1";
        startup.settingsPath = tmp.filePath("html.ini");
    }

    // Opens the file anew for each value, so no ini object stays open between a test's write and
    // the model's read.
    void writeIni(const QString &section, const QString &key, const QString &value) {
        ini::IniFile ini(startup.settingsPath);
        ini.writeString(section, key, value);
    }
    void writeSmtp(const std::map<QString, QString> &values) {
        for (const auto &[k, v] : values)
            writeIni("SMTP" + startup.suffix, k, v);
    }
    // A missing key reads as a marker text, which keeps it apart from a key with an empty value.
    QString readIni(const QString &section, const QString &key) {
        return ini::IniFile(startup.settingsPath).readString(section, key, "<none>");
    }
    // Without content the file holds its own name after a fixed word, so a test can tell whose
    // content arrived. Passing an empty array gives this default too, not an empty file.
    void addFile(const QString &name, const QByteArray &content = QByteArray()) {
        QFile f(QDir(mailFolder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content.isEmpty() ? ("turinys " + name.toUtf8()) : content);
    }
    bool mailFileExists(const QString &name) const { return QFile::exists(QDir(mailFolder).filePath(name)); }
    QString tempFolder() const { return QDir(mailFolder).filePath("KatalogasTemp"); }

    // Built on the first call, so startup must be complete by then; later calls return the same
    // object.
    mailer::MailerModel &model() {
        if (!model_)
            model_ = std::make_unique<mailer::MailerModel>(startup, messages, tmp.filePath("duomenys"));
        return *model_;
    }

    QTemporaryDir tmp;
    QString mailFolder;
    mailer::Startup startup;
    mailer::RecordingMessenger messages;

private:
    // Declared last and so destroyed first, while the messenger and the temporary folder it was
    // built with still exist.
    std::unique_ptr<mailer::MailerModel> model_;
};

}  // namespace mailertest
