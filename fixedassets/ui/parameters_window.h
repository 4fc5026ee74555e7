// TfrmITParams "IT modulio parametrai": the settings of section ITURTAS,
// written back when the window closes, and the import of another company
// database's fixed-asset tables.
#pragma once

#include "core/ui/record_toolbar.h"
#include "fixedassets/parameters.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <array>
#include <map>

namespace fixedassets {

class TfrmITParams : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfrmITParams(const QString &pdbPath, QWidget *parent = nullptr);

    QCheckBox *check(const char *key) const;
    QLineEdit *edit(const char *key) const;
    QRadioButton *yearsButton() const { return years_; }
    QRadioButton *percentButton() const { return percent_; }
    QPushButton *fontButton() const { return font_; }
    QLineEdit *importEdit() const { return import_; }

    // The controls as values; and "Importuoti".
    ParameterControls controls() const;
    void ImportClick();

    void recordOk() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmITParams"); }

    // How long a write of the settings file waits for another workstation's.
    int pdbWaitMs = 3000;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QCheckBox *addCheck(const char *key, const QString &caption);
    QLineEdit *addEdit(const char *key);
    void showControls(const ParameterControls &c);

    QString pdbPath_;
    std::map<QString, QCheckBox *> checks_;
    std::map<QString, QLineEdit *> edits_;
    QRadioButton *years_ = nullptr;
    QRadioButton *percent_ = nullptr;
    QPushButton *font_ = nullptr;
    QLineEdit *import_ = nullptr;
    bool stored_ = false;
};

void registerParametersWindow(core::FormRegistry &registry);

}  // namespace fixedassets
