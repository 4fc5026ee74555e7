// The settings windows of contracts and orders: TPoFSutartParam (the
// defaults of new contracts, section SUTARTYS) and TPoFUzsakParam (the order
// entry settings, section UZS), each written to the .pdb under its lock;
// and the kinds window TPoFSutRusys.
#pragma once

#include "core/ui/record_toolbar.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace core {
class FormRegistry;
}

namespace contracts {

class TPoFSutartParam : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TPoFSutartParam(QWidget *parent = nullptr);
    bool isModified() const { return modified_; }
    QLineEdit *edit(const char *name) const;
    QCheckBox *box(const char *name) const;
    // Issaugoti: the controls into the settings and the twelve keys into the file.
    bool Issaugoti();
    void recordOk() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void rateExit();
    QHash<QString, QLineEdit *> edits_;
    QHash<QString, QCheckBox *> boxes_;
    bool modified_ = false;
    bool closing_ = false;
};

class TPoFUzsakParam : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TPoFUzsakParam(QWidget *parent = nullptr);
    bool isModified() const { return modified_; }
    QLineEdit *edit(const char *name) const;
    QCheckBox *box(const char *name) const;
    bool Issaugoti();
    void recordOk() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(class QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QHash<QString, QLineEdit *> edits_;
    QHash<QString, QCheckBox *> boxes_;
    bool modified_ = false;
    bool closing_ = false;
};

void registerSettingsWindows(core::FormRegistry &registry);

}  // namespace contracts
