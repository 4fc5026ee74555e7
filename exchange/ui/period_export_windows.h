// The period CSV exports of the export list: a period ('+' the period
// picker), "Failų katalogas" with its folder button, "Eksportuoti" writes
// the file and says message 35. "Mokėjimų ir įplaukų eksportas į CSV
// formatą" (TfEksportMok, item 17) and "Kasinių ir faktinių išlaidų
// eksportas" (TfEksportKFIslaid, item 16).
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"

#include <functional>

namespace exchange {

class PeriodExportWindow : public ImportWindow {
    Q_OBJECT
public:
    ~PeriodExportWindow() override;

    QLineEdit *periodEdit() const { return EditLaikotarpis; }
    QLineEdit *folderEdit() const { return EditKatalogas; }
    QToolButton *folderButton() const { return SpeedButton1; }
    QPushButton *exportButton() const { return ButtonEksportuoti; }
    QString lastFile() const { return lastFile_; }

    void SpeedButton1Click();
    void ButtonEksportuotiClick();

    // The folder chooser (tests replace it); empty cancels.
    std::function<QString(const QString &start)> chooseFolder;

protected:
    PeriodExportWindow(const QString &dataFolder, const QString &pdbPath, const QString &caption,
                       const QString &periodLabel, const QString &section, QWidget *parent);
    bool eventFilter(QObject *o, QEvent *e) override;

    struct Written {
        int errorCode = 0;  // a catalogue message (42: no such folder)
        QString error;      // a failed write, named
        QString file;
        QString errorText;  // inserted into the catalogue message
        bool empty = false;  // nothing in the period: said before the closing message
    };
    // Message 35 after the file; the write-offs say their own and close.
    virtual void written();
    QGridLayout *grid_ = nullptr;
    // Writes the file of the period into the folder (as typed).
    virtual Written exportPeriod(const QString &folder, const QString &periodText, const QString &from,
                                 const QString &to) = 0;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    void normalizePeriod();

    QString section_;
    QString from_, to_;
    QString lastFile_;
    QLineEdit *EditLaikotarpis = nullptr;
    QLineEdit *EditKatalogas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *ButtonEksportuoti = nullptr;
};

class TfEksportMok : public PeriodExportWindow {
    Q_OBJECT
public:
    TfEksportMok(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    QString recordFormName() const override { return QStringLiteral("TfEksportMok"); }

protected:
    Written exportPeriod(const QString &folder, const QString &periodText, const QString &from,
                         const QString &to) override;
};

class TfEksportKFIslaid : public PeriodExportWindow {
    Q_OBJECT
public:
    TfEksportKFIslaid(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    QString recordFormName() const override { return QStringLiteral("TfEksportKFIslaid"); }

protected:
    Written exportPeriod(const QString &folder, const QString &periodText, const QString &from,
                         const QString &to) override;
};

// "Atsargų nurašymų eksportas" (TfEksportTransport, item 9): also the
// department ('+' the department list, its name shown on leaving).
class TfEksportTransport : public PeriodExportWindow {
    Q_OBJECT
public:
    TfEksportTransport(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    QString recordFormName() const override { return QStringLiteral("TfEksportTransport"); }
    QLineEdit *departmentEdit() const { return EditPadalinys; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    Written exportPeriod(const QString &folder, const QString &periodText, const QString &from,
                         const QString &to) override;
    void written() override;

private:
    void showDepartmentName();
    QLineEdit *EditPadalinys = nullptr;
    QLabel *LabelPadalinys = nullptr;
};

void registerPeriodExportWindows(core::FormRegistry &registry);

}  // namespace exchange
