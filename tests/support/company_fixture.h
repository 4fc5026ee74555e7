// A fresh company database in a temporary folder: a copy of one created once
// per test program from the shipped structure definition, exactly as the
// program creates one.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// Makes a temporary program folder holding the shipped data files, points the
// program folder and the user's folders at it, and puts the company database
// "Imone.pdb" with its data folder "Imone" there (copied from the one made at
// first use). Restores both when destroyed.
class CompanyDatabase {
public:
    explicit CompanyDatabase(const QString &baseName = QStringLiteral("Imone"));
    ~CompanyDatabase();
    CompanyDatabase(const CompanyDatabase &) = delete;
    CompanyDatabase &operator=(const CompanyDatabase &) = delete;

    bool isValid() const { return valid_; }
    QString programFolder() const { return programFolder_; }
    QString pdbPath() const { return pdbPath_; }
    QString dataFolder() const { return dataFolder_; }

    // A temporary program folder with the shipped data files only (no database).
    static bool copyDataFiles(const QString &toFolder);

private:
    QTemporaryDir dir_;
    QString previousProgramFolder_;
    QString previousUserFolders_;
    bool userFoldersSet_ = false;
    QString programFolder_;
    QString pdbPath_;
    QString dataFolder_;
    bool valid_ = false;
};

// gtest fixture: a new company database for every test.
class CompanyFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString pdbPath() const { return company_->pdbPath(); }
    QString dataFolder() const { return company_->dataFolder(); }
    QString programFolder() const { return company_->programFolder(); }

    std::unique_ptr<CompanyDatabase> company_;
};

}  // namespace testsupport
