// The settings windows of contracts and orders: TPoFSutartParam (the
// defaults of new contracts, section SUTARTYS) and TPoFUzsakParam (the order
// entry settings, section UZS), each written to the .pdb under its lock;
// and the kinds window TPoFSutRusys.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QHash>
#include <QWidget>

namespace contracts {

// What the two settings windows share: edits and boxes by name, a change
// mark, "Gerai" saving and closing, the question on closing with changes.
class SettingsWindow : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    bool isModified() const { return modified_; }
    QLineEdit *edit(const char *name) const;
    QCheckBox *box(const char *name) const;
    // Issaugoti: the controls into the settings and their keys into the file.
    virtual bool Issaugoti() = 0;
    void recordOk() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    SettingsWindow(const QString &name, const QString &title, const QString &closeQuestion, QWidget *parent);
    // Marks a change on each edit's signal and each box's click; the edits'
    // keys come to eventFilter.
    void watchChanges(bool onEveryTextChange);
    // Reads the settings from the .pdb, lays out the top edit (showing
    // *topText, read after the .pdb) and the group of a new document's
    // defaults, and gives the group's grid.
    QGridLayout *openPage(void (*read)(const ini::IniFile &), const char *topEdit, const QString &topCaption,
                          const QString *topText, const QString &groupCaption);
    void markSaved();
    // The pick-list kind an edit opens on its key, 0 none.
    virtual int pickKind(const QLineEdit *line) const = 0;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

    QHash<QString, QLineEdit *> edits_;
    QHash<QString, QCheckBox *> boxes_;
    bool modified_ = false;
    // A pick made by key counts as a change.
    bool pickMarksChange_ = false;

private:
    QString closeQuestion_;
    bool closing_ = false;
};

class TPoFSutartParam : public SettingsWindow {
    Q_OBJECT
public:
    explicit TPoFSutartParam(QWidget *parent = nullptr);
    bool Issaugoti() override;

protected:
    int pickKind(const QLineEdit *line) const override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void rateExit();
};

class TPoFUzsakParam : public SettingsWindow {
    Q_OBJECT
public:
    explicit TPoFUzsakParam(QWidget *parent = nullptr);
    bool Issaugoti() override;

protected:
    int pickKind(const QLineEdit *line) const override;
    void keyPressEvent(class QKeyEvent *e) override;
};

void registerSettingsWindows(core::FormRegistry &registry);

}  // namespace contracts
