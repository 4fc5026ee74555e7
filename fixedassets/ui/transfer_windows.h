// The windows that move cards: the acceptance-transfer act TfrmITPerdav,
// the four mass transfers (TfrmITPerkelAPAP, ...INAP, ...KLKL, ...PAPA), the
// transfer act editor TfrmPerkAkt and the act list TfrmITPerkel_List.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/window_parts.h"
#include "fixedassets/acts/handover_act.h"
#include "fixedassets/acts/mass_transfer.h"
#include "fixedassets/acts/move_act.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <map>
#include <memory>

namespace fixedassets {

// Toolbar commands reach the window through the RecordWindow overrides, which forward OK, New and
// Delete to the act methods. QWidget has to stay the first base, because moc expects the QObject
// side of a class to come first.
class TfrmITPerdav : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    // Without a parent no Qt object deletes the window, so whoever creates it must settle its
    // lifetime.
    explicit TfrmITPerdav(const QString &folder, QWidget *parent = nullptr);

    // Hands out the window's own act, not a copy, so the reference is good only while the window
    // lives.
    HandoverAct &act() { return act_; }
    QLineEdit *edit(const char *field) const;
    QCheckBox *check(const char *field) const;
    QComboBox *departmentList(const char *field) const;
    QLabel *nameLabel(const char *field) const;
    QTabWidget *pages() const { return pages_; }

    void StartNewAct();
    bool SaveAct();
    void DeleteAct();
    void moveAct(HandoverAct::Move where);
    void FillTransferFromCard();
    void ShowPersonNames();

    // SaveAct's result is dropped because the override returns nothing; a caller that must know
    // whether the act was saved calls SaveAct itself.
    void recordOk() override { SaveAct(); }
    void recordNew() override { StartNewAct(); }
    void recordDelete() override { DeleteAct(); }
    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmITPerdav"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showAct();
    bool commitEdits();
    bool personLeft(const QString &field, QLineEdit *e);
    void step(QWidget *from, bool next);
    void updateToolbar();

    HandoverAct act_;
    core::CardEdits edits_;
    // The maps and order_ hold plain pointers: clearing them deletes no widget, and an entry must
    // not be used once its widget is gone.
    std::map<QString, QCheckBox *> checks_;
    std::map<QString, QComboBox *> lists_;
    QList<QWidget *> order_;
    QTabWidget *pages_ = nullptr;
    bool showing_ = false;
};

// One class covers the different mass transfers. The TransferKind given at construction tells them
// apart, so a change here touches each kind.
class MassTransferWindow : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    // There is no member for workFolder, so whatever needs it has to receive it during
    // construction.
    MassTransferWindow(TransferKind kind, const QString &folder, const QString &workFolder, QWidget *parent = nullptr);
    // The destructor is defined out of line because destroying the unique_ptr members needs the
    // complete types of what they own, and this header does not include the table's header itself.
    ~MassTransferWindow() override;

    // Dereferences model_ without a test, so it may be called only while the model exists.
    MassTransfer &transfer() { return *model_; }
    // n is the number in the edit's name and starts at 1; it is not a zero-based position.
    QLineEdit *codeEdit(int n) const;  // Edit1..Edit4
    QLabel *codeName(int n) const;
    QPushButton *selectButton() const { return select_; }
    QPushButton *updateButton() const { return update_; }
    QPushButton *actButton() const { return formAct_; }
    QTableWidget *selectionGrid() const { return selection_; }
    QTableWidget *moveGrid() const { return moving_; }
    QLabel *selectionCount() const { return selectedCount_; }
    QLabel *moveCount() const { return movedCount_; }
    core::TFilterButton *filterButton() const { return filter_; }

    void SelectCards();
    void tickAll(bool on);
    void ConfirmTransfer();
    int FormAct();

    void recordOk() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Ties one numbered edit to the transfer code it fills, the dictionary it is looked up in and
    // the button it bears on. For example, number 2, dictionary 16 and enables 1 describe Edit2 as
    // a department code that counts for the select button.
    struct CodeEdit {
        int number = 0;        // Edit<n>
        int role = 0;          // which code of TransferCodes
        int dictionary = 0;    // 1 persons, 16 departments, 38 classes
        int enables = 0;       // 1 select, 2 update
        QString caption;
    };
    void codeLeft(const CodeEdit &c, QLineEdit *e);
    void showSelection();
    void step(QWidget *from, bool next);

    TransferKind kind_;
    QString folder_;
    std::unique_ptr<MassTransfer> model_;
    // Destroyed before model_, as members go in reverse order, and before the QWidget base deletes
    // the child widgets. A child still using this table has to let go of it in the destructor.
    std::unique_ptr<db::Table> selectionTable_;
    QList<CodeEdit> codes_;
    // Keyed by the edit's number. codeEdit is const, so it cannot use operator[], which would add
    // a null entry for an unknown number.
    std::map<int, QLineEdit *> edits_;
    std::map<int, QLabel *> names_;
    QList<QWidget *> order_;
    QTabWidget *pages_ = nullptr;
    QPushButton *select_ = nullptr;
    QPushButton *update_ = nullptr;
    QPushButton *formAct_ = nullptr;
    QPushButton *all_ = nullptr;
    QPushButton *none_ = nullptr;
    core::TFilterButton *filter_ = nullptr;
    core::TFindButton *find_ = nullptr;
    QTableWidget *selection_ = nullptr;
    QTableWidget *moving_ = nullptr;
    QLabel *selectedCount_ = nullptr;
    QLabel *movedCount_ = nullptr;
    // The braces set both pointers to null; without them they would start with indeterminate
    // values.
    std::array<QLabel *, 2> moveCaptions_{};
    bool filling_ = false;
};

// Besides the toolbar interface this window takes ReopenableWindow, so an open request can be
// passed to an existing window through reopen.
class TfrmPerkAkt : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
    Q_OBJECT
public:
    explicit TfrmPerkAkt(const QString &folder, QWidget *parent = nullptr);

    MoveAct &act() { return act_; }
    QLineEdit *edit(const char *field) const;
    QLabel *nameLabel(const char *field) const;
    QWidget *departmentPanel() const { return departments_; }
    QWidget *fromDepartmentLine() const { return fromDepartment_; }
    QWidget *classPanel() const { return classes_; }
    QLabel *totalLabel() const { return total_; }
    QLabel *kindLabel() const { return kind_; }
    QTableWidget *lineGrid() const { return lines_; }

    // Differs from the private showAct() only in the case of one letter and in taking an act id;
    // C++ treats them as two separate methods.
    void ShowAct(int id);
    // The save check: a pending edit asked about ("Taip" saves, "Ne" drops it).
    bool SaveCheck();
    void DeleteAct();
    void moveAct(MoveAct::Move where);

    // OK goes through the save question, so it can also end with the pending edit dropped. The
    // result is not passed on.
    void recordOk() override { SaveCheck(); }
    void recordDelete() override { DeleteAct(); }
    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmPerkAkt"); }
    void reopen(const core::OpenRequest &request) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void showAct();
    void showNames();
    bool commitEdits();
    void step(QWidget *from, bool next);

    MoveAct act_;
    core::CardEdits edits_;
    QList<QWidget *> order_;
    QLabel *kind_ = nullptr;
    std::map<QString, QLabel *> codeNames_;
    QWidget *departments_ = nullptr;
    QWidget *fromDepartment_ = nullptr;
    QWidget *classes_ = nullptr;
    QTableWidget *lines_ = nullptr;
    QLabel *total_ = nullptr;
    bool showing_ = false;
};

class TfrmITPerkel_List : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfrmITPerkel_List(const QString &folder, QWidget *parent = nullptr);

    QTableWidget *actGrid() const { return acts_; }
    QTableWidget *lineGrid() const { return lines_; }
    void refresh();
    void OpenSelectedAct();

    // In this list OK opens the selected act; the window declares no save method.
    void recordOk() override { OpenSelectedAct(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmITPerkel_List"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showLines();

    QString folder_;
    QList<MoveActListRow> rows_;
    QTableWidget *acts_ = nullptr;
    QTableWidget *lines_ = nullptr;
};

void registerTransferWindows(core::FormRegistry &registry);

}  // namespace fixedassets
