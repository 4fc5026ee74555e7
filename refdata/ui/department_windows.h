// The department list "TfPadalSar" and the department card "TfPadalinys"
// with its projects and objects.
#pragma once

#include "core/open_request.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "refdata/ui/window_parts.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

namespace refdata {

class DepartmentCardModel;

core::DictionaryListDef departmentListDef();

// QWidget stands first among the bases because Qt's moc expects the QObject-derived class there;
// the two core interfaces have to follow it.
class DepartmentCardWindow : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
    Q_OBJECT
public:
    explicit DepartmentCardWindow(const core::OpenRequest &request, QWidget *parent = nullptr);
    // Has to be defined where DepartmentCardModel is a complete type, since model_ is a unique_ptr
    // to a class that is only declared in this header. A defaulted destructor here would need the
    // full type for the deleter and would not compile.
    ~DepartmentCardWindow() override;

    // The model belongs to the window, so a reference taken here must not be kept longer than the
    // window lives. Callers need the model's own header to use it.
    DepartmentCardModel &model() { return *model_; }
    QLineEdit *edit(const QString &field) const;
    QLabel *nameLabel(const QString &field) const;
    QPushButton *saveButton() const { return saveButton_; }
    QTabWidget *tabs() const { return tabs_; }
    core::GridEditView *projectGrid() const { return projectGrid_; }
    core::GridEditView *objectGrid() const { return objectGrid_; }

    bool saveCard();
    void showModel();
    // The grids' delete buttons: the current line after the question.
    void removeProject();
    void removeObject();

    // The toolbar's action goes the same way as a direct save, but the bool of saveCard is dropped
    // here. Code that has to know how the save ended calls saveCard itself.
    void recordOk() override { saveCard(); }
    void recordNew() override;
    void recordDelete() override;
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfPadalinys"); }

    // Already open: the card comes to the front as it stands.
    void reopen(const core::OpenRequest &) override {}

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void moveTo(int where);
    void updateState();
    void showNames(bool tellParent);
    void focusField(const QString &field);
    void closeCard();
    void removeLine(core::GridEditView *grid, const QString &question);
    QLineEdit *addEdit(QGridLayout *grid, int row, int column, const QString &label, const QString &field,
                       int pickKind = 0);

    std::unique_ptr<DepartmentCardModel> model_;
    core::CardEdits fields_;
    QTabWidget *tabs_ = nullptr;
    core::GridEditView *projectGrid_ = nullptr;
    core::GridEditView *objectGrid_ = nullptr;
    QPushButton *saveButton_ = nullptr;
    bool showing_ = false;
    bool closing_ = false;
    bool justStarted_ = false;  // "Naujas" stays off until the new department is left or saved
};

void registerDepartmentWindows(core::FormRegistry &registry);

}  // namespace refdata
