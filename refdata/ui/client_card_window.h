// "TTiekejas": the client card over ClientCardModel, with the client's bank
// accounts and departments on their own tabs.
#pragma once

#include "core/open_request.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "refdata/ui/window_parts.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace refdata {

class ClientCardModel;

class ClientCardWindow : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
    Q_OBJECT
public:
    explicit ClientCardWindow(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~ClientCardWindow() override;

    ClientCardModel &model() { return *model_; }
    QLineEdit *edit(const QString &field) const;
    QLabel *nameLabel(const QString &field) const;
    QPushButton *saveButton() const { return saveButton_; }
    QPushButton *mailButton() const { return mailButton_; }
    QTabWidget *tabs() const { return tabs_; }
    core::GridEditView *accountGrid() const { return accountGrid_; }
    core::GridEditView *departmentGrid() const { return departmentGrid_; }

    // "Gerai" and the save button; true when saved or nothing to save.
    bool saveCard();
    void showModel();
    // The mail button: the client's addresses to the mail program.
    void writeMail();
    // The buttons of the two grids: a new row, and the current row gone
    // after the question.
    void addAccount();
    void removeAccount();
    void addDepartment();
    void removeDepartment();

    void recordOk() override { saveCard(); }
    void recordNew() override;
    void recordCopy() override;
    void recordDelete() override;
    void recordPrevious() override;
    void recordNext() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("Tiekejas"); }

    void reopen(const core::OpenRequest &request) override;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void applyRequest(const core::OpenRequest &request);
    void moveTo(int where);
    void updateState();
    void showNames();
    void fieldLeft(const QString &field);
    void focusField(const QString &field);
    void closeCard();
    QLineEdit *addEdit(class QGridLayout *grid, int row, int column, const QString &label, const QString &field,
                       int pickKind = 0);

    std::unique_ptr<ClientCardModel> model_;
    core::CardEdits fields_;
    QTabWidget *tabs_ = nullptr;
    core::GridEditView *accountGrid_ = nullptr;
    core::GridEditView *departmentGrid_ = nullptr;
    QPushButton *saveButton_ = nullptr;
    QPushButton *mailButton_ = nullptr;
    QPointer<QObject> pickTarget_;
    bool correctionMode_ = false;
    bool showing_ = false;
    bool closing_ = false;
    QString returning_;  // a refused field the focus is being taken back to
};

void registerClientCardWindow(core::FormRegistry &registry);

}  // namespace refdata
